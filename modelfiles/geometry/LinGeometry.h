#pragma once

// Reading and writing LIN geometry ("VELT DATA") into and from the desktop
// program's surface model. The surface model holds millimetres; unit state 1
// (inch) scales 3-D values by 25.4 on reading and back on writing, unit state 2
// (millimetre) leaves them.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class SurfaceModel;

// What a read of a LIN file took otherwise than the file says, one line each in the
// reader's words: losses (records meant as geometry passed over, surfaces refused or
// left out) and notes (read otherwise, losing nothing).
struct LinReadReport {
    std::vector<std::string> losses;
    std::vector<std::string> notes;
    // What the file holds that the model does not take, though it was read: the
    // blank outline's surfaces and lines (part "BLANKPAR"), surfaces of another
    // type than a B-spline surface, and the free lines and points when they were
    // not asked for. A model written back over its file would lose them.
    int surfacesNotTaken = 0;
    int linesNotTaken = 0;
};

// Reads an open LIN file into the (empty) surface model: B-spline surfaces with
// their trim loops and, when readFreeItems is 1, the free curves and points.
// Afterwards the trim loops of every surface are refined and the bounds set.
// 0 when it succeeded; non-zero on error (the model is then left empty), with a
// description in *error when given. What it read otherwise than the file says goes
// into *report when given.
int read_lin_file(std::FILE* file, int readFreeItems, int unitState, SurfaceModel* model,
                  std::string* error = nullptr, LinReadReport* report = nullptr);
int read_lin_file(const std::filesystem::path& path, int readFreeItems, int unitState,
                  SurfaceModel* model, std::string* error = nullptr, LinReadReport* report = nullptr);

// Writes the surface model as LIN geometry in the units of the unit state: the
// header, the part "GEOMET", the free points and curves when freeItems is 1, and
// one SURF record per surface with its trim loops. 1 when the file is null or
// writing fails, else 0.
int write_lin_file(std::FILE* file, int unitState, int freeItems, const SurfaceModel* model);
// The same to a path; a failure leaves an older file of that name untouched.
int write_lin_file(const std::filesystem::path& path, int unitState, int freeItems,
                   const SurfaceModel* model);

// The factor from the unit state's length unit to millimetres: 25.4 for 1, 1 for 2,
// 0 for any other state.
double lin_unit_factor(int unitState);
