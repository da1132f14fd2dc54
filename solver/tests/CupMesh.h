// Structured quadrilateral meshes of drawn cups (mid-surface, inch): a square
// grid for the bottom, then one loop of elements per station of the cross
// section through the bottom radius, the wall, the die radius and the flange.
// Used by the example deck tool and the benchmark.
#pragma once

#include "MeshDeck.h"

namespace kolvex::test {

struct CupShape {
  int m = 16;           // elements along one side of the bottom patch
  double step = 2.5;    // station spacing along the cross section (mm)
  bool round = false;   // cylindrical cup (every loop a circle) instead of a square cup
};

// Square cup 80 x 80 mm, 30 mm deep, corner radius 12 mm, bottom and die radius
// 6 mm, 30 mm flange; the round cup has a round wall of the square's side as diameter.
DeckMesh cup_mesh(const CupShape& shape);
// The shape of about nelem elements (9 m² for the default proportions).
CupShape cup_of_size(int nelem, bool round);

// A profile (radius, height; inch) turned round the z axis in `segments` steps:
// a loop of quadrilaterals between each two stations, a fan of triangles round
// the axis where the profile starts on it. A profile running outwards faces up.
DeckMesh revolved_mesh(const std::vector<std::array<double, 2>>& profile, int segments);
// Every element's nodes in the other order: the mesh turned to face the other way.
DeckMesh turned_over(DeckMesh mesh);

}  // namespace kolvex::test
