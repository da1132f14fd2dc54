// What the sharp-corner treatment hands to the corner steps of the route.
#include "LoopPrep.h"
#include "SharpCorners.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pellum;
using namespace pellum::testing;

namespace {

// Records the corner strips asked for and answers with fixed codes; with
// close set it uses the corner up itself as a closing step would.
struct Recorder final : CornerSteps {
    int calls = 0, j = 0, j2 = 0, jm = 0, jp = 0, kind = -1;
    int result = 0, status = 0, general = 1;
    bool close = false;
    void cornerStrip(const CornerCall& c, LoopArrays& a, int, int&, int pj, int pj2, int pjm,
                     int pjp, int& counter, int pkind, int& r, int& g, int& st) override
    {
        EXPECT_EQ(c.ns, 1);
        EXPECT_FLOAT_EQ(c.size, 10.0f);
        if (calls++ == 0) j = pj, j2 = pj2, jm = pjm, jp = pjp, kind = pkind;
        if (close) {
            a.cls[pj] = 0;
            ++counter;
        }
        r = result, g = general, st = status;
    }
    int checkNewEdges(const CornerCall&, LoopArrays&, int, int, int, int) override { return 0; }
    int segCrossCheck(const CornerCall&, LoopArrays&, int, int, int, int) override { return 0; }
};

struct Tip {
    TestHost h{planeXY()};
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int last = 0;
    Tip()
    {
        // A 20-degree tip at the origin, closed by three points further right.
        const float c = std::cos(0.1745329f), s = std::sin(0.1745329f);
        const float pts[6][2] = {{0, 0}, {20 * c, -20 * s}, {40 * c, -40 * s},
                                 {40 * c, 40 * s}, {20 * c, 20 * s}, {10 * c, 10 * s}};
        for (const auto& p : pts) {
            ++last;
            a->ids[last] = h.boundaryNode(p[0], p[1]);
            a->u[last] = p[0], a->v[last] = p[1];
        }
        h.startSurface();
        int sharp = 0;
        float longest = 0, total = 0;
        PREP_LOOP(h, *a, 1, last, sharp, 10.0f, 0, 1, 0, longest, total);
    }
    void run(Recorder& r, int& result, int& status)
    {
        SHARP_CORNERS(h, 1, *a, 1, last, 1, 10.0f, 0, 0, result, status, &r);
    }
};

TEST(SharpCorners, GradedModesHandTheTipToTheCornerStrip)
{
    struct Case {
        const char* what;
        int mode, stripResult, stripStatus, general;
        bool close;
        int calls, result, status;  // calls -1: at least one
    } cases[] = {
        {"uniform size", 0, 0, 0, 1, false, 0, 0, 0},
        {"strip sends it back", 1, 0, 0, 1, false, -1, 0, 0},
        {"strip closes it", 1, 0, 0, 0, true, -1, 0, 0},
        {"strip gives up", 1, -12, 0, 0, false, 1, -12, 0},
        {"strip fails", 1, 0, 2, 0, false, 1, 0, 2},
        // A result after elements were made: the loop is compacted all the same.
        {"strip closes it and gives up", 1, -12, 0, 0, true, 1, -12, 0},
    };
    for (const auto& c : cases) {
        Tip t;
        ASSERT_EQ(t.a->cls[1], 1) << c.what;
        t.h.mode = c.mode;
        Recorder r;
        r.result = c.stripResult, r.status = c.stripStatus, r.general = c.general, r.close = c.close;
        int result = -1, status = -1;
        t.run(r, result, status);
        if (c.calls >= 0)
            EXPECT_EQ(r.calls, c.calls) << c.what;
        else
            EXPECT_GE(r.calls, 1) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        if (c.calls != 0) {
            // A single corner: its position twice, its live neighbours around it.
            EXPECT_EQ(r.kind, 0) << c.what;
            EXPECT_EQ(r.j, 1) << c.what;
            EXPECT_EQ(r.j2, 1) << c.what;
            EXPECT_EQ(r.jm, 6) << c.what;
            EXPECT_EQ(r.jp, 2) << c.what;
        }
        // The corner closed by the strip leaves the loop, which is compacted.
        if (c.close) {
            EXPECT_LE(t.last, 5) << c.what;
            for (int p = 1; p <= t.last; ++p) EXPECT_NE(t.a->cls[p], 0) << c.what;
        }
        // An early end without a closure leaves the loop as it was.
        if ((c.result != 0 || c.status != 0) && !c.close) {
            EXPECT_EQ(t.last, 6) << c.what;
        }
    }
}

}  // namespace
