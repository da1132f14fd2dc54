/*
 * Checks ClosedProfileRegions against tables of small profiles: single loops that pass or fail,
 * nested loops that become outlines and holes, and loops that meet one another. Chain builds the
 * two parallel inputs, lines and ties, from corner lists, and some cases then spoil one entry to
 * provoke a single message. Ties are 0-based indexes, while the expected messages count lines from
 * 1.
 */
#include "ProfileLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lines from corner to corner, each tied to the next, the last to the first;
// the lines of further loops counted on after the ones before.
struct Chain {
    // Both vectors grow together: ties[i] belongs to lines[i] and holds an index into lines.
    std::vector<ProfileLine> lines;
    std::vector<int> ties;

    // Appends one closed loop and returns the chain itself, so that calls can be strung together.
    // After a square, a second loop of four gets indexes 4 to 7, and its last tie leads back to 4.
    // A single corner gives one line of no length tied to itself.
    Chain& Loop(const std::vector<ProfilePoint>& corners)
    {
        const int first = static_cast<int>(lines.size());
        const int n = static_cast<int>(corners.size());
        for (int i = 0; i < n; ++i) {
            const ProfilePoint& a = corners[i];
            const ProfilePoint& b = corners[(i + 1) % n];
            lines.push_back({a[0], a[1], b[0], b[1]});
            ties.push_back(first + (i + 1) % n);
        }
        return *this;
    }
};

Chain Polygon(const std::vector<ProfilePoint>& corners) { return Chain().Loop(corners); }

// Counter-clockwise for a positive side, so twice its signed area is 2 * side * side.
std::vector<ProfilePoint> Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

std::vector<ProfilePoint> Clockwise(std::vector<ProfilePoint> corners)
{
    std::reverse(corners.begin(), corners.end());
    return corners;
}

}  // namespace

TEST(ProfileLoop, ClosedSimpleOutlinesPassAndOthersSayWhy)
{
    struct Case {
        const char* name;
        Chain chain;
        bool closed;
        std::size_t corners;
        const char* why;
    };
    Chain untied = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    untied.ties[2] = -1;
    Chain gap = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    gap.lines[1].x1 = 1.001;
    Chain shortLoop = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    shortLoop.ties[1] = 0;
    // Lines 1 and 3 both tied to line 2.
    Chain twoTies = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    twoTies.lines[2] = {1, 1, 1, 0};
    twoTies.ties[2] = 1;
    // The closing point repeated: its line of no length drops out.
    Chain repeated = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    // Refused cases have 0 corners, which is not compared. The "flat" case counts as crossing
    // itself rather than as having no area, because its last line runs back over the first two. In
    // "touching at a corner" the point (1, 1) is visited twice.
    const Case cases[] = {
        {"square", Polygon({{0, 0}, {0.1, 0}, {0.1, 0.05}, {0, 0.05}}), true, 4, ""},
        {"clockwise", Polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), true, 4, ""},
        {"collinear corner kept", Polygon({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}}), true, 4, ""},
        {"closing point repeated", repeated, true, 4, ""},
        {"bow-tie", Polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), false, 0, "the loop from line 1 crosses itself"},
        {"touching at a corner", Polygon({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}), false, 0,
         "the loop from line 1 crosses itself"},
        {"spike folding back", Polygon({{0, 0}, {2, 0}, {3, 0}, {2, 0.0}, {2, 1}, {0, 1}}), false, 0,
         "the loop from line 1 crosses itself"},
        {"one line", Polygon({{0, 0}}), false, 0, "the loop from line 1 encloses no area"},
        {"flat", Polygon({{0, 0}, {1, 0}, {2, 0}}), false, 0, "the loop from line 1 crosses itself"},
        {"untied", untied, false, 0, "the end of line 3 is tied to no line"},
        {"gap at a tie", gap, false, 0, "the end of line 1 does not meet the start of line 2"},
        {"tie to a line elsewhere", shortLoop, false, 0, "the end of line 2 does not meet the start of line 1"},
        {"two ties to one line", twoTies, false, 0, "the start of line 2 is tied to the ends of two lines"},
        {"no line", Chain{}, false, 0, "the profile has no line"},
    };
    for (const Case& c : cases) {
        std::vector<ProfileRegion> regions;
        std::string why;
        EXPECT_EQ(ClosedProfileRegions(c.chain.lines, c.chain.ties, regions, why), c.closed) << c.name << ": " << why;
        if (c.closed) {
            // ASSERT rather than EXPECT, since the lines below index regions[0]; a failure ends
            // the whole test, not just this case.
            ASSERT_EQ(regions.size(), 1u) << c.name;
            EXPECT_EQ(regions[0].outline.size(), c.corners) << c.name;
            // Holds for the clockwise case too, so the outline must have been turned round.
            EXPECT_GT(TwiceSignedArea(regions[0].outline), 0) << c.name;
            EXPECT_TRUE(regions[0].holes.empty()) << c.name;
        } else {
            EXPECT_EQ(why, c.why) << c.name;
        }
    }
}

// Loops inside an even number of others are outlines, the others holes of the
// loop directly around them; either turn of a loop gives the same regions.
TEST(ProfileLoop, NestedLoopsGiveOutlinesWithTheirHoles)
{
    struct Case {
        const char* name;
        Chain chain;
        std::vector<std::size_t> holesOfRegion;  // one entry a region, in the order of the outlines' first lines
        std::vector<double> twiceArea;           // the regions' outlines
    };
    // In "island in a hole" the square of side 2 lies inside two loops, an even number, so it is a
    // region of its own with twice the area 2 * 2 * 2 = 8. In "hole first" the plate is still the
    // outline although its lines come second.
    const Case cases[] = {
        {"plate with two holes", Chain().Loop(Square(0, 0, 10)).Loop(Square(1, 1, 2)).Loop(Clockwise(Square(5, 5, 2))),
         {2}, {200}},
        {"hole first, clockwise plate", Chain().Loop(Square(1, 1, 2)).Loop(Clockwise(Square(0, 0, 10))), {1}, {200}},
        {"two plates", Chain().Loop(Square(0, 0, 10)).Loop(Square(20, 0, 5)), {0, 0}, {200, 50}},
        {"island in a hole", Chain().Loop(Square(0, 0, 10)).Loop(Square(2, 2, 6)).Loop(Square(4, 4, 2)), {1, 0},
         {200, 8}},
    };
    for (const Case& c : cases) {
        std::vector<ProfileRegion> regions;
        std::string why;
        ASSERT_TRUE(ClosedProfileRegions(c.chain.lines, c.chain.ties, regions, why)) << c.name << ": " << why;
        ASSERT_EQ(regions.size(), c.holesOfRegion.size()) << c.name;
        for (std::size_t r = 0; r < regions.size(); ++r) {
            // Exact comparison works because the small whole coordinates make the products and
            // sums exact in a double.
            EXPECT_EQ(TwiceSignedArea(regions[r].outline), c.twiceArea[r]) << c.name << ", region " << r;
            ASSERT_EQ(regions[r].holes.size(), c.holesOfRegion[r]) << c.name << ", region " << r;
            // The first case gives one hole in each turn, yet both must come out clockwise.
            for (const ProfilePolygon& hole : regions[r].holes)
                EXPECT_LT(TwiceSignedArea(hole), 0) << c.name << ", region " << r;
        }
    }
}

TEST(ProfileLoop, LoopsThatMeetAreRefusedByName)
{
    struct Case {
        const char* name;
        Chain chain;
        const char* why;
    };
    const Case cases[] = {
        {"hole crossing the outline", Chain().Loop(Square(0, 0, 10)).Loop(Square(8, 4, 4)),
         "the loop from line 1 crosses or touches the loop from line 5"},
        {"hole touching the outline at a corner", Chain().Loop(Square(0, 0, 10)).Loop({{0, 0}, {2, 1}, {1, 2}}),
         "the loop from line 1 crosses or touches the loop from line 5"},
        {"plates sharing a side", Chain().Loop(Square(0, 0, 10)).Loop(Square(10, 0, 10)).Loop(Square(30, 0, 1)),
         "the loop from line 1 crosses or touches the loop from line 5"},
        {"a second loop crossing itself", Chain().Loop(Square(0, 0, 10)).Loop({{1, 1}, {3, 3}, {3, 1}, {1, 3}}),
         "the loop from line 5 crosses itself"},
    };
    for (const Case& c : cases) {
        std::vector<ProfileRegion> regions;
        std::string why;
        EXPECT_FALSE(ClosedProfileRegions(c.chain.lines, c.chain.ties, regions, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        // A refusal hands out no partial result, even where the first loop alone would make a good
        // region.
        EXPECT_TRUE(regions.empty()) << c.name;
    }
}
