#pragma once

// The three files beside the part that the CAD add-on reads: the part's deck
// (sheet thickness), the blank's IGES file (length unit) and the blank's LIN file
// (outline). Each reader returns the message that ends the run, or an empty text
// when the run goes on; a value a reader cannot set keeps its previous value.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace parvis {

// Points the outline store holds.
constexpr std::size_t kOutlineCapacity = 10000;

struct BlankOutline {
    std::vector<std::array<double, 2>> points;  // x, y in metres, point 1 first
    bool surface = false;        // a "SURF" record was read
    bool endedAtLine = false;    // the point run ended at a "LINE" record
};

// Thickness text: the deck's thickness (inch) times 25.4 when the deck has one.
std::string ReadDeckThickness(const std::filesystem::path& deck, std::string& thicknessText);
// Divisor that turns the LIN file's lengths into metres: 1000 (millimetres) or 1000 / 25.4 (inches).
std::string ReadBlankUnitDivisor(const std::filesystem::path& iges, double& divisor);
std::string ReadBlankOutline(const std::filesystem::path& lin, double divisor, BlankOutline& outline);

// A number as the shortest text that reads back as the same value ("2", "1.5875").
std::string NumberText(double value);

}  // namespace parvis
