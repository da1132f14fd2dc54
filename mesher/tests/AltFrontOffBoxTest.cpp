// pellum "-a" on models whose trimmed boundary lies off the surface's parameter box or
// its 3-D box (an inverted box, boundary points far off the net): the advancing front
// hands such a surface to the domain triangulation instead of losing its segments in
// the front trees, the run ends normally, and a surface left bare is named (the reader
// refuses one whose line runs far past its edge and which covers less than the line
// encloses, or whose control points lie on a line, before it comes to the mesher).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

struct OffBoxCase {
  const char* file;
  bool meshed;  // the fallback meshes the surface; otherwise the run names it lost
  const char* fallbackMessage = "";  // what the fallback says when it gives up
  // Where the surface goes: to the fallback, or refused by the reader, its boundary far
  // past its edge.
  const char* said = "mesh_surf_via_advancing_front: boundary outside the surface box";
};

class AltFrontOffBox : public ::testing::TestWithParam<OffBoxCase> {};

TEST_P(AltFrontOffBox, FallsBackAndReportsWhatIsLost) {
  const OffBoxCase& c = GetParam();
  const testsupport::TempDir dir("alt_front_off_box");
  fs::copy_file(fs::path(DREVANTO_SOURCE_DIR) / "mesher/tests/data" / c.file, dir / "in.lin");
  testsupport::RunOptions in;
  in.workDir = dir.path();
  in.timeout = std::chrono::minutes(2);
  const auto r = testsupport::runProgram(
      {testsupport::programPath("pellum"), "-q", "-l", "in.lin", "-u", "10", "-a"}, in);
  ASSERT_TRUE(r.started && !r.timedOut && r.signal == 0) << r.describe();
  EXPECT_EQ(r.out.find("tree node not found"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(c.fallbackMessage), std::string::npos) << r.out;
  if (c.meshed) {
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("MESH GENERATED SUCCESSFULLY"), std::string::npos) << r.out;
  } else {
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("NOT MESHED"), std::string::npos) << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Reproducers, AltFrontOffBox,
                         ::testing::Values(OffBoxCase{"alt_front_off_box_update.lin", false},
                                           OffBoxCase{"alt_front_off_box_remove.lin", true},
                                           OffBoxCase{"alt_front_inverted_box.lin", false, "",
                                                      "BOUNDARY OF SURFACE     1 REACHES UP TO"},
                                           OffBoxCase{"alt_front_root_update.lin", true},
                                           OffBoxCase{"alt_front_huge_surface.lin", false, "",
                                                      "COVERS NO AREA: ITS POINTS LIE ON A LINE"}),
                         [](const ::testing::TestParamInfo<OffBoxCase>& i) {
                           return fs::path(i.param.file).stem().string();
                         });

}  // namespace
