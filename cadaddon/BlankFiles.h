#pragma once

// The three files beside the part that the CAD add-on reads: the part's deck
// (sheet thickness), the blank's IGES file (length unit) and the blank's LIN file
// (its outlines and holes). Each reader returns the message that ends the run, or
// an empty text when the run goes on; a value a reader cannot set keeps its
// previous value.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace parvis {

// Points the outline store holds, of all loops together as the LIN file gives them.
constexpr std::size_t kOutlineCapacity = 10000;

using BlankLoop = std::vector<std::array<double, 2>>;  // x, y in metres, the closing point not repeated

struct BlankOutline {
    // Every loop that bounds the blank, outlines and holes alike, in file order.
    std::vector<BlankLoop> loops;
    // What the LIN reader read otherwise than the file says, losing nothing.
    std::vector<std::string> notes;
};

// Thickness text: the deck's thickness (inch) times 25.4 when the deck has one.
std::string ReadDeckThickness(const std::filesystem::path& deck, std::string& thicknessText);
// Divisor that turns the LIN file's lengths into metres: 1000 (millimetres) or 1000 / 25.4 (inches).
std::string ReadBlankUnitDivisor(const std::filesystem::path& iges, double& divisor);
// The blank exported as a surface: the model-space boundary lines of every
// surface in the LIN file, each a closed loop. A file without a surface (an
// outline-only export, whose lines can be pieces of a loop or the standard cut)
// and a file read with a loss end the run.
std::string ReadBlankOutline(const std::filesystem::path& lin, double divisor, BlankOutline& outline);

// A number as the shortest text that reads back as the same value ("2", "1.5875").
std::string NumberText(double value);

}  // namespace parvis
