// Row placement along the sides of a front loop, on plane fixtures: the
// candidate rows that reach the row mesher, their marks, and the closing of
// small remainders.
#include "LoopBuilder.h"
#include "MeshSurf.h"
#include "RowPlace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace row_place_test {

using namespace pellum;
using namespace pellum::testing;

namespace {

struct Pt {
    float x, y, u, v;
    int flag;
};

// The row placement with a stand-in row mesher: every row point becomes a
// node of the new loop, and each side's row is kept.
class RecordingRows : public front::RowPlace {
public:
    RecordingRows(TestHost& h, surf::FrontLists& f, int& fail) : RowPlace(h, f, fail), h_(h), f_(f) {}
    std::vector<std::vector<Pt>> rows;
    std::vector<front::RowSide> sides;
    std::vector<int> frontFirsts;  // FRONTFIRST as each side's row meets it
    int boundaryEnd = 0;           // a node that ends the first row in place of its last point

protected:
    void meshRow(front::RowPoints& row, front::RowSide& side, float, int& status) override
    {
        sides.push_back(side);
        frontFirsts.push_back(f_.frontFirst);
        status = 0;
        f_.rowResult = 0;
        std::vector<Pt> r;
        for (int i = 1; i <= row.n; ++i) {
            r.push_back({row.p(i)[0], row.p(i)[1], row.u[i], row.v[i], row.flag[i]});
            int id = 0;
            h_.addNode(1, row.p(i), row.u[i], row.v[i], 0, id);
            ++f_.newfcnt;
            f_.newf.ids[f_.newfcnt] = id;
            f_.newf.u[f_.newfcnt] = row.u[i];
            f_.newf.v[f_.newfcnt] = row.v[i];
        }
        rows.push_back(r);
        if (boundaryEnd > 0 && rows.size() == 1 && row.n > 0) {
            f_.newf.ids[f_.newfcnt] = boundaryEnd;
            h_.getNodeUV(boundaryEnd, f_.newf.u[f_.newfcnt], f_.newf.v[f_.newfcnt]);
        }
    }

private:
    TestHost& h_;
    surf::FrontLists& f_;
};

// One front loop of a plane, prepared as the general route prepares it.
struct OneLoop {
    TestHost h;
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();
    int fail = 0;

    OneLoop(const std::vector<Corner2>& corners, const std::vector<int>& counts, float size,
            float umax = 1e6f)
        : h(planeXY(), -1e6f, umax)
    {
        auto& a = f->front;
        int end = buildLoop(h, a, 1, corners, counts);
        h.startSurface();
        end = prepareLoop(h, a, 1, end, size);
        f->nfront = 1, f->frontEnd[1] = end, f->fgroup[1] = 0, f->ifront = 1;
        f->loopFirst = 1, f->loopLast = end - 1;
        f->hsurf = f->hlocal = f->hrow = f->gapUnit = size;
        f->ns = 1, f->part = 1, f->nodeMode = 1, f->passNo = 1;
        for (int p = 1; p < end; ++p)
            if (a.cls[p] < 5) f->cornerPos[++f->ncorner] = p;
        h.segMax() = size, h.segRef() = size;
    }
};

TEST(RowPlace, ReflexVertexGetsAFanAndTheFirstPassNoMarks)
{
    // An L: the reflex vertex (20, 20) lies in the middle of the side from
    // (40, 20) to (20, 40).
    const float hs = 5;
    OneLoop l({{0, 0}, {40, 0}, {40, 20}, {20, 20}, {20, 40}, {0, 40}}, {8, 4, 4, 4, 4, 8}, hs);
    RecordingRows rows(l.h, *l.f, l.fail);
    ASSERT_EQ(rows.run(), 0);
    ASSERT_EQ(l.f->nnewf, 1);
    int fans = 0;
    for (const auto& r : rows.rows)
        for (std::size_t k = 0; k < r.size(); ++k) {
            EXPECT_TRUE(r[k].flag == 0 || r[k].flag == 2) << r[k].flag;
            if (r[k].flag != 2) continue;
            ++fans;
            ASSERT_TRUE(k >= 1 && k + 1 < r.size());
            EXPECT_EQ(r[k - 1].flag, 0);
            EXPECT_EQ(r[k + 1].flag, 0);
            // Distances h, 1.4142 h, h from the vertex, at a third, half
            // and two thirds of its 270-degree angle: due -y, the diagonal
            // and due -x... seen from the region, turned from the incoming side.
            const float d[3] = {std::hypot(r[k - 1].x - 20, r[k - 1].y - 20),
                                std::hypot(r[k].x - 20, r[k].y - 20),
                                std::hypot(r[k + 1].x - 20, r[k + 1].y - 20)};
            EXPECT_NEAR(d[0], hs, 0.06f * hs);
            EXPECT_NEAR(d[1], 1.4142f * hs, 0.06f * 1.4142f * hs);
            EXPECT_NEAR(d[2], hs, 0.06f * hs);
            const float deg = 180.0f / 3.14159265f;
            const float a0 = std::atan2(r[k - 1].y - 20, r[k - 1].x - 20) * deg;
            const float a1 = std::atan2(r[k].y - 20, r[k].x - 20) * deg;
            const float a2 = std::atan2(r[k + 1].y - 20, r[k + 1].x - 20) * deg;
            // The loop runs counter-clockwise: in from (40, 20), out to (20, 40).
            EXPECT_NEAR(a0, -90.0f, 6.0f);
            EXPECT_NEAR(a1, -135.0f, 6.0f);
            EXPECT_NEAR(std::fabs(a2), 180.0f, 6.0f);
        }
    EXPECT_EQ(fans, 1);
}

TEST(RowPlace, WideningMarkBesideAFanMovesTwoPlaces)
{
    struct Case {
        std::vector<int> in, out;
    };
    const Case cases[] = {
        {{0, 0, 1, 2, 0, 0, 0}, {0, 1, 0, 2, 0, 0, 0}},
        {{0, 0, 0, 2, 1, 0, 0, 0}, {0, 0, 0, 2, 0, 1, 0, 0}},
        {{0, -1, 1, 2, 0}, {0, -1, 0, 2, 0}},     // the place is taken: dropped
        {{0, 1, 2, 0, 0}, {0, 0, 2, 0, 0}},       // no place before the fan
        {{2, 0, 1, 2, 0, 0, 0}, {2, 0, 0, 2, 0, 0, 0}},  // next to another fan
        {{0, 0, 2, 1, 0}, {0, 0, 2, 0, 0}},       // no place after the fan
    };
    for (const auto& c : cases) {
        auto row = std::make_unique<front::RowPoints>();
        row->n = int(c.in.size());
        for (int i = 1; i <= row->n; ++i) row->flag[i] = c.in[i - 1];
        row->flag[row->n + 1] = 7;
        front::moveFanMarks(*row);
        std::vector<int> got(row->flag.begin() + 1, row->flag.begin() + 1 + row->n);
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(row->flag[row->n + 1], 0);
    }
}

TEST(RowPlace, RemainderOfSixIsClosedOfSevenNot)
{
    // After the first side (one row point) the remainder is the corner
    // before the loop's start, that point and the front behind the side.
    struct Case {
        std::vector<int> counts;
        bool closed;
    };
    for (const Case& c : {Case{{2, 3, 2, 1}, true}, Case{{2, 3, 3, 1}, false}}) {
        OneLoop l({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, c.counts, 10);
        ASSERT_EQ(l.f->ncorner, 4);
        RecordingRows rows(l.h, *l.f, l.fail);
        ASSERT_EQ(rows.run(), 0);
        if (c.closed) {
            EXPECT_EQ(rows.rows.size(), 1u);
            EXPECT_EQ(l.f->nnewf, 0);
            EXPECT_EQ(l.f->newfcnt, 0);
            EXPECT_GE(l.h.elemCount(), 2);
        } else {
            EXPECT_GT(rows.rows.size(), 1u);
        }
    }
}

TEST(RowPlace, LaterPassesMarkRowsForWideningAndNarrowing)
{
    // Size mode 0, gap unit 10: front points 17 apart leave pairs of gaps
    // above 32 (the point before the last is widened); 5 apart the row
    // is too long (runs of three are narrowed).  The first pass marks none.
    struct Case {
        int along, pass;
        bool widen, narrow;
    };
    for (const Case& c : {Case{10, 2, true, false}, Case{34, 2, false, true}, Case{10, 1, false, false},
                          Case{34, 1, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.along << " segments, pass " << c.pass);
        OneLoop l({{0, 0}, {170, 0}, {170, 60}, {0, 60}}, {c.along, 6, c.along, 6}, 10);
        l.f->passNo = c.pass;
        RecordingRows rows(l.h, *l.f, l.fail);
        ASSERT_EQ(rows.run(), 0);
        ASSERT_FALSE(rows.rows.empty());
        const auto& r = rows.rows[0];
        bool widened = false, narrowed = false;
        for (std::size_t k = 0; k < r.size(); ++k) {
            widened = widened || r[k].flag == 1;
            if (k >= 2 && r[k].flag == -1 && r[k - 1].flag == -1 && r[k - 2].flag == -1) narrowed = true;
        }
        EXPECT_EQ(widened, c.widen);
        EXPECT_EQ(narrowed, c.narrow);
        if (c.widen) {
            EXPECT_EQ(r[1].flag, 1);  // marked when the third point is placed
        }
    }
}

TEST(RowPlace, NoRowPointSplitsTheLoopAlongAChord)
{
    // The surface ends at u = 32: no row point can be placed at (35, 0), and
    // the loop is split from there. Its nearest nodes lie on the same side, a
    // chord to which cuts off no region: the split goes to the nearest node off
    // that side, (60, 5), and cuts off the sliver up to the corner (60, 0).
    OneLoop l({{0, 0}, {60, 0}, {60, 40}, {0, 40}}, {12, 8, 12, 8}, 5, 32);
    RecordingRows rows(l.h, *l.f, l.fail);
    ASSERT_EQ(rows.run(), 0);
    EXPECT_EQ(l.f->rowResult, 1);
    EXPECT_TRUE(rows.rows.empty());
    ASSERT_EQ(l.f->nnewf, 2);
    EXPECT_EQ(l.f->newfEnd[2] - l.f->newfEnd[1], 7 + 1);  // (35, 0) to (60, 5), closed
    EXPECT_EQ(l.f->newfEnd[1], 35 + 1);  // the rest: all but the five nodes between, closed
}

TEST(RowPlace, SideAfterACornerMergeStartsAtItsCorner)
{
    // A side of one segment between the corners (60, 0) and (64, 10), both
    // of about 110 degrees: the last row node of the first side is merged
    // into (64, 10), and the next side's row starts at that corner, so that
    // its first element covers the corner's front segment.
    OneLoop l({{0, 0}, {60, 0}, {64, 10}, {30, 40}, {0, 40}}, {6, 1, 4, 3, 4}, 5);
    int corner = 0;
    for (int k = 1; k <= l.f->ncorner; ++k) {
        const int p = l.f->cornerPos[k];
        if (l.f->front.u[p] == 64 && l.f->front.v[p] == 10) corner = p;
    }
    ASSERT_GT(corner, 0);
    ASSERT_LE(l.f->front.cls[corner], 3);
    RecordingRows rows(l.h, *l.f, l.fail);
    ASSERT_EQ(rows.run(), 0);
    bool met = false;
    for (const auto& s : rows.sides)
        if (s.sideBeg == corner || s.sideBeg == corner + 1) {
            EXPECT_EQ(s.sideBeg, corner);
            met = true;
        }
    EXPECT_TRUE(met);
}

TEST(RowPlace, BoundaryNodeEndingARowIsNeverMergedIntoTheCorner)
{
    // As above, but the first side's row ends on a boundary node (the loop's
    // corner (0, 40) stands in for a hole's node that a row took in): the
    // corner (64, 10) is not merged with it, and the node keeps its place.
    OneLoop l({{0, 0}, {60, 0}, {64, 10}, {30, 40}, {0, 40}}, {6, 1, 4, 3, 4}, 5);
    int far = 0;
    for (int p = 1; p <= l.f->loopLast; ++p)
        if (l.f->front.u[p] == 0 && l.f->front.v[p] == 40) far = l.f->front.ids[p];
    ASSERT_GT(far, 0);
    ASSERT_LE(far, l.h.nodeOffset());
    const std::vector<float> at(l.h.xyz(far), l.h.xyz(far) + 3);
    RecordingRows rows(l.h, *l.f, l.fail);
    rows.boundaryEnd = far;
    ASSERT_EQ(rows.run(), 0);
    EXPECT_NE(l.h.nodeStatus(far), 0);
    EXPECT_EQ(std::vector<float>(l.h.xyz(far), l.h.xyz(far) + 3), at);
    bool inLoop = false;
    for (int p = 1; p <= l.f->newfcnt; ++p) inLoop = inLoop || l.f->newf.ids[p] == far;
    EXPECT_TRUE(inLoop);
}

TEST(RowPlace, QuadsOfTheFirstSidesUseUpTheFrontBeforeTheFirstRow)
{
    // An L: the square (0, 0)-(10, 10) with an arm to x = -30 along
    // y = 5 .. 10.  The first side (0, 0)-(10, 0) and the second, (10, 0)-
    // (10, 10) of two segments, each get one quad from the loop's last node
    // (0, 5) while the new loop is still empty; the front still to be
    // served then begins after the second side.
    OneLoop l({{0, 0}, {10, 0}, {10, 10}, {-30, 10}, {-30, 5}, {0, 5}}, {1, 2, 8, 1, 6, 1}, 5);
    ASSERT_EQ(l.f->front.u[l.f->loopLast], 0);
    ASSERT_EQ(l.f->front.v[l.f->loopLast], 5);
    ASSERT_GE(l.f->ncorner, 3);
    ASSERT_EQ(l.f->cornerPos[1], 1);
    ASSERT_EQ(l.f->cornerPos[2], 2);
    ASSERT_EQ(l.f->cornerPos[3], 4);
    RecordingRows rows(l.h, *l.f, l.fail);
    ASSERT_EQ(rows.run(), 0);
    ASSERT_FALSE(rows.sides.empty());
    EXPECT_EQ(rows.sides[0].sideNo, 3);
    EXPECT_EQ(rows.frontFirsts[0], 5);
    EXPECT_EQ(rows.sides[0].rowFirst, l.f->front.ids[l.f->loopLast]);
}

TEST(RowPlace, QuadOfASideOfOneSegmentHoldsNoFrontNode)
{
    // The L of the case above with a small hole in the square (0, 0)-(10, 5)
    // that the first side's quad from (0, 5) would cover: the quad is not
    // made, and no element holds the hole's nodes.
    for (const bool hole : {false, true}) {
        SCOPED_TRACE(hole);
        OneLoop l({{0, 0}, {10, 0}, {10, 10}, {-30, 10}, {-30, 5}, {0, 5}}, {1, 2, 8, 1, 6, 1}, 5);
        if (hole) {
            auto& f = *l.f;
            f.frontEnd[2] = buildLoop(l.h, f.front, f.frontEnd[1] + 1, {{4, 2}, {5, 3}, {6, 2}}, {1, 1, 1});
            f.nfront = 2;
        }
        const int before = l.h.elemCount();
        RecordingRows rows(l.h, *l.f, l.fail);
        ASSERT_EQ(rows.run(), 0);
        int covering = 0, quads = 0;
        for (int e = before + 1; e <= l.h.elemCount(); ++e) {
            if (l.h.elm(e)[0] == 0 || l.h.elmNodeCount(e) != 4) continue;
            ++quads;
            float u[4], v[4];
            for (int k = 0; k < 4; ++k) l.h.getNodeUV(l.h.elm(e)[2 + k], u[k], v[k]);
            // (5, 2.3) lies inside the hole.
            bool in = true;
            for (int k = 0; k < 4; ++k)
                in = in && (u[(k + 1) % 4] - u[k]) * (2.3f - v[k]) - (v[(k + 1) % 4] - v[k]) * (5.0f - u[k]) > 0;
            covering += in;
        }
        // Without the hole both sides of the square get their quad, the
        // first one over the hole's place.
        EXPECT_EQ(covering, hole ? 0 : 1);
        if (!hole) {
            EXPECT_EQ(quads, 2);
        }
    }
}

}  // namespace

}  // namespace row_place_test
