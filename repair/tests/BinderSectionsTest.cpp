// A section profile cut across a flat strip: the cuts closer than 0.001 along
// the section are one point, whichever side of the points taken before they lie.
#include <gtest/gtest.h>

#include <vector>

#include "BinderCore.h"
#include "BinderSections.h"

namespace {

// Two quads along x from 0 to 1, stacked in y at the heights given.
std::unique_ptr<BinderRecord> Strip(float y0, float y1, float y2)
{
    const std::vector<float> xyz = {0, y0, 0, 1, y0, 0, 0, y1, 0, 1, y1, 0, 0, y2, 0, 1, y2, 0};
    const std::vector<int> ids = {1, 2, 3, 4, 5, 6}, elements = {1, 2, 4, 3, 3, 4, 6, 5}, elementIds = {1, 2};
    return BuildBinderRecord(elements.data(), xyz.data(), 6, 2, ids.data(), elementIds.data());
}

TEST(BinderSections, CutsCloserThanAThousandthAlongTheSectionAreOnePoint)
{
    // The section x = 0.5 runs along -y: the parameter s of a cut is -y.
    const struct {
        float y0, y1, y2;
        std::vector<float> s;
    } cases[] = {
        {0.0f, 0.0005f, 1.0f, {-1.0f, 0.0f}},   // the second cut just below the first
        {1.0f, 0.9995f, 0.0f, {-1.0f, 0.0f}},   // just above it
        {0.0f, 0.5f, 1.0f, {-1.0f, -0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y1);
        const std::unique_ptr<BinderRecord> record = Strip(c.y0, c.y1, c.y2);
        ASSERT_NE(record, nullptr);
        PointChain profile;
        ASSERT_EQ(CutSectionProfile(*record, 1.0, 0.0, -0.5, profile), 0);
        std::vector<float> s;
        for (const ChainPoint& p : profile.points) s.push_back(p.s);
        ASSERT_EQ(s.size(), c.s.size());
        for (std::size_t k = 0; k < s.size(); ++k) EXPECT_NEAR(s[k], c.s[k], 0.0006f) << k;
    }
}

}  // namespace
