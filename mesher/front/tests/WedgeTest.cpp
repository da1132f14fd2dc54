// The wedge closing at a sharp loop point, on the test stand-in's plane
// (x = u, y = v): a 20-degree tip whose longer edge carries an element of
// the mesh made so far.
#include "CornerPair.h"
#include "LoopPrep.h"
#include "SharpCorners.h"
#include "TestHost.h"
#include "Wedge.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace pellum;
using namespace pellum::testing;
using front::CLOSE_WEDGE;
using front::CLOSE_WEDGE_ALT;
using front::WedgeCall;

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

double polyArea(const std::vector<std::array<double, 2>>& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        s += p[i][0] * p[(i + 1) % p.size()][1] - p[(i + 1) % p.size()][0] * p[i][1];
    return 0.5 * s;
}

// The tip at the origin between a lower side at -10 degrees and an upper
// side at +10 degrees, with points at the given distances from the tip; the
// loop runs tip, lower side outwards, upper side inwards.  The longer of the
// two edges at the tip belongs to a triangle (or quad) outside the loop.
struct Tip {
    TestHost h{planeXY()};
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int last = 0;
    double loopArea = 0, outside = 0;

    Tip(const std::vector<float>& lower, const std::vector<float>& upper, bool quad = false)
    {
        const float c = std::cos(10 * kDeg), s = std::sin(10 * kDeg);
        std::vector<std::array<double, 2>> poly;
        auto put = [&](float u, float v) {
            ++last;
            a->ids[last] = h.boundaryNode(u, v);
            a->u[last] = u, a->v[last] = v;
            poly.push_back({u, v});
        };
        put(0, 0);
        for (float d : lower) put(d * c, -d * s);
        for (float d : upper) put(d * c, d * s);
        loopArea = polyArea(poly);
        // The element on the longer edge, outside the loop.
        const bool lowerLong = lower.front() > upper.back();
        const int tip = a->ids[1], far = lowerLong ? a->ids[2] : a->ids[last];
        const float fu = lowerLong ? a->u[2] : a->u[last], fv = lowerLong ? a->v[2] : a->v[last];
        const float side = lowerLong ? -1.0f : 1.0f;
        const int x = h.boundaryNode(0.5f * fu, 0.5f * fv + side * 12);
        std::vector<int> e;
        std::vector<std::array<double, 2>> ep;
        if (quad) {
            const int y = h.boundaryNode(fu, fv + side * 12);
            e = lowerLong ? std::vector<int>{far, tip, x, y} : std::vector<int>{tip, far, y, x};
        } else {
            e = lowerLong ? std::vector<int>{far, tip, x} : std::vector<int>{tip, far, x};
        }
        for (int n : e) ep.push_back({h.xyz(n)[0], h.xyz(n)[1]});
        outside = polyArea(ep);
        h.startSurface();
        const int el = h.addElm(e.data(), int(e.size()), 1);
        h.linkElm(e.data(), int(e.size()), el, 0);
        int sharp = 0;
        float longest = 0, total = 0;
        PREP_LOOP(h, *a, 1, last, sharp, 10.0f, 0, 1, 0, longest, total);
    }

    WedgeCall call() const
    {
        WedgeCall w;
        w.ns = 1, w.part = 1, w.size = 10.0f;
        w.ic = 1, w.ip = last, w.in = 2;
        for (int k = 0; k < 3; ++k) {
            w.vp[k] = (k == 0 ? a->u[last] : k == 1 ? a->v[last] : 0);
            w.vn[k] = (k == 0 ? a->u[2] : k == 1 ? a->v[2] : 0);
        }
        w.lp = std::hypot(w.vp[0], w.vp[1]), w.ln = std::hypot(w.vn[0], w.vn[1]);
        for (int k = 0; k < 2; ++k) w.vp[k] /= w.lp, w.vn[k] /= w.ln;
        return w;
    }

    // Conforming, nothing inverted, and the elements cover what left the loop.
    void expectClosed(const char* what)
    {
        const auto rep = checkMesh(meshOf(h));
        EXPECT_TRUE(rep.conforming()) << what << ": " << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << what << ": " << rep.summary();
        std::vector<std::array<double, 2>> rest;
        for (int p = 1; p <= last; ++p)
            if (a->cls[p] != 0) rest.push_back({a->u[p], a->v[p]});
        const double left = rest.size() >= 3 ? polyArea(rest) : 0.0;
        EXPECT_NEAR(rep.area, outside + loopArea - left, 1e-3 * loopArea) << what;
        EXPECT_LT(left, loopArea) << what;
    }
};

TEST(CloseWedge, TwentyDegreeTipIsClosed)
{
    struct Case {
        const char* what;
        std::vector<float> lower, upper;
        bool quad;
        int rowQuads;  // quads on the points of the other side
    } cases[] = {
        // Longer edge above (walk forward along the lower side), a new node
        // in the middle of it: the tip triangle, a triangle and a fill.
        {"new node, upper", {10, 20, 30, 40, 50, 60}, {60, 50, 40, 30}, false, 0},
        // The same mirrored: the walk runs backward along the upper side.
        {"new node, lower", {30, 40, 50, 60}, {60, 50, 40, 30, 20, 10}, false, 0},
        // The chain runs close to the longer edge: a transition row of quads.
        {"transition", {10, 20, 30, 40, 50, 60}, {60, 50, 40}, false, 3},
        // A quad on the longer edge: it is capped together with the new node.
        {"quad on the edge", {10, 20, 30, 40, 50, 60}, {60, 50, 40, 30}, true, 0},
    };
    for (const auto& c : cases) {
        Tip t(c.lower, c.upper, c.quad);
        ASSERT_EQ(t.a->cls[1], 1) << c.what;
        WedgeCall w = t.call();
        CLOSE_WEDGE(t.h, *t.a, 1, t.last, w);
        EXPECT_EQ(w.err, 0) << c.what;
        EXPECT_EQ(w.decline, 0) << c.what;
        EXPECT_EQ(w.chordStatus, 0) << c.what;
        EXPECT_EQ(w.closures, 1) << c.what;
        EXPECT_EQ(t.a->cls[1], 0) << c.what;  // the tip left the loop
        t.expectClosed(c.what);
        if (c.rowQuads > 0) {
            int quads = 0;
            for (const auto& e : t.h.liveElements()) {
                bool onChain = false;
                for (int n : e)
                    for (int p = 2; p <= 5; ++p) onChain = onChain || n == t.a->ids[p];
                quads += e.size() == 4 && onChain;
            }
            EXPECT_EQ(quads, c.rowQuads) << c.what;
        }
    }
}

TEST(CloseWedge, OlderVariantHasNoTransitionRow)
{
    // The chain close to the longer edge: the older variant puts a new node
    // on the edge instead of a transition row, and closes all the same.
    Tip t({10, 20, 30, 40, 50, 60}, {60, 50, 40});
    WedgeCall w = t.call();
    CLOSE_WEDGE_ALT(t.h, *t.a, 1, t.last, w);
    EXPECT_EQ(w.err, 0);
    EXPECT_EQ(w.decline, 0);
    EXPECT_EQ(w.closures, 1);
    // A chain of six: two nodes on the longer edge, at a third and two thirds.
    EXPECT_EQ(t.h.nodeCount() - t.h.nodeOffset(), 2);
    t.expectClosed("older variant");
}

TEST(CloseWedge, TooFewPointsAlongsideDecline)
{
    // Only one point of the other side runs alongside the longer edge.
    Tip t({25, 50, 60}, {60, 50, 30});
    WedgeCall w = t.call();
    const auto before = t.h.liveElements();
    CLOSE_WEDGE(t.h, *t.a, 1, t.last, w);
    EXPECT_EQ(w.decline, 1);
    EXPECT_EQ(w.closures, 0);
    EXPECT_EQ(t.h.liveElements(), before);
    for (int p = 1; p <= t.last; ++p) EXPECT_NE(t.a->cls[p], 0);
}

TEST(CloseWedge, ChordCheckThatSplitsEndsTheClosing)
{
    Tip t({10, 20, 30, 40, 50, 60}, {60, 50, 40, 30});
    WedgeCall w = t.call();
    int asked = 0;
    w.chord = [&](int pa, int pb) {
        ++asked;
        EXPECT_EQ(pa, t.last);  // the anchor
        EXPECT_EQ(pb, 4);       // the point of the other side nearest to it
        return 1;
    };
    const auto before = t.h.liveElements();
    CLOSE_WEDGE(t.h, *t.a, 1, t.last, w);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.chordStatus, 1);
    EXPECT_EQ(w.closures, 0);
    EXPECT_EQ(t.h.liveElements(), before);
}

TEST(CloseWedge, CornerStepsCloseTheWedgeOfASharpCorner)
{
    // The corner steps of the route hand a sharp corner to the wedge closing
    // (mode 0) and send it back to the corner kinds when the wedge declines.
    Tip t({10, 20, 30, 40, 50, 60}, {60, 50, 40, 30});
    front::FrontCorners steps(t.h);
    int counter = 0, result = -1, general = -1, status = -1, last = t.last;
    steps.cornerStrip(CornerCall{1, 1, 10.0f, 1}, *t.a, 1, last, 1, 1, t.last, 2, counter, 0,
                      result, general, status);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(general, 0);
    EXPECT_EQ(status, 0);
    t.expectClosed("corner steps");

    Tip d({25, 50, 60}, {60, 50, 30});
    front::FrontCorners declined(d.h);
    counter = 0, last = d.last;
    declined.cornerStrip(CornerCall{1, 1, 10.0f, 0}, *d.a, 1, last, 1, 1, d.last, 2, counter, 0,
                         result, general, status);
    EXPECT_EQ(general, 1);
    EXPECT_EQ(counter, 0);
}

TEST(CloseWedge, SharpCornerTreatmentClosesTheTipThroughTheWedge)
{
    // In a graded size mode the sharp-corner treatment hands the tip to the
    // wedge closing and compacts the loop after the closure; in size mode 0
    // the tip is treated by the corner kinds alone.
    for (int mode : {1, 0}) {
        Tip t({10, 20, 30, 40, 50, 60}, {60, 50, 40, 30});
        t.h.mode = mode;
        front::FrontCorners steps(t.h);
        int last = t.last, result = -1, status = -1;
        SHARP_CORNERS(t.h, 1, *t.a, 1, last, 1, 10.0f, 0, 0, result, status, &steps);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(result, 0);
        if (mode == 1) {
            // The tip and the two points of the other side it ran past are
            // gone; the one new node is the wedge's, on the longer edge.
            EXPECT_EQ(last, t.last - 3);
            EXPECT_EQ(t.h.nodeCount() - t.h.nodeOffset(), 1);
        }
        for (int p = 1; p <= last; ++p) EXPECT_NE(t.a->cls[p], 0);
        t.last = last;
        t.expectClosed(mode == 1 ? "graded" : "uniform");
    }
}

TEST(CloseWedge, CornerStepsTestEdgesAgainstTheLoopsOfTheGroup)
{
    // A square front loop (positions 1 .. 8) leading a group with a square
    // hole (positions 10 .. 13); the chord between the middles of the left
    // and right sides runs through the hole.
    TestHost h(planeXY());
    auto f = std::make_unique<surf::FrontLists>();
    const float outer[8][2] = {{0, 0},     {50, 0},   {100, 0}, {100, 50},
                               {100, 100}, {50, 100}, {0, 100}, {0, 50}};
    const float hole[4][2] = {{40, 40}, {40, 60}, {60, 60}, {60, 40}};
    int p = 0;
    auto put = [&](float u, float v) {
        ++p;
        f->front.ids[p] = h.boundaryNode(u, v), f->front.u[p] = u, f->front.v[p] = v;
        f->front.cls[p] = 5;
    };
    for (const auto& q : outer) put(q[0], q[1]);
    put(0, 0);
    f->front.ids[p] = f->front.ids[1];
    for (const auto& q : hole) put(q[0], q[1]);
    put(40, 40);
    f->front.ids[p] = f->front.ids[10];
    f->nfront = 2, f->frontEnd[1] = 9, f->frontEnd[2] = 14, f->fgroup[1] = -1, f->fgroup[2] = 1;
    h.startSurface();
    front::FrontCorners steps(h);
    const CornerCall call{1, 1, 10.0f, 1};
    // Leading the group: the hole is a loop of the region's other set.
    steps.bind(f.get(), 1);
    EXPECT_EQ(steps.segCrossCheck(call, f->front, 1, 8, 8, 4), 4);
    EXPECT_EQ(steps.checkNewEdges(call, f->front, 1, 8, 8, 4), front::kEdgeCrossed);
    EXPECT_EQ(steps.segCrossCheck(call, f->front, 1, 8, 1, 3), 0);  // along the bottom side
    // The loop alone (the fronts being rebuilt): the hole is not looked at.
    steps.bind(f.get(), 0);
    EXPECT_EQ(steps.segCrossCheck(call, f->front, 1, 8, 8, 4), 0);
    EXPECT_EQ(steps.checkNewEdges(call, f->front, 1, 8, 8, 4), 0);
}

TEST(CloseWedge, NewEdgeThatCrossesItsLoopSplitsItWhileTheFrontsAreRebuilt)
{
    // A U of 30 by 30 with a slot 10 wide and 20 deep; the edge from the left
    // arm's top to the right arm's side, cutting off the U's bottom, crosses
    // both arms.
    TestHost h(planeXY());
    auto f = std::make_unique<surf::FrontLists>();
    const std::vector<std::array<float, 2>> u{{0, 0},   {10, 0},  {20, 0},  {30, 0},  {30, 10}, {30, 20}, {30, 30},
                                              {25, 30}, {20, 30}, {20, 20}, {20, 10}, {15, 10}, {10, 10}, {10, 20},
                                              {10, 30}, {5, 30},  {0, 30},  {0, 20},  {0, 10}};
    const int n = int(u.size());
    for (int k = 0; k <= n; ++k) {
        const auto& q = u[std::size_t(k % n)];
        f->front.ids[k + 1] = k < n ? h.boundaryNode(q[0], q[1]) : f->front.ids[1];
        f->front.u[k + 1] = q[0], f->front.v[k + 1] = q[1], f->front.cls[k + 1] = 5;
    }
    h.startSurface();
    front::FrontCorners steps(h);
    const CornerCall call{1, 1, 5.0f, 1};
    steps.bind(f.get(), 0);
    // Without a repair count the crossing only ends the step.
    EXPECT_EQ(steps.checkNewEdges(call, f->front, 1, n, 16, 6), front::kEdgeCrossed);
    EXPECT_TRUE(f->pieces.empty());
    int repairs = 0;
    steps.repairs = &repairs;
    EXPECT_EQ(steps.checkNewEdges(call, f->front, 1, n, 1, 3), 0);  // along the bottom
    EXPECT_TRUE(f->pieces.empty());
    ASSERT_EQ(steps.checkNewEdges(call, f->front, 1, n, 16, 6), 1);
    EXPECT_EQ(repairs, 1);
    // Two loops that turn like the U and share its area, no element made.
    ASSERT_EQ(f->pieces.size(), 2u);
    double total = 0;
    for (const auto& piece : f->pieces) {
        std::vector<std::array<double, 2>> poly;
        for (std::size_t k = 0; k < piece.ids.size(); ++k) poly.push_back({piece.u[k], piece.v[k]});
        EXPECT_GT(polyArea(poly), 0);
        total += polyArea(poly);
    }
    EXPECT_NEAR(total, 30 * 30 - 10 * 20, 1e-3);
    EXPECT_TRUE(h.liveElements().empty());
}

}  // namespace

// The distance of a chain's nodes from its first edge counts a node whose foot lies
// on an end of the edge within the end tolerance (a hundred-thousandth of a unit
// edge), and no node whose foot lies further out.
TEST(CloseWedge, ChainEdgeDistanceTakesFeetOnTheEdgeEnds)
{
    struct Case {
        const char* what;
        float u, v;
        int flag;
        float dmin;
    };
    const Case cases[] = {
        {"inside", 0.5f, 0.25f, 0, 0.25f},
        {"just beyond the end", 1.000005f, 0.5f, 0, 0.5f},
        {"just before the start", -0.000005f, 0.3f, 0, 0.3f},
        {"beyond the end", 1.0001f, 0.1f, 1, 100000.0f},
        {"before the start", -0.0001f, 0.1f, 1, 100000.0f},
    };
    for (const Case& c : cases) {
        TestHost h{planeXY()};
        const int L[] = {0, h.boundaryNode(0, 0), h.boundaryNode(1, 0), h.boundaryNode(0.5f, -1),
                         h.boundaryNode(c.u, c.v)};
        float dmin = 0;
        int flag = -1;
        front::CHAIN_EDGE_DIST(h, L, 4, dmin, flag);
        EXPECT_EQ(flag, c.flag) << c.what;
        EXPECT_NEAR(dmin, c.dmin, 1e-5f) << c.what;
    }
}
