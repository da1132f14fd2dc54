// The foot of a point on a 3-D segment, with its end tolerance, and the area of
// a 3-D triangle, against values worked out by hand.
#include "FrontGeom.h"

#include <gtest/gtest.h>

#include <cmath>

using pellum::front::projPtSeg;
using pellum::front::TRI_AREA3;

TEST(FrontGeom, FootOnASegment)
{
    struct Case {
        const char* name;
        float p[3], a[3], b[3];
        int status;
        float dist;  // for statuses 0 to 2
    };
    const Case cases[] = {
        {"on the start", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1, 0.0f},
        {"off the middle", {0.5f, 2, 0}, {0, 0, 0}, {1, 0, 0}, 0, 2.0f},
        {"just beyond the end", {1.000005f, 1, 0}, {0, 0, 0}, {1, 0, 0}, 2, 1.0f},
        {"beyond the end", {1.0001f, 1, 0}, {0, 0, 0}, {1, 0, 0}, -2, 0},
        {"before the start", {-0.5f, 1, 0}, {0, 0, 0}, {1, 0, 0}, -3, 0},
        // On a segment of 0.01 the end tolerance is 0.000001.
        {"short segment, near the end", {0.0100005f, 0, 1}, {0, 0, 0}, {0.01f, 0, 0}, 2, 1.0f},
        {"short segment, past the end", {0.010003f, 0, 1}, {0, 0, 0}, {0.01f, 0, 0}, -2, 0},
        {"degenerate segment", {1, 1, 1}, {2, 2, 2}, {2, 2, 2}, -1, 0},
    };
    for (const Case& c : cases) {
        float dist = -7.0f;
        EXPECT_EQ(projPtSeg(c.p, c.a, c.b, dist), c.status) << c.name;
        if (c.status >= 0) {
            EXPECT_NEAR(dist, c.dist, 1e-5f) << c.name;
        } else {
            EXPECT_EQ(dist, -7.0f) << c.name;  // left as it was
        }
    }
}

TEST(FrontGeom, TriangleArea)
{
    struct Case {
        float a[3], b[3], c[3];
        float area;
    };
    const float s = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, 6.0f},                   // right triangle 3-4-5
        {{1, 1, 1}, {2, 1, 1}, {1.5f, 1 + s, 1}, s / 2.0f},        // unit equilateral, moved
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f},                   // in the XZ plane
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0.0f},                   // collinear
        {{0, 0, 0}, {0, 4, 0}, {3, 0, 0}, 6.0f},                   // clockwise: the same area
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, std::sqrt(3.0f) / 2.0f},  // across the axes
    };
    for (const Case& c : cases) EXPECT_NEAR(TRI_AREA3(c.a, c.b, c.c), c.area, 1e-6f);
}
