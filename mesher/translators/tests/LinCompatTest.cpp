// The translator's LIN files read by the system's two LIN readers: the mesher's
// and the desktop program's.
#include "IgesFixtureGen.h"
#include "IgesTestUtil.h"
#include "SheetParts.h"

#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

using igestest::IgesBuilder;

namespace {

// A file of every curve entity the translator writes: lines over several LIN
// records (106), arcs, conics, splines, B-spline curves and a point.
std::filesystem::path writeAllCurves(const igestest::ScratchDir& dir) {
  IgesBuilder b;
  b.add(110, "0.,0.,0.,10.,0.,0.");
  b.add(100, "2.,0.,0.,1.,0.,0.,1.");
  b.add(104, "1.,0.,4.,0.,0.,-4.,0.,2.,0.,0.,1.", 1);
  std::string pts = "2,700";
  for (int i = 0; i < 700; ++i) pts += "," + std::to_string(i) + ".,1.,2.";
  b.add(106, pts, 12);
  b.add(112, "6,1,3,1,0.,1.,0.,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,0.,1.,1.,0.,0.,0.,1.,0.,0.,0.,0.,0.,0.");
  b.add(116, "5.,6.,7.,0");
  const auto file = dir / "curves.igs";
  b.write(file);
  return file;
}

}  // namespace

TEST(LinCompat, MesherReadsTheTranslation) {
  igestest::ScratchDir dir("compat-mesher");
  const auto r = igestest::translate(dir, writeAllCurves(dir));
  ASSERT_EQ(r.IFAIL, 0);
  // LINE records: 1 + 1 + 1 + 2 (106 of 700 points) + 1 + 1.
  ASSERT_EQ(r.lin.lines.size(), 7u);

  auto m = std::make_unique<pellum::Mesher>();
  pellum::INIT_MESHER(*m);
  m->con = nullptr;
  int status = 0;
  pellum::READ_LIN(*m, (dir / "out.lin").string(), status, 1);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(m->lin.NLINE, 7);
  EXPECT_EQ(m->lin.NPT, 2 + 41 + 31 + 701 + 6 + 1);
  EXPECT_EQ(pellum::partName(*m, m->lin.LPTPART[1]), "C000V000");
  // The last point of the file is the point entity.
  const auto& p = m->lin.PTS[m->lin.NPT];
  EXPECT_FLOAT_EQ(p[0], 5);
  EXPECT_FLOAT_EQ(p[1], 6);
  EXPECT_FLOAT_EQ(p[2], 7);
}

TEST(LinCompat, DesktopReadsTheTranslation) {
  igestest::ScratchDir dir("compat-desktop");
  igesfixtures::writeMixedCurves(dir / "mixed.igs");
  const auto r = igestest::translate(dir, writeAllCurves(dir));
  ASSERT_EQ(r.IFAIL, 0);
  SurfaceModel model;
  std::string error;
  ASSERT_EQ(read_lin_file(dir / "out.lin", 1, 2, &model, &error), 0) << error;
  EXPECT_EQ(model.curveCount, 6);
  EXPECT_EQ(model.pointCount, 1);
  ASSERT_NE(model.firstPoint, nullptr);
  EXPECT_FLOAT_EQ(model.firstPoint->x, 5);
  // The translation of an Open CASCADE file reads the same way.
  const auto r2 = igestest::translate(dir, dir / "mixed.igs");
  ASSERT_EQ(r2.IFAIL, 0);
  SurfaceModel mixed;
  ASSERT_EQ(read_lin_file(dir / "out.lin", 1, 2, &mixed, &error), 0) << error;
  EXPECT_EQ(mixed.curveCount, 3);
}

// The mesher program translates an IGES file given with "-i" before it meshes.
TEST(LinCompat, PellumTranslatesIges) {
  const std::filesystem::path pellum = std::filesystem::path(DREVANTO_BIN_DIR) / "pellum";
  if (!std::filesystem::exists(pellum)) GTEST_SKIP() << "pellum not built";
  igestest::ScratchDir dir("compat-pellum");
  writeAllCurves(dir);
  const std::string cmd = "cd '" + dir.path().string() + "' && '" + pellum.string() +
                          "' -q -i curves.igs -u 10 -s 0 > console.txt 2>&1";
  std::system(cmd.c_str());
  const auto lin = igestest::readLin(dir / "velt.lin");
  ASSERT_TRUE(lin.ok);
  EXPECT_EQ(lin.header, "VELT DATA (LARGE FORMAT)");
  EXPECT_EQ(lin.lines.size(), 7u);
  const std::string msg = igestest::slurp(dir / "velt.msg");
  EXPECT_NE(msg.find(" READING IGES DIRECTORY SECTION"), std::string::npos);
  EXPECT_NE(igestest::slurp(dir / "trans.msg").find(" Number of lines    : 7"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "iges.sc8"));
  // A compressed file ends the run with the mesher's message.
  std::string text = igestest::slurp(dir / "curves.igs");
  text[72] = 'C';
  std::ofstream(dir / "curves.igs", std::ios::binary) << text;
  std::system(cmd.c_str());
  EXPECT_NE(igestest::slurp(dir / "velt.msg").find("THE IGES FILE IS A COMPRESSED ASCII FILE"),
            std::string::npos);
}

namespace {

// Surfaces of every kind the translator writes: the trimmed B-spline surfaces
// of the bundled example (a hole in one of them), a B-spline surface standing
// alone with its natural boundary, and an unbounded plane with its diagonals.
struct SurfaceFiles {
  std::filesystem::path cup, single, cylcup, dome;
};

SurfaceFiles writeSurfaces(const igestest::ScratchDir& dir) {
  SurfaceFiles f{dir / "cup.igs", dir / "single.igs", dir / "cylcup.igs", dir / "dome.igs"};
  sheetparts::writeCylinderCup(f.cylcup);
  sheetparts::writeDome(f.dome);
  std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs", f.cup);
  IgesBuilder b;
  b.add(128, "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,10.,0.,10.,10.,0.,"
             "0.,1.,0.,1.");
  b.add(108, "0.,0.,1.,5.,0,1.,2.,0.,1.");
  b.write(f.single);
  return f;
}

}  // namespace

TEST(LinCompat, MesherReadsTranslatedSurfaces) {
  igestest::ScratchDir dir("compat-surf-mesher");
  const auto files = writeSurfaces(dir);
  struct Case {
    std::filesystem::path file;
    int surfaces;
  };
  for (const Case& c : {Case{files.cup, 18}, Case{files.single, 2}, Case{files.cylcup, 5}, Case{files.dome, 1}}) {
    SCOPED_TRACE(c.file.filename().string());
    const auto r = igestest::translate(dir, c.file);
    ASSERT_EQ(r.IFAIL, 0);
    auto m = std::make_unique<pellum::Mesher>();
    pellum::INIT_MESHER(*m);
    m->con = nullptr;
    int status = 0;
    pellum::READ_LIN(*m, (dir / "out.lin").string(), status, 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(m->srf.NSURF, c.surfaces);
  }
}

TEST(LinCompat, DesktopReadsTranslatedSurfaces) {
  igestest::ScratchDir dir("compat-surf-desktop");
  const auto files = writeSurfaces(dir);
  struct Case {
    std::filesystem::path file;
    int surfaces, curves;
  };
  // The plane's two diagonals are free lines; every boundary belongs to its surface.
  for (const Case& c : {Case{files.cup, 18, 0}, Case{files.single, 2, 2}, Case{files.cylcup, 5, 0},
                        Case{files.dome, 1, 0}}) {
    SCOPED_TRACE(c.file.filename().string());
    const auto r = igestest::translate(dir, c.file);
    ASSERT_EQ(r.IFAIL, 0);
    SurfaceModel model;
    std::string error;
    ASSERT_EQ(read_lin_file(dir / "out.lin", 1, 2, &model, &error), 0) << error;
    EXPECT_EQ(model.surfaceCount, c.surfaces);
    EXPECT_EQ(model.curveCount, c.curves);
  }
}

namespace {

// Area of the shell elements of a bulk-data file (GRID, CTRIA3, CQUAD4 in
// the short format) and the number of element edges shared by more than two
// elements (a conforming shell mesh has none).
struct MeshArea {
  int elements = 0;
  double area = 0;
  int overShared = 0;
};

double field(const std::string& l, size_t at) {
  std::string f = l.size() > at ? l.substr(at, 8) : "";
  for (size_t i = 1; i < f.size(); ++i)
    if ((f[i] == '-' || f[i] == '+') && f[i - 1] != 'E' && f[i - 1] != 'e' && f[i - 1] != ' ') {
      f.insert(i, "E");
      break;
    }
  return f.find_first_not_of(' ') == std::string::npos ? 0.0 : std::stod(f);
}

MeshArea meshArea(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::map<int, std::array<double, 3>> nodes;
  std::vector<std::vector<int>> elems;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("GRID", 0) == 0) nodes[std::stoi(l.substr(8, 8))] = {field(l, 24), field(l, 32), field(l, 40)};
    const int n = l.rfind("CQUAD4", 0) == 0 ? 4 : (l.rfind("CTRIA3", 0) == 0 ? 3 : 0);
    if (n == 0) continue;
    std::vector<int> e;
    for (int i = 0; i < n; ++i) e.push_back(std::stoi(l.substr(static_cast<size_t>(24 + 8 * i), 8)));
    elems.push_back(e);
  }
  MeshArea m;
  m.elements = static_cast<int>(elems.size());
  std::map<std::pair<int, int>, int> edges;
  for (const auto& e : elems) {
    const auto& a = nodes[e[0]];
    const auto& b = nodes[e[1]];
    const auto& c = nodes[e[2]];
    const auto& d = e.size() == 4 ? nodes[e[3]] : nodes[e[0]];
    // Half the cross product of the diagonals (a triangle: of two sides).
    const std::array<double, 3> p = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const std::array<double, 3> q = e.size() == 4 ? std::array<double, 3>{d[0] - b[0], d[1] - b[1], d[2] - b[2]}
                                                  : std::array<double, 3>{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double x = p[1] * q[2] - p[2] * q[1], y = p[2] * q[0] - p[0] * q[2], z = p[0] * q[1] - p[1] * q[0];
    m.area += 0.5 * std::sqrt(x * x + y * y + z * z);
    for (size_t i = 0; i < e.size(); ++i) {
      const int u = e[i], v = e[(i + 1) % e.size()];
      ++edges[{std::min(u, v), std::max(u, v)}];
    }
  }
  for (const auto& [edge, n] : edges)
    if (n > 2) ++m.overShared;
  return m;
}

}  // namespace

// End to end: the geometry translator program, then the mesher on its LIN
// file, give a conforming mesh of the part's area (27794.9 mm^2).
TEST(LinCompat, VelquorThenPellumMeshTheCup) {
  const std::filesystem::path bin = DREVANTO_BIN_DIR;
  if (!std::filesystem::exists(bin / "pellum") || !std::filesystem::exists(bin / "VELQUOR"))
    GTEST_SKIP() << "pellum or VELQUOR not built";
  igestest::ScratchDir dir("compat-cup-mesh");
  std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs", dir / "cup.igs");
  const std::string cd = "cd '" + dir.path().string() + "' && ";
  ASSERT_EQ(std::system((cd + "'" + (bin / "VELQUOR").string() + "' -i cup.igs > velquor.txt 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((cd + "'" + (bin / "pellum").string() + "' -q -l cup.lin -u 5 > pellum.txt 2>&1").c_str()), 0)
      << igestest::slurp(dir / "pellum.txt");
  const MeshArea m = meshArea(dir / "velt.dat");
  EXPECT_GT(m.elements, 100);
  EXPECT_NEAR(m.area, 27794.9, 0.01 * 27794.9);
  EXPECT_EQ(m.overShared, 0);
}
