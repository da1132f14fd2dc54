// A host that knows only the server layer: it registers libQZVGraph.so, creates
// the chart by class id, embeds its window, feeds it a forming-limit curve by
// dispatch id and compares the screen with the reference picture.
#include "IQZVGraph_ATL.h"

#include "ComPtr.h"
#include "IControlWindow.h"
#include "InprocServerLoader.h"
#include "ReferencePicture.h"
#include "MemoryKeyValueStore.h"
#include "ServerRegistration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace com;
namespace fs = std::filesystem;

const fs::path kBin = DREVANTO_BIN_DIR;
const fs::path kReference = fs::path(DREVANTO_SOURCE_DIR) / "chart/tests/data/flc-reference.png";

QApplication* App()
{
    static QApplication* app = [] {
        // The chart draws with GL: the X server of the test run, not the off-screen platform.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "charthost";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(ChartHost, RegistrationWritesTheControlKeys)
{
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libQZVGraph.so"), S_OK) << loader.LastError();
    const std::string lib = fs::canonical(kBin / "libQZVGraph.so").string();
    const std::string cls = "CLSID\\{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9}";
    struct Row {
        std::string key, name, value;
    };
    const Row rows[] = {
        {"QZVGraph.QZVGraph_ATL.1", "", "QZVGraph_ATL Class"},
        {"QZVGraph.QZVGraph_ATL.1\\CLSID", "", "{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9}"},
        {"QZVGraph.QZVGraph_ATL\\CurVer", "", "QZVGraph.QZVGraph_ATL.1"},
        {cls, "", "QZVGraph_ATL Class"},
        {cls + "\\ProgID", "", "QZVGraph.QZVGraph_ATL.1"},
        {cls + "\\VersionIndependentProgID", "", "QZVGraph.QZVGraph_ATL"},
        {cls + "\\InprocServer32", "", lib},
        {cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {cls + "\\ToolboxBitmap32", "", lib + ", 102"},
        {cls + "\\MiscStatus", "", "0"},
        {cls + "\\MiscStatus\\1", "", "131473"},
        {cls + "\\TypeLib", "", "{EF30FF0E-25AF-49D6-A84F-D2C2121B5DF9}"},
        {cls + "\\Version", "", "1.0"},
        {"TypeLib\\{EF30FF0E-25AF-49D6-A84F-D2C2121B5DF9}\\1.0", "", "QZVGraph 1.0 Type Library"},
        {"Interface\\{DF3120DD-A5BD-41F0-8DD3-2811FF4782A8}", "", "IQZVGraph_ATL Interface"},
    };
    for (const Row& r : rows) EXPECT_EQ(store.GetValue(r.key, r.name), r.value) << r.key << " " << r.name;
    for (const char* empty : {"\\Programmable", "\\Control", "\\Insertable"})
        EXPECT_TRUE(store.KeyExists(cls + empty)) << empty;
    ASSERT_EQ(loader.UnregisterLibrary("libQZVGraph.so"), S_OK);
    EXPECT_FALSE(store.KeyExists(cls));
    EXPECT_TRUE(store.KeyExists("CLSID"));
}

TEST(ChartHost, ShowsAFormingLimitCurveCreatedByClassId)
{
    if (!std::getenv("DISPLAY")) {
        // CI runs the display tests under xvfb-run: there a missing display is a fault.
        const char* ci = std::getenv("DREVANTO_CI");
        if (ci && *ci && std::string(ci) != "0") FAIL() << "no X display under CI";
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    App();
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libQZVGraph.so"), S_OK) << loader.LastError();
    ComPtr<IDispatch> chart;
    ASSERT_EQ(loader.CreateInstance(qzvgraph::CLSID_QZVGraph_ATL, IID_IDispatch, chart.PutVoid()), S_OK)
        << loader.LastError();
    ComPtr<IControlWindow> control;
    ASSERT_EQ(chart->QueryInterface(IID_IControlWindow, control.PutVoid()), S_OK);

    auto* page = new QWidget;
    page->setFixedSize(320, 240);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* window = control->CreateControlWindow(page);
    ASSERT_NE(window, nullptr);
    layout->addWidget(window);
    page->show();

    // What the desktop's chart wrapper sends for the forming-limit diagram.
    const char x[] = "minor strain", y[] = "major strain", unit[] = "%", title[] = "FLD";
    auto call = [&](DISPID id, std::vector<Variant> args) {
        EXPECT_EQ(chart->Invoke(id, InvokeKind::Method, args, nullptr), S_OK) << id;
    };
    call(qzvgraph::DISPID_SetGraphInfo,
         {Variant::Text(x), Variant::Text(y), Variant::Text(unit), Variant::Text(unit), Variant::Text(title)});
    call(qzvgraph::DISPID_SetXAutoRange, {Variant(std::int32_t(0))});
    call(qzvgraph::DISPID_SetYAutoRange, {Variant(std::int32_t(0))});
    call(qzvgraph::DISPID_SetXMinCoord, {Variant(-40.0f)});
    call(qzvgraph::DISPID_SetXMaxCoord, {Variant(40.0f)});
    call(qzvgraph::DISPID_SetYMinCoord, {Variant(0.0f)});
    call(qzvgraph::DISPID_SetYMaxCoord, {Variant(60.0f)});
    call(qzvgraph::DISPID_SetPrecision, {Variant(std::int32_t(0))});
    call(qzvgraph::DISPID_SetSameScale, {Variant(std::int32_t(0))});
    call(qzvgraph::DISPID_SetScanLine, {Variant(std::int32_t(0))});
    std::vector<float> fx, fy;
    for (int i = 0; i <= 40; ++i) {
        const float minor = -40.0f + 2.0f * i;
        fx.push_back(minor);
        fy.push_back(minor < 0 ? 30.0f - 0.8f * minor : 30.0f + 0.5f * minor);
    }
    float green[3] = {0.0f, 234.0f / 255.0f, 0.0f};
    call(qzvgraph::DISPID_SetNumCurves, {Variant(std::int32_t(1)), Variant(std::int32_t(fx.size()))});
    call(qzvgraph::DISPID_SetCurve1, {Variant(fx.data()), Variant(fy.data()), Variant(green)});
    // The host's arrays may go at once: the chart copied them.
    fx.assign(fx.size(), 0.0f);

    Wait(300);  // several 33 ms ticks
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(shot.size(), QSize(320, 240));
    // Background blue, the curve green.
    int green_pixels = 0;
    for (int r = 0; r < shot.height(); ++r)
        for (int c = 0; c < shot.width(); ++c) {
            const QRgb p = shot.pixel(c, r);
            if (qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60) ++green_pixels;
        }
    EXPECT_GT(green_pixels, 150);
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(0, 0, 117));

    // Fonts and rasterisers differ a little between machines: a pixel differs when a
    // channel is off by more than 64, and at most 2 % of them may.
    const uitest::PictureDifference diff =
        uitest::CompareWithReference(shot, QString::fromStdString(kReference.string()), 64);
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    EXPECT_LE(diff.differing, diff.pixels / 50) << diff.differing << " pixels differ";

    delete page;
    control.Reset();
    chart.Reset();
}

}  // namespace
