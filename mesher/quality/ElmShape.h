// Shape checks shared by every quality repair: edge vectors, corner cosines, normals and
// the corner flags of a quad, with a status naming the first degeneracy found; and whether
// a repair folds the mesh.
#pragma once

#include <vector>

namespace pellum {

struct Mesher;
struct NodeElmMap;

// Quad: status 0 good; 1-4 zero edge i; 5, 6 zero diagonal 1, 2; 7 parallel diagonals
// (no normal); 8 a corner with collinear edges.
struct QuadShape {
  float edge[4][3] = {};   // unit edge i, corner i to corner i+1
  float len[4] = {};
  float cosv[4] = {};      // cosine of the interior angle at corner i
  float diag[2][3] = {};   // unit diagonals 3-1 and 4-2
  float dlen[2] = {};
  float normal[3] = {};
  float cnorm[4][3] = {};  // unit corner normals
  int flag[4] = {};        // 1 corner turns against the element, -1 collinear edges
  int status = 0;
};

// Triangle: status 0 good; 1-3 zero edge i; 4 no normal.
struct TriShape {
  float edge[3][3] = {};
  float len[3] = {};
  float cosv[3] = {};
  float normal[3] = {};
  int status = 0;
};

void check_quad_shape(Mesher& m, const int* nodes, QuadShape& q);
void check_tri_shape(Mesher& m, const int* nodes, TriShape& t);

// Small vector helpers of the repairs.
void sub3(const float* a, const float* b, float* c);  // c = a - b
float dist3(Mesher& m, int a, int b);
// Cosine of the angle at p between the directions to a and to b; false when a side is
// zero.
bool cornerCos(const float* p, const float* a, const float* b, float& c);

// An element a repair changes: its new corners, none when it goes.
struct ElmChange {
  int elm = 0;
  std::vector<int> corners;
};

// Whether a repair folds the mesh: an element as the repair leaves it lying back on an
// element across one of its sides (normals more than 120 degrees apart) that it did not
// lie back on before.  moved, when not 0, is a node the repair moves to `where`.
bool changeFolds(Mesher& m, const NodeElmMap& map, const std::vector<ElmChange>& changes, int moved = 0,
                 const float* where = nullptr);
// Whether element e lies back on an element across one of its sides (normals more than
// 120 degrees apart) as the mesh stands; a neighbour f for which `notAFold(m, e, f)` holds
// does not count.
bool elementFolded(Mesher& m, const NodeElmMap& map, int e,
                   bool (*notAFold)(const Mesher&, int, int) = nullptr);

}  // namespace pellum
