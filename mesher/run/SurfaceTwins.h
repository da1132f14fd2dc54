// Surfaces given twice.  The same B-spline surface with the same boundary lines, as when
// one surface record stands twice in the LIN file or a file's surfaces are appended to
// themselves, is one face given twice and selected once: meshing both would lay two meshes
// on top of each other, and the mesh lacks nothing.  Two surfaces of their own that lie on
// one place (two plates folded onto each other, the end wall closing one body lying on the
// wall opening the next) are two faces: both are meshed and checked, and one of them is
// left out once the mesh check is done, named as a face the mesh lacks: the one-step
// solver takes no two elements on the same nodes, and two sheets on one place are no part
// to form.
#pragma once

#include <utility>
#include <vector>

namespace pellum {

// Why a surface lying on another is left out: said after "LIES ON SURFACE m, ".
inline constexpr const char* kTwoFacesOnOnePlace = "TWO FACES ON ONE PLACE MESHED AS ONE";

struct Mesher;

// Whether surfaces a and b are one surface: the same kind, degrees, knots, weights,
// parameter range and control points, and the same boundary lines point by point
// (3-D points within 1e-3 mm, values in the parameter plane within 1e-6 of their size).
bool SAME_SURFACE(const Mesher& m, int a, int b);

namespace twins {

// A surface b against a surface a meshed, as the rules that find a face given twice see
// them.
struct TwinView {
  std::vector<int> loopNodesA, loopNodesB;  // the common-edge nodes on each one's loops,
                                            // sorted, each once
  std::vector<double> inside;  // for points of a's mesh inside its loops: the distance of
                               // each from b's surface, infinite where its foot on b lies
                               // outside b's loops
  double tol = 0;              // how far off b such a node may lie
};

// b lies on a: their loops hold the same nodes of the common edges, and the nodes a's
// mesh put inside them (one at least) lie on b.
bool samePlace(const TwinView& t);

struct TwinRule {
  const char* name;
  bool (*holds)(const TwinView&);
};

inline constexpr TwinRule kTwinRules[] = {
    {"same place", samePlace},
};

// The rule by which b and a are one face given twice; nullptr when none holds.
const TwinRule* twinRule(const TwinView& t);

}  // namespace twins

// The faces given twice among the nsel selected surfaces, by kTwinRules: pairs (the later
// in SELSURF, the earlier), each surface in one pair at most, one of each pair meshed
// (meshed[i] for index i of SELSURF; its points measured on the other).  Run on the
// surface mesher's meshes, whose nodes lie on their surfaces.  Makes surfaces of the
// table current.
std::vector<std::pair<int, int>> FIND_TWINS(Mesher& m, int nsel, const std::vector<char>& meshed);

// Of each pair of surfaces lying on one place (m.drv.TWINS) whose two copies both have
// elements, or one of which is counted not meshed while the other is meshed, one is left
// out: the one not meshed, else the one given later in the model.  Its elements are taken
// out and it is named with the other on the console and in "velt.msg", "SURFACE n LIES ON
// SURFACE m, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT", and counted not meshed for
// that reason alone: what the steps before said of it as given up (held,
// base/RunLosses.h) is not written.  Where both are not meshed, each one's reason names the
// other ("...; LIES ON SURFACE m, NEITHER MESHED"), and the lines held about them are
// written.  The number of surfaces left out.
int LEAVE_OUT_TWINS(Mesher& m);

}  // namespace pellum
