// pellum on meshes that must not be written as they come out of the surfaces: a surface
// given twice, rational surfaces with negative weights or weights of both signs,
// neighbours parameterised against each other, coincident surfaces that are not the same
// record and three surfaces on one edge (in the alternative route the third one meets it
// by position only); two bodies touching along an edge, and a lid lying on a box (their
// edges of four surfaces are the part's own and kept, also once the lid's bottom is taken
// out), as a block in a pocket, and a plate laid on a box flush with its edges; a cone of
// two halves sharing the tip; two planes sharing an arc given
// coarse on one of them (whole when the coarse arc's chords are chords of a curve, gaps
// between them when they turn as corners do); a three-sided wire and cones closed by
// their bottoms, whose sharp edges are no fold; two plates meeting at a sharp edge of 14
// degrees, whose free borders there are no gap; a surface smaller than an element; a wedge tapering to a point between two
// plates, and a plate's needle between two plates, one side of them bowing away from it
// (whole and sound); a stand-in tiling with a sliver, which is no non-manifold
// edge; a stand-in quality step that opens a hole inside a surface, one that pulls a
// corner of a surface in, one that leaves a small hole where three surfaces meet, and one
// that spoils the first of two plates lying on each other (the spoiled one gives way); a
// strip narrower than the gaps' allowance that passed by its neighbour's node (it gives
// way), and a quality step that lifts a plate's inside off it; a face given twice, also in
// pieces by two bodies.  Each row: the exit status, the lines in "velt.msg", and a written mesh that the
// test checker finds conforming, turned one way and free of folds, with its area.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EditFormat.h"
#include "MesherFixture.h"
#include "run/PellumParts.h"
#include "store/NodeStore.h"
#include "meshcheck.h"

using namespace pellum::test;

namespace {

// The check's report on the mesh pellum wrote into dir ("velt.dat"); a mesh that cannot be
// read fails the test.
pellum::testing::MeshReport writtenMesh(const std::filesystem::path& dir) {
  pellum::testing::MeshData mesh;
  std::string error;
  EXPECT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
  return pellum::testing::checkMesh(mesh);
}

using P = std::array<double, 3>;

// A bilinear patch on four corners (u along p00-p10, v along p00-p01), its 3-D boundary
// and its (u,v) square.
LinSurface quad(int id, P p00, P p10, P p01, P p11) {
  LinSurface s;
  s.id = id;
  s.uknots = {0, 0, 1, 1};
  s.vknots = {0, 0, 1, 1};
  s.cps = {p00, p10, p01, p11};
  s.lines.push_back({p00, p10, p11, p01, p00});
  s.pcf = 1;
  s.lines.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  return s;
}

std::string lin(const std::vector<LinSurface>& surfaces) {
  std::string t = "VELT DATA\nPART P1\n";
  for (const auto& s : surfaces) t += linSurface(s);
  return t;
}

// Two 20 x 20 plates side by side at z = 0.
LinSurface left(int id) { return quad(id, {0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}); }
LinSurface right(int id) { return quad(id, {20, 0, 0}, {40, 0, 0}, {20, 20, 0}, {40, 20, 0}); }
// The right plate with u and v exchanged: its (u,v) plane faces down.
LinSurface rightMirrored(int id) { return quad(id, {20, 0, 0}, {20, 20, 0}, {40, 0, 0}, {40, 20, 0}); }
// The left plate with u and v exchanged: the same place, another record.
LinSurface leftMirrored(int id) { return quad(id, {0, 0, 0}, {0, 20, 0}, {20, 0, 0}, {20, 20, 0}); }
// The right plate with its loops started at another corner, or run the other way round:
// the same face, written by another writer.
LinSurface rightLoopsTurned(int id, bool back) {
  LinSurface s = right(id);
  for (auto& loop : s.lines) {
    std::rotate(loop.begin(), loop.begin() + 2, loop.end() - 1);
    loop.back() = loop.front();
    if (back) std::reverse(loop.begin(), loop.end());
  }
  return s;
}
// A 20 x 20 fin standing on the edge the two plates share.
LinSurface fin(int id) { return quad(id, {20, 0, 0}, {20, 20, 0}, {20, 0, 20}, {20, 20, 20}); }

// Two bodies of an assembly touching along the edge x = 0, z = 0 (20 long), crossed: the
// first has a 20 x 20 top at z = 0 and a side going down at x = 0, the second a 30 x 20
// bottom running off to -x and a side going up.
std::vector<LinSurface> bodiesCrossed() {
  return {quad(1, {0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}), quad(2, {0, 0, -20}, {0, 0, 0}, {0, 20, -20}, {0, 20, 0}),
          quad(3, {0, 0, 0}, {0, 20, 0}, {-30, 0, 0}, {-30, 20, 0}), quad(4, {0, 0, 0}, {0, 0, 20}, {0, 20, 0}, {0, 20, 20})};
}
// The six faces of a box from lo to hi, numbered from id on (bottom, top, the sides at
// x = lo, x = hi, y = lo, y = hi), each facing out.
std::vector<LinSurface> box(int id, P lo, P hi) {
  const double x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
  return std::vector<LinSurface>{
      quad(id, {x0, y0, z0}, {x0, y1, z0}, {x1, y0, z0}, {x1, y1, z0}), quad(id + 1, {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}),
      quad(id + 2, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, {x0, y1, z1}), quad(id + 3, {x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}, {x1, y1, z1}),
      quad(id + 4, {x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}), quad(id + 5, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z0}, {x1, y1, z1})};
}
// A lid of 30 x 20 x 10 on a 20 x 20 x 20 box, flush at x = 0, y = 0 and y = 20: the
// lid's bottom lies on the box's top, and the two bodies share three edges of it, each
// the border of four surfaces.
std::vector<LinSurface> lidOnABox() {
  std::vector<LinSurface> all = box(1, {0, 0, -20}, {20, 20, 0});
  for (const LinSurface& s : box(7, {0, 0, 0}, {30, 20, 10})) all.push_back(s);
  return all;
}
// A block of 20 x 20 x 20 sitting in the corner of an L-shaped body (its section 30 x 10
// and 10 x 30, 20 deep, each end given as two quads): the block's bottom lies on the L's
// floor and its side on the L's wall, and seven edges are borders of four surfaces.
std::vector<LinSurface> blockInAPocket() {
  std::vector<LinSurface> all = {
      quad(1, {-10, 0, -10}, {20, 0, -10}, {-10, 20, -10}, {20, 20, -10}),  // bottom
      quad(2, {20, 0, -10}, {20, 20, -10}, {20, 0, 0}, {20, 20, 0}),        // right end
      quad(3, {0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}),              // floor
      quad(4, {0, 0, 0}, {0, 20, 0}, {0, 0, 20}, {0, 20, 20}),              // wall
      quad(5, {-10, 0, 20}, {0, 0, 20}, {-10, 20, 20}, {0, 20, 20}),        // top
      quad(6, {-10, 0, -10}, {-10, 20, -10}, {-10, 0, 20}, {-10, 20, 20}),  // left
      quad(7, {-10, 0, -10}, {20, 0, -10}, {-10, 0, 0}, {20, 0, 0}),        // ends
      quad(8, {-10, 0, 0}, {0, 0, 0}, {-10, 0, 20}, {0, 0, 20}),
      quad(9, {-10, 20, -10}, {20, 20, -10}, {-10, 20, 0}, {20, 20, 0}),
      quad(10, {-10, 20, 0}, {0, 20, 0}, {-10, 20, 20}, {0, 20, 20})};
  std::vector<LinSurface> box = lidOnABox();
  for (std::size_t k = 0; k < 6; ++k) {
    LinSurface s = box[k];
    s.id = 11 + static_cast<int>(k);
    for (P& p : s.cps) p[2] += 20;
    for (P& p : s.lines[0]) p[2] += 20;
    all.push_back(s);
  }
  return all;
}

// A 20 x 20 plate folded back over the left plate's right edge at 14 degrees, a wing's
// trailing edge: their free borders meet at the edge's ends, 14 degrees apart.
const double kTrailingRise = 20 * std::tan(14 * M_PI / 180);
LinSurface foldedBack(int id) {
  return quad(id, {20, 0, 0}, {0, 0, kTrailingRise}, {20, 20, 0}, {0, 20, kTrailingRise});
}
// A three-sided tube 40 long on the triangle A (0,0), B (20,0), C with angles 50, 70 and
// 60 degrees at A, B and C: neighbouring sides' normals lie 130, 110 and 120 degrees apart,
// as on a wire meshed with three elements round it.
const P kWireA{0, 0, 0}, kWireB{20, 0, 0}, kWireC{13.9496, 16.6246, 0};
double wireArea() {
  auto side = [](P p, P q) { return std::hypot(q[0] - p[0], q[1] - p[1]); };
  return 40 * (side(kWireA, kWireB) + side(kWireB, kWireC) + side(kWireC, kWireA));
}
std::vector<LinSurface> wire() {
  const P a = kWireA, b = kWireB, c = kWireC;
  auto up = [](P p) { return P{p[0], p[1], 40}; };
  return {quad(1, a, b, up(a), up(b)), quad(2, b, c, up(b), up(c)), quad(3, c, a, up(c), up(a))};
}

LinSurface cylinder(bool negativeWeights, int id = 1) {
  LinSurface s = quarterCylinder(id, 30, 40, true);
  if (negativeWeights)
    for (double& w : s.weights) w = -w;
  return s;
}
// Weights of both signs: the denominator vanishes inside the surface.
LinSurface cylinderMixedWeights(int id) {
  LinSurface s = cylinder(false, id);
  s.weights[1] = -s.weights[1];
  return s;
}
const double kCylinderArea = M_PI / 2 * 30 * 40;

// A frustum of half-angle `alpha` degrees (radius 30 at z = 0, 10 at the top) as four
// rational quarter surfaces, closed by a bottom plane trimmed by its rim: wall and bottom
// meet at 90 - alpha degrees.
std::vector<LinSurface> frustumWithBottom(double alpha) {
  const double R = 30, r = 10, H = (R - r) / std::tan(alpha * M_PI / 180), w = std::sqrt(0.5);
  auto turn = [](P p, int k) {
    const double c[4] = {1, 0, -1, 0}, s[4] = {0, 1, 0, -1};
    return P{c[k] * p[0] - s[k] * p[1], s[k] * p[0] + c[k] * p[1], p[2]};
  };
  std::vector<LinSurface> out;
  const int n = 30;
  for (int k = 0; k < 4; ++k) {
    LinSurface q;
    q.id = k + 1;
    q.k1 = 2, q.k2 = 1, q.m1 = 2, q.m2 = 1, q.kind = 11;
    q.uknots = {0, 0, 0, 1, 1, 1};
    q.vknots = {0, 0, 1, 1};
    q.weights = {1, w, 1, 1, w, 1};
    for (const P& c : {P{R, 0, 0}, P{R, R, 0}, P{0, R, 0}, P{r, 0, H}, P{r, r, H}, P{0, r, H}}) q.cps.push_back(turn(c, k));
    auto arc = [&](double rad, double z, int i) {
      const double t = i * M_PI / 2 / n;
      return turn({rad * std::cos(t), rad * std::sin(t), z}, k);
    };
    std::vector<P> l3;
    for (int i = 0; i <= n; ++i) l3.push_back(arc(R, 0, i));
    for (int i = n; i >= 0; --i) l3.push_back(arc(r, H, i));
    l3.push_back(arc(R, 0, 0));
    q.pcf = 1;
    q.lines = {l3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}};
    out.push_back(q);
  }
  LinSurface bottom = quad(5, {-R, -R, 0}, {R, -R, 0}, {-R, R, 0}, {R, R, 0});
  bottom.lines = {{}, {}};
  for (int i = 0; i <= 4 * n; ++i) {
    const double t = 2 * M_PI * i / (4 * n);
    const P p{R * std::cos(t), R * std::sin(t), 0};
    bottom.lines[0].push_back(p);
    bottom.lines[1].push_back({(p[0] + R) / (2 * R), (p[1] + R) / (2 * R), 0});
  }
  out.push_back(bottom);
  return out;
}
double frustumWithBottomArea(double alpha) {
  const double R = 30, r = 10, H = (R - r) / std::tan(alpha * M_PI / 180);
  return M_PI * (R + r) * std::hypot(H, R - r) + M_PI * R * R;
}

// A cone of radius 30 and height 50 (tip up) as two rational surfaces of half a turn
// each, the tip their collapsed side v = 1; each loop runs along the rim, then to the
// tip (given once in space) and back down the seam.
std::vector<LinSurface> coneOfTwoHalves() {
  const double R = 30, H = 50, w = std::sqrt(0.5);
  std::vector<LinSurface> out;
  for (int half = 0; half < 2; ++half) {
    const double sy = half == 0 ? 1 : -1;
    LinSurface c;
    c.id = half + 1;
    c.k1 = 4, c.k2 = 1, c.m1 = 2, c.m2 = 1, c.kind = 11;
    c.uknots = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    c.vknots = {0, 0, 1, 1};
    c.weights = {1, w, 1, w, 1, 1, w, 1, w, 1};
    c.cps = {{R, 0, 0}, {R, sy * R, 0}, {0, sy * R, 0}, {-R, sy * R, 0}, {-R, 0, 0}};
    for (int k = 0; k < 5; ++k) c.cps.push_back({0, 0, H});
    const int n = 60;
    std::vector<P> l3, luv;
    for (int i = 0; i <= n; ++i) {
      l3.push_back({R * std::cos(M_PI * i / n), sy * R * std::sin(M_PI * i / n), 0});
      luv.push_back({double(i) / n, 0, 0});
    }
    l3.insert(l3.end(), {{0, 0, H}, {R, 0, 0}});
    luv.insert(luv.end(), {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    c.pcf = 1;
    c.lines = {l3, luv};
    out.push_back(c);
  }
  return out;
}
const double kConeArea = M_PI * 30 * std::hypot(30.0, 50.0);

// A plane z = 0 over [x0, x1] x [y0, y1] trimmed by a closed loop given in 3-D, with its
// (u,v) curve.
LinSurface trimmedPlane(int id, double x0, double x1, double y0, double y1, const std::vector<P>& loop) {
  LinSurface s = quad(id, {x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0});
  s.lines = {loop, {}};
  for (const P& p : loop) s.lines[1].push_back({(p[0] - x0) / (x1 - x0), (p[1] - y0) / (y1 - y0), 0});
  return s;
}

// Three plates at z = 0: one above y = 0 and, below it, a plate that meets it along
// y = 0 up to (20, 0) and a wedge from that point between the two, 0.9 wide at x = 26
// before it widens to 12.  The wedge's corner at (40, 0) is cut by a short side, which
// gives it the tight tolerances of surfaces with short sides.  Meshed in that order, the
// second meets nodes of the first lying within its tolerance beyond the point, on the
// wedge's edge, which the wedge does not take from it.
std::vector<LinSurface> wedgeBetweenTwoPlates() {
  return {trimmedPlane(1, -4, 40, 0, 20, {{-4, 0, 0}, {40, 0, 0}, {40, 20, 0}, {-4, 20, 0}, {-4, 0, 0}}),
          trimmedPlane(2, 0, 40, -20, 0,
                       {{0, 0, 0}, {0, -20, 0}, {40, -20, 0}, {40, -12, 0}, {30, -12, 0}, {26, -0.9, 0}, {20, 0, 0}, {0, 0, 0}}),
          trimmedPlane(3, 20, 40, -12, 0,
                       {{20, 0, 0}, {26, -0.9, 0}, {30, -12, 0}, {40, -12, 0}, {40, -0.5, 0}, {39.5, 0, 0}, {20, 0, 0}})};
}

// Three plates at z = 0, meshed in this order: a first one above y = 32 with a needle
// hanging from it down to (0, 0), 0.04 wide at its root; a second one on the left, whose
// side along the needle bows out to 0.6 from it (within the tolerance that follows a
// matched node, beyond the finest one); and a third on the right, whose side runs along
// the needle's right edge and below its point along the second plate.  The second shares
// the needle's left edge, not its right one, which the third shares.
std::vector<LinSurface> needleBesideABowedSide() {
  return {trimmedPlane(1, -41, 40, 0, 48,
                       {{-40, 32, 0}, {-0.1, 32, 0}, {0, 0, 0}, {0, 32, 0}, {40, 32, 0}, {40, 48, 0}, {-41, 48, 0}, {-40, 32, 0}}),
          trimmedPlane(2, -40, 0, -16, 32,
                       {{-40, -16, 0}, {0, -16, 0}, {0, 0, 0}, {-0.48, 8, 0}, {-0.48, 24, 0}, {-0.1, 32, 0}, {-40, 32, 0}, {-40, -16, 0}}),
          trimmedPlane(3, 0, 40, -16, 32, {{0, -16, 0}, {40, -16, 0}, {40, 32, 0}, {0, 32, 0}, {0, -16, 0}})};
}

// Two trimmed planes on one 40 x 40 square at z = 0 sharing an arc from (20, 0) to
// (20, 40) that bulges 8 to the right: the left plane gives it as 64 chords, the right
// one as `coarse` chords, so nodes placed on the fine arc lie off the coarse one.
std::vector<LinSurface> planesSharingAnArc(int coarse) {
  const double sag = 8, half = 20, r = (half * half + sag * sag) / (2 * sag), cx = 20 + sag - r;
  const double a = std::asin(half / r);
  auto arc = [&](int n) {
    std::vector<P> pts;
    for (int i = 0; i <= n; ++i) {
      const double t = -a + 2 * a * i / n;
      pts.push_back({cx + r * std::cos(t), 20 + r * std::sin(t), 0});
    }
    return pts;
  };
  auto plane = [](int id, const std::vector<P>& loop) { return trimmedPlane(id, 0, 40, 0, 40, loop); };
  std::vector<P> left{{0, 0, 0}}, right{{20, 0, 0}, {40, 0, 0}, {40, 40, 0}};
  for (const P& p : arc(64)) left.push_back(p);
  left.insert(left.end(), {{0, 40, 0}, {0, 0, 0}});
  const std::vector<P> c = arc(coarse);
  right.insert(right.end(), c.rbegin(), c.rend());
  return {plane(1, left), plane(2, right)};
}
// The area the loop of the left plane (0, along the fine arc) or the right one (1, along
// the coarse arc) closes.
double arcPlaneArea(int coarse, int which) {
  const LinSurface s = planesSharingAnArc(coarse)[std::size_t(which)];
  const auto& l = s.lines[0];
  double twice = 0;
  for (std::size_t i = 0; i + 1 < l.size(); ++i) twice += l[i][0] * l[i + 1][1] - l[i + 1][0] * l[i][1];
  return std::fabs(twice) / 2;
}

struct Row {
  const char* name;
  std::string text;
  bool alt;
  int exitCode;
  std::vector<std::string> messages;  // lines "velt.msg" holds
  double area;                        // of the written mesh
  bool sharpEdges = false;            // neighbours more than 120 degrees apart, not folded
  int nonManifold = 0;                // edges of more than two elements that the part holds
};

std::vector<Row> rows() {
  const std::string twoPlates = lin({left(1), right(2)});
  return {
      {"surface_given_twice", lin({left(1), right(2), right(3)}), false, 0,
       {"SURFACE     3 DUPLICATES SURFACE     2, LEFT OUT"}, 800},
      {"surface_given_twice_its_loops_started_elsewhere", lin({left(1), right(2), rightLoopsTurned(3, false)}), false, 0,
       {"SURFACE     3 DUPLICATES SURFACE     2, LEFT OUT"}, 800},
      {"surface_given_twice_its_loops_run_back", lin({left(1), right(2), rightLoopsTurned(3, true)}), false, 0,
       {"SURFACE     3 DUPLICATES SURFACE     2, LEFT OUT"}, 800},
      {"file_appended_to_itself", twoPlates + twoPlates.substr(twoPlates.find("PART")), false, 0,
       {"SURFACE     3 DUPLICATES SURFACE     1, LEFT OUT", "SURFACE     4 DUPLICATES SURFACE     2, LEFT OUT"},
       800},
      {"file_appended_to_itself_alt", twoPlates + twoPlates.substr(twoPlates.find("PART")), true, 0,
       {"SURFACE     3 DUPLICATES SURFACE     1, LEFT OUT", "SURFACE     4 DUPLICATES SURFACE     2, LEFT OUT"},
       800},
      {"negative_weights", lin({cylinder(true)}), false, 0, {}, kCylinderArea},
      {"weights_of_both_signs", lin({left(1), cylinderMixedWeights(2)}), false, 3,
       {" WEIGHTS OF B-SPLINE SURFACE     2 ARE ZERO OR OF BOTH SIGNS", " SURFACES NOT MESHED:           1"}, 400},
      {"positive_weights", lin({cylinder(false)}), false, 0, {}, kCylinderArea},
      // Turned before the quality improvement, whose overlap test sees both plates as one.
      {"neighbour_turned", lin({left(1), rightMirrored(2)}), false, 0,
       {" ELEMENTS TURNED TO THE ORIENTATION OF THEIR NEIGHBOURS:", " OVERLAP     :           0"}, 800},
      {"neighbour_turned_alt", lin({left(1), rightMirrored(2)}), true, 0,
       {" ELEMENTS TURNED TO THE ORIENTATION OF THEIR NEIGHBOURS:"}, 800},
      // The alternative route's node merge leaves the two plates a crack along their
      // edge once the third surface is out: the second plate goes too.
      {"coincident_surfaces_alt", lin({left(1), right(2), leftMirrored(3)}), true, 3,
       {"SURFACE     3:    15 OVERLAPPING ELEMENT PAIRS WITH SURFACE     1", "SKIP SURFACE     3 NOT MESHED",
        "SURFACE     2:     7 GAPS AT SHARED EDGES WITH SURFACE     1", " SURFACES NOT MESHED:           2"},
       400},
      {"wire_of_three_sides", lin(wire()), false, 0, {}, wireArea(), true},
      // Each half ends at the shared tip with its own elements: no chord across the tip
      // that both halves use.
      {"cone_of_two_halves_sharing_the_tip", lin(coneOfTwoHalves()), false, 0, {}, kConeArea},
      {"cone_of_two_halves_sharing_the_tip_alt", lin(coneOfTwoHalves()), true, 0, {}, kConeArea},
      // Wall and bottom of a closed cone meeting at 70 down to 20 degrees: a sharp edge, no fold.
      {"cone_wall_at_70_degrees_to_its_bottom", lin(frustumWithBottom(20)), false, 0, {}, frustumWithBottomArea(20), true},
      {"cone_wall_at_60_degrees_to_its_bottom", lin(frustumWithBottom(30)), false, 0, {}, frustumWithBottomArea(30), true},
      {"cone_wall_at_45_degrees_to_its_bottom", lin(frustumWithBottom(45)), false, 0, {}, frustumWithBottomArea(45), true},
      {"cone_wall_at_30_degrees_to_its_bottom", lin(frustumWithBottom(60)), false, 0, {}, frustumWithBottomArea(60), true},
      {"cone_wall_at_20_degrees_to_its_bottom", lin(frustumWithBottom(70)), false, 0, {}, frustumWithBottomArea(70), true},
      // The free borders running round the sharp edge lie along each other near its ends,
      // but the surfaces meet there: no gap.
      {"plates_meeting_at_a_sharp_edge_of_14_degrees", lin({left(1), foldedBack(2)}), false, 0, {},
       400 + 20 * std::hypot(20.0, kTrailingRise), true},
      // A surface 0.05 by 0.002 at the plate's corner, all of it within the matching
      // tolerance: no piece of its boundary makes an edge, and it is left out and named.
      {"surface_smaller_than_an_element", lin({left(1), quad(2, {20, 0, 0}, {20.05, 0, 0}, {20, 0.002, 0}, {20.05, 0.002, 0})}),
       false, 0, {"SURFACE     2 SMALLER THAN AN ELEMENT, LEFT OUT"}, 400},
      // Four surfaces of two bodies on one edge, one element each: the part's edge, kept.
      {"two_bodies_touching_along_an_edge", lin(bodiesCrossed()), false, 0, {}, 1800, true, 5},
      {"lid_on_a_box", lin(lidOnABox()), false, 0, {}, 4600, true, 15},
      // The block's bottom and side lie on the pocket's floor and wall: one of each pair is
      // left out and named, and the block's walls stand on the one kept.
      {"block_in_a_pocket", lin(blockInAPocket()), false, 3,
       {"TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT", " SURFACES NOT MESHED:           2"}, 5000, true, 30},
      {"three_surfaces_on_one_edge", lin({left(1), right(2), fin(3)}), false, 3,
       {"NON-MANIFOLD EDGES WITH SURFACE", " NOT MESHED", " SURFACES NOT MESHED:           1"},
       800},
      // The arc given by two chords turning by 44 degrees at their common point, a corner
      // rather than a curve: nodes of the fine arc lie half the size off them and are not
      // taken over; the planes keep gaps between them, and the coarse one, with the
      // longer sides along them, is taken out.
      {"gaps_along_a_shared_arc", lin(planesSharingAnArc(2)), false, 3,
       {"SURFACE     2:     4 GAPS AT SHARED EDGES WITH SURFACE     1", "SKIP SURFACE     2 NOT MESHED",
        " SURFACES NOT MESHED:           1"},
       arcPlaneArea(2, 0)},
      // Given by three chords, the arc is a curve, each chord standing up to 0.9 off it:
      // the nodes of the fine arc within that of the chords are taken over.
      {"coarse_chords_of_a_shared_arc", lin(planesSharingAnArc(3)), false, 0, {}, 1600},
      // The second keeps nodes of its own beyond the wedge's point: no element of it on the
      // wedge's edge with the first.
      {"wedge_between_two_plates", lin(wedgeBetweenTwoPlates()), false, 0, {" OVERLAP     :           0"},
       44 * 20 + 40 * 20 - 0.125},
      // The second takes the needle's left edge as it bows away from it: whole and sound.
      {"needle_beside_a_bowed_side", lin(needleBesideABowedSide()), false, 0, {" OVERLAP     :           0"},
       80 * 64 + 8},
      {"three_surfaces_on_one_edge_alt", lin({left(1), right(2), fin(3)}), true, 3,
       {"NON-MANIFOLD EDGES WITH SURFACE", "SURFACE     3:    10 GAPS AT SHARED EDGES WITH SURFACE     1",
        " SURFACES NOT MESHED:           2"},
       400},
  };
}

class MeshSoundness : public ::testing::TestWithParam<Row> {};

}  // namespace

TEST_P(MeshSoundness, WrittenMeshIsSoundOrTheSurfacesAreNamed) {
  const Row& r = GetParam();
  ScratchDir dir("mesh-sound");
  writeFile(dir / "in.lin", r.text);
  std::vector<std::string> args = {"-q", "-l", (dir / "in.lin").string(), "-u", "4"};
  if (r.alt) args.push_back("-a");
  std::string console;
  const int rc = runPellum(args, console);
  const std::string msg = readFile(dir / "velt.msg");
  EXPECT_EQ(rc, r.exitCode) << console;
  for (const std::string& line : r.messages) EXPECT_NE(msg.find(line), std::string::npos) << line << "\n" << msg;
  EXPECT_EQ(console.find("MESH GENERATED SUCCESSFULLY") != std::string::npos, r.exitCode == 0) << console;
  expectEveryLossNamed(msg);
  expectEveryLossNamed(console);
  const pellum::testing::MeshReport m = writtenMesh(dir.path());
  EXPECT_EQ(m.nonManifold, r.nonManifold) << m.summary();
  EXPECT_TRUE(m.misoriented == 0 && m.openFreeEdges == 0 && m.degenerate == 0) << m.summary();
  if (!r.sharpEdges) {
    EXPECT_EQ(m.folded, 0) << m.summary();
  }
  EXPECT_NEAR(m.area, r.area, 0.01 * r.area) << m.summary();
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshSoundness, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The two boxes of 20 x 20 x 20 side by side along x, touching at x = 20, where each
// gives the wall in two pieces (y below and above 10), each facing out of its box.  The
// surfaces stand in the file so that the copy kept of each piece (the lower number) is
// of the first box for the lower piece and of the second for the upper one: the pieces
// kept face against each other.
std::vector<LinSurface> boxesTouchingInPieces() {
  std::vector<LinSurface> one = box(1, {0, 0, 0}, {20, 20, 20}), two = box(1, {20, 0, 0}, {40, 20, 20});
  auto piece = [](const LinSurface& wall, bool upper) {
    LinSurface s = wall;
    for (P& p : s.cps) p[1] = upper ? 10 + p[1] / 2 : p[1] / 2;
    for (P& p : s.lines[0]) p[1] = upper ? 10 + p[1] / 2 : p[1] / 2;
    return s;
  };
  const LinSurface oneLower = piece(one[3], false), oneUpper = piece(one[3], true);
  const LinSurface twoLower = piece(two[2], false), twoUpper = piece(two[2], true);
  std::vector<LinSurface> all = {one[0], one[1], one[2], oneLower, one[4], one[5], twoUpper, two[0], two[1],
                                 two[3], two[4], two[5], twoLower, oneUpper};
  for (std::size_t k = 0; k < all.size(); ++k) all[k].id = static_cast<int>(k) + 1;
  return all;
}

// Two faces on one place: a plate lying on the first of two plates side by side, its (u, v)
// turned, and the wall where two boxes touch, given by each box, whole or in pieces.  One
// of each pair is left out, named with the other on the console and in "velt.msg" and
// counted not meshed (a face of the part the mesh lacks); no two elements stand on the same
// nodes (the solver takes no such pair), and the copies kept of a face's pieces run one way
// where they meet, whichever box each was given by.
TEST(MeshSoundnessTwice, OfTwoFacesOnOnePlaceOneIsMeshedTheOtherNamed) {
  std::vector<LinSurface> boxes = box(1, {0, 0, 0}, {20, 20, 20});
  for (const LinSurface& s : box(7, {20, 0, 0}, {40, 20, 20})) boxes.push_back(s);
  struct Twice {
    const char* name;
    std::string text;
    std::vector<std::pair<int, int>> given;  // the faces given twice: their two surfaces
    double area;
    int nonManifold;  // edges where the face meets the walls of both boxes
  };
  const Twice cases[] = {
      {"a plate given twice beside a plate", lin({left(1), right(2), leftMirrored(3)}), {{3, 1}}, 800, 0},
      {"the wall where two boxes touch", lin(boxes), {{4, 9}}, 4400, 20},
      {"the wall where two boxes touch, in two pieces", lin(boxesTouchingInPieces()), {{4, 13}, {7, 14}}, 4400, 21},
  };
  for (const Twice& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("mesh-sound-twice");
    writeFile(dir / "in.lin", c.text);
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console);
    const std::string msg = readFile(dir / "velt.msg");
    EXPECT_EQ(rc, 3) << console << msg;
    // Named with both surfaces, whichever of the two was kept, where it is left out and in
    // the closing list.
    auto named = [&](const std::string& text, std::pair<int, int> given) {
      for (const auto& [copy, on] : {given, std::pair{given.second, given.first}}) {
        const std::string lies = "SURFACE " + kestor::fmtI(copy, 5) + " LIES ON SURFACE " + kestor::fmtI(on, 5) +
                                 ", TWO FACES ON ONE PLACE MESHED AS ONE";
        const std::string listed = " SURFACE " + kestor::fmtI(copy, 5) + " NOT MESHED: LIES ON SURFACE " +
                                   kestor::fmtI(on, 5) + ", TWO FACES ON ONE PLACE MESHED AS ONE\n";
        if (text.find(lies + ", LEFT OUT") != std::string::npos && text.find(listed) != std::string::npos) return true;
      }
      return false;
    };
    for (const auto& given : c.given) {
      EXPECT_TRUE(named(msg, given)) << msg;
      EXPECT_TRUE(named(console, given)) << console;
    }
    EXPECT_NE(msg.find(" SURFACES NOT MESHED:" + kestor::fmtI(static_cast<int>(c.given.size()), 12)), std::string::npos)
        << msg;
    EXPECT_EQ(msg.find("SKIP SURFACE"), std::string::npos) << msg;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    std::map<std::vector<int>, int> onNodes;
    for (std::vector<int> e : mesh.elems) {
      std::sort(e.begin(), e.end());
      ++onNodes[e];
    }
    EXPECT_EQ(onNodes.size(), mesh.elems.size());
    const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
    EXPECT_EQ(m.nonManifold, c.nonManifold) << m.summary();
    EXPECT_TRUE(m.coincidentNodes == 0 && m.degenerate == 0 && m.misoriented == 0 && m.folded == 0) << m.summary();
    EXPECT_NEAR(m.area, c.area, 0.01 * c.area) << m.summary();
  }
}

namespace {

// A stand-in per-surface mesher that tiles a 100 x 50 plate (boundary nodes every 50)
// with six triangles round one new node 0.5 from a corner: the triangle on the
// boundary side from that corner is a sliver whose two long sides lie along each other,
// as in a narrow strip of a part.
class SliverTiling : public PellumParts {
 public:
  void meshSurface(Mesher& m, int, int* ids, int* loopEnd, int, float*, float*, const float*, int,
                   int part, int&, int, int& status) override {
    auto at = [&](float x, float y) {
      for (int k = 1; k < loopEnd[1]; ++k) {
        const P3& p = m.nod.XYZ[ids[k]];
        if (std::fabs(p[0] - x) < 1e-3f && std::fabs(p[1] - y) < 1e-3f) return ids[k];
      }
      return 0;
    };
    const int p0 = at(0, 0), p1 = at(50, 0), p2 = at(100, 0), p3 = at(100, 50), p4 = at(50, 50), p5 = at(0, 50);
    status = 1;
    if (!p0 || !p1 || !p2 || !p3 || !p4 || !p5) return;
    const float xyz[3] = {0.5f, 0.1f, 0.0f};
    int r = 0, st = 0;
    ADD_NODE_CHK(m, xyz, r, st);
    const int tris[6][3] = {{p0, p1, r}, {p1, p4, r}, {p4, p5, r}, {p5, p0, r}, {p1, p2, p3}, {p1, p3, p4}};
    for (const auto& t : tris) ADD_ELM(m, t, 4, part, 3, 0);
    status = 0;
  }
  void smoothRange(Mesher&, int, int, int, int) override {}
  bool surfaceCovered(Mesher&, int, int) override { return true; }
  void improveQuality(Mesher&, int, int, int, int) override {}
};

}  // namespace

// Two sides of one element lying along each other (a sliver) are no third element on
// an edge: the surface keeps its elements.
TEST(MeshSoundnessSliver, SliverOfASurfaceIsNoNonManifoldEdge) {
  ScratchDir dir("mesh-sound-sliver");
  writeFile(dir / "in.lin", lin({plate(1, 0, 100, 0, 50, 0, true)}));
  SliverTiling parts;
  std::string console;
  const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "50"}, console, &parts);
  const std::string msg = readFile(dir / "velt.msg");
  EXPECT_EQ(rc, 0) << console << msg;
  EXPECT_EQ(msg.find("NON-MANIFOLD"), std::string::npos) << msg;
  const pellum::testing::MeshReport m = writtenMesh(dir.path());
  EXPECT_TRUE(m.conforming()) << m.summary();
  EXPECT_NEAR(m.area, 5000, 1) << m.summary();
}

namespace {

// A stand-in per-surface mesher that tiles a 100 x 50 plate (boundary nodes every 50)
// with two quads round one new node c, which only they hold, and two triangles; its
// quality step, when asked to, does what a faulty repair did: it turns the quad
// (x0, x0 + 50, c, top middle) of the first plate into a triangle without c and leaves
// the other quad holding c, a hole inside the surface.
class QuadsRoundOneNode : public PellumParts {
 public:
  explicit QuadsRoundOneNode(bool openHole) : openHole_(openHole) {}
  void meshSurface(Mesher& m, int, int* ids, int* loopEnd, int, float*, float*, const float*, int,
                   int part, int&, int, int& status) override {
    float x0 = 1e9f;
    for (int k = 1; k <= loopEnd[1]; ++k) x0 = std::min(x0, m.nod.XYZ[ids[k]][0]);
    auto at = [&](float x, float y) {
      for (int k = 1; k <= loopEnd[1]; ++k) {
        const P3& p = m.nod.XYZ[ids[k]];
        if (std::fabs(p[0] - x0 - x) < 1e-3f && std::fabs(p[1] - y) < 1e-3f) return ids[k];
      }
      return 0;
    };
    const int p0 = at(0, 0), p1 = at(50, 0), p2 = at(100, 0), p3 = at(100, 50), p4 = at(50, 50), p5 = at(0, 50);
    status = 1;
    if (!p0 || !p1 || !p2 || !p3 || !p4 || !p5) return;
    const float xyz[3] = {x0 + 60.0f, 25.0f, 0.0f};
    int c = 0, st = 0;
    ADD_NODE_CHK(m, xyz, c, st);
    if (st != 0) return;
    if (first_ == 0) first_ = m.ctl.NELEM + 1, keep_ = {p0, p1, p4};
    const int quads[2][4] = {{p0, p1, c, p4}, {p4, c, p1, p2}};
    const int tris[2][3] = {{p0, p4, p5}, {p2, p3, p4}};
    for (const auto& q : quads) ADD_ELM(m, q, 4, part, 4, 0);
    for (const auto& t : tris) ADD_ELM(m, t, 4, part, 3, 0);
    status = 0;
  }
  void smoothRange(Mesher&, int, int, int, int) override {}
  bool surfaceCovered(Mesher&, int, int) override { return true; }
  void improveQuality(Mesher& m, int, int, int, int) override {
    if (!openHole_ || first_ == 0) return;
    int nnod = 0, part = 0, kind = 0;
    ELM_INFO(m, first_, nnod, part, kind);
    SET_ELM(m, keep_.data(), first_, 4, 3, part, kind, 0);
  }

 private:
  bool openHole_;
  int first_ = 0;
  std::array<int, 3> keep_{};
};

}  // namespace

// A hole the quality step opens inside a surface (a free side at a node inside it) does
// not pass as a mesh: the surface is named and not meshed, its neighbour stays whole.
TEST(MeshSoundnessHole, AHoleInsideASurfaceAfterTheQualityStepIsNamed) {
  for (bool openHole : {false, true}) {
    SCOPED_TRACE(openHole ? "hole opened" : "no hole");
    ScratchDir dir(openHole ? "mesh-sound-hole" : "mesh-sound-nohole");
    writeFile(dir / "in.lin", lin({plate(1, 0, 100, 0, 50, 0, true), plate(2, 100, 200, 0, 50, 0, true)}));
    QuadsRoundOneNode parts(openHole);
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "50"}, console, &parts);
    const std::string msg = readFile(dir / "velt.msg");
    EXPECT_EQ(rc, openHole ? 3 : 0) << console << msg;
    EXPECT_EQ(msg.find("SURFACE     1:     2 FREE EDGES INSIDE THE SURFACE") != std::string::npos, openHole) << msg;
    EXPECT_EQ(msg.find("SKIP SURFACE     1 NOT MESHED") != std::string::npos, openHole) << msg;
    EXPECT_EQ(msg.find("SURFACE     2:"), std::string::npos) << msg;
    const pellum::testing::MeshReport m = writtenMesh(dir.path());
    EXPECT_TRUE(m.conforming()) << m.summary();
    EXPECT_EQ(m.freeLoops.size(), 1u) << m.summary();
    EXPECT_NEAR(m.area, openHole ? 5000 : 10000, 1) << m.summary();
  }
}

namespace {

// The program's own parts, but its quality step then pulls the plate's corner (0, 0) in to
// (25, 25), as a repair that merged the two corners of a strip's short end at their middle
// cut the end back: the mesh keeps its nodes and sides, with less area than its boundary.
class CornerPulledIn : public PellumParts {
 public:
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    for (int n = 1; n <= m.ctl.NNODE; ++n)
      if (std::fabs(m.nod.XYZ[n][0]) < 1e-3f && std::fabs(m.nod.XYZ[n][1]) < 1e-3f) m.nod.XYZ[n] = {25, 25, 0};
  }
};

}  // namespace

// A surface whose mesh comes out of the quality step short of the area its boundary loops
// enclose is named and counted among the surfaces not meshed; the mesh is written.
TEST(MeshSoundnessShort, ASurfaceCutShortByTheQualityStepIsNamed) {
  ScratchDir dir("mesh-sound-short");
  writeFile(dir / "in.lin", lin({plate(1, 0, 100, 0, 50, 0, true)}));
  CornerPulledIn parts;
  std::string console;
  const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "50"}, console, &parts);
  const std::string msg = readFile(dir / "velt.msg");
  EXPECT_EQ(rc, 3) << console << msg;
  EXPECT_NE(msg.find("SURFACE     1: MESH "), std::string::npos) << msg;
  EXPECT_NE(msg.find(" % SHORT OF ITS BOUNDARY"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" SURFACES NOT MESHED:           1"), std::string::npos) << msg;
  EXPECT_NE(console.find("MESH GENERATED, BUT NOT ALL SURFACES MESHED"), std::string::npos) << console;
  EXPECT_LT(writtenMesh(dir.path()).area, 0.99 * 5000);
}

namespace {

// Cuts the corner (0, 0) off one surface's mesh: its elements alone take a node of their own
// at (to, to) in its place, the neighbours keep the corner. Returns the elements changed.
int cutCornerOff(Mesher& m, int surface, float to) {
  const float at[3] = {to, to, 0};
  int moved = 0, status = 0, changed = 0;
  for (int e = 1; e <= m.ctl.NELEM; ++e) {
    int nnod = 0, part = 0, kind = 0;
    if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != surface) continue;
    ELM_INFO(m, e, nnod, part, kind);
    std::vector<int> nodes(m.nod.ELM[e].n, m.nod.ELM[e].n + nnod);
    bool corner = false;
    for (int& n : nodes) {
      if (std::fabs(m.nod.XYZ[n][0]) > 1e-3f || std::fabs(m.nod.XYZ[n][1]) > 1e-3f) continue;
      if (moved == 0) ADD_NODE_CHK(m, at, moved, status);
      n = moved;
      corner = true;
    }
    if (corner) SET_ELM(m, nodes.data(), e, nnod, nnod, part, kind, 0);
    changed += corner;
  }
  return changed;
}

// The program's own parts, but its quality step then cuts the corner (0, 0) of surface 1
// off (moved to (2, 2) in its elements alone, a node of its own there): its mesh comes out
// short of its boundary.
class SurfaceOneCutShort : public PellumParts {
 public:
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    cutCornerOff(m, 1, 2);
  }
};

}  // namespace

// A plate given twice beside a plate, the first copy cut short by the quality step: the
// second copy is kept in its place, and it faces as the plate beside it does.  The two
// copies lie on each other turned against each other (each turned as its own body), so the
// copy kept from the other body faced against its neighbour and the part had two
// orientations.
TEST(MeshSoundnessTwice, TheCopyKeptInPlaceOfOneGivenUpFacesAsItsNeighbours) {
  ScratchDir dir("mesh-sound-twice-turned");
  writeFile(dir / "in.lin", lin({left(1), right(2), leftMirrored(3)}));
  SurfaceOneCutShort parts;
  std::string console;
  const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console, &parts);
  const std::string msg = readFile(dir / "velt.msg");
  EXPECT_EQ(rc, 3) << console << msg;
  // Named as left out: not also as cut short.
  EXPECT_EQ(msg.find("SURFACE     1: MESH "), std::string::npos) << msg;
  EXPECT_NE(msg.find("SURFACE     1 LIES ON SURFACE     3, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT"),
            std::string::npos) << msg;
  const pellum::testing::MeshReport m = writtenMesh(dir.path());
  EXPECT_TRUE(m.sound()) << m.summary();
  EXPECT_EQ(m.misoriented, 0) << m.summary();
  EXPECT_NEAR(m.area, 800, 1) << m.summary();
}

namespace {

// The program's own parts, but its quality step then folds the meshes of the given
// surfaces: a node inside each (held by that surface's elements alone) moved 8 along x,
// over its neighbours.
class SurfacesFolded : public PellumParts {
 public:
  explicit SurfacesFolded(std::vector<int> surfaces) : surfaces_(std::move(surfaces)) {}
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    for (const int ns : surfaces_) folded += foldOne(m, ns);
  }
  int folded = 0;

 private:
  static bool foldOne(Mesher& m, int ns) {
    std::map<int, bool> alone;  // node inside the plate: held by ns's elements alone
    for (int e = 1; e <= m.ctl.NELEM; ++e) {
      int nnod = 0, part = 0, kind = 0;
      if (m.nod.ELM[e].lbl == 0) continue;
      ELM_INFO(m, e, nnod, part, kind);
      for (int k = 0; k < nnod; ++k) {
        const int n = m.nod.ELM[e].n[k];
        const P3& p = m.nod.XYZ[n];
        if (p[0] < 6 || p[0] > 14 || p[1] < 6 || p[1] > 14) continue;
        const auto at = alone.find(n);
        alone[n] = (at == alone.end() || at->second) && m.nod.ELM[e].srf == ns;
      }
    }
    for (const auto& [n, only] : alone)
      if (only) {
        m.nod.XYZ[n][0] += 8;
        return true;
      }
    return false;
  }
  std::vector<int> surfaces_;
};

}  // namespace

// A plate lying on the first of two plates beside each other, one or both copies folded by
// the quality step and taken out by the mesh check.  A copy left out in place of the other
// is named for that alone, not also as given up ("SKIP SURFACE n NOT MESHED").  Where
// neither copy is meshed, both are named with their faults, and each one's reason names the
// other.
TEST(MeshSoundnessTwice, ACopyGivenUpAndLeftOutIsNamedOnce) {
  const struct {
    const char* name;
    std::vector<int> folded;
    int rc;
  } cases[] = {{"the first copy folded", {1}, 3}, {"both copies folded", {1, 3}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("mesh-sound-twice-folded");
    writeFile(dir / "in.lin", lin({left(1), right(2), leftMirrored(3)}));
    SurfacesFolded parts(c.folded);
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console, &parts);
    const std::string msg = readFile(dir / "velt.msg");
    ASSERT_EQ(parts.folded, static_cast<int>(c.folded.size()));
    EXPECT_EQ(rc, c.rc) << console << msg;
    expectEveryLossNamed(msg);
    expectEveryLossNamed(console);
    auto count = [&](const std::string& what) {
      int n = 0;
      for (std::size_t at = msg.find(what); at != std::string::npos; at = msg.find(what, at + 1)) ++n;
      return n;
    };
    if (c.folded.size() == 1) {
      EXPECT_EQ(count("SURFACE     1"), 2) << msg;
      EXPECT_NE(msg.find("SURFACE     1 LIES ON SURFACE     3, TWO FACES ON ONE PLACE MESHED AS ONE, LEFT OUT"),
                std::string::npos)
          << msg;
      EXPECT_NE(msg.find(" SURFACE     1 NOT MESHED: LIES ON SURFACE     3, TWO FACES ON ONE PLACE MESHED AS ONE\n"),
                std::string::npos)
          << msg;
      EXPECT_EQ(msg.find("SKIP SURFACE"), std::string::npos) << msg;
      EXPECT_NEAR(writtenMesh(dir.path()).area, 800, 1);
      continue;
    }
    for (const auto& [copy, other] : {std::pair{1, 3}, std::pair{3, 1}}) {
      const std::string n = kestor::fmtI(copy, 5);
      EXPECT_EQ(count("SKIP SURFACE " + n + " NOT MESHED"), 1) << msg;
      EXPECT_NE(msg.find("SURFACE " + n + ":"), std::string::npos) << msg;
      EXPECT_NE(msg.find(" SURFACE " + n + " NOT MESHED: "), std::string::npos) << msg;
      EXPECT_NE(msg.find("; LIES ON SURFACE " + kestor::fmtI(other, 5) + ", NEITHER MESHED\n"), std::string::npos)
          << msg;
    }
    EXPECT_EQ(msg.find("LEFT OUT"), std::string::npos) << msg;
    EXPECT_NEAR(writtenMesh(dir.path()).area, 400, 1);
  }
}

namespace {

// The program's own parts, but its quality step then spoils the surface meshed first (of
// two plates lying on each other, the other meshed after it keeping its own mesh): it
// moves the corner (0, 0) to (25, 25) in that surface's elements alone, a node of its own
// there, so that its mesh comes out short of its boundary; or it moves a node inside it
// 25 along x, over its neighbours, so that its elements fold over each other.
class FirstSurfaceSpoiled : public PellumParts {
 public:
  explicit FirstSurfaceSpoiled(bool fold) : fold_(fold) {}
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    surface = m.drv.SELSURF[1];
    fold_ ? foldInside(m) : cutCorner(m);
  }
  int surface = 0;
  int spoiled = 0;  // elements changed

 private:
  void cutCorner(Mesher& m) { spoiled += cutCornerOff(m, surface, 25); }
  void foldInside(Mesher& m) {
    for (int e = 1; e <= m.ctl.NELEM; ++e) {
      int nnod = 0, part = 0, kind = 0;
      if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != surface) continue;
      ELM_INFO(m, e, nnod, part, kind);
      for (int k = 0; k < nnod; ++k) {
        P3& p = m.nod.XYZ[m.nod.ELM[e].n[k]];
        if (p[0] < 30 || p[0] > 70 || p[1] < 15 || p[1] > 35) continue;
        p[0] += 25;
        for (int f = 1; f <= m.ctl.NELEM; ++f)
          for (int j = 0; j < 4 && m.nod.ELM[f].lbl != 0; ++j) spoiled += m.nod.ELM[f].n[j] == m.nod.ELM[e].n[k];
        return;
      }
    }
  }
  bool fold_;
};

}  // namespace

// A 100 x 50 plate on the rim of the first of the two plates below, its (u, v) turned,
// bulging 0.1 off it inside the rim: no face given twice, but its elements at the rim lie
// on the other's.
LinSurface bulgingPlate(int id) {
  LinSurface s = quad(id, {0, 0, 0}, {0, 50, 0}, {100, 0, 0}, {100, 50, 0});
  s.k1 = s.k2 = s.m1 = s.m2 = 2;
  s.uknots = s.vknots = {0, 0, 0, 1, 1, 1};
  s.cps.clear();
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s.cps.push_back({50.0 * j, 25.0 * i, i == 1 && j == 1 ? 0.4 : 0.0});
  return s;
}

// Two plates lying on each other, the one meshed first spoiled by the quality step: of
// each overlapping pair, the surface not meshed already (counted short of its boundary, or
// taken out for its own folds in the same pass) gives way, not the sound one meshed after
// it.  The mesh holds the other plate whole, and the one loss is named.
TEST(MeshSoundnessShort, ASurfaceNotMeshedAlreadyGivesWayToASoundOneLyingOnIt) {
  for (bool fold : {false, true}) {
    SCOPED_TRACE(fold ? "folded inside" : "cut short");
    ScratchDir dir(fold ? "mesh-sound-folded-overlap" : "mesh-sound-short-overlap");
    writeFile(dir / "in.lin", lin({quad(1, {0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}), bulgingPlate(2)}));
    FirstSurfaceSpoiled parts(fold);
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", fold ? "10" : "50"}, console, &parts);
    const std::string msg = readFile(dir / "velt.msg");
    ASSERT_GT(parts.spoiled, 0);
    const std::string spoiled = kestor::fmtI(parts.surface, 5), sound = kestor::fmtI(3 - parts.surface, 5);
    EXPECT_EQ(rc, 3) << console << msg;
    EXPECT_NE(msg.find(fold ? "SURFACE " + spoiled + ":" : "SURFACE " + spoiled + ": MESH 25.0 % SHORT OF ITS BOUNDARY"),
              std::string::npos) << msg;
    EXPECT_NE(msg.find("SKIP SURFACE " + spoiled + " NOT MESHED"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("SKIP SURFACE " + sound + " NOT MESHED"), std::string::npos) << msg;
    EXPECT_NE(msg.find(" SURFACES NOT MESHED:           1"), std::string::npos) << msg;
    expectEveryLossNamed(msg);
    expectEveryLossNamed(console);
    const pellum::testing::MeshReport m = writtenMesh(dir.path());
    EXPECT_TRUE(m.sound()) << m.summary();
    EXPECT_NEAR(m.area, 5000, 1) << m.summary();
  }
}

namespace {

// The program's own parts, but its quality step then takes the corner node (40, 40) out of
// the element of surface 2 that holds it, as a surface that passed by the point where it
// meets two others: a hole of three sides is left there, each of another surface.
class CornerPassedBy : public PellumParts {
 public:
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    for (int e = 1; e <= m.ctl.NELEM; ++e) {
      int nnod = 0, part = 0, kind = 0;
      if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != 2) continue;
      ELM_INFO(m, e, nnod, part, kind);
      std::vector<int> rest;
      for (int k = 0; k < nnod; ++k) {
        const P3& p = m.nod.XYZ[m.nod.ELM[e].n[k]];
        if (std::fabs(p[0] - 40) > 1e-3f || std::fabs(p[1] - 40) > 1e-3f || std::fabs(p[2]) > 1e-3f)
          rest.push_back(m.nod.ELM[e].n[k]);
      }
      if (static_cast<int>(rest.size()) == nnod) continue;
      if (nnod == 4) SET_ELM(m, rest.data(), e, 4, 3, part, kind, 0);
      else DEL_ELM(m, e, 0);
      ++cut;
    }
  }
  int cut = 0;
};

}  // namespace

// A hole of three sides where three surfaces meet at a point (plates A and B side by side
// below y = 40, C above both) is closed by one triangle, named in "velt.msg" and counted;
// the mesh is written whole.
TEST(MeshSoundnessSmallHole, AHoleWhereThreeSurfacesMeetIsClosed) {
  for (bool passBy : {false, true}) {
    SCOPED_TRACE(passBy ? "corner passed by" : "whole");
    ScratchDir dir("mesh-sound-small-hole");
    writeFile(dir / "in.lin", lin({quad(1, {0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}),
                                   quad(2, {40, 0, 0}, {80, 0, 0}, {40, 40, 0}, {80, 40, 0}),
                                   quad(3, {0, 40, 0}, {80, 40, 0}, {0, 80, 0}, {80, 80, 0})}));
    CornerPassedBy cutter;
    PellumParts own;
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "5"}, console,
                             passBy ? static_cast<MesherParts*>(&cutter) : &own);
    const std::string msg = readFile(dir / "velt.msg");
    if (passBy) {
      ASSERT_EQ(cutter.cut, 1);
    }
    EXPECT_EQ(rc, 0) << console << msg;
    EXPECT_EQ(msg.find("SMALL HOLE CLOSED WITH SURFACE") != std::string::npos, passBy) << msg;
    EXPECT_EQ(msg.find(" SMALL HOLES CLOSED BETWEEN SURFACES:           1") != std::string::npos, passBy) << msg;
    EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
    const pellum::testing::MeshReport m = writtenMesh(dir.path());
    EXPECT_TRUE(m.sound()) << m.summary();
    EXPECT_EQ(m.freeLoops.size(), 1u) << m.summary();
    EXPECT_NEAR(m.area, 6400, 0.01) << m.summary();
  }
}

namespace {

// The program's own parts, but its quality step then lays a copy of an element of the
// lid's bottom (surface 7 of lidOnABox) over that element, turned the other way: the lid's
// bottom is faulty and taken out.
class LidBottomFolded : public PellumParts {
 public:
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    for (int e = 1; e <= m.ctl.NELEM && !folded; ++e) {
      int nnod = 0, part = 0, kind = 0;
      if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != 7) continue;
      ELM_INFO(m, e, nnod, part, kind);
      // Away from the box and the lid's sides: inside the lid's bottom alone.
      bool inside = true;
      for (int k = 0; k < nnod; ++k) {
        const P3& p = m.nod.XYZ[m.nod.ELM[e].n[k]];
        inside = inside && p[0] > 21 && p[0] < 29 && p[1] > 1 && p[1] < 19;
      }
      if (!inside) continue;
      std::vector<int> turned(m.nod.ELM[e].n, m.nod.ELM[e].n + nnod);
      std::reverse(turned.begin() + 1, turned.end());
      ADD_ELM(m, turned.data(), kind, part, nnod, 0);
      m.nod.ELM[m.ctl.NELEM].srf = 7;
      folded = true;
    }
  }
  bool folded = false;
};

}  // namespace

// A lid lying on a box whose bottom is faulty: the lid's bottom is named and taken out, and
// the lid's sides and the box stay; their edges of three surfaces now (the lid's sides
// standing on the box's top) were edges where the two bodies met.
TEST(MeshSoundnessTakenOut, ASurfaceBetweenTwoBodiesTakenOutLeavesTheRest) {
  ScratchDir dir("mesh-sound-taken-out");
  writeFile(dir / "in.lin", lin(lidOnABox()));
  LidBottomFolded parts;
  std::string console;
  const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console, &parts);
  const std::string msg = readFile(dir / "velt.msg");
  ASSERT_TRUE(parts.folded);
  EXPECT_EQ(rc, 3) << console << msg;
  EXPECT_NE(msg.find("SKIP SURFACE     7 NOT MESHED"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" SURFACES NOT MESHED:           1"), std::string::npos) << msg;
  const pellum::testing::MeshReport m = writtenMesh(dir.path());
  EXPECT_EQ(m.nonManifold, 15) << m.summary();
  EXPECT_EQ(m.misoriented, 0) << m.summary();
  EXPECT_NEAR(m.area, 4600 - 600, 1) << m.summary();
}

// A plate laid on a box's top, flush with its front and its two sides, as the faces of two
// bodies of an assembly lie on each other where one of them ends at the other's edge: the
// box's top and the plate, each meshed its own way, meet the box's side there, three
// elements on each side of that edge, two of them lying on each other.  The part holds the
// edge: every surface is kept.  (A third surface standing on such an edge, a wall, remains
// a fault, as the fin on two plates above.)
TEST(MeshSoundnessFaceOnFace, PlateOnABoxFlushWithItsEdgesIsKept) {
  std::vector<LinSurface> all = box(1, {0, 0, -20}, {20, 20, 0});
  all.push_back(quad(7, {0, 0, 0}, {20, 0, 0}, {0, 9, 0}, {20, 9, 0}));
  ScratchDir dir("mesh-sound-plate-on-box");
  writeFile(dir / "in.lin", lin(all));
  std::string console;
  const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console);
  const std::string msg = readFile(dir / "velt.msg");
  EXPECT_EQ(rc, 0) << console << msg;
  EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
  const pellum::testing::MeshReport m = writtenMesh(dir.path());
  EXPECT_GT(m.nonManifold, 0) << m.summary();
  EXPECT_EQ(m.misoriented + m.degenerate, 0) << m.summary();
  EXPECT_NEAR(m.area, 2400 + 180, 1) << m.summary();
}

namespace {

// The program's own parts, but its quality step then spoils the strip (surface 2) between
// two plates: it lays a copy of one of its elements, turned the other way, over that
// element (a fault of its own); or it takes the right plate's node (20.8, 8) out of the
// strip's two elements there, which now run from (20.8, 4) to (20.8, 12) past it (the
// strip gives way for the gaps beside that node, its sides there the longer).
class StripSpoiled : public PellumParts {
 public:
  explicit StripSpoiled(bool passBy) : passBy_(passBy) {}
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    passBy_ ? passBy(m) : doubleOne(m);
  }
  bool spoiled = false;

 private:
  int nodeAt(const Mesher& m, float x, float y) const {
    for (int n = 1; n <= m.ctl.NNODE; ++n)
      if (std::fabs(m.nod.XYZ[n][0] - x) < 1e-3f && std::fabs(m.nod.XYZ[n][1] - y) < 1e-3f) return n;
    return 0;
  }
  void doubleOne(Mesher& m) {
    for (int e = 1; e <= m.ctl.NELEM && !spoiled; ++e) {
      int nnod = 0, part = 0, kind = 0;
      if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != 2) continue;
      ELM_INFO(m, e, nnod, part, kind);
      std::vector<int> turned(m.nod.ELM[e].n, m.nod.ELM[e].n + nnod);
      std::reverse(turned.begin() + 1, turned.end());
      ADD_ELM(m, turned.data(), kind, part, nnod, 0);
      m.nod.ELM[m.ctl.NELEM].srf = 2;
      spoiled = true;
    }
  }
  void passBy(Mesher& m) {
    const int below = nodeAt(m, 20.8f, 4), passed = nodeAt(m, 20.8f, 8), above = nodeAt(m, 20.8f, 12);
    if (!below || !passed || !above) return;
    int changed = 0;
    for (int e = 1; e <= m.ctl.NELEM; ++e) {
      int nnod = 0, part = 0, kind = 0;
      if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != 2) continue;
      ELM_INFO(m, e, nnod, part, kind);
      std::vector<int> c(m.nod.ELM[e].n, m.nod.ELM[e].n + nnod);
      if (nnod != 4 || std::find(c.begin(), c.end(), passed) == c.end()) continue;
      if (std::find(c.begin(), c.end(), below) != c.end()) {
        std::replace(c.begin(), c.end(), passed, above);  // the quad below runs on to (20.8, 12)
        SET_ELM(m, c.data(), e, 4, 4, part, kind, 0);
      } else {
        c.erase(std::find(c.begin(), c.end(), passed));  // the one above keeps a triangle
        SET_ELM(m, c.data(), e, 4, 3, part, kind, 0);
      }
      ++changed;
    }
    spoiled = changed == 2;
  }
  bool passBy_;
};

}  // namespace

// Two 20 x 20 plates with a strip 0.8 wide between them, narrower than a quarter of an
// element: once the strip is taken out, for a fault of its own or giving way for its gaps
// with the right plate, the plates' sides along its two rims lie along each other, but
// they never were a border of the two plates.  The strip alone is lost, and the plates
// stay whole.
TEST(MeshSoundnessTakenOut, TheRimsOfAStripTakenOutAreNoGap) {
  for (bool passBy : {false, true}) {
    SCOPED_TRACE(passBy ? "strip given up for its gaps" : "strip taken out for its own fault");
    ScratchDir dir("mesh-sound-strip-taken-out");
    writeFile(dir / "in.lin", lin({left(1), quad(2, {20, 0, 0}, {20.8, 0, 0}, {20, 20, 0}, {20.8, 20, 0}),
                                   quad(3, {20.8, 0, 0}, {40.8, 0, 0}, {20.8, 20, 0}, {40.8, 20, 0})}));
    StripSpoiled parts(passBy);
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console, &parts);
    const std::string msg = readFile(dir / "velt.msg");
    ASSERT_TRUE(parts.spoiled);
    EXPECT_EQ(rc, 3) << console << msg;
    EXPECT_NE(msg.find(passBy ? "SURFACE     2:     2 GAPS AT SHARED EDGES WITH SURFACE     3" : "SURFACE     2:     1 OVERLAPPING"),
              std::string::npos) << msg;
    EXPECT_NE(msg.find("SKIP SURFACE     2 NOT MESHED"), std::string::npos) << msg;
    EXPECT_NE(msg.find(" SURFACES NOT MESHED:           1"), std::string::npos) << msg;
    expectEveryLossNamed(msg);
    const pellum::testing::MeshReport m = writtenMesh(dir.path());
    EXPECT_TRUE(m.sound()) << m.summary();
    EXPECT_EQ(m.freeLoops.size(), 2u) << m.summary();
    EXPECT_NEAR(m.area, 800, 0.01) << m.summary();
  }
}

namespace {

// The program's own parts on a strip 0.2 wide (surface 1, x 20 to 20.2) beside a plate
// (surface 2, x 20.2 to 40.2), both 20 long; its quality step then tiles the strip anew
// with triangles reaching across it from its border with the plate to its free border
// (x = 20), where it puts a node of its own halfway between any two, and the strip passes
// by the second of the plate's nodes on their border.
class StripPassingBy : public PellumParts {
 public:
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    auto y = [&](int id) { return m.nod.XYZ[id][1]; };
    std::vector<int> shared, free;
    int part = 0, kind = 0;
    for (int e = 1; e <= m.ctl.NELEM; ++e) {
      if (m.nod.ELM[e].lbl == 0 || m.nod.ELM[e].srf != 1) continue;
      int nnod = 0;
      ELM_INFO(m, e, nnod, part, kind);
      for (int k = 0; k < nnod; ++k) {
        const int id = m.nod.ELM[e].n[k];
        auto& side = m.nod.XYZ[id][0] > 20.1f ? shared : free;
        if (std::find(side.begin(), side.end(), id) == side.end()) side.push_back(id);
      }
      DEL_ELM(m, e, 1);
    }
    auto byY = [&](int a, int b) { return y(a) < y(b); };
    std::sort(shared.begin(), shared.end(), byY);
    std::sort(free.begin(), free.end(), byY);
    if (shared.size() < 4 || free.size() < 2) return;
    passedBy = shared[1];
    shared.erase(shared.begin() + 1);
    std::vector<int> border{free.front()};
    for (std::size_t k = 1; k < free.size(); ++k) {
      const float xyz[3] = {20, 0.5f * (y(free[k - 1]) + y(free[k])), 0};
      int r = 0, st = 0;
      ADD_NODE_CHK(m, xyz, r, st);
      border.push_back(r);
      border.push_back(free[k]);
    }
    // Up both borders, each triangle on the next node of the lower one.
    std::size_t i = 0, j = 0;
    while (i + 1 < shared.size() || j + 1 < border.size()) {
      std::array<int, 3> t{};
      if (j + 1 == border.size() || (i + 1 < shared.size() && y(shared[i + 1]) <= y(border[j + 1])))
        t = {shared[i], shared[i + 1], border[j]}, ++i;
      else
        t = {shared[i], border[j + 1], border[j]}, ++j;
      ADD_ELM(m, t.data(), kind, part, 3, 0);
      m.nod.ELM[m.ctl.NELEM].srf = 1;
    }
  }
  int passedBy = 0;
};

}  // namespace

// The strip passed by the plate's node, and its sides along the gap are the longer ones;
// its free border lies within a gap's allowance of the plate's sides too, but the strip's
// own elements reach across between them, no gap.  The strip gives way, the plate stays.
TEST(MeshSoundnessGaps, ANarrowSurfaceThatPassedByANodeGivesWay) {
  ScratchDir dir("mesh-sound-strip-passing-by");
  writeFile(dir / "in.lin", lin({quad(1, {20, 0, 0}, {20.2, 0, 0}, {20, 20, 0}, {20.2, 20, 0}),
                                 quad(2, {20.2, 0, 0}, {40.2, 0, 0}, {20.2, 20, 0}, {40.2, 20, 0})}));
  StripPassingBy parts;
  std::string console;
  const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "4"}, console, &parts);
  const std::string msg = readFile(dir / "velt.msg");
  ASSERT_NE(parts.passedBy, 0) << msg;
  EXPECT_EQ(rc, 3) << console << msg;
  EXPECT_NE(msg.find("SURFACE     1:     2 GAPS AT SHARED EDGES WITH SURFACE     2"), std::string::npos) << msg;
  EXPECT_NE(msg.find(" SURFACES NOT MESHED:           1"), std::string::npos) << msg;
  expectEveryLossNamed(msg);
  const pellum::testing::MeshReport m = writtenMesh(dir.path());
  EXPECT_TRUE(m.sound()) << m.summary();
  // The plate alone; its corner at the strip's end is the strip's, 0.2 to the side.
  EXPECT_NEAR(m.area, 400 + 0.5 * 0.2 * 3.871, 0.01) << m.summary();
}

namespace {

// The program's own parts, but its quality step then lifts the first plate's nodes off
// its border by `lift` along z, as a repair that moved nodes off the surface would: its
// elements stay unfolded and join the border, but lie off the plate.
class InsideLifted : public PellumParts {
 public:
  explicit InsideLifted(float lift) : lift_(lift) {}
  void improveQuality(Mesher& m, int first, int last, int variableSize, int progress) override {
    PellumParts::improveQuality(m, first, last, variableSize, progress);
    for (int n = 1; n <= m.ctl.NNODE; ++n) {
      P3& p = m.nod.XYZ[n];
      if (p[0] > 1e-3f && p[0] < 100 - 1e-3f && p[1] > 1e-3f && p[1] < 50 - 1e-3f) p[2] += lift_, ++lifted;
    }
  }
  int lifted = 0;

 private:
  float lift_;
};

}  // namespace

// Nodes inside a surface's mesh lying off the surface, further than the longest side of
// their elements, do not pass as a mesh: the surface is named and not meshed, its
// neighbour stays whole.  Lifted less, the nodes pass (a smoothed node may stand a little
// off a curved surface).
TEST(MeshSoundnessOffSurface, NodesLiftedOffTheirSurfaceAreNamed) {
  struct Lift {
    float lift;
    bool named;
  };
  for (const Lift c : {Lift{30, true}, Lift{5, false}}) {
    SCOPED_TRACE(c.lift);
    ScratchDir dir("mesh-sound-off-surface");
    writeFile(dir / "in.lin", lin({plate(1, 0, 100, 0, 50, 0, true), plate(2, 100, 200, 0, 50, 0, true)}));
    InsideLifted parts(c.lift);
    std::string console;
    const int rc = runPellum({"-q", "-l", (dir / "in.lin").string(), "-u", "10"}, console, &parts);
    const std::string msg = readFile(dir / "velt.msg");
    ASSERT_GT(parts.lifted, 0);
    EXPECT_EQ(rc, c.named ? 3 : 0) << console << msg;
    EXPECT_EQ(msg.find("NODES OFF THE SURFACE (UP TO 30)") != std::string::npos, c.named) << msg;
    EXPECT_EQ(msg.find("SKIP SURFACE     1 NOT MESHED") != std::string::npos, c.named) << msg;
    EXPECT_EQ(msg.find("SURFACE     2:"), std::string::npos) << msg;
    expectEveryLossNamed(msg);
    expectEveryLossNamed(console);
    const pellum::testing::MeshReport m = writtenMesh(dir.path());
    EXPECT_TRUE(m.conforming()) << m.summary();
    if (c.named) EXPECT_NEAR(m.area, 5000, 1) << m.summary();
  }
}
