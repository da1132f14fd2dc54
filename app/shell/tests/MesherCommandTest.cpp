// The mesher's arguments: range and uniform mode, the model unit, the record.
#include "MesherCommand.h"

#include "BinderRunner.h"
#include "QZVZviData.h"
#include "TempDir.h"

#include <fstream>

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

// The binder's mesher run and the document's mesh command build their lines in
// one place: for inch geometry they differ only in the document's unit flag,
// and one size drops the quality pass in the binder's run alone. Both hand the
// mesher its geometry by name in its folder, the mesher's current folder.
TEST(BuildMesherCommand, TheBindersLineIsTheDocumentsWithoutTheUnit)
{
    testsupport::TempDir dir("mesher-lines");
    const std::string lin = (dir / "binder.lin").string(), mesher = (dir / "pellum").string();
    std::ofstream(lin) << "x";
    std::ofstream(mesher) << "x";
    struct Recording : BinderRunServices {
        std::string ProgramPath(const std::string& name) const override { return name; }
        int Run(Program, const std::vector<std::string>& argv, const std::string& in, std::string*) override
        {
            last = argv;
            folder = in;
            return 0;
        }
        std::vector<std::string> last;
        std::string folder;
    } services;
    ZviMeshGeneration record;
    ASSERT_EQ(RunMesher(services, lin, 0.5, 2.0, mesher), 0);
    EXPECT_EQ(services.folder, dir.path().string());
    std::vector<std::string> document = BuildMesherCommand(mesher, "binder.lin", 0.5f, 2.0f, 1, record);
    ASSERT_EQ(document.size(), services.last.size() + 2);
    EXPECT_EQ(std::vector<std::string>(document.end() - 2, document.end()), (std::vector<std::string>{"-s", "1"}));
    document.resize(document.size() - 2);
    EXPECT_EQ(services.last, document);
    ASSERT_EQ(RunMesher(services, lin, 0.5, 0.5, mesher), 0);
    EXPECT_EQ(Joined(services.last), "-l binder.lin -u 0.5");
}

}  // namespace
