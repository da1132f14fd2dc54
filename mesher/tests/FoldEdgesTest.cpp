// The common edge nodes where a surface of the model folds back over itself: the layers
// the preparation cut it into, the walls whose loops follow the fold's passes and the sheet
// that runs on from the fold; and pellum's mesh of such parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EdgeRun.h"
#include "MesherFixture.h"
#include "base/MesherState.h"
#include "meshcheck.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// pellum run on the LIN text in a folder of its own, with sizes as on its command line
// ("-u 2", "-v 0.2,2,0.05"): its exit status, "velt.msg" and the mesh it wrote.
struct MeshedPart {
  ScratchDir dir{"fold"};
  int rc = -1;
  std::string msg;
  pellum::testing::MeshData mesh;
  MeshedPart(const std::string& lin, const std::string& sizes) {
    writeFile(dir / "part.lin", lin);
    std::string out;
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    rc = runPellum({"-q", "-l", (dir / "part.lin").string(), sizes.substr(0, 2), sizes.substr(3)}, out);
    std::filesystem::current_path(cwd);
    msg = readFile(dir / "velt.msg");
    std::string error;
    if (std::filesystem::exists(dir / "velt.dat")) pellum::testing::readNastran(dir / "velt.dat", mesh, error);
  }
};

}  // namespace

namespace {

// A strip 10 wide (z from 0 to 10, u across) whose net of degree 1 doubles back along x
// (v from 0 to 2): out from 0 to tip and back to `back`, the way back leaning off by `lean`
// in y at its end.  Its loops are the caller's.
LinSurface foldedNet(int id, double tip, double back, double lean) {
  LinSurface s;
  s.id = id;
  s.pcf = 1;
  s.k2 = 2;
  s.uknots = {0, 0, 1, 1};
  s.vknots = {0, 0, 1, 2, 2};
  s.v1 = 2;
  s.cps = {{0, 0, 10}, {0, 0, 0}, {tip, 0, 10}, {tip, 0, 0}, {back, lean, 10}, {back, lean, 0}};
  return s;
}

}  // namespace

// A strip 10 wide folded back flat on itself: along x it runs out from 0 to 10 and back
// to 7 (a B-spline of degree 1 whose net doubles back), so its sides pass the stretch
// from 7 to 10 twice.  The plate beside it follows the fold with its own outline, out to
// 10, back to 7 and on to 20, and puts a node of its own at each place on each pass (a few
// thousandths apart).  Going out and back, the strip's side meets the plate's nodes of two
// passes at the same places: it takes one node for each place.  Where it swapped the node
// it held for the other pass's, its loop held two nodes at each place of the fold and the
// surface mesher gave the strip up ("FILLED ANEW").
TEST(EdgeNodes, FoldedStripTakesOneNodeForEachPlaceOfItsNeighboursFold) {
  const double tip = 10, back = 7, w = 20;
  LinSurface strip = foldedNet(1, tip, back, 0);
  const int n = 20;
  auto xAt = [&](double v) { return v <= 1 ? tip * v : tip + (back - tip) * (v - 1); };
  std::vector<std::array<double, 3>> l3{{0, 0, 10}}, luv{{0, 0, 0}};
  for (int i = 0; i <= n; ++i) {
    l3.push_back({xAt(2.0 * i / n), 0, 0});
    luv.push_back({1, 2.0 * i / n, 0});
  }
  for (int i = 0; i <= n; ++i) {
    l3.push_back({xAt(2 - 2.0 * i / n), 0, 10});
    luv.push_back({0, 2 - 2.0 * i / n, 0});
  }
  strip.lines = {l3, luv};
  // The plate from z = 10 to 20, its side along the strip out, back and on.
  std::vector<std::array<double, 3>> p3{{0, 0, 10}};
  for (int i = 1; i <= n; ++i) p3.push_back({tip * i / n, 0, 10});
  for (int i = 1; i <= n; ++i) p3.push_back({tip + (back - tip) * i / n, 0, 10});
  for (int i = 1; i <= 2 * n; ++i) p3.push_back({back + (w - back) * i / (2 * n), 0, 10});
  for (auto p : std::vector<std::array<double, 3>>{{w, 0, 20}, {0, 0, 20}, {0, 0, 10}}) p3.push_back(p);
  LinSurface plateS;
  plateS.id = 2;
  plateS.pcf = 1;
  plateS.uknots = {0, 0, 1, 1};
  plateS.vknots = {0, 0, 1, 1};
  plateS.cps = {{0, 0, 10}, {w, 0, 10}, {0, 0, 20}, {w, 0, 20}};
  std::vector<std::array<double, 3>> puv;
  for (const auto& p : p3) puv.push_back({p[0] / w, (p[2] - 10) / 10, 0});
  plateS.lines = {p3, puv};
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(strip) + linSurface(plateS);
  EdgeRun r(lin, 0, 1, 0.2f, 1.5f, 0.05f);
  ASSERT_EQ(r.nsel, 2);
  ASSERT_FALSE(r.stopped) << r.cm.console();
  Mesher& m = *r.cm.m;
  bool seen = false;
  for (const Chain& c : r.chains()) {
    if (c.ns != 1) continue;
    seen = true;
    for (std::size_t i = 0; i + 1 < c.ids.size(); ++i)
      for (std::size_t j = i + 1; j + 1 < c.ids.size(); ++j) {
        const P3& a = m.nod.XYZ[c.ids[i]];
        const P3& b = m.nod.XYZ[c.ids[j]];
        if (std::fabs(a[2] - 10) < 1e-4 && c.ids[i] != c.ids[j] && std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < 0.01)
          ADD_FAILURE() << "nodes " << c.ids[i] << " and " << c.ids[j] << " at x = " << a[0];
      }
  }
  EXPECT_TRUE(seen);
}

namespace {

// The loop of the piece of a folded net from v0 to v1 across the net (u from 0 to 1), each
// side in n steps, its points in space by at(u, v): the piece the preparation cuts out of it
// along the fold lines v0 and v1.
template <class At>
void layerLoop(LinSurface& s, double v0, double v1, int n, At at) {
  std::vector<std::array<double, 3>> l3, luv;
  auto side = [&](double ua, double va, double ub, double vb) {
    for (int i = 0; i < n; ++i) {
      const double f = static_cast<double>(i) / n, u = ua + f * (ub - ua), v = va + f * (vb - va);
      l3.push_back(at(u, v));
      luv.push_back({u, v, 0});
    }
  };
  side(1, v0, 1, v1);
  side(1, v1, 0, v1);
  side(0, v1, 0, v0);
  side(0, v0, 1, v0);
  l3.push_back(at(1, v0));
  luv.push_back({1, v0, 0});
  s.lines = {l3, luv};
}

// The folded net out to 10 and back to 4, cut at its fold (v = 1) into two pieces of one
// surface of the model (id 2): the piece from v0 to v1, one of two layers lying on each other
// up to `lean` apart, facing apart.
LinSurface foldLayer(double v0, double v1, double lean) {
  LinSurface s = foldedNet(2, 10, 4, lean);
  layerLoop(s, v0, v1, 12, [&](double u, double v) {
    const double x = v <= 1 ? 10 * v : 10 - 6 * (v - 1), y = v <= 1 ? 0 : lean * (v - 1);
    return std::array<double, 3>{x, y, 10 * (1 - u)};
  });
  return s;
}

}  // namespace

// The strip above folded back over itself, cut into its two layers, between two plates in
// its plane.  The plate above runs straight along the strip's top; the plate below follows
// all passes of the fold with its outline, out along the first layer to the fold, back
// along the second, and out again beyond the fold as a free side, 0.05 and 0.1 below.  All
// passes lie within the common-edge tolerance (0.2 at the size 2) of each other.  Each
// pass keeps nodes of its own: the layers share only the fold, the plate above runs along
// the first layer (its side runs the other way along the second), and the plate below
// leaves out its spike along the fold, narrower than the tolerance.  Where the second layer
// took the first one's nodes, and the plate below the layers' nodes on every pass, the two
// layers and a plate held one side, and the plate below was given up ("ORIENTATION
// CONFLICTS", "OVERLAPPING ELEMENT PAIRS").
TEST(EdgeNodes, EachPassOfAFoldKeepsItsOwnNodes) {
  const double lean = 0.06;
  const LinSurface first = foldLayer(0, 1, lean), second = foldLayer(1, 2, lean);
  auto onPlate = [](double x, double z, double z0) { return std::array<double, 2>{(x + 5) / 20, (z - z0) / 10}; };
  const LinSurface above = bilinearPatch(
      1, {{{-5, 0, 10}, {15, 0, 10}, {-5, 0, 20}, {15, 0, 20}}},
      {onPlate(-5, 10, 10), onPlate(15, 10, 10), onPlate(15, 20, 10), onPlate(-5, 20, 10), onPlate(-5, 10, 10)}, 10);
  const LinSurface below = bilinearPatch(
      3, {{{-5, 0, -10}, {15, 0, -10}, {-5, 0, 0}, {15, 0, 0}}},
      {onPlate(-5, 0, -10), onPlate(10, 0, -10), onPlate(4, -0.05, -10), onPlate(15, -0.1, -10), onPlate(15, -10, -10),
       onPlate(-5, -10, -10), onPlate(-5, 0, -10)},
      6);
  const std::string lin =
      "VELT DATA\nPART P1\n" + linSurface(above) + linSurface(first) + linSurface(second) + linSurface(below);
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "one size" : "size range");
    EdgeRun r(lin, mode, 2, 0.2f, 2, 0.05f);
    ASSERT_EQ(r.nsel, 4);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    std::map<int, std::set<int>> holders;
    std::map<int, std::vector<int>> loops;
    for (const Chain& c : r.chains()) {
      for (int id : c.ids) holders[id].insert(c.ns);
      loops[c.ns] = c.ids;
    }
    for (const auto& [id, by] : holders) {
      const P3& p = m.nod.XYZ[id];
      // On the fold, within the tolerance (its end may take a neighbour's node beside it).
      const bool onFold = std::fabs(p[0] - 10) < 0.2;
      // Only the fold joins the layers (surfaces 2 and 3 in the file); the plate above meets
      // the first layer only.
      if (by.count(3) && (by.count(1) || by.count(2))) {
        EXPECT_TRUE(onFold) << "node " << id << " at x = " << p[0] << ", z = " << p[2];
      }
    }
    // Every loop passes each node once.
    for (const auto& [ns, ids] : loops) {
      std::vector<int> sorted(ids.begin(), ids.end() - 1);
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "surface " << ns;
    }
  }
  for (const std::string sizes : {"-u 2", "-v 0.2,2,0.05"}) {
    SCOPED_TRACE(sizes);
    const MeshedPart run(lin, sizes);
    EXPECT_EQ(run.rc, 0) << run.msg;
    EXPECT_EQ(run.msg.find("NON-MANIFOLD"), std::string::npos) << run.msg;
    EXPECT_EQ(run.msg.find("NOT MESHED"), std::string::npos) << run.msg;
  }
}

namespace {

// The plate below the strip of EachPassOfAFoldKeepsItsOwnNodes as a wall whose trim loop
// follows the fold short of its corners, as a CAD system trims it: out along the first
// layer to 10 - shortBy, back to 6.5 and out again beyond the fold, 0.05 and 0.1 below.  Its
// points are as sparse as in such a file (none between 2 and the tip), so that the cut of
// its spike along the fold ends at the tip; its parameters run against x, so that its loop
// passes the first layer before the second.
LinSurface wallShortOfTheFold(double shortBy) {
  auto at = [](double x, double z) { return std::array<double, 2>{(15 - x) / 20, (z + 10) / 10}; };
  std::vector<std::array<double, 2>> loop;
  auto run = [&](double xa, double za, double xb, double zb, int n) {
    for (int k = 0; k < n; ++k) loop.push_back(at(xa + (xb - xa) * k / n, za + (zb - za) * k / n));
  };
  const double tip = 10 - shortBy;
  run(-5, 0, tip, 0, 2);
  run(tip, 0, 6.5, -0.05, 1);
  run(6.5, -0.05, 15, -0.1, 4);
  run(15, -0.1, 15, -10, 5);
  // Enough points below that the loop is not sampled finer.
  run(15, -10, -5, -10, 110);
  run(-5, -10, -5, 0, 5);
  loop.push_back(at(-5, 0));
  return bilinearPatch(4, {{{15, 0, -10}, {-5, 0, -10}, {15, 0, 0}, {-5, 0, 0}}}, loop, 1);
}

}  // namespace

// The folded strip's wall below turns back short of the fold's corner (1.24 in a real part).
// In the size range the wall (its short way back a finer class) is meshed before the layers,
// at one size after them.  Within the tolerance of the cut along the fold the cut's base
// takes the corner's place, and the wall and both layers hold one node there; beyond it the
// wall keeps its tip and takes the corner as a neighbour's point on its side.  Either way
// the second layer shares only the corner with the wall.  With the wall meshed first, the
// corner within the wall's own tolerance of its tip was left beside the wall, the first
// layer's last side beside it too ("GAPS AT SHARED EDGES"); the edges the cut leaves with one
// point counted every point as on them, and the wall took no neighbour's point at all; and
// the second layer, measuring the fold's places by a tolerance grown with the wall's
// spacing, took the wall's tip, the side from it to the corner then held by three elements.
TEST(EdgeNodes, AWallShortOfAFoldsCornerMeetsItMeshedFirstOrLast) {
  const LinSurface above = bilinearPatch(
      1, {{{-5, 0, 10}, {15, 0, 10}, {-5, 0, 20}, {15, 0, 20}}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 10);
  const LinSurface first = foldLayer(0, 1, 0.06), second = foldLayer(1, 2, 0.06);
  struct Case {
    double shortBy;
    const char* sizes;
    int mode;
    float size, smin, smax;
  };
  const Case cases[] = {
      {0.3, "-v 2,4,0.05", 1, 4, 2, 4},       {0.3, "-u 4", 0, 4, 4, 4},
      {1.0, "-v 2,4,0.05", 1, 4, 2, 4},       {1.0, "-v 0.25,2,0.05", 1, 2, 0.25f, 2},
      {1.0, "-v 0.5,6,0.05", 1, 6, 0.5f, 6},  {1.0, "-u 2", 0, 2, 2, 2},
      {0.7, "-v 0.4,5,0.05", 1, 5, 0.4f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shortBy) + " short, " + c.sizes);
    const std::string lin = "VELT DATA\nPART P1\n" + linSurface(above) + linSurface(first) + linSurface(second) +
                            linSurface(wallShortOfTheFold(c.shortBy));
    EdgeRun r(lin, c.mode, c.size, c.smin, c.smax, 0.05f);
    ASSERT_EQ(r.nsel, 4);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    std::map<int, std::set<int>> holders;
    for (const Chain& ch : r.chains())
      for (int id : ch.ids) holders[id].insert(ch.ns);
    bool corner = false;
    for (const auto& [id, by] : holders) {
      const P3& p = m.nod.XYZ[id];
      const bool atCorner = std::hypot(p[0] - 10, p[1], p[2]) < 1e-3;
      if (atCorner) corner = by.count(2) && by.count(3) && by.count(4);
      else if (by.count(3) && by.count(4)) ADD_FAILURE() << "the second layer and the wall share node " << id << " at x = " << p[0];
    }
    EXPECT_TRUE(corner) << "no node at the fold's corner held by the wall and both layers";
    const MeshedPart run(lin, c.sizes);
    EXPECT_EQ(run.rc, 0) << run.msg;
    EXPECT_EQ(run.msg.find("NON-MANIFOLD"), std::string::npos) << run.msg;
    EXPECT_EQ(run.msg.find("NOT MESHED"), std::string::npos) << run.msg;
  }
}

namespace {

// A strip folded twice as a real part's strip end is: its net of degree 1 along x runs out
// from 0 to 10, back to 4 and out again to 6 (v from 0 to 3), each pass kLean further off in
// y and its lower side (u = 1) kDrop lower, its upper side at z = 10.  Rows of the net:
constexpr double kLean = 0.03, kDrop = 0.02;
constexpr double kFoldX[4] = {0, 10, 4, 6};
std::array<double, 3> foldRow(int k, double u) {
  const double off = std::max(0, k - 1);
  return {kFoldX[k], kLean * off, (1 - u) * 10 - u * kDrop * off};
}

// The layer of that strip from v0 to v1 (a piece of surface 2 of the model, as the
// preparation cuts it along its folds: the net's, its range of v its own).
LinSurface twiceFoldedLayer(double v0, double v1) {
  LinSurface s;
  s.id = 2;
  s.pcf = 1;
  s.k2 = 3;
  s.uknots = {0, 0, 1, 1};
  s.vknots = {0, 0, 1, 2, 3, 3};
  s.v0 = v0;
  s.v1 = v1;
  for (int k = 0; k < 4; ++k) s.cps.insert(s.cps.end(), {foldRow(k, 0), foldRow(k, 1)});
  layerLoop(s, v0, v1, 10, [](double u, double v) {
    const int k = std::min(2, static_cast<int>(v));
    const auto a = foldRow(k, u), b = foldRow(k + 1, u);
    std::array<double, 3> p{};
    for (std::size_t i = 0; i < 3; ++i) p[i] = a[i] + (v - k) * (b[i] - a[i]);
    return p;
  });
  return s;
}

// The area of the bilinear patch on the corners p00, p10, p01, p11, summed over a grid.
double bilinearArea(const std::array<std::array<double, 3>, 4>& c) {
  const int n = 64;
  double area = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double u = (i + 0.5) / n, v = (j + 0.5) / n;
      double su[3], sv[3];
      for (std::size_t k = 0; k < 3; ++k) {
        su[k] = (1 - v) * (c[1][k] - c[0][k]) + v * (c[3][k] - c[2][k]);
        sv[k] = (1 - u) * (c[2][k] - c[0][k]) + u * (c[3][k] - c[1][k]);
      }
      area += std::hypot(su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]) /
              (n * n);
    }
  return area;
}

}  // namespace

// The strip's end folds out, back and out again, and the sheet that carries it on (another
// surface of the model) begins on the last layer's end, lying on the first two layers for 4
// (0.04 to 0.08 above them).  The wall below all of them (in the plane of their lower sides)
// has the loop a CAD system gives it: out along the first layer 1.3 short of the fold's
// corner, back to the sheet's corner and out along the sheet, the spike 0.1 wide.  The
// sheet's sides along the layers are no common edges: it takes none of their nodes but those
// the wall holds, where wall, layer and sheet meet.  The wall's spike is cut along the fold,
// its way back to the sheet's corner with it: that corner is not put on the wall's way out,
// which the first layer follows, and the wall shares no node with the last layer.  Where the
// sheet took the layers' nodes (the sense a surface meets a fold's layers in, noted on its
// side along them, then refused the last layer's nodes at its start), it was given up for
// overlapping the second layer or leaving a gap at the last; where the wall held the
// sheet's corner on its way out, the first layer refused it and the two left a gap.  In the
// mesh check the free upper sides of the sheet and the first layer lie on each other (both
// sheets run on from them one way): the fold's overlap, not a gap.
TEST(EdgeNodes, ASheetRunningOnFromAFoldLiesOnItsLayers) {
  const double tip = 8.7, cornerX = kFoldX[3];
  const auto c3 = foldRow(3, 1);
  const LinSurface sheet = bilinearPatch(
      4, {{c3, {20, c3[1], c3[2]}, foldRow(3, 0), {20, c3[1], 10}}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 12);
  // The wall in the plane of the passes' lower sides, 10 down from the first layer's.
  const double across = std::hypot(c3[1], c3[2]);
  const std::array<double, 3> down{0, 10 * c3[1] / across, 10 * c3[2] / across};
  std::vector<std::array<double, 2>> loop;
  auto run = [&](double xa, double sa, double xb, double sb, int n) {
    for (int k = 0; k < n; ++k) loop.push_back({(xa + (xb - xa) * k / n) / 20, (sa + (sb - sa) * k / n) / 10});
  };
  run(0, 0, tip, 0, 2);
  run(tip, 0, cornerX, across, 1);
  run(cornerX, across, 20, across, 7);
  run(20, across, 20, 10, 5);
  run(20, 10, 0, 10, 20);
  run(0, 10, 0, 0, 5);
  loop.push_back({0, 0});
  const LinSurface wall = bilinearPatch(5, {{{0, 0, 0}, {20, 0, 0}, down, {20, down[1], down[2]}}}, loop, 1);
  const std::string lin = "VELT DATA\nPART P1\n" + linSurface(twiceFoldedLayer(0, 1)) +
                          linSurface(twiceFoldedLayer(1, 2)) + linSurface(twiceFoldedLayer(2, 3)) +
                          linSurface(sheet) + linSurface(wall);
  const struct {
    const char* sizes;
    int mode;
    float size, smin, smax;
  } cases[] = {{"-u 1", 0, 1, 1, 1}, {"-u 2", 0, 2, 2, 2}, {"-v 0.2,2,0.05", 1, 2, 0.2f, 2}, {"-v 0.4,4,0.05", 1, 4, 0.4f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizes);
    EdgeRun r(lin, c.mode, c.size, c.smin, c.smax, 0.05f);
    ASSERT_EQ(r.nsel, 5);
    ASSERT_FALSE(r.stopped) << r.cm.console();
    Mesher& m = *r.cm.m;
    std::map<int, std::set<int>> held;  // by surface: its nodes
    for (const Chain& ch : r.chains()) held[ch.ns].insert(ch.ids.begin(), ch.ids.end());
    for (int id : held[4])
      if ((held[1].count(id) || held[2].count(id)) && !held[5].count(id))
        ADD_FAILURE() << "the sheet takes layer's node " << id << " at x = " << m.nod.XYZ[id][0];
    for (int id : held[5]) {
      const P3& p = m.nod.XYZ[id];
      EXPECT_FALSE(held[3].count(id)) << "the wall holds the last layer's node " << id << " at x = " << p[0];
      if (std::fabs(p[1]) < 1e-4 && std::fabs(p[2]) < 1e-4 && p[0] < tip + 1e-3) {
        EXPECT_TRUE(held[1].count(id)) << "the first layer passes the wall's node " << id << " at x = " << p[0];
      }
    }
    const MeshedPart part(lin, c.sizes);
    EXPECT_EQ(part.rc, 0) << part.msg;
    EXPECT_EQ(part.msg.find("NOT MESHED"), std::string::npos) << part.msg;
    // Every free side lies on the part's outline or along the fold's lower passes (the
    // second and last layer's and the sheet's sides there lie on the first layer's, which
    // the wall holds); every surface keeps its area.
    std::map<std::pair<int, int>, int> uses;
    for (const auto& e : part.mesh.elems)
      for (std::size_t k = 0; k < e.size(); ++k) ++uses[std::minmax(e[k], e[(k + 1) % e.size()])];
    for (const auto& [side, count] : uses) {
      if (count != 1) continue;
      const auto& a = part.mesh.xyz[static_cast<std::size_t>(side.first)];
      const auto& b = part.mesh.xyz[static_cast<std::size_t>(side.second)];
      auto both = [&](auto on) { return on(a) && on(b); };
      const bool outline = both([](const auto& p) { return p[0] < 1e-3; }) || both([](const auto& p) { return p[0] > 20 - 1e-3; }) ||
                           both([](const auto& p) { return p[2] > 10 - 1e-3; }) ||
                           both([&](const auto& p) { return p[2] < down[2] + 1e-3; });
      const bool alongFold = both([](const auto& p) { return p[0] > kFoldX[2] - 1e-3 && p[0] < kFoldX[1] + 1e-3 && p[2] < 1e-3 && p[2] > -0.1; });
      EXPECT_TRUE(outline || alongFold) << "free side from (" << a[0] << ", " << a[1] << ", " << a[2] << ") to (" << b[0]
                                        << ", " << b[1] << ", " << b[2] << ")";
    }
    const auto report = pellum::testing::checkMesh(part.mesh);
    double area = bilinearArea({sheet.cps[0], sheet.cps[1], sheet.cps[2], sheet.cps[3]});
    for (int k = 0; k < 3; ++k) area += bilinearArea({foldRow(k, 0), foldRow(k + 1, 0), foldRow(k, 1), foldRow(k + 1, 1)});
    // The wall less the strip between its top and the sheet's side beyond x = 6, and the
    // spike's triangle up to the tip.
    area += 20 * 10 - (20 - cornerX) * across + 0.5 * (tip - cornerX) * across;
    EXPECT_NEAR(report.area, area, 0.005 * area) << report.summary();
  }
}
