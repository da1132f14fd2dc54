// Ear cutting at sharp front corners on the test stand-in's plane (x = u, y = v).
#include "Ears.h"
#include "LoopPrep.h"
#include "TestHost.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace pellum;
using namespace pellum::testing;
using front::CUT_EARS;

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

struct Loop {
    TestHost h{planeXY()};
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int last = 0;
    std::vector<int> ids;

    // The points in order (counter-clockwise), prepared as a front loop.
    explicit Loop(const std::vector<std::array<float, 2>>& pts, float size = 10)
    {
        for (const auto& p : pts) {
            ++last;
            a->ids[last] = h.boundaryNode(p[0], p[1]);
            a->u[last] = p[0], a->v[last] = p[1];
            ids.push_back(a->ids[last]);
        }
        h.startSurface();
        int sharp = 0;
        float longest = 0, total = 0;
        PREP_LOOP(h, *a, 1, last, sharp, size, 0, 1, 0, longest, total);
    }
};

// Five points: the corner at the origin between edges la (before, at
// +angle/2) and lb (after, at -angle/2), closed by two points further right.
std::vector<std::array<float, 2>> wedge(float angle, float la, float lb)
{
    const float c = std::cos(0.5f * angle * kDeg), s = std::sin(0.5f * angle * kDeg);
    const float far = std::max(la, lb) * c + 8;
    return {{0, 0}, {lb * c, -lb * s}, {far, -lb * s - 3}, {far, la * s + 3}, {la * c, la * s}};
}

TEST(CutEars, TwentyDegreeCornerWithCloseNeighboursGoesThenAQuadCloses)
{
    // Neighbours 0.5 h apart: one triangle, then the four left close with a quad.
    const float r = 5.0f / (2 * std::sin(10 * kDeg));
    Loop l(wedge(20, r, r));
    ASSERT_EQ(l.a->cls[1], 1);
    ASSERT_EQ(CUT_EARS(l.h, 1, *l.a, 1, l.last, 1, 10.0f, 1), 0);
    EXPECT_EQ(l.last, 1);
    const auto& id = l.ids;
    EXPECT_EQ(l.h.liveElements(),
              (std::vector<std::vector<int>>{{id[0], id[1], id[4]}, {id[1], id[2], id[3], id[4]}}));
    const auto rep = checkMesh(meshOf(l.h));
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
}

TEST(CutEars, CornersThatStay)
{
    struct Case {
        const char* what;
        float angle, la, lb;
        int mode;
        bool cut;
    } cases[] = {
        // Neighbours 0.9 h apart.
        {"wide neighbours", 20, 25.9f, 25.9f, 0, false},
        // Between 30 and 40 degrees: class 1, but never an ear.
        {"35 degrees", 35, 5, 5, 0, false},
        // Other size modes: the limit is 0.4 (3 + 5) = 3.2 against 2.41.
        {"edges 3 and 5", 20, 3, 5, 1, true},
        // 0.4 (3 + 9) = 4.8 against 6.4: kept, where 0.8 h = 8 cuts it.
        {"edges 3 and 9, graded", 25, 3, 9, 1, false},
        {"edges 3 and 9, uniform", 25, 3, 9, 0, true},
    };
    for (const auto& c : cases) {
        Loop l(wedge(c.angle, c.la, c.lb));
        l.h.mode = c.mode;
        ASSERT_EQ(l.a->cls[1], 1) << c.what;
        ASSERT_EQ(CUT_EARS(l.h, 1, *l.a, 1, l.last, 1, 10.0f, 1), 0);
        if (c.cut) {
            ASSERT_EQ(l.h.liveElements().size(), 2u) << c.what;
            EXPECT_EQ(l.h.liveElements()[0], (std::vector<int>{l.ids[0], l.ids[1], l.ids[4]})) << c.what;
            EXPECT_EQ(l.last, 1) << c.what;
        } else {
            EXPECT_TRUE(l.h.liveElements().empty()) << c.what;
            EXPECT_EQ(l.last, 5) << c.what;
        }
    }
}

TEST(CutEars, SmallLoopsAreClosedOnlyAsTheFirstLoop)
{
    for (int loop : {1, 2}) {
        Loop tri({{0, 0}, {10, 0}, {0, 10}});
        ASSERT_EQ(CUT_EARS(tri.h, 1, *tri.a, 1, tri.last, 1, 10.0f, loop), 0);
        EXPECT_EQ(tri.h.liveElements().size(), loop == 1 ? 1u : 0u);
        EXPECT_EQ(tri.last, loop == 1 ? 1 : 3);
        Loop quad({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        ASSERT_EQ(CUT_EARS(quad.h, 1, *quad.a, 1, quad.last, 1, 10.0f, loop), 0);
        EXPECT_EQ(quad.h.liveElements().size(), loop == 1 ? 1u : 0u);
        EXPECT_EQ(quad.last, loop == 1 ? 1 : 4);
    }
    // No surface: nothing happens.
    Loop tri({{0, 0}, {10, 0}, {0, 10}});
    ASSERT_EQ(CUT_EARS(tri.h, 0, *tri.a, 1, tri.last, 1, 10.0f, 1), 0);
    EXPECT_TRUE(tri.h.liveElements().empty());
}

TEST(CutEars, FullElementTableIsReported)
{
    const float r = 5.0f / (2 * std::sin(10 * kDeg));
    Loop l(wedge(20, r, r));
    l.h.elemCap = 0;
    EXPECT_EQ(CUT_EARS(l.h, 1, *l.a, 1, l.last, 1, 10.0f, 1), 3);
}

}  // namespace
