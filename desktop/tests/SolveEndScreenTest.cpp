// How a solve of the example cup ends, driven through the result commands of
// drevanto on an X server of the program's own and looked at in dumps of the
// whole screen: Esc during a long solve ends the solver before the cancel is
// said and takes the run's files with it, and the view then shows the part,
// not the blank of the sheet before; a result that cannot be put in its place
// is one box with its reason; the project saved under another name gives the
// report and the exports that name.
#include "CDrevantoDoc.h"
#include "DisplaySettings.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "PictureDifference.h"
#include "Peers.h"
#include "PrivateScreen.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "ResultStamp.h"
#include "RunProgram.h"
#include "SkinBars.h"
#include "UiMessageBox.h"
#include "UiTypes.h"
#include "UiWnd.h"
#include "WhenRunning.h"
#include "XwdImage.h"

#include <QImage>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using frametest::ExampleOnScreen;
using frametest::kLimitMs;
using frametest::MeanDifference;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a solver runs on a deck of the folder: its command line names it, or
// it runs in one of the project's work folders there.
bool SolverRunsIn(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::string cmdline = ReadAll(it->path() / "cmdline");
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
        if (cmdline.find("kolvex") == std::string::npos) continue;
        std::error_code cwdError;
        const std::string cwd = fs::read_symlink(it->path() / "cwd", cwdError).string();
        if (cmdline.find(folder.string()) != std::string::npos || (!cwdError && cwd.rfind(folder.string(), 0) == 0))
            return true;
    }
    return false;
}

// The solver's scratch files in its work folders beside the project's files
// (".<stem>-solve-XXXXXX").
std::set<fs::path> WorkFiles(const fs::path& project)
{
    std::set<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(project, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().find("-solve-") == std::string::npos) continue;
        std::error_code inner;
        for (fs::directory_iterator file(it->path(), inner), last; !inner && file != last; file.increment(inner))
            if (file->path().filename().string().rfind("zz_", 0) == 0) files.insert(file->path());
    }
    return files;
}

// The 3-D view as a dump of the whole screen shows it, once the screen shows
// what the view drew last; a null picture and the reason when xwd gave none or
// the screen never showed it.
QImage ViewOnScreen(ExampleOnScreen& screen, std::string* error)
{
    const QImage own = screen.Picture();
    QWidget& view = screen.View();
    const qreal ratio = view.devicePixelRatioF();
    const QRect where(view.mapToGlobal(QPoint(0, 0)) * ratio, view.size() * ratio);
    QImage seen;
    const bool shown = uitest::RunUntil([&] {
        const QImage dump = xwdtest::DumpScreen(error);
        if (dump.isNull()) return true;
        seen = dump.copy(where);
        return MeanDifference(seen, own) < 1.0;
    }, kLimitMs);
    if (seen.isNull() || !error->empty()) return {};
    if (!shown) {
        *error = "the screen does not show what the view drew";
        return {};
    }
    return seen;
}

// Why the test has no screen of its own to dump; empty when it has one.
std::string NoScreen(bool dumped)
{
    if (!xwdtest::PrivateScreenError().empty()) return xwdtest::PrivateScreenError();
    if (dumped && testsupport::findOnPath("xwd").empty()) return "xwd (x11-apps) is missing";
    return {};
}

}  // namespace

// The blank of the solved cup shown, the sheet made thicker and the blank asked
// for again: the solve (long: 900 steps) is cancelled with Esc once the solver
// works. When the cancel is said the solver has ended and its work files, its
// result, status, summary and log are gone; the screen shows the part as the
// part command shows it, and the status bar no blank's figures ("Platinenfläche").
TEST(SolveEndScreenTest, EscEndsTheSolverAtOnceAndTheViewShowsThePart)
{
    if (const std::string why = NoScreen(true); !why.empty()) {
        if (testsupport::underCi()) FAIL() << why << " (CI installs Xvfb and x11-apps)";
        GTEST_SKIP() << why;
    }
    ExampleOnScreen screen("solve-cancel", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    const fs::path folder = screen.Folder();
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs));
    std::string error;
    frame.SendCommand(frameid::kPart);
    const QImage part = ViewOnScreen(screen, &error);
    ASSERT_FALSE(part.isNull()) << error;
    frame.SendCommand(frameid::kBlank);
    const QImage blank = ViewOnScreen(screen, &error);
    ASSERT_FALSE(blank.isNull()) << error;
    ASSERT_GT(MeanDifference(part, blank), 1.0);
    ASSERT_NE(frame.m_wndPromptBar->GetPaneText(0).indexOf(QStringLiteral("Platinenfläche")), -1)
        << frame.m_wndPromptBar->GetPaneText(0).toStdString();
    ASSERT_EQ(screen.Boxes().Count(), 0);

    doc.m_partModel->GetMaterial(0)->m_thickness *= 1.5;
    doc.MarkMaterialChanged();
    doc.m_partModel->m_analysisControl.SetValue(26, 900);
    std::set<fs::path> runFiles;
    runtest::WhenRunning esc([&] { return !WorkFiles(folder).empty() && SolverRunsIn(folder); },
                             [&](proc::EscapeCancel&) {
                                 runFiles = WorkFiles(folder);
                                 QCoreApplication::postEvent(&screen.View(), new QKeyEvent(QEvent::KeyPress,
                                                                                           Qt::Key_Escape,
                                                                                           Qt::NoModifier));
                             });
    bool solverRanAtTheBox = true;
    std::vector<std::string> leftAtTheBox;
    screen.Boxes().onBox = [&](const ui::MessageBoxRecord&) {
        solverRanAtTheBox = SolverRunsIn(folder);
        for (const fs::path& file : runFiles)
            if (fs::exists(file)) leftAtTheBox.push_back(file.string());
        for (const char* file : {"square_cup.zvo", "square_cup.sum", "square_cup.jad", "square_cup.dbg", "kolvex.log"})
            if (fs::exists(folder / file)) leftAtTheBox.push_back(file);
    };
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(esc.Done());
    ASSERT_EQ(screen.Boxes().Count(), 1);
    EXPECT_EQ(screen.Boxes().Last().text.toStdString(), "Berechnung wurde abgebrochen!");
    EXPECT_FALSE(solverRanAtTheBox);
    EXPECT_TRUE(leftAtTheBox.empty()) << leftAtTheBox.front();
    EXPECT_TRUE(fs::exists(folder / "square_cup.zvi"));

    EXPECT_EQ(doc.m_partModel->m_results, nullptr);
    EXPECT_EQ(doc.m_displaySettings->displayType, 0);
    const QImage after = ViewOnScreen(screen, &error);
    ASSERT_FALSE(after.isNull()) << error;
    EXPECT_LT(MeanDifference(after, part), 1.0);
    EXPECT_EQ(frame.m_wndPromptBar->GetPaneText(0).indexOf(QStringLiteral("Platinenfläche")), -1)
        << frame.m_wndPromptBar->GetPaneText(0).toStdString();
    EXPECT_EQ(screen.Boxes().Count(), 1);
}

// A folder stands in the result file's place: the solver, in a work folder of
// its own, solves, and its result cannot be put there. The user reads that in
// one box; the folder stays.
TEST(SolveEndScreenTest, ASolverRefusalIsOneBoxWithItsReason)
{
    if (const std::string why = NoScreen(false); !why.empty()) GTEST_SKIP() << why;
    ExampleOnScreen screen("solve-refused", "square_cup.zvi", {".zvi"});
    const fs::path folder = screen.Folder();
    fs::create_directory(folder / "square_cup.zvo");
    ASSERT_TRUE(screen.Start());
    screen.Frame().SendCommand(frameid::kBlank);
    ASSERT_EQ(screen.Boxes().Count(), 1);
    const std::string box = screen.Boxes().Last().text.toStdString();
    EXPECT_EQ(box, "Fehler beim Berechnen des Teils!\n" + (folder / "square_cup.zvo").string() +
                       ": a folder of that name stands in its place");
    EXPECT_TRUE(fs::is_directory(folder / "square_cup.zvo"));
    EXPECT_FALSE(SolverRunsIn(folder));
    EXPECT_EQ(screen.Doc().m_partModel->m_results, nullptr);
}

// Saved as another project and solved there, the report names the new deck and
// proposes a name of its own, and the exports propose the new name.
TEST(SolveEndScreenTest, SavedAsAnotherProjectTheReportAndTheExportsTakeItsName)
{
    if (const std::string why = NoScreen(false); !why.empty()) GTEST_SKIP() << why;
    ExampleOnScreen screen("save-as-names", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    const fs::path other = screen.Folder() / "other";
    fs::create_directories(other);
    screen.Dialogs().AnswerFile(QString::fromStdString((other / "cup2.zvi").string()));
    ASSERT_TRUE(frame.SendCommand(frameid::kFileSaveAs));
    ASSERT_TRUE(fs::exists(other / "cup2.zvi"));
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return screen.Doc().m_partModel->m_results != nullptr; }, kLimitMs));

    screen.Dialogs().AnswerFile(QString::fromStdString((other / "cup2_report.html").string()));
    frame.SendCommand(frameid::kSaveReport);
    screen.Dialogs().AnswerCancel();
    frame.SendCommand(frameid::kExportBlank);
    screen.Dialogs().AnswerCancel();
    frame.SendCommand(frameid::kExportResults);
    const auto& requests = screen.Dialogs().FileRequests();
    ASSERT_EQ(requests.size(), 4u);
    const auto proposed = [&](std::size_t i) { return fs::path(requests[i].initialPath.toStdString()); };
    EXPECT_EQ(proposed(1), other / "cup2_report.html");
    EXPECT_EQ(proposed(2).filename(), "cup2_blank");
    EXPECT_EQ(proposed(3).filename(), "cup2_res");
    const std::string html = ReadAll(other / "cup2_report.html");
    EXPECT_NE(html.find("cup2.zvi"), std::string::npos) << html;
    EXPECT_EQ(html.find("square_cup"), std::string::npos) << html;
    EXPECT_EQ(screen.Boxes().Count(), 0) << screen.Boxes().Last().text.toStdString();
}

// A solve refused for an active blank holder without a line sends the user to
// the process conditions: the panel, open when the result was asked for,
// stands on the screen after the refusal's box, and the holder can be laid
// there at once.
TEST(SolveEndScreenTest, ARefusalForConditionsLeavesTheirPanelOnTheScreen)
{
    if (const std::string why = NoScreen(true); !why.empty()) {
        if (testsupport::underCi()) FAIL() << why << " (CI installs Xvfb and x11-apps)";
        GTEST_SKIP() << why;
    }
    ExampleOnScreen screen("solve-refused-conditions", "square_cup.zvi", {".zvi"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    ASSERT_TRUE(frame.SendCommand(frameid::kProcessConditions));
    ASSERT_EQ(frame.m_currentPanel, 5);
    QZVProcessEntityList& entities = *doc.m_partModel->GetEntities();
    if (!entities.FindLast(QZV_ENTITY_BLANK_HOLDER)) entities.AddNew(QZV_ENTITY_BLANK_HOLDER);
    QZVProcessEntity* holder = entities.FindLast(QZV_ENTITY_BLANK_HOLDER);
    ASSERT_NE(holder, nullptr);
    holder->SetActive(true);
    ASSERT_FALSE(holder->IsValid());

    // The panel as the screen shows it, while the box is up and after it.
    std::string error;
    const auto panelOnScreen = [&] {
        QWidget* form = frame.PaneForm();
        if (!form || !form->isVisible()) return false;
        const qreal ratio = form->devicePixelRatioF();
        const QRect where(form->mapToGlobal(QPoint(0, 0)) * ratio, form->size() * ratio);
        const QImage own = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage dump = xwdtest::DumpScreen(&error);
        return !dump.isNull() && MeanDifference(dump.copy(where).convertToFormat(QImage::Format_RGB32), own) < 4.0;
    };
    frame.SendCommand(frameid::kThinning);
    ASSERT_EQ(screen.Boxes().Count(), 1);
    const std::string box = screen.Boxes().Last().text.toStdString();
    EXPECT_NE(box.find("Niederhalter #1 ist aktiv, hat aber keine Linie am Rand des Teils."), std::string::npos) << box;
    EXPECT_EQ(frame.m_currentPanel, 5);
    EXPECT_TRUE(uitest::RunUntil(panelOnScreen, kLimitMs)) << error;
    EXPECT_TRUE(error.empty()) << error;

    // The holder laid along the boundary in the panel; the thinning is then solved
    // and shown, and the panel goes as the command closes it.
    doc.SetActiveBlankHolder(holder, 4);
    ASSERT_TRUE(holder->IsValid());
    screen.Boxes().Clear();
    frame.SendCommand(frameid::kThinning);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr; }, kLimitMs));
    EXPECT_EQ(screen.Boxes().Count(), 0) << screen.Boxes().Last().text.toStdString();
    EXPECT_EQ(frame.m_currentPanel, 0);
}

namespace {

// " Weiter" of the process conditions solves; the files beside the deck that
// the project did not write are asked for, and "Nein" keeps them: nothing is
// solved, the files stay, and the panel stays on the screen.
TEST(SolveEndScreenTest, KeepingTheUsersFilesKeepsThePanel)
{
    if (const std::string why = NoScreen(false); !why.empty()) GTEST_SKIP() << why;
    ExampleOnScreen screen("solve-files-kept", "square_cup.zvi", {".zvi"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    const fs::path users = screen.Folder() / "square_cup.sum";
    std::ofstream(users, std::ios::binary) << "the user's own notes\n";
    const std::string deck = ReadAll(doc.m_deckPath);
    ASSERT_TRUE(frame.SendCommand(frameid::kProcessConditions));
    ASSERT_EQ(frame.m_currentPanel, 5);
    QWidget* form = frame.PaneForm();
    ASSERT_NE(form, nullptr);
    auto* next = dynamic_cast<ui::Wnd*>(form);
    ASSERT_NE(next, nullptr);
    screen.Boxes().Clear();
    screen.Boxes().Answer(ui::IDNO);
    next->NotifyFromControl(next->GetDlgItem(1300), ui::BN_CLICKED);
    ASSERT_TRUE(uitest::RunUntil([&] { return frame.m_currentPanel == 5 && frame.PaneForm() && frame.PaneForm()->isVisible(); },
                                 kLimitMs))
        << frame.m_currentPanel;
    ASSERT_GE(screen.Boxes().Count(), 1);
    const std::string question = screen.Boxes().Boxes().front().text.toStdString();
    EXPECT_NE(question.find(users.string() + " wurde nicht von diesem Projekt geschrieben."), std::string::npos)
        << question;
    EXPECT_EQ(ReadAll(users), "the user's own notes\n");
    EXPECT_EQ(ReadAll(doc.m_deckPath), deck);
    EXPECT_EQ(doc.m_partModel->m_results, nullptr);
}

// The solved cup's deck, results and run files copied here from the folder
// where they were written for another part of the same name (its next
// revision, "square_cup.igs", beside them now): the deck is opened and solved
// again. What its stamp records goes aside whole as "<name>.earlier" before
// the solve, said in one box naming the part it was written for, and the solve
// goes on; the deck opened is written anew.
TEST(SolveEndScreenTest, AnotherPartsRunFilesGoAsideBeforeTheSolve)
{
    if (const std::string why = NoScreen(false); !why.empty()) GTEST_SKIP() << why;
    ExampleOnScreen screen("solve-other-part", "square_cup.zvi", frametest::kSolvedDeck);
    const fs::path here = screen.Folder(), there = here / "where it was solved";
    fs::create_directories(there);
    const fs::path examples = fs::path(DREVANTO_SOURCE_DIR) / "examples";
    for (const char* ext : frametest::kSolvedDeck) {
        const std::string name = std::string("square_cup") + ext;
        fs::rename(here / name, there / name);
    }
    fs::copy_file(examples / "square_cup.igs", there / "square_cup.igs");
    ASSERT_TRUE(resultstamp::MarkDeck(there / "square_cup.zvi", there / "square_cup.igs"));
    ASSERT_TRUE(resultstamp::Write(there / "square_cup.zvi", there / "square_cup.zvo", there / "square_cup.igs"));
    const std::vector<std::string> runFiles = {"square_cup.zvo", "square_cup.sum", "square_cup.jad", "square_cup.spi"};
    std::vector<fs::path> recorded;
    for (const std::string& name : runFiles) recorded.push_back(there / name);
    ASSERT_TRUE(resultstamp::RecordRunFiles(there / "square_cup.zvi", recorded));
    for (const auto& entry : fs::directory_iterator(there))
        if (entry.path().filename() != "square_cup.igs") fs::copy_file(entry.path(), here / entry.path().filename());
    // The part of that name here is another one.
    fs::copy_file(examples / "round_cup.igs", here / "square_cup.igs");

    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    doc.m_partModel->GetMaterial(0)->m_n = 0.25;
    doc.MarkMaterialChanged();
    screen.Boxes().Clear();
    frame.SendCommand(frameid::kThinning);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_results != nullptr && frame.m_childProcess == 0; },
                                 kLimitMs));
    ASSERT_EQ(screen.Boxes().Count(), 1);
    const std::string box = screen.Boxes().Last().text.toStdString();
    EXPECT_EQ(box.rfind("Diese Dateien neben dem Teil wurden für das Teil " + (there / "square_cup.igs").string() +
                            " geschrieben, nicht für dieses",
                        0),
              0u)
        << box;
    for (const std::string& name : runFiles) {
        EXPECT_NE(box.find((here / name).string() + " \u2192 " + name + ".earlier"), std::string::npos) << name;
        EXPECT_EQ(ReadAll(here / (name + ".earlier")), ReadAll(there / name)) << name;
    }
    EXPECT_EQ(ReadAll(here / "square_cup.zvo.earlier.stamp"), ReadAll(there / "square_cup.zvo.stamp"));
    EXPECT_FALSE(fs::exists(here / "square_cup.zvi.earlier"));
    EXPECT_NE(ReadAll(here / "square_cup.zvo"), ReadAll(there / "square_cup.zvo"));
}

}  // namespace
