#pragma once

// The files beside a part that the CAD add-on reads, written by the system's own
// writers: the deck by the deck writer, the blank's IGES file by the IGES file
// builder (or by the blank's IGES writer, for the translator to read) and the
// blank's LIN file by the LIN record writer.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace parvis_test {

using Loop = std::vector<std::array<double, 2>>;

struct Blank {
    std::optional<double> thicknessInch = 0.0625;  // none: the deck has no material block
    int igesUnit = 2;                              // 1 inch, 2 millimetre
    bool surface = true;                           // the loops bound a surface, else they are free lines
    std::vector<Loop> loops;                       // in the file's unit, closing points included
};

// The outline of a w x h rectangle at (x, y), its first corner repeated at the end.
Loop Rectangle(double w, double h, double x = 0, double y = 0);
// A circle as a polygon of n corners, clockwise, its first corner repeated at the end.
Loop Circle(double cx, double cy, double r, int n);

// The plate: a 100 x 50 rectangle in millimetres, 0.0625 inch thick.
Blank Plate();

// Writes "<base>.zvi", "<base>_blank.igs" and "<base>_blank.lin" into the folder;
// the LIN file as the translator writes a blank exported as a surface: a plane
// over the loops' box whose boundary lines are the loops in model space.
void WriteBlank(const std::filesystem::path& folder, const std::string& base, const Blank& blank);

// Writes "<base>.zvi" and the blank's IGES file "<base>_blank.igs" as the
// program exports a developed blank (millimetres, formatCode 54 outline, 55
// surface, 56 both), of loops in millimetres, the outer one first; no LIN file.
void WriteBlankIges(const std::filesystem::path& folder, const std::string& base, const std::vector<Loop>& loops,
                    int formatCode);

// The deck text of a part with one material whose thickness is given (inch);
// without one, the deck of the writer with its material block taken out.
std::string DeckText(std::optional<double> thicknessInch);

void WriteText(const std::filesystem::path& file, const std::string& text);

}  // namespace parvis_test
