// The chart's own window on the X display: it paints on its timer and takes its
// pictures through the GL host's framebuffer object at the window's size.
#include "ChartTestSupport.h"
#include "ContainerFakes.h"

#include "TempDir.h"
#include "UiFileDialog.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace qzvgraph;

// On the X display; false (a failure under CI) without one.
bool OnDisplay()
{
    if (!std::getenv("DISPLAY")) {
        const char* ci = std::getenv("DREVANTO_CI");
        if (ci && *ci && std::string(ci) != "0") ADD_FAILURE() << "no X display under CI";
        return false;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    charttest::App();
    return true;
}

TEST(ChartWindowTest, CapturesThroughTheFramebufferAtTheWindowSize)
{
    if (!OnDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    QZVGraph_ATL* chart = CreateChartControl();
    auto* page = new QWidget;
    charttest::RecordingSite site(page);
    chart->SetClientSite(&site);
    ASSERT_EQ(chart->DoVerb(com::OLEIVERB_INPLACEACTIVATE, nullptr, page, nullptr), com::S_OK);
    QWidget* window = nullptr;
    ASSERT_EQ(chart->GetWindow(&window), com::S_OK);
    ASSERT_EQ(chart->DoVerb(com::OLEIVERB_INPLACEACTIVATE, nullptr, page, nullptr), com::S_OK);
    QWidget* again = nullptr;
    chart->GetWindow(&again);
    EXPECT_EQ(again, window);
    EXPECT_EQ(window->geometry(), QRect(0, 0, 240, 180));
    page->resize(240, 180);
    page->show();
    float x[2] = {-2, 8}, y[2] = {-1, 4}, red[3] = {1, 0, 0};
    chart->SetPointCoord(2, x, y, nullptr);
    chart->SetNumCurves(1, 2);
    chart->SetCurve(1, x, y, red);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 10);

    testsupport::TempDir dir("chartwindow");
    {
        ui::CommonDialogScript dialogs;
        dialogs.AnswerFile(QString::fromStdString((dir / "window.tif").string()));
        ASSERT_EQ(chart->CaptureScreen("window"), com::S_OK);
    }
    const charttest::Picture p = charttest::ReadTiff(dir / "window.tif");
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.width, static_cast<int>(240 * window->devicePixelRatioF()));
    EXPECT_EQ(p.height, static_cast<int>(180 * window->devicePixelRatioF()));
    EXPECT_EQ(p.At(0, 0)[0], 255);
    int redPixels = 0, dark = 0;
    for (int r = 0; r < p.height; ++r)
        for (int c = 0; c < p.width; ++c) {
            const std::uint8_t* px = p.At(c, r);
            if (px[0] > 200 && px[1] < 60 && px[2] < 60) ++redPixels;
            if (px[0] < 60 && px[1] < 60 && px[2] < 60) ++dark;
        }
    EXPECT_GT(redPixels, 100);
    EXPECT_GT(dark, 200);

    // The window keeps painting the screen colours afterwards.
    t.restart();
    while (t.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(0, 0, 117));

    // The window holds the control: the host's release leaves it drawing until the page goes.
    chart->Release();
    delete page;
}

// Deactivated, the control's window goes and takes the point set and the curves
// with it; closing a changed control asks the site to save it.
TEST(ChartWindowTest, DeactivationTakesTheWindowAndItsData)
{
    if (!OnDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    QZVGraph_ATL* chart = CreateChartControl();
    QWidget page;
    charttest::RecordingSite site(&page);
    chart->SetClientSite(&site);
    ASSERT_EQ(chart->DoVerb(com::OLEIVERB_INPLACEACTIVATE, nullptr, &page, nullptr), com::S_OK);
    QWidget* raw = nullptr;
    ASSERT_EQ(chart->GetWindow(&raw), com::S_OK);
    QPointer<QWidget> window = raw;
    float x[2] = {-2, 8}, y[2] = {-1, 4};
    chart->SetPointCoord(2, x, y, nullptr);
    chart->SetNumCurves(1, 2);
    chart->SetCurve(1, x, y, nullptr);

    ASSERT_EQ(chart->InPlaceDeactivate(), com::S_OK);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(chart->GetWindow(&raw), com::E_FAIL);
    EXPECT_TRUE(chart->State().points.empty());
    EXPECT_TRUE(chart->State().curves.empty());
    EXPECT_FALSE(chart->State().curveStorage);
    EXPECT_EQ(site.calls.back(), "OnInPlaceDeactivate");

    // Active again in a new window, which the host fills anew.
    ASSERT_EQ(chart->DoVerb(com::OLEIVERB_SHOW, nullptr, &page, nullptr), com::S_OK);
    ASSERT_EQ(chart->GetWindow(&raw), com::S_OK);
    EXPECT_EQ(raw->parentWidget(), &page);
    EXPECT_EQ(site.calls.back(), "OnUIActivate");

    ASSERT_EQ(chart->Close(com::OLECLOSE_SAVEIFDIRTY), com::S_OK);
    EXPECT_EQ(std::count(site.calls.begin(), site.calls.end(), "SaveObject"), 0);
    chart->put_BackStyle(1);
    ASSERT_EQ(chart->Close(com::OLECLOSE_SAVEIFDIRTY), com::S_OK);
    EXPECT_EQ(site.calls.back(), "SaveObject");
    chart->SetClientSite(nullptr);
    EXPECT_EQ(site.refs, 1u);
    chart->Release();
}

}  // namespace
