// A million-point outline through the B-spline entry point: B-splines through
// the points in about a second.
#include "BSplineCurve.h"
#include "SmoothPolyline.h"
#include "SmoothResultChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

TEST(SmoothPolylineLarge, MillionPointCircleBecomesBSplinesThroughItsPoints)
{
    const int n = 1000000;
    std::vector<QZVPt2D> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i)
        pts.emplace_back(50 * std::cos(2 * std::numbers::pi * i / n), 50 * std::sin(2 * std::numbers::pi * i / n));
    SmoothResultChain* chain = nullptr;
    ASSERT_EQ(SmoothPolylineSimple(&chain, pts.data(), n, 0, 3, 150.0), 0);
    ASSERT_NE(chain, nullptr);
    // The curves interpolate their stretches, which together hold every point.
    long interpolated = 0;
    for (const auto& item : *chain) {
        const BSplineCurve* curve = item->GetBSpline();
        ASSERT_NE(curve, nullptr);
        interpolated += curve->lastControlPoint + 1;
        for (int i = 0; i <= curve->lastControlPoint; i += 997) {
            double p[3];
            ASSERT_EQ(curve->EvaluatePoint(curve->parameters[i], p), 0);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 50.0, 1e-6);
        }
    }
    EXPECT_GE(interpolated, n);
    FreeSmoothResult(&chain);
}
