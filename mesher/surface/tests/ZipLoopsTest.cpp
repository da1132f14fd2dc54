// The one-row joins of a band narrower than a row: a strip of one loop left
// between two rows that met, with an end folded over as a needle.
#include "LoopPrep.h"
#include "TestHost.h"
#include "ZipLoops.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace pellum;
using namespace pellum::surf;
using namespace pellum::testing;

namespace {

struct Strip {
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int n = 0;
    int tip = 0;
    double area = 0;  // of the loop without its folded end
};

// The shape two rows left on a helical spring's tube: sides 0.12 apart and 39
// long, nodes 1.3 apart and a little off their line, one end a needle whose
// two edges cross (it stands out beyond the upper side and turns the wrong
// way).  All nodes are new ones of the surface.
Strip foldedStrip(TestHost& h)
{
    h.startSurface();
    Strip s;
    std::vector<std::array<float, 2>> pts;
    for (int k = 0; k <= 30; ++k) pts.push_back({1.3f * k, 0.12f + (k % 3 == 1 ? 0.03f : 0.0f)});
    for (int k = 30; k >= 0; --k) pts.push_back({0.17f + 1.3f * k, k % 4 == 2 ? -0.02f : 0.0f});
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const std::size_t q = (k + 1) % pts.size();
        s.area += 0.5 * (double(pts[k][0]) * pts[q][1] - double(pts[q][0]) * pts[k][1]);
    }
    pts.push_back({-0.086f, 0.26f});
    for (const auto& p : pts) {
        const float xyz[3] = {p[0], p[1], 0};
        int id = 0;
        h.addNode(1, xyz, p[0], p[1], 0, id);
        ++s.n;
        s.a->ids[s.n] = id, s.a->u[s.n] = p[0], s.a->v[s.n] = p[1];
    }
    s.tip = s.a->ids[s.n];
    return s;
}

TEST(ZipStrip, StripBetweenRowsIsClosedByOneRowAndItsFoldedEndMerged)
{
    TestHost h(planeXY());
    Strip s = foldedStrip(h);
    ASSERT_TRUE(ZIP_STRIP(h, *s.a, 1, s.n, 3.0f, 1, 1));
    const MeshReport r = checkMesh(meshOf(h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0) << r.summary();
    EXPECT_EQ(r.freeLoops.size(), 1u) << r.summary();
    EXPECT_GT(r.quads, 20) << r.summary();
    EXPECT_NEAR(r.area, std::fabs(s.area), 0.01 * std::fabs(s.area)) << r.summary();
    int list[10];
    EXPECT_EQ(h.getNodeElms(s.tip, list), 0);
}

TEST(ZipStrip, LoopWiderThanTheReachOrTooShortIsLeftAlone)
{
    TestHost h(planeXY());
    h.startSurface();
    auto a = std::make_unique<LoopArrays>();
    const float square[8][2] = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
    for (int k = 0; k < 8; ++k) {
        const float xyz[3] = {square[k][0], square[k][1], 0};
        h.addNode(1, xyz, square[k][0], square[k][1], 0, a->ids[k + 1]);
        a->u[k + 1] = square[k][0], a->v[k + 1] = square[k][1];
    }
    EXPECT_FALSE(ZIP_STRIP(h, *a, 1, 8, 3.0f, 1, 1));
    EXPECT_FALSE(ZIP_STRIP(h, *a, 1, 6, 30.0f, 1, 1));
    EXPECT_EQ(h.liveElements().size(), 0u);
}

}  // namespace
