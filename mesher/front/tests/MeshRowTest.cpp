// The row of elements along one side of a front loop, on the plane
// stand-in: plain rows, merges, reflex corners, narrowing and widening
// transitions and the crossings that stop a row.
#include "MeshRow.h"
#include "TestHost.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace pellum;
using namespace pellum::testing;
using front::MESH_ROW;
using front::RowPoints;
using front::RowSide;

namespace {

// The node tables' OTHER_NBR: the other neighbour of a in the element that
// holds the edge a-b.
class Host : public TestHost {
public:
    Host() : TestHost(planeXY()) {}
    int otherNbr(int a, int b) override
    {
        int list[10];
        const int n = getNodeElms(a, list);
        for (int k = 0; k < n; ++k) {
            const int e = list[k], nn = elmNodeCount(e);
            const int* w = elm(e) + 2;
            for (int j = 0; j < nn; ++j) {
                if (w[j] != a) continue;
                const int prev = w[(j + nn - 1) % nn], next = w[(j + 1) % nn];
                if (prev == b) return next;
                if (next == b) return prev;
            }
        }
        return 0;
    }
};

using Pt = std::pair<float, float>;

struct Row {
    Host h;
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();
    std::unique_ptr<RowPoints> row = std::make_unique<RowPoints>();
    RowSide side;
    int failFlag = 0, status = -1;

    Row()
    {
        f->ns = 1, f->part = 1, f->ifront = 1, f->frontFirst = 1, f->nlFirst = 1;
    }
    // Appends a front loop of existing nodes (closed here); group its tag.
    void loop(const std::vector<int>& ids, int group)
    {
        int p = f->nfront > 0 ? f->frontEnd[f->nfront] : 0;
        const int first = p + 1;
        for (int id : ids) {
            ++p;
            f->front.ids[p] = id;
            h.getNodeUV(id, f->front.u[p], f->front.v[p]);
        }
        ++p;
        f->front.copy(first, p);
        f->frontEnd[++f->nfront] = p;
        f->fgroup[f->nfront] = group;
    }
    std::vector<int> boundary(const std::vector<Pt>& pts)
    {
        std::vector<int> ids;
        for (const auto& p : pts) ids.push_back(h.boundaryNode(p.first, p.second));
        return ids;
    }
    // The candidate points (u, v, flag).
    void points(const std::vector<std::tuple<float, float, int>>& pts)
    {
        row->n = int(pts.size());
        for (int i = 1; i <= row->n; ++i) {
            const auto& [u, v, fl] = pts[i - 1];
            row->u[i] = u, row->v[i] = v, row->flag[i] = fl;
            row->p(i)[0] = u, row->p(i)[1] = v, row->p(i)[2] = 0;
        }
        row->flag[row->n + 1] = 0;
    }
    void run(float size = 10) { MESH_ROW(h, *f, *row, side, size, failFlag, status); }
    int fid(int j) const { return f->front.ids[j]; }
    std::vector<std::vector<int>> elements() const { return h.liveElements(); }
    bool has(const std::vector<int>& e) const
    {
        const auto all = elements();
        return std::find(all.begin(), all.end(), e) != all.end();
    }
};

// A w x 40 rectangle of 10-unit segments, counter-clockwise from (0, 0);
// the row serves the bottom side from the corner (0, 0) to (w, 0).  With
// interior set the bottom vertices are nodes of this surface that already
// have a strip of quads below them (down to v = -depth), those listed in
// `skip` (bottom segment numbers from 0) left out.
void rectangle(Row& r, int w, bool interior = false, std::vector<int> skip = {}, float depth = 10)
{
    const int nb = w / 10;
    std::vector<int> below;
    if (interior)
        for (int k = 0; k <= nb; ++k) below.push_back(r.h.boundaryNode(10.0f * k, -depth));
    std::vector<Pt> rest;
    for (int k = 1; k <= 4; ++k) rest.push_back({float(w), 10.0f * k});
    for (int k = nb - 1; k >= 0; --k) rest.push_back({10.0f * k, 40});
    for (int k = 3; k >= 1; --k) rest.push_back({0, 10.0f * k});
    std::vector<int> restIds = r.boundary(rest);
    std::vector<int> bottom;
    if (!interior) {
        for (int k = 0; k <= nb; ++k) bottom.push_back(r.h.boundaryNode(10.0f * k, 0));
        r.h.startSurface();
    } else {
        r.h.startSurface();
        for (int k = 0; k <= nb; ++k) {
            const float p[3] = {10.0f * k, 0, 0};
            int id = 0;
            r.h.addNode(1, p, p[0], 0, 0, id);
            bottom.push_back(id);
        }
        for (int k = 0; k < nb; ++k) {
            if (std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
            const int q[4] = {below[k], below[k + 1], bottom[k + 1], bottom[k]};
            const int e = r.h.addElm(q, 4, 1);
            r.h.linkElm(q, 4, e, 0);
        }
    }
    std::vector<int> ids = bottom;
    ids.insert(ids.end(), restIds.begin(), restIds.end());
    r.loop(ids, 0);
    r.f->ncorner = 4;
    const int last = r.f->frontEnd[1] - 1;
    r.side.sideBeg = 1, r.side.sideEnd = nb + 1, r.side.sideNo = 1;
    r.side.rowFirst = r.fid(last);    // (0, 10)
    r.side.rowLast = r.fid(nb + 2);   // (w, 10)
}

MeshReport report(Row& r) { return checkMesh(meshOf(r.h)); }

TEST(MeshRow, PlainRowOfNPointsOnNPlusOneSegments)
{
    Row r;
    rectangle(r, 50);
    r.points({{10, 10, 0}, {20, 10, 0}, {30, 10, 0}, {40, 10, 0}});
    const int nodes = r.h.nodeCount();
    r.run();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.f->rowResult, 0);
    EXPECT_EQ(r.h.nodeCount() - nodes, 4);
    EXPECT_EQ(r.f->newfcnt, 4);
    const auto el = r.elements();
    ASSERT_EQ(el.size(), 5u);
    EXPECT_EQ(el.front(), (std::vector<int>{r.side.rowFirst, r.fid(1), r.fid(2), r.f->newf.ids[1]}));
    EXPECT_EQ(el.back(), (std::vector<int>{r.f->newf.ids[4], r.fid(5), r.fid(6), r.side.rowLast}));
    const auto rep = report(r);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.quads, 5);
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, 500.0, 1e-3);
    EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
}

// A point closer than the tolerance to the previous row node (strictly) is
// merged into it: a triangle and no node.  Tolerance: a tenth of the size
// with one size given (mode 0), else the smallest size.
TEST(MeshRow, MergeToleranceIsStrict)
{
    struct Case {
        int mode;
        float sizeMin, gap;
        bool merged;
    } cases[] = {{0, 2, 0.5f, true}, {0, 2, 1.0f, false}, {0, 2, 1.5f, false},
                 {1, 2, 1.5f, true}, {1, 2, 2.0f, false}};
    for (const auto& c : cases) {
        Row r;
        rectangle(r, 50);
        r.h.mode = c.mode;
        r.h.sizemin = c.sizeMin;
        r.points({{10, 10, 0}, {10 + c.gap, 10, 0}, {30, 10, 0}, {40, 10, 0}});
        r.run(10);
        ASSERT_EQ(r.status, 0);
        const auto rep = report(r);
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.triangles, c.merged ? 1 : 0) << c.mode << " " << c.gap;
        EXPECT_EQ(rep.quads, c.merged ? 4 : 5) << c.mode << " " << c.gap;
        EXPECT_EQ(r.f->newfcnt, c.merged ? 3 : 4) << c.mode << " " << c.gap;
        EXPECT_NEAR(rep.area, 500.0, 1e-3);
    }
}

// A staircase loop with a reflex vertex V = (20, 10) inside the served side
// (20, 0) - V - (30, 10): the points 0, 2, 0 give three nodes and three
// quads, the middle one the corner quad (diagonal node, first node, V,
// third node).
TEST(MeshRow, ReflexCornerGivesTheCornerQuad)
{
    Row r;
    const auto ids = r.boundary({{20, 0}, {20, 10}, {30, 10}, {30, 20}, {30, 30}, {20, 30}, {10, 30},
                                 {0, 30}, {0, 20}, {0, 10}, {0, 0}, {10, 0}});
    r.h.startSurface();
    r.loop(ids, 0);
    r.f->ncorner = 5;
    r.side.sideBeg = 1, r.side.sideEnd = 3, r.side.sideNo = 1;
    r.side.rowFirst = r.fid(12), r.side.rowLast = r.fid(4);
    r.points({{10, 10, 0}, {10, 20, 2}, {20, 20, 0}});
    r.run();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.f->rowResult, 0);
    ASSERT_EQ(r.f->newfcnt, 3);
    const int n1 = r.f->newf.ids[1], n2 = r.f->newf.ids[2], n3 = r.f->newf.ids[3];
    const int V = r.fid(2);
    EXPECT_TRUE(r.has({r.fid(12), r.fid(1), V, n1}));
    EXPECT_TRUE(r.has({n2, n1, V, n3}));
    EXPECT_TRUE(r.has({n3, V, r.fid(3), r.side.rowLast}));
    const auto rep = report(r);
    EXPECT_EQ(rep.quads, 3);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, 300.0, 1e-3);
}

// A narrowing run of three points: over a boundary front it is given up
// (a triangle, then plain points); over an interior front the three points
// become one node, one quad and the quad that closes the notch.
TEST(MeshRow, NarrowingRunOverBoundaryAndInteriorFront)
{
    for (bool interior : {false, true}) {
        Row r;
        rectangle(r, 60, interior);
        r.points({{10, 10, 0}, {20, 10, -1}, {30, 10, -1}, {40, 10, -1}, {50, 10, 0}});
        const int nodes = r.h.nodeCount();
        r.run();
        ASSERT_EQ(r.status, 0) << interior;
        EXPECT_EQ(r.f->rowResult, 0);
        const auto rep = report(r);
        EXPECT_TRUE(rep.conforming()) << interior << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << interior << rep.summary();
        if (interior) {
            EXPECT_EQ(r.h.nodeCount() - nodes, 3);
            EXPECT_EQ(rep.triangles, 0);
            EXPECT_EQ(rep.quads, 6 + 5);  // the strip below and the row
            EXPECT_NEAR(rep.area, 1200.0, 1e-2);
        } else {
            EXPECT_EQ(r.h.nodeCount() - nodes, 4);
            EXPECT_EQ(rep.triangles, 1);
            EXPECT_EQ(rep.quads, 5);
            EXPECT_NEAR(rep.area, 600.0, 1e-2);
            EXPECT_EQ(r.row->flag[2], 0);
            EXPECT_EQ(r.row->flag[4], 0);
        }
    }
}

// A narrowing run right after a reflex corner over a boundary front is
// given up like any other: one triangle and plain points.  When the run
// begins at the corner's third point, the triangle closes the corner
// (diagonal node, first node, vertex) and the next point serves the segment
// after the vertex; when it begins after the third point, the triangle
// serves that segment.  Either way the strip is covered once.
TEST(MeshRow, NarrowingRunAfterAReflexCornerOverBoundaryFront)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<float, float, int>> pts;
        int right;  // x of the side's far corner
    } cases[] = {
        {"run at the corner's third point",
         {{10, 10, 0}, {10, 20, 2}, {20, 20, -1}, {30, 20, -1}, {40, 20, -1}, {50, 20, 0}}, 60},
        {"run after the corner's third point",
         {{10, 10, 0}, {10, 20, 2}, {20, 20, 0}, {30, 20, -1}, {40, 20, -1}, {50, 20, -1}, {60, 20, 0}},
         70},
    };
    for (const auto& c : cases) {
        Row r;
        // The staircase (20, 0) - V (20, 10) - (right, 10) - (right, 30) -
        // (0, 30) - (0, 0) - (10, 0), reflex at V.
        std::vector<Pt> pts{{20, 0}};
        for (int x = 20; x <= c.right; x += 10) pts.push_back({float(x), 10});
        pts.push_back({float(c.right), 20});
        for (int x = c.right; x >= 0; x -= 10) pts.push_back({float(x), 30});
        pts.insert(pts.end(), {{0, 20}, {0, 10}, {0, 0}, {10, 0}});
        const auto ids = r.boundary(pts);
        r.h.startSurface();
        r.loop(ids, 0);
        r.f->ncorner = 5;
        const int sideEnd = c.right / 10;  // the vertex (right, 10)
        const int last = r.f->frontEnd[1] - 1;
        r.side.sideBeg = 1, r.side.sideEnd = sideEnd, r.side.sideNo = 1;
        r.side.rowFirst = r.fid(last), r.side.rowLast = r.fid(sideEnd + 1);
        r.points(c.pts);
        r.run();
        ASSERT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.f->rowResult, 0) << c.what;
        const auto rep = report(r);
        EXPECT_TRUE(rep.conforming()) << c.what << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << c.what << rep.summary();
        EXPECT_EQ(rep.triangles, 1) << c.what;
        EXPECT_EQ(int(r.f->newfcnt), int(c.pts.size()) - 1) << c.what;
        // The square below the corner and the strip y = 10 .. 20.
        EXPECT_NEAR(rep.area, 100.0 + 10.0 * (c.right - 10), 1e-2) << c.what << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 1u) << c.what << rep.summary();
    }
}

// A reflex corner's diagonal node that lands in a hole of the group hands
// the row over to the merge at once, the diagonal node left out of the row.
// The row's first node stays in the front handed over, and the side's first
// vertex, already behind the first quad, is left out of it.
TEST(MeshRow, CornerDiagonalInAHoleHandsOverTheFrontLeftBehindTheRow)
{
    Row r;
    const auto ids = r.boundary({{20, 0}, {20, 10}, {30, 10}, {30, 20}, {30, 30}, {20, 30}, {10, 30},
                                 {0, 30}, {0, 20}, {0, 10}, {0, 0}, {10, 0}});
    const auto hole = r.boundary({{8, 18}, {8, 22}, {12, 22}, {12, 18}});
    r.h.startSurface();
    r.loop(ids, -1);
    r.loop(hole, 1);
    r.f->ncorner = 5;
    r.side.sideBeg = 1, r.side.sideEnd = 3, r.side.sideNo = 1;
    r.side.rowFirst = r.fid(12), r.side.rowLast = r.fid(4);
    r.points({{10, 10, 0}, {10, 20, 2}, {20, 20, 0}});
    r.run();
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.f->rowResult, -1);
    const auto el = r.elements();
    ASSERT_EQ(el.size(), 1u);
    ASSERT_EQ(el[0].size(), 4u);
    const int n1 = el[0][3];
    EXPECT_EQ(el[0], (std::vector<int>{r.fid(12), r.fid(1), r.fid(2), n1}));
    // The loops the merge stored: the front left behind the row holds the
    // row's node and no longer the vertex behind the first quad.
    ASSERT_GE(r.f->nnewf, 1);
    const std::vector<int> stored(r.f->newf.ids.begin() + 1,
                                  r.f->newf.ids.begin() + 1 + r.f->newfEnd[r.f->nnewf]);
    EXPECT_NE(std::find(stored.begin(), stored.end(), n1), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), r.fid(1)), stored.end());
}

// A row laid into a channel narrower than a row: the first widening's
// middle extra node lands beyond the opposite front of the same loop, far
// from the side being served.  The row stops there (split hand-over)
// instead of laying the next widening's quads over the region beyond.
TEST(MeshRow, WideningAcrossTheChannelStopsTheRowThere)
{
    Row r;
    const auto ids = r.boundary({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {50, 6}, {50, 12},
                                 {40, 12}, {30, 12}, {20, 12}, {10, 12}, {0, 12}, {0, 6}});
    r.h.startSurface();
    r.loop(ids, 0);
    r.f->ncorner = 4;
    r.side.sideBeg = 1, r.side.sideEnd = 6, r.side.sideNo = 1;
    r.side.rowFirst = r.fid(14), r.side.rowLast = r.fid(7);
    r.points({{10, 11, 0}, {20, 11, 1}, {30, 11, 1}, {40, 11, 0}});
    r.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.f->rowResult, 1);
    // Nothing of the row is left beyond the channel's top.
    for (const auto& e : r.elements())
        for (int n : e) EXPECT_LE(r.h.xyz(n)[1], 12.0f + 1e-4f) << n;
    const auto rep = report(r);
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
}

// A widening point: never at position 1; over a boundary front two quads
// hold the three extra nodes; over an interior front the front node ahead
// is split (or, when its elements do not allow it, the widening collapses
// to one node).
TEST(MeshRow, Widening)
{
    {
        Row r;
        rectangle(r, 20);
        r.points({{10, 10, 1}});
        const int nodes = r.h.nodeCount();
        r.run();
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.h.nodeCount(), nodes);
        EXPECT_EQ(r.f->newfcnt, 0);
        // Only the closing quad of the row's end.
        const auto el = r.elements();
        ASSERT_EQ(el.size(), 1u);
        EXPECT_EQ(el[0], (std::vector<int>{r.side.rowFirst, r.fid(2), r.fid(3), r.side.rowLast}));
    }
    struct Case {
        const char* what;
        bool interior;
        std::vector<int> skip;
        int newNodes, rowNodes, quads;
        double area;
        float depth = 10;
    } cases[] = {
        // Over a boundary front the middle extra node stands 2 above the
        // row: the row gains the triangle (17, 10), (20, 12), (23, 10).
        {"boundary front", false, {}, 5, 5, 5, 400 + 6},
        {"interior front, split", true, {}, 7, 5, 4 + 7, 800},
        {"interior front, one element: collapse", true, {2, 3}, 3, 3, 2 + 4, 0},
        // The split node's new neighbours would lie below a strip 1 deep.
        {"interior front, split would fold: collapse", true, {}, 3, 3, 4 + 4, 400 + 40, 1},
    };
    for (const auto& c : cases) {
        Row r;
        rectangle(r, 40, c.interior, c.skip, c.depth);
        r.points({{10, 10, 0}, {20, 10, 1}, {30, 10, 0}});
        const int nodes = r.h.nodeCount();
        r.run();
        ASSERT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.f->rowResult, 0) << c.what;
        int alive = 0;
        for (int n = nodes + 1; n <= r.h.nodeCount(); ++n) alive += r.h.nodeStatus(n) != 0;
        EXPECT_EQ(alive, c.newNodes) << c.what;
        EXPECT_EQ(r.f->newfcnt, c.rowNodes) << c.what;
        const auto rep = report(r);
        EXPECT_EQ(rep.quads, c.quads) << c.what;
        EXPECT_EQ(rep.triangles, 0) << c.what;
        if (c.skip.empty()) {
            EXPECT_TRUE(rep.conforming()) << c.what << rep.summary();
            EXPECT_EQ(rep.invertedUV, 0) << c.what << rep.summary();
            EXPECT_NEAR(rep.area, c.area, 1e-2) << c.what;
        }
        if (c.interior && c.skip.empty() && c.depth == 10) {
            // The front entry of the split node is its new node nearer B.
            EXPECT_GT(r.fid(3), nodes);
            float u, v;
            r.h.getNodeUV(r.fid(3), u, v);
            EXPECT_GT(u, 20.0f);
        }
    }
}

// A crossing with another loop of the group stops a plain point's row
// (merge hand-over), and a widening's row at once: the extra node beyond
// that loop goes and the point makes one quad; a crossing with the current
// front loop at most one segment ahead stops even a widening row at once.
TEST(MeshRow, CrossingsAndHandOver)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<float, float, int>> pts;
        std::vector<Pt> hole;
        std::vector<Pt> bottom;  // the bottom side's inner vertices, 10 .. 30 by default
        int result;
    } cases[] = {
        {"plain point's row edge crosses a hole", {{10, 10, 0}, {20, 10, 0}, {30, 10, 0}},
         {{14, 9.5f}, {16, 9.5f}, {16, 10.5f}, {14, 10.5f}}, {}, -1},
        {"widening's last extra edge crosses a hole", {{10, 10, 0}, {20, 10, 1}, {30, 10, 0}},
         {{21, 10.5f}, {22, 10.5f}, {22, 11.5f}, {21, 11.5f}}, {}, -1},
        // The extra edge (20, 12) - (23, 8.5) crosses the front edge from
        // front(b + 1) = (20, 0) up to (21.5, 11.5).
        {"widening crosses the next front edge", {{10, 10, 0}, {20, 10, 1}, {30, 5, 0}},
         {}, {{10, 0}, {20, 0}, {21.5f, 11.5f}}, 1},
    };
    for (const auto& c : cases) {
        Row r;
        std::vector<Pt> pts{{0, 0}};
        if (c.bottom.empty()) pts.insert(pts.end(), {{10, 0}, {20, 0}, {30, 0}});
        else pts.insert(pts.end(), c.bottom.begin(), c.bottom.end());
        pts.insert(pts.end(), {{40, 0}, {40, 10}, {40, 20}, {40, 30}, {40, 40}, {30, 40}, {20, 40},
                               {10, 40}, {0, 40}, {0, 30}, {0, 20}, {0, 10}});
        const auto ids = r.boundary(pts);
        const auto hole = r.boundary(c.hole);
        r.h.startSurface();
        r.loop(ids, c.hole.empty() ? 0 : -1);
        if (!c.hole.empty()) r.loop(hole, 1);
        r.f->ncorner = 4;
        const int last = r.f->frontEnd[1] - 1;
        r.side.sideBeg = 1, r.side.sideEnd = 5, r.side.sideNo = 1;
        r.side.rowFirst = r.fid(last), r.side.rowLast = r.fid(6);
        r.points(c.pts);
        r.run();
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.f->rowResult, c.result) << c.what;
    }
}

// A side without row points or of one segment: one quad on a loop with
// two or more corners, nothing on a loop with fewer.
TEST(MeshRow, DegenerateSide)
{
    for (int ncorner : {1, 4}) {
        for (int width : {10, 20}) {
            Row r;
            rectangle(r, width);
            r.f->ncorner = ncorner;
            // One point on a single segment, or no point on two.
            if (width == 10) r.points({{5, 10, 0}});
            r.run();
            ASSERT_EQ(r.status, 0);
            const auto el = r.elements();
            if (ncorner < 2) {
                EXPECT_TRUE(el.empty());
            } else {
                ASSERT_EQ(el.size(), 1u);
                EXPECT_EQ(el[0], (std::vector<int>{r.side.rowFirst, r.fid(1), r.fid(r.side.sideEnd),
                                                   r.side.rowLast}));
            }
        }
    }
}

// A loop with one corner (at its first vertex): the row runs once around
// it and closes on its first node; the corner quad (the vertex before the
// corner, the corner, the vertex after it, the first node) is made at the
// first point, so the strip between the loop and the new loop is covered,
// with plain points and with narrowing runs up to the row's last point.
TEST(MeshRow, OneCornerLoopIsClosed)
{
    const int N = 16;
    for (bool narrowing : {false, true}) {
        Row r;
        r.h.startSurface();
        std::vector<int> ids;
        for (int k = 0; k < N; ++k) {
            const float a = 2 * float(M_PI) * k / N, p[3] = {40 * std::cos(a), 40 * std::sin(a), 0};
            int id = 0;
            r.h.addNode(1, p, p[0], p[1], 0, id);
            ids.push_back(id);
        }
        r.loop(ids, 0);
        r.f->ncorner = 1;
        r.side.sideBeg = 1, r.side.sideEnd = N, r.side.sideNo = 1;
        r.side.rowFirst = r.fid(N), r.side.rowLast = 0;
        // Points opposite vertices 2 .. N - 1; the first one moved to the
        // corner's diagonal.
        std::vector<std::tuple<float, float, int>> pts;
        for (int i = 1; i <= N - 2; ++i) {
            const float a = i == 1 ? 0 : 2 * float(M_PI) * i / N;
            const float rad = i == 1 ? 30 * std::cos(2 * float(M_PI) / N) : 30;
            pts.push_back({rad * std::cos(a), rad * std::sin(a), narrowing && i > 2 ? -1 : 0});
        }
        r.points(pts);
        r.run();
        ASSERT_EQ(r.status, 0) << narrowing;
        EXPECT_EQ(r.f->rowResult, 0);
        EXPECT_EQ(r.side.rowLast, r.f->newf.ids[1]);
        EXPECT_EQ(r.f->newfcnt, narrowing ? 6 : N - 2);
        EXPECT_TRUE(r.has({r.fid(N), r.fid(1), r.fid(2), r.f->newf.ids[1]})) << narrowing;
        const auto rep = report(r);
        EXPECT_TRUE(rep.conforming()) << narrowing << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << narrowing << rep.summary();
        // The strip's area: the loop's polygon less the new loop's.
        auto area = [&](const std::vector<int>& poly) {
            double s = 0;
            for (std::size_t k = 0; k < poly.size(); ++k) {
                const float* a = r.h.xyz(poly[k]);
                const float* b = r.h.xyz(poly[(k + 1) % poly.size()]);
                s += double(a[0]) * b[1] - double(b[0]) * a[1];
            }
            return 0.5 * s;
        };
        std::vector<int> inner(r.f->newf.ids.begin() + 1, r.f->newf.ids.begin() + 1 + r.f->newfcnt);
        EXPECT_NEAR(rep.area, area(ids) - area(inner), 1e-2) << narrowing << rep.summary();
    }
}

// The new-loop list is full: the row stops with the list's own message.
TEST(MeshRow, FullNewLoopListStopsTheRow)
{
    Row r;
    rectangle(r, 50);
    r.f->nnewf = 1;
    r.f->newfEnd[1] = r.f->newfcnt = pellum::kLoopPositions;
    r.points({{10, 10, 0}, {20, 10, 0}, {30, 10, 0}, {40, 10, 0}});
    r.run();
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.f->newfcnt, pellum::kLoopPositions);
    ASSERT_FALSE(r.h.messages.empty());
    EXPECT_EQ(r.h.messages.back(), "WORK LIST FULL IN MESH_ROW, SKIP SURFACE      1");
}

// A loop without corners: the row starts and ends at its first node.  A
// crossing of the first point's rung alone (here a hole of the group that
// the rung passes) is ignored there.
TEST(MeshRow, LoopWithoutCornersIgnoresTheFirstRungCrossing)
{
    const int N = 16;
    for (bool hole : {false, true}) {
        Row r;
        std::vector<int> holeIds;
        if (hole) holeIds = r.boundary({{34, -1}, {36, -1}, {36, 1}, {34, 1}});
        r.h.startSurface();
        std::vector<int> ids;
        for (int k = 0; k < N; ++k) {
            const float a = 2 * float(M_PI) * k / N, p[3] = {40 * std::cos(a), 40 * std::sin(a), 0};
            int id = 0;
            r.h.addNode(1, p, p[0], p[1], 0, id);
            ids.push_back(id);
        }
        r.loop(ids, hole ? -1 : 0);
        if (hole) r.loop(holeIds, 1);
        r.f->ncorner = 0;
        r.side.sideBeg = 1, r.side.sideEnd = N, r.side.sideNo = 1;
        std::vector<std::tuple<float, float, int>> pts;
        for (int i = 0; i < N; ++i) {
            const float a = 2 * float(M_PI) * i / N;
            pts.push_back({30 * std::cos(a), 30 * std::sin(a), 0});
        }
        r.points(pts);
        r.run();
        ASSERT_EQ(r.status, 0) << hole;
        EXPECT_EQ(r.f->rowResult, 0) << hole;
        ASSERT_EQ(r.f->newfcnt, N) << hole;
        EXPECT_EQ(r.side.rowFirst, r.f->newf.ids[1]);
        EXPECT_EQ(r.side.rowLast, r.f->newf.ids[1]);
        const auto rep = report(r);
        EXPECT_EQ(rep.quads, N);
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        const double ring = 0.5 * N * std::sin(2 * M_PI / N) * (40.0 * 40.0 - 30.0 * 30.0);
        EXPECT_NEAR(rep.area, ring, 1e-2) << hole;
    }
}

// A widening's extra node beyond the opposite front of a narrow channel: the
// edge back below crosses a dip of that front (far ahead, so the widening
// point goes on) and the next point's own edges cross nothing; the crossing
// found at the widening still stops the row at that next point, before the
// row's elements cover the region behind the dip.
TEST(MeshRow, CrossingFoundAtAWideningStopsTheRowAtTheNextPoint)
{
    Row r;
    const auto ids = r.boundary({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10}, {40, 20},
                                 {24, 20}, {22, 11.5f}, {20, 20}, {10, 20}, {0, 20}, {0, 10}});
    r.h.startSurface();
    r.loop(ids, 0);
    r.f->ncorner = 4;
    r.side.sideBeg = 1, r.side.sideEnd = 5, r.side.sideNo = 1;
    r.side.rowFirst = r.fid(13), r.side.rowLast = r.fid(6);
    // Point 2's extra nodes: (17, 11), (20, 13.2) above the dip's bottom
    // (22, 11.5), (23, 11).
    r.points({{10, 11, 0}, {20, 11, 1}, {30, 11, 0}});
    r.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.f->rowResult, 1);
}

}  // namespace

// The last side of a loop whose first side (a needle, loop entries 1 and 2) was served
// before: the row runs from the loop's last node along entries 3 to 10 and its last edge
// crosses the loop's closing edge, from entry 10 (the row's own first node) to entry 1.
// The front left to hand over holds the row and that node only, and the crossing's edge
// is not in it: the row gives the surface up and says so, where (the state of a face of a
// bearing in the size range, its (u, v) scaled by 100).
TEST(MeshRow, RowNotHandedOverIsNamed)
{
    Row r;
    r.h.mode = 1, r.h.sizemin = 0.008878f, r.h.sizemax = 0.07264f;
    const std::vector<Pt> loop{{46.72587f, 50.31071f}, {46.69079f, 48.58612f}, {47.18173f, 54.1332f},
                               {50.64114f, 58.5182f},  {50.45418f, 61.18642f}, {47.14854f, 61.67055f},
                               {43.84668f, 61.4406f},  {43.94292f, 57.57205f}, {44.23539f, 53.77523f},
                               {43.79835f, 50.54603f}};
    r.h.startSurface();
    r.loop(r.boundary(loop), 0);
    const int cls[] = {3, 1, 5, 6, 7, 5, 7, 5, 5, 7, 3};
    for (int p = 1; p <= 11; ++p) r.f->front.cls[p] = cls[p - 1];
    r.f->ncorner = 2, r.f->cornerPos[1] = 1, r.f->cornerPos[2] = 2;
    r.f->loopFirst = 1, r.f->loopLast = 10, r.f->frontFirst = 3;
    r.side.sideBeg = 3, r.side.sideEnd = 10, r.side.sideNo = 2;
    r.side.rowFirst = r.fid(10), r.side.rowLast = r.fid(3);
    r.points({{48.25283f, 58.17514f, 0}, {48.4448f, 60.78427f, 0},  {48.43436f, 61.4674f, 2},
              {48.43474f, 61.47231f, 0}, {47.06011f, 59.34128f, 0}, {43.96034f, 59.69633f, 0},
              {43.9016f, 59.69123f, 2},  {43.89779f, 59.69102f, 0}, {44.69475f, 58.25242f, 0},
              {44.73267f, 54.18169f, 0}, {44.01672f, 50.53344f, 0}, {44.01657f, 50.52983f, 2},
              {44.01657f, 50.52938f, 0}});
    r.run(0.0363f);
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.h.messages.empty());
    EXPECT_EQ(r.h.messages.back(), "SURFACE     1: ROW NOT HANDED OVER WHERE IT MEETS THE FRONT AT U, V = 44.017, 50.533");
}
