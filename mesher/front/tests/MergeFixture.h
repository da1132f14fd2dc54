// A row end on the plane beside a hole, for the join and merge tests.
//
// The outer loop is the square 0..10 (counter-clockwise).  Along its bottom
// a row of two quads has been laid: (r0, b0, b1, r1) and the row's last
// quad (r1, b1, b2, s), with r0 = (0, 2) on the left side, b0..b2 at x = 0,
// 2, 4 on the bottom, r1 = (2, 2) and the new node s = (4, 2).  The
// remaining front is the closed list r0, r1, s, b2, b3, b4, b5 (s at
// position 3).  Front loop 1 is the square (it leads its group), front
// loop 2 a clockwise hole of the group given by its corners, front loop 3
// a second small hole of the group far away.
#pragma once

#include "FrontRows.h"
#include "MergeCross.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace pellum::front::testfix {

using testing::TestHost;

inline void addElem(TestHost& h, std::vector<int> q)
{
    const int e = h.addElm(q.data(), int(q.size()), 1);
    h.linkElm(q.data(), int(q.size()), e, 0);
}

// Appends a closed loop (ids without the closing repeat) to a loop set.
inline void pushLoop(TestHost& h, LoopArrays& a, int* ends, int& count, int& used,
                     const std::vector<int>& ids, int* tags, int tag)
{
    for (size_t k = 0; k <= ids.size(); ++k) {
        const int id = ids[k % ids.size()];
        ++used;
        a.ids[used] = id;
        h.getNodeUV(id, a.u[used], a.v[used]);
    }
    ++count;
    ends[count] = used;
    tags[count] = tag;
}

struct Scene {
    TestHost h{testing::planeXY()};
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();
    RowHandover ho;
    int b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, r0 = 0;
    int r1 = 0, s = 0;
    std::vector<int> hole, far;
    int holeFirst = 0;  // FRONT index of the hole's first corner

    // hole: corners of the clockwise hole (u, v pairs); row: lay the two
    // row quads (else s is a new node without element).
    explicit Scene(const std::vector<std::array<float, 2>>& holePts, bool row = true)
    {
        b0 = h.boundaryNode(0, 0), b1 = h.boundaryNode(2, 0), b2 = h.boundaryNode(4, 0);
        b3 = h.boundaryNode(10, 0), b4 = h.boundaryNode(10, 10), b5 = h.boundaryNode(0, 10);
        r0 = h.boundaryNode(0, 2);
        for (const auto& p : holePts) hole.push_back(h.boundaryNode(p[0], p[1]));
        for (const auto& p : std::vector<std::array<float, 2>>{{8, 8}, {8, 9}, {9, 9}, {9, 8}})
            far.push_back(h.boundaryNode(p[0], p[1]));
        h.startSurface();
        r1 = newNode(2, 2);
        s = newNode(4, 2);
        if (row) {
            addElem(h, {r0, b0, b1, r1});
            addElem(h, {r1, b1, b2, s});
        }
        surf::FrontLists& fl = *f;
        fl.ns = 1, fl.part = 1, fl.hsurf = fl.hrow = 2.0f;
        int used = 0;
        pushLoop(h, fl.front, fl.frontEnd.data(), fl.nfront, used, {b0, b1, b2, b3, b4, b5, r0},
                 fl.fgroup.data(), -1);
        holeFirst = used + 1;
        pushLoop(h, fl.front, fl.frontEnd.data(), fl.nfront, used, hole, fl.fgroup.data(), 1);
        pushLoop(h, fl.front, fl.frontEnd.data(), fl.nfront, used, far, fl.fgroup.data(), 1);
        fl.ifront = 1;
        // The row under construction.
        fl.newf.ids[1] = r1, fl.newf.ids[2] = s;
        fl.newfcnt = 2;
        ho.list = {0, r0, r1, s, b2, b3, b4, b5};
        ho.n = 7, ho.split = 3, ho.newNode = s;
        ho.kind = 4, ho.loop = 2;
    }

    int newNode(float u, float v)
    {
        const float p[3] = {u, v, 0};
        int id = 0;
        h.addNode(1, p, u, v, 0, id);
        return id;
    }
    // FRONT index of hole corner k (0-based).
    int holeAt(int k) const { return holeFirst + k; }

    // New loop k without its closing repeat.
    std::vector<int> newLoop(int k) const
    {
        const int from = k == 1 ? 1 : f->newfEnd[k - 1] + 1;
        std::vector<int> ids;
        for (int p = from; p < f->newfEnd[k]; ++p) ids.push_back(f->newf.ids[p]);
        return ids;
    }
    // Signed (u, v) area of a node loop.
    double loopArea(const std::vector<int>& ids)
    {
        double a = 0;
        for (size_t k = 0; k < ids.size(); ++k) {
            float u0, v0, u1, v1;
            h.getNodeUV(ids[k], u0, v0);
            h.getNodeUV(ids[(k + 1) % ids.size()], u1, v1);
            a += double(u0) * v1 - double(u1) * v0;
        }
        return 0.5 * a;
    }
    // Fills new loop k (the far hole being new loop k + 1) with triangles
    // and checks the whole mesh: conforming, the square's border and the two
    // holes as the only free-edge loops, area of the square less the holes.
    void fillAndCheck(int k, double holeArea)
    {
        const auto ids = newLoop(k);
        const auto rep0 = testing::checkMesh(testing::meshOf(h));
        EXPECT_NEAR(rep0.area + loopArea(ids), 100.0 - holeArea, 1e-3) << rep0.summary();
        auto pts = [&](const std::vector<int>& l) {
            std::vector<FrontPt> p;
            for (int id : l) {
                float u, v;
                h.getNodeUV(id, u, v);
                p.push_back({id, u, v, u, v});
            }
            return p;
        };
        // The far hole follows the joined loop as a member of its group.
        ASSERT_EQ(f->nnewf, k + 1);
        EXPECT_EQ(f->nfgroup[k + 1], f->gleader);
        EXPECT_EQ(newLoop(k + 1), far);
        ASSERT_EQ(FILL_REGION(h, 1, pts(ids), {pts(far)}), 0);
        const auto rep = testing::checkMesh(testing::meshOf(h));
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 3u) << rep.summary();
        EXPECT_NEAR(rep.area, 100.0 - holeArea - 1.0, 1e-3) << rep.summary();
    }
};

}  // namespace pellum::front::testfix
