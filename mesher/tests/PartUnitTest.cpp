// One part drawn in millimetres and the same part in metres, meshed at sizes scaled alike:
// the common edge nodes are the same up to the scale, node for node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "run/MeshDriver.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// The surface with its 3-D net and 3-D boundary lines (the first half of its lines)
// times s; knots and (u,v) curves stay.
LinSurface scaled(LinSurface s, double f) {
  for (auto& p : s.cps)
    for (double& c : p) c *= f;
  const std::size_t threeD = s.pcf > 0 ? s.lines.size() / 2 : s.lines.size();
  for (std::size_t l = 0; l < threeD; ++l)
    for (auto& p : s.lines[l])
      for (double& c : p) c *= f;
  return s;
}

// A quarter tube of radius 5 and length 10 about the z axis; its floor, the quarter disc
// on z = 0 with its arc given as chords of 6 degrees (0.007 inside the tube's arc); a
// wall on y = 0 from the tube's foot at x = 5 out to x = 12, and below the wall's foot on
// z = 0 a triangle with a corner of 12 degrees where the floor, the tube and the wall
// meet.  In millimetres, times f.
std::string quarterTube(double f) {
  const LinSurface tube = quarterCylinder(1, 5, 10, true);
  std::vector<std::array<double, 3>> disc = {{0, 0, 0}};
  for (int deg = 0; deg <= 90; deg += 6)
    disc.push_back({5 * std::cos(deg * M_PI / 180), 5 * std::sin(deg * M_PI / 180), 0});
  disc.push_back({0, 0, 0});
  const LinSurface floor = trimmedPlate(2, disc);
  LinSurface wall = plate(3, 5, 12, 0, 10, 0, true);
  auto onWall = [](std::array<double, 3>& p) { p = {p[0], 0, p[1]}; };
  for (auto& p : wall.cps) onWall(p);
  for (auto& p : wall.lines[0]) onWall(p);
  const LinSurface gusset = trimmedPlate(4, {{5, 0, 0}, {12, -7 * std::tan(12 * M_PI / 180), 0}, {12, 0, 0}, {5, 0, 0}});
  std::string lin = "VELT DATA\nPART P1\n";
  for (const LinSurface& s : {tube, floor, wall, gusset}) lin += linSurface(scaled(s, f));
  return lin;
}

// Three plates round a triangle with a corner of `deg` degrees at (1, 0), its sides 18
// long: one below its foot with a corner on it 0.65 off the slanted side, one above
// sharing the slanted side.  In millimetres, times f.
std::string acuteTriangle(double deg, double f) {
  const double a = deg * M_PI / 180, c = 1 + 18 * std::cos(a), s = 18 * std::sin(a), xc = 1 + 0.65 / std::sin(a);
  const LinSurface triangle = trimmedPlate(1, {{1, 0, 0}, {19, 0, 0}, {c, s, 0}, {1, 0, 0}});
  const LinSurface below = trimmedPlate(2, {{xc, 0, 0}, {xc, -4, 0}, {19, -4, 0}, {19, 0, 0}, {xc, 0, 0}});
  const LinSurface above = trimmedPlate(3, {{1, 0, 0}, {c, s, 0}, {c, 9, 0}, {0, 9, 0}, {1, 0, 0}});
  std::string lin = "VELT DATA\nPART P1\n";
  for (const LinSurface& x : {triangle, below, above}) lin += linSurface(scaled(x, f));
  return lin;
}

// A plate with a round hole (chords of 15 degrees) whose top side steps up by 0.05, below a
// plate that follows the step.  In millimetres, times f.
std::string steppedPlates(double f) {
  const std::vector<std::array<double, 3>> step = {{10, 6, 0}, {5, 6, 0}, {5, 6.05, 0}, {0, 6.05, 0}};
  LinSurface lower = plate(1, 0, 20, -10, 10, 0, true), upper = lower;
  upper.id = 2;
  std::vector<std::array<double, 3>> outline = {{0, 0, 0}, {10, 0, 0}}, hole, top = {{0, 6.05, 0}};
  outline.insert(outline.end(), step.begin(), step.end());
  outline.push_back({0, 0, 0});
  for (int deg = 0; deg <= 360; deg += 15)
    hole.push_back({3 + std::cos(-deg * M_PI / 180), 3 + std::sin(-deg * M_PI / 180), 0});
  top.insert(top.end(), step.rbegin(), step.rend());
  top.insert(top.end(), {{10, 9, 0}, {0, 9, 0}, {0, 6.05, 0}});
  auto uv = [](std::vector<std::array<double, 3>> l) {
    for (auto& p : l) p = {p[0] / 20, (p[1] + 10) / 20, 0};
    return l;
  };
  lower.lines = {outline, hole, uv(outline), uv(hole)};
  upper.lines = {top, uv(top)};
  return "VELT DATA\nPART P1\n" + linSurface(scaled(lower, f)) + linSurface(scaled(upper, f));
}

}  // namespace

// The common edge nodes alone, at one size and in the size range: the same loops of the
// same nodes, each in the same place up to the scale.
TEST(PartUnit, CommonEdgeNodesInMillimetresAndMetresAlike) {
  const float f = 0.001f;
  struct Case {
    const char* name;
    std::string (*part)(double);
    int mode;
    float smin, smax;
  };
  const Case cases[] = {
      {"quarter tube, range", &quarterTube, 1, 0.1f, 0.3f},
      {"quarter tube, one size", &quarterTube, 0, 0.14f, 0.14f},
      {"triangle of 16 degrees, range", [](double x) { return acuteTriangle(16, 0.05 * x); }, 1, 0.05f, 0.2f},
      {"triangle of 10 degrees, one size", [](double x) { return acuteTriangle(10, 0.05 * x); }, 0, 0.1f, 0.1f},
      {"stepped plates, range", &steppedPlates, 1, 0.1f, 0.3f},
      {"stepped plates, one size", &steppedPlates, 0, 0.13f, 0.13f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto edges = [&](const std::string& lin, float scale, CapturedMesher& cm) {
      Mesher& m = *cm.m;
      readLinText(m, lin);
      m.ctl.MODE = k.mode;
      m.ctl.ESIZE = k.smax * scale;
      m.ctl.SIZEMIN = k.smin * scale;
      m.ctl.ESIZEMAX = k.smax * scale;
      m.ctl.CHORD = 0.05f;
      int status = 0;
      bool stopped = false;
      return MESH_DRIVER_EDGES(m, status, stopped);
    };
    CapturedMesher mm, m;
    ScratchDir d1("unit1"), d2("unit2");
    mm.m->scratchDir = d1.path().string();
    m.m->scratchDir = d2.path().string();
    const int n = edges(k.part(1), 1, mm);
    ASSERT_GT(n, 0);
    ASSERT_EQ(n, edges(k.part(f), f, m));
    const Mesher& a = *mm.m;
    const Mesher& b = *m.m;
    const int last = a.drv.SLLAST[n] + 1;
    ASSERT_EQ(last, b.drv.SLLAST[n] + 1);
    ASSERT_EQ(a.drv.CELEND[last], b.drv.CELEND[last]);
    int differ = 0;
    for (int i = 1; i <= a.drv.CELEND[last]; ++i) {
      const P3& p = a.nod.XYZ[a.drv.CENID[i]];
      const P3& q = b.nod.XYZ[b.drv.CENID[i]];
      const double d = std::hypot(p[0] - q[0] / f, p[1] - q[1] / f, p[2] - q[2] / f);
      if ((a.drv.CENID[i] != b.drv.CENID[i] || d > 1e-5 * 12) && ++differ <= 5)
        ADD_FAILURE() << "chain entry " << i << ": node " << a.drv.CENID[i] << " at " << p[0] << ", " << p[1] << ", "
                      << p[2] << " in mm, node " << b.drv.CENID[i] << " at " << q[0] / f << ", " << q[1] / f << ", "
                      << q[2] / f << " in m";
    }
    EXPECT_EQ(differ, 0);
  }
}
