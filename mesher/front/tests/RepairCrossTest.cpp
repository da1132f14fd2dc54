// Repairs of a row whose closing edge crosses its own front or another loop
// of its group, on the plane stand-in: the crossing comes from the crossing
// search, the result is checked as a tiling of the pocket and a conforming mesh.
#include "DebugDump.h"
#include "FrontCross.h"
#include "NodeMerge.h"
#include "RepairCross.h"
#include "TempDir.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace repair_cross_test {

using namespace pellum;
using namespace pellum::testing;
using namespace pellum::front;

namespace {

using Pts = std::vector<std::pair<float, float>>;

// The outer front loop: a 40 x 40 square of 4 segments per side from (0, 0).
Pts square40()
{
    Pts p;
    for (int i = 0; i < 4; ++i) p.push_back({10.0f * i, 0});
    for (int i = 0; i < 4; ++i) p.push_back({40, 10.0f * i});
    for (int i = 0; i < 4; ++i) p.push_back({40 - 10.0f * i, 40});
    for (int i = 0; i < 4; ++i) p.push_back({0, 40 - 10.0f * i});
    return p;
}

// A clockwise square hole.
Pts hole(float u0, float v0, float u1, float v1)
{
    return {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
}

double area(const Pts& p)
{
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& q = p[i];
        const auto& r = p[(i + 1) % p.size()];
        a += 0.5 * (double(q.first) * r.second - double(r.first) * q.second);
    }
    return a;
}

// The front of one layer: front loop 1 (and more loops), finished rows and
// the row being built along the bottom side, with the strip below it meshed.
struct Layer {
    TestHost h{planeXY()};
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();
    RowEnd e;
    std::vector<int> q;  // the row's nodes

    // loops[0] is the current loop; rows are finished rows (closed here).
    Layer(const std::vector<Pts>& loops, const std::vector<int>& links,
          const std::vector<Pts>& rows = {}, const std::vector<int>& rowLinks = {})
    {
        int pos = 0;
        for (std::size_t k = 0; k < loops.size(); ++k) {
            const int first = pos + 1;
            for (const auto& p : loops[k])
                put(f->front, ++pos, h.boundaryNode(p.first, p.second), p);
            f->front.copy(first, ++pos);
            f->frontEnd[++f->nfront] = pos;
            f->fgroup[f->nfront] = links[k];
        }
        pos = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const int first = pos + 1;
            for (const auto& p : rows[k]) put(f->newf, ++pos, h.boundaryNode(p.first, p.second), p);
            f->newf.copy(first, ++pos);
            f->newfEnd[++f->nnewf] = pos;
            f->nfgroup[f->nnewf] = rowLinks[k];
        }
        h.startSurface();
        f->newfcnt = pos;
        f->ns = 1, f->part = 7, f->ifront = 1, f->frontFirst = 1, f->loopFirst = 1;
        f->loopLast = f->frontEnd[1] - 1;
        e.rowStart = pos + 1;
        e.lastIdx = f->loopLast;
        // The row one element in from the bottom side and its strip.
        for (float u : {10.0f, 20.0f, 30.0f}) {
            const float p[3] = {u, 10, 0};
            int id = 0;
            h.addNode(1, p, u, 10, 0, id);
            q.push_back(id);
            put(f->newf, ++f->newfcnt, id, {u, 10.0f});
        }
        const int* F = f->front.ids.data();
        elem({F[1], F[2], q[0]});
        elem({F[2], F[3], q[1], q[0]});
        elem({F[3], F[4], q[2], q[1]});
        e.s = e.b = 4;  // the row ends above front position 4
    }
    static void put(LoopArrays& a, int k, int id, std::pair<float, float> p)
    {
        a.ids[k] = id, a.u[k] = p.first, a.v[k] = p.second;
    }
    void elem(std::vector<int> n)
    {
        const int el = h.addElm(n.data(), int(n.size()), 7);
        h.linkElm(n.data(), int(n.size()), el, 0);
    }
    // The crossing search for the closing edge from the row end to (nu, nv).
    EdgeCrossing cross(float nu, float nv)
    {
        CrossLists c;
        c.fid = f->front.ids.data(), c.fu = f->front.u.data(), c.fv = f->front.v.data();
        c.E = f->frontEnd.data(), c.nl = f->nfront, c.lp = f->ifront, c.r = e.s;
        c.qid = f->newf.ids.data(), c.qu = f->newf.u.data(), c.qv = f->newf.v.data();
        c.R = f->newfEnd.data(), c.nq = f->newfcnt, c.nr = f->nnewf;
        c.nu = nu, c.nv = nv, c.nid = -5, c.H = f->ncorner, c.t = e.cornerState;
        c.loopLink = f->fgroup.data(), c.rowLink = f->nfgroup.data(), c.w = f->gleader;
        EdgeCrossing x;
        FIND_EDGE_CROSSING(c, x);
        e.cross.kind = x.kind, e.cross.index = x.pos, e.cross.loop = x.loop;
        e.cross.u = x.u, e.cross.v = x.v;
        return x;
    }
    int frontId(int pos) const { return f->front.ids[pos]; }
    // Finished row j as (u, v) points without its closing copy.
    Pts row(int j) const
    {
        Pts p;
        for (int k = j > 1 ? f->newfEnd[j - 1] + 1 : 1; k < f->newfEnd[j]; ++k)
            p.push_back({f->newf.u[k], f->newf.v[k]});
        return p;
    }
    std::vector<int> rowIds(int j) const
    {
        std::vector<int> p;
        for (int k = j > 1 ? f->newfEnd[j - 1] + 1 : 1; k <= f->newfEnd[j]; ++k)
            p.push_back(f->newf.ids[k]);
        return p;
    }
    // The mesh made so far and its area.
    MeshReport mesh() { return checkMesh(meshOf(h)); }
};

const double kStrip = 50 + 100 + 100;  // the strip under the row

TEST(TriCrossesLoop, Table)
{
    TestHost h(planeXY());
    // A closed loop: the square 0..10 with a dent point at (5, 8).
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0), c = h.boundaryNode(10, 10),
              d = h.boundaryNode(5, 8), e = h.boundaryNode(0, 10);
    auto n = [&](float u, float v) { return h.boundaryNode(u, v); };
    const int in1 = n(3, 3), in2 = n(7, 3), far = n(5, 20);
    const std::vector<int> loop{0, a, b, c, d, e};
    struct Case {
        const char* what;
        int x, p, q;
        int crosses;
    } cases[] = {
        {"inside, no crossing", in1, in2, a, 0},
        {"x-a leaves the loop", in1, far, in2, 1},
        {"x-b leaves the loop", in1, in2, far, 1},
        {"along the loop segments at x and a", a, b, in1, 0},
        {"segments at b skipped", in1, in2, d, 0},
        {"x-b ends on a loop segment", in1, in2, n(7.5f, 9.0f), 1},
        {"x-a grazes the dent point from inside", n(2, 8), n(8, 8), in1, 1},
        {"x-a passes below the dent", a, c, in1, 0},
        {"x-b runs across the dent", n(2, 9), in1, n(8, 9), 1},
    };
    for (const auto& t : cases) {
        const int tri[3] = {t.x, t.p, t.q};
        EXPECT_EQ(TRI_CROSSES_LOOP(h, tri, loop.data(), 5), t.crosses) << t.what;
    }
}

TEST(RepairRowCrossing, TriangleAtTheCrossingAndTwoRows)
{
    Layer l({square40()}, {0});
    const EdgeCrossing x = l.cross(50, 15);
    ASSERT_EQ(x.kind, 2);
    ASSERT_EQ(x.pos, 6);  // the right side from (40, 10)
    const int elems = l.h.elemCount();
    ASSERT_EQ(ROW_END_SPLIT(l.h, *l.f, l.e), 0);
    EXPECT_EQ(l.e.newNode, l.q[2]);  // the row end closes next
    EXPECT_EQ(l.e.crossPos, 6);      // the row, then front positions 4 and 5
    ASSERT_EQ(l.h.elemCount(), elems + 1);
    const int* t = l.h.elm(l.h.elemCount()) + 2;
    EXPECT_EQ(std::vector<int>(t, t + 3), (std::vector<int>{l.frontId(6), l.q[2], l.frontId(4)}));
    // Row A goes round the rest of the square, row B is the corner triangle.
    ASSERT_EQ(l.f->nnewf, 2);
    EXPECT_EQ(l.f->newfEnd[1], 16);
    const std::vector<int> corner{l.frontId(4), l.frontId(5), l.frontId(6), l.frontId(4)};
    EXPECT_EQ(l.rowIds(2), corner);
    EXPECT_EQ(l.f->nfgroup[1], 0);
    EXPECT_EQ(l.f->nfgroup[2], 0);
    EXPECT_EQ(l.e.rowStart, 1);
    const auto r = l.mesh();
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0);
    EXPECT_NEAR(r.area + area(l.row(1)) + area(l.row(2)), 1600.0, 1e-3);
    EXPECT_NEAR(r.area, kStrip + 50, 1e-3);
}

TEST(RepairRowCrossing, LoopWithCornersClosesThePocketAtItsLastNode)
{
    // With corners the row starts at the loop's last node (0, 10): the
    // strip's first element is the quad on the corner.
    Layer l({square40()}, {0});
    deleteElement(l.h, 1);
    l.elem({l.frontId(1), l.frontId(2), l.q[0], l.frontId(16)});
    l.f->ncorner = 4;
    const EdgeCrossing x = l.cross(50, 15);
    ASSERT_EQ(x.kind, 2);
    ASSERT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 0);
    EXPECT_EQ(l.e.crossPos, 7);  // behind the loop's last node, the row and positions 4, 5
    ASSERT_EQ(l.f->nnewf, 2);
    const std::vector<int> a = l.rowIds(1);
    ASSERT_EQ(a.size(), 15u);
    EXPECT_EQ(a[0], l.frontId(16));
    EXPECT_EQ(a[13], l.frontId(15));
    const auto r = l.mesh();
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0);
    EXPECT_NEAR(r.area + area(l.row(1)) + area(l.row(2)), 1600.0, 1e-3);
}

TEST(RepairRowCrossing, TriangleChoiceTable)
{
    // Right side of the square replaced: a spike from the right side that
    // hides the top corner from the row end, and a dent reaching down.
    const Pts dent = {{0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 0},  {40, 15},
                      {36, 16}, {40, 17}, {40, 40}, {35, 20}, {0, 40},  {0, 20}};
    const Pts spike = {{0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 0},  {40, 15},
                       {22, 17}, {40, 19}, {40, 40}, {20, 40}, {0, 40},  {0, 20}};
    struct Case {
        const char* what;
        Pts front;
        int crossed;    // front position of the crossed segment's start
        int apex;       // front position of the triangle's third node, 0 none
        int rows;
        int rowB;       // entries of the second row with its closing copy
    } cases[] = {
        {"start is the node after the row end: its end instead", square40(), 4, 5, 1, 0},
        {"start hidden behind the front: its end instead", dent, 9, 10, 2, 8},
        {"neither fits: the pocket becomes one row", spike, 9, 0, 1, 0},
        // The segment after the loop's last position starts at its first
        // node; both candidate triangles would fold over the row's strip.
        {"closing segment of the loop: no triangle folds over the strip", square40(), 17, 0, 1, 0},
    };
    for (const auto& c : cases) {
        Layer l({c.front}, {0});
        l.e.cross.kind = 2, l.e.cross.index = c.crossed;
        const int elems = l.h.elemCount();
        ASSERT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 0) << c.what;
        EXPECT_EQ(l.h.elemCount(), elems + (c.apex ? 1 : 0)) << c.what;
        if (c.apex) {
            const int* t = l.h.elm(l.h.elemCount()) + 2;
            EXPECT_EQ(t[0], l.frontId(c.apex)) << c.what;
        }
        ASSERT_EQ(l.f->nnewf, c.rows) << c.what;
        if (c.rows == 2) {
            EXPECT_EQ(int(l.rowIds(2).size()), c.rowB) << c.what;
        }
        const auto r = l.mesh();
        EXPECT_TRUE(r.conforming()) << c.what << r.summary();
        EXPECT_EQ(r.invertedUV, 0) << c.what;
        double rows = 0;
        for (int j = 1; j <= l.f->nnewf; ++j) {
            EXPECT_GT(area(l.row(j)), 0) << c.what;
            rows += area(l.row(j));
        }
        EXPECT_NEAR(r.area + rows, area(c.front), 1e-3) << c.what;
    }
}

TEST(RepairRowCrossing, RowBentBackBeforeItsEnd)
{
    // The row turns down past the strip's end before its end (as one laid in a band
    // narrower than a row does), and its closing edge crosses its segment from (30, 10)
    // to the bend (33, 5).  The triangle at that segment's start would reach over the
    // bend and the elements under it; the one at its end closes the pocket.
    Layer l({square40()}, {0});
    const int q2 = l.q[2];
    int bend = 0, end = 0;
    for (auto [u, v, id] : {std::tuple{33.0f, 5.0f, &bend}, std::tuple{32.0f, 2.0f, &end}}) {
        const float p[3] = {u, v, 0};
        l.h.addNode(1, p, u, v, 0, *id);
        Layer::put(l.f->newf, ++l.f->newfcnt, *id, {u, v});
    }
    l.elem({l.frontId(4), end, bend, q2});
    l.elem({l.frontId(4), l.frontId(5), end});
    l.e.s = l.e.b = 5;  // the row ends above front position 5, (40, 0)
    l.e.cross.kind = 1, l.e.cross.index = 3;
    ASSERT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 0);
    const int* t = l.h.elm(l.h.elemCount()) + 2;
    EXPECT_EQ(std::vector<int>(t, t + 3), (std::vector<int>{bend, end, l.frontId(5)}));
    ASSERT_EQ(l.f->nnewf, 1);
    const auto r = l.mesh();
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0);
    EXPECT_NEAR(r.area + area(l.row(1)), 1600.0, 1e-3);
}

TEST(RepairRowCrossing, LinksAndPartnerLoopsMoveAlong)
{
    // Link -1: the holes of the group that lie in a new row move into the
    // row list behind it and are used up.
    {
        Layer l({square40(), hole(5, 25, 10, 30), hole(37, 2, 38, 4)}, {-1, 1, 1});
        l.cross(50, 15);
        ASSERT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 0);
        ASSERT_EQ(l.f->nnewf, 4);
        EXPECT_EQ(l.f->nfgroup[1], -1);  // row A leads the first hole
        EXPECT_EQ(l.f->nfgroup[2], 1);
        EXPECT_EQ(l.f->nfgroup[3], -1);  // the corner triangle leads the second
        EXPECT_EQ(l.f->nfgroup[4], 3);
        EXPECT_EQ(l.f->gleader, 3);
        EXPECT_EQ(l.f->fgroup[2], -10);
        EXPECT_EQ(l.f->fgroup[3], -10);
        EXPECT_EQ(l.row(2), hole(5, 25, 10, 30));
    }
    // A hole outside both rows stays a front loop; the rows still lead.
    {
        Layer l({square40(), hole(45, 5, 50, 10)}, {-1, 1});
        l.cross(50, 15);
        ASSERT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 0);
        EXPECT_EQ(l.f->nnewf, 2);
        EXPECT_EQ(l.f->nfgroup[1], 0);
        EXPECT_EQ(l.f->fgroup[2], 1);
        EXPECT_EQ(l.f->gleader, 2);
    }
    // A positive link: the rows carry the link of the layer.
    {
        Layer l({square40()}, {4});
        l.f->gleader = 9;
        l.cross(50, 15);
        ASSERT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 0);
        EXPECT_EQ(l.f->nfgroup[1], 9);
        EXPECT_EQ(l.f->nfgroup[2], 9);
    }
}

TEST(RepairRowCrossing, FailuresChangeNothing)
{
    const char* full = "WORK LIST FULL IN REPAIR_ROW_CROSSING, SKIP SURFACE     1";
    struct Case {
        const char* what;
        int kind, index;
        int preFilled;  // entries of finished rows already in the row list
        bool longRow;   // they belong to the row being built instead
        const char* message;
    } cases[] = {
        {"crossed segment not in the pocket", 2, 2, 0, false, nullptr},
        {"crossed row segment not in the pocket", 1, 9, 0, false, nullptr},
        {"the row list has no room for the rows", 2, 6, 2990, false, full},
        {"the pocket list has no room for row and front", 2, 6, 2990, true, full},
    };
    for (const auto& c : cases) {
        std::vector<Pts> rows;
        std::vector<int> links;
        Pts big;
        for (int i = 0; i + 1 < c.preFilled; ++i) big.push_back({100.0f + i, 100.0f + (i % 2)});
        if (c.preFilled) rows.push_back(big), links.push_back(0);
        Layer l({square40()}, {0}, rows, links);
        if (c.longRow) l.f->nnewf = 0, l.e.rowStart = 1;
        l.e.cross.kind = c.kind, l.e.cross.index = c.index;
        const int elems = l.h.elemCount(), nq = l.f->newfcnt, nr = l.f->nnewf;
        const std::vector<int> before(l.f->newf.ids.begin(), l.f->newf.ids.begin() + nq + 1);
        EXPECT_EQ(REPAIR_ROW_CROSSING(l.h, *l.f, l.e), 1) << c.what;
        EXPECT_EQ(l.h.elemCount(), elems) << c.what;
        EXPECT_EQ(l.f->newfcnt, nq) << c.what;
        EXPECT_EQ(l.f->nnewf, nr) << c.what;
        EXPECT_EQ(std::vector<int>(l.f->newf.ids.begin(), l.f->newf.ids.begin() + nq + 1), before)
            << c.what;
        if (c.message) {
            ASSERT_EQ(l.h.messages.size(), 1u) << c.what;
            EXPECT_EQ(l.h.messages[0], c.message);
        }
    }
}

TEST(RepairLoopCrossing, HoleOfTheGroupJoinsThePocket)
{
    for (bool third : {false, true}) {
        std::vector<Pts> loops{square40(), hole(34, 12, 38, 20)};
        std::vector<int> links{-1, 1};
        if (third) loops.push_back(hole(5, 25, 10, 30)), links.push_back(1);
        Layer l(loops, links);
        const EdgeCrossing x = l.cross(39, 19);
        ASSERT_EQ(x.kind, 4);
        ASSERT_EQ(x.loop, 2);
        ASSERT_EQ(x.pos, 18);  // the hole's first segment; its start is nearer
        const int elems = l.h.elemCount();
        ASSERT_EQ(ROW_END_MERGE(l.h, *l.f, l.e), 0);
        EXPECT_EQ(l.e.crossPos, 18);
        ASSERT_EQ(l.h.elemCount(), elems + 1);
        const int* t = l.h.elm(l.h.elemCount()) + 2;
        const std::vector<int> gap{l.frontId(18), l.q[2], l.frontId(4)};
        EXPECT_EQ(std::vector<int>(t, t + 3), gap);
        // One row: the pocket, the bridge, once round the hole and back.
        ASSERT_EQ(l.f->nnewf, third ? 2 : 1);
        const std::vector<int> ids = l.rowIds(1);
        ASSERT_EQ(ids.size(), 3u + 5u + 14u + 1u);
        EXPECT_EQ(ids[3], l.frontId(18));
        EXPECT_EQ(ids[7], l.frontId(18));
        EXPECT_EQ(ids[8], l.frontId(4));
        EXPECT_EQ(l.f->nfgroup[1], third ? -1 : 0);
        if (third) {
            EXPECT_EQ(l.f->gleader, 1);
            EXPECT_EQ(l.f->nfgroup[2], 1);
            EXPECT_EQ(l.row(2), hole(5, 25, 10, 30));
        }
        const auto r = l.mesh();
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_EQ(r.invertedUV, 0);
        EXPECT_NEAR(r.area + area(l.row(1)), 1600.0 - 32.0, 1e-3);
    }
}

TEST(RepairLoopCrossing, FinishedRowJoinsAndLaterRowsFollow)
{
    // Row 1 a finished row of the group inside the square, row 2 a later
    // one; front loop 2 a hole of the same group elsewhere.
    Layer l({square40(), hole(100, 100, 110, 110)}, {7, 7},
            {hole(34, 12, 38, 20), {{60, 0}, {70, 0}, {70, 10}}}, {-1, 1});
    l.f->gleader = 1;
    const EdgeCrossing x = l.cross(39, 19);
    ASSERT_EQ(x.kind, 3);
    ASSERT_EQ(x.loop, 1);
    ASSERT_EQ(REPAIR_LOOP_CROSSING(l.h, *l.f, l.e), 0);
    ASSERT_EQ(l.f->nnewf, 3);
    EXPECT_EQ(l.f->nfgroup[1], -1);  // the old row leads on: rows follow it
    EXPECT_EQ(l.f->gleader, 1);
    EXPECT_EQ(l.row(2), (Pts{{60, 0}, {70, 0}, {70, 10}}));
    EXPECT_EQ(l.f->nfgroup[2], 1);
    EXPECT_EQ(l.row(3), hole(100, 100, 110, 110));
    EXPECT_EQ(l.f->nfgroup[3], 1);
    const auto r = l.mesh();
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_NEAR(r.area + area(l.row(1)), 1600.0 - 32.0, 1e-3);
}

TEST(RepairLoopCrossing, GapTriangleEndTable)
{
    // The crossed segment runs from the hole's last working node back to
    // its first.  The front node after the row end is (30, 0), the row end
    // (30, 10).
    struct Case {
        const char* what;
        Pts h;
        int x;  // hole point taken (0-based in h)
        double holeArea;
    } cases[] = {
        {"the first node is the nearer end", {{34, 12}, {34, 20}, {38, 20}, {38, 12}}, 0, 32},
        {"both ends 5 away: the start's triangle would run across the hole, so the end",
         {{33, 4}, {38, 8}, {38, 3}, {34, 3}}, 0, 14.5},
        {"the nearer end would turn the triangle over: the other end",
         {{28, 11}, {28, 18}, {36, 18}, {36, 12}}, 3, 52},
        {"the triangles of both ends would run across the hole: its nearest node that crosses "
         "nothing",
         {{38, 30}, {38, 14}, {31, 14}, {31, 18}, {35, 18}, {33, 30}}, 2, 76},
    };
    for (const auto& c : cases) {
        Layer l({square40(), c.h}, {-1, 1});
        l.e.cross.kind = 4, l.e.cross.loop = 2, l.e.cross.index = l.f->frontEnd[2] - 1;
        ASSERT_EQ(REPAIR_LOOP_CROSSING(l.h, *l.f, l.e), 0) << c.what;
        const int* t = l.h.elm(l.h.elemCount()) + 2;
        EXPECT_EQ(t[0], l.frontId(l.f->frontEnd[1] + 1 + c.x)) << c.what;
        const auto r = l.mesh();
        EXPECT_EQ(r.invertedUV, 0) << c.what;
        EXPECT_NEAR(r.area + area(l.row(1)), 1600.0 - c.holeArea, 1e-3) << c.what;
    }
}

TEST(RepairLoopCrossing, FailuresChangeNothing)
{
    const Pts east = hole(34, 12, 38, 20), west = hole(20, 20, 26, 26);
    struct Case {
        const char* what;
        Pts h;
        int kind, index, loop;
        bool emptyRow;
    } cases[] = {
        {"no crossed segment", east, 4, 0, 2, false},
        {"segment outside the loop", east, 4, 3, 2, false},
        {"row that does not exist", east, 3, 1, 4, false},
        {"empty row: no front node after the row end", east, 4, 18, 2, true},
        {"gap triangle would turn against the pocket", west, 4, 18, 2, false},
    };
    for (const auto& c : cases) {
        Layer l({square40(), c.h}, {-1, 1});
        if (c.emptyRow) l.f->newfcnt = 0;
        l.e.cross.kind = c.kind, l.e.cross.index = c.index, l.e.cross.loop = c.loop;
        const int elems = l.h.elemCount(), nq = l.f->newfcnt;
        EXPECT_EQ(REPAIR_LOOP_CROSSING(l.h, *l.f, l.e), 1) << c.what;
        EXPECT_EQ(l.h.elemCount(), elems) << c.what;
        EXPECT_EQ(l.f->newfcnt, nq) << c.what;
        EXPECT_EQ(l.f->nnewf, 0) << c.what;
    }
}

// The debug dumps write into the current folder: a fresh one per test.
class DumpFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = std::filesystem::current_path();
        dir_ = std::make_unique<testsupport::TempDir>(
            std::string("repair_dump_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::current_path(dir_->path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(old_);
        dir_.reset();
    }
    static std::vector<std::string> lines(const char* name)
    {
        std::ifstream in(name);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path old_;
    std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(DumpFolder, BoundaryLoopsRewriteTheirFile)
{
    // Two loops (the second current), a second set of one loop and three
    // new nodes; counts beyond the lists are cut off, not read.
    const std::vector<int> ids1{0, 11, 12, 13, 11, 21, 22, 23, 21}, ends1{0, 4, 8};
    const std::vector<int> ids2{0, 31, 32, 33, 31}, ends2{0, 4};
    { std::ofstream("BDY0.DAT") << "old text that must go\n"; }
    DUMP_BDY_LOOPS(ids1, 2, ends1, 2, ids2, 3, ends2, 1, 0);
    std::vector<std::string> want{"BOUNDARY", "BDY       1"};
    auto rec = [](int k, int id) {
        std::ostringstream o;
        o.width(8), o << k, o << "     ", o.width(8), o << id;
        return o.str();
    };
    for (int k = 1; k <= 4; ++k) want.push_back(rec(k, ids1[k]));
    want.push_back("THIS IS CURRENT BDY       2");
    for (int k = 5; k <= 8; ++k) want.push_back(rec(k, ids1[k]));
    want.push_back("NEW BOUNDARY");
    for (int k = 1; k <= 4; ++k) want.push_back(rec(k, ids2[k]));
    want.push_back("NEW NODES");
    for (int k = 1; k <= 3; ++k) want.push_back(rec(k, ids2[k]));
    EXPECT_EQ(lines("BDY0.DAT"), want);
    EXPECT_FALSE(std::filesystem::exists("BDY1.DAT"));

    DUMP_BDY_LOOPS(ids1, 9, ends1, 0, ids2, 99, ends2, 7, 1);
    const auto l1 = lines("BDY1.DAT");
    EXPECT_EQ(l1.size(), 1u + 2u + 8u + 1u + 4u + 1u + 4u);
}

TEST_F(DumpFolder, UvLoopsAsLinGeometry)
{
    // Primary: loop 1 a hole of loop 2, loop 2 the current loop (encloses
    // holes); the row is primary points 11 .. 13.  Secondary: one loop.
    ChordLoops l;
    auto prim = [&](std::vector<std::pair<float, float>> pts, int tag) {
        const int first = int(l.pid.size());
        for (const auto& p : pts)
            l.pid.push_back(100 + int(l.pid.size())), l.pu.push_back(p.first),
                l.pv.push_back(p.second);
        l.pid.push_back(l.pid[first]), l.pu.push_back(l.pu[first]), l.pv.push_back(l.pv[first]);
        l.pend.push_back(int(l.pid.size()) - 1), l.ptag.push_back(tag), ++l.f;
    };
    prim({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, 2);
    prim({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1);
    for (float u : {1.0f, 2.0f, 3.0f}) l.pid.push_back(500), l.pu.push_back(u), l.pv.push_back(1);
    l.sid = {0, 1, 2, 3, 1}, l.su = {0, 7, 8, 8, 7}, l.sv = {0, 7, 7, 8, 7};
    l.send = {0, 4}, l.sown = {0, 2}, l.a = 1, l.b = 1, l.uenc = 2;
    TestHost h(planeXY());
    int r1 = 7, r2 = 7, r3 = 7;
    DUMP_UV_LOOPS(h, l, 7, 11, 13, 5.5f, 2.5f, 0, 0, r1, r2, r3);
    EXPECT_EQ(r1 + r2 + r3, 0);
    const auto lin = lines("bdy_UV_pt.lin");
    ASSERT_GE(lin.size(), 2u);
    EXPECT_EQ(lin[0], "VELT DATA (LARGE FORMAT)");
    EXPECT_EQ(lin[1], "PART C001V001");
    auto count = [&](const std::string& label) {
        int n = 0;
        for (const auto& s : lin) n += s == label;
        return n;
    };
    EXPECT_EQ(count("LINE      1"), 3);
    EXPECT_EQ(count("LINE      2"), 1);
    EXPECT_EQ(count("LINE      3"), 1);
    EXPECT_EQ(count("LINE      4"), 0);  // the current loop's tag is not positive
    EXPECT_EQ(count("LINE      5"), 1);
    // Segments: row 2, current loop from position 7 to its last distinct
    // point (7 .. 9) 2, the hole 4; two node records each.
    EXPECT_EQ(lines("bdy_UV_pt.dat").size(), 2u * (2 + 2 + 4));
    // Header, three one-point blocks, three labels, two points a segment.
    EXPECT_EQ(lin.size(), 2u + 3u * 2u + 3u + 2u * (2 + 2 + 4));
}

}  // namespace

}  // namespace repair_cross_test
