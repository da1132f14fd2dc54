// What the deck readers leave in the model: control-line switches, displacement
// tables, loads, user curves, and the mesh tables of the orientation estimate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "CupMesh.h"
#include "PlateDeck.h"
#include "element/Orientation.h"

namespace fs = std::filesystem;
using namespace kolvex;
using namespace kolvex::test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kCtl1 = "9 4 2 1 0 0 0 0 0 0";
const std::string kCtl3 = "0 0 0 0 0 -3 0 0 0 1";
const std::string kCont2 = "0 0 0 0 0 1";  // first line with this text: continuation line 2

TEST(ControlLine, SwitchesAndCounts) {
  struct Case {
    std::string line1, line3;
    int slot7, slot10;
    double tube;
    const char* summary;
  } cases[] = {
      {"9 4 2 1 0 0 0 0 0 100", kCtl3, 0, 1, 0.0, ">>>Special Unfolding for Hydroforming is ON"},
      {"9 4 2 1 0 0 0 0 0 101", kCtl3, 0, 2, 0.101, ">>> Unfolding on Tube for Hydroforming is ON"},
      {"9 4 2 1 0 0 1 0 0 0", "0 0 1 0 0 -3 0 0 0 1", 0, 0, 0.0, ""},  // slot 23 clears slot 7
  };
  for (const Case& c : cases) {
    fs::path dir = test_folder("control");
    std::string d = replace_line(plate_deck(), kCtl1, c.line1);
    d = replace_line(d, kCtl3, c.line3);
    Solver s;
    run_deck(dir, "plate", d, s);
    EXPECT_EQ(s.ctl[7], c.slot7);
    EXPECT_EQ(s.ctl[10], c.slot10);
    EXPECT_DOUBLE_EQ(s.tubeParam, c.tube);
    EXPECT_TRUE(contains(read_text(dir / "plate.sum"), c.summary)) << c.summary;
  }
}

TEST(ControlLine, StepCountsAndContinuationLimit) {
  for (auto [extra, steps] : {std::pair{0, 3}, std::pair{-3, 0}, std::pair{-5, 0}, std::pair{4, 7}}) {
    PlateOptions o;
    o.extraSteps = extra;
    fs::path dir = test_folder("stepcount");
    Solver s;
    ASSERT_EQ(run_deck(dir, "plate", plate_deck(o), s), 0);
    EXPECT_TRUE(contains(read_text(dir / "plate.jad"), "The number of steps is " + fmtI(steps, 3))) << extra;
  }
  // Continuation flags that stay 1 stop after 40 lines; the next record must then end block II.
  std::string d = plate_deck();
  std::string many;
  for (int k = 0; k < 45; ++k) many += (k == 0 ? "5 0 0 0 0 1" : "0 0 0 0 0 1") + std::string("\n");
  d = replace_line(d, "5 0 0 0 0 1", many.substr(0, many.size() - 1));
  fs::path dir = test_folder("continuation");
  Solver s;
  run_deck(dir, "plate", d, s);
  EXPECT_EQ(s.ncont, 40);
}

TEST(DeckInput, DisplacementTablesBecomeOneEntryPerNode) {
  std::string d = replace_line(plate_deck(), kCtl1, "9 4 2 1 0 3 0 0 0 0");
  d = replace_line(d, kCont2, "0 0 0 1 0 1");
  d = replace_line(d, "block VIII - Nodal Displacement Tables",
                   "block VIII - Nodal Displacement Tables\n1 3 0 0 1 0\n"
                   "1 100000 0.5 0.0 0 0 0 0.0 0.0\n1 10000 0.0 0.25 0 0 0 0.0 0.0\n"
                   "3 1000 0.0 0.0 0 0 0 0.0 0.0");
  fs::path dir = test_folder("displacements");
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", d, s), 0);
  // Node 1: x by the first line, y by the second; node 3's code 001000 fixes nothing.
  EXPECT_EQ(s.ifpre(1), 1);
  EXPECT_EQ(s.ifpre(2), 1);
  EXPECT_EQ(s.ifpre(5), 0);
  EXPECT_EQ(s.ifpre(6), 0);
  ASSERT_EQ(s.nvfix, 1);
  EXPECT_EQ(s.nofix(1), 1);
  EXPECT_EQ(s.presc(1, 1), 0.5);
  EXPECT_EQ(s.presc(2, 1), 0.25);

  // nvfix = 3 without tables: one table is expected (and its header is missing).
  std::string noTables = replace_line(plate_deck(), kCtl1, "9 4 2 1 0 3 0 0 0 0");
  Solver t;
  EXPECT_EQ(run_deck(dir, "plate", noTables, t), 91);
  EXPECT_EQ(t.ntabd, 1);
}

TEST(DeckInput, PressurePadsOnlyBehindTheTitleWithP) {
  const std::string pads = "0 1\n0 1 10.0 0 0\n2 1 20.0 1 0 1 1";
  fs::path dir = test_folder("pads");
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", replace_line(plate_deck(), "block IX - PRESSURE PAD", "block IX PRESSURE PAD\n" + pads), s),
            0);
  EXPECT_EQ(s.ppad(1, 2), 20.0);
  EXPECT_EQ(s.ppad(2, 2), 0.0);
  EXPECT_EQ(s.ppad(4, 2), 20.0);
  Solver t;
  ASSERT_EQ(run_deck(dir, "plate", replace_line(plate_deck(), "block IX - PRESSURE PAD", "block IX - PRESSURE PAD\n" + pads), t),
            0);
  EXPECT_EQ(t.ppad(1, 2), 0.0);
}

// The control line counts the elements with a set; lines with set 0 follow
// them and take no element number. A set-0 line among the counted ones leaves
// an element without data and ends the run with its message.
TEST(DeckInput, SkippedElementLinesTakeNoNumber) {
  std::string d = replace_line(plate_deck(), "1 1 1 0 1 1 2 5 4", "");
  d = replace_line(d, "4 1 1 0 1 5 6 9 8", "4 1 1 0 1 5 6 9 8\n1 0 1 0 1 1 2 5 4");
  d = replace_line(d, "9 4 2 1 0 0 0 0 0 0", "9 3 2 1 0 0 0 0 0 0");
  fs::path dir = test_folder("skipped");
  Solver s;
  EXPECT_EQ(run_deck(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.nelem, 3);
  EXPECT_EQ(s.elmlab(1), 2);
  EXPECT_EQ(s.ltype(3), 1);

  Solver t;
  EXPECT_EQ(run_deck(dir, "plate", replace_line(plate_deck(), "1 1 1 0 1 1 2 5 4", "1 0 1 0 1 1 2 5 4"), t), 53);
  EXPECT_TRUE(contains(read_text(dir / "plate.sum"),
                       " Wrong element data: 1 of the 4 element lines have the set number 0;"))
      << read_text(dir / "plate.sum");
}

std::string replace_text(std::string d, const std::string& from, const std::string& to) {
  const std::size_t at = d.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) d.replace(at, from.size(), to);
  return d;
}

TEST(Loads, ZonesBeadsBendsAndLockedNodes) {
  std::string d = replace_line(plate_deck(), "0 0 0 0 0 -3 0 0 0 1", "0 0 0 0 0 -3 0 2 0 1");
  d = replace_line(d, "block XII - Blankholder Force",
                   "block XII - Blankholder Force\n1 1 0.0 0 0.0 0.0 1 0 0 0.0 0\n2 1 0.0 0 0.0 0.0 0 0 0 0.0 0\n"
                   "1 1 0 2\n100.0 0.5 120.0 0.25\n3 4 0 7\n1.0 1.0 1.0 1.0");
  d = replace_text(d, "block XV - Bendline Tables\n0 0 0",
                   "block XV - Bendline Tables\n1 2 1\ncomment\n"
                   "3 0 0 0 0 0 0 0 0\n3 1 -1.0 0.0 1.0 0.0 0.2 0.1 90.0");
  d = replace_text(d, "block XVII - Drawbead Tables\n0 0 0",
                   "block XVII - Drawbead Tables\n0 1 1\n4 1 0.0 -1.0 0.0 1.0 150.0 0.01");
  d = replace_text(d, "block XVIII - Lockbead Tables\n0 0 0", "block XVIII - Lockbead Tables\n0 2 1\n5 1\n6 0");
  fs::path dir = test_folder("loads");
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.ltrel(1, 1), 1);
  EXPECT_EQ(s.ltrnd(2, 1, 1), 2);  // first and third node number of a linear element
  EXPECT_EQ(s.trlen(1, 1), 1.0);
  EXPECT_EQ(s.trload(1, 2, 1, 1), 120.0);
  EXPECT_EQ(s.trload(2, 2, 1, 1), 0.25);
  EXPECT_EQ(s.ltrel(1, 2), 0);  // inactive zone: read, not stored
  ASSERT_EQ(s.nbend, 1);
  EXPECT_EQ(s.lbend(3), 1);
  EXPECT_NEAR(s.bendrec[0].p1[0], 0.0, 1e-15);  // element 3 spans x 0..1, y 1..2
  EXPECT_NEAR(s.bendrec[0].p2[0], 1.0, 1e-15);
  EXPECT_NEAR(s.bendrec[0].p1[1], 1.5, 1e-15);
  EXPECT_NEAR(s.bendrec[0].length, 1.0, 1e-15);
  EXPECT_NEAR(s.bendrec[0].frictionFactor, std::exp(0.1 * 90 * 0.017453299835324287) - 1.0, 1e-15);
  EXPECT_EQ(s.lbead(4), -1);
  EXPECT_EQ(s.lbead(1), 1);
  EXPECT_EQ(s.beadrec[0].offset, -0.01);
  ASSERT_EQ(s.nlock, 1);
  EXPECT_EQ(s.lockrec[0].node, 5);
  EXPECT_EQ(s.ifpre(9), 1);
  EXPECT_EQ(s.ifpre(10), 1);
  ASSERT_EQ(s.nvfix, 1);  // the locked node became a prescribed entry
  EXPECT_EQ(s.nofix(1), 5);
}

TEST(Loads, WrongCountsStopTheReader) {
  struct Case {
    const char* from;
    const char* to;
    int merror;
    const char* text;
  } cases[] = {
      {"block XVII - Drawbead Tables\n0 0 0", "block XVII - Drawbead Tables\n0 1 0\n4 1 0.0 -1.0 0.0 1.0 150.0 0.01", 63,
       "Wrong drawbead data"},
      {"block XV - Bendline Tables\n0 0 0", "block XV - Bendline Tables\n0 1 1\n9 1 -1.0 0.0 1.0 0.0 0.2 0.1 90.0", 69,
       "Wrong bendline data"},
      {"block XV - Bendline Tables\n0 0 0", "block XV - Bendline Tables\n0 1 1\n3 1 -1.0 0.0 1.0 0.0 0.00001 0.1 90.0",
       691, "too small bending radius, element 3"},
      {"block XVIII - Lockbead Tables\n0 0 0", "block XVIII - Lockbead Tables\n0 2 1\n5 1\n6 1", 65,
       "Wrong LockedBead data"},
  };
  for (const Case& c : cases) {
    std::string d = plate_deck();
    const std::size_t at = d.find(c.from);
    ASSERT_NE(at, std::string::npos);
    d.replace(at, std::string(c.from).size(), c.to);
    fs::path dir = test_folder("loads_wrong");
    EXPECT_EQ(run_deck(dir, "plate", d), c.merror) << c.text;
    EXPECT_TRUE(contains(read_text(dir / "plate.sum"), c.text)) << c.text;
  }
}

TEST(UserCurves, ResampledOnTheFixedGrid) {
  PlateOptions o;
  o.nmats = 3;
  std::string d = plate_deck(o);
  d = replace_line(d, "1 0 0 0 0 0.0 0.0 'steel'", "1 3 0 0 0 0.0 0.0 'dc04, soft'");
  d = replace_line(d, "2 0 0 0 0 0.0 0.0 'steel'", "2 0 0 0 0 0.0 0.0 'none'\n0.0 0.0\n0.1 40000.0\n0.3 60000.0");
  fs::path dir = test_folder("curves");
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.nucurv, 1);
  EXPECT_EQ(s.npts(1), 200);
  EXPECT_EQ(s.npts(2), 0);
  EXPECT_EQ(s.sscx(2, 1), 0.02);
  EXPECT_NEAR(s.sscx(200, 1), 1.01, 1e-12);
  EXPECT_EQ(s.sscy(1, 1), 0.0);
  EXPECT_NEAR(s.sscy(2, 1), 8000.0, 1e-9);
  EXPECT_NEAR(s.sscy(200, 1), 60000.0 + 100000.0 * 0.71, 1e-6);  // extended along the last segment
}

TEST(Orientation, MeshTablesOfAPlate) {
  PlateOptions o;
  o.n = 3;
  fs::path dir = test_folder("orientation");
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", plate_deck(o), s), 0);
  // Element 5 is the centre of the 3 x 3 plate: four neighbours.
  std::set<int> around;
  for (int j = 1; j <= 4; ++j) around.insert(s.neigh(5, j));
  EXPECT_EQ(around, (std::set<int>{2, 4, 6, 8}));
  EXPECT_EQ(s.neigh(1, 1), 0);  // the bottom side of the corner element is free
  ASSERT_EQ(s.fside.size(), 12u);
  EXPECT_EQ(s.nbnd, 12);
  EXPECT_EQ(s.bndflag(6), 0);  // interior nodes
  EXPECT_EQ(s.bndflag(7), 0);
  // The free sides form one closed chain.
  int at = 1, count = 0;
  do {
    const FreeSide& f = s.fside[static_cast<std::size_t>(at) - 1];
    EXPECT_EQ(s.fside[static_cast<std::size_t>(f.next) - 1].nfrom, f.nto);
    EXPECT_EQ(s.fside[static_cast<std::size_t>(f.next) - 1].prev, at);
    at = f.next;
    ++count;
  } while (at != 1 && count < 20);
  EXPECT_EQ(count, 12);
  for (const ElRot& r : s.elrot) {
    EXPECT_EQ(r.known, 1);
    EXPECT_EQ(r.angle, 0.0);
  }
  EXPECT_EQ(s.elzdir(3, 1), 1.0);
  // Outward normals of the free sides in the flat.
  sidenorm(s);
  const FreeSide& bottom = s.fside[0];
  EXPECT_EQ(bottom.iel, 1);
  EXPECT_NEAR(bottom.snorm[0][0], 0.0, 1e-15);
  EXPECT_NEAR(bottom.snorm[0][1], -1.0, 1e-15);
}

TEST(Orientation, AdvancedUndercutNeedsElementsFacingTheDrawDirection) {
  for (bool vertical : {false, true}) {
    PlateOptions o;
    o.vertical = vertical;
    const std::string d = replace_line(plate_deck(o), "22 0 0 0 0 1", "22 0 1 0 0 1");
    fs::path dir = test_folder("undercut");
    Solver s;
    testing::internal::CaptureStdout();
    const int merror = run_deck(dir, "plate", d, s);
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string summary = read_text(dir / "plate.sum");
    EXPECT_TRUE(contains(summary, ">>>Advanced Undercut Analysis"));
    if (vertical) {
      EXPECT_EQ(merror, 100);
      EXPECT_TRUE(contains(summary, " Cannot process this part with this tip angle\n"));
      EXPECT_TRUE(contains(console, " Cannot process this part with this tip angle\n"));
    } else {
      EXPECT_EQ(merror, 0);
      EXPECT_EQ(s.elrot[0].known, 1);
    }
  }
}

TEST(Orientation, AWallTakesItsAngleFromTheFlatNeighbour) {
  PlateOptions o;
  o.n = 1;
  std::string d = replace_line(plate_deck(o), "4 1 2 1 0 0 0 0 0 0", "6 2 2 1 0 0 0 0 0 0");
  d = replace_line(d, "22 0 0 0 0 1", "22 0 1 0 0 1");
  d = replace_line(d, "4 1.0 1.0 0.0", "4 1.0 1.0 0.0\n5 1.0 0.0 1.0\n6 1.0 1.0 1.0");
  d = replace_line(d, "1 1 1 0 1 1 2 4 3", "1 1 1 0 1 1 2 4 3\n2 1 1 0 1 4 2 5 6");
  fs::path dir = test_folder("wall");
  Solver s;
  // The deck alone: laid flat unsolved, the wall has no area and no punch force.
  s.stopBeforeSteps = true;
  ASSERT_EQ(run_deck(dir, "plate", d, s), 0) << read_text(dir / "plate.sum");
  EXPECT_EQ(s.neigh(2, 1), 1);
  const ElRot& flat = s.elrot[0];
  const ElRot& wall = s.elrot[1];
  EXPECT_EQ(flat.level, 0);
  EXPECT_EQ(wall.known, 1);
  EXPECT_EQ(wall.level, 1);
  EXPECT_NEAR(s.elzdir(3, 2), 0.0, 1e-15);  // the wall's normal is horizontal
  // The shared edge runs along y: at 90 degrees to the flat's axis (angle 0) and along the
  // wall's own axis, so the carried angle is a quarter turn.
  EXPECT_NEAR(wall.angle, 1.5707963267948966, 1e-12);
}

TEST(Orientation, SignedAngle) {
  double a[3] = {2, 0, 0}, b[3] = {0, 3, 0};
  const double up[3] = {0, 0, 1};
  EXPECT_NEAR(sangle(a, b, up), -1.5707963267948966, 1e-15);
  double c[3] = {1, 0, 0}, d[3] = {0, 1, 0};
  const double down[3] = {0, 0, -1};
  EXPECT_NEAR(sangle(c, d, down), 1.5707963267948966, 1e-15);
  EXPECT_EQ(a[0], 1.0);  // normalised in place
}

// A band of quadrilaterals round a circle of radius 10, its width turning by
// `twist` half turns on the way round (1: a one-sided band).
DeckMesh band(int twist) {
  constexpr int kStations = 12;
  DeckMesh m;
  for (int i = 0; i < kStations; ++i) {
    const double a = 2 * std::numbers::pi * i / kStations, t = 0.5 * twist * a;
    for (const double w : {-1.0, 1.0}) {
      const double r = 10 + w * std::cos(t);
      m.nodes.push_back({r * std::cos(a), r * std::sin(a), w * std::sin(t)});
    }
  }
  for (int i = 0; i < kStations; ++i) {
    const int a = 2 * i + 1, b = i + 1 < kStations ? a + 2 : (twist % 2 == 0 ? 1 : 2);
    const int c = i + 1 < kStations ? a + 3 : (twist % 2 == 0 ? 2 : 1);
    m.elements.push_back({a, a + 1, c, b});  // facing up where the band lies flat
  }
  return m;
}

// An element whose nodes are given in the other order faces the other way and is
// developed as a mirror image of its place: the deck is refused, the element and
// its neighbour named, before anything is solved. Sound decks, a strip folded flat
// back onto itself (solved, and its blank refused as it crosses itself: it came out
// with element 1 twisted, 1.5521 for 2.0), two flat parts facing apart (the one
// facing down develops as its mirror image) and a twisted element (the element
// loop names it) are not refused for it.
TEST(TurnedElements, RefusedWithTheElementAndItsNeighbourNamed) {
  const auto turned = [](DeckMesh m, std::initializer_list<int> elements) {
    for (const int e : elements) {
      auto& nodes = m.elements[static_cast<std::size_t>(e - 1)];
      std::reverse(nodes.begin(), nodes.end());
    }
    return m;
  };
  DeckMesh plate;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) plate.nodes.push_back({double(i), double(j), 0.0});
  plate.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
  const DeckMesh cup = cup_mesh(CupShape{});
  // A strip folded flat back onto itself across the side 2-3: the normals cancel there.
  DeckMesh fold;
  fold.nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}};
  fold.elements = {{1, 2, 3, 4}, {3, 2, 5, 6}};
  DeckMesh twoParts = plate;
  twoParts.nodes.push_back({5, 0, 0});
  twoParts.nodes.push_back({6, 0, 0});
  twoParts.nodes.push_back({6, 1, 0});
  twoParts.nodes.push_back({5, 1, 0});
  twoParts.elements.push_back({13, 12, 11, 10});
  DeckMesh twisted = plate;
  twisted.elements[0] = {1, 2, 4, 5};
  struct Case {
    const char* name;
    DeckMesh mesh;
    int merror;
    const char* said;
  } cases[] = {
      {"plate", plate, 0, ""},
      {"plate, element 4 turned", turned(plate, {4}), 53,
       "Wrong element data: element 4 is turned over against its neighbour 2: both run along their common side from "
       "node 6 to node 5; give its nodes in the other order\n"},
      {"plate, upper row turned", turned(plate, {3, 4}), 53,
       "element 3 is turned over against its neighbour 1: both run along their common side from node 5 to node 4; "
       "give its nodes in the other order (2 elements in all are turned over against their neighbours)\n"},
      {"cup, element 200 turned", turned(cup, {200}), 53, "element 200 is turned over against its neighbour "},
      {"cup, element 1 turned", turned(cup, {1}), 53, "element 1 is turned over against its neighbour "},
      {"fold", fold, 2716, "its outer outline crosses itself near node 2"},
      {"fold, its second element turned", turned(fold, {2}), 53, "element 2 is turned over against its neighbour 1"},
      {"two flat parts facing apart", twoParts, 0, ""},
      {"twisted element", twisted, 712, "Error: element 1 is twisted or degenerate in the part"},
      {"ring", band(0), 0, ""},
      {"one-sided band", band(1), 53,
       "Wrong element data: elements 6 and 7 and the elements round them cannot all be turned to face one way (the "
       "part is one-sided there, as a band with a half twist)\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.mesh.extraSteps = c.merror == 53 || c.merror == 100 ? -3 : 0;  // refused before any step
    const fs::path dir = test_folder("turned");
    EXPECT_EQ(run_deck(dir, "part", mesh_deck(c.mesh)), c.merror);
    const std::string summary = read_text(dir / "part.sum");
    EXPECT_TRUE(contains(summary, c.said)) << summary;
    if (c.merror == 53 || c.merror == 100) {
      EXPECT_TRUE(contains(summary, " merror= " + std::to_string(c.merror) + "\n")) << summary;
    }
  }
}


// A part whose normals point away from the draw direction (every element's nodes
// in the other order, as another program's deck may give them) starts from the
// part laid flat turned over. Where it curves round the draw direction and the
// run cannot go on past the deck's steps until its blank settles (the undercut
// analysis on), it is refused before anything is solved, in words that say why;
// otherwise it is read, and its steps and its blank decide. Each piece facing
// away is counted, and so is each that curves round the draw direction: the
// square cup, not the cup with sharp corners (its bottom and flange level, its
// wall standing), nor a flat plate; a wall standing along the draw direction that
// faces down by a fiftieth of its area does not face away.
TEST(FacingAway, PartsWhoseNormalsPointAwayAreCountedAndRefusedWhereTheirStepsAreFixed) {
  const DeckMesh cup = cup_mesh(CupShape{});
  DeckMesh plate;
  plate.nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  plate.elements = {{1, 2, 3, 4}, {2, 5, 6, 3}};
  std::vector<std::array<double, 2>> shade, sharp = {{0.1, 0.0}, {0.6, 0.0}, {0.6, 0.15}, {1.0, 0.15}};
  for (int i = 0; i <= 8; ++i) shade.push_back({1.0 + 0.02 * i / 8, i / 8.0});
  const std::string cupDown = "The part's normals point away from the draw direction (+z): seen from above, its " +
                              std::to_string(cup.elements.size()) + " elements face down (-28.27 of 39.5 sq. in.), "
                              "and where they do the part curves round the draw direction (its level lines run in "
                              "different directions), so that its blank would come out wrong; give every element's "
                              "nodes in the other order, or turn the part over";
  struct Case {
    const char* name;
    DeckMesh mesh;
    bool undercut;
    int merror;
    std::string said;
    int away, curved;
  } cases[] = {
      {"cup", cup, false, 0, "", 0, 0},
      {"cup turned over", turned_over(cup), false, 0, "", 1, 1},
      {"cup turned over, undercut analysis on", turned_over(cup), true, 100, cupDown, 1, 1},
      {"cup with sharp corners turned over", turned_over(revolved_mesh(sharp, 16)), false, 0, "", 1, 0},
      {"flat plate turned over", turned_over(plate), false, 0, "", 1, 0},
      {"lamp shade facing down by a fiftieth of its area", turned_over(revolved_mesh(shade, 24)), false, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string deck = mesh_deck(c.mesh);
    if (c.undercut) deck = replace_line(deck, "22 0 0 0 0 1", "22 0 1 0 0 1");
    const fs::path dir = test_folder("facing");
    Solver s;
    s.stopBeforeSteps = true;  // the deck read and checked, nothing solved
    testing::internal::CaptureStdout();
    const int merror = run_deck(dir, "part", deck, s);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(merror, c.merror);
    const std::string summary = read_text(dir / "part.sum");
    EXPECT_TRUE(contains(summary, c.said)) << summary;
    EXPECT_TRUE(contains(console, c.said)) << console;
    if (c.merror != 0) {
      EXPECT_TRUE(contains(summary, " merror= 100\n")) << summary;
      continue;
    }
    EXPECT_EQ(s.facing.awayPieces, c.away);
    EXPECT_EQ(s.facing.curvedPieces, c.curved);
  }
}

// A region facing down: elements facing down or standing, joined across shared
// sides, facing down on the whole by more than a tenth of their area, that hold
// more than half a hundredth of their piece's area. A plate 20 x 10 facing up
// with a flap folded back under along its edge, 10 long: just under the share
// (0.4 %) the flap is no such region, just over it (0.6 %) it is, in inches and
// scaled to millimetres. A cup turned over is one whole, its standing wall
// included; upright, its wall faces down nowhere.
TEST(FacingAway, RegionsFacingDownHoldMoreThanHalfAHundredthOfTheirPiece) {
  const auto plateWithFlap = [](double flapWidth, double scale) {
    DeckMesh m;
    for (int j = 0; j <= 10; ++j) {
      for (int i = 0; i <= 20; ++i) m.nodes.push_back({scale * i, scale * j, 0.0});
    }
    for (int j = 0; j < 10; ++j) {
      for (int i = 0; i < 20; ++i) {
        const int a = j * 21 + i + 1;
        m.elements.push_back({a, a + 1, a + 22, a + 21});
      }
    }
    // The flap, folded back under the plate's edge y = 10 from x = 5 to 15.
    const int first = static_cast<int>(m.nodes.size()) + 1;
    for (int i = 5; i <= 15; ++i) m.nodes.push_back({scale * i, scale * (10.0 - flapWidth), -scale * 0.01});
    for (int i = 5; i < 15; ++i) {
      const int edge = 10 * 21 + i + 1;
      m.elements.push_back({edge, edge + 1, first + i - 4, first + i - 5});
    }
    return m;
  };
  std::vector<std::array<double, 2>> sharp = {{0.1, 0.0}, {0.6, 0.0}, {0.6, 0.15}, {1.0, 0.15}};
  const struct {
    const char* name;
    DeckMesh mesh;
    int elements;  // in a region facing down
  } cases[] = {
      {"flap of 0.4 %", plateWithFlap(0.0803, 1.0), 0},
      {"flap of 0.6 %", plateWithFlap(0.1207, 1.0), 10},
      {"flap of 0.4 %, in mm", plateWithFlap(0.0803, 25.4), 0},
      {"flap of 0.6 %, in mm", plateWithFlap(0.1207, 25.4), 10},
      {"cup with sharp corners", revolved_mesh(sharp, 16), 0},
      {"cup with sharp corners turned over", turned_over(revolved_mesh(sharp, 16)), 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = test_folder("facing_down");
    Solver s;
    s.stopBeforeSteps = true;
    ASSERT_EQ(run_deck(dir, "part", mesh_deck(c.mesh), s), 0) << read_text(dir / "part.sum");
    int inRegion = 0;
    for (const char flag : s.facing.downRegion) inRegion += flag;
    EXPECT_EQ(inRegion, c.elements);
    EXPECT_EQ(s.facing.awayPieces, c.elements == 48 ? 1 : 0);
  }
}

}  // namespace
