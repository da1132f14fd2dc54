// Joining the newest row node to the front: the gap cases on a plane, the
// loops they leave (closed, counter-clockwise, holes taken along) and the
// mesh once those loops are filled; the row-end collapse and its triangle
// test.
#include "FrontRows.h"
#include "JoinFront.h"
#include "RowHandover.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace join_front_test {

namespace pt = pellum::testing;
using pellum::SurfaceHost;
namespace surf = pellum::surf;
using namespace pellum::front;
using pellum::testing::TestHost;

namespace {

struct Fixture {
    TestHost h{pt::planeXY()};
    std::unique_ptr<surf::FrontLists> fl = std::make_unique<surf::FrontLists>();

    Fixture()
    {
        fl->ns = 1, fl->part = 1, fl->hsurf = 10.0f;
    }
    int bnd(float u, float v) { return h.boundaryNode(u, v); }
    int node(float u, float v)
    {
        const float p[3] = {u, v, 0.0f};
        int id = 0;
        h.addNode(1, p, u, v, 0, id);
        return id;
    }
    void elem(std::vector<int> n)
    {
        const int e = h.addElm(n.data(), int(n.size()), 1);
        h.linkElm(n.data(), int(n.size()), e, 0);
    }
    // A front loop (closed here) with its group tag.
    void frontLoop(const std::vector<int>& ids, int tag)
    {
        int p = fl->nfront > 0 ? fl->frontEnd[fl->nfront] : 0;
        for (int id : ids) {
            ++p;
            fl->front.ids[p] = id;
            h.getNodeUV(id, fl->front.u[p], fl->front.v[p]);
        }
        fl->front.copy(p - int(ids.size()) + 1, p + 1);
        fl->frontEnd[++fl->nfront] = p + 1;
        fl->fgroup[fl->nfront] = tag;
    }
    int first(int q) const { return q == 1 ? 1 : fl->newfEnd[q - 1] + 1; }
    // Twice the signed (u, v) area of new loop q.
    float area2(int q) const
    {
        float a = 0;
        for (int p = first(q); p < fl->newfEnd[q]; ++p)
            a += fl->newf.u[p] * fl->newf.v[p + 1] - fl->newf.u[p + 1] * fl->newf.v[p];
        return a;
    }
    std::vector<int> loopIds(int q) const
    {
        std::vector<int> r;
        for (int p = first(q); p < fl->newfEnd[q]; ++p) r.push_back(fl->newf.ids[p]);
        return r;
    }
    // Fills every stored loop (with the holes tagged to it) and checks the
    // whole mesh.
    pt::MeshReport fillAndCheck()
    {
        for (int q = 1; q <= fl->nnewf; ++q) {
            EXPECT_EQ(fl->newf.ids[first(q)], fl->newf.ids[fl->newfEnd[q]]) << "loop " << q << " closed";
            if (fl->nfgroup[q] > 0) {
                EXPECT_LT(area2(q), 0.0f) << "hole " << q << " runs clockwise";
                continue;
            }
            EXPECT_GT(area2(q), 0.0f) << "loop " << q << " runs counter-clockwise";
            auto pts = [&](int k) {
                std::vector<FrontPt> v;
                for (int p = first(k); p < fl->newfEnd[k]; ++p) {
                    const float u = fl->newf.u[p], w = fl->newf.v[p];
                    v.push_back({fl->newf.ids[p], u, w, u, w});
                }
                return v;
            };
            std::vector<std::vector<FrontPt>> holes;
            for (int r = 1; r <= fl->nnewf; ++r)
                if (fl->nfgroup[r] == q) holes.push_back(pts(r));
            EXPECT_EQ(FILL_REGION(h, 1, pts(q), holes), 0) << "loop " << q;
        }
        return pt::checkMesh(pt::meshOf(h));
    }
};

// A 50 x 20 plate, meshed at x >= 40 (a strip of two quads whose inner node
// C1 = (40, 10) is new) and along its bottom by a row up to the new node s.
// The front list runs A1, the row, s, the bottom on from B3 or B4, C1, C2
// and the top back to D0.
struct Plate : Fixture {
    int A1, B[6], C1, C2, D[4], E1, E2;
    std::vector<int> row, list{0};

    explicit Plate(int rowLen, float su, float sv)
    {
        for (int k = 0; k < 6; ++k) B[k] = bnd(10.0f * float(k), 0);
        E1 = bnd(50, 10), E2 = bnd(50, 20), C2 = bnd(40, 20);
        for (int k = 3; k >= 0; --k) D[k] = bnd(10.0f * float(k), 20);
        A1 = bnd(0, 10);
        frontLoop({B[0], B[1], B[2], B[3], B[4], B[5], E1, E2, C2, D[3], D[2], D[1], D[0], A1}, 0);
        h.startSurface();
        C1 = node(40, 10);
        elem({B[4], B[5], E1, C1});
        elem({C1, E1, E2, C2});
        int prev = A1;
        for (int k = 1; k <= rowLen; ++k) {
            const int r = k < rowLen ? node(10.0f * float(k), 10) : node(su, sv);
            elem({prev, B[k - 1], B[k], r});
            row.push_back(r);
            prev = r;
        }
        list.push_back(A1);
        for (int r : row) list.push_back(r);
        for (int k = rowLen; k <= 4; ++k) list.push_back(B[k]);
        for (int id : {C1, C2, D[3], D[2], D[1], D[0]}) list.push_back(id);
    }
    int n() const { return int(list.size()) - 1; }
    int s() const { return row.back(); }
};

// The list started r entries later, and where position p went.
std::vector<int> rotated(const std::vector<int>& list, int r)
{
    const int n = int(list.size()) - 1;
    std::vector<int> out{0};
    for (int k = 1; k <= n; ++k) out.push_back(list[(k - 1 + r) % n + 1]);
    return out;
}
int movedPos(int p, int r, int n) { return ((p - 1 - r) % n + n) % n + 1; }

TEST(JoinFront, ThreeEdgeGapClosedByQuadWhenTheNodeOvershoots)
{
    // s = (42, 9) lies beyond the front side B4-C1: it moves back along its
    // row edge, C1 moves toward E1, and a quad closes s, B3, B4, C1.  With
    // the list started at C1 the gap runs across the list's end.
    for (int r : {0, 6}) {
        Plate p(3, 42, 9);
        const int n = p.n();
        const auto list = rotated(p.list, r);
        int s = p.s();
        const int before = p.h.elemCount();
        ASSERT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, list, n, movedPos(4, r, n), s, 2, movedPos(6, r, n), 2,
                                  movedPos(6, r, n), 2, movedPos(6, r, n)),
                  0);
        ASSERT_EQ(p.h.elemCount(), before + 1);
        EXPECT_EQ(p.h.elmNodeCount(p.h.elemCount()), 4);
        float u, v;
        p.h.getNodeUV(s, u, v);
        EXPECT_NEAR(u, 42.0f - (2.0f / 22.0f + 0.2f) * 22.0f, 1e-3f);
        p.h.getNodeUV(p.C1, u, v);
        EXPECT_NEAR(u, 42.0f, 1e-4f);
        ASSERT_EQ(p.fl->nnewf, 1);
        EXPECT_EQ(p.fl->newfcnt, p.fl->newfEnd[1]);
        if (r == 0) {
            const std::vector<int> want{p.A1, p.row[0], p.row[1], s, p.C1, p.C2, p.D[3], p.D[2], p.D[1], p.D[0]};
            EXPECT_EQ(p.loopIds(1), want);
        } else {
            const std::vector<int> want{p.C1, p.C2, p.D[3], p.D[2], p.D[1], p.D[0], p.A1, p.row[0], p.row[1], s};
            EXPECT_EQ(p.loopIds(1), want);
        }
        const auto rep = p.fillAndCheck();
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 1u);
        EXPECT_EQ(rep.invertedUV, 0) << "rotation " << r;
        EXPECT_NEAR(rep.area, 1000.0, 1e-2);
    }
}

TEST(JoinFront, ThreeEdgeGapMergedAndClosedByTriangle)
{
    // s = (38, 9): its row edge does not cross B4-C1, so s and the new node
    // C1 merge (s kept, at their midpoint) and a triangle closes the gap.
    for (int r : {0, 6}) {
        Plate p(3, 38, 9);
        const int n = p.n();
        const auto list = rotated(p.list, r);
        int s = p.s();
        const int before = p.h.elemCount();
        ASSERT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, list, n, movedPos(4, r, n), s, 2, movedPos(6, r, n), 2,
                                  movedPos(6, r, n), 2, movedPos(6, r, n)),
                  0);
        ASSERT_EQ(p.h.elemCount(), before + 1);
        EXPECT_EQ(p.h.elmNodeCount(p.h.elemCount()), 3);
        EXPECT_EQ(p.h.nodeStatus(p.C1), 0);
        float u, v;
        p.h.getNodeUV(s, u, v);
        EXPECT_NEAR(u, 39.0f, 1e-4f);
        EXPECT_NEAR(v, 9.5f, 1e-4f);
        ASSERT_EQ(p.fl->nnewf, 1);
        if (r == 0) {
            const std::vector<int> want{p.A1, p.row[0], p.row[1], s, p.C2, p.D[3], p.D[2], p.D[1], p.D[0]};
            EXPECT_EQ(p.loopIds(1), want);
        }
        const auto rep = p.fillAndCheck();
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 1u);
        EXPECT_EQ(rep.invertedUV, 0) << "rotation " << r;
        EXPECT_NEAR(rep.area, 1000.0, 1e-2);
    }
}

TEST(JoinFront, RowOfOneNodeTakesTheCoveredCornersPlace)
{
    // The row holds s = (8, 17) alone, its quad (A1, B0, B1, s) covering B0,
    // and the list is the front before the row: B0, B1, ..., D0, A1 with s
    // after B0.  s is joined to the boundary node D1 three edges away
    // across A1 and D0: D1 takes s's place and a triangle closes the gap.
    Plate p(1, 8, 17);
    std::vector<int> list{0, p.B[0], p.B[1], p.B[2], p.B[3], p.B[4], p.C1, p.C2, p.D[3], p.D[2], p.D[1], p.D[0], p.A1};
    int s = p.s();
    ASSERT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, list, 12, 2, s, 2, 10, 2, 10, 2, 10), 0);
    EXPECT_EQ(p.h.nodeStatus(p.row[0]), 0);
    ASSERT_EQ(p.fl->nnewf, 1);
    const std::vector<int> want{p.D[1], p.B[1], p.B[2], p.B[3], p.B[4], p.C1, p.C2, p.D[3], p.D[2]};
    EXPECT_EQ(p.loopIds(1), want);
    const auto rep = p.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 1000.0, 1e-2);
}

TEST(JoinFront, CornerPointWithoutElementAfterARowOfOneNode)
{
    // The row holds r = (9, 10) alone, its quad (A1, B0, B1, r) covering
    // B0; the new node s = (11, 17), a corner's middle point, has no element
    // and is not in the new-loop list.  The list is the front before the
    // row.  s goes, and the front is cut along the chord r-D1.
    Plate p(1, 9, 10);
    const int r = p.row[0];
    const int s0 = p.node(11, 17);
    p.fl->newfcnt = 1;
    p.fl->newf.ids[1] = r;
    std::vector<int> list{0, p.B[0], p.B[1], p.B[2], p.B[3], p.B[4], p.C1, p.C2, p.D[3], p.D[2], p.D[1], p.D[0], p.A1};
    int s = s0;
    ASSERT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, list, 12, 2, s, 2, 10, 2, 10, 2, 10), 0);
    EXPECT_EQ(p.h.nodeStatus(s0), 0);
    ASSERT_EQ(p.fl->nnewf, 2);
    EXPECT_EQ(p.loopIds(1), (std::vector<int>{r, p.D[1], p.D[0], p.A1}));
    EXPECT_EQ(p.loopIds(2), (std::vector<int>{r, p.B[1], p.B[2], p.B[3], p.B[4], p.C1, p.C2, p.D[3], p.D[2], p.D[1]}));
    const auto rep = p.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 1000.0, 1e-2);
}

TEST(JoinFront, CornerQuadOfTheRowIsNotCollapsed)
{
    // An L-shaped plate with a reflex corner V = (20, 0); the row at y = 8
    // turns round V with the corner quad (D, F, V, s).  s's element has no
    // node behind the front (F is on it), so the rung's lone finding at V
    // does not collapse it: s merges into V and the quad becomes (D, F, V).
    Fixture f;
    const int B0 = f.bnd(0, 0), B1 = f.bnd(10, 0), V = f.bnd(20, 0), X = f.bnd(20, -10);
    const int B3 = f.bnd(20, -20), B4 = f.bnd(40, -20), M = f.bnd(40, 0), B5 = f.bnd(40, 20);
    const int T1 = f.bnd(20, 20), B6 = f.bnd(0, 20), A1 = f.bnd(0, 8);
    f.frontLoop({B0, B1, V, X, B3, B4, M, B5, T1, B6, A1}, 0);
    f.fl->ifront = 1;
    f.h.startSurface();
    const int R1 = f.node(10, 8), F = f.node(20, 8), D = f.node(28, 8), s0 = f.node(28, 0);
    f.elem({A1, B0, B1, R1});
    f.elem({R1, B1, V, F});
    f.elem({D, F, V, s0});
    const std::vector<int> list{0, A1, R1, F, D, s0, V, X, B3, B4, M, B5, T1, B6};
    int s = s0;
    ASSERT_EQ(JOIN_FRONT_NODE(f.h, *f.fl, list, 13, 5, s, 2, 6, 2, 6, 0, 0), 0);
    EXPECT_EQ(f.h.nodeStatus(s0), 0);
    const int* w = f.h.elm(3);
    ASSERT_EQ(f.h.elmNodeCount(3), 3);
    EXPECT_EQ(std::vector<int>(w + 2, w + 5), (std::vector<int>{D, F, V}));
    ASSERT_EQ(f.fl->nnewf, 1);
    EXPECT_EQ(f.loopIds(1), (std::vector<int>{A1, R1, F, D, V, X, B3, B4, M, B5, T1, B6}));
    const auto rep = f.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 1200.0, 1e-2);
}

TEST(JoinFront, DisagreeingFindingsCollapseTheRowEnd)
{
    // Only the row edge found the front (at C1): s's quad (R3, B3, B4, s)
    // loses R3, since s lies in the triangle (R3, B3, C1), and s goes into C1.
    Plate p(4, 38, 8.5f);
    int s = p.s();
    const int e0 = p.h.elemCount();
    ASSERT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, p.list, p.n(), 5, s, 2, 7, 0, 0, 2, 7), 0);
    EXPECT_EQ(p.h.nodeStatus(p.row[3]), 0);
    EXPECT_EQ(p.h.elmNodeCount(e0), 3);
    const int* w = p.h.elm(e0);
    EXPECT_EQ(std::vector<int>(w + 2, w + 5), (std::vector<int>{p.B[3], p.B[4], p.C1}));
    ASSERT_EQ(p.fl->nnewf, 1);
    const std::vector<int> want{p.A1, p.row[0], p.row[1], p.row[2], p.B[3], p.C1, p.C2, p.D[3], p.D[2], p.D[1], p.D[0]};
    EXPECT_EQ(p.loopIds(1), want);
    const auto rep = p.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 1000.0, 1e-2);
}

TEST(JoinFront, CollapseDropsTheCornerWhoseTriangleStaysFree)
{
    // As above with s = (38, 7.5), which lies in (B4, B3, C1) but not in
    // (R3, B3, C1): the quad loses B4 and becomes (R3, B3, C1); the front
    // falls into the main loop and the triangle B3, B4, C1.
    Plate p(4, 38, 7.5f);
    int s = p.s();
    const int e0 = p.h.elemCount();
    ASSERT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, p.list, p.n(), 5, s, 2, 7, 0, 0, 2, 7), 0);
    const int* w = p.h.elm(e0);
    EXPECT_EQ(std::vector<int>(w + 2, w + 5), (std::vector<int>{p.row[2], p.B[3], p.C1}));
    ASSERT_EQ(p.fl->nnewf, 2);
    EXPECT_EQ(p.loopIds(1), (std::vector<int>{p.A1, p.row[0], p.row[1], p.row[2], p.C1, p.C2, p.D[3], p.D[2], p.D[1], p.D[0]}));
    EXPECT_EQ(p.loopIds(2), (std::vector<int>{p.B[3], p.B[4], p.C1}));
    const auto rep = p.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 1000.0, 1e-2);
}

TEST(JoinFront, SmallerGapMergesThroughTheRowHandover)
{
    // Row of four with s = (38, 8.5) two edges before C1: s takes C1's
    // place; the front stays one loop.
    Plate p(4, 38, 8.5f);
    RowHandover ho;
    ho.list = p.list, ho.n = p.n(), ho.split = 5, ho.newNode = p.s();
    ho.kind = 2, ho.pos = 6;
    ho.rung = {2, 6, 1, 0, 0, 0};
    ho.edge = {2, 6, 1, 0, 0, 0};
    p.fl->rowResult = 1;
    FRONT_SPLIT(p.h, *p.fl, ho);
    EXPECT_EQ(p.fl->rowResult, 1);
    const int s = p.s();
    EXPECT_EQ(p.h.nodeStatus(p.C1), 0);
    EXPECT_NE(p.h.nodeStatus(s), 0);
    ASSERT_EQ(p.fl->nnewf, 1);
    const std::vector<int> want{p.A1, p.row[0], p.row[1], p.row[2], s, p.C2, p.D[3], p.D[2], p.D[1], p.D[0]};
    EXPECT_EQ(p.loopIds(1), want);
    const auto rep = p.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_NEAR(rep.area, 1000.0, 1e-2);
}

// A 60 x 30 plate with a notch from the top down to y = 12 between x = 30
// and 40, and a square hole in its right part; the row along the bottom
// ends in s = (30, 10) just below the notch.  Joined to the notch's corner
// N2 = (30, 12), the front falls into the left and the right part.
TEST(JoinFront, LargerGapCutsTwoLoopsAndTakesTheHoleAlong)
{
    Fixture f;
    int B[7];
    for (int k = 0; k < 7; ++k) B[k] = f.bnd(10.0f * float(k), 0);
    const int C1 = f.bnd(60, 10), C2 = f.bnd(60, 20), C3 = f.bnd(60, 30);
    const int D5 = f.bnd(50, 30), D4 = f.bnd(40, 30), N4 = f.bnd(40, 20), N1 = f.bnd(40, 12);
    const int N2 = f.bnd(30, 12), N3 = f.bnd(30, 20), D3 = f.bnd(30, 30), D2 = f.bnd(20, 30);
    const int D1 = f.bnd(10, 30), D0 = f.bnd(0, 30), A2 = f.bnd(0, 20), A1 = f.bnd(0, 10);
    const int H1 = f.bnd(47, 12), H2 = f.bnd(47, 18), H3 = f.bnd(53, 18), H4 = f.bnd(53, 12);
    f.frontLoop({B[0], B[1], B[2], B[3], B[4], B[5], B[6], C1, C2, C3, D5, D4, N4, N1, N2, N3, D3,
                 D2, D1, D0, A2, A1},
                -1);
    f.frontLoop({H1, H2, H3, H4}, 1);
    f.h.startSurface();
    const int R1 = f.node(10, 10), R2 = f.node(20, 10), s0 = f.node(30, 10);
    f.elem({A1, B[0], B[1], R1});
    f.elem({R1, B[1], B[2], R2});
    f.elem({R2, B[2], B[3], s0});
    std::vector<int> list{0, A1, R1, R2, s0, B[3], B[4], B[5], B[6], C1, C2, C3, D5, D4, N4,
                          N1, N2, N3, D3, D2, D1, D0, A2};
    const int n = int(list.size()) - 1;
    f.fl->ifront = 1;
    int s = s0;
    ASSERT_EQ(JOIN_FRONT_NODE(f.h, *f.fl, list, n, 4, s, 2, 15, 2, 15, 2, 15), 0);
    // N2 is a boundary node: it stays and s goes.
    EXPECT_EQ(f.h.nodeStatus(s0), 0);
    ASSERT_EQ(f.fl->nnewf, 3);
    EXPECT_EQ(f.loopIds(1), (std::vector<int>{A1, R1, R2, N2, N3, D3, D2, D1, D0, A2}));
    EXPECT_EQ(f.loopIds(2), (std::vector<int>{N2, B[3], B[4], B[5], B[6], C1, C2, C3, D5, D4, N4, N1}));
    EXPECT_EQ(f.loopIds(3), (std::vector<int>{H1, H2, H3, H4}));
    // The left part stands alone, the right part leads the hole.
    EXPECT_EQ(f.fl->nfgroup[1], 0);
    EXPECT_EQ(f.fl->nfgroup[2], -1);
    EXPECT_EQ(f.fl->nfgroup[3], 2);
    EXPECT_EQ(f.fl->gleader, 2);
    EXPECT_EQ(f.fl->fgroup[2], -10);
    const auto rep = f.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 2u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 60.0 * 30.0 - 10.0 * 18.0 - 36.0, 1e-2);
}

TEST(JoinFront, FirstNodeOfALoopWithoutCornersSplitsTheLoopAlongAChord)
{
    // The alternative step: the row's first node s = (30, 6) has no element
    // yet and the list is the front from B3 on.  Its row edge crossed the
    // notch's bottom near N2 = (30, 12): s goes and the front is cut along
    // the chord B3-N2 into the left and the right part.
    Fixture f;
    int B[7];
    for (int k = 0; k < 7; ++k) B[k] = f.bnd(10.0f * float(k), 0);
    const int C1 = f.bnd(60, 10), C2 = f.bnd(60, 20), C3 = f.bnd(60, 30);
    const int D5 = f.bnd(50, 30), D4 = f.bnd(40, 30), N4 = f.bnd(40, 20), N1 = f.bnd(40, 12);
    const int N2 = f.bnd(30, 12), N3 = f.bnd(30, 20), D3 = f.bnd(30, 30), D2 = f.bnd(20, 30);
    const int D1 = f.bnd(10, 30), D0 = f.bnd(0, 30), A2 = f.bnd(0, 20), A1 = f.bnd(0, 10);
    f.frontLoop({B[0], B[1], B[2], B[3], B[4], B[5], B[6], C1, C2, C3, D5, D4, N4, N1, N2, N3, D3,
                 D2, D1, D0, A2, A1},
                0);
    f.h.startSurface();
    const int s = f.node(30, 6);
    RowHandover ho;
    ho.list = {0, B[3], B[4], B[5], B[6], C1, C2, C3, D5, D4, N4, N1, N2, N3, D3, D2, D1, D0, A2,
               A1, B[0], B[1], B[2]};
    ho.n = 22, ho.split = 1, ho.newNode = s, ho.kind = 2, ho.pos = 11;
    ho.rung = {0, 0, 0, 0, 0, 0};
    ho.edge = {2, 11, 1, 31.0f, 12.0f, 0};
    f.fl->ifront = 1;
    f.fl->rowResult = 1;
    int failFlag = 0;
    FRONT_SPLIT_ALT(f.h, *f.fl, ho, failFlag);
    EXPECT_EQ(failFlag, 0);
    EXPECT_EQ(f.fl->rowResult, 1);
    EXPECT_EQ(f.h.nodeStatus(s), 0);
    ASSERT_EQ(f.fl->nnewf, 2);
    EXPECT_EQ(f.loopIds(1), (std::vector<int>{B[3], N2, N3, D3, D2, D1, D0, A2, A1, B[0], B[1], B[2]}));
    EXPECT_EQ(f.loopIds(2), (std::vector<int>{B[3], B[4], B[5], B[6], C1, C2, C3, D5, D4, N4, N1, N2}));
    const auto rep = f.fillAndCheck();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.invertedUV, 0);
    EXPECT_NEAR(rep.area, 60.0 * 30.0 - 10.0 * 18.0, 1e-2);
}

TEST(JoinFront, FullNewLoopListIsReportedAndGivesTheSurfaceUp)
{
    Plate p(4, 38, 8.5f);
    p.fl->nnewf = surf::kFrontLoops;
    p.fl->newfcnt = p.fl->newfEnd[surf::kFrontLoops] = 2000;
    RowHandover ho;
    ho.list = p.list, ho.n = p.n(), ho.split = 5, ho.newNode = p.s(), ho.kind = 2, ho.pos = 6;
    ho.rung = {2, 6, 1, 0, 0, 0};
    ho.edge = {2, 6, 1, 0, 0, 0};
    p.fl->rowResult = 1;
    FRONT_SPLIT(p.h, *p.fl, ho);
    EXPECT_LE(p.fl->rowResult, -10);
    ASSERT_FALSE(p.h.messages.empty());
    EXPECT_EQ(p.h.messages.back(), "WORK LIST FULL IN JOIN_FRONT_NODE, SKIP SURFACE     1");
    EXPECT_EQ(p.fl->nnewf, surf::kFrontLoops);

    // The same through the alternative step sets its failure flag.
    Plate q(4, 38, 8.5f);
    q.fl->nnewf = surf::kFrontLoops;
    ho.list = q.list, ho.newNode = q.s();
    int failFlag = 0;
    FRONT_SPLIT_ALT(q.h, *q.fl, ho, failFlag);
    EXPECT_EQ(failFlag, 1);
    EXPECT_LE(q.fl->rowResult, -10);

    // Positions: 2995 entries used leave no room for a loop of ten nodes.
    Plate r(4, 38, 8.5f);
    r.fl->nnewf = 1;
    r.fl->newfcnt = r.fl->newfEnd[1] = 2995;
    int s = r.s();
    EXPECT_EQ(JOIN_FRONT_NODE(r.h, *r.fl, r.list, r.n(), 5, s, 2, 6, 2, 6, 2, 6), 2);
    EXPECT_EQ(r.fl->nnewf, 1);
    EXPECT_EQ(r.fl->newfcnt, 2995);
    ASSERT_FALSE(r.h.messages.empty());
    EXPECT_EQ(r.h.messages.back(), "WORK LIST FULL IN JOIN_FRONT_NODE, SKIP SURFACE     1");
}

TEST(JoinFront, HandoverOutsideTheListChangesNothing)
{
    Plate p(4, 38, 8.5f);
    int s = p.s();
    const int elems = p.h.elemCount();
    EXPECT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, p.list, p.n(), 5, s, 2, p.n() + 1, 2, 6, 2, 6), 1);
    EXPECT_EQ(JOIN_FRONT_NODE(p.h, *p.fl, p.list, p.n(), 0, s, 2, 6, 2, 6, 2, 6), 1);
    EXPECT_EQ(p.h.elemCount(), elems);
    EXPECT_EQ(p.fl->nnewf, 0);

    // Findings that name no place in the list count as none: s and C1 merge.
    Plate q(4, 38, 8.5f);
    s = q.s();
    EXPECT_EQ(JOIN_FRONT_NODE(q.h, *q.fl, q.list, q.n(), 5, s, 2, 6, 2, 0, 2, q.n() + 1), 0);
    EXPECT_EQ(q.h.nodeStatus(q.C1), 0);
    EXPECT_EQ(q.fl->nnewf, 1);
}

TEST(CollapseRowEnd, NodeOfSeveralElementsIsNotCollapsed)
{
    // s = R3 of a row of four belongs to two quads.
    Plate p(4, 38, 8.5f);
    const int s = p.row[2];
    const int elems = p.h.elemCount();
    EXPECT_EQ(COLLAPSE_ROW_END(p.h, *p.fl, p.list, p.n(), 4, s, 0, 0, 2, 6), 1);
    EXPECT_EQ(p.h.elemCount(), elems);
    for (int e = 1; e <= elems; ++e) EXPECT_GT(p.h.elm(e)[0], 0);
    EXPECT_EQ(p.fl->nnewf, 0);
    EXPECT_EQ(p.fl->newfcnt, 0);
}

TEST(CollapseRowEnd, FrontNodesInsideTheTwoTrianglesTable)
{
    // m = (0, 0) and b = (10, 10): the first triangle (nPrev, m, b) lies
    // above the diagonal, the second (nNext, m, b) below it.
    Fixture f;
    const int nPrev = f.bnd(0, 10), m = f.bnd(0, 0), b = f.bnd(10, 10), nNext = f.bnd(10, 0);
    const int above = f.bnd(2, 6), below = f.bnd(6, 2), away = f.bnd(20, 20);
    struct Case {
        std::vector<int> extra;
        int result;
    } cases[] = {{{away}, 0}, {{above, away}, 1}, {{below}, 2}, {{below, above}, 3}};
    for (const auto& c : cases) {
        std::vector<int> list{0, nPrev, nNext, b};
        list.insert(list.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(FRONT_IN_TRIANGLES(f.h, nNext, nPrev, m, 3, list, int(list.size()) - 1), c.result)
            << c.result;
    }
}

TEST(JoinFront, ElmNextNodeAndCutCrossFront)
{
    Plate p(3, 38, 9);
    // In the quad (R2, B2, B3, s): B3 follows s backward, R2 forward.
    EXPECT_EQ(ELM_NEXT_NODE(p.h, p.s(), p.B[3]), p.row[1]);
    EXPECT_EQ(ELM_NEXT_NODE(p.h, p.s(), p.row[1]), p.B[3]);
    EXPECT_EQ(ELM_NEXT_NODE(p.h, p.s(), p.D[0]), 0);
    // Chords from D3 (position 9) to s's neighbours R2 and B3: the one to B3
    // (x = 30) crosses the row edge R2-s, none crosses the top; sides that
    // only touch a chord's end do not count.
    EXPECT_EQ(CUT_CROSS_FRONT(p.h, p.list, p.n(), 9, 4, 4, 3), 1);
    EXPECT_EQ(CUT_CROSS_FRONT(p.h, p.list, p.n(), 9, 4, 10, 10), 0);
    EXPECT_EQ(CUT_CROSS_FRONT(p.h, p.list, p.n(), 9, 4, 2, 2), 0);
    EXPECT_EQ(CUT_CROSS_FRONT(p.h, p.list, p.n(), 9, 4, 12, 9), 0);
    EXPECT_EQ(CUT_CROSS_FRONT(p.h, p.list, p.n(), 9, 4, 3, 9), 1);
}

// The edges that a join to a front node makes, from the joined node's list
// neighbours A and B, tested against the rest of the front: a wall W1-W2
// between A and the target C is crossed; the wall's own ends are reached.
TEST(JoinFront, JoinEdgesCrossingTheFront)
{
    Fixture f;
    std::vector<int> list{0};
    for (const auto& p : std::vector<std::array<float, 2>>{
             {0, 0}, {5, 1}, {10, 0}, {10, 10}, {7, 5}, {3, 5}, {0, 10}})
        list.push_back(f.bnd(p[0], p[1]));
    const int n = 7, i1 = 2;
    EXPECT_TRUE(joinCrossesFront(f.h, list, n, i1, 4));   // to C, across the wall
    EXPECT_FALSE(joinCrossesFront(f.h, list, n, i1, 5));  // to W1
    EXPECT_FALSE(joinCrossesFront(f.h, list, n, i1, 6));  // to W2
    EXPECT_FALSE(joinCrossesFront(f.h, list, n, i1, 9));  // no such position
}

}  // namespace

// A split that leaves one loop passing the node x twice, once round a hole
// (x r1 r2 r3, clockwise) and once round the spike x s1 s2, while the hole
// lies inside the other loop (the square with a notch at x): the ring moves
// to the square's loop at x, the spike stays a region of its own.  Rings
// outside the other loop, and loops of a hole being advanced, stay as
// they are.
TEST(JoinFront, HoleRingGoesWithTheLoopThatEnclosesIt)
{
    Fixture fx;
    const int a = fx.bnd(0, 0), b = fx.bnd(10, 0), c = fx.bnd(10, 10), d = fx.bnd(0, 10);
    const int x = fx.bnd(2, 5), r1 = fx.bnd(4, 7), r2 = fx.bnd(6, 5), r3 = fx.bnd(4, 3);
    const int s1 = fx.bnd(-1, 6), s2 = fx.bnd(-1, 3);
    fx.frontLoop({a, b, c, d}, -1);
    fx.frontLoop({r1, r2, r3, x}, 1);
    fx.fl->ifront = 1;
    const std::vector<int> spike{s1, s2, x, r1, r2, r3, x}, square{a, b, c, d, x};

    std::vector<int> from = spike, to = square;
    ASSERT_TRUE(moveRingToEnclosingLoop(fx.h, *fx.fl, from, to));
    EXPECT_EQ(to, (std::vector<int>{a, b, c, d, x, r1, r2, r3, x}));
    EXPECT_EQ(from, (std::vector<int>{x, s1, s2}));

    // The other loop does not hold the ring (its corner c pulled in below it).
    const int c2 = fx.bnd(10, 2.5f), d2 = fx.bnd(0, 2.5f);
    from = spike, to = {a, b, c2, x, d2};
    EXPECT_FALSE(moveRingToEnclosingLoop(fx.h, *fx.fl, from, to));
    EXPECT_EQ(from, spike);

    // A hole's own loops are left alone.
    fx.fl->ifront = 2;
    from = spike, to = square;
    EXPECT_FALSE(moveRingToEnclosingLoop(fx.h, *fx.fl, from, to));
    EXPECT_EQ(to, square);
}

}  // namespace join_front_test
