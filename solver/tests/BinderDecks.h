// Decks of the binder-stage tests, made with the desktop's deck writer: a
// part surface over a grid of four-node elements, the binder deck beside a
// deck, and the run of kolvex on it that leaves the binder result.
#pragma once

#include <filesystem>
#include <functional>

#include "QZVZviData.h"

namespace kolvex::test {

// A grid of n x n four-node elements over [x0, x0 + width] x [y0, y0 + depth],
// the nodes at height z(x, y) (or, with onCylinder, bent onto the cylinder of
// radius r about the x axis through (0, 0, -r), y measured along the arc).
struct SurfaceGrid {
  int n = 4;
  double x0 = 0.0, y0 = 0.0, width = 2.0;
  double depth = 0.0;   // above 0: the extent in y, else the width
  double radius = 0.0;  // above 0: on the cylinder
  int steps = 0;        // control-line slot 26
};
QZVZviData grid_deck(const SurfaceGrid& grid);

// Writes the binder deck beside deck and runs kolvex on it in this process,
// which leaves the binder result; returns its merror.
int write_binder(const std::filesystem::path& deck, const QZVZviData& binder);

}  // namespace kolvex::test
