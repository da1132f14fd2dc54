// The program's file dialog: filter lists, default extension, overwrite question, parent
// enabling, and a failed save that keeps the user's file.
#include "UiTestEnvironment.h"

#include "CQWFileDialog.h"
#include "UiDocView.h"
#include "UiMessageBox.h"
#include "TempDir.h"
#include "UiStringTable.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ui;

namespace {

// A file's name in a test's temporary folder, as the dialogs take it.
QString filePath(const testsupport::TempDir& dir, const char* name)
{
    return QString::fromStdString((dir / name).string());
}

// A document whose save fails after writing part of its file.
class FailingDoc : public Document {
public:
    bool OnSaveDocument(const QString& path) override
    {
        ++saves;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("half");
        return succeed;
    }
    bool succeed = false;
    int saves = 0;
};

class CQWFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        StringTable::Instance().Add({{930, "\nDrevanto\nDrevanto\nModell-Dateien (*.zvi)\n.zvi\n"}});
    }
};

TEST_F(CQWFileDialogTest, FilterListsByTitle)
{
    App app(QStringLiteral("Drevanto"));
    app.AddDocTemplate(new DocTemplate(930, "", "", ""));
    CommonDialogScript script;

    CQWFileDialog custom(true);
    custom.SetFilter(QStringLiteral("LIN Files (*.lin)|*.lin||"));
    QString name = QStringLiteral("teil.lin");
    EXPECT_FALSE(custom.DoPromptFileName(name, AFX_IDS_OPENFILE, 0, true, nullptr));
    EXPECT_EQ(name, QStringLiteral("teil.lin"));  // cancelled: the name stays
    ASSERT_EQ(script.FileRequests().size(), 1u);
    EXPECT_EQ(script.FileRequests()[0].filters.size(), 1u);
    EXPECT_EQ(script.FileRequests()[0].title, QStringLiteral("Öffnen"));

    CQWFileDialog standard(true);
    EXPECT_FALSE(standard.DoPromptFileName(name, AFX_IDS_OPENFILE, 0, true, nullptr));
    const auto& filters = script.FileRequests()[1].filters;
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_EQ(filters[3].name, QStringLiteral("MODEL Files (*.ZVI)"));

    // The save title shows the (empty) caller's list; the extension is the template's.
    const testsupport::TempDir dir("file_dialog");
    script.AnswerFile(filePath(dir, "teil"));
    CQWFileDialog save(false);
    QString saveName;
    EXPECT_TRUE(save.DoPromptFileName(saveName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY, false, nullptr));
    EXPECT_EQ(script.FileRequests()[2].filters.size(), 0u);
    EXPECT_EQ(script.FileRequests()[2].title, QStringLiteral("Speichern unter"));
    EXPECT_EQ(saveName, filePath(dir, "teil.zvi"));
}

TEST_F(CQWFileDialogTest, ParentIsEnabledAgainAfterCancel)
{
    QWidget parent;
    parent.show();
    CommonDialogScript script;
    CQWFileDialog dialog(true);
    dialog.SetParentWindow(&parent);
    bool disabledWhileOpen = false;
    struct Spy : public CQWFileDialog {
        using CQWFileDialog::CQWFileDialog;
        std::optional<QString> Ask(const FileDialogRequest& request) override
        {
            *seen = !parentWindow->isEnabled();
            return CQWFileDialog::Ask(request);
        }
        bool* seen = nullptr;
        QWidget* parentWindow = nullptr;
    } spy(true);
    spy.seen = &disabledWhileOpen;
    spy.parentWindow = &parent;
    spy.SetParentWindow(&parent);
    EXPECT_EQ(spy.DoModal(), IDCANCEL);
    EXPECT_TRUE(disabledWhileOpen);
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(parent.isEnabled());
}

TEST_F(CQWFileDialogTest, FailedSaveAsKeepsTheExistingFileAndRemovesItsOwn)
{
    App app(QStringLiteral("Drevanto"));
    app.AddDocTemplate(new DocTemplate(930, "", "", ""));
    const testsupport::TempDir dir("file_dialog");
    const QString existing = filePath(dir, "teil.zvi");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    FailingDoc doc;
    doc.SetDocTemplate(app.DocTemplates().front().get());
    doc.SetTitle(QStringLiteral("teil #2"));
    CommonDialogScript script;
    MessageBoxRecorder boxes;

    // The user picks the existing file and confirms replacing it; the save fails.
    script.AnswerFile(existing);
    boxes.Answer(IDYES);
    CQWFileDialog dialog(false, QString(), QString(), OFN_OVERWRITEPROMPT);
    dialog.SetDocument(&doc);
    EXPECT_FALSE(dialog.DoSave(nullptr, true));
    EXPECT_EQ(doc.saves, 1);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(QFile::exists(existing));
    // The proposal was the title cut before its first blank, with the template's extension.
    EXPECT_EQ(script.FileRequests()[0].initialPath, QStringLiteral("teil.zvi"));

    // A new file that the failed save began is removed again.
    const QString fresh = filePath(dir, "neu.zvi");
    script.AnswerFile(fresh);
    EXPECT_FALSE(dialog.DoSave(nullptr, true));
    EXPECT_FALSE(QFile::exists(fresh));

    // Success takes the name as the document's path.
    doc.succeed = true;
    script.AnswerFile(fresh);
    EXPECT_TRUE(dialog.DoSave(nullptr, true));
    EXPECT_EQ(doc.GetPathName(), fresh);
    EXPECT_EQ(app.RecentFiles().value(0), fresh);
    CQWFileDialog noDocument(false);
    EXPECT_FALSE(noDocument.DoSave(nullptr, true));
}

}  // namespace
