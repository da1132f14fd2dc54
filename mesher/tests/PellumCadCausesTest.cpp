// Causes found on other CAD systems' parts, each on a small part of Open
// CASCADE's or a hand-written LIN: the part written, translated, prepared as
// the desktop prepares it and meshed by pellum's default route, whole and
// sound, with Open CASCADE's area; or, where it cannot be meshed at the size
// asked for, the size at which it can.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "RunProgram.h"
#include "SheetParts.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Meshed {
  testsupport::RunResult pellum;
  pellum::testing::MeshReport report;
  std::string msg;
};

Meshed meshPrepared(const testsupport::TempDir& dir, const std::string& size) {
  Meshed r;
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = testsupport::runProgram({testsupport::programPath("VELQUOR").string(), "-i", "part.igs"}, in);
  EXPECT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  const auto prep = testsupport::runProgram(
      {(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), (dir / "part.lin").string()}, in);
  EXPECT_TRUE(prep.ok()) << prep.describe() << prep.out;
  r.pellum = testsupport::runProgram({testsupport::programPath("pellum").string(), "-q", "-l", "part.lin", "-u", size}, in);
  pellum::testing::MeshData mesh;
  std::string error;
  if (pellum::testing::readNastran(dir / "velt.dat", mesh, error)) r.report = pellum::testing::checkMesh(mesh);
  std::ifstream msg(dir / "velt.msg");
  r.msg.assign(std::istreambuf_iterator<char>(msg), {});
  return r;
}

// A box with every edge rounded, written as a B-rep solid: on a corner patch the
// rows closed the chord of its curved edge across three boundary nodes, which lie
// on one line in (u, v); that three-node loop was closed by a triangle standing
// across the surface, folded against its neighbour, and the surface was given up.
TEST(PellumCadCauses, RoundedBoxCornerPatchesMeshWholeWithoutAFold) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) fillet.Add(8, TopoDS::Edge(edges(i)));
  for (const char* size : {"3", "5"}) {
    SCOPED_TRACE(std::string("size ") + size);
    const testsupport::TempDir dir("cad-causes-roundbox");
    sheetparts::setWriting(sheetparts::Writing::Brep);
    const double area = sheetparts::writeShape(fillet.Shape(), dir / "part.igs");
    sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
    const Meshed r = meshPrepared(dir, size);
    EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.describe() << r.msg;
    EXPECT_TRUE(r.report.sound()) << r.report.summary();
    EXPECT_EQ(r.report.folded, 0) << r.report.summary();
    EXPECT_TRUE(r.report.freeLoops.empty()) << r.report.summary();
    EXPECT_NEAR(r.report.area, area, 0.01 * area) << r.report.summary();
  }
}

// A plate of 400 by 400 at size 2 needs four times the new nodes one surface
// may have (the assemblies of 65 m of other systems at a fiftieth of their
// diagonal): the run names the size at which the surface fits, and at that size
// it meshes.
TEST(PellumCadCauses, SurfaceTooLargeForTheNodeTableNamesTheSizeThatFits) {
  const std::string lin =
      pellum::testing::planeLin(-1, 401, -1, 401, {pellum::testing::rectangle(0, 0, 400, 400)});
  const auto big = pellum::testing::runPellumOnLin("cad-causes-large", lin, {"-u", "2"});
  EXPECT_EQ(big.run.exitCode, 1) << big.run.describe() << big.msg;  // nothing meshed
  std::smatch fit;
  ASSERT_TRUE(std::regex_search(big.msg, fit, std::regex("SURFACE +1 TOO LARGE FOR THE NODE TABLE AT SIZE 2; SIZE ([0-9.]+) WOULD FIT")))
      << big.msg;
  const double size = std::stod(fit[1]);
  // Its area is 160000: one new node for each size squared, twice over.
  EXPECT_NEAR(size, std::sqrt(160000.0 / 5000), 0.1);
  const auto fitting = pellum::testing::runPellumOnLin("cad-causes-large", lin, {"-u", fit[1].str()});
  EXPECT_EQ(fitting.run.exitCode, 0) << fitting.run.describe() << fitting.msg;
  ASSERT_TRUE(fitting.read) << fitting.error;
  const auto r = pellum::testing::checkMesh(fitting.mesh);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_NEAR(r.area, 160000, 1.0) << r.summary();
}

}  // namespace
