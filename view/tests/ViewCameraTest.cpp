#include "PictureFraming.h"
#include "ViewCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A picture of 400 x 300 pixels whose right 100 pixels hold the colour bar's
// texts, the camera box 4 x 3 (0.01 a pixel): a part left of them stays as it
// is; one reaching under them moves left when that is room enough, else is
// made smaller, in the picture's aspect, to the free area's size; of a part
// zoomed into, only what the camera shows is framed.
TEST(PictureFraming, PartIsKeptClearOfTheColourBarsTexts)
{
    const OrthoBox shown{-2.0, 2.0, -1.5, 1.5, 10.0, -10.0};
    const int width = 400, height = 300, strip = 100, margin = 8;
    struct Case {
        const char* what;
        OrthoBox part;
        double left, right;  // the box framed, in x
        bool sameSize;
    } cases[] = {
        {"clear", {-1.0, 0.5, -1.0, 1.0, 0, 0}, -2.0, 2.0, true},
        {"moved", {-1.2, 1.5, -1.0, 1.0, 0, 0}, -1.42, 2.58, true},
        {"smaller", {-1.9, 1.9, -1.0, 1.0, 0, 0}, 0.0, 0.0, false},
        {"zoomed into", {-10.0, 10.0, -10.0, 10.0, 0, 0}, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        const OrthoBox framed = view::FrameClearOfStrip(shown, c.part, width, height, strip, margin);
        EXPECT_EQ(framed.nearZ, 10.0) << c.what;
        EXPECT_EQ(framed.farZ, -10.0) << c.what;
        // The picture's aspect stays.
        EXPECT_NEAR((framed.right - framed.left) / width, (framed.top - framed.bottom) / height, 1e-12) << c.what;
        if (c.sameSize) {
            EXPECT_NEAR(framed.left, c.left, 1e-9) << c.what;
            EXPECT_NEAR(framed.right, c.right, 1e-9) << c.what;
            EXPECT_NEAR(framed.bottom, shown.bottom, 1e-9) << c.what;
            EXPECT_NEAR(framed.top, shown.top, 1e-9) << c.what;
        } else {
            EXPECT_GT(framed.right - framed.left, shown.right - shown.left) << c.what;
        }
        // What the camera showed of the part lies in the free area, in pixels.
        const double unit = (framed.right - framed.left) / width;
        const double left = std::max(c.part.left, shown.left), right = std::min(c.part.right, shown.right);
        const double bottom = std::max(c.part.bottom, shown.bottom), top = std::min(c.part.top, shown.top);
        EXPECT_GE((left - framed.left) / unit, margin - 1e-6) << c.what;
        EXPECT_LE((right - framed.left) / unit, width - strip - margin + 1e-6) << c.what;
        EXPECT_GE((bottom - framed.bottom) / unit, -1e-6) << c.what;
        EXPECT_LE((top - framed.bottom) / unit, height + 1e-6) << c.what;
        // Made no smaller than the free area needs: it fills the free width or height.
        if (!c.sameSize) {
            const double filled = std::max((right - left) / unit / (width - strip - 2 * margin),
                                           (top - bottom) / unit / (height - 2 * margin));
            EXPECT_NEAR(filled, 1.0, 1e-9) << c.what;
        }
    }
}
