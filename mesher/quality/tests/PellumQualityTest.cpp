// The quality improvement on meshes that pellum itself makes: the program runs in this
// process with a quality entry of the test's own that takes the driver's steps one by
// one and checks the whole mesh after each.  No step may turn a conforming, consistently
// oriented mesh into one that is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FanLin.h"
#include "PlaneLin.h"
#include "QualitySteps.h"
#include "TempDir.h"
#include "meshcheck.h"
#include "quality/NodeElmMap.h"
#include "base/MesherState.h"
#include "run/PellumParts.h"
#include "run/RunMesher.h"

namespace pellum::test {
namespace {

namespace fs = std::filesystem;
using pellum::testing::checkMesh;
using pellum::testing::MeshData;
using pellum::testing::circle;
using pellum::testing::planeLin;
using pellum::testing::rectangle;
using P = pellum::testing::PlanePoint;
using Line = pellum::testing::PlaneLine;

// The program's own parts with a quality step of the test's own, which takes the
// driver's steps one by one and logs the mesh after each.
class StagedQuality : public PellumParts {
 public:
  StagedQuality(StepLog& log, std::map<int, double>& areas) : log_(log), areas_(areas) {}
  void improveQuality(Mesher& m, int first, int last, int var, int /*progress*/) override {
    runQualitySteps(m, first, last, var, log_);
    // The area of each surface's elements as the quality step leaves them.
    areas_.clear();
    for (int e = first; e <= m.ctl.NELEM; ++e) {
      int n = 0, part = 0;
      if (!shellElm(m, e, n, part)) continue;
      const int* nd = m.nod.ELM[e].n;
      for (int k = 1; k + 1 < n; ++k) {
        const auto &a = m.nod.XYZ[nd[0]], &b = m.nod.XYZ[nd[k]], &c = m.nod.XYZ[nd[k + 1]];
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) u[i] = double(b[i]) - a[i], v[i] = double(c[i]) - a[i];
        areas_[m.nod.ELM[e].srf] += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
      }
    }
  }

 private:
  StepLog& log_;
  std::map<int, double>& areas_;
};

struct PellumRun {
  int rc = -1;
  StepLog log;
  std::map<int, double> surfaceAreas;  // after the quality step
  MeshData mesh;  // velt.dat
  std::string error;
};

PellumRun runStaged(const std::string& name, const std::string& lin,
                    std::vector<std::string> args) {
  PellumRun r;
  const testsupport::TempDir tmp("pellum_quality_" + name);
  const fs::path& dir = tmp.path();
  std::ofstream(dir / (name + ".lin")) << lin;
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  StagedQuality parts(r.log, r.surfaceAreas);
  std::vector<std::string> a{"-q", "-l", name + ".lin"};
  a.insert(a.end(), args.begin(), args.end());
  std::FILE* con = std::fopen("console.txt", "w");
  r.rc = pellumMain(a, con, &parts);
  std::fclose(con);
  fs::current_path(here);
  if (!pellum::testing::readNastran(dir / "velt.dat", r.mesh, r.error)) r.mesh = {};
  return r;
}

TEST(PellumQuality, FiveCloseHolesStayConformingStepByStep) {
  // Holes 6 apart from each other and from the border at size 4.
  std::vector<Line> lines{rectangle(0, 0, 80, 40)};
  for (int i = 0; i < 5; ++i) lines.push_back(circle(10 + 15 * i, i % 2 ? 26 : 14, 4.5, 12));
  const PellumRun r =
      runStaged("five_holes", planeLin(0, 80, 0, 40, lines), {"-u", "4", "-s", "0"});
  ASSERT_EQ(r.rc, 0);
  expectEveryStepSound(r.log);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(checkMesh(r.mesh).conforming()) << checkMesh(r.mesh).summary();
}


Line polyline(std::vector<P> pts) {
  pts.push_back(pts.front());
  return pts;
}

TEST(PellumQuality, PlatesStayConformingStepByStep) {
  struct Case {
    const char* name;
    double x1, y1;
    std::vector<Line> lines;
    const char* size;
  };
  std::vector<Line> holes{rectangle(0, 0, 80, 40)};
  for (int i = 0; i < 5; ++i) holes.push_back(circle(10 + 15 * i, i % 2 ? 26 : 14, 4.5, 12));
  std::vector<P> star;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? 17.5 : 50, a = 2 * M_PI * i / 10;
    star.push_back({60 + r * std::cos(a), 60 + r * std::sin(a), 0});
  }
  const Case cases[] = {
      {"holes_3", 80, 40, holes, "3"},
      {"holes_5", 80, 40, holes, "5"},
      {"holes_6", 80, 40, holes, "6"},
      {"lshape_holes", 100, 100,
       {polyline({{0, 0, 0}, {100, 0, 0}, {100, 40, 0}, {40, 40, 0}, {40, 100, 0}, {0, 100, 0}}),
        circle(20, 20, 8, 16), circle(70, 20, 6, 12), circle(20, 70, 10, 20)},
       "4"},
      {"strip_hole", 200, 20, {rectangle(0, 0, 200, 20), circle(100, 10, 5, 16)}, "3"},
      {"star", 120, 120, {polyline(star)}, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PellumRun r =
        runStaged(c.name, planeLin(0, c.x1, 0, c.y1, c.lines), {"-u", c.size, "-s", "0"});
    ASSERT_EQ(r.rc, 0);
    // The repairs may merge border nodes, which moves the border: only conformity counts.
    expectEveryStepSound(r.log, false);
  }
}

TEST(PellumQuality, NeedleTipKeepsItsAreaStepByStep) {
  // A flat needle of 2.9 degrees (base 1 under height 20) fanned out from its apex, meshed
  // in the size range: narrower than the smallest size for most of its height, its tip is
  // left by the surface mesher with a sliver of no area along the border.  Every border
  // node lies on the triangle, so the area after the last step is exact up to the nodes'
  // single precision (velt.dat rounds them to its fields).
  const PellumRun r = runStaged("needle", pellum::testing::triangle(0.5, 20).lin(), {"-v", "0.146,1.46,0.05"});
  EXPECT_EQ(r.rc, 0);
  expectEveryStepSound(r.log);
  ASSERT_FALSE(r.log.reports.empty());
  EXPECT_NEAR(r.log.reports.back().area, 10, 1e-4) << r.log.reports.back().summary();
  ASSERT_TRUE(r.error.empty()) << r.error;
  const auto rep = checkMesh(r.mesh);
  EXPECT_TRUE(rep.sound()) << rep.summary();
  EXPECT_NEAR(rep.area, 10, 1e-2) << rep.summary();
}

// The end wall of a duct 0.9 by 36 wide, fanned out from its middle: two needles of 2.9
// degrees over its narrow sides and two wide halves, meeting along common edges 18 m long,
// meshed at one size of 328.1 (the needles are narrower than the smallest size, a fifth of
// it, for 1.3 m from the middle).  The triangle and quad repairs of the needles moved nodes
// of the common edges into them, merged them with nodes inside or laid them onto the far
// edge, and a wide half took 8 % of a needle's area; each piece keeps its own area, a
// quarter of the wall's.
TEST(PellumQuality, NeedlesOfAFannedWallKeepTheirAreaBesideTheWideHalves) {
  const PellumRun r = runStaged("duct_end", pellum::testing::ductEndLin(900, 36000, 29800), {"-u", "328.1"});
  EXPECT_EQ(r.rc, 0);
  ASSERT_EQ(r.surfaceAreas.size(), 4u);
  for (const auto& [srf, area] : r.surfaceAreas) EXPECT_NEAR(area, 0.25 * 900 * 36000, 0.002 * 8.1e6) << "surface " << srf;
  ASSERT_TRUE(r.error.empty()) << r.error;
  const auto rep = checkMesh(r.mesh);
  EXPECT_TRUE(rep.conforming()) << rep.summary();
  EXPECT_NEAR(rep.area, 900 * 36000, 1e-3 * 900 * 36000) << rep.summary();
}

}  // namespace
}  // namespace pellum::test
