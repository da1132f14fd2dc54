#include "ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace view;

namespace {

std::array<double, 3> Apply(const Matrix4& m, double x, double y, double z)
{
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

}  // namespace

// The fit widens the longer side by 20 % and matches the viewport's aspect.
TEST(ViewCamera, FitOfASquareToAWideViewport)
{
    const OrthoBox box = ExtractOrthoBox(FitProjection({0, 100, 0, 100, 250, -250}, 800, 600));
    EXPECT_NEAR(box.left, -30.0, 1e-9);
    EXPECT_NEAR(box.right, 130.0, 1e-9);
    EXPECT_NEAR(box.bottom, -10.0, 1e-9);
    EXPECT_NEAR(box.top, 110.0, 1e-9);
    EXPECT_NEAR(box.nearZ, 250.0, 1e-9);
    EXPECT_NEAR(box.farZ, -250.0, 1e-9);
    // A wide strip is limited by its width; a line seen edge-on gets the 5 % floor.
    const OrthoBox wide = ExtractOrthoBox(FitProjection({0, 100, 0, 10, 1, -1}, 800, 600));
    EXPECT_NEAR(wide.right - wide.left, 120.0, 1e-9);
    EXPECT_NEAR(wide.top - wide.bottom, 90.0, 1e-9);
    const OrthoBox edge = ExtractOrthoBox(FitProjection({5, 5, 0, 100, 1, -1}, 800, 600));
    EXPECT_NEAR(edge.top - edge.bottom, 120.0, 1e-9);
    EXPECT_NEAR((edge.left + edge.right) / 2, 5.0, 1e-9);
}

TEST(ViewCamera, StandardViewsTurnAboutTheCentre)
{
    const std::array<double, 3> c{10, 20, 30};
    for (int k = 0; k < 7; ++k) {
        const auto p = Apply(StandardViewMatrix(k, c), 10, 20, 30);
        EXPECT_NEAR(p[0], 10, 1e-9);
        EXPECT_NEAR(p[1], 20, 1e-9);
        EXPECT_NEAR(p[2], 30, 1e-9);
    }
    // Top: as is. Front: the part's z points up the screen. Bottom: z into the screen, y down... x mirrored.
    EXPECT_EQ(StandardViewMatrix(4, c), IdentityMatrix());
    const auto up = Apply(StandardViewMatrix(0, {0, 0, 0}), 0, 0, 1);
    EXPECT_NEAR(up[1], 1.0, 1e-12);
    const auto back = Apply(StandardViewMatrix(1, {0, 0, 0}), 1, 0, 0);
    EXPECT_NEAR(back[0], -1.0, 1e-12);
    const auto left = Apply(StandardViewMatrix(2, {0, 0, 0}), 0, 1, 0);
    EXPECT_NEAR(left[0], -1.0, 1e-12);
    const auto right = Apply(StandardViewMatrix(3, {0, 0, 0}), 0, 1, 0);
    EXPECT_NEAR(right[0], 1.0, 1e-12);
    const auto under = Apply(StandardViewMatrix(5, {0, 0, 0}), 0, 0, 1);
    EXPECT_NEAR(under[2], -1.0, 1e-12);
    EXPECT_EQ(StandardViewMatrix(7, c), IdentityMatrix());
}

TEST(ViewCamera, TrackballAcrossTheWholeWidthTurnsHalfRound)
{
    const TrackballTurn full = ComputeTrackballRotation(0, 300, 800, 300, 800, 600, IdentityMatrix());
    ASSERT_TRUE(full.turned);
    EXPECT_NEAR(full.degrees, 180.0, 1e-3);
    // About the screen's y axis (the cross product of two points on the x axis and the ball).
    EXPECT_NEAR(std::fabs(full.axis[1]), 1.0, 1e-9);
    EXPECT_FALSE(ComputeTrackballRotation(400, 300, 400, 300, 800, 600, IdentityMatrix()).turned);
    const TrackballTurn small = ComputeTrackballRotation(400, 300, 410, 300, 800, 600, IdentityMatrix());
    EXPECT_GT(small.degrees, 0.0);
    EXPECT_LT(small.degrees, 10.0);
}

TEST(ViewCamera, ZoomScaleAroundTheCentre)
{
    const Matrix4 p = OrthoMatrix({-10, 10, -5, 5, 4, -4});
    const OrthoBox same = ZoomExtents(p, 300, 300, 600);
    EXPECT_NEAR(same.left, -10, 1e-9);
    EXPECT_NEAR(same.top, 5, 1e-9);
    const OrthoBox up = ZoomExtents(p, 600, 300, 600);  // s = 0.5: the model looks twice as big
    EXPECT_NEAR(up.right, 5, 1e-9);
    const OrthoBox down = ZoomExtents(p, 0, 300, 600);  // s = 1.5
    EXPECT_NEAR(down.bottom, -7.5, 1e-9);
    EXPECT_NEAR(down.nearZ, 4, 1e-9);
}
