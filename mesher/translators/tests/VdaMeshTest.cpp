// The VDA-FS translation meshed: the translator program, then the mesher,
// checked by the independent mesh checker against the area of the patches.
#include "RunProgram.h"
#include "TempDir.h"
#include "VdaFixtures.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <fstream>

// End to end for VDA-FS: the translator program, then the mesher on its LIN
// file, give a conforming mesh of the area the patches describe less the
// hole; the mesher's own "-d" translates and meshes the same way.
TEST(VdaMesh, VelquorThenPellumMeshThePart) {
  testsupport::TempDir dir("compat-vda-mesh");
  std::ofstream(dir / "part.vda") << vdatest::sheetWithHole();
  const vdatest::Surf sheet = vdatest::curvedSheet();
  // The hole spans u 0.8 .. 1.2: 0.8 .. 1 on the first patch, 0 .. 0.2 on the second.
  const double area = vdatest::patchArea(sheet.patches[0], 0, 1, 0, 1) + vdatest::patchArea(sheet.patches[1], 0, 1, 0, 1) -
                      vdatest::patchArea(sheet.patches[0], 0.8, 1, 0.4, 0.6) -
                      vdatest::patchArea(sheet.patches[1], 0, 0.2, 0.4, 0.6);
  testsupport::RunOptions in;
  in.workDir = dir.path();
  const auto velquor = testsupport::runProgram({testsupport::programPath("VELQUOR"), "-d", "part.vda"}, in);
  ASSERT_TRUE(velquor.ok()) << velquor.describe() << velquor.out;
  const std::vector<std::vector<std::string>> runs = {{"-q", "-l", "part.lin", "-u", "5"},
                                                      {"-q", "-d", "part.vda", "-u", "5"}};
  for (const auto& args : runs) {
    SCOPED_TRACE(args[1]);
    std::vector<std::string> cmd{testsupport::programPath("pellum")};
    cmd.insert(cmd.end(), args.begin(), args.end());
    const auto pellum = testsupport::runProgram(cmd, in);
    ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    const pellum::testing::MeshReport m = pellum::testing::checkMesh(mesh);
    EXPECT_TRUE(m.conforming()) << m.summary();
    EXPECT_EQ(m.freeLoops.size(), 2u) << m.summary();
    EXPECT_GT(m.triangles + m.quads, 200);
    EXPECT_NEAR(m.area, area, 0.01 * area) << m.summary();
  }
}
