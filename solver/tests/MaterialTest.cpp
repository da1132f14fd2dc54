// The material law against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "element/Material.h"
#include "element/Shape.h"

using namespace kolvex;

namespace {

// Checks stress, slope, work and inverse strain of the material law, and the anisotropy
// coefficients, against figures worked out by hand. The curve argument chooses the law: 0 takes
// the power law in K and N, while the number returned by material_curve takes the points that
// setCurve stored in the Solver. Each test builds its own Solver, so no curve or property carries
// over to the next.
constexpr double K = 80000.0, N = 0.22;

TEST(MaterialLaw, PowerLawIsContinuousAtItsBranchPoints) {
  Solver s;
  // nextafter gives the closest doubles on either side of b, so a jump where two branches meet
  // would exceed the relative tolerance of 1e-9.
  for (double b : {0.02, 0.7}) {
    const double below = flowstress(s, 0, K, std::nextafter(b, 0.0), N);
    const double at = flowstress(s, 0, K, b, N);
    const double above = flowstress(s, 0, K, std::nextafter(b, 1.0), N);
    EXPECT_EQ(at, K * std::pow(b, N));
    EXPECT_NEAR(below, at, 1e-9 * at);
    EXPECT_NEAR(above, at, 1e-9 * at);
  }
  // 0.01 is half of 0.02 and gets half its stress, as on a straight line through the origin. At
  // 1.4 the power law is scaled by 1 + N * (1.4 - 0.7) / 0.7, which is 1 + N.
  EXPECT_DOUBLE_EQ(flowstress(s, 0, K, 0.01, N), K * std::pow(0.02, N) * 0.5);
  EXPECT_DOUBLE_EQ(flowstress(s, 0, K, 1.4, N), K * std::pow(1.4, N) * (1.0 + N));
  // The slope keeps its end values outside the branch points: 0.001 counts as 0.02, and 0.9 as
  // 0.7.
  EXPECT_DOUBLE_EQ(hardslope(s, 0, K, 0.001, N), N * K * std::pow(0.02, N - 1));
  EXPECT_DOUBLE_EQ(hardslope(s, 0, K, 0.9, N), N * K * std::pow(0.7, N - 1));
  EXPECT_DOUBLE_EQ(secmod(s, 0, K, 0.2, N), K * std::pow(0.2, N - 1));
  EXPECT_EQ(unifstrain(s, 0, N), N);
  EXPECT_EQ(unitstress(s, 0, K), K);
  EXPECT_DOUBLE_EQ(plaswork(s, 0, 500.0, 0.3, N), 500.0 * 0.3 / 1.22);
}

TEST(MaterialLaw, FlowstrainInvertsFlowstress) {
  Solver s;
  ElementNotes notes;
  int ierr = 0;
  for (double eps : {0.001, 0.01, 0.02, 0.1, 0.35, 0.7}) {
    EXPECT_NEAR(flowstrain(s, notes, 0, ierr, K, flowstress(s, 0, K, eps, N), N), eps, 1e-12) << eps;
  }
  // Above 0.7 the inverse follows the tangent line at 0.7.
  const double sig = flowstress(s, 0, K, 1.0, N);
  const double back = flowstrain(s, notes, 0, ierr, K, sig, N);
  // The forward stress at 1.0 does not lie on that tangent, so the round trip misses 1.0; the next
  // check puts the result back into the tangent formula instead.
  EXPECT_NE(back, 1.0);
  EXPECT_NEAR(K * std::pow(0.7, N) * (1.0 + N * (back - 0.7) / 0.7), sig, 1e-9 * sig);
  EXPECT_EQ(ierr, 0);
}

void setCurve(Solver& s, const std::vector<std::pair<double, double>>& points) {
  s.npts.allocate(2, 1, 1, 1, 0);
  s.npts(1) = static_cast<int>(points.size());
  s.sscx.allocate(static_cast<long>(points.size()), 1);
  s.sscy.allocate(static_cast<long>(points.size()), 1);
  for (std::size_t k = 0; k < points.size(); ++k) {
    // The solver's arrays count from 1, hence k + 1; the second index is the curve number.
    s.sscx(static_cast<long>(k) + 1, 1) = points[k].first;
    s.sscy(static_cast<long>(k) + 1, 1) = points[k].second;
  }
}

TEST(MaterialLaw, UserCurveInterpolatesAndExtends) {
  Solver s;
  setCurve(s, {{0.0, 0.0}, {0.1, 100.0}, {0.3, 200.0}});
  const int curve = material_curve(s, 1);
  ASSERT_EQ(curve, 1);
  ElementNotes notes;
  EXPECT_DOUBLE_EQ(flowstress(s, curve, 1, 0.05, 1), 50.0);
  EXPECT_DOUBLE_EQ(flowstress(s, curve, 1, 0.2, 1), 150.0);
  EXPECT_DOUBLE_EQ(flowstress(s, curve, 1, 0.5, 1), 300.0);   // beyond the last point
  EXPECT_DOUBLE_EQ(flowstress(s, curve, 1, -0.1, 1), -100.0);  // below the first point
  EXPECT_DOUBLE_EQ(hardslope(s, curve, 1, 0.2, 1), 500.0);
  EXPECT_DOUBLE_EQ(plaswork(s, curve, 50.0, 0.05, 1), 0.5 * (50.0 + 0.0) * 0.05);
  // One trapezoid per segment up to 0.2: (0 + 100) * 0.1 and (100 + 150) * 0.1, halved, give 17.5.
  EXPECT_DOUBLE_EQ(plaswork(s, curve, 150.0, 0.2, 1), 0.5 * (100.0 * 0.1 + 250.0 * 0.1));
  int ierr = 0;
  EXPECT_DOUBLE_EQ(flowstrain(s, notes, curve, ierr, 1, 150.0, 1), 0.2);
  EXPECT_DOUBLE_EQ(flowstrain(s, notes, curve, ierr, 1, 300.0, 1), 0.5);
  EXPECT_DOUBLE_EQ(unitstress(s, curve, 1), 200.0 + 500.0 * 0.7);
  EXPECT_EQ(ierr, 0);
  // The result is the 1-based upper point of the segment, so strains off either end use the first
  // segment (2) or the last (3).
  EXPECT_EQ(segstrain(s, curve, -1.0), 2);
  EXPECT_EQ(segstrain(s, curve, 9.0), 3);
}

TEST(MaterialLaw, FlatCurveIsRefusedByFlowstrain) {
  Solver s;
  setCurve(s, {{0.0, 0.0}, {0.1, 100.0}, {0.3, 100.0}});
  const int curve = material_curve(s, 1);
  ElementNotes notes;
  EXPECT_DOUBLE_EQ(flowstress(s, curve, 1, 0.2, 1), 100.0);
  int ierr = 0;
  // With zero slope between 0.1 and 0.3, a stress of 100 fits every strain there, so the inverse
  // must report an error although the forward lookup works.
  flowstrain(s, notes, curve, ierr, 1, 100.0, 1);
  EXPECT_EQ(ierr, kErrCurveNotMonotonic);
}

TEST(MaterialLaw, EquivalentStrainAndAnisotropy) {
  Solver s;
  s.props.allocate(2, 21, 1, 1, 0);
  s.props(1, 6) = 1.0;
  double c[3];
  anisocoef(s, 1, c);
  EXPECT_DOUBLE_EQ(c[0], 3.0 * 0.6666666865348816 * 2.0 / 3.0);
  EXPECT_EQ(c[1], 0.5);
  EXPECT_EQ(c[2], 0.25);
  const double uniaxial[3] = {0.1, -0.05, 0.0};
  // The -0.005 is the cross term 2 * 0.5 * 0.1 * -0.05; the root comes to about 0.1, the strain
  // along the first axis.
  EXPECT_NEAR(effstrain(c, uniaxial), std::sqrt(c[0] * (0.01 + 0.0025 - 0.005)), 1e-15);
  const double none[3] = {0, 0, 0};
  EXPECT_EQ(effstrain(c, none), 0.0);
  PntWork p;
  s.props(1, 5) = 0.2;
  s.props(1, 7) = 500.0;
  pntstrength(s, p, c, 1);
  EXPECT_EQ(p.strength, 500.0);
  EXPECT_EQ(p.unifStrain, 0.2);
  EXPECT_EQ(p.aniso[1], 0.5);   // P21
  EXPECT_EQ(p.aniso[10], 0.25); // P33
  EXPECT_EQ(p.aniso[15], 0.0);  // n = 3: P44 stays 0
  EXPECT_DOUBLE_EQ(bendfac(2.0, 1.0, 1.0, 3.0, 4.0), 4.0 / (2.0 * 4.0 / 3.0));
}

}  // namespace
