// Part meshes for the polyline and orientation tests.
#pragma once

#include "QZVFEModel.h"

#include <memory>

namespace fixtures {

// nx x ny unit quadrilaterals in the plane z = 0, corner at the origin.
std::unique_ptr<QZVFEModel> plate(int nx, int ny);

// A 10 x 10 plate at z = 0 folded back at x = 10 under itself to a second
// layer at z = -2, both layers of unit quadrilaterals.
std::unique_ptr<QZVFEModel> foldedFlange();

// Edges and element normals built, as the part model holds them.
void finish(QZVFEModel& model);

} // namespace fixtures

class BasicMesh;

namespace fixtures {

// The part model of a BasicMesh (1-based tables), edges and normals built.
std::unique_ptr<QZVFEModel> fromBasicMesh(const BasicMesh& mesh);

} // namespace fixtures
