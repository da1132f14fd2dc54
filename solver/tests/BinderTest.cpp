// Whole runs of the solver with the binder stages, on decks of the deck
// writer: a curved binder that the blank is laid onto, the reference result of
// an earlier run as start and as source of the auto-boundary conditions, and
// the user-defined blank outline.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BinderDecks.h"
#include "PlateDeck.h"
#include "QZVFeText.h"
#include "QZVZviWriter.h"
#include "QZVZvoData.h"
#include "RunProgram.h"
#include "ZviTestDecks.h"
#include "binder/Binder.h"
#include "binder/BinderState.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int runWritten(const fs::path& dir, const std::string& name, QZVZviData d, Solver& s) {
  d.control = d.CompleteControl();
  QZVZviWriter(d).Write(dir / (name + ".zvi"));
  return run_deck_file(dir, name, s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Curved binder

constexpr double kRadius = 20.0;

SurfaceGrid cylinderBinder(double half, int n) {
  SurfaceGrid g;
  g.n = n;
  g.x0 = g.y0 = -half;
  g.width = 2 * half;
  g.radius = kRadius;
  return g;
}

TEST(CurvedBinder, BlankLiesOnTheCylinderWithinTheFacetSagitta) {
  const fs::path dir = test_folder("binder_cylinder");
  const int binderElements = 12;
  const double half = 6.0;
  ASSERT_EQ(write_binder(dir / "part.zvi", grid_deck(cylinderBinder(half, binderElements))), 0);

  SurfaceGrid part = cylinderBinder(4.0, 8);
  QZVZviData d = grid_deck(part);
  d.control.Set(5, 1);
  Solver s;
  ASSERT_EQ(runWritten(dir, "part", d, s), 0) << read_text(dir / "part.sum");
  EXPECT_TRUE(contains(read_text(dir / "part.sum"), "\n Curved binder analysis\n"));

  // A facet of the binder spans this angle; its chord lies at most the sagitta inside the cylinder.
  const double facet = 2 * half / binderElements / kRadius;
  const double sagitta = kRadius * (1.0 - std::cos(facet / 2));
  double deepest = 0.0;
  for (int i = 1; i <= s.npoin; ++i) {
    const double r = std::hypot(s.cbind(2, i), s.cbind(3, i) + kRadius);
    EXPECT_LE(r, kRadius + 1e-6) << "node " << i;  // the binder deck holds its nodes to 1e-7
    EXPECT_GE(r, kRadius - sagitta - 1e-6) << "node " << i;
    deepest = std::max(deepest, kRadius - r);
    // The developed binder holds the part's nodes near their arc length.
    EXPECT_NEAR(s.cplan(2, i), kRadius * std::asin(s.coord(2, i) / kRadius), 0.05) << "node " << i;
  }
  EXPECT_GT(deepest, 0.0);

  // The kolvex program on the same deck writes these binder positions to its result file.
  testsupport::RunOptions in;
  in.workDir = dir;
  const testsupport::RunResult run = testsupport::runProgram(
      {testsupport::programPath("kolvex").string(), "-pzvi", (dir / "part.zvi").string(), "-sd", dir.string() + "/"},
      in);
  ASSERT_TRUE(run.ok()) << run.describe() << run.out;
  QZVZvoData result;
  result.Parse(fetext::TextSource::FromFile(dir / "part.zvo", 512), ZvoMeshOfDeck(d), 0);
  ASSERT_EQ(result.initial.size(), static_cast<std::size_t>(s.npoin));
  for (int i = 1; i <= s.npoin; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(result.initial[i - 1][k], s.cbind(k + 1, i), 1e-5) << "node " << i;
  }
}

TEST(CurvedBinder, BinderElementOutsideItsNodesStops) {
  const fs::path dir = test_folder("binder_bad_element");
  QZVZviData binder = grid_deck(cylinderBinder(6.0, 2));
  ASSERT_EQ(write_binder(dir / "part.zvi", binder), 0);
  // The writer refuses such an element: the binder deck's text gets it instead (the binder has nodes 1 to 9).
  std::istringstream text(QZVZviWriter(binder).WriteToText());
  std::string deck, line;
  while (std::getline(text, line)) {
    std::istringstream values(line);
    std::vector<int> v;
    for (int x = 0; values >> x;) v.push_back(x);
    deck += (v == std::vector<int>{2, 1, 1, 0, 1, 2, 3, 6, 5} ? std::string("2 1 1 0 1 2 3 10 5") : line) + "\n";
  }
  ASSERT_TRUE(contains(deck, "\n2 1 1 0 1 2 3 10 5\n"));
  write_text(dir / "part-binder.zvi", deck);
  QZVZviData d = grid_deck(cylinderBinder(4.0, 2));
  d.control.Set(5, 1);
  Solver s;
  EXPECT_EQ(runWritten(dir, "part", d, s), kErrBinderElement);
  EXPECT_TRUE(contains(read_text(dir / "part.sum"), " ERROR: Binder element 2 names the node 10\n"));
}

TEST(CurvedBinder, BinderTooSmallStopsWithItsMessages) {
  const fs::path dir = test_folder("binder_small");
  ASSERT_EQ(write_binder(dir / "part.zvi", grid_deck(cylinderBinder(2.0, 4))), 0);
  QZVZviData d = grid_deck(cylinderBinder(4.0, 4));
  d.control.Set(5, 1);
  Solver s;
  EXPECT_EQ(runWritten(dir, "part", d, s), 511);
  const std::string sum = read_text(dir / "part.sum");
  EXPECT_TRUE(contains(sum, " Nodes detected outside the Curved Binder\n " + std::string(40, '=') + "\n       1\n"))
      << sum;
  EXPECT_TRUE(contains(sum, " Failure in projecting Part onto Binder\n The Binder is too small to cover the Part\n"));
  EXPECT_TRUE(contains(sum, "merror= 511"));
}

TEST(CurvedBinder, FlatNodesOutsideTheDevelopedBinderAreListed) {
  // A plane binder over the plan of a bent part: the part's blank is wider than its plan.
  const fs::path dir = test_folder("binder_outside");
  SurfaceGrid plane;
  plane.n = 4;
  plane.x0 = -3.5;
  plane.width = 7.0;
  plane.y0 = -2.99;
  plane.depth = 5.98;
  ASSERT_EQ(write_binder(dir / "part.zvi", grid_deck(plane)), 0);
  QZVZviData d = grid_deck(cylinderBinder(3.0, 4));
  d.control.Set(5, 1);
  Solver s;
  EXPECT_EQ(runWritten(dir, "part", d, s), 19);
  std::string listed;
  for (int i = 1; i <= 5; ++i) listed += fmtI(i, 8) + "\n";
  for (int i = 21; i <= 25; ++i) listed += fmtI(i, 8) + "\n";
  EXPECT_TRUE(contains(read_text(dir / "part.sum"), " Some nodes detected outside the Curved Binder\n"
                                                    " Please try to extend the curved binder\n" +
                                                        listed))
      << read_text(dir / "part.sum");
}

TEST(CurvedBinder, EmptyBinderDeckStopsWith17) {
  const fs::path dir = test_folder("binder_empty");
  QZVZviData empty = grid_deck(SurfaceGrid());
  empty.nodes.clear();
  empty.elements.clear();
  empty.control = empty.CompleteControl();
  QZVZviWriter(empty).Write(dir / "part-binder.zvi");
  write_text(dir / "part-binder.zvo", "");
  QZVZviData d = grid_deck(SurfaceGrid());
  d.control.Set(5, 1);
  Solver s;
  EXPECT_EQ(runWritten(dir, "part", d, s), 17);
  const std::string sum = read_text(dir / "part.sum");
  EXPECT_TRUE(contains(sum, " Unacceptable No. of Nodes or Elements on Binder\n"
                            " Check the Binder Files if they are Empty\n"))
      << sum;
}

TEST(CurvedBinder, LockedNodesAreHeldAtTheirPlaceOnTheDevelopedBinder) {
  const fs::path dir = test_folder("binder_locked");
  ASSERT_EQ(write_binder(dir / "part.zvi", grid_deck(cylinderBinder(6.0, 12))), 0);
  QZVZviData d = grid_deck(cylinderBinder(4.0, 8));
  d.control.Set(5, 1);
  const std::vector<int> locked = {1, 41, 77};  // a corner, the middle, a node of the far edge
  for (int n : locked) d.locks.push_back({n, 1});
  d.locks.push_back({5, 0});  // flag 0: not locked
  Solver s;
  ASSERT_EQ(runWritten(dir, "part", d, s), 0) << read_text(dir / "part.sum");
  ASSERT_EQ(s.nlock, 3);
  for (std::size_t k = 0; k < locked.size(); ++k) {
    const int n = locked[k];
    const LockRec& lock = s.lockrec[k];
    ASSERT_EQ(lock.node, n);
    // The offset leads to the part's projection onto the developed binder, near the arc length.
    EXPECT_NEAR(s.coord(1, n) + lock.offset[0], s.cplan(1, n), 1e-12) << "node " << n;
    EXPECT_NEAR(s.coord(2, n) + lock.offset[1], s.cplan(2, n), 1e-12) << "node " << n;
    EXPECT_NEAR(s.cplan(2, n), kRadius * std::asin(s.coord(2, n) / kRadius), 0.05) << "node " << n;
    // The node ends where the offset holds it.
    EXPECT_NEAR(s.cflat(1, n), s.cplan(1, n), 1e-9) << "node " << n;
    EXPECT_NEAR(s.cflat(2, n), s.cplan(2, n), 1e-9) << "node " << n;
    EXPECT_EQ(s.ifpre(2 * n - 1), 1);
    EXPECT_EQ(s.ifpre(2 * n), 1);
  }
  EXPECT_NE(s.lockrec[2].offset[1], 0.0);  // the far edge moves out along the arc
  EXPECT_EQ(s.ifpre(9), 0);
  EXPECT_EQ(s.nvfix, 3);
}

TEST(CurvedBinder, LockedNodeOutsideTheBinderStops) {
  // The part is not projected, so only the locked-bead input meets the node beyond the binder.
  const fs::path dir = test_folder("binder_locked_outside");
  ASSERT_EQ(write_binder(dir / "part.zvi", grid_deck(cylinderBinder(2.0, 4))), 0);
  QZVZviData d = grid_deck(cylinderBinder(4.0, 4));
  d.control.Set(5, 1);
  d.control.Set(9, 1);
  d.locks = {{13, 1}, {1, 1}};  // the middle lies on the binder, the corner beyond it
  Solver s;
  EXPECT_EQ(runWritten(dir, "part", d, s), 66);
  const std::string sum = read_text(dir / "part.sum");
  EXPECT_TRUE(contains(sum, " Error: Nodes Outside the Curved Binder\n        Detected in -rdbead-\n")) << sum;
  EXPECT_TRUE(contains(sum, "merror= 66\n")) << sum;
}

// ---------------------------------------------------------------------------
// Reference result and auto-boundary conditions

// A finished run of a plate bent on the cylinder: its blank is wider than its plan.
void finishedPlate(const fs::path& dir, Solver& s) {
  SurfaceGrid g = cylinderBinder(3.0, 4);
  g.steps = 0;
  ASSERT_EQ(runWritten(dir, "plate", grid_deck(g), s), 0) << read_text(dir / "plate.sum");
}

TEST(ReferenceResult, ReferenceStartContinuesTheFinishedRun) {
  const fs::path dir = test_folder("reference_start");
  Solver first;
  finishedPlate(dir, first);

  // The run's own result file holds the finished run: the flat positions and its three steps carry over.
  SurfaceGrid g = cylinderBinder(3.0, 4);
  QZVZviData d = grid_deck(g);
  d.control.Set(7, 1);
  d.control.Set(26, -2);  // one step
  Solver s;
  ASSERT_EQ(runWritten(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.istep0, 3);
  const BinderState& b = *s.binder;
  for (int i = 1; i <= s.npoin; ++i) {
    EXPECT_NEAR(b.cref(1, i), first.cflat(1, i), 1e-6);  // written F15.6
    EXPECT_NEAR(b.cref(2, i), first.cflat(2, i), 1e-6);
  }
  EXPECT_TRUE(contains(read_text(dir / "plate.sum"), " Iterations renewed after step 3\n"));
  EXPECT_TRUE(contains(read_text(dir / "plate.jad"), "*** Now Starting step   4 of stage 1\n"));
}

TEST(ReferenceResult, AResultFileWithoutResultsStartsFromThePart) {
  const fs::path dir = test_folder("reference_none");
  write_text(dir / "plate.zvo", "");
  QZVZviData d = grid_deck(SurfaceGrid());
  d.control.Set(7, 1);
  Solver s;
  ASSERT_EQ(runWritten(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.ctl[7], 0);
  EXPECT_EQ(s.istep0, 0);
}

struct AutoCase {
  const char* name;
  double cxx, cyy, cxy;
  int refNode;
  double deckX;  // not 0: node 1 has this x displacement in the deck
};

class AutoBoundary : public testing::TestWithParam<AutoCase> {};

TEST_P(AutoBoundary, BoundaryNodesEndAtTheirReferencePositions) {
  const AutoCase& c = GetParam();
  const fs::path dir = test_folder(std::string("auto_") + c.name);
  Solver first;
  finishedPlate(dir, first);
  fs::rename(dir / "plate.zvo", dir / "reference.zvo");

  QZVZviData d = grid_deck(cylinderBinder(3.0, 4));
  d.control.Set(23, 1);
  d.kvik.present = true;
  d.kvik.refNode = c.refNode;
  d.kvik.cxx = c.cxx;
  d.kvik.cyy = c.cyy;
  d.kvik.cxy = c.cxy;
  d.kvik.path = (dir / "reference.zvo").string();
  d.kvik.separateFile = 1;
  if (c.deckX != 0.0) {
    ZviDispTable table;
    table.number = 1;
    table.direction = 1;
    table.lines = {{1, 100000, c.deckX, 0.0, 0, 0, 0, 0.0, 1.0}};  // tagged: its y comes from the reference
    d.dispTables = {table};
  }
  Solver s;
  ASSERT_EQ(runWritten(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_TRUE(contains(read_text(dir / "plate.sum"), "\n Auto-boundary conditions\n"));

  // T = P0 + (I - C)(Q - R) with the reference positions as written (F15.6).
  const int r = c.refNode;
  int boundary = 0;
  for (int i = 1; i <= s.npoin; ++i) {
    if (s.bndflag(i) == 0) continue;
    ++boundary;
    const double qx = first.cflat(1, i) - first.cflat(1, r), qy = first.cflat(2, i) - first.cflat(2, r);
    const double tx = s.coord(1, r) + qx - c.cxx * qx - c.cxy * qy;
    const double ty = s.coord(2, r) + qy - c.cyy * qy - c.cxy * qx;
    // The deck's x stays; the reference gives the y.
    EXPECT_NEAR(s.cflat(1, i), i == 1 && c.deckX != 0.0 ? s.coord(1, i) + c.deckX : tx, 1e-6) << "node " << i;
    EXPECT_NEAR(s.cflat(2, i), ty, 1e-6) << "node " << i;
    EXPECT_EQ(s.ifpre(2 * i - 1), 1);
    EXPECT_EQ(s.ifpre(2 * i), 1);
  }
  EXPECT_EQ(boundary, 16);
  EXPECT_EQ(s.nvfix, 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoBoundary,
                         testing::Values(AutoCase{"plain", 0.0, 0.0, 0.0, 13, 0.0},
                                         AutoCase{"corrected", 0.01, 0.02, 0.005, 7, 0.0},
                                         AutoCase{"deck_x", 0.0, 0.0, 0.0, 13, 0.02}),
                         [](const testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

TEST(ReferenceResult, AutoBoundaryWithoutAReferenceStops) {
  const fs::path dir = test_folder("auto_missing");
  QZVZviData d = grid_deck(SurfaceGrid());
  d.control.Set(23, 1);
  d.kvik.present = true;
  d.kvik.refNode = 1;
  d.kvik.path = (dir / "nowhere.zvo").string();
  d.kvik.separateFile = 1;
  Solver s;
  EXPECT_EQ(runWritten(dir, "plate", d, s), ENOENT);
  const std::string sum = read_text(dir / "plate.sum");
  EXPECT_TRUE(contains(sum, " error while attempting to open a file\n")) << sum;
  EXPECT_TRUE(contains(sum, " file # 79.  KvikBC reference ZVO file\n")) << sum;
  EXPECT_FALSE(fs::exists(dir / "nowhere.zvo"));

  // A reference without results leaves nothing to prescribe.
  write_text(dir / "nowhere.zvo", "no result here\n");
  Solver again;
  EXPECT_EQ(runWritten(dir, "plate", d, again), kErrReferenceResult);
  EXPECT_TRUE(contains(read_text(dir / "plate.sum"), "ERROR: Auto-boundary conditions need a reference result"));

  // A reference node that the model does not have.
  Solver first;
  finishedPlate(dir, first);
  fs::rename(dir / "plate.zvo", dir / "nowhere.zvo");
  d.kvik.refNode = 26;
  Solver third;
  EXPECT_EQ(runWritten(dir, "plate", d, third), kErrReferenceResult);
  EXPECT_TRUE(contains(read_text(dir / "plate.sum"), " ERROR: The reference node 26 of the auto-boundary conditions\n"));
}

// ---------------------------------------------------------------------------
// User-defined blank

double distanceToSquare(double x, double y, double lo, double hi) {
  const double dx = std::min(std::fabs(x - lo), std::fabs(x - hi));
  const double dy = std::min(std::fabs(y - lo), std::fabs(y - hi));
  const bool inX = x >= lo - 1e-12 && x <= hi + 1e-12, inY = y >= lo - 1e-12 && y <= hi + 1e-12;
  if (inX && inY) return std::min(dx, dy);
  if (inX) return dy;
  if (inY) return dx;
  return std::hypot(dx, dy);
}

ZviLine outline(const std::vector<std::pair<double, double>>& points) {
  ZviLine l;
  l.kind = 10;
  l.flags = 1;
  for (const auto& p : points) l.points.push_back({1, p.first, p.second, 0.0});
  return l;
}

TEST(UserDefinedBlank, SquareOutlineTakesTheBoundaryNodes) {
  const fs::path dir = test_folder("udb_square");
  const double lo = -0.1, hi = 2.1;
  const ZviLine square =
      outline({{lo, lo}, {1.0, lo}, {hi, lo}, {hi, 1.0}, {hi, hi}, {1.0, hi}, {lo, hi}, {lo, 1.0}});

  // With the four middle elements as minimum part their nodes keep their part positions.
  QZVZviData kept = grid_deck(SurfaceGrid());  // 2 x 2 inch plate of 4 x 4 elements
  kept.control.Set(8, 1);
  kept.lines = {square};
  for (int e : {6, 7, 10, 11}) kept.elements[static_cast<std::size_t>(e - 1)].marker = 0;
  Solver k;
  ASSERT_EQ(runWritten(dir, "kept", kept, k), 0) << read_text(dir / "kept.sum");
  EXPECT_FALSE(contains(read_text(dir / "kept.sum"), "WARNING: Minimum Part Boundaries are not defined"));
  for (int n : {7, 8, 9, 12, 13, 14, 17, 18, 19}) {
    const ZviNode& node = kept.nodes[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(k.coord(1, n), node.x) << "node " << n;
    EXPECT_EQ(k.coord(2, n), node.y) << "node " << n;
  }
  for (int m = 1; m <= k.nbnd; ++m) {
    const int n = k.bndlist(m);
    EXPECT_LT(distanceToSquare(k.cflat(1, n), k.cflat(2, n), lo, hi), 1e-4) << "node " << n;
  }

  QZVZviData d = grid_deck(SurfaceGrid());
  d.control.Set(8, 1);
  d.lines = {square};
  Solver s;
  ASSERT_EQ(runWritten(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.nstep, 5);
  const std::string sum = read_text(dir / "plate.sum");
  EXPECT_TRUE(contains(sum, " User Defined Blank Analysis is ON\n"));
  EXPECT_TRUE(contains(sum, " WARNING: Minimum Part Boundaries are not defined\n"));
  // The part follows the blank: its corner sits on the outline's corner.
  EXPECT_NEAR(s.coord(1, 1), lo, 1e-4);
  EXPECT_NEAR(s.coord(2, 1), lo, 1e-4);

  const BinderState& b = *s.binder;
  EXPECT_EQ(b.nudbpt, 8);
  for (int j = 1; j <= b.nudbpt; ++j) EXPECT_NE(b.mudb(j), 0) << "point " << j;
  for (int k = 1; k <= s.nbnd; ++k) {
    const int n = s.bndlist(k);
    EXPECT_LT(distanceToSquare(s.cflat(1, n), s.cflat(2, n), lo, hi), 1e-4) << "node " << n;
  }
  // The corner points sit on the plate's corners.
  EXPECT_NEAR(s.cflat(1, 1), lo, 1e-4);
  EXPECT_NEAR(s.cflat(2, 1), lo, 1e-4);
  EXPECT_NEAR(s.cflat(1, 25), hi, 1e-4);
  EXPECT_NEAR(s.cflat(2, 25), hi, 1e-4);

  // Its result file, with the "x-new" columns, serves as reference result.
  ASSERT_TRUE(contains(read_text(dir / "plate.zvo"), "x-new"));
  QZVZviData again = grid_deck(SurfaceGrid());
  again.control.Set(7, 1);
  Solver next;
  ASSERT_EQ(runWritten(dir, "plate", again, next), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(next.istep0, 5);
  for (int i = 1; i <= s.npoin; ++i) {
    EXPECT_NEAR(next.binder->cref(1, i), s.cflat(1, i), 1e-6);
    EXPECT_NEAR(next.binder->cref(2, i), s.cflat(2, i), 1e-6);
  }
}

// Outlines that stop the run with status 100 and their lines in the summary.
struct OutlineFailure {
  const char* name;
  std::vector<ZviLine> lines;
  const char* summary;
};

class UdbOutlineFailure : public testing::TestWithParam<OutlineFailure> {};

TEST_P(UdbOutlineFailure, StopsWithItsMessage) {
  const OutlineFailure& c = GetParam();
  const fs::path dir = test_folder(std::string("udb_") + c.name);
  QZVZviData d = grid_deck(SurfaceGrid());
  d.control.Set(8, 1);
  d.lines = c.lines;
  Solver s;
  EXPECT_EQ(runWritten(dir, "plate", d, s), 100);
  const std::string sum = read_text(dir / "plate.sum");
  EXPECT_TRUE(contains(sum, c.summary)) << sum;
  EXPECT_TRUE(contains(sum, "merror= 100\n"));
}

ZviLine otherLine() {
  ZviLine l = outline({{5.0, 5.0}});
  l.kind = 1;  // the points of other lines do not count
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UdbOutlineFailure,
    testing::Values(OutlineFailure{"three_points",
                                   {outline({{-1, -1}, {3, -1}, {3, 3}}), otherLine()},
                                   " ERROR: Not enough points defining user blank\n"
                                   "    Review UDB line definition in the B.C. dialog\n"
                                   "    or uncheck UDB analysis button(will be ignored)\n"},
                    OutlineFailure{"coincident",
                                   {outline({{-1, -1}, {3, -1}, {3, 3}, {3.0005, 3}, {-1, 3}})},
                                   " ERROR: Coinsident UDB points are detected\n"
                                   "        Point 3 coinside with point\n"
                                   "  2     or  4\n"
                                   " ERROR: User Defined Blank Analysis Failed\n"}),
    [](const testing::TestParamInfo<OutlineFailure>& info) { return std::string(info.param.name); });

}  // namespace kolvex::test
