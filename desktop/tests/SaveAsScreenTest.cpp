// Datei > Speichern als through drevanto's window and its file dialog as the
// user sees them, on an X server of the program's own: a name typed onto a
// LIN file of the user's is asked for before the file is written over, and a
// no leaves the file and the window's title as they were; a solved project
// saved under another name shows the blank's figures of its results in the
// status bar, the report preview and the printed report; closing with edits the file they came
// from cannot take, the Save As dialog cancelled keeps the program open with
// the edits.
#include "CDrevantoDoc.h"
#include "CUnitsDialog.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "LinRecords.h"
#include "PartModel.h"
#include "PrivateScreen.h"
#include "QZVMaterial.h"
#include "RunProgram.h"
#include "SkinButton.h"
#include "UiControls.h"
#include "UiPrint.h"
#include "UiTestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using frametest::ExampleOnScreen;
using frametest::kLimitMs;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the command that opens the file dialog; once the dialog shows, answer
// gets it (to type a name and accept, or to cancel). False when no dialog showed.
bool WithFileDialog(const std::function<void()>& command, const std::function<void(QFileDialog&)>& answer)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        seen = true;
        poll.stop();
        answer(*dialog);
    });
    poll.start();
    command();
    poll.stop();
    return seen;
}

// While it lives, each window of the kind that shows is answered (a dialog the
// program shows on its own way, as the units dialog of a LIN file's open).
template <class Window>
class Answering {
public:
    explicit Answering(std::function<void(Window&)> answer) : answer_(std::move(answer))
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible() || w == answered_) return;
            answered_ = w;
            ++count_;
            answer_(*w);
        });
        poll_.start();
    }
    int Count() const { return count_; }

private:
    std::function<void(Window&)> answer_;
    QTimer poll_;
    Window* answered_ = nullptr;
    int count_ = 0;
};

// The name typed into the dialog and its save button pressed.
void TypeAndSave(QFileDialog& dialog, const fs::path& file)
{
    dialog.selectFile(QString::fromStdString(file.string()));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    save->click();
}

}  // namespace

// The user's LIN file beside the IGES part, which the open translated apart
// and did not read: Save As typed onto it asks first; no keeps it and the
// project's name, yes writes the part into it and names the project so.
TEST(SaveAsScreenTest, ANameTypedOntoTheUsersFileIsAskedFor)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("saveas-onto", "square_cup.igs", {".igs"});
    const fs::path users = screen.Folder() / "square_cup.lin";
    const std::string kept = PlatesLin(2);
    WriteAll(users, kept);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    ASSERT_NE(doc.m_partModel->m_geometry, nullptr);
    const QString title = frame.windowTitle();
    const std::string pathName = doc.GetPathName();
    screen.ShowCommonDialogs();
    const std::string question =
        "Die Datei " + users.string() + " wurde nicht von diesem Projekt geschrieben.\nSoll sie überschrieben werden?";

    for (const int answer : {ui::IDNO, ui::IDYES}) {
        SCOPED_TRACE(answer == ui::IDNO ? "no" : "yes");
        screen.Boxes().Clear();
        screen.Boxes().Answer(answer);
        ASSERT_TRUE(WithFileDialog([&] { frame.SendCommand(frameid::kFileSaveAs); },
                                   [&](QFileDialog& d) { TypeAndSave(d, users); }));
        ASSERT_EQ(screen.Boxes().Count(), 1);
        EXPECT_EQ(screen.Boxes().Last().text.toStdString(), question);
        const bool written = answer == ui::IDYES;
        EXPECT_EQ(ReadAll(users) != kept, written);
        EXPECT_EQ(frame.windowTitle(),
                  written ? QStringLiteral("square_cup - ") + QString::fromUtf8(kEditionTitle) : title);
        EXPECT_EQ(doc.GetPathName(), written ? users.string() : pathName);
    }
}

// The solved cup's blank shown, the project saved under another name: the
// status bar keeps the blank's figures, the report preview opens without a
// word about a summary, the printed report names the same area and a weight,
// and the figures stand after it as before.
TEST(SaveAsScreenTest, ASolvedProjectSavedUnderAnotherNameKeepsItsFigures)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("saveas-figures", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    doc.m_partModel->GetMaterial(0)->m_density = 0.284;  // steel, lb/in³: the deck carries none
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_feBlank != nullptr; }, kLimitMs));
    const auto figures = [&] {
        QApplication::processEvents();
        return frame.m_wndPromptBar->GetPaneText(0).toStdString() + " | " +
               frame.m_wndPromptBar->GetPaneText(1).toStdString();
    };
    ASSERT_TRUE(uitest::RunUntil([&] { return figures().find("Platinenfläche") != std::string::npos; }, kLimitMs));
    const std::string shown = figures();
    ASSERT_EQ(shown.find("N/A"), std::string::npos) << shown;

    screen.ShowCommonDialogs();
    ASSERT_TRUE(WithFileDialog([&] { frame.SendCommand(frameid::kFileSaveAs); },
                               [&](QFileDialog& d) { TypeAndSave(d, screen.Folder() / "copy.zvi"); }));
    ASSERT_TRUE(fs::exists(screen.Folder() / "copy.zvi"));
    bool previewed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (previewed || !dialog || !dialog->isVisible()) return;
        previewed = true;
        dialog->close();
    });
    poll.start(20);
    frame.SendCommand(frameid::kReportPreview);
    ASSERT_TRUE(uitest::RunUntil([&] { return previewed; }, kLimitMs));
    poll.stop();
    EXPECT_EQ(screen.Boxes().Count(), 0) << screen.Boxes().Last().text.toStdString();

    // The printed report names the blank's area as the status bar does.
    const fs::path pdf = screen.Folder() / "printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    ui::PrintJob::SetDefaultPrinter(&printer);
    frame.SendCommand(frameid::kPrintReport);
    ui::PrintJob::SetDefaultPrinter(nullptr);
    const testsupport::RunResult text = testsupport::runProgram({"pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.ok()) << text.describe();
    const auto line = [&](const std::string& start) {
        const std::size_t at = text.out.find(start);
        return at == std::string::npos ? std::string() : text.out.substr(at, text.out.find('\n', at) - at);
    };
    EXPECT_EQ(line("Platinenfläche:"), "Platinenfläche: 25576.852 mm²") << text.out;  // 39.6442 in², the summary's
    EXPECT_NE(line("Platinengewicht:").find(" Kg"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("N/A"), std::string::npos) << text.out;
    EXPECT_EQ(screen.Boxes().Count(), 0) << screen.Boxes().Last().text.toStdString();

    frame.SendCommand(frameid::kBlank);
    EXPECT_TRUE(uitest::RunUntil([&] { return figures() == shown; }, kLimitMs)) << figures() << "\n" << shown;
}

// A LIN file with a surface the reader refuses, edited, and the program
// closed: yes to saving the edits, yes to saving under another name (the file
// itself would lose the surface), and the Save As dialog cancelled: the
// program stays open with the edits; no to saving the edits closes it.
TEST(SaveAsScreenTest, CloseWithTheSaveAsCancelledKeepsTheProgramOpen)
{
    if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
    ExampleOnScreen screen("saveas-close", "part.lin", {});
    const fs::path part = screen.Folder() / "part.lin";
    const std::string lin = PlatesLin(3, 2);
    WriteAll(part, lin);
    {
        // The LIN file's unit: millimetre.
        Answering<CUnitsDialog> units([](CUnitsDialog& d) {
            d.GetDlgItemAs<SkinButton>(1003)->click();
            d.SendCommand(ui::IDOK);
        });
        ASSERT_TRUE(screen.Start());
        ASSERT_EQ(units.Count(), 1);
    }
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    ASSERT_FALSE(doc.GetGeometryLosses().empty());
    doc.m_geometryState.Edit();  // as an edit tool leaves it
    screen.ShowCommonDialogs();

    screen.Boxes().Clear();
    screen.Boxes().Answer(ui::IDYES);
    screen.Boxes().Answer(ui::IDYES);
    ASSERT_TRUE(WithFileDialog([&] { frame.close(); }, [](QFileDialog& d) { d.reject(); }));
    ASSERT_EQ(screen.Boxes().Count(), 2);
    EXPECT_EQ(screen.Boxes().Boxes()[0].text.toStdString(), "Wollen Sie die Änderungen in " + part.string() + " speichern?");
    EXPECT_EQ(screen.Boxes().Boxes()[1].text.toStdString().rfind("Die Datei " + part.string() + " wurde beim Öffnen nicht "
                                                                  "vollständig übernommen.", 0),
              0u);
    QApplication::processEvents();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_NE(doc.m_partModel, nullptr);
    EXPECT_TRUE(doc.m_geometryState.DiffersFromFile());
    EXPECT_EQ(ReadAll(part), lin);

    screen.Boxes().Clear();
    screen.Boxes().Answer(ui::IDNO);
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(screen.Boxes().Count(), 1);
    EXPECT_EQ(ReadAll(part), lin);
}
