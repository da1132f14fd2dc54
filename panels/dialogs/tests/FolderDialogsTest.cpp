// The material-database folder dialog and the folder picker with scripted answers.
#include "UiTestEnvironment.h"

#include "CMaterialFolderDialog.h"
#include "CSelectFolderDialog.h"
#include "SkinResources.h"
#include "TempDir.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ui;

namespace {

class FolderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
    }
    // Turns a path into the string type that the dialogs take and return, so both can be compared
    // directly.
    static QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
};

TEST_F(FolderDialogsTest, PickerRefusesDoubledSeparatorsAndCreatesMissingFolders)
{
    testsupport::TempDir dir("folderpicker");
    const QString fresh = Q(dir / "neu" / "tief");
    MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    CommonDialogScript script;
    // The doubled separator in the first answer brings up the "Invalid Folder" box, after which
    // the picker asks again. The second answer is well formed but names two missing levels, "neu"
    // and "tief", which are both created after the yes.
    script.AnswerFolder(Q(dir.path()) + QStringLiteral("//x"));
    script.AnswerFolder(fresh + QStringLiteral("/"));
    CSelectFolderDialog picker(false, Q(dir.path()), OFN_HIDEREADONLY, QString());
    ASSERT_EQ(picker.DoModal(), IDOK);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Invalid Folder"));
    // The question shows the path without the trailing separator, while the selected folder keeps
    // it.
    EXPECT_EQ(boxes.Boxes()[1].text, fresh + QStringLiteral("\n\nThis path does not exist. Do you want to create it?"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "neu" / "tief"));
    EXPECT_EQ(picker.GetSelectedFolder(), fresh + QStringLiteral("/"));
}

TEST_F(FolderDialogsTest, PickerTakesAMissingPathWhenNotCreated)
{
    testsupport::TempDir dir("folderpicker");
    MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    CSelectFolderDialog picker(false, QString(), OFN_HIDEREADONLY, QString());
    // Calls TakePath directly, so no folder dialog has to be scripted. A no to the creation
    // question still accepts the path: it gets its trailing separator but is not created on disk.
    EXPECT_TRUE(picker.TakePath(Q(dir / "fehlt")));
    EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
    EXPECT_EQ(picker.GetSelectedFolder(), Q(dir / "fehlt") + QStringLiteral("/"));
}

TEST_F(FolderDialogsTest, CancelAfterBrowsingKeepsTheFolder)
{
    testsupport::TempDir dir("materialfolder");
    CommonDialogScript script;
    script.AnswerFolder(Q(dir.path()));
    CMaterialFolderDialog dialog(QStringLiteral("/alt/material/"));
    ASSERT_TRUE(dialog.Create());
    // Browsing writes only to the edit field. The cancel that follows puts the old folder back
    // into the field as well as keeping it in m_folder.
    dialog.SendCommand(2373);
    EXPECT_EQ(dialog.GetDlgItemText(2374), Q(dir.path()) + QStringLiteral("/"));
    EXPECT_EQ(script.FolderRequests(), 1);
    dialog.SendCommand(IDCANCEL);
    EXPECT_EQ(dialog.m_folder, QStringLiteral("/alt/material/"));
    EXPECT_EQ(dialog.GetDlgItemText(2374), QStringLiteral("/alt/material/"));
}

TEST_F(FolderDialogsTest, OkTakesTheTypedFolderUnchecked)
{
    CMaterialFolderDialog dialog(QStringLiteral("/alt/"));
    ASSERT_TRUE(dialog.Create());
    // Typed text is taken literally on OK: the folder need not exist, and no separator is
    // appended, unlike a folder that was browsed for.
    dialog.SetDlgItemText(2374, QStringLiteral("gibt es nicht"));
    dialog.SendCommand(IDOK);
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.m_folder, QStringLiteral("gibt es nicht"));
}

}  // namespace
