// Boxes of the current surface: the control net's box, and sampled boxes that hold
// exactly the points a plane patch, a parabola and a quarter cylinder reach.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TestSurfaces.h"
#include "alt/SurfaceBoxes.h"

using namespace pellum::alt;
using pellum::alt::test::planeSurface;
using pellum::alt::test::quarterCylinder;

namespace {

std::vector<float> sampledBox(const test::TestSurface& s, float elementSize, float lu, float lv) {
  SurfaceHandles h = s.handles();
  h.isoLengths = [&](float& a, float& b) { a = lu, b = lv; };
  std::vector<float> box(6);
  int err = -1;
  get_min_max_box_from_surf_sect_pts(h, elementSize, box.data(), err);
  EXPECT_EQ(err, 0);
  return box;
}

TEST(SurfaceBoxes, SampledBoxesHoldTheSurfaceExactly) {
  const auto plate = planeSurface(30, 20);
  EXPECT_EQ(sampledBox(*plate, 10, 30, 20), (std::vector<float>{0, 0, 0, 30, 20, 0}));
  std::vector<float> net(6);
  control_net_box(plate->net, net.data());
  EXPECT_EQ(net, (std::vector<float>{0, 0, 0, 30, 20, 0}));

  // The quarter cylinder's net reaches the corner (R, R); its points only the arc.
  const auto cyl = quarterCylinder(10, 5);
  for (float size : {0.5f, 10.0f, 100.0f}) {
    const std::vector<float> b = sampledBox(*cyl, size, 15.7f, 5);
    EXPECT_NEAR(b[0], 0, 1e-5); EXPECT_NEAR(b[1], 0, 1e-5); EXPECT_EQ(b[2], 0);
    EXPECT_NEAR(b[3], 10, 1e-5); EXPECT_NEAR(b[4], 10, 1e-5); EXPECT_NEAR(b[5], 5, 1e-5);
  }
  control_net_box(cyl->net, net.data());
  EXPECT_EQ(net, (std::vector<float>{0, 0, 0, 10, 10, 5}));
  NurbsNet none;
  none.n = -1;
  control_net_box(none, net.data());
  EXPECT_EQ(net[0], 1e9f);
  EXPECT_EQ(net[3], -1e9f);
}

TEST(SurfaceBoxes, BasisFunctions) {
  // Against the evaluation's own basis on a cubic knot vector with an inner double knot.
  const float U[] = {0, 0, 0, 0, 0.3f, 0.3f, 0.7f, 1, 1, 1, 1};
  const int n = 6, p = 3;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> at(0, 1);
  for (int k = 0; k < 50; ++k) {
    const double t = at(rng);
    const int span = find_knot_span(n, p, t, U);
    float N[4];
    int err = -1;
    calculate_bspl_basis_functions(span, t, p, U, N, err);
    ASSERT_EQ(err, 0);
    std::vector<float> ref;
    compute_basis_func(span, t, p, 0, U, ref, err);
    float sum = 0;
    for (int r = 0; r <= p; ++r) {
      EXPECT_NEAR(N[r], ref[r], 1e-6) << t;
      sum += N[r];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6);
  }
  // A zero-length span at the parameter.
  const float Z[] = {0, 0, 0, 1};
  float N[2];
  int err = 0;
  calculate_bspl_basis_functions(1, 0, 1, Z, N, err);
  EXPECT_EQ(err, 1);
}

TEST(SurfaceBoxes, ABrokenSurfaceReportsAnError) {
  auto cyl = quarterCylinder(10, 5);
  cyl->net.weights.assign(cyl->net.weights.size(), 0.0f);  // weighted basis sum 0
  SurfaceHandles h = cyl->handles();
  h.isoLengths = [](float& a, float& b) { a = 15, b = 5; };
  float box[6];
  int err = 0;
  get_min_max_box_from_surf_sect_pts(h, 10, box, err);
  EXPECT_EQ(err, 1);
  h.isoLengths = nullptr;
  get_min_max_box_from_surf_sect_pts(h, 10, box, err);
  EXPECT_EQ(err, 1);
}

}  // namespace
