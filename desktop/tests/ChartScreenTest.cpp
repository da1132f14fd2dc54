// The chart windows of the solved cup as the screen shows them: the whole
// screen grabbed (not the windows' own pictures) with the forming-limit diagram
// and the "Diagramm" window open, and then with a file
// dialog's type list and the print dialog over the print preview.
#include "ExampleOnScreen.h"
#include "CDiagramDialog.h"
#include "CFormingLimitDialog.h"
#include "FrameIds.h"
#include "InprocServerLoader.h"
#include "MemoryKeyValueStore.h"
#include "PartModel.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "UiControls.h"
#include "UiTestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using frametest::kLimitMs;

QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the screen shows of a window: its part of a grab of the whole screen.
QImage OnScreen(const QImage& screen, const QWidget& w)
{
    const qreal ratio = w.devicePixelRatioF();
    const QPoint at = w.mapToGlobal(QPoint(0, 0)) * ratio;
    return screen.copy(QRect(at, w.size() * ratio));
}

// Mean difference of the channels of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 255.0;
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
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

// A window's own picture and its part of a grab of the whole screen, taken
// once the screen shows what the window draws (a chart draws a frame every
// 33 ms, and on a busy machine the screen may show the frame before the one
// the window holds, or a window not yet drawn), or when the time is up.
struct Seen {
    QImage own, screen;
};

Seen LookUntilTheScreenShowsIt(QWidget& w)
{
    Seen seen;
    uitest::RunUntil([&] {
        seen.own = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        seen.screen = OnScreen(GrabScreen(), w);
        return MeanDifference(seen.screen, seen.own) < 6.0;
    }, kLimitMs);
    return seen;
}

// A chart window as the screen shows it: as its own frame, with the curve's
// pixels in it.
void ExpectChartOnScreen(QWidget& chart, const std::vector<QColor>& curve, int curvePixels)
{
    const Seen seen = LookUntilTheScreenShowsIt(chart);
    ASSERT_GT(PixelsNear(seen.own, curve, 12), curvePixels) << "the chart draws no curve";
    EXPECT_LT(MeanDifference(seen.screen, seen.own), 6.0) << "the screen does not show the chart's frame";
    EXPECT_GT(PixelsNear(seen.screen, curve, 12), curvePixels) << "no curve on the screen";
}

// A window opened after the charts: the screen shows what it draws, not black.
void ExpectWindowOnScreen(QWidget& window, const char* what)
{
    const Seen seen = LookUntilTheScreenShowsIt(window);
    EXPECT_LT(MeanDifference(seen.screen, seen.own), 6.0) << what << " is not drawn on the screen as it draws itself";
    EXPECT_LT(PixelsNear(seen.screen, {{0, 0, 0}}, 0), seen.screen.width() * seen.screen.height() / 2)
        << what << " is black";
}

// Opens a modal window (open returns when it closes) and checks it once it
// shows and is ready.
template <class Window>
void WhileOpen(const std::function<void()>& open, const std::function<bool(Window&)>& ready,
               const std::function<void(Window&)>& check, const std::function<void(Window&)>& close)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        Window* w = nullptr;
        const bool shown = uitest::RunUntil([&] {
            w = dynamic_cast<Window*>(QApplication::activeModalWidget());
            return w && w->isVisible() && ready(*w);
        }, kLimitMs);
        if (!w) return;
        seen = true;
        if (shown)
            check(*w);
        else
            ADD_FAILURE() << "the window did not get ready";
        close(*w);
    });
    open();
    EXPECT_TRUE(seen) << "no window showed";
}

}  // namespace

TEST(ChartScreenTest, ChartWindowsAndTheDialogsAfterThemShowOnTheWholeScreen)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("chart-screen", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    ASSERT_EQ(frame.EnsureResults(), 0);

    // The chart server from the program folder (the test runs from another folder).
    com::MemoryKeyValueStore store;
    com::InprocServerLoader loader(store, DREVANTO_BIN_DIR);

    // The forming-limit diagram: the zone curves of the material.
    ASSERT_EQ(doc.LoadResults(), 0);
    ASSERT_TRUE(doc.BuildFldData());
    CFormingLimitDialog fld(doc, &loader, &frame);
    WhileOpen<CFormingLimitDialog>(
        [&] { fld.DoModal(); },
        [](CFormingLimitDialog& d) {
            return d.m_pointsSent && d.ActiveChart() && d.ActiveChart()->ControlWindow(); },
        [](CFormingLimitDialog& d) { ExpectChartOnScreen(*d.ActiveChart()->ControlWindow(), kZoneColours, 200); },
        [](CFormingLimitDialog& d) { d.SendCommand(2078); });

    // "Diagramm" along a blank holder on the boundary: the scan line crosses the
    // curve in the middle of the chart.
    doc.m_partModel->GetEntities()->AddNew(4);
    QZVProcessEntity* holder = doc.m_partModel->GetEntities()->FindLast(4);
    ASSERT_NE(holder, nullptr);
    doc.SetActiveBlankHolder(holder, 4);
    ASSERT_EQ(doc.m_partModel->BuildDiagramData(), 0);
    CDiagramDialog diagram(doc.m_partModel->m_diagramData, 2, doc.m_deckPath.string(), &loader, &frame);
    WhileOpen<CDiagramDialog>(
        [&] { diagram.DoModal(); },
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
        [](CDiagramDialog& d) { ExpectChartOnScreen(*d.m_chart.ControlWindow(), kCrossing, 4); },
        [](CDiagramDialog& d) { d.SendCommand(2118); });

    // A file dialog of the program's kind (its own, not the desktop's) with its
    // type list open.
    {
        QFileDialog dialog(&frame, QStringLiteral("Speichern unter"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("IGES Files (*.igs *.iges)"), QStringLiteral("DXF Files (*.dxf)")});
        dialog.show();
        ASSERT_TRUE(uitest::RunUntil([&] { return dialog.isVisible(); }, kLimitMs));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->showPopup();
        QWidget* list = types->view() ? types->view()->window() : nullptr;
        ASSERT_TRUE(uitest::RunUntil([&] { return list && list->isVisible(); }, kLimitMs));
        ExpectWindowOnScreen(dialog, "the file dialog");
        ExpectWindowOnScreen(*list, "the file dialog's type list");
        types->hidePopup();
    }

    // Datei > Vorschau Platine, and the print dialog over the preview.
    frame.SendCommand(frameid::kBlank);
    ASSERT_TRUE(uitest::RunUntil([&] { return doc.m_partModel->m_feBlank != nullptr; }, kLimitMs));
    WhileOpen<QPrintPreviewDialog>(
        [&] { frame.SendCommand(frameid::kBlankPreview); }, [](QPrintPreviewDialog&) { return true; },
        [](QPrintPreviewDialog& preview) {
            ExpectWindowOnScreen(preview, "the print preview");
            QPrintDialog print(preview.printer(), &preview);
            print.show();
            if (uitest::RunUntil([&] { return print.isVisible(); }, kLimitMs))
                ExpectWindowOnScreen(print, "the print dialog");
            else
                ADD_FAILURE() << "the print dialog did not show";
        },
        [](QPrintPreviewDialog& preview) { preview.reject(); });
    EXPECT_EQ(screen.Boxes().Count(), 0) << (screen.Boxes().Count() ? screen.Boxes().Last().text.toStdString() : "");
}
