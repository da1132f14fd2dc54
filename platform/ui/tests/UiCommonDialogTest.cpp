// Common dialogs (filters, default extension, overwrite question) and printing to PDF.
#include "UiTestEnvironment.h"

#include "UiDocView.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "TempDir.h"
#include "UiPrint.h"
#include "UiStringTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QPainter>
#include <QPrinter>

#include <optional>

using namespace ui;

namespace {

// A file's name in a test's temporary folder, as the dialogs take it.
QString filePath(const testsupport::TempDir& dir, const char* name)
{
    return QString::fromStdString((dir / name).string());
}

// Checks both halves of the filter handling: ParseFilterList cuts the "label|patterns|" string
// into entries, and ToToolkitFilter turns one entry into the "Label (patterns)" form that Qt's
// file dialogs take.
TEST(FileDialogTest, FilterListsAreConvertedForTheToolkit)
{
    // One label and one pattern make one entry; the closing "||" must not add an empty second one.
    auto one = ParseFilterList(QStringLiteral("LIN Files (*.lin)|*.lin||"));
    ASSERT_EQ(one.size(), 1u);
    // The label's own "(*.lin)" is replaced, not repeated, and the pattern gets its other-case
    // twin, so that PART.LIN is also listed where file names are case-sensitive.
    EXPECT_EQ(ToToolkitFilter(one[0]), QStringLiteral("LIN Files (*.lin *.LIN)"));

    // A semicolon separates the patterns of one type, so this list has two entries, the first with
    // two patterns in the case they were written in.
    auto list = ParseFilterList(QStringLiteral("Bilder|*.tif;*.JPG|Alle Dateien (*.*)|*.*||"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].patterns, QStringList({QStringLiteral("*.tif"), QStringLiteral("*.JPG")}));
    EXPECT_EQ(ToToolkitFilter(list[0]), QStringLiteral("Bilder (*.tif *.TIF *.JPG *.jpg)"));
    // "*.*" has no letters, so it gets no twin.
    EXPECT_EQ(ToToolkitFilter(list[1]), QStringLiteral("Alle Dateien (*.*)"));
    EXPECT_TRUE(ParseFilterList(QString()).empty());
}

// Covers the two steps of completing a name: TypeExtension picks the extension from the default
// and the chosen filter, then AddTypeExtension decides whether the typed path needs it.
TEST(FileDialogTest, TheChosenTypesExtensionFollowsNamesWithoutOneOfAType)
{
    const FilterEntry lin{QStringLiteral("LIN"), {QStringLiteral("*.lin")}};
    const FilterEntry igs{QStringLiteral("IGES"), {QStringLiteral("*.igs"), QStringLiteral("*.iges")}};
    const FilterEntry all{QStringLiteral("Alle"), {QStringLiteral("*.*")}};
    // The chosen type's extension.
    EXPECT_EQ(TypeExtension(QStringLiteral("zvi"), nullptr), QStringLiteral("zvi"));
    // A filter with a single pattern overrides the default. With two patterns, neither of them the
    // default, the default stays and loses its leading dot; "*.*" names no extension, so the
    // default stays there too.
    EXPECT_EQ(TypeExtension(QStringLiteral("zvi"), &lin), QStringLiteral("lin"));
    EXPECT_EQ(TypeExtension(QStringLiteral(".zvi"), &igs), QStringLiteral("zvi"));
    EXPECT_EQ(TypeExtension(QStringLiteral("zvi"), &all), QStringLiteral("zvi"));
    // Each row is a typed path, the type's extension, the dialog's filters and the path that must
    // result. An empty extension adds nothing, and a dot in a folder name such as v1.0 does not
    // count as the file's extension.
    const struct {
        const char* path;
        const char* ext;
        std::vector<FilterEntry> filters;
        const char* expected;
    } cases[] = {
        {"/tmp/part", "zvi", {}, "/tmp/part.zvi"},
        {"/tmp/part", "lin", {lin}, "/tmp/part.lin"},
        {"/tmp/part", "", {lin}, "/tmp/part"},
        {"/tmp/part", ".csv", {}, "/tmp/part.csv"},
        // An extension that a filter names, or the type's own, is kept.
        {"/tmp/part.igs", "lin", {lin, igs}, "/tmp/part.igs"},
        {"/tmp/part.IGES", "lin", {lin, igs}, "/tmp/part.IGES"},
        {"/tmp/part.csv", "csv", {}, "/tmp/part.csv"},
        {"/tmp/part.v2", "zvi", {all}, "/tmp/part.v2"},
        {"/tmp/part.", "lin", {lin}, "/tmp/part."},
        // Any other is not the type's: the type's extension follows.
        {"/tmp/part.igs", "lin", {lin}, "/tmp/part.igs.lin"},
        {"/tmp/part.v2", "csv", {}, "/tmp/part.v2.csv"},
        {"/tmp/v1.0/part", "lin", {lin}, "/tmp/v1.0/part.lin"},
    };
    // The path and extension are streamed because a failed EXPECT lets the loop go on, and the
    // message then names its row.
    for (const auto& c : cases)
        EXPECT_EQ(AddTypeExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.ext), c.filters),
                  QString::fromUtf8(c.expected))
            << c.path << " " << c.ext;
}

// Walks the save dialog through a refused overwrite, an accepted one and a cancel, with scripted
// answers in place of the user's.
TEST(FileDialogTest, SaveAsksBeforeReplacingAnExistingFile)
{
    uitest::App();
    const testsupport::TempDir dir("ui_dialog");
    const QString existing = filePath(dir, "part.csv");
    QFile f(existing);
    // The file has to be on disk before the dialog runs, since the overwrite question is asked
    // only for a name that exists.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    CommonDialogScript script;
    MessageBoxRecorder boxes;
    // Refuse to replace, then choose a new name without extension.
    script.AnswerFile(existing);
    // The No sends the dialog back for another name, so one DoModal uses up two file answers. The
    // second, "neu", gets the default extension, and as neu.csv does not exist no second question
    // follows.
    boxes.Answer(IDNO);
    script.AnswerFile(filePath(dir, "neu"));
    FileDialog save(false, QStringLiteral("csv"), QStringLiteral("part"), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                    QStringLiteral("csv Files (*.csv)|*.csv|"));
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), filePath(dir, "neu.csv"));
    ASSERT_EQ(boxes.Count(), 1);
    // MB_DEFBUTTON2 makes "Nein" the default, so that a hasty Enter does not replace the file.
    EXPECT_EQ(boxes.Last().type, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("part.csv ist bereits vorhanden.")));
    // Two requests prove that the file dialog was shown again after the refusal.
    ASSERT_EQ(script.FileRequests().size(), 2u);
    EXPECT_FALSE(script.FileRequests()[0].open);
    EXPECT_EQ(script.FileRequests()[0].title, QStringLiteral("Speichern unter"));

    // Yes replaces; a cancel leaves the proposal as it was.
    script.AnswerFile(existing);
    boxes.Answer(IDYES);
    FileDialog again(false, QStringLiteral("csv"), QString(), OFN_OVERWRITEPROMPT, QString());
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.GetPathName(), existing);
    // No file answer is left in the script, and the dialog ends as cancelled; its path is still
    // the proposed name, without a folder.
    FileDialog cancelled(true, QString(), QStringLiteral("vorher.lin"), OFN_FILEMUSTEXIST, QString());
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetPathName(), QStringLiteral("vorher.lin"));
}

// A plain-text export keeps a name typed with any extension; one without gets
// the default extension.
TEST(FileDialogTest, ATextExportIsSavedAsTyped)
{
    uitest::App();
    const testsupport::TempDir dir("ui_dialog");
    // The first row shows the difference to other types: by the usual rule diag_export.txt would
    // become diag_export.txt.csv. A trailing dot counts as an extension, so "diag." stays too.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"diag_export.txt", "diag_export.txt"}, {"diag_export", "diag_export.csv"},
                 {"diag.export.csv", "diag.export.csv"}, {"diag.", "diag."}};
    for (const auto& c : cases) {
        CommonDialogScript script;
        script.AnswerFile(filePath(dir, c.typed));
        FileDialog save(false, QStringLiteral("csv"), QStringLiteral("diag"), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                        QStringLiteral("csv Files (*.csv)|*.csv|"));
        // Set before DoModal, because the name is completed while the dialog runs.
        save.m_textFile = true;
        ASSERT_EQ(save.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(save.GetPathName(), filePath(dir, c.saved)) << c.typed;
    }
}

// A box shown as the user sees it: Esc and the window's close button answer
// "Abbrechen" where the box has it (a Yes/No box's Esc is its "Nein"), and the
// default button is the one asked for.
TEST(MessageBoxTest, EscAndTheCloseButtonCancelABoxThatCanBeCancelled)
{
    uitest::App();
    // Each row gives the box type, whether Esc (true) or the close button (false) is used, and the
    // answer expected.
    const struct {
        unsigned type;
        bool escape;
        int answer;
    } cases[] = {
        {MB_YESNOCANCEL | MB_ICONWARNING, true, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, true, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONWARNING, false, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, true, IDNO},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so that the count of 1 below holds for that row alone.
        MessageBoxRecorder boxes;
        if (c.escape)
            boxes.AnswerByEscape();
        else
            boxes.AnswerByClosing();
        // Read while the box is up: it is gone when AfxMessageBox returns.
        std::optional<QString> defaultButton;
        // The timer fires inside the box's own event loop, where the box is the active modal
        // widget. If no box or no default button is found the optional stays empty, and the ASSERT
        // below reports it.
        QTimer::singleShot(0, [&defaultButton] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QPushButton* button = box->defaultButton()) defaultButton = button->text();
        });
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Frage?"), c.type), c.answer) << c.type << " " << c.escape;
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().answer, c.answer);
        ASSERT_TRUE(defaultButton.has_value());
        // Of the rows only the second sets MB_DEFBUTTON2, so "Nein" is expected there and "Ja" in
        // the others.
        EXPECT_EQ(*defaultButton, LoadString(c.type & MB_DEFBUTTON2 ? AFX_IDS_NO : AFX_IDS_YES));
    }
}

TEST(FileDialogTest, FolderAndColourDialogsAreScriptable)
{
    uitest::App();
    CommonDialogScript script;
    script.AnswerFolder(QStringLiteral("/tmp/materials"));
    FolderDialog folder;
    EXPECT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetFolderPath(), QStringLiteral("/tmp/materials"));
    script.AnswerColor(RGB(10, 20, 30));
    ColorDialog colour(RGB(1, 2, 3));
    EXPECT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(10, 20, 30));
    // The one scripted colour went to the dialog before, so this one is cancelled and must keep
    // the colour it was opened with.
    ColorDialog none(RGB(1, 2, 3));
    EXPECT_EQ(none.DoModal(), IDCANCEL);
    EXPECT_EQ(none.GetColor(), RGB(1, 2, 3));
}

// A view that prints a frame per page and counts its hooks.
class PrintedView : public View {
public:
    bool OnPreparePrinting(PrintInfo& info) override
    {
        // The page count is set before DoPreparePrinting gets the info; with 2, OnPrint runs for
        // pages 1 and 2.
        info.SetMaxPage(2);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(QPainter&, PrintInfo& info) override
    {
        ++begun;
        // The device values are read during the job from the printer the info carries, so the test
        // can check that it is the printer it set.
        dpi = GetDeviceCaps(info.m_pPrinter, LOGPIXELSX);
        width = GetDeviceCaps(info.m_pPrinter, HORZRES);
    }
    void OnPrint(QPainter& painter, PrintInfo& info) override
    {
        pages.push_back(info.m_nCurPage);
        // adjusted() adds to each edge, so the negative right and bottom values draw the frame 100
        // units inside the page on every side.
        painter.drawRect(info.m_rectDraw.adjusted(100, 100, -100, -100));
        painter.drawText(200, 200, QStringLiteral("Seite %1").arg(info.m_nCurPage));
    }
    void OnEndPrinting(QPainter&, PrintInfo&) override { ++ended; }
    int begun = 0, ended = 0, dpi = 0, width = 0;
    std::vector<int> pages;
};

TEST(PrintJobTest, ViewHooksPrintToPdfWithoutADisplay)
{
    uitest::App();
    const testsupport::TempDir dir("ui_dialog");
    const QString pdf = filePath(dir, "report.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintedView view;
    // With a default printer set, OnFilePrint runs the whole job on it. The pointer is to a local,
    // so it is reset straight after the job and cannot outlive the printer.
    PrintJob::SetDefaultPrinter(&printer);
    view.OnFilePrint();
    PrintJob::SetDefaultPrinter(nullptr);
    EXPECT_EQ(view.begun, 1);
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(view.pages, (std::vector<int>{1, 2}));
    // Compared with the printer's own values, since resolution and page width depend on its set-up
    // and are not fixed numbers.
    EXPECT_EQ(view.dpi, printer.logicalDpiX());
    EXPECT_EQ(view.width, printer.width());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // Only a rough lower bound: the exact size depends on Qt's PDF writer.
    EXPECT_GT(file.size(), 500);
}

}  // namespace
