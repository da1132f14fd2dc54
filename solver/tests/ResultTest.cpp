// Whole runs of the solver on small decks: the developed blank, the summary,
// status and result files, read back by the desktop's result reader.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>

#include "CupMesh.h"
#include "PlateDeck.h"
#include "QZVZvoData.h"
#include "frontal/Frontal.h"
#include "results/BlankCheck.h"
#include "results/ResultFields.h"
#include "results/Results.h"
#include "results/Turning.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

bool hasScratch(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("zz_", 0) == 0) return true;
  }
  return false;
}

std::string lineWith(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return l;
  }
  return {};
}

}  // namespace

TEST(SolverResults, ResultFieldsNeverHoldAsterisks) {
  kolvex::ResultFields f;
  EXPECT_EQ(f.F(9999.5, 10, 3, "x"), "  9999.500");
  EXPECT_EQ(f.D(1e-120, 11, 3, "x"), "  0.000D+00");  // below the smallest exponent: rounds to zero
  EXPECT_EQ(f.wideF(1624611.5526, 11, 4, "total energy"), "1624611.5526");  // widened, no failure
  EXPECT_EQ(f.failures(), 0);
  f.item("element", 961);
  f.F(1.28674e17, 15, 4, "major strain");
  f.D(std::nan(""), 11, 3, "strain gamma");
  f.wideF(std::nan(""), 11, 4, "blank size");
  EXPECT_EQ(f.failures(), 3);
  EXPECT_EQ(f.first(), "the major strain of element 961, 1.28674e+17, does not fit its 15 columns");
  kolvex::ResultFields g;
  g.D(-std::numeric_limits<double>::infinity(), 11, 3, "strain eps-x");
  EXPECT_EQ(g.first(), "the strain eps-x is no number (-Infinity)");
}

TEST(SolverResults, FlatPlateDevelopsIntoItself) {
  const fs::path dir = test_folder("flat_plate");
  PlateOptions o;
  o.n = 2;
  o.size = 2.0;
  o.extraSteps = 0;
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", plate_deck(o), s), 0);
  EXPECT_EQ(s.nstep, 3);
  EXPECT_FALSE(hasScratch(dir));
  for (int i = 1; i <= s.npoin; ++i) {
    EXPECT_NEAR(s.cflat(1, i), s.coord(1, i), 1e-9);
    EXPECT_NEAR(s.cflat(2, i), s.coord(2, i), 1e-9);
  }
  const auto sum = read_lines(dir / "plate.sum");
  EXPECT_EQ(lineWith(sum, "blank  size"), " The calculated blank  size  is: .....        16.0000 sq. in.");
  EXPECT_EQ(lineWith(sum, "part surface area"), " The calculated part surface area  is:        16.0000 sq. in.");
  EXPECT_EQ(lineWith(sum, "total energy"), " The calculated total energy is: .....         0.0000 in.lbs.");
  EXPECT_EQ(lineWith(sum, "Punch Force: "), " --->Estimated Punch Force:      0.000 lb");
  EXPECT_EQ(lineWith(sum, "No step was solved"), "");
  const auto jad = read_lines(dir / "plate.jad");
  EXPECT_EQ(lineWith(jad, "1801"), "0 1801 The blank size is                       16.0000");

  // The desktop's reader takes the result file into the same numbers.
  const int ids[5] = {0, 1, 2, 3, 4};
  const int nodeIds[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const int conn[20] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};  // four per element from 4
  int status = -1;
  QZVZvoData data(dir / "plate.zvo", 4, ids, 9, nodeIds, conn, 0, status);
  ASSERT_EQ(status, 0) << data.GetMessage();
  ASSERT_EQ(data.blank.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(data.blank[i][0], s.coord(1, i + 1), 1e-6);
    EXPECT_NEAR(data.blank[i][1], s.coord(2, i + 1), 1e-6);
    EXPECT_NEAR(data.initial[i][0], s.coord(1, i + 1), 1e-6);
  }
  ASSERT_EQ(data.points.size(), 4u);
  for (const auto& element : data.points) {
    ASSERT_EQ(element.size(), 4u);
    for (const auto& p : element) {
      EXPECT_NEAR(p[0], 0.039, 1e-6);  // thickness
      EXPECT_EQ(p[1], 0.0f);           // minor strain
      EXPECT_EQ(p[2], 0.0f);           // major strain
      EXPECT_EQ(p[4], 0.0f);           // equivalent strain
      EXPECT_NEAR(p[3], 30000.0, 1e-3);  // equivalent stress: never below the yield stress
    }
  }
  EXPECT_TRUE(data.hasEnergy);
  EXPECT_EQ(data.energy, 0.0f);
  EXPECT_EQ(data.punchForce, 0.0);
  EXPECT_EQ(data.edgeLines, 16);
}

// A deck without steps still leaves a whole result of the start positions (the
// part laid flat) and the summary's result lines.
TEST(SolverResults, ZeroStepsLeaveAWholeResult) {
  const fs::path dir = test_folder("zero_steps");
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", plate_deck(), s), 0);
  EXPECT_EQ(s.istep, 1);
  const auto sum = read_lines(dir / "plate.sum");
  EXPECT_EQ(lineWith(sum, "blank  size"), " The calculated blank  size  is: .....         4.0000 sq. in.");
  // Said plainly above the result lines: the blank is the start, nothing was developed.
  const auto said = std::find(sum.begin(), sum.end(), std::string(" ") + kNoStepSolved);
  const auto area = std::find_if(sum.begin(), sum.end(), [](const std::string& l) { return l.find("part surface area") != std::string::npos; });
  EXPECT_TRUE(said < area) << read_text(dir / "plate.sum");
  EXPECT_NE(lineWith(sum, "Punch Force: "), "");
  EXPECT_EQ(lineWith(read_lines(dir / "plate.jad"), "1808"), "0 1808 ***** Completed Analysis on plate *****");
  const int ids[5] = {0, 1, 2, 3, 4};
  const int nodeIds[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const int conn[20] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};
  int status = -1;
  QZVZvoData data(dir / "plate.zvo", 4, ids, 9, nodeIds, conn, 0, status);
  ASSERT_EQ(status, 0) << data.GetMessage();
  ASSERT_EQ(data.blank.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(data.blank[i][0], s.coord(1, i + 1), 1e-6);
  ASSERT_EQ(data.points.size(), 4u);
  for (const auto& element : data.points) EXPECT_EQ(element.size(), 4u);
  EXPECT_TRUE(data.hasEnergy);
}

// A punch force that cannot be computed (an element degenerate at a corner of
// the part has no normal there) takes nothing else with it: the run completes,
// the result is whole with a punch force of 0.000, and the summary says that the
// force is missing and why.
TEST(SolverResults, PunchForceThatCannotBeComputedKeepsTheBlank) {
  for (const int extraSteps : {-3, 0}) {
    SCOPED_TRACE(extraSteps);
    const fs::path dir = test_folder("punch_force_missing" + std::to_string(extraSteps + 3));
    DeckMesh m;
    // Two cells; node 3 lies on node 6, so that the second element is a triangle
    // of four nodes whose corner at node 3 has no tangent plane.
    m.nodes = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    m.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    m.extraSteps = extraSteps;
    Solver s;
    ASSERT_EQ(run_deck(dir, "plate", mesh_deck(m), s), 0) << read_text(dir / "plate.sum");
    const auto sum = read_lines(dir / "plate.sum");
    EXPECT_EQ(lineWith(sum, "Punch Force: "),
              " --->Estimated Punch Force: not computed: element 2 has no normal at its node 3 (it is degenerate in "
              "the part)");
    EXPECT_EQ(lineWith(sum, "blank  size"), " The calculated blank  size  is: .....         1.5000 sq. in.");
    EXPECT_EQ(lineWith(sum, "merror"), "");
    EXPECT_EQ(lineWith(read_lines(dir / "plate.jad"), "1808"), "0 1808 ***** Completed Analysis on plate *****");
    const int ids[3] = {0, 1, 2};
    const int nodeIds[7] = {0, 1, 2, 3, 4, 5, 6};
    const int conn[12] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5};
    int status = -1;
    QZVZvoData data(dir / "plate.zvo", 2, ids, 6, nodeIds, conn, 0, status);
    ASSERT_EQ(status, 0) << data.GetMessage();
    EXPECT_EQ(data.blank.size(), 6u);
    EXPECT_TRUE(data.hasEnergy);
    EXPECT_EQ(data.punchForce, 0.0);
    EXPECT_NE(read_text(dir / "plate.zvo").find("block XXIX - Friction Table"), std::string::npos);
  }
}

// Whether an element has a normal does not hang on the deck's unit: elements
// of a few hundredths of a millimetre, written in inches, have tangents far
// shorter than a millionth, and were taken for degenerate ones; a corner
// without a tangent plane is one at any size.
TEST(SolverResults, SmallElementsKeepTheirNormals) {
  struct Case {
    double scale;     // the cells' side (inch)
    bool degenerate;  // node 3 on node 6, as above
  } cases[] = {{1.0, false}, {0.001, false}, {0.001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.degenerate ? " degenerate" : ""));
    const fs::path dir = test_folder("punch_force_small" + std::to_string(&c - cases));
    DeckMesh m;
    m.nodes = {{0, 0, 0}, {1, 0, 0}, {2, c.degenerate ? 1.0 : 0.0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    for (auto& n : m.nodes)
      for (double& x : n) x *= c.scale;
    m.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    Solver s;
    ASSERT_EQ(run_deck(dir, "plate", mesh_deck(m), s), 0) << read_text(dir / "plate.sum");
    const std::string force = lineWith(read_lines(dir / "plate.sum"), "Punch Force: ");
    if (c.degenerate)
      EXPECT_NE(force.find("not computed: element 2 has no normal at its node 3"), std::string::npos) << force;
    else
      EXPECT_EQ(force, " --->Estimated Punch Force:      0.000 lb");
  }
}

namespace {

// A cylindrical panel of radius r over the angle phi (radians) and width w,
// nu x nv cells; every third cell of the first row split into two triangles.
DeckMesh cylinder(double r, double phi, double w, int nu, int nv, bool triangles) {
  DeckMesh m;
  for (int j = 0; j <= nv; ++j) {
    for (int i = 0; i <= nu; ++i) {
      const double a = -0.5 * phi + phi * i / nu;
      m.nodes.push_back({r * std::sin(a), w * j / nv, r * std::cos(a)});
    }
  }
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const int a = j * (nu + 1) + i + 1, b = a + 1, c = a + nu + 2, d = a + nu + 1;
      if (triangles && j == 0 && i % 3 == 0) {
        m.elements.push_back({a, b, c});
        m.elements.push_back({a, c, d});
      } else {
        m.elements.push_back({a, b, c, d});
      }
    }
  }
  return m;
}

// The figure of the summary's last line with the text (the final step's: the
// step-file option writes the figures of every step); -1 when there is none.
double summaryValue(const std::vector<std::string>& sum, const std::string& text) {
  std::string l;
  for (const std::string& line : sum) {
    if (line.find(text) != std::string::npos) l = line;
  }
  return l.size() >= 53 ? std::stod(l.substr(40, 13)) : -1.0;
}

}  // namespace

TEST(SolverResults, CylindricalPanelDevelopsWithoutStrain) {
  struct Case {
    double r, phiDegrees, w;
    int nu, nv;
    bool triangles;
  };
  const Case cases[] = {{5.0, 60.0, 3.0, 12, 4, false}, {2.0, 120.0, 2.5, 16, 4, true}, {40.0, 25.0, 6.0, 10, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("r " + std::to_string(c.r) + " angle " + std::to_string(c.phiDegrees));
    const fs::path dir = test_folder("cylinder");
    const double phi = c.phiDegrees * 3.14159265358979 / 180.0;
    DeckMesh m = cylinder(c.r, phi, c.w, c.nu, c.nv, c.triangles);
    m.extraSteps = 2;
    Solver s;
    ASSERT_EQ(run_deck(dir, "panel", mesh_deck(m), s), 0);
    EXPECT_FALSE(hasScratch(dir));
    const double faceted = 2.0 * c.r * std::sin(0.5 * phi / c.nu) * c.nu * c.w;
    const auto sum = read_lines(dir / "panel.sum");
    const double part = summaryValue(sum, "part surface area"), blank = summaryValue(sum, "blank  size");
    EXPECT_NEAR(part, faceted, 1e-3 * faceted);
    EXPECT_LT(std::fabs(blank - faceted), 0.005 * faceted);

    std::vector<int> ids(static_cast<std::size_t>(s.nelem) + 1), nodeIds(static_cast<std::size_t>(s.npoin) + 1);
    std::vector<int> conn(4 * (static_cast<std::size_t>(s.nelem) + 1), 0);
    for (int e = 1; e <= s.nelem; ++e) {
      ids[static_cast<std::size_t>(e)] = s.elmlab(e);
      const auto& el = m.elements[static_cast<std::size_t>(e - 1)];
      for (int k = 0; k < 4; ++k) conn[4 * static_cast<std::size_t>(e) + k] = el[k < static_cast<int>(el.size()) ? k : 0];
    }
    for (int i = 1; i <= s.npoin; ++i) nodeIds[static_cast<std::size_t>(i)] = s.nodlab(i);
    int status = -1;
    QZVZvoData data(dir / "panel.zvo", s.nelem, ids.data(), s.npoin, nodeIds.data(), conn.data(), 0, status);
    ASSERT_EQ(status, 0) << data.GetMessage();
    double worst = 0.0;
    for (const auto& element : data.points) {
      for (const auto& p : element) worst = std::max({worst, std::fabs(double(p[1])), std::fabs(double(p[2]))});
    }
    EXPECT_LT(worst, 1.0);  // per cent
  }
}

TEST(SolverResults, PrescribedBoundaryMovesEveryNode) {
  const fs::path dir = test_folder("prescribed");
  PlateOptions o;
  o.n = 3;
  DeckMesh m;
  for (int j = 0; j <= 3; ++j) {
    for (int i = 0; i <= 3; ++i) m.nodes.push_back({1.0 * i, 1.0 * j, 0.0});
  }
  for (int e = 0; e < 9; ++e) {
    const int a = (e / 3) * 4 + e % 3 + 1;
    m.elements.push_back({a, a + 1, a + 5, a + 4});
  }
  const double dx = 0.125, dy = -0.0625;
  for (int n = 1; n <= 16; ++n) {
    const int i = (n - 1) % 4, j = (n - 1) / 4;
    if (i == 0 || i == 3 || j == 0 || j == 3) m.entries.push_back({n, 110000, dx, dy, 0.0, false});
  }
  Solver s;
  ASSERT_EQ(run_deck(dir, "moved", mesh_deck(m), s), 0);
  for (int n = 1; n <= 16; ++n) {
    const int i = (n - 1) % 4, j = (n - 1) / 4;
    const bool boundary = i == 0 || i == 3 || j == 0 || j == 3;
    const double tol = boundary ? 1e-12 : 1e-6;
    EXPECT_NEAR(s.cflat(1, n), s.coord(1, n) + dx, tol) << n;
    EXPECT_NEAR(s.cflat(2, n), s.coord(2, n) + dy, tol) << n;
  }
  EXPECT_FALSE(hasScratch(dir));
}

TEST(SolverResults, BadModelsEndWithTheirMessage) {
  struct Case {
    const char* name;
    int merror;
    const char* summary;
    std::function<std::string()> deck;
  };
  const Case cases[] = {
      {"next to no stiffness", 829, "SINGULARITY: THE SOLUTION IS STOPPED IN SFRONT -",
       [] {
         std::string d = plate_deck(PlateOptions{2, 0});
         return replace_line(d, "1 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0", "1 0.0 0.0 0.0 30000.0 0.22 1.6 1e-300");
       }},
      {"degenerate element", 712, "merror= 712",
       [] {
         std::string d = plate_deck(PlateOptions{2, 0});
         return replace_line(d, "5 1.0 1.0 0.0", "5 0.0 0.0 0.0");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder("bad");
    EXPECT_EQ(run_deck(dir, "bad", c.deck()), c.merror);
    const auto sum = read_lines(dir / "bad.sum");
    EXPECT_NE(lineWith(sum, c.summary), "");
    EXPECT_EQ(lineWith(sum, "merror="), " merror= " + std::to_string(c.merror));
    EXPECT_EQ(read_lines(dir / "bad.jad").back(), " 3 3001 Error");
    EXPECT_FALSE(hasScratch(dir));
    // No result file that looks valid.
    const int ids[5] = {0, 1, 2, 3, 4}, nodeIds[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int conn[20] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};
    int status = 0;
    QZVZvoData data(dir / "bad.zvo", 4, ids, 9, nodeIds, conn, 0, status);
    EXPECT_NE(status, 0);
  }
}

// The judgement of a developed blank: one whose part and blank hold the same
// volume (to a hundredth; a sound run keeps it to rounding, a few points folded
// where the sheet wrinkles to a ten-thousandth) is sound; a negative size, or a
// volume not kept, is named with its figures.
TEST(SolverResults, UnsoundBlanksAreNamedWithTheirFigures) {
  const struct {
    const char* name;
    BlankTally tally;
    const char* said;  // empty: sound
  } cases[] = {
      {"volume kept", {16.0, 0.624, 0.624, 0}, ""},
      {"a few points folded", {63.67, 2.50675, 2.50698, 6}, ""},
      {"turned-over cup",
       {42.02, 1.323, 2.277, 316},
       "The developed blank is wrong: 316 of its elements lie turned over in it, and it does not keep the sheet's "
       "volume: the formed part holds 2.277 cu. in., the blank 1.323 (+72.1 %); the result is not written"},
      {"negative size",
       {-0.2387, -0.0093, 0.21, 40},
       "The developed blank is wrong: its size comes out at -0.2387 sq. in., as 40 of its elements lie turned over "
       "in it; the result is not written"},
      {"no volume", {4.0, 0.156, std::nan(""), 0},
       "The developed blank is wrong: it does not keep the sheet's volume: the formed part holds no number, the "
       "blank 0.156; the result is not written"},
  };
  for (const auto& c : cases) EXPECT_EQ(unsound_blank(c.tally), c.said) << c.name;
}

// A domed can standing on its dome, turned over: its wall stands along the draw
// direction, so the part faces down by less than a tenth of its area and its deck
// is taken; but its dome develops turned over, into a blank of negative size. The
// run fails with that reason, and the older result file stays as it was. Upright,
// the can develops.
TEST(SolverResults, ABlankThatIsNoneIsNotReported) {
  std::vector<std::array<double, 2>> profile;
  const double rho = std::sqrt(2.0);
  for (int i = 0; i <= 6; ++i) {
    const double a = 0.25 * M_PI * i / 6;
    profile.push_back({rho * std::sin(a), rho * (1.0 - std::cos(a))});
  }
  for (int i = 1; i <= 20; ++i) profile.push_back({1.0, profile[6][1] + 5.0 * i / 20});
  const DeckMesh can = revolved_mesh(profile, 24);

  const fs::path dir = test_folder("unsound_blank");
  ASSERT_EQ(run_deck(dir, "can", mesh_deck(can)), 0) << read_text(dir / "can.sum");
  EXPECT_GT(summaryValue(read_lines(dir / "can.sum"), "blank  size"), 30.0);
  // Drawn five times as deep as its radius in one step, its rim comes out 2.4
  // times as thick as the sheet: written, and marked with its elements.
  const auto upright = read_lines(dir / "can.sum");
  EXPECT_NE(lineWith(upright, " --->Results to confirm: 72 of the 624 elements come out beyond what the sheet can "
                              "take"),
            "");
  EXPECT_EQ(lineWith(upright, " element 529: "), " element 529: thickened above twice the sheet; thickness 2.37 to "
                                                 "2.48 of the sheet");
  EXPECT_EQ(lineWith(upright, " and 52 more elements"),
            " and 52 more elements, not named here (the summary names the first 20)");
  write_text(dir / "can.zvo", "older result\n");
  testing::internal::CaptureStdout();
  const int merror = run_deck(dir, "can", mesh_deck(turned_over(can)));
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(merror, kErrUnsoundBlank);
  const std::string said = "The developed blank is wrong: its size comes out at -";
  const auto sum = read_lines(dir / "can.sum");
  EXPECT_NE(lineWith(sum, said), "") << read_text(dir / "can.sum");
  EXPECT_NE(console.find(said), std::string::npos) << console;
  EXPECT_EQ(lineWith(sum, "blank  size"), "");
  const auto jad = read_lines(dir / "can.jad");
  EXPECT_EQ(lineWith(jad, "1801"), "");
  EXPECT_EQ(jad.back(), " 3 3001 Error");
  EXPECT_EQ(read_text(dir / "can.zvo"), "older result\n");
}

namespace {

// A sheet along a profile in the y-z plane (running towards +y it faces up),
// extruded along x over the length in n cells: its level lines run along x.
DeckMesh swept(const std::vector<std::array<double, 2>>& profile, double length, int n) {
  DeckMesh m;
  const int k = static_cast<int>(profile.size());
  for (int i = 0; i <= n; ++i) {
    for (const auto& p : profile) m.nodes.push_back({length * i / n, p[0], p[1]});
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j + 1 < k; ++j) {
      const int a = i * k + j + 1;
      m.elements.push_back({a, a + k, a + k + 1, a + 1});
    }
  }
  return m;
}

// The profile's points from a to b in n steps, without a.
void straight(std::vector<std::array<double, 2>>& p, std::array<double, 2> a, std::array<double, 2> b, int n) {
  for (int i = 1; i <= n; ++i) p.push_back({a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n});
}

// A strip 1 wide: a base 1 long facing up, bent back over a half circle of radius
// 0.1 into a return `back` long facing down, in base, bend and return cells.
DeckMesh foldedBack(double back, int baseCells, int returnCells) {
  std::vector<std::array<double, 2>> p = {{0.0, 0.0}};
  straight(p, {0.0, 0.0}, {1.0, 0.0}, baseCells);
  for (int i = 1; i <= 8; ++i) {
    const double t = M_PI * i / 8;
    p.push_back({1.0 + 0.1 * std::sin(t), 0.1 - 0.1 * std::cos(t)});
  }
  straight(p, {1.0, 0.2}, {1.0 - back, 0.2}, returnCells);
  return swept(p, 1.0, 4);
}

DeckMesh turnedAboutX(DeckMesh m, double degrees) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  for (auto& p : m.nodes) p = {p[0], c * p[1] - s * p[2], s * p[1] + c * p[2]};
  return m;
}

// Tilted about y: a part swept along x gets its axis out of the horizontal.
DeckMesh tiltedAboutY(DeckMesh m, double degrees) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  for (auto& p : m.nodes) p = {c * p[0] + s * p[2], p[1], -s * p[0] + c * p[2]};
  return m;
}

// A mesh scaled by a factor (a part drawn in millimetres given as inches).
DeckMesh scaled(DeckMesh m, double factor) {
  for (auto& p : m.nodes) p = {p[0] * factor, p[1] * factor, p[2] * factor};
  return m;
}

// A panel of a cone whose surface stands 15 degrees (or the given slope) from
// flat, a sector of the given angle between the radii 1 and 3 in na cells round
// and 8 across, facing up: developable, its blank is its area.
DeckMesh conePanel(double sectorDegrees, double slopeDegrees = 15.0, int na = 12) {
  DeckMesh m;
  const int nr = 8;
  const double slope = std::tan(slopeDegrees * M_PI / 180.0);
  for (int i = 0; i <= nr; ++i) {
    const double r = 1.0 + 2.0 * i / nr;
    for (int k = 0; k <= na; ++k) {
      const double a = sectorDegrees * M_PI / 180.0 * k / na;
      m.nodes.push_back({r * std::cos(a), r * std::sin(a), (r - 1.0) * slope});
    }
  }
  for (int i = 0; i < nr; ++i) {
    for (int k = 0; k < na; ++k) {
      const int a = i * (na + 1) + k + 1;
      m.elements.push_back({a, a + na + 1, a + na + 2, a + 1});
    }
  }
  return m;
}

DeckMesh withSteps(DeckMesh m, int steps, bool linear = false, bool stepFiles = false) {
  m.extraSteps = steps - 3;
  m.ctl25 = linear ? 1 : 0;
  m.ctl29 = stepFiles ? 1 : 0;
  return m;
}

}  // namespace

// Parts whose normals point away from the draw direction start from the part
// laid flat turned over. A piece facing away whose level lines are parallel (a
// plate, a panel, a fold) develops as the mirror image of its blank facing up, of
// the same size, in any turn about those lines, in two steps or more: with no
// step there is no blank (the start, -16 for the plate), and one step turns it
// back without developing it (15.5469 for 16): both are refused, as the plate
// facing up is not. A piece that curves round the draw direction where it faces
// down is developed on past the deck's steps until its blank settles: a panel of
// a cone, one tilted by 10 degrees (the previous build gave 4.3498 for the cone
// panel's 4.3313 after 3 steps and 46.84 for the tilted one) come out as their
// blanks facing up, in either strain measure, in mm as in inches, with the step
// files or without; a cup, a cone or a dome never settles and is refused (the
// square cup settles under the linear strains, to within 0.03 % of its blank
// facing up in as many steps). The blanks are the plate's and the faceted
// panels' areas, and the previous build's blanks of the folds (their meshed
// areas 3.3121 and 3.8121).
TEST(SolverResults, PartsFacingAwayDevelopAsFacingUpOrAreRefused) {
  std::vector<std::array<double, 2>> line = {{0.0, 0.0}}, arc;
  straight(line, {0.0, 0.0}, {4.0, 0.0}, 8);
  for (int i = 0; i <= 24; ++i) {
    const double a = (-60.0 + 5.0 * i) * M_PI / 180.0;
    arc.push_back({4.0 * std::sin(a), 4.0 * std::cos(a)});
  }
  const DeckMesh plate = swept(line, 4.0, 8), panel = swept(arc, 5.0, 10), cone60 = conePanel(60.0);
  const double panelArea = 24 * 2.0 * 4.0 * std::sin(2.5 * M_PI / 180.0) * 5.0;
  // The cone panel's facets, each a planar trapezoid between chords of 5 degrees.
  double coneArea = 0.0;
  const double half = 2.5 * M_PI / 180.0, slope = std::tan(15.0 * M_PI / 180.0);
  for (int i = 0; i < 8; ++i) {
    const double r0 = 1.0 + 0.25 * i, r1 = r0 + 0.25;
    const double height = 0.25 * std::sqrt(std::cos(half) * std::cos(half) + slope * slope);
    coneArea += 12 * 0.5 * (2.0 * r0 * std::sin(half) + 2.0 * r1 * std::sin(half)) * height;
  }
  std::vector<std::array<double, 2>> cone = {{0.0, 0.0}}, dome = {{0.0, 2.5}};
  for (int i = 1; i <= 8; ++i) {
    cone.push_back({0.25 * i, 0.1875 * i});
    dome.push_back({2.5 * std::sin(i * M_PI / 24), 2.5 * std::cos(i * M_PI / 24)});
  }
  const std::string away = "The part's normals point away from the draw direction (+z): seen from above, its ";
  const std::string curves = ", and where they do the part curves round the draw direction (its level lines run "
                             "in different directions), so that it is developed from its start turned over, and "
                             "its blank keeps ";
  const std::string advice = "; give every element's nodes in the other order, or turn the part over";
  const struct {
    const char* name;
    DeckMesh mesh;
    double blank;      // 0: refused
    std::string said;  // of a refusal, or the note of a development that went on until it settled
  } cases[] = {
      {"plate turned over", turned_over(plate), 16.0, ""},
      {"plate turned over, linear strains", withSteps(turned_over(plate), 3, true), 16.0, ""},
      {"plate turned 120 degrees about x", turnedAboutX(plate, 120), 16.0, ""},
      {"plate turned 150 degrees about x", turnedAboutX(plate, 150), 16.0, ""},
      {"plate turned 180 degrees about x", turnedAboutX(plate, 180), 16.0, ""},
      {"plate turned over, 2 steps", withSteps(turned_over(plate), 2), 16.0532, ""},
      {"plate turned over, 1 step", withSteps(turned_over(plate), 1), 0.0,
       away + "64 elements face down (-16 of 16 sq. in.), so that its start, the part laid flat, lies turned over, "
              "and one step turns it back without developing it" + advice + ", or give the deck more steps"},
      {"plate turned over, 1 step, linear strains, step files", withSteps(turned_over(plate), 1, true, true), 0.0,
       "and one step turns it back without developing it"},
      {"plate turned over, no step", withSteps(turned_over(plate), 0), 0.0,
       "No blank was developed: the deck asks for no step, and the part's normals point away from the draw "
       "direction (+z): seen from above, its 64 elements face down (-16 of 16 sq. in.), so that its start, the part "
       "laid flat, lies turned over" + advice},
      {"plate turned over, 1 step, in mm", withSteps(scaled(turned_over(plate), 25.4), 1), 0.0,
       "and one step turns it back without developing it"},
      {"plate turned over, no step, linear strains, in mm", withSteps(scaled(turned_over(plate), 25.4), 0, true), 0.0,
       "No blank was developed: the deck asks for no step"},
      {"plate facing up, 1 step", withSteps(plate, 1), 16.0, ""},
      {"plate facing up, no step", withSteps(plate, 0), 16.0, ""},
      {"panel turned over", turned_over(panel), panelArea, ""},
      {"panel turned 120 degrees about x", turnedAboutX(panel, 120), panelArea, ""},
      {"panel turned 150 degrees about x", turnedAboutX(panel, 150), panelArea, ""},
      {"panel turned 180 degrees about x", turnedAboutX(panel, 180), panelArea, ""},
      {"panel with its axis tilted by half a degree, turned over", turned_over(tiltedAboutY(panel, 0.5)), panelArea, ""},
      {"panel with its axis tilted by 10 degrees, turned over", turned_over(tiltedAboutY(panel, 10)), panelArea,
       "its blank settled after 23 steps (the deck asks for 3)"},
      {"cone panel", cone60, coneArea, ""},
      {"cone panel turned over", turned_over(cone60), coneArea,
       "The part faces away from the draw direction (+z) and curves round it: developed from its start turned over, "
       "its blank settled after 5 steps (the deck asks for 3)"},
      {"cone panel turned over, 1 step, linear strains", withSteps(turned_over(cone60), 1, true), coneArea,
       "settled after 5 steps (the deck asks for 1)"},
      {"cone panel turned over, step files", withSteps(turned_over(cone60), 3, false, true), coneArea,
       "settled after 5 steps"},
      {"cone panel turned over, in mm", scaled(turned_over(cone60), 25.4), coneArea * 25.4 * 25.4,
       "settled after 5 steps"},
      {"cone panel turned over, no step", withSteps(turned_over(cone60), 0), 0.0, "No blank was developed"},
      {"fold whose return is longer than its base", foldedBack(2.0, 10, 20), 3.3122, ""},
      {"fold turned over", turned_over(foldedBack(2.0, 10, 20)), 3.3122, ""},
      {"sheet folded back over a finer plate", foldedBack(2.5, 20, 5), 3.8122, ""},
      {"sheet turned over", turned_over(foldedBack(2.5, 20, 5)), 3.8122, ""},
      {"round cup turned over", turned_over(cup_mesh(CupShape{4, 10.0, true})), 0.0,
       away + "176 elements face down (-"},
      {"round cup turned over, step files", withSteps(turned_over(cup_mesh(CupShape{4, 10.0, true})), 3, false, true),
       0.0, away + "176 elements face down (-"},
      {"cone turned over", turned_over(revolved_mesh(cone, 24)), 0.0, away + "192 elements face down (-"},
      {"dome turned over", turned_over(revolved_mesh(dome, 24)), 0.0, away + "192 elements face down (-"},
      {"square cup turned over", turned_over(cup_mesh(CupShape{})), 0.0, away + "2304 elements face down (-"},
      {"square cup turned over, linear strains", withSteps(turned_over(cup_mesh(CupShape{})), 3, true), 38.4104,
       "its blank settled after 24 steps (the deck asks for 3)"},
      {"square cup, linear strains, 24 steps", withSteps(cup_mesh(CupShape{}), 24, true), 38.4210, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder("facing_away");
    const int merror = run_deck(dir, "part", mesh_deck(c.mesh));
    const std::string summary = read_text(dir / "part.sum");
    EXPECT_NE(summary.find(c.said), std::string::npos) << summary;
    const auto sum = read_lines(dir / "part.sum");
    if (c.blank == 0.0) {
      EXPECT_EQ(merror, kErrFacingAway) << summary;
      EXPECT_NE(lineWith(sum, "merror= 100"), "") << summary;
      EXPECT_EQ(lineWith(sum, "blank  size"), "") << summary;
      if (c.said.rfind(away, 0) == 0 && c.said.find("(-16") == std::string::npos) {
        EXPECT_NE(summary.find(curves), std::string::npos) << summary;
        EXPECT_NE(summary.find("does not settle in 50 steps" + advice + "\n"), std::string::npos) << summary;
      }
      continue;
    }
    ASSERT_EQ(merror, 0) << summary;
    const double part = summaryValue(sum, "part surface area"), blank = summaryValue(sum, "blank  size");
    EXPECT_NEAR(blank, c.blank, 1e-4 * part) << "part " << part;
    EXPECT_EQ(lineWith(sum, "No step was solved") != "", c.mesh.extraSteps == -3) << summary;
  }
}

namespace {

// A hem: a strip 1 wide, its base 1 long facing up, bent back over a half circle
// of radius 0.1 into a return 2 long (in 4, 6 and 8 cells along its length, 2
// across).
DeckMesh hem() {
  std::vector<std::array<double, 2>> p = {{0.0, 0.0}};
  straight(p, {0.0, 0.0}, {1.0, 0.0}, 4);
  for (int i = 1; i <= 6; ++i) p.push_back({1.0 + 0.1 * std::sin(M_PI * i / 6), 0.1 - 0.1 * std::cos(M_PI * i / 6)});
  straight(p, {1.0, 0.2}, {-1.0, 0.2}, 8);
  DeckMesh m;
  const int k = static_cast<int>(p.size());
  for (int j = 0; j <= 2; ++j) {
    for (const auto& q : p) m.nodes.push_back({q[0], 0.5 * j, q[1]});
  }
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i + 1 < k; ++i) {
      const int a = j * k + i + 1;
      m.elements.push_back({a, a + 1, a + k + 1, a + k});
    }
  }
  return m;
}

// A round cup with sharp corners: a flat bottom from radius 0.1 to 0.6, a wall
// standing at 0.6, depth high, a flange out to the given radius, 64 sectors.
DeckMesh sharpCup(double depth, double flange, int flangeCells) {
  std::vector<std::array<double, 2>> p = {{0.1, 0.0}};
  straight(p, {0.1, 0.0}, {0.6, 0.0}, 10);
  straight(p, {0.6, 0.0}, {0.6, depth}, 6);
  straight(p, {0.6, depth}, {flange, depth}, flangeCells);
  return revolved_mesh(p, 64);
}

}  // namespace

// Where the part faces down its elements start turned over; one still turned
// over in the developed blank was not turned back, and the blank is wrong in
// either strain measure, whatever its volume: a round cup with sharp corners
// turned over (its bottom and flange level, its wall standing, so that nothing
// curves round the draw direction where it faces down; the previous build gave
// 3.3360 and 3.5085 under the linear strains for 3.6475 and 3.6594 facing up, its
// volume kept to 0.8 %), a shallow one (7.1258 for 7.1997), a hem tipped by 120 or
// 150 degrees about its bend (3.6816 and 3.4817 for 3.2781: its base faces down
// tipped, its return up). Upright they develop as before (the hem as it stands or
// turned half round folds over itself: ABlankWhoseOutlineCrossesItselfIsRefused); so does a part facing up with a pocket turned down too
// small to move its blank (OCC131-2's three folded elements, 0.28 % of its area).
TEST(SolverResults, ElementsLeftTurnedOverWhereThePartFacesDownAreRefused) {
  const DeckMesh cup = sharpCup(0.15, 1.0, 12), shallow = sharpCup(0.05, 1.5, 18);
  const struct {
    const char* name;
    DeckMesh mesh;
    double blank;  // 0: refused
  } cases[] = {
      {"sharp cup", cup, 3.6804},
      {"sharp cup, linear strains", withSteps(cup, 3, true), 3.6475},
      {"sharp cup, 5 steps, linear strains", withSteps(cup, 5, true), 3.6594},
      {"sharp cup turned over", turned_over(cup), 0.0},
      {"sharp cup turned over, linear strains", withSteps(turned_over(cup), 3, true), 0.0},
      {"sharp cup turned over, 5 steps, linear strains, step files", withSteps(turned_over(cup), 5, true, true), 0.0},
      {"sharp cup turned over, in mm, linear strains", withSteps(scaled(turned_over(cup), 25.4), 3, true), 0.0},
      {"shallow cup", withSteps(shallow, 3, true), 7.1997},
      {"shallow cup turned over", turned_over(shallow), 0.0},
      {"shallow cup turned over, linear strains", withSteps(turned_over(shallow), 3, true), 0.0},
      {"hem tipped by 150 degrees", turnedAboutX(hem(), 150), 0.0},
      {"hem tipped by 150 degrees, linear strains", withSteps(turnedAboutX(hem(), 150), 3, true), 0.0},
      {"hem tipped by 120 degrees", turnedAboutX(hem(), 120), 0.0},
      {"hem tipped by 120 degrees, step files", withSteps(turnedAboutX(hem(), 120), 3, false, true), 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder("facing_down");
    const int merror = run_deck(dir, "part", mesh_deck(c.mesh));
    const std::string summary = read_text(dir / "part.sum");
    const auto sum = read_lines(dir / "part.sum");
    if (c.blank == 0.0) {
      EXPECT_EQ(merror, kErrUnsoundBlank) << summary;
      EXPECT_NE(summary.find(" turned over in it where the part faces down: laid flat, "), std::string::npos)
          << summary;
      EXPECT_NE(summary.find(" back; give every element's nodes in the other order, or turn the part to face the draw "
                             "direction (+z); the result is not written\n"),
                std::string::npos)
          << summary;
      // No figure of a run refused, not even those of its steps before the last
      // that the step files gave as they passed.
      EXPECT_EQ(lineWith(sum, "blank  size"), "") << summary;
      EXPECT_EQ(lineWith(sum, "The calculated"), "") << summary;
      continue;
    }
    ASSERT_EQ(merror, 0) << summary;
    EXPECT_NEAR(summaryValue(sum, "blank  size"), c.blank, 1e-4);
  }
}

namespace {

// A flat plate of n x n square cells of the given side with the cells of the
// list (column, row from 0) left out: a blank with holes.
DeckMesh plateWithout(int n, double side, const std::vector<std::array<int, 2>>& gone) {
  DeckMesh m;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) m.nodes.push_back({side * i, side * j, 0.0});
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      if (std::find(gone.begin(), gone.end(), std::array<int, 2>{i, j}) != gone.end()) continue;
      const int a = j * (n + 1) + i + 1;
      m.elements.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  }
  return m;
}

// A saddle over 4 x 4 in n x n cells, z = rise (x^2 - y^2) / 4 about its middle
// (a dome with a rise: z = rise (x^2 + y^2) / 4), slit along y = 0 from its edge
// at x = -2 to its middle. The saddle's lips come to overlap in the blank, the
// more the steeper it is; the dome's open.
DeckMesh slitSaddle(int n, double rise, bool dome = false) {
  DeckMesh m;
  const double h = 4.0 / n;
  const auto at = [&](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const double x = -2.0 + i * h, y = -2.0 + j * h;
      m.nodes.push_back({x, y, rise * (x * x + (dome ? y * y : -y * y)) / 4.0});
    }
  }
  // The nodes of the slit's lower lip, its tip left out.
  const int middle = n / 2, first = static_cast<int>(m.nodes.size()) + 1;
  for (int i = 0; i < middle; ++i) m.nodes.push_back(m.nodes[static_cast<std::size_t>(at(i, middle) - 1)]);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      int c = at(i + 1, j + 1), d = at(i, j + 1);
      if (j + 1 == middle && i < middle) d = first + i;
      if (j + 1 == middle && i + 1 < middle) c = first + i + 1;
      m.elements.push_back({at(i, j), at(i + 1, j), c, d});
    }
  }
  return m;
}

}  // namespace

// A developed blank whose outline crosses itself lies over itself there. How
// far the outline runs over the blank, against how long the region is, tells a
// fold from the development's own approximation:
// - folds, refused in words: the hem (its return swung half round in the blank's
//   plane over its base; the previous builds completed with 3.2781, 3.2766
//   turned over or turned half round about its bend), a strip folded flat back
//   onto itself (1.5521 for 2.0, its first element twisted), a saddle slit
//   along half its width whose lips pass each other by a wedge (rising 0.5 in.
//   over 4 in.: by 0.35 in. along 2 in.);
// - pinches, developed with a note that names the place and the depth: saddles
//   whose lips pass each other by a sliver (rising 0.18 and 0.225 in. over 4
//   in.: by 2.5 and 4 % of their length; the first was refused at fine element
//   sizes, the second at all, where that length was more than a quarter of
//   an element), and nearly flat ones (rising 1 mm and 0.5 mm, by a
//   hundredth of an element and less: 16.0082 and 16.0021, their faceted areas,
//   as the builds before gave);
// Each in inches and in mm, scaled by 1e-3, 1 and 1e3: the same verdict (of
// those the solver runs at all: in inches scaled by 1e-3 its elements, down to
// 0.00006 in., are degenerate to the element check, merror 712; in mm scaled by
// 1e3 its areas, 1e10, do not fit their result fields, merror 2715; in every
// build).
TEST(SolverResults, ABlankIsRefusedForAFoldNotForAPinch) {
  const std::string said = "The developed blank is wrong: its outer outline crosses itself near node ";
  const std::string end = " in., so that the blank lies over itself there, as where the part folds back over a "
                          "bend or the edges of a slit come to overlap; develop the folded-back portion on its own, "
                          "tip the part so that no portion of it folds back over another, or cut the slit wider; the "
                          "result is not written\n";
  const std::string noted = " Note: the developed blank is pinched: its outer outline crosses itself near node ";
  // Two plates that share no node, the second over the first: their blanks lie
  // over each other, pieces not joined (the mesh check names them), no fold.
  DeckMesh pieces = plateWithout(2, 0.5, {});
  const DeckMesh upper = plateWithout(2, 0.5, {});
  const int first = static_cast<int>(pieces.nodes.size());
  for (auto n : upper.nodes) pieces.nodes.push_back({n[0] + 0.25, n[1] + 0.25, 0.0});
  for (auto e : upper.elements) {
    for (int& k : e) k += first;
    pieces.elements.push_back(e);
  }
  // A strip folded flat back onto itself across the side 2-3.
  DeckMesh folded;
  folded.nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}};
  folded.elements = {{1, 2, 3, 4}, {3, 2, 5, 6}};
  enum class Verdict { Sound, Pinched, Folded };
  const struct {
    const char* name;
    DeckMesh mesh;
    Verdict verdict;
    double blank;  // where developed (inches)
    // Pinched: how deep in the blank (inches), within a tenth; of the nearly
    // flat saddles, whose lips come to overlap by a few ten-thousandths of their
    // size and less, at most so deep (the development's figures, at other scales,
    // differ by that much).
    double depth;
  } cases[] = {
      {"hem", hem(), Verdict::Folded, 0, 0},
      {"hem turned over", turned_over(hem()), Verdict::Folded, 0, 0},
      {"hem turned 180 degrees about its bend", turnedAboutX(hem(), 180), Verdict::Folded, 0, 0},
      {"hem, linear strains", withSteps(hem(), 3, true), Verdict::Folded, 0, 0},
      {"strip folded flat", folded, Verdict::Folded, 0, 0},
      {"saddle slit, lips passing by a wedge", slitSaddle(16, 0.5), Verdict::Folded, 0, 0},
      {"saddle rising 0.225 in., slit", slitSaddle(16, 0.225), Verdict::Pinched, 16.27, 0.076},
      {"saddle rising 0.18 in., slit", slitSaddle(16, 0.18), Verdict::Pinched, 16.17, 0.049},
      {"saddle rising 1 mm, slit", slitSaddle(16, 1 / 25.4), Verdict::Pinched, 16.0082, 0.0024},
      {"saddle rising 0.5 mm, slit", slitSaddle(16, 0.5 / 25.4), Verdict::Pinched, 16.0021, 0.0006},
      {"dome, slit", slitSaddle(16, 0.2, true), Verdict::Sound, 16.2, 0},
      {"two plates apart lying over each other", pieces, Verdict::Sound, 2.0, 0},
      {"plate with a hole", plateWithout(8, 0.5, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}), Verdict::Sound, 15.0, 0},
      {"plate with two holes touching at a corner", plateWithout(8, 0.5, {{2, 2}, {3, 3}, {5, 5}}), Verdict::Sound,
       15.25, 0},
      {"plate with a hole touching its edge at a corner", plateWithout(8, 0.5, {{1, 1}, {0, 0}}), Verdict::Sound,
       15.5, 0},
  };
  const struct {
    double unit, scale;
  } sizes[] = {{1.0, 1.0}, {1.0, 1e3}, {25.4, 1e-3}, {25.4, 1.0}};
  for (const auto& c : cases) {
    for (const auto [unit, scale] : sizes) {
      {
        SCOPED_TRACE(std::string(c.name) + (unit == 1.0 ? " in inches" : " in mm") + ", scaled by " +
                     std::to_string(scale));
        const double factor = unit * scale;
        const fs::path dir = test_folder("crossed_outline");
        const int merror = run_deck(dir, "part", mesh_deck(scaled(c.mesh, factor)));
        const std::string summary = read_text(dir / "part.sum");
        const auto sum = read_lines(dir / "part.sum");
        if (c.verdict == Verdict::Folded) {
          EXPECT_EQ(merror, kErrUnsoundBlank) << summary;
          EXPECT_NE(summary.find(said), std::string::npos) << summary;
          EXPECT_NE(summary.find(end), std::string::npos) << summary;
          EXPECT_EQ(lineWith(sum, "blank  size"), "") << summary;
          continue;
        }
        ASSERT_EQ(merror, 0) << summary;
        const double part = summaryValue(sum, "part surface area"), blank = summaryValue(sum, "blank  size");
        EXPECT_NEAR(blank / (factor * factor), c.blank, 0.01 * c.blank) << summary;
        EXPECT_NEAR(blank, part, 1e-3 * part) << summary;
        const std::size_t note = summary.find(noted);
        EXPECT_EQ(note != std::string::npos, c.verdict == Verdict::Pinched) << summary;
        if (note == std::string::npos) continue;
        const std::size_t by = summary.find(" cross) by ", note);
        ASSERT_NE(by, std::string::npos) << summary;
        const double depth = std::strtod(summary.c_str() + by + 11, nullptr);
        if (c.depth > 0.01) {
          EXPECT_NEAR(depth / factor, c.depth, 0.1 * c.depth) << summary;
        } else {
          EXPECT_GT(depth, 0.0) << summary;
          EXPECT_LT(depth / factor, 1.1 * c.depth) << summary;
        }
      }
    }
  }

  // The hem moved so that the crossing it is refused for lies at the blank's
  // origin, the point that also stands for no crossing: the same crossing is found.
  const auto crossing = [&](const DeckMesh& mesh, double& x, double& y) {
    const fs::path dir = test_folder("crossed_outline");
    EXPECT_EQ(run_deck(dir, "part", mesh_deck(mesh)), kErrUnsoundBlank);
    const std::string summary = read_text(dir / "part.sum");
    const std::size_t at = summary.find("(at x ");
    const std::size_t sides = summary.find("where sides of elements ");
    if (at == std::string::npos || sides == std::string::npos) return std::string("none: ") + summary;
    std::sscanf(summary.c_str() + at, "(at x %lf, y %lf", &x, &y);
    return summary.substr(sides, summary.find(" cross)", sides) - sides);
  };
  double x = 0.0, y = 0.0;
  const std::string found = crossing(hem(), x, y);
  DeckMesh moved = hem();
  for (auto& n : moved.nodes) {
    n[0] -= x;
    n[1] -= y;
  }
  double mx = 1.0, my = 1.0;
  EXPECT_EQ(crossing(moved, mx, my), found);
  EXPECT_NEAR(mx, 0.0, 1e-3);
  EXPECT_NEAR(my, 0.0, 1e-3);
}

// The same part is judged alike at every element size: the saddle rising 0.18
// in. over 4 in., slit half way in, whose lips pass each other by 0.04 to 0.057
// in. along 2 in. in 8 x 8 to 64 x 64 cells, is developed with the note at every
// size (the elements' quarter refused it at 32 x 32 and finer); rising 0.5 in.,
// its lips passing by a wedge of 0.29 to 0.36 in. along 2.07 in., it is refused
// at every size, the refusal saying how deep along how long; in inches and (up to
// 32 x 32) in mm.
TEST(SolverResults, ACrossingIsJudgedAlikeAtEveryElementSize) {
  const struct {
    double rise;
    const char* said;
    double depth[2], length;  // depth within, length within 1.5 %, in inches
  } saddles[] = {
      {0.18, " Note: the developed blank is pinched: its outer outline crosses itself near node ", {0.035, 0.06}, 2.0},
      {0.5, "The developed blank is wrong: its outer outline crosses itself near node ", {0.28, 0.37}, 2.07},
  };
  for (const int n : {8, 16, 32, 64}) {
    for (const auto& saddle : saddles) {
      for (const double unit : {1.0, 25.4}) {
        if (n == 64 && unit != 1.0) continue;  // the finest in inches only, to keep the test short
        SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(n) + ", rising " + std::to_string(saddle.rise) +
                     (unit == 1.0 ? " in inches" : " in mm"));
        const fs::path dir = test_folder("crossing_by_size");
        const int merror = run_deck(dir, "part", mesh_deck(scaled(slitSaddle(n, saddle.rise), unit)));
        const std::string summary = read_text(dir / "part.sum");
        EXPECT_EQ(merror, saddle.rise == 0.5 ? kErrUnsoundBlank : 0) << summary;
        const std::size_t said = summary.find(saddle.said);
        ASSERT_NE(said, std::string::npos) << summary;
        const std::size_t by = summary.find(" cross) by ", said), along = summary.find(" in. along ", said);
        ASSERT_NE(by, std::string::npos) << summary;
        ASSERT_NE(along, std::string::npos) << summary;
        const double depth = std::strtod(summary.c_str() + by + 11, nullptr) / unit;
        const double length = std::strtod(summary.c_str() + along + 11, nullptr) / unit;
        EXPECT_GT(depth, saddle.depth[0]);
        EXPECT_LT(depth, saddle.depth[1]);
        EXPECT_NEAR(length, saddle.length, 0.015 * saddle.length);
      }
    }
  }
}

// A run that solves no step gives its start, the part laid flat, as its
// figures (the summary says that it is no developed blank); where that start has
// no size above 0 no blank was developed, and the run is refused in words: the
// deck unrolled round a tube with every element's nodes in the other order (it
// faces no draw direction; the previous build completed with -7.854 as its
// blank), in either strain measure; facing up, its start is taken as before. With steps the tube turned over develops as facing up.
TEST(SolverResults, AStartOfNoSizeIsNoBlank) {
  const std::string tube = read_text(fs::path(DREVANTO_SOURCE_DIR) / "fuzz" / "corpus" / "kolvex_deck_fuzzer" / "tube.zvi");
  // Block IV's records "label 1 1 0 1 a b c d" with their nodes as "a d c b".
  const auto reversed = [](std::string deck) {
    const std::string records[] = {"1 1 1 0 1 1 2 5 4", "2 1 1 0 1 2 3 6 5", "3 1 1 0 1 4 5 8 7",
                                   "4 1 1 0 1 5 6 9 8"};
    const std::string turned[] = {"1 1 1 0 1 1 4 5 2", "2 1 1 0 1 2 5 6 3", "3 1 1 0 1 4 7 8 5",
                                  "4 1 1 0 1 5 8 9 6"};
    for (int i = 0; i < 4; ++i) {
      const std::size_t at = deck.find(records[i]);
      if (at == std::string::npos) return std::string();
      deck.replace(at, records[i].size(), turned[i]);
    }
    return deck;
  };
  // The deck's third control row: linear strains (slot 25) and steps beyond 3 (slot 26).
  const auto controlled = [](std::string deck, bool linear, int extraSteps) {
    const std::string row = "0 1 0 1 0 -3 0 0 0 1\n";
    const std::size_t at = deck.find(row);
    if (at == std::string::npos) return std::string();
    deck.replace(at, row.size(),
                 "0 1 0 1 " + std::string(linear ? "1 " : "0 ") + std::to_string(extraSteps) + " 0 0 0 1\n");
    return deck;
  };
  ASSERT_NE(controlled(tube, true, -3), "");
  const struct {
    const char* name;
    std::string deck;
    double blank;  // 0: refused
    std::string said;
  } cases[] = {
      {"tube", tube, 7.854, kNoStepSolved},
      {"tube turned over", reversed(tube), 0.0, "comes out at -7.854 sq. in., as 4 of its elements lie turned over in it"},
      {"tube turned over, 3 steps", controlled(reversed(tube), false, 0), 4.0004, ""},
      {"tube turned over, linear strains", controlled(reversed(tube), true, -3), 0.0, "comes out at -7.854 sq. in."},
      {"tube, linear strains", controlled(tube, true, -3), 7.854, kNoStepSolved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder("start_of_no_size");
    const int merror = run_deck(dir, "part", c.deck);
    const std::string summary = read_text(dir / "part.sum");
    const auto sum = read_lines(dir / "part.sum");
    EXPECT_NE(summary.find(c.said), std::string::npos) << summary;
    if (c.blank == 0.0) {
      EXPECT_EQ(merror, kErrUnsoundBlank) << summary;
      EXPECT_NE(summary.find("No blank was developed: the deck asks for no step, and its start, the part laid flat, "),
                std::string::npos)
          << summary;
      EXPECT_NE(summary.find("; give every element's nodes in the other order, or give the deck steps\n"),
                std::string::npos)
          << summary;
      EXPECT_EQ(lineWith(sum, "blank  size"), "") << summary;
      continue;
    }
    ASSERT_EQ(merror, 0) << summary;
    EXPECT_NEAR(summaryValue(sum, "blank  size"), c.blank, 1e-4);
  }
}

TEST(SolverResults, SlidingNodesKeepTheirDisplacementAlongTheirDirection) {
  const double angles[] = {0.0, 0.5, 1.5707963};
  for (double theta : angles) {
    SCOPED_TRACE("angle " + std::to_string(theta));
    const fs::path dir = test_folder("sliding");
    DeckMesh m;
    for (int j = 0; j <= 3; ++j) {
      for (int i = 0; i <= 3; ++i) m.nodes.push_back({1.0 * i, 1.0 * j, 0.0});
    }
    for (int e = 0; e < 9; ++e) {
      const int a = (e / 3) * 4 + e % 3 + 1;
      m.elements.push_back({a, a + 1, a + 5, a + 4});
    }
    const double offset = 0.1;
    for (int j = 0; j <= 3; ++j) {
      m.entries.push_back({4 * j + 1, 110000, 0.0, 0.0, 0.0, false});  // left edge held
      m.entries.push_back({4 * j + 4, 0, offset, 0.0, theta, true});   // right edge slides
    }
    Solver s;
    ASSERT_EQ(run_deck(dir, "slide", mesh_deck(m), s), 0);
    for (int j = 0; j <= 3; ++j) {
      const int n = 4 * j + 4;
      const double ux = s.cflat(1, n) - s.coord(1, n), uy = s.cflat(2, n) - s.coord(2, n);
      EXPECT_NEAR(std::cos(theta) * ux + std::sin(theta) * uy, offset, 1e-6) << n;
      EXPECT_NEAR(s.cflat(1, 4 * j + 1), s.coord(1, 4 * j + 1), 1e-12);
    }
    EXPECT_FALSE(hasScratch(dir));
  }
}

// A cone cut open along one side (360 degrees round in 48 cells, the radii 1 to
// 3) has to open from a ring, the part laid flat, to a part of one; the steeper
// it stands, the farther its elements turn. The development goes on past the
// deck's steps while its last step still turns them, and brings each cone to
// its area (the previous build after 3 steps: +0.23 % at 30 degrees, +1.3 % at
// 45, +4.0 % at 60), whatever the unit, the steps asked for and the step files;
// a run that may take no more steps says that it stopped short. A cone standing
// 15 degrees from flat comes to rest in the deck's steps, as before.
TEST(SolverResults, ADevelopmentWhoseElementsStillTurnGoesOnUntilTheyRest) {
  const std::string wentOn = "The development went on past the deck's ";
  const std::string shortOf = "The development stopped short: after 4 steps its elements still turn (the last step by ";
  const struct {
    const char* name;
    DeckMesh mesh;
    int stepLimit;     // the steps the run may take at most (0: as many as it needs)
    std::string said;  // the summary's note, with the steps (none where the deck's steps do)
  } cases[] = {
      {"15 degrees", conePanel(360.0, 15.0, 48), 0, ""},
      {"30 degrees", conePanel(360.0, 30.0, 48), 0, wentOn + "3 steps while its elements still turned: they came to "
                                                          "rest after 4 steps"},
      {"45 degrees", conePanel(360.0, 45.0, 48), 0, "came to rest after 5 steps"},
      {"60 degrees", conePanel(360.0, 60.0, 48), 0, "came to rest after 6 steps"},
      {"60 degrees, in mm", scaled(conePanel(360.0, 60.0, 48), 25.4), 0, "came to rest after 6 steps"},
      {"60 degrees, linear strains", withSteps(conePanel(360.0, 60.0, 48), 3, true), 0, "came to rest after 5 steps"},
      {"60 degrees, one step", withSteps(conePanel(360.0, 60.0, 48), 1), 0,
       wentOn + "1 step while its elements still turned: they came to rest after 6 steps"},
      {"60 degrees, step files", withSteps(conePanel(360.0, 60.0, 48), 3, false, true), 0,
       "came to rest after 6 steps"},
      {"60 degrees, at most 4 steps", conePanel(360.0, 60.0, 48), 4, shortOf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder("turning");
    Solver s;
    s.stepLimit = c.stepLimit;
    ASSERT_EQ(run_deck(dir, "cone", mesh_deck(c.mesh), s), 0) << read_text(dir / "cone.sum");
    const std::string summary = read_text(dir / "cone.sum");
    const auto sum = read_lines(dir / "cone.sum");
    const double area = mesh_area(c.mesh), blank = summaryValue(sum, "blank  size");
    if (c.said.empty()) {
      EXPECT_EQ(summary.find("The development "), std::string::npos) << summary;
      EXPECT_NEAR(blank, area, 5e-4 * area);
      continue;
    }
    EXPECT_NE(summary.find(c.said), std::string::npos) << summary;
    if (c.stepLimit == 0) {
      EXPECT_NEAR(blank, area, 1e-3 * area);
    } else {
      EXPECT_NE(summary.find("% of the part's area), so that its blank, thickness and strains are not yet the part's"),
                std::string::npos)
          << summary;
      EXPECT_GT(blank, 1.005 * area);
    }
    // The note stands before the final step's figures, and the work files are gone.
    EXPECT_LT(summary.find(c.said), summary.rfind("blank  size"));
    EXPECT_FALSE(hasScratch(dir));
  }
}

// Whether a development goes on at the step that was to be its last: one that
// settles turns its elements less each step past the deck's; one that turns
// them no less than the step before (a wall sliding over the bottom of a cup
// that lacks the fillet between them) stops short at once, not after 50 steps.
TEST(SolverResults, ADevelopmentGoesOnOnlyWhileItSettles) {
  const struct {
    const char* name;
    int istep, stepLimit;
    double lastShare, share;  // of the part's area turned in the step before and in this one
    Development expected;
    int deckSteps = 3;
  } cases[] = {
      {"at rest in the deck's steps", 3, 0, 0.0, 1e-4, Development::AtRest},
      {"still turning at the deck's last step", 3, 0, 0.0, 1e-2, Development::GoingOn},
      {"turning less than the step before", 5, 0, 2e-2, 1e-2, Development::GoingOn},
      {"at rest past the deck's steps", 6, 0, 2e-2, 1e-4, Development::AtRest},
      {"turning as much as the step before", 5, 0, 1e-2, 1e-2, Development::StoppedShort},
      {"turning more than the step before", 4, 0, 1e-3, 3e-3, Development::StoppedShort},
      {"at the run's last step", 4, 4, 2e-2, 1e-2, Development::StoppedShort},
      {"at the fiftieth step", 50, 0, 2e-2, 1e-2, Development::StoppedShort},
      // A deck of no steps gives the start: nothing goes on from it, nothing is said.
      {"a deck of no steps, its start turned", 1, 0, 0.0, 1e-2, Development::Fixed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Solver s;
    s.deckSteps = c.deckSteps;
    s.noStepSolved = c.deckSteps == 0;
    s.istep = s.nstep = c.istep;
    s.stepLimit = c.stepLimit;
    s.lastTurning = c.lastShare;
    Turning t;
    t.add(1.0, std::acos(1.0 - c.share));
    EXPECT_EQ(judge_development(s, t), c.expected);
  }
}

TEST(SolverResults, BundledSquareCupDevelopsItsBlank) {
  const fs::path dir = test_folder("square_cup");
  const std::string deck = read_text(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi");
  ASSERT_FALSE(deck.empty());
  Solver s;
  ASSERT_EQ(run_deck(dir, "square_cup", deck, s), 0);
  const auto sum = read_lines(dir / "square_cup.sum");
  const double part = summaryValue(sum, "part surface area"), blank = summaryValue(sum, "blank  size");
  EXPECT_NEAR(part, 39.50, 0.01);
  EXPECT_NEAR(blank, part, 0.02 * part);  // a drawn cup keeps about its area
  EXPECT_NE(lineWith(sum, "Punch Force: "), "");
  EXPECT_FALSE(hasScratch(dir));
}

// Under the linear strain option (control slot 25) the thickness exp(eps1 + eps2)
// of the sheet's keeps the volume only to first order: the bundled cup's blank is
// sound all the same (the previous build's 38.2695 sq. in.), judged by the area
// stretch of the linear strains. A turned-over domed can is still no blank.
TEST(SolverResults, TheLinearStrainOptionIsJudgedInItsOwnMeasure) {
  const fs::path dir = test_folder("linear_strain");
  const std::string deck = read_text(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi");
  ASSERT_EQ(run_deck(dir, "cup", replace_line(deck, "0 0 0 0 0 2 0 0 0 1", "0 0 0 0 1 2 0 0 0 1")), 0)
      << read_text(dir / "cup.sum");
  const auto sum = read_lines(dir / "cup.sum");
  EXPECT_NE(lineWith(sum, "Linear strain calculation"), "");
  EXPECT_NEAR(summaryValue(sum, "blank  size"), 38.2695, 1e-4);

  std::vector<std::array<double, 2>> profile;
  for (int i = 0; i <= 6; ++i) {
    const double a = 0.25 * M_PI * i / 6;
    profile.push_back({std::sqrt(2.0) * std::sin(a), std::sqrt(2.0) * (1.0 - std::cos(a))});
  }
  for (int i = 1; i <= 20; ++i) profile.push_back({1.0, profile[6][1] + 5.0 * i / 20});
  const std::string can = mesh_deck(turned_over(revolved_mesh(profile, 24)));
  EXPECT_EQ(run_deck(dir, "can", replace_line(can, "0 0 0 0 0 0 0 0 0 1", "0 0 0 0 1 0 0 0 0 1")), kErrUnsoundBlank);
  EXPECT_NE(lineWith(read_lines(dir / "can.sum"), "The developed blank is wrong: its size comes out at -"), "");
}

// The front taken one pivot at a time through paged partitions, and in core in
// batches with the equation stream in memory or paged to its scratch file (by a
// writer thread or by the eliminating one; element records in memory, on file,
// or only the load vectors and solutions in memory), develop the same blank up
// to round-off: the bundled example and a larger cup.
TEST(SolverResults, FrontInCoreOrPagedDevelopsTheSameBlank) {
  struct Run {
    const char* name;
    long buffer;  // 0: from -ram
    bool writer = true;  // a second thread writes the paged stream
    long records = -1;  // doubles of element records held in memory (-1: from -ram, which holds them all)
  };
  const Run runs[] = {{"in core", 0},
                      {"stream paged", 300000},
                      {"stream paged by the eliminating thread, element records on file", 300000, false, 0},
                      {"stream paged, element vectors in memory, matrices on file", 300000, true, 36 * 5000},
                      {"front paged", 10000}};
  const std::string decks[] = {read_text(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi"),
                               mesh_deck(cup_mesh(cup_of_size(4000, true)))};
  for (const std::string& deck : decks) {
    ASSERT_FALSE(deck.empty());
    std::vector<double> first;
    std::string firstForce;
    for (const Run& r : runs) {
      SCOPED_TRACE(r.name);
      const fs::path dir = test_folder("front_paths");
      Solver s;
      s.front = std::make_shared<FrontState>();
      s.front->forcedBuffer = r.buffer;
      s.front->streamWriter = r.writer;
      s.front->holdBudget = r.records;
      ASSERT_EQ(run_deck(dir, "cup", deck, s), 0);
      EXPECT_EQ(s.front->npart == 1, r.buffer != 10000);
      EXPECT_EQ(s.front->streamPageWrites == 0, r.buffer == 0);
      std::vector<double> flat;
      double size = 0.0;
      for (int i = 1; i <= s.npoin; ++i) {
        for (int d = 1; d <= 2; ++d) {
          flat.push_back(s.cflat(d, i));
          size = std::max(size, std::fabs(s.cflat(d, i)));
        }
      }
      const std::string force = lineWith(read_lines(dir / "cup.sum"), "Punch Force: ");
      if (first.empty()) {
        first = flat;
        firstForce = force;
        continue;
      }
      ASSERT_EQ(flat.size(), first.size());
      double worst = 0.0;
      for (std::size_t k = 0; k < flat.size(); ++k) worst = std::max(worst, std::fabs(flat[k] - first[k]));
      EXPECT_LT(worst, 1e-9 * size);
      if (r.buffer == 300000) {
        EXPECT_EQ(worst, 0.0);  // where the stream and the records live changes no arithmetic
      }
      EXPECT_EQ(force, firstForce);
    }
  }
}

TEST(SolverResults, StepFilesAndOnePointOutput) {
  const fs::path dir = test_folder("step_files");
  PlateOptions o;
  o.n = 2;
  o.size = 2.0;
  o.extraSteps = 0;
  // Control slots 24 (one line per quadrilateral) and 29 (Step files).
  const std::string deck = replace_line(plate_deck(o), "0 0 0 0 0 0 0 0 0 1", "0 0 0 1 0 0 0 0 1 1");
  ASSERT_EQ(run_deck(dir, "plate", deck), 0);
  const int ids[5] = {0, 1, 2, 3, 4}, nodeIds[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const int conn[20] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};
  for (const char* name : {"plateStep1.zvo", "plateStep2.zvo", "plate.zvo"}) {
    SCOPED_TRACE(name);
    int status = -1;
    QZVZvoData data(dir / name, 4, ids, 9, nodeIds, conn, 1, status);
    ASSERT_EQ(status, 0) << data.GetMessage();
    EXPECT_EQ(data.counts[1], 16);  // the count line still counts four points a quadrilateral
    for (const auto& element : data.points) EXPECT_EQ(element.size(), 1u);
    EXPECT_TRUE(data.hasEnergy);
  }
  // Every step reports its areas in the summary.
  int reports = 0;
  for (const std::string& l : read_lines(dir / "plate.sum")) reports += l.find("blank  size") != std::string::npos;
  EXPECT_EQ(reports, 3);
}

TEST(SolverResults, AdvancedIterationStillDevelopsThePanel) {
  const fs::path dir = test_folder("advanced");
  const double phi = 90.0 * 3.14159265358979 / 180.0;
  DeckMesh m = cylinder(3.0, phi, 2.0, 12, 3, false);
  m.extraSteps = 2;
  // Control slot 11: the strain correction between steps.
  const std::string deck = replace_line(mesh_deck(m), "0 0 0 0 0 0 0 0 0 0", "1 0 0 0 0 0 0 0 0 0");
  ASSERT_EQ(run_deck(dir, "panel", deck), 0);
  const auto sum = read_lines(dir / "panel.sum");
  EXPECT_NE(lineWith(sum, "Advanced stress-strain iteration scheme"), "");
  const double faceted = 2.0 * 3.0 * std::sin(0.5 * phi / 12) * 12 * 2.0;
  EXPECT_LT(std::fabs(summaryValue(sum, "blank  size") - faceted), 0.005 * faceted);
}

TEST(SolverResults, QuadraticElementsDevelopAPanel) {
  // A cylindrical panel of nine-node quadrilaterals and six-node triangles on a
  // (2 nu + 1) x (2 nv + 1) node grid.
  for (bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "six-node triangles" : "nine-node quadrilaterals");
    const fs::path dir = test_folder("quadratic");
    const int nu = 6, nv = 2;
    const double r = 4.0, phi = 1.2, w = 2.0;
    DeckMesh m;
    const int cols = 2 * nu + 1;
    for (int j = 0; j <= 2 * nv; ++j) {
      for (int i = 0; i < cols; ++i) {
        const double a = -0.5 * phi + phi * i / (2 * nu);
        m.nodes.push_back({r * std::sin(a), w * j / (2 * nv), r * std::cos(a)});
      }
    }
    auto id = [&](int i, int j) { return j * cols + i + 1; };
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu; ++i) {
        const int x = 2 * i, y = 2 * j;
        if (triangles) {
          m.elements.push_back({id(x, y), id(x + 1, y), id(x + 2, y), id(x + 1, y + 1), id(x, y + 2), id(x, y + 1)});
          m.elements.push_back({id(x + 2, y), id(x + 2, y + 1), id(x + 2, y + 2), id(x + 1, y + 2), id(x, y + 2),
                                id(x + 1, y + 1)});
        } else {
          m.elements.push_back({id(x, y), id(x + 1, y), id(x + 2, y), id(x + 2, y + 1), id(x + 2, y + 2),
                                id(x + 1, y + 2), id(x, y + 2), id(x, y + 1), id(x + 1, y + 1)});
        }
      }
    }
    m.extraSteps = 2;
    ASSERT_EQ(run_deck(dir, "panel", mesh_deck(m)), 0);
    const auto sum = read_lines(dir / "panel.sum");
    const double part = summaryValue(sum, "part surface area"), blank = summaryValue(sum, "blank  size");
    const double arc = r * phi * w;
    EXPECT_NEAR(part, arc, 0.005 * arc);
    EXPECT_NEAR(blank, part, 0.005 * part);
    EXPECT_FALSE(hasScratch(dir));
  }
}

}  // namespace kolvex::test

namespace kolvex::test {

namespace {

// Decks whose result files were kept as references: flat and scrambled plates,
// developable panels (with triangles), square and round cups of fronts wider
// than one register block. Setting KOLVEX_REFERENCE_DECKS to a folder writes the
// decks there instead, so that the references can be made again.
struct ReferenceDeck {
  const char* name;
  std::string (*deck)();
};

const ReferenceDeck kReferenceDecks[] = {
    {"plate", [] {
       PlateOptions o;
       o.n = 5;
       o.extraSteps = 0;
       return plate_deck(o);
     }},
    {"scrambled_plate", [] {
       PlateOptions o;
       o.n = 6;
       o.extraSteps = 0;
       o.scramble = true;
       return plate_deck(o);
     }},
    {"panel", [] {
       DeckMesh m = cylinder(5.0, 60.0 * 3.14159265358979 / 180.0, 3.0, 12, 4, false);
       m.extraSteps = 2;
       return mesh_deck(m);
     }},
    {"panel_triangles", [] {
       DeckMesh m = cylinder(2.0, 120.0 * 3.14159265358979 / 180.0, 2.5, 16, 4, true);
       m.extraSteps = 2;
       return mesh_deck(m);
     }},
    {"square_cup", [] { return mesh_deck(cup_mesh(CupShape{8, 5.0, false})); }},
    {"round_cup", [] { return mesh_deck(cup_mesh(CupShape{8, 5.0, true})); }},
};

// Whether two result lines agree within round-off: the same words, and numbers
// that differ by at most one and a half units of their last printed digit (or
// by less than 1e-6).
// Field angleField (from 0; -1 none) is a direction, the same modulo pi.
bool sameWithinRoundOff(const std::string& got, const std::string& want, int angleField, std::string& why) {
  std::istringstream a(got), b(want);
  std::string x, y;
  for (int field = 0;; ++field) {
    const bool more = static_cast<bool>(a >> x), other = static_cast<bool>(b >> y);
    if (more != other) {
      why = "a different number of fields";
      return false;
    }
    if (!more) return true;
    if (x == y) continue;
    std::string xs = x, ys = y;
    std::replace(xs.begin(), xs.end(), 'D', 'E');
    std::replace(ys.begin(), ys.end(), 'D', 'E');
    char* endX = nullptr;
    char* endY = nullptr;
    const double vx = std::strtod(xs.c_str(), &endX), vy = std::strtod(ys.c_str(), &endY);
    if (*endX != '\0' || *endY != '\0' || xs.empty() || ys.empty()) {
      why = "'" + x + "' for '" + y + "'";
      return false;
    }
    // The unit of the last digit: of the fraction, or of the mantissa before the exponent.
    const std::size_t e = ys.find('E'), point = ys.find('.');
    double unit = 1.0;
    if (point != std::string::npos) {
      const std::size_t digits = (e == std::string::npos ? ys.size() : e) - point - 1;
      unit = std::pow(10.0, -static_cast<double>(digits));
      if (e != std::string::npos) unit *= std::pow(10.0, std::atoi(ys.c_str() + e + 1));
    }
    // The exponent fields of values that should be zero (the edge stresses of a
    // developable panel, differences of nodal values) are round-off themselves:
    // apart by less than 1e-6 (psi against stresses of 10^4, a true strain
    // below the last decimal of the per-cent fields) they agree.
    const double tolerance = std::max(1.5 * unit, 1e-6);
    const double apart = field == angleField ? std::fabs(std::remainder(vx - vy, 3.14159265358979)) : std::fabs(vx - vy);
    if (apart > tolerance) {
      why = "'" + x + "' for '" + y + "'";
      return false;
    }
  }
}

}  // namespace

// Every reference deck develops as it did before the solver was made faster:
// the result file line for line, its numbers within round-off (the blocked
// elimination takes each entry's terms in the same order; only their rounding
// may move a last digit). The run's date and times are left out.
TEST(SolverResults, ResultFilesAgreeWithTheirReferences) {
  const fs::path references = fs::path(DREVANTO_SOURCE_DIR) / "solver" / "tests" / "data" / "results";
  if (const char* out = std::getenv("KOLVEX_REFERENCE_DECKS")) {
    for (const ReferenceDeck& r : kReferenceDecks) write_text(fs::path(out) / (std::string(r.name) + ".zvi"), r.deck());
    GTEST_SKIP() << "decks written to " << out;
  }
  for (const ReferenceDeck& r : kReferenceDecks) {
    SCOPED_TRACE(r.name);
    const fs::path dir = test_folder(std::string("reference_") + r.name);
    ASSERT_EQ(run_deck(dir, r.name, r.deck()), 0);
    const std::vector<std::string> got = read_lines(dir / (std::string(r.name) + ".zvo"));
    const std::vector<std::string> want = read_lines(references / (std::string(r.name) + ".zvo"));
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    int differing = 0;
    bool elementLines = false;
    for (std::size_t i = 0; i < want.size(); ++i) {
      // The element lines' strain direction: a principal direction, which
      // round-off may turn by half a turn where the angle wraps.
      if (want[i].rfind("**********", 0) == 0) elementLines = want[i].rfind("**********elem", 0) == 0;
      if (want[i].find("was run on:") != std::string::npos || want[i].find("starting at:") != std::string::npos) continue;
      if (got[i] != want[i]) ++differing;
      std::string why;
      ASSERT_TRUE(sameWithinRoundOff(got[i], want[i], elementLines ? 6 : -1, why)) << "line " << i + 1 << ": " << why << "\n"
                                                            << got[i] << "\n" << want[i];
    }
    // Round-off moves a last digit here and there, never most of the file.
    EXPECT_LT(differing, static_cast<int>(want.size() / 20)) << differing << " of " << want.size() << " lines";
  }
}

}  // namespace kolvex::test
