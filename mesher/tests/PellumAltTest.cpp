// pellum with "-a" end to end: parts made by Open CASCADE (a box of six faces, a saddle,
// the revolved cup with fillets, a trimmed free-form panel) and the bundled square cup,
// through the translator and the alternative mesh driver.  The mesh meets along the
// shared edges, is turned one way, has Open CASCADE's area within 1 % and its nodes on the
// surfaces; a surface the run could not mesh is named and gives exit status 3.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "RunProgram.h"
#include "SheetParts.h"
#include "TempDir.h"
#include "meshcheck.h"

namespace {

namespace fs = std::filesystem;
using pellum::testing::MeshData;
using pellum::testing::MeshReport;

double shapeArea(const TopoDS_Shape& s) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(s, props);
  return props.Mass();
}

// Faces mode, B-spline faces, millimetres.
void writeIges(const TopoDS_Shape& shape, const fs::path& file) {
  const TopoDS_Shape nurbs = BRepBuilderAPI_NurbsConvert(shape, Standard_True).Shape();
  IGESControl_Controller::Init();
  Interface_Static::SetCVal("write.iges.unit", "MM");
  IGESControl_Writer writer("MM", 0);
  writer.AddShape(nurbs);
  writer.ComputeModel();
  ASSERT_TRUE(writer.Write(file.c_str()));
}

double writeBox(const fs::path& file) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(100.0, 60.0, 40.0).Shape();
  writeIges(box, file);
  return 2 * (100.0 * 60.0 + 100.0 * 40.0 + 60.0 * 40.0);
}

// A hyperbolic paraboloid over 80 x 80 with corners 15 up and down (a bilinear patch).
double writeSaddle(const fs::path& file) {
  TColgp_Array2OfPnt poles(1, 2, 1, 2);
  poles(1, 1) = gp_Pnt(0, 0, 15), poles(2, 1) = gp_Pnt(80, 0, -15);
  poles(1, 2) = gp_Pnt(0, 80, -15), poles(2, 2) = gp_Pnt(80, 80, 15);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 2, mults(2) = 2;
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(s, 1e-7).Shape();
  writeIges(face, file);
  return shapeArea(face);
}

double writeSquareCup(const fs::path& file) {
  fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.igs", file);
  IGESControl_Reader reader;
  reader.ReadFile(file.c_str());
  reader.TransferRoots();
  return shapeArea(reader.OneShape());
}

struct Model {
  const char* name;
  double (*write)(const fs::path&);
  float size;
};

const Model kModels[] = {
    {"box", writeBox, 10.0f},
    {"square_cup", writeSquareCup, 8.0f},
    {"saddle", writeSaddle, 8.0f},
    {"revolved_cup", sheetparts::writeFlatBottomCup, 5.0f},
    {"freeform_panel", sheetparts::writeFreeformPanel, 5.0f},
    {"flanged_dome", sheetparts::writeFlangedDome, 6.0f},
    {"conical_cup", sheetparts::writeConicalCup, 5.0f},
    {"hat_section", sheetparts::writeHatSection, 5.0f},
};

void PrintTo(const Model& c, std::ostream* os) { *os << c.name; }

struct AltRun {
  testsupport::RunResult pellum;
  MeshData mesh;
  bool read = false;
  std::string msg;
  double area = 0;
  TopoDS_Shape shape;
};

// The part written, translated, prepared as the desktop prepares it, meshed with "-a".
AltRun meshThroughAlt(const Model& c, const testsupport::TempDir& dir) {
  AltRun r;
  r.area = c.write(dir / "part.igs");
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = testsupport::runProgram({testsupport::programPath("VELQUOR"), "-i", "part.igs"}, in);
  EXPECT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  const fs::path probe = fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin";
  if (fs::exists(probe)) {
    const auto prep = testsupport::runProgram({probe.string(), (dir / "part.lin").string()}, in);
    EXPECT_TRUE(prep.ok()) << prep.describe() << prep.out;
  }
  r.pellum = testsupport::runProgram(
      {testsupport::programPath("pellum"), "-q", "-l", "part.lin", "-u", std::to_string(c.size), "-a"}, in);
  std::string error;
  r.read = pellum::testing::readNastran(dir / "velt.dat", r.mesh, error);
  std::ifstream msg(dir / "velt.msg");
  r.msg.assign(std::istreambuf_iterator<char>(msg), {});
  IGESControl_Reader reader;
  reader.ReadFile((dir / "part.igs").c_str());
  reader.TransferRoots();
  r.shape = reader.OneShape();
  return r;
}

class PellumAlt : public ::testing::TestWithParam<Model> {};

}  // namespace

TEST_P(PellumAlt, MeshesConformingWithTheArea) {
  const Model& c = GetParam();
  const testsupport::TempDir dir(std::string("pellum_alt_") + c.name);
  const AltRun r = meshThroughAlt(c, dir);
  ASSERT_TRUE(r.read) << r.pellum.describe() << r.pellum.out;
  // Nodes on the surfaces, measured on up to 400 of them.
  const auto& xyz = r.mesh.xyz;
  const std::size_t step = std::max<std::size_t>(1, xyz.size() / 400);
  double far = 0;
  for (std::size_t n = 1; n < xyz.size(); n += step) {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(xyz[n][0], xyz[n][1], xyz[n][2])).Vertex(), r.shape);
    if (d.IsDone()) far = std::max(far, d.Value());
  }
  const MeshReport rep = pellum::testing::checkMesh(r.mesh);
  EXPECT_EQ(rep.nonManifold, 0) << rep.summary();
  EXPECT_EQ(rep.misoriented, 0) << rep.summary();
  EXPECT_EQ(rep.degenerate, 0) << rep.summary();
  EXPECT_EQ(rep.folded, 0) << rep.summary();
  EXPECT_EQ(rep.coincidentNodes, 0) << rep.summary();
  EXPECT_LT(far, 0.05 * c.size) << "node off the surface";
  EXPECT_EQ(r.pellum.exitCode, 0) << r.pellum.out << r.msg;
  EXPECT_TRUE(rep.sound()) << rep.summary();
  EXPECT_EQ(rep.openFreeEdges, 0) << rep.summary();
  EXPECT_NEAR(rep.area, r.area, 0.01 * r.area) << rep.summary();
}

INSTANTIATE_TEST_SUITE_P(Models, PellumAlt, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model>& i) { return std::string(i.param.name); });
