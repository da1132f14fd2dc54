// Constructions whose faces the translator once lost, end to end: the
// translator program, the boundary preparation and the mesher. Every face
// Open CASCADE's reader makes of the file is written (or named as left out),
// and the mesh has Open CASCADE's area.
#include "IgesCompare.h"
#include "IgesTestUtil.h"
#include "RunProgram.h"
#include "SheetParts.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::programPath;
using testsupport::runProgram;

// A flat 100 x 100 square (a 128) bounded as a writer of bounded surfaces
// sends it: boundaries of model-space and parameter-space curves (TYPE 1), the
// outline of four lines of which two run against it (SENSE 2), and a round
// hole of radius 10 given as circular arcs in both spaces (or in model space
// only: then every boundary is taken from its model-space curves).
void boundedSurfaceOf(const fs::path& file, bool holeInModelSpaceOnly) {
  igestest::IgesBuilder b;
  const int srf = b.add(igestest::dependent(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,"
                                                 "100.,0.,0.,0.,100.,0.,100.,100.,0.,0.,1.,0.,1."));
  const double P[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  std::string curves;
  for (int i = 0; i < 4; ++i) {
    const double* a = P[i];
    const double* c = P[(i + 1) % 4];
    const bool backwards = i % 2 == 1;
    if (backwards) std::swap(a, c);
    char m[128], u[128];
    std::snprintf(m, sizeof m, "%g,%g,0.,%g,%g,0.", a[0], a[1], c[0], c[1]);
    std::snprintf(u, sizeof u, "%g,%g,0.,%g,%g,0.", a[0] / 100, a[1] / 100, c[0] / 100, c[1] / 100);
    const int mc = b.add(igestest::dependent(110, m)), uc = b.add(igestest::dependent(110, u));
    curves += "," + std::to_string(mc) + (backwards ? ",2" : ",1") + ",1," + std::to_string(uc);
  }
  const std::string s = std::to_string(srf);
  const int outer = b.add(igestest::dependent(141, "1,1," + s + ",4" + curves));
  const int hm = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));
  const int hu = b.add(igestest::dependent(100, "0.,0.5,0.5,0.6,0.5,0.6,0.5"));
  const int hole = b.add(igestest::dependent(141, "1,1," + s + ",1," + std::to_string(hm) +
                                                     (holeInModelSpaceOnly ? ",1,0" : ",1,1," + std::to_string(hu))));
  b.add(143, "1," + s + ",2," + std::to_string(outer) + "," + std::to_string(hole));
  b.write(file);
}

void boundedSurface(const fs::path& file) { boundedSurfaceOf(file, false); }
void boundedSurfaceHoleInModelSpace(const fs::path& file) { boundedSurfaceOf(file, true); }

// A solid of one plane face 100 x 60 whose first edge is a composite curve of
// two lines, the second given backwards.
void compositeEdgeFace(const fs::path& file) {
  igestest::IgesBuilder b;
  const int loc = b.add(igestest::dependent(116, "0.,0.,0.")), nrm = b.add(igestest::dependent(123, "0.,0.,1."));
  const int plane = b.add(igestest::dependent(190, std::to_string(loc) + "," + std::to_string(nrm)));
  const int vl = b.add(igestest::dependent(502, "4,0.,0.,0.,100.,0.,0.,100.,60.,0.,0.,60.,0."));
  const int m1 = b.add(igestest::dependent(110, "0.,0.,0.,50.,0.,0.")), m2 = b.add(igestest::dependent(110, "100.,0.,0.,50.,0.,0."));
  const int c[4] = {b.add(igestest::dependent(102, "2," + std::to_string(m1) + "," + std::to_string(m2))),
                    b.add(igestest::dependent(110, "100.,0.,0.,100.,60.,0.")),
                    b.add(igestest::dependent(110, "100.,60.,0.,0.,60.,0.")),
                    b.add(igestest::dependent(110, "0.,60.,0.,0.,0.,0."))};
  std::string edges = "4", loop = "4";
  const std::string v = std::to_string(vl);
  for (int i = 0; i < 4; ++i) edges += "," + std::to_string(c[i]) + "," + v + "," + std::to_string(i + 1) + "," + v +
                                       "," + std::to_string((i + 1) % 4 + 1);
  const int el = b.add(igestest::dependent(504, edges));
  for (int i = 0; i < 4; ++i) loop += ",0," + std::to_string(el) + "," + std::to_string(i + 1) + ",1,0";
  const int lp = b.add(igestest::dependent(508, loop));
  const int face = b.add(igestest::dependent(510, std::to_string(plane) + ",1,1," + std::to_string(lp)));
  const int shell = b.add(igestest::dependent(514, "1," + std::to_string(face) + ",1"));
  b.add(186, std::to_string(shell) + ",1,0");
  b.write(file);
}

void starFace(const fs::path& file) {
  sheetparts::setWriting(sheetparts::Writing::Brep);
  sheetparts::writeStarFace(file, 120);
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
}

// The first directory entry of a type in an IGES text: its DE number (0: none).
int firstOfType(const std::string& iges, int type) {
  char field[16];
  std::snprintf(field, sizeof field, "%8d", type);
  std::istringstream in(iges);
  for (std::string l; std::getline(in, l);)
    if (l.size() >= 80 && l[72] == 'D' && l.compare(0, 8, field) == 0) {
      const int de = std::stoi(l.substr(73, 7));
      if (de % 2 == 1) return de;
    }
  return 0;
}

std::string brepBox(const fs::path& file) {
  sheetparts::setWriting(sheetparts::Writing::Brep);
  sheetparts::writeBox(file);
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  return igestest::slurp(file);
}

// The box's solid made the member of a subfigure definition that two
// instances place 200 apart (the solid marked dependent, or left independent
// as some writers leave it).
void boxInstancesOf(const fs::path& file, bool dependent) {
  const std::string box = brepBox(file);
  const int solid = firstOfType(box, 186);
  ASSERT_GT(solid, 0);
  const int def = igestest::nextDe(box);
  igestest::Entity d, i1, i2;
  d.type = 308;
  d.params = "0,4HBOXD,1," + std::to_string(solid);
  d.subord = 1;
  i1.type = i2.type = 408;
  i1.params = std::to_string(def) + ",0.,0.,0.,1.";
  i2.params = std::to_string(def) + ",200.,0.,0.";
  std::ofstream(file, std::ios::binary)
      << igestest::appendEntities(box, {d, i1, i2}, dependent ? std::vector<int>{solid} : std::vector<int>{});
}
void boxInstances(const fs::path& file) { boxInstancesOf(file, true); }
void boxInstancesIndependent(const fs::path& file) { boxInstancesOf(file, false); }

// Open CASCADE's plate with a hole as a trimmed plane (144 on 108), made the
// member of a subfigure definition that two instances place 300 apart.
void plateInstances(const fs::path& file) {
  sheetparts::setWriting(sheetparts::Writing::Faces);
  sheetparts::writePlateWithHole(file);
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  const std::string plate = igestest::slurp(file);
  const int trimmed = firstOfType(plate, 144);
  ASSERT_GT(trimmed, 0);
  const int def = igestest::nextDe(plate);
  igestest::Entity d, i1, i2;
  d.type = 308;
  d.params = "0,4HPLAT,1," + std::to_string(trimmed);
  d.subord = 1;
  i1.type = i2.type = 408;
  i1.params = std::to_string(def) + ",0.,0.,0.,1.";
  i2.params = std::to_string(def) + ",300.,0.,0.";
  std::ofstream(file, std::ios::binary) << igestest::appendEntities(plate, {d, i1, i2}, {trimmed});
}

// A 100 x 60 plane bounded by its outline, turned and moved by its matrix.
void turnedPlane(const fs::path& file) {
  igestest::IgesBuilder b;
  const int m = b.add(124, "0.,0.,1.,10.,0.,1.,0.,20.,-1.,0.,0.,30.");
  igestest::Entity outline = igestest::dependent(106, "2,5,0.,0.,0.,100.,0.,0.,100.,60.,0.,0.,60.,0.,0.,0.,0.");
  outline.form = 12;
  const int c = b.add(outline);
  b.add(108, "0.,0.,1.,0.," + std::to_string(c) + ",50.,30.,0.,5.", 1, m);
  b.write(file);
}

// The box with the first line of its first loop given twice (Open CASCADE
// cannot read it: its reference is the sound box).
void boxRepeatedLine(const fs::path& file) {
  std::string out;
  bool done = false;
  std::istringstream in(brepBox(file.parent_path() / "reference.igs"));
  for (std::string l; std::getline(in, l);) {
    out += l + "\n";
    if (!done && l.size() >= 73 && l[72] == 'P' && l.compare(0, 4, "508,") == 0) {
      out += l + "\n";
      done = true;
    }
  }
  ASSERT_TRUE(done);
  std::ofstream(file, std::ios::binary) << out;
}

// The box with the last face pointer of its shell 0: the shell cannot be read
// (Open CASCADE's reference is the sound box).
void boxDamagedShell(const fs::path& file) {
  std::string out;
  bool done = false;
  std::istringstream in(brepBox(file.parent_path() / "reference.igs"));
  for (std::string l; std::getline(in, l);) {
    if (!done && l.size() >= 73 && l[72] == 'P' && l.compare(0, 4, "514,") == 0) {
      std::string data = l.substr(0, 64);
      data.erase(data.find_last_not_of(' ') + 1);
      const size_t flag = data.rfind(','), pointer = data.rfind(',', flag - 1);
      ASSERT_NE(pointer, std::string::npos);
      data = data.substr(0, pointer + 1) + "0" + data.substr(flag);
      data.resize(64, ' ');
      l = data + l.substr(64);
      done = true;
    }
    out += l + "\n";
  }
  ASSERT_TRUE(done);
  std::ofstream(file, std::ios::binary) << out;
}

// A single parent associativity: a square plane 100 x 100 (its outline a
// closed polyline) and a child plane bounded by a circle of radius 10.
void planeWithHole(const fs::path& file) {
  igestest::IgesBuilder b;
  igestest::Entity sq = igestest::dependent(106, "2,5,0.,0.,0.,100.,0.,0.,100.,100.,0.,0.,100.,0.,0.,0.,0.");
  sq.form = 12;
  const int outline = b.add(sq);
  const int parent = b.add(108, "0.,0.,1.,0.," + std::to_string(outline) + ",50.,50.,0.,10.", 1);
  const int circle = b.add(igestest::dependent(100, "0.,50.,50.,60.,50.,60.,50."));
  const int child = b.add(108, "0.,0.,1.,0.," + std::to_string(circle) + ",50.,50.,0.,5.", 1);
  b.add(402, "1,1," + std::to_string(parent) + "," + std::to_string(child), 9);
  b.write(file);
}

// The parameter data of a rational 128 standing alone: a quarter cylinder of radius 50,
// 80 long (degree 2 around, 1 along), its weights 1, 1/sqrt 2, 1 times weightSign; with
// swapped, its control points stand where its knots belong (and its knots after its
// weights), as a writer that put the groups in the wrong order gives them.
std::string cylinder128(double weightSign, bool swapped = false) {
  const double w = weightSign * std::sqrt(0.5), one = weightSign;
  char weights[128];
  std::snprintf(weights, sizeof weights, "%.12g,%.12g,%.12g,%.12g,%.12g,%.12g", one, w, one, one, w, one);
  const std::string knots = "0.,0.,0.,1.,1.,1.,0.,0.,1.,1.";
  const std::string points = "50.,0.,0.,50.,50.,0.,0.,50.,0.,50.,0.,80.,50.,50.,80.,0.,50.,80.";
  const std::string data = swapped ? points + "," + weights + "," + knots : knots + "," + weights + "," + points;
  return "2,1,2,1,0,0,0,0,0," + data + ",0.,1.,0.,1.";
}

// The cylinder with its weights all negative: the same surface (the reference file
// gives it with the weights positive, as Open CASCADE takes it).
void cylinderNegativeWeights(const fs::path& file) {
  igestest::IgesBuilder b, reference;
  b.add(128, cylinder128(-1));
  b.write(file);
  reference.add(128, cylinder128(1));
  reference.write(file.parent_path() / "reference.igs");
}

struct LossCase {
  const char* name;
  void (*write)(const fs::path&);
  int leftOut;   // surfaces the translator names as left out
};

const LossCase kCases[] = {
    {"bounded_surface_backward_curves_and_arcs", boundedSurface, 0},
    {"bounded_surface_hole_without_parameter_curve", boundedSurfaceHoleInModelSpace, 0},
    {"brep_composite_edge_curve", compositeEdgeFace, 0},
    {"brep_loop_of_120_edges", starFace, 0},
    {"solids_placed_by_two_instances", boxInstances, 0},
    {"independent_solid_placed_by_two_instances", boxInstancesIndependent, 0},
    {"brep_loop_line_repeated", boxRepeatedLine, 0},
    {"brep_shell_with_a_face_pointer_0", boxDamagedShell, 0},
    {"plane_with_hole_of_child_plane", planeWithHole, 0},
    {"trimmed_planes_placed_by_two_instances", plateInstances, 0},
    {"bounded_plane_turned_by_its_matrix", turnedPlane, 0},
    {"rational_surface_weights_all_negative", cylinderNegativeWeights, 0},
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

int consoleCount(const std::string& out, const char* pattern) {
  std::smatch m;
  return std::regex_search(out, m, std::regex(pattern)) ? std::stoi(m[1].str()) : -1;
}

class IgesLossMesh : public ::testing::TestWithParam<LossCase> {};

}  // namespace

TEST_P(IgesLossMesh, EveryFaceWrittenAndMeshedWithTheArea) {
  const LossCase& c = GetParam();
  const testsupport::TempDir dir("iges-loss-mesh");
  c.write(dir / "part.igs");
  if (HasFatalFailure()) return;
  const igescompare::OcctReading occt = igescompare::readWithOcct(fs::exists(dir / "reference.igs") ? dir / "reference.igs" : dir / "part.igs");
  ASSERT_GT(occt.faces, 0);
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", (dir / "part.igs").string()}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  const int written = consoleCount(velquor.out, "(\\d+) surface\\(s\\) and \\d+ line\\(s\\) written");
  const int leftOut = consoleCount(velquor.out, "(\\d+) entit(?:y|ies) left out in all");
  const std::string trans = igestest::slurp(dir / "trans.msg");
  EXPECT_EQ(leftOut, c.leftOut) << velquor.out << trans;
  EXPECT_EQ(written + c.leftOut, occt.faces) << velquor.out << trans;
  const auto probe =
      runProgram({(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), (dir / "part.lin").string()}, in);
  ASSERT_TRUE(probe.ok()) << probe.describe() << probe.out;
  const auto pellum = runProgram({programPath("pellum").string(), "-q", "-l", "part.lin", "-u", "3"}, in);
  ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
  pellum::testing::MeshData mesh;
  std::string error;
  ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
  const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
  EXPECT_NEAR(m.area, occt.area, 0.01 * occt.area) << m.summary() << trans;
}

INSTANTIATE_TEST_SUITE_P(Cases, IgesLossMesh, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

// A surface whose data are no B-spline's is refused by name beside a whole one (a
// 100 x 100 plate): control points in the knots' place, falling or standing too often,
// and weights of both signs. The translator program names it as left out, with its
// reason in "trans.msg"; the mesher's own translation (pellum -i) leaves it out the same
// way, and the mesh has the plate's area, Open CASCADE's of the plate alone.
TEST(IgesLossMesh, SurfaceThatIsNoBSplineIsRefusedByName) {
  const std::string plate = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                            "200.,0.,0.,300.,0.,0.,200.,100.,0.,300.,100.,0.,0.,1.,0.,1.";
  struct Case {
    const char* name;
    std::string params;
    const char* reason;  // in "trans.msg"
  };
  const Case cases[] = {
      {"cylinder, control points where the knots belong", cylinder128(1, true),
       "S KNOTS NOT IN ORDER (KNOT 2 BELOW THE ONE BEFORE)"},
      // Read as knots, the plate's first control points rise: 0, 0, 0, 100.
      {"plate, control points where the knots belong",
       "1,1,1,1,0,0,1,0,0,0.,0.,0.,100.,0.,0.,0.,100.,0.,100.,100.,0.,1.,1.,1.,1.,0.,0.,1.,1.,0.,0.,1.,1.,0.,1.,0.,1.",
       "S KNOTS NOT A KNOT VECTOR (A KNOT 3 TIMES AT DEGREE 1)"},
      {"cylinder, weights of both signs", "2,1,2,1,0,0,0,0,0,0.,0.,0.,1.,1.,1.,0.,0.,1.,1.,-1.,.70710678,1.,1.,"
                                          ".70710678,1.,50.,0.,0.,50.,50.,0.,0.,50.,0.,50.,0.,80.,50.,50.,80.,0.,"
                                          "50.,80.,0.,1.,0.,1.",
       "WEIGHTS ZERO OR OF BOTH SIGNS ON PARAMETER RECORD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testsupport::TempDir dir("iges-no-bspline");
    igestest::IgesBuilder b, reference;
    b.add(128, plate);
    b.add(128, c.params);
    b.write(dir / "part.igs");
    reference.add(128, plate);
    reference.write(dir / "reference.igs");
    const igescompare::OcctReading occt = igescompare::readWithOcct(dir / "reference.igs");
    ASSERT_EQ(occt.faces, 1);
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", (dir / "part.igs").string()}, in);
    ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
    EXPECT_EQ(consoleCount(velquor.out, "(\\d+) surface\\(s\\) and \\d+ line\\(s\\) written"), 1) << velquor.out;
    EXPECT_EQ(consoleCount(velquor.out, "(\\d+) entit(?:y|ies) left out in all"), 1) << velquor.out;
    const std::string trans = igestest::slurp(dir / "trans.msg");
    EXPECT_NE(trans.find(c.reason), std::string::npos) << trans;
    const auto pellum = runProgram({programPath("pellum").string(), "-q", "-i", "part.igs", "-u", "5"}, in);
    EXPECT_EQ(pellum.exitCode, 3) << pellum.describe() << pellum.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    EXPECT_NEAR(pellum::testing::checkMesh(mesh).area, occt.area, 0.01 * occt.area);
  }
}
