// The patch plans of the worked cases, and the spreading of reductions.
#include "PatchMesh.h"

#include <gtest/gtest.h>

using namespace pellum::patch;

namespace {

struct PlanCase {
    int s[5];
    std::vector<PlanEntry> plan;
};

TEST(PatchPlan, WorkedCases)
{
    const PlanCase cases[] = {
        {{0, 5, 2, 5, 2}, {{4, 0, 0}}},
        {{0, 3, 3, 5, 3}, {{7, 3, 0}, {4, 0, 0}}},
        {{0, 8, 5, 4, 5}, {{7, 1, 0}, {7, 1, 0}, {4, 0, 0}}},
        {{0, 1, 4, 3, 2}, {{6, 3, 0}, {6, 3, 0}, {4, 0, 0}}},
        {{0, 2, 6, 5, 2}, {}},
        // The trapezoid of the acceptance case: bottom 10, top 6, legs 5.
        {{0, 10, 5, 6, 5}, {{7, 1, 0}, {7, 1, 0}, {4, 0, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<PlanEntry> plan;
        PlanSides ps;
        ASSERT_TRUE(buildPlan(c.s, plan, ps));
        EXPECT_EQ(plan, c.plan) << "sides " << c.s[1] << "," << c.s[2] << "," << c.s[3] << ","
                                << c.s[4];
    }
}

TEST(PatchPlan, SidesOfThePlanning)
{
    const int s[5] = {0, 8, 5, 4, 5};
    std::vector<PlanEntry> plan;
    PlanSides ps;
    buildPlan(s, plan, ps);
    EXPECT_EQ(ps.L, 1);
    EXPECT_EQ(ps.Mo, 4);
    EXPECT_EQ(ps.Y, 4);
}

TEST(PatchPlan, RingFirstWhenEverySideIsLongEnough)
{
    const int s[5] = {0, 6, 8, 8, 8};
    std::vector<PlanEntry> plan;
    PlanSides ps;
    buildPlan(s, plan, ps);
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.front(), (PlanEntry{1, 0, 0}));
    EXPECT_EQ(plan.back(), (PlanEntry{4, 0, 0}));
}

TEST(SpreadCounts, TriangularPassStopsAtTheWantedReduction)
{
    std::vector<PlanEntry> plan = {{3, 1, 0}, {3, 1, 0}, {3, 1, 0}, {4, 0, 0}};
    SPREAD_COUNTS(plan, 2, 3, 10, 1, 3);
    EXPECT_EQ(plan[0].count, 1);
    EXPECT_EQ(plan[1].count, 1);
    EXPECT_EQ(plan[2].count, 0);
}

TEST(SpreadCounts, BudgetPassAddsOneWhereItFits)
{
    // Two kind-3 entries, P = 2: pass 1 gives the first entry 1, then the
    // budget pass (B = 6) adds to entries whose count fits half the rest.
    std::vector<PlanEntry> plan = {{3, 1, 0}, {3, 1, 0}, {4, 0, 0}};
    SPREAD_COUNTS(plan, 3, 2, 6, 1, 3);
    EXPECT_EQ(plan[0].count, 2);  // 1 <= 6/2: grows to 2, B = 4
    EXPECT_EQ(plan[1].count, 1);  // 0 <= 4/2: grows to 1, T reaches 3
}

}  // namespace
