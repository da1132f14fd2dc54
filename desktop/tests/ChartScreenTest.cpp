// The chart windows of the solved cup as a dump of the whole screen shows them:
// "xwd -root" (not the windows' own pictures, not Qt's grab of the screen) with
// the forming-limit diagram and the "Diagramm" window opened through their menu
// commands, and after them the export dialog with its type list open and the
// print dialog opened from the print preview. Beside the program's windows a
// window of another client lies on the screen, as on a user's; xwd then reads
// the screen window by window, and took a window lying inside another of the
// same visual and colormap from the window beneath, where it is covered: it
// showed such windows black.
#include "ExampleOnScreen.h"
#include "CDiagramDialog.h"
#include "CFormingLimitDialog.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "Peers.h"
#include "PictureDifference.h"
#include "PrivateScreen.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "RunProgram.h"
#include "UiControls.h"
#include "UiTestEnvironment.h"
#include "XwdImage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

using frametest::kLimitMs;
using frametest::MeanDifference;

// How long the screen may take to show what a window drew: a frame reaches
// the screen a moment after the window drew it, later on a loaded machine.
constexpr int kScreenLimitMs = 20000;

// What a dump of the whole screen shows of a window, and the window's own
// picture of the same moment (nothing runs while xwd reads the screen); the
// reason when xwd gave no picture.
struct Seen {
    QImage screen, own;
    std::string error;
};

Seen Look(QWidget& w)
{
    Seen seen;
    const QImage screen = xwdtest::DumpScreen(&seen.error);
    seen.own = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = w.devicePixelRatioF();
    if (!screen.isNull())
        seen.screen = screen.copy(QRect(w.mapToGlobal(QPoint(0, 0)) * ratio, w.size() * ratio));
    return seen;
}

// Looks at the window until the screen shows it as shown() wants, or xwd
// fails, or the screen's time is up; the last look.
Seen LookUntil(QWidget& w, const std::function<bool(const Seen&)>& shown)
{
    Seen seen;
    bool done = false;
    uitest::RunUntil([&] {
        if (!done) {
            seen = Look(w);
            done = !seen.error.empty() || shown(seen);
        }
        return done;
    }, kScreenLimitMs);
    return seen;
}

int PixelsNear(const QImage& image, const std::vector<QColor>& colours, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            for (const QColor& c : colours)
                if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
                    std::abs(p.blue() - c.blue()) <= tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

// The forming-limit curves' group colours and the red crossing point of the scan line.
const std::vector<QColor> kZoneColours = {{0, 234, 0}, {255, 182, 108}, {128, 0, 255}, {255, 149, 98}, {255, 64, 159}};
const std::vector<QColor> kCrossing = {{255, 0, 0}};

// A chart window as the screen shows it: its own frame, with the curve's pixels in it.
void ExpectChartOnScreen(QWidget& chart, const std::vector<QColor>& curve, int curvePixels)
{
    const Seen seen = LookUntil(chart, [&](const Seen& s) {
        return PixelsNear(s.own, curve, 12) > curvePixels && MeanDifference(s.screen, s.own) < 6.0 &&
               PixelsNear(s.screen, curve, 12) > curvePixels;
    });
    ASSERT_TRUE(seen.error.empty()) << seen.error;
    ASSERT_GT(PixelsNear(seen.own, curve, 12), curvePixels) << "the chart draws no curve";
    EXPECT_LT(MeanDifference(seen.screen, seen.own), 6.0) << "the screen does not show the chart's frame";
    EXPECT_GT(PixelsNear(seen.screen, curve, 12), curvePixels) << "no curve on the screen";
}

// A chart as the screen shows it keeps its labels in the margins, off the
// plot where the curve runs: white ink left of the Y axis (the tick labels)
// and below the X axis at its right end (the X title), found by the axes'
// own lines (the row and the column with the most white).
void ExpectLabelsInTheMargins(QWidget& chart)
{
    const Seen seen = Look(chart);
    ASSERT_TRUE(seen.error.empty()) << seen.error;
    const QImage& s = seen.screen;
    const auto white = [&](int x, int y) {
        const QColor p = s.pixelColor(x, y);
        return p.red() > 200 && p.green() > 200 && p.blue() > 200;
    };
    int axisRow = 0, axisColumn = 0, best = 0;
    for (int y = 0; y < s.height(); ++y) {
        int n = 0;
        for (int x = 0; x < s.width(); ++x) n += white(x, y) ? 1 : 0;
        if (n > best) best = n, axisRow = y;
    }
    best = 0;
    for (int x = 0; x < s.width(); ++x) {
        int n = 0;
        for (int y = 0; y < s.height(); ++y) n += white(x, y) ? 1 : 0;
        if (n > best) best = n, axisColumn = x;
    }
    const auto count = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(s.height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(s.width(), x1); ++x) n += white(x, y) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(0, axisColumn - 3, 0, axisRow), 20) << "no Y labels left of the Y axis";
    EXPECT_GT(count(s.width() * 3 / 4, s.width(), axisRow + 4, s.height()), 20) << "no X title below the X axis";
}

// A window opened after the charts: the screen shows what it draws, not black.
void ExpectWindowOnScreen(QWidget& window, const char* what)
{
    auto black = [](const Seen& s) { return PixelsNear(s.screen, {{0, 0, 0}}, 0); };
    const Seen seen = LookUntil(window, [&](const Seen& s) {
        return MeanDifference(s.screen, s.own) < 6.0 && black(s) < s.screen.width() * s.screen.height() / 2;
    });
    ASSERT_TRUE(seen.error.empty()) << seen.error;
    EXPECT_LT(MeanDifference(seen.screen, seen.own), 6.0) << what << " is not on the screen as it draws itself";
    EXPECT_LT(black(seen), seen.screen.width() * seen.screen.height() / 2) << what << " is black";
}

// A small window of another client in a corner of the screen, of the screen's
// default visual and colormap, as a user's screen has them (a window manager's
// frames, a terminal): beside the program's windows it makes xwd read the
// screen window by window.
class OtherClientsWindow {
public:
    explicit OtherClientsWindow(const QRect& where)
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(where.x()),
                          static_cast<int16_t>(where.y()), static_cast<uint16_t>(where.width()),
                          static_cast<uint16_t>(where.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window);
        // Mapped once the server has answered.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        shown_ = !xcb_connection_has_error(connection_);
    }
    ~OtherClientsWindow() { xcb_disconnect(connection_); }
    OtherClientsWindow(const OtherClientsWindow&) = delete;
    OtherClientsWindow& operator=(const OtherClientsWindow&) = delete;
    bool Shown() const { return shown_; }

private:
    xcb_connection_t* connection_ = nullptr;
    bool shown_ = false;
};

// Opens a modal window (open returns when it closes) and checks it once it
// shows and is ready. The window is looked for every 10 ms wherever the event
// loop runs, also in loops the command runs before it opens the window.
template <class Window>
void WhileOpen(const std::function<void()>& open, const std::function<bool(Window&)>& ready,
               const std::function<void(Window&)>& check, const std::function<void(Window&)>& close)
{
    bool seen = false;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        if (!seen)
            clock.start();
        seen = true;
        const bool isReady = ready(*w);
        if (!isReady && clock.elapsed() < kLimitMs)
            return;
        poll.stop();
        if (isReady)
            check(*w);
        else
            ADD_FAILURE() << "the window did not get ready";
        close(*w);
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(seen) << "no window showed";
}

}  // namespace

TEST(ChartScreenTest, ChartWindowsAndTheDialogsAfterThemInADumpOfTheWholeScreen)
{
    if (!xwdtest::PrivateScreenError().empty() || testsupport::findOnPath("xwd").empty()) {
        const std::string why = xwdtest::PrivateScreenError().empty() ? "xwd (x11-apps) is missing"
                                                                      : xwdtest::PrivateScreenError();
        if (testsupport::underCi())
            FAIL() << why << " (CI installs Xvfb and x11-apps)";
        GTEST_SKIP() << why;
    }
    frametest::ExampleOnScreen screen("chart-screen", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    const OtherClientsWindow other(QRect(1200, 1000, 60, 20));
    ASSERT_TRUE(other.Shown()) << "no window of another client on the screen";

    // Ergebnisse > Grenzformänderungsdiagramm: the zone curves of the material.
    WhileOpen<CFormingLimitDialog>(
        [&] { frame.SendCommand(frameid::kFormingLimitDiagram); },
        [](CFormingLimitDialog& d) { return d.m_pointsSent && d.ActiveChart() && d.ActiveChart()->ControlWindow(); },
        [](CFormingLimitDialog& d) { ExpectChartOnScreen(*d.ActiveChart()->ControlWindow(), kZoneColours, 200); },
        [](CFormingLimitDialog& d) { d.SendCommand(2078); });

    // "Diagramm" along a blank holder on the boundary: the scan line crosses the
    // curve in the middle of the chart.
    doc.m_partModel->GetEntities()->AddNew(4);
    QZVProcessEntity* holder = doc.m_partModel->GetEntities()->FindLast(4);
    ASSERT_NE(holder, nullptr);
    doc.SetActiveBlankHolder(holder, 4);
    WhileOpen<CDiagramDialog>(
        [&] { frame.SendCommand(frameid::kDiagram); },
        [](CDiagramDialog& d) {
            auto* lines = d.GetDlgItemAs<ui::ComboBox>(2058);
            auto* quantities = d.GetDlgItemAs<ui::ComboBox>(2059);
            if (lines && quantities && lines->GetCurSel() < 0) {
                lines->SetCurSel(0);
                quantities->SetCurSel(quantities->FindStringExact(-1, QString::fromUtf8("Vergleichsformänderung")));
                d.UpdateData(true);
                d.m_refreshPending = true;
            }
            return !d.Points().empty() && d.m_chart.ControlWindow();
        },
        [](CDiagramDialog& d) {
            ExpectChartOnScreen(*d.m_chart.ControlWindow(), kCrossing, 4);
            ExpectLabelsInTheMargins(*d.m_chart.ControlWindow());
        },
        [](CDiagramDialog& d) { d.SendCommand(2118); });

    // Datei > Export Platine as the user sees it, with its type list open.
    screen.ShowCommonDialogs();
    WhileOpen<QFileDialog>(
        [&] { frame.SendCommand(frameid::kExportBlank); },
        [](QFileDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) != nullptr; },
        [](QFileDialog& d) {
            ExpectWindowOnScreen(d, "the export dialog");
            auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->showPopup();
            QWidget* list = types->view() ? types->view()->window() : nullptr;
            ASSERT_TRUE(uitest::RunUntil([&] { return list && list->isVisible(); }, kLimitMs));
            ExpectWindowOnScreen(*list, "the export dialog's type list");
            types->hidePopup();
        },
        [](QFileDialog& d) { d.reject(); });

    // Datei > Vorschau Platine, and the print dialog from the preview's print button.
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_feBlank != nullptr; }, kLimitMs));
    WhileOpen<QPrintPreviewDialog>(
        [&] { frame.SendCommand(frameid::kBlankPreview); },
        [](QPrintPreviewDialog& preview) {
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            return pages && pages->pageCount() > 0;
        },
        [](QPrintPreviewDialog& preview) {
            ExpectWindowOnScreen(preview, "the print preview");
            QAction* print = nullptr;
            for (QAction* a : preview.findChildren<QAction*>())
                if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    print = a;
            ASSERT_NE(print, nullptr) << "the preview has no print button";
            WhileOpen<QPrintDialog>(
                [print] { print->trigger(); }, [](QPrintDialog&) { return true; },
                [](QPrintDialog& dialog) { ExpectWindowOnScreen(dialog, "the print dialog"); },
                [](QPrintDialog& dialog) { dialog.reject(); });
        },
        [](QPrintPreviewDialog& preview) { preview.reject(); });
    EXPECT_EQ(screen.Boxes().Count(), 0) << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
}
