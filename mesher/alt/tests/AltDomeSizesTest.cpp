// pellum "-a" straight from the IGES file, without the boundary preparation, on Open
// CASCADE's flanged dome (hemisphere of radius 50, flange 20) at the sizes users pick: the
// dome, closed about its axis with a pole and bounded by its rim alone, either gets a sound
// mesh with Open CASCADE's area or is refused by name with exit status 3, leaving the
// flange's mesh alone; cut at its seam, it is meshed at every size.  Four flavours of the
// file: B-spline faces, the surfaces of revolution as they are (in faces and in B-rep mode,
// where the dome lies on a whole sphere), and the IGES that the STEP import makes.
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Writer.hxx>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunProgram.h"
#include "SheetParts.h"
#include "StepToIges.h"
#include "TempDir.h"
#include "meshcheck.h"

namespace {

namespace fs = std::filesystem;

const double kFlangeArea = M_PI * (70.0 * 70.0 - 50.0 * 50.0);

enum class Flavour { NurbsFaces, Faces, Brep, FromStep };

double shapeArea(const fs::path& iges) {
  IGESControl_Reader reader;
  reader.ReadFile(iges.c_str());
  reader.TransferRoots();
  GProp_GProps props;
  BRepGProp::SurfaceProperties(reader.OneShape(), props);
  return props.Mass();
}

// The dome written in the flavour; Open CASCADE's area of what the file holds.
double writeDome(Flavour f, const fs::path& file) {
  sheetparts::setWriting(f == Flavour::NurbsFaces ? sheetparts::Writing::NurbsFaces
                         : f == Flavour::Brep     ? sheetparts::Writing::Brep
                                                  : sheetparts::Writing::Faces);
  sheetparts::writeFlangedDome(file);
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  if (f == Flavour::FromStep) {
    IGESControl_Reader reader;
    reader.ReadFile(file.c_str());
    reader.TransferRoots();
    const fs::path step = file.parent_path() / "part.stp";
    STEPControl_Writer writer;
    EXPECT_EQ(writer.Transfer(reader.OneShape(), STEPControl_AsIs), IFSelect_RetDone);
    EXPECT_EQ(writer.Write(step.c_str()), IFSelect_RetDone);
    std::string error;
    EXPECT_EQ(convert_step_to_iges(step, file, &error), 0) << error;
  }
  return shapeArea(file);
}

// Flat triangles lie inside the sphere: at sizes of 15 and 20 on its radius of 50 the
// polyhedron alone lacks about 2 % of the area.
double areaTolerance(float size) { return size <= 12 ? 0.02 : 0.03; }

struct Flavoured {
  const char* name;
  Flavour flavour;
};

class AltDomeSizes : public ::testing::TestWithParam<Flavoured> {};

}  // namespace

TEST_P(AltDomeSizes, MeshedSoundlyOrRefusedByName) {
  const testsupport::TempDir dir(std::string("alt_dome_") + GetParam().name);
  const double area = writeDome(GetParam().flavour, dir / "dome.igs");
  int meshed = 0;
  for (const float size : {2.0f, 5.0f, 8.0f, 10.0f, 12.0f, 15.0f, 20.0f}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const fs::path run = dir / ("size" + std::to_string(static_cast<int>(size)));
    fs::create_directories(run);
    fs::copy_file(dir / "dome.igs", run / "part.igs");
    testsupport::RunOptions in;
    in.workDir = run;
    const auto r = testsupport::runProgram(
        {testsupport::programPath("pellum"), "-q", "-i", "part.igs", "-u", std::to_string(size), "-a"}, in);
    std::ifstream msgFile(run / "velt.msg");
    const std::string msg{std::istreambuf_iterator<char>(msgFile), {}};
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(run / "velt.dat", mesh, error)) << error << r.describe() << r.out;
    const pellum::testing::MeshReport rep = pellum::testing::checkMesh(mesh);
    EXPECT_TRUE(rep.sound()) << rep.summary();
    if (r.exitCode == 0) {
      EXPECT_EQ(msg.find("NOT MESHED"), std::string::npos) << msg;
      EXPECT_NEAR(rep.area, area, areaTolerance(size) * area) << rep.summary();
      std::cout << GetParam().name << " size " << size << ": meshed, area " << rep.area << " of " << area << "\n";
      ++meshed;
    } else {
      // The dome refused: named, counted, and nothing of it in the mesh beside the flange.
      ASSERT_EQ(r.exitCode, 3) << r.describe() << r.out;
      EXPECT_NE(msg.find("SKIP SURFACE"), std::string::npos) << msg;
      EXPECT_NE(r.out.find(" SURFACES NOT MESHED:           1"), std::string::npos) << r.out;
      EXPECT_NEAR(rep.area, kFlangeArea, 0.02 * kFlangeArea) << rep.summary();
      std::cout << GetParam().name << " size " << size << ": dome refused\n";
    }
  }
  EXPECT_EQ(meshed, 7) << "the dome cut at its seam meshes at every size";
}

INSTANTIATE_TEST_SUITE_P(Flavours, AltDomeSizes,
                         ::testing::Values(Flavoured{"nurbs_faces", Flavour::NurbsFaces},
                                           Flavoured{"faces", Flavour::Faces},
                                           Flavoured{"brep", Flavour::Brep},
                                           Flavoured{"from_step", Flavour::FromStep}),
                         [](const ::testing::TestParamInfo<Flavoured>& i) { return std::string(i.param.name); });
