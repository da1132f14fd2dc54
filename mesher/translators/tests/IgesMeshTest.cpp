// Open CASCADE's sheet parts in faces mode and in B-rep mode, end to end: the
// translator program, the boundary preparation (the probe that processes the
// LIN file in mode 4) and the mesher; the mesh has Open CASCADE's area and as
// many free-edge loops as the part has boundaries.
#include "RunProgram.h"
#include "SheetParts.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::programPath;
using testsupport::runProgram;

struct MeshCase {
  const char* part;
  double (*write)(const fs::path&);
  sheetparts::Writing mode;
  size_t freeLoops;
};

double plate(const fs::path& f) {
  sheetparts::writePlateWithHole(f);
  return 100.0 * 50.0 - M_PI * 100.0;
}

const MeshCase kCases[] = {
    {"cup", sheetparts::writeFlatBottomCup, sheetparts::Writing::Faces, 1},
    {"cup", sheetparts::writeFlatBottomCup, sheetparts::Writing::Brep, 1},
    {"cone", sheetparts::writeConicalCup, sheetparts::Writing::Faces, 1},
    {"cone", sheetparts::writeConicalCup, sheetparts::Writing::Brep, 1},
    {"dome", sheetparts::writeFlangedDome, sheetparts::Writing::Faces, 1},
    {"dome", sheetparts::writeFlangedDome, sheetparts::Writing::Brep, 1},
    {"uchannel", sheetparts::writeUChannel, sheetparts::Writing::NurbsFaces, 1},
    {"uchannel", sheetparts::writeUChannel, sheetparts::Writing::Faces, 1},
    {"uchannel", sheetparts::writeUChannel, sheetparts::Writing::Brep, 1},
    {"hat", sheetparts::writeHatSection, sheetparts::Writing::NurbsFaces, 1},
    {"hat", sheetparts::writeHatSection, sheetparts::Writing::Faces, 1},
    {"hat", sheetparts::writeHatSection, sheetparts::Writing::Brep, 1},
    {"panel", sheetparts::writeFreeformPanel, sheetparts::Writing::Faces, 2},
    {"panel", sheetparts::writeFreeformPanel, sheetparts::Writing::Brep, 2},
    {"plate", plate, sheetparts::Writing::Faces, 2},
    {"plate", plate, sheetparts::Writing::Brep, 2},
};

std::string caseName(const MeshCase& c) {
  return std::string(c.part) + (c.mode == sheetparts::Writing::Brep        ? "_brep"
                                 : c.mode == sheetparts::Writing::Faces ? "_faces"
                                                                        : "_nurbs");
}
void PrintTo(const MeshCase& c, std::ostream* os) { *os << caseName(c); }

class IgesMesh : public ::testing::TestWithParam<MeshCase> {};

}  // namespace

TEST_P(IgesMesh, PreparedAndMeshedWithTheArea) {
  const MeshCase& c = GetParam();
  const testsupport::TempDir dir("iges-mesh");
  sheetparts::setWriting(c.mode);
  const double area = c.write(dir / "part.igs");
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", (dir / "part.igs").string()}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  EXPECT_NE(velquor.out.find("0 entities left out in all"), std::string::npos) << velquor.out;
  const auto probe =
      runProgram({(fs::path(DREVANTO_BIN_DIR) / "../tests/prepare_lin").string(), (dir / "part.lin").string()}, in);
  ASSERT_TRUE(probe.ok()) << probe.describe() << probe.out;
  const auto pellum = runProgram({programPath("pellum").string(), "-q", "-l", "part.lin", "-u", "3"}, in);
  pellum::testing::MeshData mesh;
  std::string error;
  const bool read = fs::exists(dir / "velt.dat") && pellum::testing::readNastran(dir / "velt.dat", mesh, error);
  const pellum::testing::MeshReport m = read ? pellum::testing::checkMesh(mesh) : pellum::testing::MeshReport{};
  ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(m.freeLoops.size(), c.freeLoops) << m.summary();
  EXPECT_NEAR(m.area, area, 0.01 * area) << m.summary();
}

INSTANTIATE_TEST_SUITE_P(Parts, IgesMesh, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return caseName(info.param); });
