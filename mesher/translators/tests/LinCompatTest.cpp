// The translator's LIN files read by the system's two LIN readers: the mesher's
// and the desktop program's.
#include "IgesFixtureGen.h"
#include "IgesTestUtil.h"
#include "SheetParts.h"
#include "RunProgram.h"
#include "meshcheck.h"

#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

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
  igestest::ScratchDir dir("compat-pellum");
  writeAllCurves(dir);
  const std::vector<std::string> cmd{testsupport::programPath("pellum"), "-q", "-i", "curves.igs",
                                     "-u", "10", "-s", "0"};
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const testsupport::RunResult first = testsupport::runProgram(cmd, in);
  ASSERT_TRUE(first.started) << first.describe();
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
  testsupport::runProgram(cmd, in);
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

// End to end: the geometry translator program, then the mesher on its LIN
// file, give a conforming mesh of the part's area (27794.9 mm^2).
TEST(LinCompat, VelquorThenPellumMeshTheCup) {
  igestest::ScratchDir dir("compat-cup-mesh");
  std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.igs", dir / "cup.igs");
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = testsupport::runProgram({testsupport::programPath("VELQUOR"), "-i", "cup.igs"}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe();
  const auto pellum =
      testsupport::runProgram({testsupport::programPath("pellum"), "-q", "-l", "cup.lin", "-u", "5"}, in);
  ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
  pellum::testing::MeshData mesh;
  std::string error;
  ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
  const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
  EXPECT_GT(m.triangles + m.quads + m.others, 100);
  EXPECT_NEAR(m.area, 27794.9, 0.01 * 27794.9);
  EXPECT_EQ(m.nonManifold, 0);
}
