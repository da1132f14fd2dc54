#include "ShellTestSupport.h"
#include "DocTestAccess.h"

#include "PartModel.h"
#include "QZVFLDData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

TEST(DocCore, ProjectFileNames)
{
    ShellFolders f;
    CDrevantoDoc doc(f.Paths());
    ASSERT_EQ(doc.SetProjectFileNames("/home/anna/parts/door.igs"), 0);
    EXPECT_EQ(doc.m_deckPath, "/home/anna/parts/door.zvi");
    EXPECT_EQ(doc.m_workLinPath, "/home/anna/parts/velt.lin");
    EXPECT_EQ(doc.m_binderLinPath, "/home/anna/parts/door-binder.lin");
    EXPECT_EQ(doc.m_linPath, "/home/anna/parts/door.lin");
    EXPECT_EQ(doc.m_folder, "/home/anna/parts/");
    EXPECT_EQ(doc.m_stem, "door");
    const char* suffixes[] = {".jad", ".sum", ".zvo", ".spi", ".spo", "-binder.zvi", "-binder.jad", "-binder.sum",
                              "-binder.zvo"};
    for (int i = 0; i < CDrevantoDoc::kRunFileCount; ++i)
        EXPECT_EQ(doc.m_runFiles[static_cast<std::size_t>(i)], std::string("/home/anna/parts/door") + suffixes[i]);

    // Dots in the folder, blanks, quotes and semicolons in the name; no folder at all.
    ASSERT_EQ(doc.SetProjectFileNames("/data/v1.2/job.x/it's a; \"part\".v2.step"), 0);
    EXPECT_EQ(doc.m_stem, "it's a; \"part\".v2");
    EXPECT_EQ(doc.m_deckPath, "/data/v1.2/job.x/it's a; \"part\".v2.zvi");
    ASSERT_EQ(doc.SetProjectFileNames("cup.nas"), 0);
    EXPECT_EQ(doc.m_deckPath, "cup.zvi");
    EXPECT_EQ(doc.m_workLinPath, "velt.lin");

    // A path whose names would not fit is refused and changes nothing: a
    // folder whose "<folder>/door-binder.zvi" passes the document's 999
    // characters, or a name past the file system's 255 with what the project
    // adds to it.
    std::string folder;
    while (folder.size() < 800) folder += "/" + std::string(199, 'd');
    for (const std::size_t length : {983u, 984u}) {
        const std::string deep = folder + "/" + std::string(length - folder.size() - 1, 'e');
        EXPECT_EQ(doc.SetProjectFileNames(deep + "/door.igs"), length == 984 ? 1 : 0) << length;
    }
    ASSERT_EQ(doc.SetProjectFileNames("cup.nas"), 0);
    EXPECT_EQ(doc.SetProjectFileNames("/" + std::string(228, 'a') + ".igs"), 1);
    EXPECT_EQ(doc.m_deckPath, "cup.zvi");
    EXPECT_EQ(doc.SetProjectFileNames("/" + std::string(227, 'a') + ".igs"), 0);
}

TEST(DocCore, ConstructionDefaultsAndModelReset)
{
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths(), &ui);
    EXPECT_EQ(doc.m_inputKind, CDrevantoDoc::kInputNone);
    EXPECT_EQ(doc.m_pickMode, 5);
    EXPECT_EQ(doc.m_springbackPickMode, 3);
    EXPECT_EQ(doc.m_springbackScale, -1.0f);
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kSpringbackOutdated));
    EXPECT_EQ(doc.m_repairOnLoad, 1);
    EXPECT_TRUE(doc.m_deckPath.empty());
    EXPECT_EQ(doc.m_partModel, nullptr);

    DocTestAccess::SetAll(doc, true);
    DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, false);
    doc.m_pickMode = 2;
    doc.m_undoKind = 3;
    doc.m_materialName = "DC04";
    doc.m_conditionSelectors = {2, 1};
    doc.m_springbackPickMode = 0;
    doc.m_fldData.push_back(std::make_unique<QZVFLDData>());
    doc.EnsureReportData();
    doc.ResetModelState();
    for (int i = 0; i < CDrevantoDoc::kStateFlagCount; ++i) {
        const int expected = i == CDrevantoDoc::kSpringbackOutdated || i == CDrevantoDoc::kSectionPagesOutdated ||
                             i == CDrevantoDoc::kGeometryLoaded;
        EXPECT_EQ(doc.IsSet(static_cast<CDrevantoDoc::StateFlag>(i)), expected != 0) << "flag " << i + 1;
    }
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kModelReset));
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kHolesFound));
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kDocFlagSpare));  // left
    EXPECT_EQ(doc.m_pickMode, 5);
    EXPECT_EQ(doc.m_undoKind, 0);
    EXPECT_TRUE(doc.m_materialName.empty());
    EXPECT_EQ(doc.m_conditionSelectors[0], 0);
    EXPECT_EQ(doc.m_springbackPickMode, 3);
    EXPECT_TRUE(doc.m_fldData.empty());
    EXPECT_EQ(doc.GetReportData(), nullptr);
}

TEST(DocCore, StatusTextGoesToThePromptBar)
{
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths());
    doc.SetStatusText("nobody listens", 0);  // no frame yet: nothing happens
    doc.SetUi(&ui);
    doc.SetStatusTextId(62998, 1);
    EXPECT_EQ(ui.prompts[1], "velt.lin");
    doc.SetStatusTextId(1, 1);  // no text for the id: the pane keeps its text
    EXPECT_EQ(ui.prompts[1], "velt.lin");
    doc.SetStatusText("Vernetzen", 0);
    doc.ClearStatusText();
    EXPECT_EQ(ui.prompts[0], "");
    EXPECT_EQ(ui.prompts[1], "");
}

}  // namespace

// A deck that breaks off is refused with the reader's words below the box's own:
// the line and the record that broke off. The deck stays as it was.
TEST(DocCore, DeckCutShortNamesTheRecordThatBrokeOff)
{
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths(), &ui);
    const std::string whole = ReadText(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi");
    const std::size_t record = whole.find("\n650 1 1 0 1 ");
    ASSERT_NE(record, std::string::npos);
    const std::string cut = whole.substr(0, record + 8);  // "650 1 1" and no more
    const long line = std::count(cut.begin(), cut.end(), '\n') + 1;
    const fs::path deck = f.dir.path() / "cut.zvi";
    WriteText(deck, cut);
    EXPECT_EQ(doc.OpenModel(deck), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "ZVI Datei fehlerhaft!\nInput error: " + deck.string() + ", line " +
                                  std::to_string(line) +
                                  ": element: the record breaks off where the file ends: the deck is cut short");
    EXPECT_EQ(doc.m_partModel, nullptr);
    EXPECT_EQ(ReadText(deck), cut);
}

// A NASTRAN mesh file refused is named with the reader's words below the box's own:
// a node card whose x ran over its 8 columns.
TEST(DocCore, NastranCardRefusedNamesItsLine)
{
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths(), &ui);
    const fs::path mesh = f.dir.path() / "pushed.bdf";
    WriteText(mesh, "BEGIN BULK\nGRID    1       0       55.000000000000040.000000.00E+00\nENDDATA\n");
    EXPECT_EQ(doc.OpenModel(mesh), 1);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "NASTRAN Datei fehlerhaft!\nInput error: " + mesh.string() +
                                      ", line 2: GRID 1: displacement system '0.00E+00' is a real, not an integer: a "
                                      "field before it runs over its 8 columns");
    EXPECT_EQ(doc.m_partModel, nullptr);
}
