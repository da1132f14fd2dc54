// Draw beads, bend lines and auto bending in whole runs of a conical cup whose
// deck the desktop's deck writer writes: each changes the developed blank, and
// its summary lines and failures are those of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "AnalysisControl.h"
#include "CupMesh.h"
#include "MeshDeck.h"
#include "PlateDeck.h"
#include "QZVFEModel.h"
#include "QZVZviBasicBCWriter.h"
#include "TestSteel.h"
#include "element/AutoBend.h"
#include "element/Material.h"
#include "element/Shape.h"
#include "element/Stiffness.h"
#include "element/WorkRecord.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

constexpr double kMm = 1.0 / 25.4;
constexpr double kPi = 3.14159265358979323846;
constexpr int kSectors = 24;

// Cross-section stations (radius, height in mm): bottom, a steep conical wall,
// flange. The bead runs round the wall between stations kBeadRing and +1.
const std::vector<std::array<double, 2>> kStations = {
    {3, 0},      {6, 0},     {9, 0},      {12, 0},    {12.5, 3},  {13, 6},  {13.5, 9},
    {14, 12},    {14.5, 15}, {15, 18},    {18, 18},   {21, 18},   {24, 18}, {28, 18}};
constexpr int kBeadRing = 6;  // quadrilateral ring from station 6 to 7 (0-based)
constexpr int kDieRing = 9;   // the wall's top ring

struct CupOptions {
  double beadForce = 0.0;  // lbf/in; 0: no bead
  double beadLast = 0.0;
  double bendRadius = -1.0;  // inch; below 0: no bend line
  int autoBend = 0;
};

CupOptions bendAt(double radius) {
  CupOptions o;
  o.bendRadius = radius;
  return o;
}

CupOptions autoBending() {
  CupOptions o;
  o.autoBend = 1;
  return o;
}

// Element number of sector t in quadrilateral ring k (the triangles come first).
int ringElement(int k, int t) { return kSectors + (k - 1) * kSectors + t + 1; }

std::string cupDeck(const CupOptions& o) {
  std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
  int label = 0;
  part->CreateNode(++label, 0.0, 0.0, 0.0);
  for (const auto& st : kStations) {
    for (int t = 0; t < kSectors; ++t) {
      const double a = 2.0 * kPi * t / kSectors;
      part->CreateNode(++label, st[0] * std::cos(a) * kMm, st[0] * std::sin(a) * kMm, st[1] * kMm);
    }
  }
  auto node = [](int ring, int t) { return 2 + ring * kSectors + t % kSectors; };
  int elem = 0;
  for (int t = 0; t < kSectors; ++t) {
    const int tri[3] = {1, node(0, t), node(0, t + 1)};
    part->CreateElement(2, ++elem, tri);
  }
  for (int k = 1; k < static_cast<int>(kStations.size()); ++k) {
    for (int t = 0; t < kSectors; ++t) {
      // Slot 1 to 2 runs outwards: xi is radial, eta runs round the cup.
      const int q[4] = {node(k - 1, t), node(k, t), node(k, t + 1), node(k - 1, t + 1)};
      part->CreateElement(1, ++elem, q);
    }
  }
  std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
  set_test_steel(*steel, 0.8 * kMm);
  part->SetMaterial(steel.get());
  const std::array<double, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  QZVZviBasicBCWriter writer(part.get(), {steel.get()}, nullptr, {}, identity, nullptr);
  AnalysisControl control;
  control.SetValue(26, 2);
  control.SetValue(59, o.autoBend);  // auto-bending flag: value 5 of continuation line 5
  writer.SetAnalysisControl(control);
  std::vector<ZviBendLine> bends;
  if (o.bendRadius >= 0.0) {
    for (int t = 0; t < kSectors; ++t) bends.push_back({ringElement(kDieRing, t), 1, 0.0, -1.0, 0.0, 1.0, o.bendRadius, 0.1, 90.0});
  }
  writer.SetBendLines(bends);
  writer.WriteToText();
  QZVZviData data = writer.GetData();
  if (o.beadForce > 0.0) {
    for (int t = 0; t < kSectors; ++t) {
      data.beads.push_back({ringElement(kBeadRing, t), 1, 0.0, -1.0, 0.0, 1.0, o.beadForce, o.beadLast});
    }
  }
  return QZVZviWriter(data).WriteToText();
}

struct CupRun {
  int merror = -1;
  double rim = 0.0;  // mean flat radius of the flange's outer edge (inch)
  std::vector<std::string> sum;
};

CupRun runCup(const std::string& name, const CupOptions& o, Solver& s) {
  const fs::path dir = test_folder(name);
  CupRun r;
  r.merror = run_deck(dir, "cup", cupDeck(o), s);
  r.sum = read_lines(dir / "cup.sum");
  if (r.merror != 0) return r;
  const int ring = static_cast<int>(kStations.size()) - 1;
  for (int t = 0; t < kSectors; ++t) {
    const int n = 2 + ring * kSectors + t;
    r.rim += std::hypot(s.cflat(1, n), s.cflat(2, n)) / kSectors;
  }
  return r;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// The run without beads, bend lines or auto bending, once for all tests.
const CupRun& plainCup() {
  static const CupRun run = [] {
    Solver s;
    return runCup("cup_plain", {}, s);
  }();
  return run;
}

}  // namespace

TEST(BeadBendRuns, PlainCupDevelopsWithAutoBendingOff) {
  ASSERT_EQ(plainCup().merror, 0);
  EXPECT_TRUE(hasLine(plainCup().sum, "Auto bending is OFF"));
  EXPECT_FALSE(hasLine(plainCup().sum, "Auto bending is ON"));
  EXPECT_GT(plainCup().rim, 28.0 * kMm);  // the blank reaches beyond the flange
}

// The bead restrains the draw into the wall, so a smaller blank makes the cup.
// Its strain offset only adds a stretch: an offset that would turn the bead
// strain positive leaves the run as without the offset (line force alone).
TEST(BeadBendRuns, DrawBeadAcrossTheWallPullsLessMaterialIn) {
  ASSERT_EQ(plainCup().merror, 0);
  std::map<double, double> rim;
  for (double last : {-0.05, 0.0, 0.05, 0.1}) {
    Solver s;
    CupOptions o;
    o.beadForce = 300.0;
    o.beadLast = last;
    const CupRun r = runCup("cup_bead", o, s);
    ASSERT_EQ(r.merror, 0) << last;
    EXPECT_EQ(s.nbead, kSectors);
    rim[last] = r.rim;
  }
  EXPECT_LT(rim[0.0], plainCup().rim);
  EXPECT_DOUBLE_EQ(rim[-0.05], rim[0.0]);
  EXPECT_LT(rim[0.05], rim[0.0]);
  EXPECT_LT(rim[0.1], rim[0.05]);
}

TEST(BeadBendRuns, BendLineAtTheWallTopChangesTheBlank) {
  ASSERT_EQ(plainCup().merror, 0);
  Solver s;
  const CupRun r = runCup("cup_bend", bendAt(0.25), s);
  ASSERT_EQ(r.merror, 0);
  ASSERT_EQ(s.nbend, kSectors);
  // Every piece has a normal at its edge points, across the ring (radial).
  for (const BendRec& b : s.bendrec) {
    const double mid[2] = {b.p1[0] + b.p2[0], b.p1[1] + b.p2[1]};
    const double cross = b.normals[0] * mid[1] - b.normals[1] * mid[0];
    EXPECT_GT(std::hypot(b.normals[0], b.normals[1]), 0.0);
    EXPECT_NEAR(cross / std::hypot(b.normals[0], b.normals[1]) / std::hypot(mid[0], mid[1]), 0.0, 0.15);
  }
  EXPECT_GT(std::fabs(r.rim - plainCup().rim), 1e-3);
}

TEST(BeadBendRuns, TooSmallBendRadiusStopsTheRun) {
  Solver s;
  const CupRun r = runCup("cup_bend_small", bendAt(0.00005), s);
  EXPECT_EQ(r.merror, 691);
  EXPECT_TRUE(hasLine(r.sum, "too small bending radius, element " + std::to_string(ringElement(kDieRing, 0))));
  int code = 0;
  for (const std::string& l : r.sum) {
    if (l.find("merror=") != std::string::npos) code = std::stoi(l.substr(l.find('=') + 1));
  }
  EXPECT_EQ(code, 691);
}

TEST(BeadBendRuns, AutoBendingPrintsItsLineAndBendsTheFlowPath) {
  ASSERT_EQ(plainCup().merror, 0);
  Solver s;
  const CupRun r = runCup("cup_auto", autoBending(), s);
  ASSERT_EQ(r.merror, 0);
  EXPECT_TRUE(hasLine(r.sum, "Auto bending is ON with friction coefficient          0.10"));
  EXPECT_GT(std::fabs(r.rim - plainCup().rim), 1e-3);
  // The bending strain of the last step lies along the flow path, at most 0.15.
  double largest = 0.0;
  for (int e = 1; e <= s.nelem; ++e) {
    for (int g = 1; g <= element_type(s.ltype(e)).ngaum; ++g) {
      const double ex = s.prior(1, 2, g, e), ey = s.prior(2, 2, g, e), gam = s.prior(3, 2, g, e);
      EXPECT_GE(ex, 0.0);
      EXPECT_GE(ey, 0.0);
      EXPECT_LE(ex + ey, 0.15000000596046448);
      EXPECT_NEAR(gam * gam, 4.0 * ex * ey, 1e-12);
      largest = std::max(largest, ex + ey);
    }
  }
  EXPECT_GT(largest, 0.0);
}

namespace {

// The scratch of area point 1 of element e as the element stiffness sets it up.
ElementScratch wallPoint(Solver& s, int e) {
  ElementScratch w;
  w.imat = s.lsign(e);
  w.t0 = s.props(w.imat, 12);
  w.alpha = s.elang(e);
  w.curve = material_curve(s, w.imat);
  elmgather(s, s.work.elm, e);
  const ElementType& t = element_type(s.ltype(e));
  shapfn(s.work.ea.deriv, t.gp[0][1], t.gp[0][0], t.nnode, s.work.ea.shape);
  priorstrain(s, w, e, 1);
  elmpoint(w.pnt, s.work.elm, s.work.ea.shape);
  double tr = 1.0;
  matstate(s, w, tr);
  w.pnt.thick = w.t0;
  w.pnt.friction = s.friction;
  return w;
}

}  // namespace

// The flow path of points of the developed cup, walked again by hand.
TEST(BeadBendRuns, AutoBendingPathEdges) {
  Solver s;
  ASSERT_EQ(runCup("cup_auto_edges", autoBending(), s).merror, 0);
  int ierr = 0;
  double out[3];

  // On the flat bottom the path crosses no bend: no strain, no friction.
  ElementScratch bottom = wallPoint(s, ringElement(2, 3));
  EXPECT_EQ(autobend(s, s.work.notes, bottom.curve, ierr, s.work.elm, bottom.pnt, out), 0.0);
  EXPECT_EQ(out[0] + out[1], 0.0);

  // A flange point came straight from farther out: no bend on its way.
  ElementScratch outer = wallPoint(s, ringElement(kDieRing + 2, 5));
  EXPECT_EQ(autobend(s, s.work.notes, outer.curve, ierr, s.work.elm, outer.pnt, out), 0.0);
  EXPECT_EQ(out[0] + out[1], 0.0);

  // A wall point drawn over the wall's top and onto the flange on its way.
  ElementScratch wall = wallPoint(s, ringElement(kBeadRing + 1, 5));
  ASSERT_GT(std::hypot(wall.pnt.mdflat[0], wall.pnt.mdflat[1]), 0.019699999690055847);
  double bent[3];
  const double friction = autobend(s, s.work.notes, wall.curve, ierr, s.work.elm, wall.pnt, bent);
  EXPECT_EQ(ierr, 0);
  EXPECT_GE(friction, 0.0);
  EXPECT_GT(bent[0] + bent[1], 0.0);
  EXPECT_LE(bent[0] + bent[1], 0.15000000596046448);

  // A small flat displacement drops the friction term, not the walk.
  ElementScratch slow = wall;
  slow.pnt.mdflat[0] = 0.01;
  slow.pnt.mdflat[1] = 0.0;
  EXPECT_EQ(autobend(s, s.work.notes, slow.curve, ierr, s.work.elm, slow.pnt, out), 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], bent[i]);

  // Binder and part positions together: nothing to walk.
  ElementScratch still = wall;
  still.pnt.dpb[0] = still.pnt.dpb[1] = 0.0;
  EXPECT_EQ(autobend(s, s.work.notes, still.curve, ierr, s.work.elm, still.pnt, out), 0.0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 0.0);

  // A line that misses the element: no chord, no bending measure, no way on.
  const Chord miss = chordcut(s, 1.0, 0.0, -100.0, s.work.elm, wall.pnt);
  EXPECT_EQ(miss.segs[0], 0);
  EXPECT_EQ(miss.kappa, 0.0);
  int which = 0;
  const double d[2] = {1.0, 0.0};
  EXPECT_EQ(nextcut(s, s.work.elm, miss, d, which), 0);

  // Friction acts only while the sheet is pushed along its path over a curved start (the
  // wall's top ring): a pressure gives it, a pull does not.
  ElementScratch pushed = wallPoint(s, ringElement(kDieRing, 5));
  ElementScratch pulled = pushed;
  for (int i = 0; i < 3; ++i) {
    pushed.pnt.stress[i] = i < 2 ? -1000.0 : 0.0;
    pulled.pnt.stress[i] = i < 2 ? 1000.0 : 0.0;
  }
  EXPECT_GT(autobend(s, s.work.notes, pushed.curve, ierr, s.work.elm, pushed.pnt, out), 0.0);
  EXPECT_EQ(autobend(s, s.work.notes, pulled.curve, ierr, s.work.elm, pulled.pnt, out), 0.0);
  EXPECT_EQ(ierr, 0);
}

namespace {

// A run file's text without the clock lines.
std::string withoutClock(const fs::path& path) {
  std::string text;
  if (!fs::exists(path)) return "(none)";
  for (const std::string& line : read_lines(path)) {
    if (line.find("starting at:") != std::string::npos || line.find("ending at:") != std::string::npos ||
        line.find("Total Execution Time") != std::string::npos) {
      continue;
    }
    text += line + '\n';
  }
  return text;
}

struct ThreadRun {
  int merror = -1;
  std::string result, summary, debug;
};

// The deck run with KOLVEX_THREADS set to threads.
ThreadRun runWithThreads(const std::string& name, const std::string& deck, const char* threads) {
  setenv("KOLVEX_THREADS", threads, 1);
  const fs::path dir = test_folder(name);
  Solver s;
  ThreadRun r;
  r.merror = run_deck(dir, "part", deck, s);
  unsetenv("KOLVEX_THREADS");
  r.result = withoutClock(dir / "part.zvo");
  r.summary = withoutClock(dir / "part.sum");
  r.debug = withoutClock(dir / "part.dbg");
  return r;
}

}  // namespace

// The element loops share the elements among threads and put their results
// together in element order: the run files are those of one thread, byte for
// byte, also for a run that an element stops.
TEST(BeadBendRuns, RunFilesDoNotDependOnTheThreadCount) {
  CupOptions all = bendAt(0.25);
  all.beadForce = 300.0;
  all.autoBend = 1;
  DeckMesh square = cup_mesh(cup_of_size(1500, false));  // more than one run of 1024 elements
  DeckMesh twisted = square;
  const std::vector<int>& late = twisted.elements[1200];
  twisted.nodes[static_cast<std::size_t>(late[2] - 1)] = twisted.nodes[static_cast<std::size_t>(late[0] - 1)];
  const std::pair<const char*, std::string> decks[] = {
      {"threads_cup", cupDeck(all)},  // bead, bend line and auto bending
      {"threads_square", mesh_deck(square)},
      {"threads_twisted", mesh_deck(twisted)},  // a degenerate element beyond the first run
  };
  for (const auto& [name, deck] : decks) {
    SCOPED_TRACE(name);
    const ThreadRun one = runWithThreads(name, deck, "1");
    const ThreadRun three = runWithThreads(name, deck, "3");
    EXPECT_EQ(one.merror, three.merror);
    EXPECT_EQ(one.result, three.result);
    EXPECT_EQ(one.summary, three.summary);
    EXPECT_EQ(one.debug, three.debug);
    if (std::string(name) == "threads_twisted") {
      EXPECT_EQ(one.merror, 712);
      EXPECT_NE(one.debug.find("zero or negative area for element number"), std::string::npos);
    } else {
      EXPECT_EQ(one.merror, 0);
    }
  }
}

}  // namespace kolvex::test
