// The rules of the general route, each on loops as the route hands them over: which
// rule decides, or none.
#include "RouteRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace pellum;
using namespace pellum::surf;

namespace {

// A loop of the given positions, corners and tag; sides, where given, as counted.
LoopAtHand loopOf(int positions, int corners, int tag, bool rows, int sides = -1)
{
    // The tag tells the loop's place: 0 stands alone, -1 leads a group, above 0 is a hole. Without
    // sides the count stays unknown and no arrays are attached, so such a loop suits only cases
    // decided before the sides matter.
    LoopAtHand l{positions, corners, tag, rows};
    if (sides >= 0) l.sidesKnown = true, l.sideCount = sides;
    return l;
}

// Turns a null name into a word, since a std::string can't be built from a null pointer and a
// failure should print readably.
std::string nameOf(const char* name) { return name ? name : "none"; }

// The table sits on the limits: six nodes are still a small loop, and nine with four corners still
// a small patch, but both only when standing alone. The other loops go to rows if these are
// allowed, or to no step at all.
TEST(RouteRules, EachFrontLoopIsServedByItsRule)
{
    struct Case {
        const char* what;
        LoopAtHand loop;
        const char* rule;  // nullptr: no step serves it
    };
    const Case cases[] = {
        {"a triangle standing alone", loopOf(3, 3, 0, true), "small loop"},
        {"six nodes standing alone, no rows", loopOf(6, 4, 0, false), "small loop"},
        {"six nodes leading a group", loopOf(6, 4, -1, true), "rows"},
        {"a hole of six nodes", loopOf(6, 4, 1, true), "rows"},
        {"nine nodes, four corners, alone", loopOf(9, 4, 0, true), "small patch"},
        {"nine nodes, four corners, alone, no rows", loopOf(9, 4, 0, false), "small patch"},
        {"nine nodes, four corners, leading a group", loopOf(9, 4, -1, true), "rows"},
        {"a hole of eight nodes, four corners", loopOf(8, 4, 1, true), "rows"},
        {"nine nodes, five corners", loopOf(9, 5, 0, true), "rows"},
        {"ten nodes, four corners", loopOf(10, 4, 0, true), "rows"},
        {"ten nodes, no rows", loopOf(10, 4, 0, false), nullptr},
        {"a hole of eight nodes, no rows", loopOf(8, 4, 2, false), nullptr},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const LoopRule* r = servingRule(c.loop);
        EXPECT_EQ(nameOf(r ? r->name : nullptr), nameOf(c.rule));
    }
}

// Up to nine nodes, four corners are enough and the sides needn't be known. The loops of twenty
// need exactly four sides as well, and neither a leader nor a hole is taken whatever its count.
TEST(RouteRules, PatchPassTakesFourCornersSmallOrFourSides)
{
    struct Case {
        const char* what;
        LoopAtHand loop;
        const char* rule;
        bool alongCurves;
    };
    const Case cases[] = {
        {"nine nodes, four corners, sides not counted", loopOf(9, 4, 0, true), "small patch", false},
        {"four nodes, four corners", loopOf(4, 4, 0, true), "small patch", false},
        {"twenty nodes, four corners, four sides", loopOf(20, 4, 0, true, 4), "four sides", true},
        {"twenty nodes, four corners, a side too bent", loopOf(20, 4, 0, true, 5), nullptr, false},
        {"twenty nodes, four sides, leading a group", loopOf(20, 4, -1, true, 4), nullptr, false},
        {"twenty nodes, four sides, a hole", loopOf(20, 4, 3, true, 4), nullptr, false},
        {"twenty nodes, three corners", loopOf(20, 3, 0, true, 4), nullptr, false},
    };
    // A copy of each case, because patchRule may store the counted sides in the loop it is given
    // and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const PatchRule* r = patchRule(c.loop);
        EXPECT_EQ(nameOf(r ? r->name : nullptr), nameOf(c.rule));
        // Where no rule is expected the alongCurves column means nothing, and there is no rule to
        // read it from.
        if (r) {
            EXPECT_EQ(r->alongCurves, c.alongCurves);
        }
    }
}

// The sides are counted on the loop itself, and only when a rule asks for them.
TEST(RouteRules, SidesAreCountedOnTheLoopWhenAsked)
{
    auto a = std::make_unique<LoopArrays>();
    // A rectangle of 3 + 2 + 3 + 2 sides: corners of class 1, the nodes between of class 5.
    const float u[10] = {0, 10, 20, 30, 30, 30, 20, 10, 0, 0}, v[10] = {0, 0, 0, 0, 10, 20, 20, 20, 20, 10};
    // Flags for positions 1, 4, 6 and 9, the rectangle's corners; they choose the class and cosine
    // below.
    const int corner[10] = {1, 0, 0, 1, 0, 1, 0, 0, 1, 0};
    for (int p = 1; p <= 10; ++p) {
        a->ids[p] = p, a->u[p] = u[p - 1], a->v[p] = v[p - 1];
        // The cosine belongs to the angle at the node: 0 for a right angle, -1 for a straight run.
        // Each step is 10 long, as the coordinates above have it.
        a->cls[p] = corner[p - 1] ? 1 : 5, a->cosv[p] = corner[p - 1] ? 0.0f : -1.0f, a->seg[p] = 10;
    }
    // Position 11 repeats position 1, so the loop closes; it has ten nodes but spans positions 1
    // to 11.
    a->copy(1, 11);
    // Ten nodes are one too many for the small patch, so the rule has to count the sides from the
    // arrays.
    LoopAtHand rectangle{10, 4, 0, true, a.get(), 1, 11};
    const PatchRule* r = patchRule(rectangle);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->name), "four sides");
    EXPECT_TRUE(rectangle.sidesKnown);
    // The same loop as a group's leader is refused by its tag before the sides are counted, so
    // sidesKnown must stay false.
    LoopAtHand grouped{10, 4, -1, true, a.get(), 1, 11};
    EXPECT_EQ(patchRule(grouped), nullptr);
    EXPECT_FALSE(grouped.sidesKnown);
}

// Without rows a sharp corner is cut even on a leader; with rows a leader lists its holes instead.
// The closing of a corner pair needs rows, a loop its corner cut left unchanged, and, for a
// leader, holes already listed.
TEST(RouteRules, CornerStepsOfARebuiltLoop)
{
    struct Case {
        const char* what;
        LoopAtHand loop;
        bool cut, lists, pair;
    };
    // In cut, 1 stands for a split, -1 for a merge and 0 for a loop left as it was.
    const auto rebuilt = [](int tag, bool rows, bool sharp, int holes, int cut) {
        LoopAtHand l{12, 4, tag, rows};
        l.sharp = sharp, l.holesListed = holes, l.cut = cut;
        return l;
    };
    const Case cases[] = {
        {"alone, a sharp corner", rebuilt(0, true, true, 0, 0), true, false, true},
        {"alone, no sharp corner", rebuilt(0, true, false, 0, 0), false, false, true},
        {"alone, split by its corner cut", rebuilt(0, true, true, 0, 1), true, false, false},
        {"alone, merged by its corner cut", rebuilt(0, true, true, 0, -1), true, false, false},
        {"alone, no rows", rebuilt(0, false, true, 0, 0), true, false, false},
        {"leading a group, a sharp corner", rebuilt(-1, true, true, 2, 0), false, true, true},
        {"leading a group, a hole not listed", rebuilt(-1, true, false, 0, 0), false, true, false},
        {"leading a group, no rows", rebuilt(-1, false, true, 0, 0), true, false, false},
        {"a hole, a sharp corner", rebuilt(2, true, true, 0, 0), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cutsSharpCorners(c.loop), c.cut);
        EXPECT_EQ(listsItsHoles(c.loop), c.lists);
        EXPECT_EQ(closesCornerPair(c.loop), c.pair);
    }
}

// The three numbers are the change (1 split, -1 merge), the tag of the loop behind it and the tag
// of the group concerned. A merge drops holes whose tag equals the group's, so 2 goes with 2 and 5
// stays, but two zeros are no match: a loop standing alone is carried over. The mark -10 drops a
// loop only behind a split.
TEST(RouteRules, LoopsBehindASplitOrMergeAreCarriedOverOrDropped)
{
    struct Case {
        const char* what;
        CarriedLoop loop;
        const char* rule;  // nullptr: carried over
    };
    const Case cases[] = {
        {"used up by a split", {1, -10, 0}, "used up by the split"},
        {"a hole of the split loop's group", {1, 2, 2}, nullptr},
        {"standing alone behind a split", {1, 0, 0}, nullptr},
        {"a hole of the merged loop's group", {-1, 2, 2}, "merged into its leader"},
        {"a hole of another group behind a merge", {-1, 5, 2}, nullptr},
        {"standing alone behind a merge", {-1, 0, 0}, nullptr},
        {"used up, behind a merge", {-1, -10, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CarryRule* r = droppedBehind(c.loop);
        EXPECT_EQ(nameOf(r ? r->name : nullptr), nameOf(c.rule));
    }
}

// Joining across happens at a count of exactly 1 and needs rows. The route ends at 11, with or
// without them, while 10 still does neither.
TEST(RouteRules, StalledFrontsAreJoinedAcrossOnceThenLeftToTheFill)
{
    struct Case {
        Stall stall;
        bool joins, ends;
    };
    const Case cases[] = {
        {{0, true}, false, false}, {{1, true}, true, false},  {{1, false}, false, false},
        {{2, true}, false, false}, {{10, true}, false, false}, {{11, true}, false, true},
        {{11, false}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stall.passes) + (c.stall.rows ? " with rows" : " without rows"));
        EXPECT_EQ(joinsAcross(c.stall), c.joins);
        EXPECT_EQ(endsTheRoute(c.stall), c.ends);
    }
}

// Only loops standing alone are dropped, and turning over counts up to six nodes. For three on a
// line the turn is measured against the longest side squared: 0.005 / 100 = 0.00005 is a line,
// 0.02 / 100 = 0.0002 a triangle. A slightly negative turn fits both rules, and the turned one has
// to win.
TEST(RouteRules, SmallNewLoopsThatAreNoRegion)
{
    struct Case {
        const char* what;
        NewLoopShape loop;
        const char* rule;  // nullptr: a region
    };
    // turn: twice the (u, v) area, positive the regions' way; longest: the longest side squared.
    const Case cases[] = {
        {"a triangle turned over", {3, 0, -50, 100}, "turned against the regions"},
        {"six nodes turned over", {6, 0, -400, 0}, "turned against the regions"},
        {"seven nodes turned over", {7, 0, -400, 0}, nullptr},
        {"a hole's triangle turned over", {3, 2, -50, 100}, nullptr},
        {"a triangle the regions' way", {3, 0, 50, 100}, nullptr},
        {"three nodes on a line", {3, 0, 0.005, 100}, "three on a line"},
        {"three nodes a hair off a line, turned over", {3, 0, -0.005, 100}, "turned against the regions"},
        {"three nodes of a flat triangle", {3, 0, 0.02, 100}, nullptr},
        {"a hole's three nodes on a line", {3, -1, 0, 100}, nullptr},
        {"four nodes of no area", {4, 0, 0, 100}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NoRegionRule* r = noRegion(c.loop);
        EXPECT_EQ(nameOf(r ? r->name : nullptr), nameOf(c.rule));
    }
    // The turn must be truly positive: 20 is taken in, exactly 0 is not.
    EXPECT_TRUE(takesInAcrossItsEdge({8, 0, 20, 0}));
    EXPECT_FALSE(takesInAcrossItsEdge({8, 0, 0, 0}));
    EXPECT_FALSE(takesInAcrossItsEdge({8, -1, -20, 0}));
}

}  // namespace
