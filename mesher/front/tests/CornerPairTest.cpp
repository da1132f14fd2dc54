// Closing the front at two adjacent corners, on the test stand-in's plane
// (x = u, y = v): the elements made and the loop left must together cover
// the loop that went in.
#include "CornerPair.h"
#include "FrontRows.h"
#include "LoopPrep.h"
#include "TestHost.h"
#include "Wedge.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace corner_pair_test {

using namespace pellum;
using namespace pellum::testing;
using front::CLOSE_CORNER_PAIR;

namespace {

using Pts = std::vector<std::array<float, 2>>;

double polyArea(const std::vector<std::array<double, 2>>& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        s += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * s;
}

struct Loop {
    TestHost h{planeXY()};
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int last = 0;
    std::vector<int> ids;
    double area = 0;

    explicit Loop(const Pts& pts, float size = 10)
    {
        std::vector<std::array<double, 2>> poly;
        for (const auto& p : pts) {
            ++last;
            a->ids[last] = h.boundaryNode(p[0], p[1]);
            a->u[last] = p[0], a->v[last] = p[1];
            ids.push_back(a->ids[last]);
            poly.push_back({p[0], p[1]});
        }
        area = polyArea(poly);
        h.startSurface();
        int sharp = 0;
        float longest = 0, total = 0;
        PREP_LOOP(h, *a, 1, last, sharp, size, 0, 1, 0, longest, total);
    }
    int run(int& result, int edgeCheck = 0, CornerSteps* steps = nullptr, int loop = 1)
    {
        int status = -1;
        CLOSE_CORNER_PAIR(h, 1, *a, 1, last, 1, 10.0f, loop, edgeCheck, result, status, steps);
        return status;
    }
    // The elements made are conforming, none inverted, and with the loop
    // left they cover the loop that went in.
    void expectCovered(const char* what)
    {
        const MeshData m = meshOf(h);
        const auto rep = checkMesh(m);
        EXPECT_TRUE(rep.conforming()) << what << ": " << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << what << ": " << rep.summary();
        std::vector<std::array<double, 2>> rest;
        for (int p = 1; p <= last && last >= 3; ++p) rest.push_back({a->u[p], a->v[p]});
        EXPECT_NEAR(rep.area + (rest.empty() ? 0.0 : polyArea(rest)), area, 1e-3 * area) << what;
        for (int p = 1; p <= last && last >= 3; ++p) EXPECT_GT(a->cls[p], 0) << what;
    }
};

// A strip 10 high and 10 * n long: two sides of one segment at its ends.
Pts strip(int n)
{
    Pts p;
    for (int i = 0; i <= n; ++i) p.push_back({10.0f * i, 0});
    for (int i = n; i >= 0; --i) p.push_back({10.0f * i, 10});
    return p;
}

TEST(CornerPair, LoopWithoutOneSegmentSideIsLeftAlone)
{
    Loop l({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}, {0, 10}});
    int result = -1;
    EXPECT_EQ(l.run(result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(l.last, 8);
    EXPECT_TRUE(l.h.liveElements().empty());
}

TEST(CornerPair, RouteStepKeepsTheFrontLoopClosed)
{
    // The route's step on a front loop that starts in the middle of a side:
    // the loop is turned to start at a corner and closed again behind it.
    Loop l({{10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}, {0, 10}, {0, 0}});
    auto f = std::make_unique<surf::FrontLists>();
    for (int p = 1; p <= l.last; ++p) {
        f->front.ids[p] = l.a->ids[p], f->front.u[p] = l.a->u[p], f->front.v[p] = l.a->v[p];
        f->front.cls[p] = l.a->cls[p], f->front.cosv[p] = l.a->cosv[p], f->front.seg[p] = l.a->seg[p];
    }
    f->front.copy(1, l.last + 1);
    f->nfront = 1, f->frontEnd[1] = l.last + 1, f->fgroup[1] = 0;
    f->ifront = 1, f->loopFirst = 1, f->loopLast = l.last;
    f->ns = 1, f->part = 1, f->hsurf = 10;
    front::GeneralFront steps(l.h);
    int last = l.last, result = -1;
    ASSERT_EQ(steps.closeCornerPair(*f, f->front, 1, last, 0, result), 0);
    EXPECT_EQ(last, l.last);
    EXPECT_LE(f->front.cls[1], 4);  // a corner first
    EXPECT_EQ(f->front.ids[last + 1], f->front.ids[1]);
    EXPECT_TRUE(l.h.liveElements().empty());
}

TEST(CornerPair, ZipperRunsAlongAStraightStripToItsOtherEnd)
{
    // Both ends are one segment long; the later side (the wrap-around one at
    // x = 0) is closed first and the zipper runs on to the other end.
    Loop l(strip(6));
    int result = -1;
    ASSERT_EQ(l.run(result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(l.last, 1);
    const auto e = l.h.liveElements();
    ASSERT_EQ(e.size(), 6u);
    for (const auto& q : e) EXPECT_EQ(q.size(), 4u);
    // The first quad closes the side at x = 0: (0,10), (0,0), (10,0), (10,10).
    EXPECT_EQ(e[0], (std::vector<int>{l.ids[13], l.ids[0], l.ids[1], l.ids[12]}));
    l.expectCovered("strip");
}

TEST(CornerPair, GradedModeHandsThePairToTheWedgeFirst)
{
    // A plain strip end gives the wedge closing too short a chain: it
    // declines, and the zipper closes the strip as in size mode 0.
    Loop l(strip(6));
    l.h.mode = 1;
    l.h.segMax() = 10;
    front::FrontCorners steps(l.h);
    int result = -1;
    ASSERT_EQ(l.run(result, 1, &steps), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(l.last, 1);
    EXPECT_EQ(l.h.liveElements().size(), 6u);
    l.expectCovered("graded strip");
}

TEST(CornerPair, WideningFunnelGetsTheFiveQuadTransition)
{
    // Eight live vertices: P and N 30 apart, PP and NN 50 apart (over 2.4 h).
    Loop l({{0, 0}, {10, -10}, {20, -20}, {30, -30}, {30, 40}, {20, 30}, {10, 20}, {0, 10}});
    int result = -1;
    ASSERT_EQ(l.run(result), 0);
    EXPECT_EQ(result, 0);
    const auto e = l.h.liveElements();
    EXPECT_EQ(e.size(), 5u);
    for (const auto& q : e) EXPECT_EQ(q.size(), 4u);
    EXPECT_LT(l.last, 3);  // nothing of the loop is left
    l.expectCovered("funnel");
}

TEST(CornerPair, NotchNextToAFoldedSideTakesAFreeQuad)
{
    // PP comes back close to N (kind 7).  Without a loop vertex inside the
    // quad C0, C1, N, P that quad closes the notch; with PP inside it the
    // quad C0, C1, PP, P is taken instead.
    struct Case {
        const char* what;
        std::array<float, 2> pp;
        std::vector<int> quad;  // loop positions (0-based) of the quad made
    } cases[] = {
        {"free", {14, 3}, {7, 0, 1, 6}},
        {"PP inside", {8, 4}, {7, 0, 5, 6}},
    };
    for (const auto& c : cases) {
        Loop l({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 20}, c.pp, {10, 12}, {0, 10}});
        int result = -1;
        ASSERT_EQ(l.run(result), 0) << c.what;
        EXPECT_EQ(result, 0) << c.what;
        const auto e = l.h.liveElements();
        ASSERT_EQ(e.size(), 1u) << c.what;
        std::vector<int> want;
        for (int p : c.quad) want.push_back(l.ids[p]);
        EXPECT_EQ(e[0], want) << c.what;
        l.expectCovered(c.what);
    }
}

// Corner steps that answer with fixed codes.
struct FixedSteps final : CornerSteps {
    int edges = 0, cross = 0, general = 1, stripResult = 0, stripStatus = 0;
    int stripCalls = 0;
    std::vector<int> crossings;  // answers of the crossing tests in turn (then cross)
    void cornerStrip(const CornerCall&, LoopArrays&, int, int&, int j, int j2, int, int, int&,
                     int kind, int& result, int& gen, int& status) override
    {
        ++stripCalls;
        EXPECT_EQ(kind, 1);
        EXPECT_NE(j, j2);
        result = stripResult, gen = general, status = stripStatus;
    }
    int checkNewEdges(const CornerCall&, LoopArrays&, int, int, int, int) override { return edges; }
    int segCrossCheck(const CornerCall&, LoopArrays&, int, int, int, int) override
    {
        if (crossings.empty()) return cross;
        const int r = crossings.front();
        crossings.erase(crossings.begin());
        return r;
    }
};

TEST(CornerPair, KindsCoverTheNotch)
{
    struct Case {
        const char* what;
        Pts pts;
        int mode;
        float segMax;
        std::vector<int> crossings;
        std::size_t elements;
        int newNodes, result;
    } cases[] = {
        // P and N a segment apart, longer than 1.1 SEGMAX in size mode 1: a
        // new node between them, a triangle and a quad.
        {"new node between P and N", strip(6), 1, 5, {}, 2, 1, 0},
        // NN nearer to P than N is, and far: two new nodes and three quads.
        {"quads towards NN", {{0, 0}, {10, -5}, {25, 2}, {40, 10}, {25, 30}, {10, 15}, {0, 10}},
         0, 10, {}, 3, 2, 0},
        // The mirror image: towards PP.
        {"quads towards PP", {{0, 0}, {10, -5}, {25, -20}, {40, 0}, {25, 8}, {10, 15}, {0, 10}},
         0, 10, {}, 3, 2, 0},
        // NN near P: the quad C0, C1, N, P when the edge N-P crosses nothing ...
        {"quad", {{0, 0}, {10, -5}, {18, 4}, {40, 10}, {25, 30}, {10, 15}, {0, 10}}, 0, 10, {}, 1,
         0, 0},
        // ... else the triangle C0, C1, N when N-C0 crosses nothing ...
        {"triangle", {{0, 0}, {10, -5}, {18, 4}, {40, 10}, {25, 30}, {10, 15}, {0, 10}}, 0, 10,
         {1, 0}, 1, 0, 0},
        // ... and no element when it does.
        {"crossed", {{0, 0}, {10, -5}, {18, 4}, {40, 10}, {25, 30}, {10, 15}, {0, 10}}, 0, 10,
         {1, 3}, 0, 0, front::kEdgeCrossed},
    };
    for (const auto& c : cases) {
        Loop l(c.pts);
        l.h.mode = c.mode;
        l.h.segMax() = c.segMax;
        FixedSteps s;
        s.general = 1;
        s.crossings = c.crossings;
        int result = -1;
        ASSERT_EQ(l.run(result, 0, &s), 0) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(l.h.liveElements().size(), c.elements) << c.what;
        EXPECT_EQ(l.h.nodeCount() - l.h.nodeOffset(), c.newNodes) << c.what;
        l.expectCovered(c.what);
    }
}

// A loop that folds back behind the pair: the vertex NN = PP between N and
// P lies inside the quad C0, C1, N, P, so the quad and the triangle left
// (turned over) would cover more than the loop.  The notch is left as it is.
// So is a pair of quads towards PP whose second quad would turn over: PP
// lies so far back that the new node between N and PP falls behind P.
TEST(CornerPair, NoClosingThatWouldLieOverTheLoopOrTurnedOver)
{
    const std::vector<std::pair<const char*, Pts>> cases{
        {"vertex inside the quad", {{11.24f, 18.4f}, {16.4f, 15.86f}, {18.99f, 17.26f}, {16.11f, 17.4f}, {13.89f, 17.87f}}},
        {"quad pair turned over",
         {{0, 0}, {10, 0}, {19.2f, 20.2f}, {17.8f, 28}, {35, 53.5f}, {4.1f, 14.4f}, {-5.2f, 22.9f}}}};
    for (const auto& [what, pts] : cases)
    for (const int edgeCheck : {0, 1}) {
        SCOPED_TRACE(std::string(what) + (edgeCheck ? ", edge checks" : ""));
        Loop l(pts);
        // C0 and C1 the corners, the rest straight.
        l.last = int(pts.size());
        for (int p = 1; p <= l.last; ++p) {
            l.a->ids[p] = l.ids[std::size_t(p - 1)];
            l.a->u[p] = pts[std::size_t(p - 1)][0], l.a->v[p] = pts[std::size_t(p - 1)][1];
            l.a->cls[p] = p <= 2 ? 3 : 5;
        }
        FixedSteps s;
        int result = -1;
        ASSERT_EQ(l.run(result, edgeCheck, &s, 2), 0);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(l.h.liveElements().empty());
        l.expectCovered(what);
    }
}

TEST(CornerPair, StepsThatEndTheRoute)
{
    struct Case {
        const char* what;
        int mode, edges, stripResult, stripStatus, nodeCap;
        int result, status;
    } cases[] = {
        {"edge check splits", 0, 1, 0, 0, 100, 1, 0},
        {"edge check merges", 0, -1, 0, 0, 100, -1, 0},
        {"edge check gives up", 0, -12, 0, 0, 100, -12, 0},
        {"strip gives up", 1, 0, -10, 0, 100, -10, 0},
        {"strip fails", 1, 0, 0, 2, 100, 0, 2},
        {"node table full", 0, 0, 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // The funnel's kind 3 needs four new nodes.
        Loop l({{0, 0}, {10, -10}, {20, -20}, {30, -30}, {30, 40}, {20, 30}, {10, 20}, {0, 10}});
        l.h.mode = c.mode;
        l.h.newNodeCap = c.nodeCap;
        FixedSteps s;
        s.edges = c.edges, s.stripResult = c.stripResult, s.stripStatus = c.stripStatus;
        int result = 0;
        const int status = l.run(result, 1, &s);
        EXPECT_EQ(result, c.result) << c.what;
        if (c.status == 0)
            EXPECT_EQ(status, 0) << c.what;
        else
            EXPECT_GE(status, 1) << c.what;
        EXPECT_TRUE(l.h.liveElements().empty()) << c.what;
        EXPECT_EQ(l.last, 8) << c.what;
        EXPECT_EQ(s.stripCalls, c.mode == 0 ? 0 : 1) << c.what;
    }
}

TEST(CornerPair, SmallLoopsAreClosedOnlyAsTheFirstLoop)
{
    for (int loop : {1, 2}) {
        Loop tri({{0, 0}, {10, 0}, {0, 10}});
        int result = 0;
        ASSERT_EQ(tri.run(result, 0, nullptr, loop), 0);
        EXPECT_EQ(tri.h.liveElements().size(), loop == 1 ? 1u : 0u);
        Loop quad({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        ASSERT_EQ(quad.run(result, 0, nullptr, loop), 0);
        EXPECT_EQ(quad.h.liveElements().size(), loop == 1 ? 1u : 0u);
        EXPECT_EQ(quad.last, loop == 1 ? 1 : 4);
    }
}

}  // namespace

}  // namespace corner_pair_test
