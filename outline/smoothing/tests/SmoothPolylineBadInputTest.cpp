// Bad outlines through the entry points end with the answer 0 and no chain,
// or with a chain within the band, never with a crash or a hang.
#include "ChainDistance.h"
#include "QZVPolygonSmpTolCal.h"
#include "SmoothPolyline.h"
#include "SmoothResultChain.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

TEST(SmoothPolylineBadInput, NotFiniteCoordinatesGiveNoChain)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        auto pts = Circle(50, 360);
        pts[100].x = bad;
        SCOPED_TRACE(bad);
        // Modes 0 and 1 are passed on as the arcs flag, giving lines only or lines with arcs; mode
        // 2 takes the B-spline entry point.
        for (int mode = 0; mode < 3; ++mode) {
            SmoothResultChain* chain = nullptr;
            const int answer = mode == 2 ? SmoothPolylineSimple(&chain, pts.data(), 360, 0, 3, 150.0)
                                         : SmoothPolyline(&chain, pts.data(), 360, 0, 0, 0, 1, 0.1, -0.1, 150.0, 1,
                                                          static_cast<unsigned char>(mode), 1, 1);
            // The answer 0 alone does not promise a chain, so a caller has to look at the pointer
            // as well.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(chain, nullptr);
            FreeSmoothResult(&chain);
        }
    }
}

TEST(SmoothPolylineBadInput, DriverRaisesItsOwnText)
{
    auto pts = Circle(50, 36);
    pts[3].y = std::numeric_limits<double>::quiet_NaN();
    SmoothResultChain* chain = nullptr;
    QZVPolygonSmpTolCal driver;
    // Called directly, the driver lets the error out, whereas SmoothPolyline answers 0 for the
    // same kind of input. The chain pointer must stay null either way.
    EXPECT_EQ(RaisedText([&] {
                  driver.ConvertPolylineIntoLinesArcs(&chain, pts.data(), 36, 0, 0, 0, 1, 0.1, -0.1, 150.0, 1, 1, 1);
              }),
              "Error in QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs.");
    EXPECT_EQ(chain, nullptr);
    QZVPolygonSmpTolCal negativeBand;
    EXPECT_EQ(RaisedText([&] {
                  // The plus side lies below the minus side here, so the band is inverted. The
                  // temporary circle lives until the call has returned.
                  negativeBand.ConvertPolylineIntoLinesArcs(&chain, Circle(5, 20).data(), 20, 0, 0, 0, 1, -0.1, 0.1,
                                                            150.0, 1, 1, 1);
              }),
              "Error in QZVPolygonSmpTolCal::ConvertPolylineIntoLinesArcs.");
    EXPECT_EQ(chain, nullptr);
}

TEST(SmoothPolylineBadInput, RepeatedAndCrossingOutlinesEndCleanly)
{
    // Every second edge has length zero, so it has no direction to measure an angle from.
    std::vector<QZVPt2D> repeated;
    for (const auto& p : Circle(50, 180)) {
        repeated.push_back(p);
        repeated.push_back(p);
    }
    const std::vector<QZVPt2D> samePoint(50, QZVPt2D(3, 4));
    std::vector<QZVPt2D> figureEight;
    for (int i = 0; i < 400; ++i) {
        const double t = 2 * std::numbers::pi * i / 400;
        // The curve crosses itself at the origin, at i = 0 and i = 200. Its two lobes run in
        // opposite directions, so their signed areas cancel.
        figureEight.emplace_back(40 * std::sin(t), 20 * std::sin(2 * t));
    }
    // The outline encloses no area and turns straight back at both ends.
    const std::vector<QZVPt2D> collinear = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // The cases hold pointers, so the outlines above have to outlive the loop.
    struct Case {
        const char* name;
        const std::vector<QZVPt2D>* points;
    } const cases[] = {{"every point twice", &repeated},
                       {"one point repeated", &samePoint},
                       {"figure eight", &figureEight},
                       {"collinear", &collinear}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto& pts = *k.points;
        const int n = static_cast<int>(pts.size());
        for (int mode = 0; mode < 3; ++mode) {
            SmoothResultChain* chain = nullptr;
            const int answer = mode == 2 ? SmoothPolylineSimple(&chain, pts.data(), n, 0, 3, 150.0)
                                         : SmoothPolyline(&chain, pts.data(), n, 0, 0, 0, 1, 0.1, -0.1, 150.0, 1,
                                                          static_cast<unsigned char>(mode), 1, 1);
            // Whether a chain comes back is left open for these outlines; the answer has to be 0
            // in each mode. The distance check below skips mode 2, whose entry point is given no
            // band.
            EXPECT_EQ(answer, 0);
            // Where a chain of lines and arcs comes back, it keeps the band.
            if (chain != nullptr && mode != 2)
                for (const auto& p : pts)
                    EXPECT_LE(DistanceFromChain(p, *chain), 0.1 + 1e-3);
            // Each round starts with a new null pointer, so the chain has to be freed before the
            // round ends.
            FreeSmoothResult(&chain);
        }
    }
}
