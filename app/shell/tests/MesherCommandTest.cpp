// The mesher's arguments: range and uniform mode, the model unit, the record.
#include "MesherCommand.h"

#include "QZVZviData.h"

#include <gtest/gtest.h>

namespace {

constexpr float kMm = 0.03937007874015748f;

std::string Joined(const std::vector<std::string>& argv)
{
    std::string line;
    for (std::size_t i = 1; i < argv.size(); ++i)
        line += (i > 1 ? " " : "") + argv[i];
    return line;
}

TEST(BuildMesherCommand, RangeOrUniformInTheModelUnit)
{
    struct Case {
        float minimum, maximum;
        int unit;
        const char* line;
        int uniform;
    };
    const Case cases[] = {
        {2 * kMm, 20 * kMm, 2, "-q -l /m/velt.lin -v 2,20,0.05 -s 2", 0},
        {2 * kMm, 2 * kMm, 2, "-q -l /m/velt.lin -u 2 -s 2", 1},
        // Below 0.001 inch apart counts as equal.
        {0.1f, 0.1009f, 1, "-q -l /m/velt.lin -u 0.1 -s 1", 1},
        {0.1f, 0.101f, 1, "-q -l /m/velt.lin -v 0.1,0.101,0.05 -s 1", 0},
    };
    for (const Case& c : cases) {
        ZviMeshGeneration record;
        const auto argv = BuildMesherCommand("/bin/pellum", "/m/velt.lin", c.minimum, c.maximum, c.unit, record);
        ASSERT_FALSE(argv.empty());
        EXPECT_EQ(argv[0], "/bin/pellum");
        EXPECT_EQ(Joined(argv), c.line);
        EXPECT_EQ(record.uniform, c.uniform);
        EXPECT_EQ(record.state, 0);
        EXPECT_FLOAT_EQ(static_cast<float>(record.elementSize), c.minimum);
        EXPECT_FLOAT_EQ(static_cast<float>(record.maxElementSize), c.maximum);
        EXPECT_DOUBLE_EQ(record.chordalRatio, c.uniform ? 0.0 : 0.05);
        if (c.uniform) {
            EXPECT_FLOAT_EQ(static_cast<float>(record.uniformSize), c.minimum);
        }
    }
}

TEST(BuildMesherCommand, AnUnknownModelUnitGivesNoCommand)
{
    ZviMeshGeneration record;
    EXPECT_TRUE(BuildMesherCommand("/bin/pellum", "/m/a b.lin", 1, 2, 3, record).empty());
    EXPECT_EQ(record.uniform, -1);
}

}  // namespace
