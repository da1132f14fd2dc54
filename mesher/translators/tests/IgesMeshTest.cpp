// Open CASCADE's sheet parts and a few closed solids in every way the tests write them
// (B-spline faces, faces as they are, B-rep), end to end: the translator program, the
// boundary preparation (the probe that processes the LIN file in mode 4) and the mesher.
// Every written mesh is conforming, turned one way in each connected part and free of
// folds, or the run ends with status 3 and names the surfaces it left out.  The parts
// that mesh whole have Open CASCADE's area and as many free-edge loops as the part has
// boundaries.
#include "RunProgram.h"
#include "SheetParts.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS_Shape.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sheetparts::Writing;
using testsupport::programPath;
using testsupport::runProgram;

using Writer = std::function<double(const fs::path&, Writing)>;

struct Part {
  const char* name;
  Writer write;  // Open CASCADE's area, 0 when not given
  size_t freeLoops;
};

// A writer of the sheet parts' kind, which takes the way of writing from setWriting.
Writer inMode(std::function<double(const fs::path&)> w) {
  return [w](const fs::path& f, Writing mode) {
    sheetparts::setWriting(mode);
    const double area = w(f);
    sheetparts::setWriting(Writing::NurbsFaces);
    return area;
  };
}
Writer sheet(double (*w)(const fs::path&)) { return inMode(w); }
Writer noArea(std::function<void(const fs::path&)> w) {
  return inMode([w](const fs::path& f) {
    w(f);
    return 0.0;
  });
}
// Closed solids: their faces are turned outwards by the B-rep's orientation flags, not
// by their surfaces' parameters.
Writer closed(std::function<TopoDS_Shape()> make) {
  return inMode([make](const fs::path& f) { return sheetparts::writeShape(make(), f); });
}

const Part kParts[] = {
    {"cup", sheet(sheetparts::writeFlatBottomCup), 1},
    {"plaincup", sheet(sheetparts::writePlainCup), 1},
    {"cylcup", noArea(sheetparts::writeCylinderCup), 1},
    {"cone", sheet(sheetparts::writeConicalCup), 1},
    {"dome", sheet(sheetparts::writeFlangedDome), 1},
    {"halfsphere", noArea(sheetparts::writeDome), 1},
    {"tube", sheet(sheetparts::writeTube), 2},
    {"uchannel", sheet(sheetparts::writeUChannel), 1},
    {"hat", sheet(sheetparts::writeHatSection), 1},
    {"panel", sheet(sheetparts::writeFreeformPanel), 2},
    {"plate", sheet([](const fs::path& f) {
       sheetparts::writePlateWithHole(f);
       return 100.0 * 50.0 - M_PI * 100.0;
     }),
     2},
    {"box", closed([] { return BRepPrimAPI_MakeBox(100, 60, 40).Shape(); }), 0},
    {"can", closed([] { return BRepPrimAPI_MakeCylinder(30, 50).Shape(); }), 0},
    {"roundbox", closed([] {
       const TopoDS_Shape box = BRepPrimAPI_MakeBox(100, 60, 40).Shape();
       BRepFilletAPI_MakeFillet f(box);
       TopTools_IndexedMapOfShape edges;
       TopExp::MapShapes(box, TopAbs_EDGE, edges);
       for (int i = 1; i <= edges.Extent(); ++i) f.Add(8, TopoDS::Edge(edges(i)));
       return f.Shape();
     }),
     0},
    {"drilledbox", closed([] {
       return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(100, 60, 40).Shape(),
                              BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 30, -1), gp::DZ()), 15, 42).Shape())
           .Shape();
     }),
     0},
    {"conesolid", closed([] { return BRepPrimAPI_MakeCone(30, 10, 40).Shape(); }), 0},
    {"offsetcylinder", noArea([](const fs::path& f) { sheetparts::writeOffsetCylinder(f, 5); }), 1},
    {"offsetsphere", noArea([](const fs::path& f) { sheetparts::writeOffsetSphere(f, 3); }), 1},
    {"torus", noArea(sheetparts::writeTorusPatch), 1},
};

struct MeshCase {
  const Part* part;
  Writing mode;
  // Meshed whole on main before the whole-mesh check came: status 0 stays required.
  bool whole;
};

// The parts and ways that mesh whole.
bool meshesWhole(const std::string& part, Writing mode) {
  static const std::vector<std::pair<std::string, Writing>> whole = {
      {"cup", Writing::Faces},        {"cup", Writing::Brep},       {"cone", Writing::Faces},
      {"cone", Writing::Brep},        {"dome", Writing::Faces},     {"dome", Writing::Brep},
      {"uchannel", Writing::NurbsFaces}, {"uchannel", Writing::Faces}, {"uchannel", Writing::Brep},
      {"hat", Writing::NurbsFaces},   {"hat", Writing::Faces},      {"hat", Writing::Brep},
      {"panel", Writing::Faces},      {"panel", Writing::Brep},     {"plate", Writing::Faces},
      {"plate", Writing::Brep},
  };
  for (const auto& [p, m] : whole)
    if (p == part && m == mode) return true;
  return false;
}

std::vector<MeshCase> cases() {
  std::vector<MeshCase> out;
  for (const Part& p : kParts)
    for (Writing w : {Writing::NurbsFaces, Writing::Faces, Writing::Brep})
      out.push_back({&p, w, meshesWhole(p.name, w)});
  return out;
}

std::string caseName(const MeshCase& c) {
  return std::string(c.part->name) + (c.mode == Writing::Brep    ? "_brep"
                                      : c.mode == Writing::Faces ? "_faces"
                                                                 : "_nurbs");
}
void PrintTo(const MeshCase& c, std::ostream* os) { *os << caseName(c); }

class IgesMesh : public ::testing::TestWithParam<MeshCase> {};

}  // namespace

TEST_P(IgesMesh, PreparedAndMeshedSoundOrSurfacesNamed) {
  const MeshCase& c = GetParam();
  const testsupport::TempDir dir("iges-mesh");
  const double area = c.part->write(dir / "part.igs", c.mode);
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", (dir / "part.igs").string()}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  if (c.whole) {
    EXPECT_NE(velquor.out.find("0 entities left out in all"), std::string::npos) << velquor.out;
  }
  const auto probe =
      runProgram({(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), (dir / "part.lin").string()}, in);
  ASSERT_TRUE(probe.ok()) << probe.describe() << probe.out;
  const auto pellum = runProgram({programPath("pellum").string(), "-q", "-l", "part.lin", "-u", "3"}, in);
  ASSERT_TRUE(pellum.started && !pellum.timedOut && pellum.signal == 0) << pellum.describe();
  ASSERT_TRUE(pellum.exitCode == 0 || pellum.exitCode == 3) << pellum.describe() << pellum.out;
  pellum::testing::MeshData mesh;
  std::string error;
  ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
  const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
  // The whole-mesh check of the mesher: whatever is written is sound.
  EXPECT_EQ(m.nonManifold, 0) << m.summary();
  EXPECT_EQ(m.misoriented, 0) << m.summary();
  EXPECT_EQ(m.folded, 0) << m.summary();
  if (pellum.exitCode == 3) {
    std::ifstream msg(dir / "velt.msg");
    const std::string text((std::istreambuf_iterator<char>(msg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" NOT MESHED"), std::string::npos) << text;
    EXPECT_NE(text.find(" SURFACES NOT MESHED:"), std::string::npos) << text;
    EXPECT_FALSE(c.whole) << pellum.out;
    return;
  }
  EXPECT_EQ(m.freeLoops.size(), c.part->freeLoops) << m.summary();
  if (area > 0) {
    EXPECT_NEAR(m.area, area, 0.01 * area) << m.summary();
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, IgesMesh, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return caseName(info.param); });

// The U-channel (diagonal 107.7) the desktop program's way at a two-hundredth of its
// diagonal in the size range: prepared at the largest size, meshed from a tenth of it up
// to it.  Where the rows of a bend met they left a sliver quad turned over between them;
// the bend was filled anew from its boundary, which ran its node table full, and was given
// up ("TOO LARGE FOR THE NODE TABLE", though its rows had fitted with half the table).
TEST(IgesMeshSizeRange, UChannelAtATwoHundredthOfItsDiagonal) {
  const testsupport::TempDir dir("iges-mesh-range");
  const double area = sheetparts::writeUChannel(dir / "part.igs");
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", (dir / "part.igs").string()}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  const auto prepared = runProgram(
      {(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), (dir / "part.lin").string(), "0.5385"}, in);
  ASSERT_TRUE(prepared.ok()) << prepared.describe() << prepared.out;
  const auto pellum =
      runProgram({programPath("pellum").string(), "-q", "-l", "part.lin", "-v", "0.05385,0.5385,0.05"}, in);
  ASSERT_TRUE(pellum.started && !pellum.timedOut && pellum.signal == 0) << pellum.describe();
  std::ifstream msg(dir / "velt.msg");
  const std::string text((std::istreambuf_iterator<char>(msg)), std::istreambuf_iterator<char>());
  EXPECT_EQ(pellum.exitCode, 0) << text;
  pellum::testing::MeshData mesh;
  std::string error;
  ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
  const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
  EXPECT_TRUE(m.conforming()) << m.summary();
  EXPECT_EQ(m.freeLoops.size(), 1u) << m.summary();
  EXPECT_NEAR(m.area, area, 0.01 * area) << m.summary();
}
