// Constructions met in IGES files of other CAD systems, each rebuilt as a small
// fixture, end to end: the translator program, the boundary preparation and
// the mesher. Every surface Open CASCADE's reader makes a face of is written
// or named as left out, and the mesh has Open CASCADE's area.
#include "CadFileParts.h"
#include "IgesCompare.h"
#include "IgesTestUtil.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using igestest::IgesBuilder;
using testsupport::programPath;
using testsupport::runProgram;

std::string num(double v) {
  std::ostringstream o;
  o.precision(12);
  o << v;
  if (o.str().find_first_of(".eE") == std::string::npos) o << '.';
  return o.str();
}

std::string list(std::initializer_list<double> v) {
  std::string s;
  for (double x : v) s += (s.empty() ? "" : ",") + num(x);
  return s;
}

// A cone (tip (0, 0, 100), radius 40 at z = 0) written as two surfaces of
// revolution of half a turn each, with a line as generatrix, each trimmed by
// a model-space loop through its tip; the bottom is a plane trimmed by a
// circle. The axis runs from the tip downwards.
void writeSplitCone(const fs::path& file) {
  const double H = 100, R = 40;
  IgesBuilder b;
  auto part = [&](int type, const std::string& params) { return b.add(igestest::dependent(type, params)); };
  auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
    return part(110, list({x0, y0, z0, x1, y1, z1}));
  };
  auto half = [&](double side) {
    const int axis = line(0, 0, H, 0, 0, H - 1);
    const int gen = line(0, 0, H, side * R, 0, 0);
    const int surf = part(120, std::to_string(axis) + "," + std::to_string(gen) + ",0.," + num(M_PI));
    // Tip to one end of the rim, half the rim, back to the tip.
    const int l1 = line(0, 0, H, -side * R, 0, 0);
    const int arc = part(100, list({0, 0, 0, -side * R, 0, side * R, 0}));
    const int l2 = line(side * R, 0, 0, 0, 0, H);
    const int comp = part(102, "3," + std::to_string(l1) + "," + std::to_string(arc) + "," + std::to_string(l2));
    const int cos = part(142, "0," + std::to_string(surf) + ",0," + std::to_string(comp) + ",2");
    b.add(144, std::to_string(surf) + ",1,0," + std::to_string(cos));
  };
  half(1);
  half(-1);
  const int plane = part(108, "0.,0.,-1.,0.,0,0.,0.,0.,0.");
  const int rim = part(100, list({0, 0, 0, R, 0, R, 0}));
  const int cos = part(142, "0," + std::to_string(plane) + ",0," + std::to_string(rim) + ",2");
  b.add(144, std::to_string(plane) + ",1,0," + std::to_string(cos));
  b.write(file);
}

// A tabulated cylinder (122) over a cubic B-spline directrix, trimmed by a
// model-space loop as CATIA V4 writes it: two lines along the rulings given
// as the whole generatrix with a parameter range that picks a piece of it,
// and two copies of the directrix moved along the rulings.
void writeTabulatedPiece(const fs::path& file) {
  const double C[4][3] = {{50, 0, 0}, {49, 60, 0}, {47.5, 120, 0}, {44, 180, 0}};
  const double D[3] = {-80, 0, -12};
  IgesBuilder b;
  auto part = [&](int type, const std::string& params) { return b.add(igestest::dependent(type, params)); };
  auto cubic = [&](double s, bool backwards) {
    std::string p = "3,3,1,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,";
    for (int k = 0; k < 4; ++k) {
      const double* c = C[backwards ? 3 - k : k];
      p += list({c[0] + s * D[0], c[1] + s * D[1], c[2] + s * D[2]}) + ",";
    }
    return part(126, p + "0.,1.,0.,0.,1.");
  };
  auto ruling = [&](const double* c, double s0, double s1) {
    const bool up = s1 > s0;
    const double a = up ? s0 : 1 - s0, e = up ? s1 : 1 - s1;
    const double from[3] = {up ? c[0] : c[0] + D[0], up ? c[1] : c[1] + D[1], up ? c[2] : c[2] + D[2]};
    const double to[3] = {up ? c[0] + D[0] : c[0], up ? c[1] + D[1] : c[1], up ? c[2] + D[2] : c[2]};
    return part(126, "1,1,1,0,1,0,0.,0.,1.,1.,1.,1.," + list({from[0], from[1], from[2], to[0], to[1], to[2]}) + "," +
                         list({a, e}) + ",0.,1.,0.");
  };
  const int directrix = cubic(0, false);
  const int surf = part(122, std::to_string(directrix) + "," + list({C[0][0] + D[0], C[0][1] + D[1], C[0][2] + D[2]}));
  const int e1 = ruling(C[0], 0.1, 0.6), e2 = cubic(0.6, false), e3 = ruling(C[3], 0.6, 0.1), e4 = cubic(0.1, true);
  const int comp = part(102, "4," + std::to_string(e1) + "," + std::to_string(e2) + "," + std::to_string(e3) + "," +
                                 std::to_string(e4));
  const int cos = part(142, "0," + std::to_string(surf) + ",0," + std::to_string(comp) + ",2");
  b.add(144, std::to_string(surf) + ",1,0," + std::to_string(cos));
  b.write(file);
}

// A rational B-spline torus (radii 40 and 10 about z, 128 closed in both
// directions on [0, 2 pi]) trimmed by a parameter-space loop that runs from
// u = -pi/2 to pi/2, across the seam.
std::string torusText() {
  const double Rm = 40, r = 10, h = std::sqrt(0.5);
  // The quadratic circle of four arcs: unit control points and weights.
  const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  const double cw[9] = {1, h, 1, h, 1, h, 1, h, 1};
  std::string knots;
  for (double k : {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.5, 1.5, 2.0, 2.0, 2.0}) knots += num(k * M_PI) + ",";
  std::string weights, points;
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) {
      weights += num(cw[i] * cw[j]) + ",";
      const double rho = Rm + r * cx[j];
      points += list({rho * cx[i], rho * cy[i], r * cy[j]}) + ",";
    }
  IgesBuilder b;
  const int surf = b.add(igestest::dependent(128, "8,8,2,2,1,1,0,0,0," + knots + knots + weights + points +
                                                      list({0, 2 * M_PI, 0, 2 * M_PI})));
  const double u0 = -M_PI / 2, u1 = M_PI / 2, v0 = 0.5, v1 = 2.5;
  const int loop = b.add(igestest::dependent(
      126, "4,1,0,0,1,0,0.,0.,1.,2.,3.,4.,4.,1.,1.,1.,1.,1.," +
               list({u0, v0, 0, u1, v0, 0, u1, v1, 0, u0, v1, 0, u0, v0, 0}) + ",0.,4.,0.,0.,1."));
  const int cos = b.add(igestest::dependent(142, "0," + std::to_string(surf) + "," + std::to_string(loop) + ",0,1"));
  b.add(144, std::to_string(surf) + ",1,0," + std::to_string(cos));
  return b.text();
}

void writeTorus(const fs::path& file) { std::ofstream(file, std::ios::binary) << torusText(); }

// The same file with its 80-column records one after another, without line ends.
void writePackedTorus(const fs::path& file) {
  std::string t = torusText();
  std::erase(t, '\n');
  std::ofstream(file, std::ios::binary) << t << '\n';
}

struct CadCase {
  const char* name;
  void (*write)(const fs::path&);
  // The mesher's alternative route: its general route makes one chord across
  // a tip that two surfaces share, and its mesh check then leaves one out.
  bool alternative = false;
};

const CadCase kCadCases[] = {
    {"split_cone", writeSplitCone, true},
    {"thin_neck", [](const fs::path& f) { cadfileparts::writeThinNeckFace(f); }},
    {"tabulated_piece", writeTabulatedPiece},
    {"torus_across_seam", writeTorus},
    {"packed_records", writePackedTorus},
};

void PrintTo(const CadCase& c, std::ostream* os) { *os << c.name; }

class IgesCadFile : public ::testing::TestWithParam<CadCase> {};

int counted(const std::string& out, const char* what) {
  std::smatch m;
  const std::regex re(std::string("(\\d+) ") + what);
  return std::regex_search(out, m, re) ? std::stoi(m[1]) : -1;
}

}  // namespace

TEST_P(IgesCadFile, EveryFaceWrittenOrNamedAndMeshedWithItsArea) {
  const CadCase& c = GetParam();
  const testsupport::TempDir dir("iges-cad");
  c.write(dir / "part.igs");
  const igescompare::OcctReading occt = igescompare::readWithOcct(dir / "part.igs");
  ASSERT_GT(occt.faces, 0);
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", (dir / "part.igs").string()}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  const int written = counted(velquor.out, "surface\\(s\\) and"), left = counted(velquor.out, "entities left out");
  EXPECT_EQ(written + left, occt.faces) << velquor.out;
  const auto probe =
      runProgram({(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), (dir / "part.lin").string()}, in);
  ASSERT_TRUE(probe.ok()) << probe.describe() << probe.out;
  std::vector<std::string> args{programPath("pellum").string(), "-q", "-l", "part.lin", "-u", "3"};
  if (c.alternative) args.push_back("-a");
  const auto pellum = runProgram(args, in);
  pellum::testing::MeshData mesh;
  std::string error;
  const bool read = fs::exists(dir / "velt.dat") && pellum::testing::readNastran(dir / "velt.dat", mesh, error);
  ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
  ASSERT_TRUE(read) << error;
  const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
  EXPECT_NEAR(m.area, occt.area, 0.01 * occt.area) << m.summary();
}

INSTANTIATE_TEST_SUITE_P(Constructions, IgesCadFile, ::testing::ValuesIn(kCadCases),
                         [](const ::testing::TestParamInfo<CadCase>& info) { return std::string(info.param.name); });
