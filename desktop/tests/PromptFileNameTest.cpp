#include "FrameFixture.h"

#include "FileDialogKinds.h"
#include "CDrevantoDoc.h"
#include "FrameIds.h"

using namespace frameid;

namespace {

struct PromptCase {
    char kind;
    const char* typed;     // the dialog's answer (file name in the program folder)
    int expectResult;
    const char* expectName;  // file name of the result ("" when refused)
    bool expectRefusal;
};

}  // namespace

TEST_F(FrameFixture, PromptFileNameRules)
{
    ASSERT_TRUE(Start());
    const PromptCase cases[] = {
        {'3', "part#1.zvi", 0, "", true},        // "#" refused for a deck
        {'4', "part#1.tif", 1, "part#1.tif", false},  // ... accepted for a picture
        {'5', "shape;2", 0, "", true},           // ";" refused for a LIN file
        {'3', "model", 1, "model.zvi", false},   // the deck extension appended
        {'4', "picture", 1, "picture.tif", false},
        {'6', "outline", 1, "outline.igs", false},  // entry 2 of the outline filter preselected
        {'<', "results", 1, "results.nas", false},
        {'7', "surf", 1, "surf.igs", false},
        {'5', "shape.lin", 1, "shape.lin", false},  // a typed extension stays
        // A typed extension of a type the command writes is taken whatever type is
        // chosen (the outline dialog preselects IGES); any other name gets the
        // chosen type's extension.
        {'6', "sq_alu_blank2.dxf", 1, "sq_alu_blank2.dxf", false},
        {'6', "sq_alu_blank2.IGES", 1, "sq_alu_blank2.IGES", false},
        {'6', "sq_alu_blank2dxf", 1, "sq_alu_blank2dxf.igs", false},
        {'6', "blank.v2", 1, "blank.v2.igs", false},
        {'7', "surf.dxf", 1, "surf.dxf", false},  // the blank is written as DXF in every format
        {'8', "both.dxf", 1, "both.dxf", false},
        {'4', "picture.png", 1, "picture.png.tif", false},
        {'4', "picture.JPEG", 1, "picture.JPEG", false},
        {'<', "results.txt", 1, "results.txt.nas", false},
        {'<', "results.mod", 1, "results.mod", false},
        {'3', "model.v2", 1, "model.v2.zvi", false},
    };
    const QString folder = QString::fromStdString((dir.path() / "bin").string()) + u'/';
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + c.typed);
        boxes.Clear();
        dialogs.AnswerFile(folder + QString::fromUtf8(c.typed));
        QString name;
        EXPECT_EQ(app->PromptFileName(name, kStrSaveTitle, 6, false, c.kind), c.expectResult);
        EXPECT_EQ(BoxesWith(kStrBadFileName), c.expectRefusal ? 1 : 0);
        if (c.expectResult == 1) {
            EXPECT_EQ(name, folder + QString::fromUtf8(c.expectName));
            EXPECT_EQ(app->WorkingFolder(), folder);
        }
    }
    EXPECT_EQ(dialogs.FileRequests().back().title, QString::fromUtf8("Speichern unter"));
    EXPECT_EQ(dialogs.FileRequests().back().filters.size(), 1u);
}

TEST_F(FrameFixture, PromptFileNameCancelKeepsTheProposalAndChecksIt)
{
    ASSERT_TRUE(Start());
    dialogs.AnswerCancel();
    QString name = QStringLiteral("proposed%name");
    EXPECT_EQ(app->PromptFileName(name, kStrSaveTitle, 6, false, '3'), 0);
    EXPECT_EQ(BoxesWith(kStrBadFileName), 1);
    EXPECT_EQ(app->PromptFileName(name, kStrSaveTitle, 6, false, '?'), 0);  // no such kind
}

TEST(FileDialogKindsTest, DefaultExtensionFollowsTheChosenEntry)
{
    EXPECT_STREQ(DefaultExtension(*FindFileDialogKind('4'), 2), ".jpg");
    EXPECT_STREQ(DefaultExtension(*FindFileDialogKind('6'), 1), ".dxf");
    EXPECT_STREQ(DefaultExtension(*FindFileDialogKind('<'), 2), ".mod");
    EXPECT_STREQ(DefaultExtension(*FindFileDialogKind('2'), 3), "");
    EXPECT_EQ(FindFileDialogKind('6')->preselected, 2);
    EXPECT_TRUE(RefusedFileName("a%b"));
    EXPECT_FALSE(RefusedFileName("a-b_c.zvi"));
}

TEST(ResultExportNameTest, StemIsCutBeforeItsLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"cup", "cup_res"}, {"cup.v2", "cup_res"}, {"a.b.c", "a.b_res"}, {".hidden", ".hidden_res"}, {"", "_res"}};
    for (const auto& [stem, expected] : cases)
        EXPECT_EQ(CDrevantoApp::ResultExportName(stem), QString::fromUtf8(expected)) << stem;
}

TEST_F(FrameFixture, BlankExportOffersTheFiltersOfTheExportFormat)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_stem = "cup";
    const std::pair<int, size_t> formats[] = {{0, 1u}, {1, 2u}, {2, 1u}};  // surface, outline, both
    for (const auto& [format, filters] : formats) {
        doc.m_exportFormat = format;
        dialogs.AnswerCancel();
        Frame().SendCommand(kExportBlank);
        const ui::FileDialogRequest& request = dialogs.FileRequests().back();
        EXPECT_EQ(request.filters.size(), filters) << format;
        EXPECT_EQ(request.initialPath, QStringLiteral("cup_blank"));
        EXPECT_EQ(request.selectedFilter, format == 1 ? 1 : 0);  // the outline kind preselects IGES
    }
}
