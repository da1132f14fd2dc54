// The status-bar progress bar and the progress monitor with the stand-in child:
// placement, pane texts, the end of the output, errors and cancelling.
#include "MonitoredRun.h"
#include "PaneProgressCtrl.h"
#include "ProgressMonitor.h"
#include "RunTestApp.h"

#include "UiMessageBox.h"
#include "WhenRunning.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>

#include <signal.h>

#include <chrono>
#include <cstdlib>

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Placement {
    QString message;
    int size;
};

TEST(CProgressBar, PlacesItselfBehindTheMessage)
{
    runtest::MainWindow main;
    ui::StatusBar& bar = main.Bar();
    const QRect pane = bar.GetItemRect(0);
    const QFontMetrics fm(bar.font());
    const int margin = 2 * fm.horizontalAdvance(QLatin1Char(' '));
    const std::vector<Placement> cases = {{"", 50}, {"Progress", 50}, {"Progress", 100}, {"12% fertig", 25}};
    for (const Placement& c : cases) {
        CProgressBar p(c.message, c.size, 100, false, 0);
        ASSERT_TRUE(p.Exists());
        const int left = pane.left() + (c.message.isEmpty() ? 0 : fm.horizontalAdvance(c.message) + 2 * margin);
        const int room = pane.left() + pane.width() - left;
        const QRect g = p.geometry();
        EXPECT_EQ(g.left(), left) << c.message.toStdString();
        EXPECT_EQ(g.width(), room - (100 - c.size) * room / 100) << c.message.toStdString();
        EXPECT_EQ(g.top(), pane.top() + pane.height() / 10);
        EXPECT_EQ(g.height(), pane.height() - 2 * (pane.height() / 10));
        EXPECT_EQ(bar.GetPaneText(0), c.message);
    }
    // Size 50 without a message: the left half (rounded down), 80 % of a 20-pixel pane.
    EXPECT_EQ(pane.height(), 20);
    CProgressBar half("", 50, 100, false, 0);
    EXPECT_EQ(half.geometry(), QRect(pane.left(), pane.top() + 2, pane.width() - (50 * pane.width()) / 100, 16));
    // A message wider than the pane leaves no room.
    CProgressBar wide(QString(400, QLatin1Char('W')), 50, 100, false, 0);
    EXPECT_EQ(wide.geometry().width(), 0);
}

TEST(CProgressBar, RestoresThePaneTextAndWorksWithoutStatusBar)
{
    {
        runtest::MainWindow main;
        main.Bar().SetPaneText(0, "before 0");
        main.Bar().SetPaneText(1, "before 1");
        {
            CProgressBar p0("Progress", 50, 100, false, 0);
            CProgressBar p1("other", 50, 100, false, 1);
            EXPECT_EQ(main.Bar().GetPaneText(1), "other");
            EXPECT_EQ(p0.SetBkColour(ui::RGB(220, 220, 220)), CLR_DEFAULT);
            EXPECT_EQ(p0.SetBkColour(ui::RGB(1, 2, 3)), ui::RGB(220, 220, 220));
            EXPECT_EQ(p0.GetPos(), 0);
            p0.StepIt();
            EXPECT_EQ(p0.GetPos(), 1);
            p0.SetPos(40);
            EXPECT_EQ(p0.GetPos(), 40);
            EXPECT_FALSE(p0.isHidden());
        }
        EXPECT_EQ(main.Bar().GetPaneText(0), "Bereit");  // the idle prompt
        EXPECT_EQ(main.Bar().GetPaneText(1), "before 1");
    }
    CProgressBar none("Progress", 50, 100, false, 0);
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(none.Create("Progress", 50, 100, false, 0), 0);
    EXPECT_EQ(none.SetBkColour(ui::RGB(220, 220, 220)), CLR_DEFAULT);
    none.SetPos(30);
    none.StepIt();
    EXPECT_NE(none.GetPos(), 30);
    EXPECT_TRUE(none.isHidden());
}

// Lines that come together in one read (a busy machine) end where they end one by
// one: the first series' end read with the second's start, then the output's end.
TEST(ProgressMonitor, LinesReadTogetherEndAtTheLastFigure)
{
    runtest::MainWindow main;
    ui::MessageBoxRecorder boxes;
    proc::ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "raw",
                             "40 % WORK COMPLETE\n100 % WORK COMPLETE\n60 % WORK COMPLETE\n"}));
    ProgressMonitor m("Progress", 50, 100, false, 0);
    EXPECT_EQ(m.MonitorMeshing(child), 0);
    EXPECT_EQ(m.CurrentPercent(), 100);
    EXPECT_EQ(main.Bar().GetPaneText(0), "100% fertig");
    EXPECT_EQ(child.Wait().Code(), 0);
}

TEST(ProgressMonitor, MeshingShowsThePerCentUntilTheOutputEnds)
{
    runtest::MainWindow main;
    ui::MessageBoxRecorder boxes;
    proc::ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "line", "FINDING COMMON EDGE NODES", "repeat", "2", "20",
                             "    40 % WORK COMPLETE ", "line", "   100 % WORK COMPLETE ", "sleep", "50", "line",
                             "    60 % WORK COMPLETE ", "sleep", "50", "line", "   100 % WORK COMPLETE "}));
    ProgressMonitor m("Progress", 50, 100, false, 0);
    EXPECT_EQ(m.MonitorMeshing(child), 0);
    EXPECT_EQ(m.CurrentPercent(), 100);
    EXPECT_EQ(m.GetPos(), 100);
    EXPECT_EQ(main.Bar().GetPaneText(0), "100% fertig");
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(child.Wait().Code(), 0);
}

TEST(ProgressMonitor, SilentChildEndsAtFinished)
{
    struct Case {
        MonitorKind kind;
        int percent;
    };
    for (const Case& c : {Case{MonitorKind::Solving, 100}, Case{MonitorKind::Translation, 5},
                          Case{MonitorKind::Meshing, 5}}) {
        runtest::MainWindow main;
        proc::ChildProcess child;
        ASSERT_TRUE(child.Start({STUB_CHILD}));
        ProgressMonitor m("Progress", 50, 100, false, 0);
        EXPECT_EQ(m.Monitor(child, c.kind), 0);
        EXPECT_EQ(m.CurrentPercent(), c.percent);
    }
}

// "Error" fails the solver run even in a chunk with "100%", and also when a chunk
// boundary cuts the word; the solver that stops on it is waited for (its summary
// holds the reason), one that runs on is ended. Nothing is said in a box (the
// document says it, with the solver's reason).
TEST(ProgressMonitor, SolverErrorFailsTheRunOnceTheSolverHasEnded)
{
    struct Case {
        std::vector<std::string> output;
        int exitCode;  // -1: ended by the monitor's caller
    };
    const std::vector<Case> cases = {
        {{"line", " The current computation time is 0 seconds - 100% complete", "line", " Error", "sleep", "300",
          "line", " Kolvex was stopped: Please check the summary file", "exit", "21"},
         21},
        {{"raw", std::string(69, '.') + "Err", "sleep", "200", "raw", "or\n", "exit", "55"}, 55},
        {{"line", " Error", "sleep", "30000"}, -1},
    };
    for (const Case& c : cases) {
        runtest::MainWindow main;
        ui::MessageBoxRecorder boxes;
        std::vector<std::string> argv = {STUB_CHILD};
        argv.insert(argv.end(), c.output.begin(), c.output.end());
        const MonitoredRun run = RunMonitoredChild(argv, MonitorKind::Solving);
        EXPECT_EQ(run.ending, ChildRunner::Ending::ErrorReported);
        if (c.exitCode >= 0) {
            EXPECT_TRUE(run.exit.exited);
            EXPECT_EQ(run.exit.code, c.exitCode);
        } else {
            EXPECT_EQ(run.exit.signal, SIGTERM);
        }
        EXPECT_EQ(boxes.Count(), 0);
    }
    runtest::MainWindow main;
    proc::ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "line", " Error", "exit", "1"}));
    ProgressMonitor m("Progress", 50, 100, false, 0);
    EXPECT_EQ(m.MonitorSolving(child), 1);
}

// Esc pressed during a run (a key event posted while the monitor pumps), for a
// child that writes and for one that is quiet, of each kind: the child is
// ended at once, and no box stands while it runs (nor after: its caller clears
// what the run left first, then says it).
TEST(ProgressMonitor, EscDuringTheRunEndsTheChildWithoutABox)
{
    struct Case {
        MonitorKind kind;
        std::vector<std::string> argv;
    };
    const std::vector<Case> cases = {
        {MonitorKind::Solving,
         {STUB_CHILD, "repeat", "1000", "30", " The current computation time is 0 seconds - 35% complete"}},
        {MonitorKind::Solving, {STUB_CHILD, "line", "*** Now Starting step   1 of stage 1", "sleep", "30000"}},
        {MonitorKind::Meshing, {STUB_CHILD, "repeat", "1000", "20", "    20 % WORK COMPLETE "}},
        {MonitorKind::Translation, {STUB_CHILD, "sleep", "30000"}},
    };
    for (const Case& c : cases) {
        runtest::MainWindow main;
        ui::MessageBoxRecorder boxes;
        QObject receiver;
        runtest::WhenRunning esc([] { return true; }, [&receiver](proc::EscapeCancel&) {
            QCoreApplication::postEvent(&receiver,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        const auto t0 = std::chrono::steady_clock::now();
        MonitoredRun run = RunMonitoredChild(c.argv, c.kind);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.ending, ChildRunner::Ending::Cancelled);
        EXPECT_FALSE(run.exit.exited);
        EXPECT_EQ(run.exit.signal, SIGTERM);
        EXPECT_LT(SecondsSince(t0), 5.0);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(main.Bar().GetPaneText(0), "Bereit");
    }
}

TEST(MonitoredRun, ReportsAMissingProgramAndTheExitOfANormalRun)
{
    runtest::MainWindow main;
    ui::MessageBoxRecorder boxes;
    MonitoredRun missing = RunMonitoredChild({"/nonexistent/dir/VELQUOR", "-i", "a b.igs"}, MonitorKind::Translation);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.startError.find("/nonexistent/dir/VELQUOR"), std::string::npos) << missing.startError;
    EXPECT_NE(missing.startError.find("No such file"), std::string::npos) << missing.startError;

    MonitoredRun normal = RunMonitoredChild({STUB_CHILD, "line", "Translating: 100 %", "exit", "3"},
                                            MonitorKind::Translation);
    EXPECT_TRUE(normal.started);
    EXPECT_EQ(normal.ending, ChildRunner::Ending::OutputEnded);
    EXPECT_TRUE(normal.exit.exited);
    EXPECT_EQ(normal.exit.code, 3);
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace

namespace {

// The main frame's bar for the runner's messages: right of 30 blanks and a gap of 10.
TEST(CreatePaneProgressCtrl, PlacesTheControlBehindTheText)
{
    runtest::MainWindow main;
    ui::StatusBar& bar = main.Bar();
    const QRect pane = bar.GetItemRect(0);
    const QString blanks(30, QLatin1Char(' '));
    const int text = QFontMetrics(bar.font()).horizontalAdvance(blanks);
    ui::ProgressCtrl free;
    ASSERT_TRUE(CreatePaneProgressCtrl(&free, &bar, blanks, 0, 10, -1, 1));
    EXPECT_EQ(free.parentWidget(), &bar);
    EXPECT_EQ(free.geometry(), QRect(pane.left() + 10 + text, pane.top(), pane.width() - 10 - text, pane.height()));
    EXPECT_EQ(ui::ControlId(&free), 1);
    EXPECT_EQ(bar.GetPaneText(0), blanks);
    ui::ProgressCtrl narrow;
    ASSERT_TRUE(CreatePaneProgressCtrl(&narrow, &bar, "", 0, 10, 40, 2));
    EXPECT_EQ(narrow.geometry(), QRect(pane.left(), pane.top(), 40, pane.height()));
    EXPECT_FALSE(CreatePaneProgressCtrl(&narrow, &bar, "", 5, 10, 40, 2));
    EXPECT_FALSE(CreatePaneProgressCtrl(&narrow, nullptr, "", 0, 10, 40, 2));
}

}  // namespace
