// Repairs of single triangles and quads against the quality criteria: merging short
// sides, collapsing needles, joining or re-splitting triangle pairs and splitting bad
// quads.  Every change goes through the node-to-element map.
#pragma once

namespace pellum {

struct Mesher;
struct NodeElmMap;

// Codes: 0 nothing wrong; 1 small angle found; 2 repaired; 3 short side found; 4 repaired.
void improve_tri(Mesher& m, int e, int nnod, int part, NodeElmMap& map, int& code,
                 int& created, int& status);
// Accepts a triangle that lies flat on a line: its height over its longest side is under a
// millionth of that side (no area in single precision).  flatCorner: the 0-based position of the corner on that side.
bool lies_flat_on_line(Mesher& m, const int* T, int& flatCorner);
// Accepts the triangle (T0, T1, T2) lying flat on a line with T0 its flat corner: T0 stands
// on the side T1-T2 already.
bool flatCornerOnSide(Mesher& m, int T0, int T1, int T2);
// The repair of a triangle that lies flat on a line, also where the triangle repairs do
// not run (the size range): its flat corner is laid onto the side across it and the
// element beside that side split there.  Codes as improve_tri's: 0 not flat, 1 flat and
// left, 2 repaired.
void mend_flat_tri(Mesher& m, int e, NodeElmMap& map, int& code, int& created);

// Codes: 0; 1/2 small angle found/repaired; 3/4 short side; 5/6 big angle; 7/8 warpage.
void improve_quad(Mesher& m, int e, int nnod, int part, int shortSwitch, NodeElmMap& map,
                  int& code, int& created, int& status);

// Triangle e = (D, F, E), F opposite the side shared with triangle f whose apex is C.
void improve_tri_pair(Mesher& m, int e, int D, int F, int E, int f, int C, NodeElmMap& map,
                      int& result);
// Triangle e with corners (T0, T1, T2), T0 the biggest angle.  created: the elements
// that splitting the neighbours made.
void collapse_needle_tri(Mesher& m, int e, int T0, int T1, int T2, NodeElmMap& map,
                         int& result, int& created);
void collapse_needle_quad(Mesher& m, int e, NodeElmMap& map, int& result, int& created);
// Quad e with nodes rotated to (A, B, C, D), big angles at A and B.
void fix_quad_two_big_angles(Mesher& m, int e, const int* abcd, int shortSwitch,
                             NodeElmMap& map, int& done, int& created);

}  // namespace pellum
