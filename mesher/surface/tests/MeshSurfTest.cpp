// MESH_SURF: the entry, the small-loop and patch routes, and what it reports
// for loops that need the rows of the general route.
#include "LoopBuilder.h"
#include "MeshSurf.h"
#include "PatchMesh.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using namespace pellum;
using namespace pellum::testing;

namespace {

struct Surface {
    TestHost h{planeXY()};
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int loopEnd[10] = {};
    int nloop = 0;
    void loop(const std::vector<Corner2>& corners, const std::vector<int>& counts)
    {
        const int first = nloop == 0 ? 1 : loopEnd[nloop] + 1;
        loopEnd[++nloop] = buildLoop(h, *a, first, corners, counts);
    }
    int mesh(int ns = 1, surf::FrontSteps* steps = nullptr)
    {
        h.startSurface();
        const float sizes[4] = {10, 10, 10, 10};
        int word15 = -1, status = -1;
        patch::PatchRoute patches;
        surf::MESH_SURF(h, ns, *a, loopEnd, nloop, sizes, 1, 3, word15, 0, status, patches, steps);
        return status;
    }
};

TEST(MeshSurf, SurfaceNumberZeroDoesNothing)
{
    Surface s;
    s.loop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 1, 1, 1});
    EXPECT_EQ(s.mesh(0), 0);
    EXPECT_EQ(s.h.elemCount(), 0);
}

TEST(MeshSurf, SmallLoopIsClosedDirectly)
{
    Surface s;
    s.loop({{0, 0}, {20, 0}, {20, 10}, {10, 15}, {0, 10}}, {1, 1, 1, 1, 1});
    EXPECT_EQ(s.mesh(), 0);
    const auto r = checkMesh(meshOf(s.h));
    EXPECT_EQ(r.quads, 1) << r.summary();
    EXPECT_EQ(r.triangles, 1);
    EXPECT_TRUE(r.conforming());
    EXPECT_NEAR(r.area, 250.0, 1e-3);
}

TEST(MeshSurf, FourSidedSurfaceTakesThePatchRoute)
{
    Surface s;
    s.loop({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {10, 5, 10, 5});
    EXPECT_EQ(s.mesh(), 0);
    const auto r = checkMesh(meshOf(s.h));
    EXPECT_EQ(r.quads, 50);
    EXPECT_TRUE(r.conforming());
    EXPECT_GT(s.h.segMax(), 9.99f);
}

TEST(MeshSurf, RectanglesOfAllSideCountsAreMeshedOrReported)
{
    // Every rectangle with sides of 1 to 8 segments ends either meshed (the
    // patch route, a remainder closed as a small loop or a small patch) and
    // covered exactly, or reported with a status: never partly covered.
    int meshed = 0;
    for (int a1 = 1; a1 <= 8; ++a1)
        for (int a2 = 1; a2 <= 8; ++a2)
            for (int a3 = 1; a3 <= 8; ++a3)
                for (int a4 = 1; a4 <= 8; ++a4) {
                    Surface s;
                    s.loop({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {a1, a2, a3, a4});
                    const int status = s.mesh();
                    if (status != 0) {
                        EXPECT_EQ(s.h.messages.size(), 1u);
                        continue;
                    }
                    ++meshed;
                    const auto r = checkMesh(meshOf(s.h));
                    const bool good = r.conforming() && r.invertedUV == 0 && r.freeLoops.size() == 1 &&
                                      std::fabs(r.area - 6000.0) < 0.5;
                    EXPECT_TRUE(good) << a1 << "," << a2 << "," << a3 << "," << a4 << ": " << r.summary();
                }
    EXPECT_GT(meshed, 3800);
}

TEST(MeshSurf, SurfaceWithAHoleIsReportedWithoutTheRowSteps)
{
    // Without the row steps of the general route the surface is refused with
    // a message, and no element covers the hole.
    Surface s;
    s.loop({{0, 0}, {30, 0}, {30, 30}, {0, 30}}, {2, 2, 2, 2});
    s.loop({{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {1, 1, 1, 1});
    EXPECT_EQ(s.mesh(), 1);
    ASSERT_FALSE(s.h.messages.empty());
    EXPECT_EQ(s.h.messages.back().substr(0, 29), "SKIP SURFACE     1 NOT MESHED");
    EXPECT_EQ(s.h.elemCount(), 0);
}

// Row steps that hand every front loop on unchanged as its new loop.
class IdleRows : public surf::FrontSteps {
public:
    int cutEars(surf::FrontLists&, int, int&) override { return 0; }
    int closeCornerPair(surf::FrontLists&, LoopArrays&, int, int&, int, int& result) override
    {
        result = 0;
        return 0;
    }
    int layRows(surf::FrontLists& f) override
    {
        ++calls;
        for (int p = f.loopFirst; p <= f.loopLast + 1; ++p) {
            ++f.newfcnt;
            f.newf.ids[f.newfcnt] = f.front.ids[p];
            f.newf.u[f.newfcnt] = f.front.u[p];
            f.newf.v[f.newfcnt] = f.front.v[p];
        }
        const int tag = f.fgroup[f.ifront];
        f.newfEnd[++f.nnewf] = f.newfcnt;
        if (tag == -1) f.gleader = f.nnewf;
        f.nfgroup[f.nnewf] = tag > 0 ? f.gleader : tag;
        return 0;
    }
    int calls = 0;
};

TEST(MeshSurf, FrontsThatStopChangingAreLeftToTheFill)
{
    // Here the fill fails as well: the surface is named, and nothing of it stays.
    Surface s;
    s.loop({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {3, 3, 3, 3});
    s.loop({{20, 20}, {20, 40}, {40, 40}, {40, 20}}, {2, 2, 2, 2});
    IdleRows rows;
    EXPECT_EQ(s.mesh(1, &rows), 1);
    ASSERT_FALSE(s.h.messages.empty());
    EXPECT_EQ(s.h.messages.back().substr(0, 29), "SKIP SURFACE     1 NOT MESHED");
    EXPECT_EQ(s.h.elemCount(), 0);
    // Passes 11 to 21 find the fronts unchanged; pass 21 ends the route
    // before its rows: 20 passes of two loops.
    EXPECT_EQ(rows.calls, 40);
}

// A hole shaped as a star of four points, its loop eight nodes, four of them the
// notches where the region around it has corners (class below 5): the loop a hole
// leaves the route in its first pass, of four corners and fewer than ten nodes.
namespace {
std::vector<Corner2> starHole(float cu, float cv, float tip, float notch)
{
    std::vector<Corner2> star;
    for (int i = 0; i < 8; ++i) {  // clockwise, as a hole runs
        const float r = i % 2 ? notch : tip, a = -static_cast<float>(M_PI) / 4 * i;
        star.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    return star;
}
}  // namespace

// A hole of four corners stays a hole: the rows serve it, not the patch mesher.
// A patch on the hole's loop meshes the hole itself, its elements turned against
// the surface (a hole runs the other way round), which is why the small-patch step
// takes loops standing alone only.
TEST(MeshSurf, HoleOfFourCornersIsServedByTheRowsNotAPatch)
{
    Surface s;
    s.loop({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {3, 3, 3, 3});
    s.loop(starHole(30, 30, 9, 3), std::vector<int>(8, 1));
    IdleRows rows;
    EXPECT_EQ(s.mesh(1, &rows), 1);
    // Both loops go to the rows in every pass: 20 passes of two loops.
    EXPECT_EQ(rows.calls, 40);
    EXPECT_EQ(s.h.elemCount(), 0);

    // The same loop handed to the patch mesher.
    TestHost h(planeXY());
    auto a = std::make_unique<LoopArrays>();
    int end = prepareLoop(h, *a, 1, buildLoop(h, *a, 1, starHole(30, 30, 9, 3), std::vector<int>(8, 1)), 10);
    int corners = 0;
    for (int p = 1; p < end; ++p) corners += a->cls[p] < 5;
    ASSERT_EQ(end - 1, 8);
    ASSERT_EQ(corners, 4);
    h.startSurface();
    float sizes[4] = {10, 10, 10, 10};
    int giveup = 0, err = 0;
    patch::PATCH_MESH(h, 1, 1, end, *a, sizes, 1, 1, 1, h.nodeOffset(), giveup, err);
    EXPECT_EQ(err, 0);
    ASSERT_GT(h.elemCount(), 0);
    double turnedAgainst = 0.0;
    for (int e = 1; e <= h.elemCount(); ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        double area = 0.0;
        for (int i = 0; i < nn; ++i) {
            float u1, v1, u2, v2;
            h.getNodeUV(w[2 + i], u1, v1);
            h.getNodeUV(w[2 + (i + 1) % nn], u2, v2);
            area += 0.5 * (double(u1) * v2 - double(u2) * v1);
        }
        if (area < 0) turnedAgainst -= area;
    }
    EXPECT_GT(turnedAgainst, 0.0);
}

// Rows that give the surface up at once, leaving the front loop as the
// open region; the fill behind them covers it or not.
class GivingUpRows : public surf::FrontSteps {
public:
    explicit GivingUpRows(int fillResult) : fillResult_(fillResult) {}
    int cutEars(surf::FrontLists&, int, int&) override { return 0; }
    int closeCornerPair(surf::FrontLists&, LoopArrays&, int, int&, int, int& result) override
    {
        result = 0;
        return 0;
    }
    int layRows(surf::FrontLists& f) override
    {
        for (int p = f.loopFirst; p <= f.loopLast + 1; ++p) {
            ++f.newfcnt;
            f.newf.ids[f.newfcnt] = f.front.ids[p];
            f.newf.u[f.newfcnt] = f.front.u[p];
            f.newf.v[f.newfcnt] = f.front.v[p];
        }
        f.newfEnd[++f.nnewf] = f.newfcnt;
        f.nfgroup[f.nnewf] = f.fgroup[f.ifront];
        f.rowResult = -10;
        return 0;
    }
    int fillOpen(surf::FrontLists&, const std::vector<surf::OpenLoop>& loops) override
    {
        open = loops;
        return fillResult_;
    }
    std::vector<surf::OpenLoop> open;

private:
    int fillResult_;
};

TEST(MeshSurf, GivenUpSurfaceIsFilledOrReported)
{
    for (const int fill : {0, 1}) {
        Surface s;
        s.loop({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {6, 6, 6, 6});
        s.loop({{20, 20}, {20, 40}, {40, 40}, {40, 20}}, {2, 2, 2, 2});
        GivingUpRows rows(fill);
        const int status = s.mesh(1, &rows);
        // The outer loop was given up: it and the hole not yet served are open.
        ASSERT_EQ(rows.open.size(), 2u);
        EXPECT_EQ(rows.open[0].ids.size(), 24u);
        EXPECT_EQ(rows.open[1].ids.size(), 8u);
        if (fill == 0) {
            // The fill is told first; this fill lays no elements, and the check
            // of what covers the surface finds it open: reported, not meshed.
            EXPECT_EQ(status, 1);
            ASSERT_FALSE(s.h.messages.empty());
            EXPECT_EQ(s.h.messages[0].substr(0, 33), "SURFACE     1 OPEN REGIONS FILLED");
            EXPECT_EQ(s.h.messages.back().substr(0, 29), "SKIP SURFACE     1 NOT MESHED");
        } else {
            EXPECT_EQ(status, 1);
            ASSERT_FALSE(s.h.messages.empty());
            EXPECT_EQ(s.h.messages.back().substr(0, 29), "SKIP SURFACE     1 NOT MESHED");
        }
    }
}

// Rows that leave the surface open (fans = 0) or cover it twice with a fan
// of triangles (fans = 2), and a fill that covers each open loop with a fan
// around a new node at its centre.
class FanRows : public surf::FrontSteps {
public:
    // tee: the first fill leaves a node in the middle of an edge; fillFans: the
    // fans each fill lays (2 covers its region twice); badFills: fills spoilt so.
    FanRows(SurfaceHost& h, int fans, bool tee = false, int fillFans = 1, int badFills = 1)
        : h_(h), fans_(fans), tee_(tee), fillFans_(fillFans), badFills_(badFills)
    {
    }
    int cutEars(surf::FrontLists&, int, int&) override { return 0; }
    int closeCornerPair(surf::FrontLists&, LoopArrays&, int, int&, int, int& result) override
    {
        result = 0;
        return 0;
    }
    int layRows(surf::FrontLists& f) override
    {
        std::vector<int> ids;
        std::vector<float> u, v;
        for (int p = f.loopFirst; p <= f.loopLast; ++p)
            ids.push_back(f.front.ids[p]), u.push_back(f.front.u[p]), v.push_back(f.front.v[p]);
        for (int k = 0; k < fans_; ++k) fan(ids, u, v);
        return 0;
    }
    int fillOpen(surf::FrontLists&, const std::vector<surf::OpenLoop>& loops) override
    {
        filled.push_back(loops);
        const bool bad = int(filled.size()) <= badFills_;
        for (const auto& l : loops)
            for (int k = 0; k < (bad ? fillFans_ : 1); ++k) fan(l.ids, l.u, l.v, tee_ && bad);
        return 0;
    }
    std::vector<std::vector<surf::OpenLoop>> filled;

private:
    // With tee, the first triangle is cut in two at the middle of its edge
    // to the next one: the area stays whole, the edges no longer meet.
    void fan(const std::vector<int>& ids, const std::vector<float>& u, const std::vector<float>& v,
             bool tee = false)
    {
        float cu = 0, cv = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) cu += u[i], cv += v[i];
        cu /= float(ids.size()), cv /= float(ids.size());
        const float p[3] = {cu, cv, 0};
        int c = 0;
        h_.addNode(1, p, cu, cv, 0, c);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const int n[3] = {c, ids[i], ids[(i + 1) % ids.size()]};
            if (tee && i == 0) {
                const float mu = 0.5f * (cu + u[1]), mv = 0.5f * (cv + v[1]);
                const float q[3] = {mu, mv, 0};
                int m = 0;
                h_.addNode(1, q, mu, mv, 0, m);
                const int a[3] = {c, ids[0], m}, b[3] = {m, ids[0], ids[1]};
                h_.linkElm(a, 3, h_.addElm(a, 3, 1), 0);
                h_.linkElm(b, 3, h_.addElm(b, 3, 1), 0);
                continue;
            }
            h_.linkElm(n, 3, h_.addElm(n, 3, 1), 0);
        }
    }
    SurfaceHost& h_;
    int fans_;
    bool tee_;
    int fillFans_, badFills_;
};

TEST(MeshSurf, GapsAreFilledAndOverlapsFilledAnew)
{
    for (const int fans : {0, 2}) {
        SCOPED_TRACE(fans);
        Surface s;
        // A pentagon: no patch, no small loop.
        s.loop({{0, 0}, {60, 0}, {60, 40}, {30, 60}, {0, 40}}, {6, 4, 3, 3, 4});
        FanRows rows(s.h, fans);
        EXPECT_EQ(s.mesh(1, &rows), 0);
        // Open: the boundary is the gap; covered twice: the boundary is filled
        // anew.  Either is told in one line of its own.
        ASSERT_EQ(s.h.messages.size(), 1u);
        EXPECT_EQ(s.h.messages[0].substr(0, 25), fans == 0 ? "SURFACE     1 GAPS FILLED" : "SURFACE     1 FILLED ANEW");
        ASSERT_EQ(rows.filled.size(), 1u);
        ASSERT_EQ(rows.filled[0].size(), 1u);
        EXPECT_EQ(rows.filled[0][0].ids.size(), 20u);
        const auto r = checkMesh(meshOf(s.h));
        EXPECT_EQ(r.triangles, 20) << r.summary();
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_NEAR(r.area, 3000.0, 1e-2) << r.summary();
    }
}

// Rows that leave the front unchanged, and a fill that closes what they
// leave open: the surface is meshed, its stalled loop filled as a gap.
TEST(MeshSurf, StalledFrontIsFilledAsAGap)
{
    Surface s;
    s.loop({{0, 0}, {60, 0}, {60, 40}, {30, 60}, {0, 40}}, {6, 4, 3, 3, 4});
    struct StalledRows : IdleRows {
        explicit StalledRows(SurfaceHost& h) : fill(h, 0) {}
        int fillOpen(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops) override
        {
            return fill.fillOpen(f, loops);
        }
        FanRows fill;
    } rows(s.h);
    EXPECT_EQ(s.mesh(1, &rows), 0);
    ASSERT_EQ(s.h.messages.size(), 1u);
    EXPECT_EQ(s.h.messages[0].substr(0, 25), "SURFACE     1 GAPS FILLED");
    EXPECT_EQ(rows.calls, 20);
    ASSERT_EQ(rows.fill.filled.size(), 1u);
    const auto r = checkMesh(meshOf(s.h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0) << r.summary();
    EXPECT_NEAR(r.area, 3000.0, 1e-2) << r.summary();
}

// Rows that act a script: pass 1 makes fronts [B: alone] [outer: leads]
// [hole: its member], pass 2 ends at B with a split that leaves nothing of
// it, and pass 3 only records the tags of the fronts it meets.
class CarryOverRows : public surf::FrontSteps {
public:
    int cutEars(surf::FrontLists&, int, int&) override { return 0; }
    int closeCornerPair(surf::FrontLists&, LoopArrays&, int, int&, int, int& result) override
    {
        result = 0;
        return 0;
    }
    int layRows(surf::FrontLists& f) override
    {
        if (f.passNo == 1) {
            if (f.ifront == 1) {
                copyLoop(f, f.frontEnd[2] + 1, f.frontEnd[3], 0);  // B, the second hole
                copyLoop(f, f.loopFirst, f.loopLast + 1, -1);
                f.gleader = f.nnewf;
            } else if (f.ifront == 2) {
                copyLoop(f, f.loopFirst, f.loopLast + 1, f.gleader);
            }
            return 0;
        }
        if (f.passNo == 2) {
            f.rowResult = 1;
            return 0;
        }
        if (f.ifront == 1)
            for (int k = 1; k <= f.nfront; ++k)
                seen.push_back({f.front.ids[k == 1 ? 1 : f.frontEnd[k - 1] + 1], f.fgroup[k]});
        return 0;
    }
    int fillOpen(surf::FrontLists&, const std::vector<surf::OpenLoop>&) override { return 0; }
    std::vector<std::pair<int, int>> seen;  // first node and tag of each front in pass 3

private:
    static void copyLoop(surf::FrontLists& f, int from, int to, int tag)
    {
        for (int p = from; p <= to; ++p) {
            ++f.newfcnt;
            f.newf.ids[f.newfcnt] = f.front.ids[p];
            f.newf.u[f.newfcnt] = f.front.u[p];
            f.newf.v[f.newfcnt] = f.front.v[p];
        }
        f.newfEnd[++f.nnewf] = f.newfcnt;
        f.nfgroup[f.nnewf] = tag;
    }
};

TEST(MeshSurf, CarriedOverMemberStaysWithItsLeader)
{
    Surface s;
    s.loop({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {10, 6, 10, 6});
    s.loop({{20, 20}, {20, 30}, {30, 30}, {30, 20}}, {1, 1, 1, 1});  // four nodes: small
    s.loop({{60, 20}, {60, 40}, {75, 45}, {90, 40}, {90, 20}}, {2, 2, 2, 2, 2});
    const int outer = s.a->ids[1], hole = s.a->ids[s.loopEnd[1] + 1];
    CarryOverRows rows;
    s.mesh(1, &rows);
    // The outer loop and the hole were carried over behind the split: the
    // hole still belongs to the outer loop's group (not closed over as a
    // small loop of its own).
    ASSERT_EQ(rows.seen.size(), 2u);
    EXPECT_EQ(rows.seen[0], std::make_pair(outer, -1));
    EXPECT_EQ(rows.seen[1], std::make_pair(hole, 1));
}

// Rows that lay new nodes and then give the surface up, as rows whose end cannot
// be closed or whose nodes run the node table full do (each says so); the fill
// behind them fans the surface, or fails with the status given.
class FailingRows : public surf::FrontSteps {
public:
    FailingRows(SurfaceHost& h, int nodes, int fillResult) : h_(h), nodes_(nodes), fillResult_(fillResult), fans_(h, 0)
    {
    }
    int cutEars(surf::FrontLists&, int, int&) override { return 0; }
    int closeCornerPair(surf::FrontLists&, LoopArrays&, int, int&, int, int& result) override
    {
        result = 0;
        return 0;
    }
    int layRows(surf::FrontLists& f) override
    {
        for (int k = 0; k < nodes_; ++k) {
            const float p[3] = {30, 1 + 0.5f * float(k), 0};
            int id = 0;
            if (const int st = h_.addNode(f.ns, p, p[0], p[1], 0, id); st != 0) return st;
        }
        h_.msgout("SURFACE     1: ROW END CANNOT BE CLOSED");
        return 1;
    }
    int fillOpen(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops) override
    {
        return fillResult_ != 0 ? fillResult_ : fans_.fillOpen(f, loops);
    }

private:
    SurfaceHost& h_;
    int nodes_, fillResult_;
    FanRows fans_;
};

// Rows that give the surface up leave it to a fill anew, which has the surface's node
// table to itself: the slots of the rows' nodes are taken back.  A fill that fails
// names why, and the surface is not meshed.
TEST(MeshSurf, SurfaceTheRowsGiveUpIsFilledAnew)
{
    struct Case {
        const char* name;
        int rowNodes, nodeCap, fillResult, status;
        std::vector<std::string> said;
    } cases[] = {
        {"row end not closed", 5, 10000, 0, 0, {"SURFACE     1: ROW END CANNOT BE CLOSED", "SURFACE     1 FILLED ANEW"}},
        {"rows run the node table full", 13, 12, 0, 0,
         {"No. of nodes in surface exceeds the limit", "SURFACE     1 FILLED ANEW"}},
        {"fill finds no triangles", 5, 10000, 1, 1,
         {"SURFACE     1: ROW END CANNOT BE CLOSED", "SURFACE     1 FILLED ANEW",
          "SURFACE     1: FILLED ANEW, THE FILL FINDS NO TRIANGLES", "SKIP SURFACE     1 NOT MESHED"}},
        {"fill runs the node table full", 5, 10000, 2, 2,
         {"SURFACE     1: ROW END CANNOT BE CLOSED", "SURFACE     1 FILLED ANEW",
          "SURFACE     1: FILLED ANEW, THE FILL RUNS THE NODE TABLE FULL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        s.loop({{0, 0}, {60, 0}, {60, 40}, {30, 60}, {0, 40}}, {6, 4, 3, 3, 4});
        s.h.newNodeCap = c.nodeCap;
        FailingRows rows(s.h, c.rowNodes, c.fillResult);
        EXPECT_EQ(s.mesh(1, &rows), c.status);
        std::vector<std::string> said;
        for (const std::string& m : s.h.messages) said.push_back(m.substr(0, m.find_last_not_of(' ') + 1));
        EXPECT_EQ(said, c.said);
        const auto r = checkMesh(meshOf(s.h));
        if (c.status != 0) continue;
        // The fill's centre node takes the first slot of the surface's table.
        EXPECT_EQ(s.h.nodeCount() - s.h.nodeOffset(), 1);
        EXPECT_EQ(r.triangles, 20) << r.summary();
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_NEAR(r.area, 3000.0, 1e-2) << r.summary();
    }
}

TEST(MeshSurf, GapFillThatDoesNotMeetEdgeToEdgeIsFilledAnew)
{
    Surface s;
    s.loop({{0, 0}, {60, 0}, {60, 40}, {30, 60}, {0, 40}}, {6, 4, 3, 3, 4});
    FanRows rows(s.h, 0, true);
    EXPECT_EQ(s.mesh(1, &rows), 0);
    // The gap fill covers the whole area but leaves a node in the middle of
    // an edge: the surface is filled anew.
    ASSERT_EQ(rows.filled.size(), 2u);
    ASSERT_EQ(s.h.messages.size(), 2u);
    EXPECT_EQ(s.h.messages[0].substr(0, 25), "SURFACE     1 GAPS FILLED");
    EXPECT_EQ(s.h.messages[1].substr(0, 25), "SURFACE     1 FILLED ANEW");
    const auto r = checkMesh(meshOf(s.h));
    EXPECT_EQ(r.triangles, 20) << r.summary();
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_NEAR(r.area, 3000.0, 1e-2) << r.summary();
}

TEST(MeshSurf, FillAnewThatDoesNotCoverOnceLeavesNothing)
{
    struct Case {
        const char* name;
        bool tee;
        int fillFans;
    };
    // Every fill meets with a node in the middle of an edge, or covers twice.
    for (const Case& c : {Case{"hanging node", true, 1}, Case{"overlap", false, 2}}) {
        SCOPED_TRACE(c.name);
        Surface s;
        s.loop({{0, 0}, {60, 0}, {60, 40}, {30, 60}, {0, 40}}, {6, 4, 3, 3, 4});
        FanRows rows(s.h, 0, c.tee, c.fillFans, 2);
        EXPECT_EQ(s.mesh(1, &rows), 1);
        ASSERT_EQ(rows.filled.size(), 2u);
        ASSERT_FALSE(s.h.messages.empty());
        EXPECT_EQ(s.h.messages.back().substr(0, 29), "SKIP SURFACE     1 NOT MESHED");
        EXPECT_TRUE(meshOf(s.h).elems.empty());
    }
}

TEST(MeshSurf, CrossingBoundaryLoopsAreReported)
{
    Surface s;
    s.loop({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {6, 6, 6, 6});
    s.loop({{50, 20}, {50, 40}, {70, 40}, {70, 20}}, {2, 2, 2, 2});  // a hole across the side
    FanRows rows(s.h, 1);
    EXPECT_EQ(s.mesh(1, &rows), 1);
    ASSERT_GE(s.h.messages.size(), 2u);
    // The log says why the surface is left out, then that it is.
    const std::string& why = s.h.messages[s.h.messages.size() - 2];
    EXPECT_EQ(why.substr(0, 44), "SURFACE     1: BOUNDARY LOOPS CROSS AT NODE ") << why;
    EXPECT_EQ(s.h.messages.back().substr(0, 29), "SKIP SURFACE     1 NOT MESHED");
    EXPECT_EQ(s.h.elemCount(), 0);
}


// A sliver's loop whose end, narrower than the matching tolerance, runs out to its
// neighbour's node T and back on one edge: the loop passes X twice, with the (u, v) of
// either side, and the loop preparation takes the spike X-T-X out.  The node's own (u, v)
// is its first pass's; the loop, left with the second's, no longer agreed with its
// elements, and the surface was filled anew and given up.  The loop takes the node's own.
TEST(MeshSurf, NodeLeftOnceBySpikeRemovalTakesItsOwnParameters)
{
    Surface s;
    const int A = s.h.boundaryNode(0, 0), B = s.h.boundaryNode(10, 0), X = s.h.boundaryNode(20, 0);
    const int T = s.h.boundaryNode(30, 2), C = s.h.boundaryNode(10, 6), D = s.h.boundaryNode(0, 6);
    const std::vector<std::array<float, 3>> loop{{float(A), 0, 0},  {float(B), 10, 0}, {float(X), 20, 0},
                                                 {float(T), 30, 2}, {float(X), 24, 5}, {float(C), 10, 6},
                                                 {float(D), 0, 6}};
    int p = 0;
    for (const auto& [id, u, v] : loop) ++p, s.a->ids[p] = int(id), s.a->u[p] = u, s.a->v[p] = v;
    s.a->copy(1, p + 1);
    s.loopEnd[++s.nloop] = p + 1;
    GivingUpRows rows(1);
    EXPECT_EQ(s.mesh(1, &rows), 0) << (s.h.messages.empty() ? "" : s.h.messages.back());
    const auto r = checkMesh(meshOf(s.h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_NEAR(r.area, 90, 1e-3) << r.summary();
}

}  // namespace
