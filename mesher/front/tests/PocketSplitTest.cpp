// The pocket split and merge along a chord from the pocket's first node, on
// the plane stand-in: an L-shaped pocket whose first node is its reflex corner.
#include "PocketSplit.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pellum;
using namespace pellum::testing;
using namespace pellum::front;

namespace {

using Pts = std::vector<std::pair<float, float>>;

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

// The pocket D, E, F, A, B, C of the L over (0..40) x (0..20) and
// (0..20) x (20..40), D = (20, 20) its reflex corner; it is front loop 1, a
// clockwise hole loop 2 of its group; a row of two nodes is being built.
struct Pocket {
    TestHost h{planeXY()};
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();
    std::vector<int> p{0};
    int D, E, F, A, B, C;

    explicit Pocket(const Pts& hole = {})
    {
        const Pts l = {{20, 20}, {20, 40}, {0, 40}, {0, 0}, {40, 0}, {40, 20}};
        int pos = 0;
        for (const auto& q : l) p.push_back(put(++pos, q));
        f->front.copy(1, ++pos);
        f->frontEnd[1] = pos;
        f->fgroup[1] = hole.empty() ? 0 : -1;
        f->nfront = 1;
        if (!hole.empty()) {
            const int first = pos + 1;
            for (const auto& q : hole) put(++pos, q);
            f->front.copy(first, ++pos);
            f->frontEnd[2] = pos;
            f->fgroup[2] = 1;
            f->nfront = 2;
        }
        D = p[1], E = p[2], F = p[3], A = p[4], B = p[5], C = p[6];
        f->ns = 1, f->part = 3, f->ifront = 1, f->frontFirst = 1;
        f->newf.ids[1] = h.boundaryNode(5, 5), f->newf.ids[2] = h.boundaryNode(6, 5);
        f->newfcnt = 2;
        h.startSurface();
    }
    int put(int pos, std::pair<float, float> q)
    {
        const int id = h.boundaryNode(q.first, q.second);
        f->front.ids[pos] = id, f->front.u[pos] = q.first, f->front.v[pos] = q.second;
        return id;
    }
    int frontId(int pos) const { return f->front.ids[pos]; }
    void elem(std::vector<Pts::value_type> pts, std::vector<int> known)
    {
        std::vector<int> n;
        for (std::size_t k = 0; k < known.size(); ++k)
            n.push_back(known[k] ? known[k] : h.boundaryNode(pts[k].first, pts[k].second));
        const int el = h.addElm(n.data(), int(n.size()), 3);
        h.linkElm(n.data(), int(n.size()), el, 0);
    }
    std::vector<int> rowIds(int j) const
    {
        std::vector<int> r;
        for (int k = j > 1 ? f->newfEnd[j - 1] + 1 : 1; k <= f->newfEnd[j]; ++k)
            r.push_back(f->newf.ids[k]);
        return r;
    }
    Pts row(int j) const
    {
        Pts r;
        for (int k = j > 1 ? f->newfEnd[j - 1] + 1 : 1; k < f->newfEnd[j]; ++k)
            r.push_back({f->newf.u[k], f->newf.v[k]});
        return r;
    }
};

TEST(UvCcw, Table)
{
    TestHost h(planeXY());
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0), c = h.boundaryNode(10, 10),
              d = h.boundaryNode(20, 0);
    EXPECT_EQ(UV_CCW(h, a, b, c), 1);
    EXPECT_EQ(UV_CCW(h, a, c, b), 0);
    EXPECT_EQ(UV_CCW(h, a, b, d), 1);  // on one line
    EXPECT_EQ(UV_CCW(h, a, a, c), 1);  // two equal
}

TEST(SplitRowAtCrossing, ChordTable)
{
    // The element beyond each crossed edge that a new node splits.
    struct Case {
        const char* what;
        int q;
        float cu, cv, size;
        bool node;            // a node is put on the crossed edge
        int rows;
        double areaA;         // area of the first row
        std::size_t entries;  // entries of the first row, closing copy included
    } cases[] = {
        {"chord to the start node", 5, 40, 5, 10, false, 2, 1000, 6},
        {"crossing within 0.3 sizes: the second row is too small", 6, 22, 20, 10, true, 1, 1200, 8},
        {"start node turns counter-clockwise", 3, 0, 30, 10, true, 2, 300, 5},
    };
    for (const auto& c : cases) {
        Pocket k;
        k.elem({{20, 20}, {40, 20}, {40, 30}, {20, 30}}, {k.D, k.C, 0, 0});  // beyond C-D
        k.elem({{0, 0}, {0, 40}, {-10, 40}, {-10, 0}}, {k.A, k.F, 0, 0});    // beyond F-A
        const int nodes = k.h.nodeCount();
        ASSERT_EQ(SPLIT_ROW_AT_CROSSING(k.h, *k.f, k.p.data(), 6, c.q, c.size, c.cu, c.cv), 0)
            << c.what;
        EXPECT_EQ(k.h.nodeCount(), nodes + (c.node ? 1 : 0)) << c.what;
        ASSERT_EQ(k.f->nnewf, c.rows) << c.what;  // the row being built is gone
        const std::vector<int> a = k.rowIds(1);
        EXPECT_EQ(a.size(), c.entries) << c.what;
        EXPECT_EQ(a.front(), k.D) << c.what;
        EXPECT_NEAR(area(k.row(1)), c.areaA, 1e-3) << c.what;
        if (c.rows == 2) {
            EXPECT_NEAR(area(k.row(2)), 1200 - c.areaA, 1e-3) << c.what;
        }
        if (c.node) {
            // The new node sits at the crossing and closes the first row.
            EXPECT_EQ(a[a.size() - 2], k.h.nodeCount()) << c.what;
            EXPECT_EQ(k.row(1).back(), std::make_pair(c.cu, c.cv)) << c.what;
            if (c.rows == 2) {
                EXPECT_EQ(k.rowIds(2).front(), k.h.nodeCount()) << c.what;
            }
        } else {
            // The chord is shared: both rows hold D and the crossed segment's start.
            EXPECT_EQ(a.back(), k.D);
            EXPECT_EQ(a[a.size() - 2], k.B);
            EXPECT_EQ(k.rowIds(2), (std::vector<int>{k.B, k.C, k.D, k.B}));
        }
        const auto r = checkMesh(meshOf(k.h));
        EXPECT_TRUE(r.conforming()) << c.what << r.summary();
        EXPECT_EQ(r.invertedUV, 0) << c.what;
        EXPECT_NEAR(r.area, 600.0, 1e-3) << c.what;
    }
}

TEST(SplitRowAtCrossing, FailedEdgeSplitChangesNothing)
{
    Pocket k;
    k.elem({{0, 0}, {0, 40}, {-10, 40}, {-10, 0}}, {k.A, k.F, 0, 0});
    k.h.newNodeCap = 0;
    const int elems = k.h.elemCount(), first = k.f->newf.ids[1];
    EXPECT_EQ(SPLIT_ROW_AT_CROSSING(k.h, *k.f, k.p.data(), 6, 3, 10, 0, 30), 1);
    EXPECT_EQ(k.f->nnewf, 0);
    EXPECT_EQ(k.f->newfcnt, 2);
    EXPECT_EQ(k.f->newf.ids[1], first);  // the row being built is intact
    EXPECT_EQ(k.h.elemCount(), elems);
}

TEST(MergePocketAtCrossing, BridgeToAHole)
{
    struct Case {
        const char* what;
        Pts hole;
        float cu, cv, size;
        bool node;
        double holeArea;
    } cases[] = {
        {"bridge to the segment's start", {{28, 5}, {28, 11}, {34, 11}, {34, 5}}, 28, 8, 10, false,
         36},
        {"crossing within 0.3 sizes: bridge to a new node",
         {{22, 12}, {22, 16}, {26, 16}, {26, 12}}, 22, 14, 30, true, 16},
    };
    for (const auto& c : cases) {
        Pocket k(c.hole);
        const int h1 = k.frontId(8), h2 = k.frontId(9), h3 = k.frontId(10), h4 = k.frontId(11);
        if (c.node) k.elem({}, {h1, h4, h3, h2});  // the hole is an island of elements
        RowCrossing to;
        to.kind = 4, to.index = 8, to.loop = 2;
        ASSERT_EQ(MERGE_POCKET_AT_CROSSING(k.h, *k.f, k.p.data(), 6, 4, 2, to, c.size, c.cu, c.cv),
                  0)
            << c.what;
        ASSERT_EQ(k.f->nnewf, 1) << c.what;
        EXPECT_EQ(k.f->nfgroup[1], 0) << c.what;
        const int z = k.h.nodeCount();
        const std::vector<int> pocket{k.D, k.E, k.F, k.A, k.B, k.C, k.D};
        std::vector<int> want = pocket;
        if (c.node) want.insert(want.end(), {z, h2, h3, h4, h1, z, k.D});
        else want.insert(want.end(), {h1, h2, h3, h4, h1, k.D});
        EXPECT_EQ(k.rowIds(1), want) << c.what;
        EXPECT_NEAR(area(k.row(1)), 1200 - c.holeArea, 1e-3) << c.what;
        const auto r = checkMesh(meshOf(k.h));
        EXPECT_TRUE(r.conforming()) << c.what << r.summary();
        EXPECT_EQ(r.invertedUV, 0) << c.what;
    }
}

TEST(MergePocketAtCrossing, UnknownTargetsChangeNothing)
{
    Pocket k({{28, 5}, {28, 11}, {34, 11}, {34, 5}});
    RowCrossing to;
    to.kind = 4, to.index = 8, to.loop = 2;
    EXPECT_EQ(MERGE_POCKET_AT_CROSSING(k.h, *k.f, k.p.data(), 6, 5, 2, to, 10, 28, 8), 1);
    EXPECT_EQ(MERGE_POCKET_AT_CROSSING(k.h, *k.f, k.p.data(), 6, 3, 1, to, 10, 28, 8), 1);
    to.index = 2;
    EXPECT_EQ(MERGE_POCKET_AT_CROSSING(k.h, *k.f, k.p.data(), 6, 4, 2, to, 10, 28, 8), 1);
    EXPECT_EQ(k.f->nnewf, 0);
    EXPECT_EQ(k.f->newfcnt, 2);
}

}  // namespace
