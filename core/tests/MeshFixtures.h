#pragma once

#include "BasicMesh.h"
#include "QZVFEModel.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

// Small meshes generated in the tests.
namespace fixtures {

enum class Cells { Quads, Triangles, Mixed };

// A flat nx x ny grid of unit cells in the x-y plane, counter-clockwise seen
// from +z, without the listed cells (each removed cell is a hole when it does
// not touch the rim or another hole). Triangles split each cell along a
// diagonal; Mixed splits every second cell.
BasicMesh GridPlate(int nx, int ny, const std::set<std::pair<int, int>>& removed = {}, Cells cells = Cells::Quads);

// A ring between radii r and R, meshed with nr x nt quads in polar order.
BasicMesh Annulus(double r, double R, int nr, int nt);

// The finite-element part of a BasicMesh (every node of the table, elements as typed).
std::unique_ptr<QZVFEModel> ToModel(const BasicMesh& mesh);

} // namespace fixtures
