// Mesh-repair settings: setters and their bounds, the settings file both ways,
// and the messages of the reader statuses.

#include "MeshCheckCounts.h"
#include "MeshRepairSettings.h"
#include "MessageSink.h"
#include "QZVException.h"
#include "QZVFileErrorReport.h"
#include "QZVMeshRepairSettingsReader.h"
#include "QZVMeshRepairSettingsWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(MeshRepairSettings, SettersKeepTheirBoundsExclusive)
{
    MeshRepairSettings s;
    EXPECT_EQ(s.SetAspectRatio(3.0), 1);
    EXPECT_EQ(s.m_aspectRatio, 5.0);
    EXPECT_EQ(s.SetAspectRatio(3.0001), 0);
    EXPECT_EQ(s.SetFoldedAngle(180.0), 1);
    EXPECT_EQ(s.SetFoldedAngle(90.5), 0);
    EXPECT_EQ(s.SetCurvature(0.0), 1);
    EXPECT_EQ(s.SetJacobianRatio(1.0), 1);
    // Kinds 18 and 19 are on in a fresh object. 20 and -1 lie outside the switchable kinds and
    // must answer false; 20 is also the number ClampMeshCheckKind gives for anything out of range.
    EXPECT_TRUE(s.IsCheckEnabled(18));
    EXPECT_TRUE(s.IsCheckEnabled(19));
    EXPECT_FALSE(s.IsCheckEnabled(20));
    EXPECT_FALSE(s.IsCheckEnabled(-1));
    s.m_checkOrientation = 0;
    EXPECT_FALSE(s.IsCheckEnabled(8));
    // Hanging nodes are examined with the connectivity.
    s.m_checkConnectivitySplit = 0;
    // One flag governs two kinds: clearing it turns off 6 and also 19, which was on a few lines
    // above.
    EXPECT_FALSE(s.IsCheckEnabled(6));
    EXPECT_FALSE(s.IsCheckEnabled(19));
    // Two flags are cleared and two thresholds changed by now, so SetDefaults has real values to
    // put back before the comparison with a fresh object.
    s.SetDefaults();
    EXPECT_TRUE(s == MeshRepairSettings());
}

TEST(MeshRepairSettings, FileRoundTripAndBadFiles)
{
    MeshRepairSettings s;
    s.m_checkFreeNode = 0;
    s.m_quadMaxAngleFlag = 0;
    // 7.25 differs from the default 5.0, so a reader that left its target untouched could not
    // pass. Its text is also the mark that the edits below search for.
    s.SetAspectRatio(7.25);
    s.SetQuadMaxAngle(140.0);
    const testsupport::TempDir dir("mesh_repair");
    const auto path = dir / "meshRepair.cfg";
    QZVMeshRepairSettingsWriter(&s).Write(path);
    MeshRepairSettings back;
    QZVMeshRepairSettingsReader(&back).Read(path);
    EXPECT_TRUE(back == s);

    const std::string good = QZVMeshRepairSettingsWriter(&s).WriteToText();
    // A threshold out of its bounds keeps the default; a truncated file or a word throws.
    std::string outOfBounds = good;
    // The replacement has the same four characters, so the rest of the text stays as written. 2.00
    // lies below the exclusive bound of 3.0.
    outOfBounds.replace(outOfBounds.find("7.25"), 4, "2.00");
    MeshRepairSettings r;
    QZVMeshRepairSettingsReader(&r).ReadText(outOfBounds, "meshRepair.cfg");
    // The refused ratio stays at 5.0 while 140.0 from the same text still arrives: one bad
    // threshold does not stop the read.
    EXPECT_EQ(r.m_aspectRatio, 5.0);
    EXPECT_EQ(r.m_quadMaxAngle, 140.0);
    struct Case {
        std::string text;
        const char* expect;
    };
    // The first text stops just before the ratio's value, the second has a word where its third
    // line needs a number, and the third is a single line of 300 digits against a limit of 256.
    const Case cases[] = {{good.substr(0, good.find("7.25")), "end of file"},
                          {"1\n1\nyes\n", "line 3"},
                          {std::string(300, '1') + "\n", "longer than 256"}};
    for (const Case& c : cases) {
        MeshRepairSettings bad;
        bad.m_aspectRatio = 9.0;
        try {
            QZVMeshRepairSettingsReader(&bad).ReadText(c.text, "meshRepair.cfg");
            // Without this line a reader that took the text silently would pass, because the
            // checks stand only in the catch block.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const QZVException& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

namespace {
// Keeps each message in order of arrival, so a test can check both the number of messages and
// their sequence.
struct RecordingSink : MessageSink {
    std::vector<std::pair<int, std::string>> shown;
    void ShowMessage(int id, const std::string& text) override { shown.emplace_back(id, text); }
};
}  // namespace

TEST(FileErrorReport, StatusesMapToTheirMessagesThroughTheSink)
{
    RecordingSink sink;
    MessageSink* old = SetMessageSink(&sink);
    QZVFileErrorReport(0).ShowMessage();
    QZVFileErrorReport(304).ShowMessage();
    QZVFileErrorReport(302).ShowMessage();
    QZVFileErrorReport(101).ShowMessage();
    // The former sink goes back before the first ASSERT, which may leave the test early; otherwise
    // the global pointer would outlive the local sink.
    SetMessageSink(old);
    // Four reports but three messages: status 0 shows nothing, so shown[0] belongs to status 304.
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0], (std::pair<int, std::string>{62802, "Kann keinen Speicher belegen!"}));
    EXPECT_EQ(sink.shown[1].first, 62811);
    EXPECT_EQ(sink.shown[2], (std::pair<int, std::string>{62809, "ZVI Datei fehlerhaft!"}));
    for (int status : {102, 201, 202, 203, 301, 303, 305}) {
        const int id = QZVFileErrorReport(status).GetMessageId();
        EXPECT_GE(id, 62802);
        EXPECT_LE(id, 62811);
        EXPECT_FALSE(QZVFileErrorReport(status).GetText().empty());
    }
}

TEST(MeshCheckCounts, DefectListLines)
{
    MeshRepairSettings settings;
    settings.m_checkFreeNode = 0;
    // Indexed by the kind number, so the order in which the entries are filled does not matter.
    int run[MeshCheckCounts::kKinds] = {};
    run[1] = 3;    // free nodes, but the check is off
    run[2] = -2;   // a negative count is kept as 0
    run[11] = 4;   // aspect ratio
    run[8] = 1;    // orientation
    MeshCheckCounts counts;
    counts.SetFromCheck(run, settings);
    EXPECT_EQ(counts.GetCount(1), 0);
    EXPECT_EQ(counts.GetCount(2), 0);
    EXPECT_EQ(counts.GetDefectKindCount(), 2);
    // FormatEntry takes a position from 1 among the kinds with a count above 0, sorted by kind
    // number. Kind 8 therefore comes before kind 11, and the number in front is the count.
    // Positions 0 and 3 have no entry.
    EXPECT_EQ(counts.FormatEntry(1), "1 - Orientaion");
    EXPECT_EQ(counts.FormatEntry(2), "4 - Aspect Ratio*");
    EXPECT_EQ(counts.FormatEntry(3), "0 - Undefined");
    EXPECT_EQ(counts.FormatEntry(0), "0 - Undefined");
    settings.m_checkFreeNode = 1;
    // The settings are applied when the counts are taken over: the same run now yields kind 1 as
    // the first entry.
    counts.SetFromCheck(run, settings);
    EXPECT_EQ(counts.FormatEntry(1), "3 - Free Node");
    counts.Reset();
    EXPECT_EQ(counts.GetDefectKindCount(), 0);
    // Pairs of input and result: 0 to 20 stay as they are, and both -1 and 21 become 20.
    const int clamp[][2] = {{-1, 20}, {0, 0}, {19, 19}, {20, 20}, {21, 20}, {8, 8}};
    for (const auto& c : clamp) EXPECT_EQ(ClampMeshCheckKind(c[0]), c[1]);
    EXPECT_STREQ(MeshCheckKindName(8), "Orientaion");
    EXPECT_STREQ(MeshCheckKindName(-1), "Undefined");
    EXPECT_STREQ(MeshCheckKindName(25), "Undefined");
}
