#include "ProfileLoop.h"

#include <gtest/gtest.h>

namespace {

// Lines from corner to corner, each tied to the next, the last to the first.
struct Chain {
    std::vector<ProfileLine> lines;
    std::vector<int> ties;
};

Chain Polygon(const std::vector<ProfilePoint>& corners)
{
    Chain c;
    const int n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i) {
        const ProfilePoint& a = corners[i];
        const ProfilePoint& b = corners[(i + 1) % n];
        c.lines.push_back({a[0], a[1], b[0], b[1]});
        c.ties.push_back((i + 1) % n);
    }
    return c;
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
    // The closing point repeated: its line of no length drops out.
    Chain repeated = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    const Case cases[] = {
        {"square", Polygon({{0, 0}, {0.1, 0}, {0.1, 0.05}, {0, 0.05}}), true, 4, ""},
        {"clockwise", Polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), true, 4, ""},
        {"collinear corner kept", Polygon({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}}), true, 4, ""},
        {"closing point repeated", repeated, true, 4, ""},
        {"bow-tie", Polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), false, 0, "the profile crosses itself"},
        {"touching at a corner", Polygon({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}), false, 0,
         "the profile crosses itself"},
        {"spike folding back", Polygon({{0, 0}, {2, 0}, {3, 0}, {2, 0.0}, {2, 1}, {0, 1}}), false, 0,
         "the profile crosses itself"},
        {"one line", Polygon({{0, 0}}), false, 0, "the profile encloses no area"},
        {"flat", Polygon({{0, 0}, {1, 0}, {2, 0}}), false, 0, "the profile crosses itself"},
        {"untied", untied, false, 0, "the end of line 3 is tied to no line"},
        {"gap at a tie", gap, false, 0, "the end of line 1 does not meet the start of line 2"},
        {"tie to a line elsewhere", shortLoop, false, 0, "the end of line 2 does not meet the start of line 1"},
        {"no line", Chain{}, false, 0, "the profile has no line"},
    };
    for (const Case& c : cases) {
        std::vector<ProfilePoint> polygon;
        std::string why;
        EXPECT_EQ(ClosedProfileLoop(c.chain.lines, c.chain.ties, polygon, why), c.closed) << c.name << ": " << why;
        if (c.closed) EXPECT_EQ(polygon.size(), c.corners) << c.name;
        else EXPECT_EQ(why, c.why) << c.name;
    }
}
