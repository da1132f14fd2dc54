#pragma once

// The files beside a part that the CAD add-on reads, written by the system's own
// writers: the deck by the deck writer, the blank's IGES file by the IGES file
// builder and the blank's LIN file by the LIN record writer.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace parvis_test {

struct Blank {
    std::optional<double> thicknessInch = 0.0625;  // none: the deck has no material block
    int igesUnit = 2;                              // 1 inch, 2 millimetre
    bool surf = true;                              // a SURF record ahead of the lines
    bool secondLine = true;                        // a "LINE 2" record after the outline
    std::vector<std::array<double, 2>> points;     // outline in the file's unit, closing point included
};

// The outline of a w x h rectangle, its first corner repeated at the end.
std::vector<std::array<double, 2>> Rectangle(double w, double h);

// The plate: a 100 x 50 rectangle in millimetres, 0.0625 inch thick.
Blank Plate();

// Writes "<base>.zvi", "<base>_blank.igs" and "<base>_blank.lin" into the folder.
void WriteBlank(const std::filesystem::path& folder, const std::string& base, const Blank& blank);

// The deck text of a part with one material whose thickness is given (inch);
// without one, the deck of the writer with its material block taken out.
std::string DeckText(std::optional<double> thicknessInch);

void WriteText(const std::filesystem::path& file, const std::string& text);

}  // namespace parvis_test
