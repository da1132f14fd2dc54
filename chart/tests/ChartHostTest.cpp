// A host that knows only the server layer: it registers libQZVGraph.so, creates
// the chart by class id, embeds its window, feeds it a forming-limit curve by
// dispatch id and compares the screen with the reference picture.
#include "IQZVGraph_ATL.h"

#include "ComPtr.h"
#include "ContainerFakes.h"
#include "IConnectionPoint.h"
#include "IOleInPlaceObject.h"
#include "IDataObject.h"
#include "IOleControl.h"
#include "IOleObject.h"
#include "IPersistStorage.h"
#include "IPersistStreamInit.h"
#include "IProvideClassInfo.h"
#include "IQuickActivate.h"
#include "ISpecifyPropertyPages.h"
#include "ISupportErrorInfo.h"
#include "IViewObject.h"
#include "InprocServerLoader.h"
#include "ReferencePicture.h"
#include "MemoryKeyValueStore.h"
#include "ServerRegistration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace com;
namespace fs = std::filesystem;

// Both paths are fixed at compile time through macros, so the test binary looks for the library
// and the picture where the build that compiled it put them.
const fs::path kBin = DREVANTO_BIN_DIR;
const fs::path kReference = fs::path(DREVANTO_SOURCE_DIR) / "chart/tests/data/flc-reference.png";

// Returns the one application object, which has to exist before the first QWidget. The initialiser
// of the local static builds it on the first call, and later tests in the same process get the
// same object. It is not deleted.
QApplication* App()
{
    static QApplication* app = [] {
        // The chart draws with GL: the X server of the test run, not the off-screen platform.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QApplication keeps a reference to argc and the argv pointer for its whole life, so these
        // are static and outlive the lambda that creates it.
        static int argc = 1;
        static char name[] = "charthost";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}

// Runs the event loop until done() holds or five seconds have passed.
bool Until(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is asked once more after the loop, so a success on the last pass still counts
    // after the timeout. A done() with side effects therefore runs at least twice and must hold
    // both times.
    return done();
}

// Unlike a sleep, this keeps timers and paint events running while it waits. It has no condition
// to end it early, so use Until where there is something to wait for.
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
    // canonical() resolves links and throws when the file does not exist, so it comes after the
    // registration has succeeded. The keys below must hold exactly this resolved path.
    const std::string lib = fs::canonical(kBin / "libQZVGraph.so").string();
    const std::string cls = "CLSID\\{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9}";
    struct Row {
        std::string key, name, value;
    };
    // An empty name means the default value of the key. The entry 131473 is 0x20191; ChartOleTest
    // expects the same number from GetMiscStatus for the content aspect, so a change to the status
    // bits has to be made in both places.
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
    // For these keys the presence alone is checked, not a value.
    for (const char* empty : {"\\Programmable", "\\Control", "\\Insertable"})
        EXPECT_TRUE(store.KeyExists(cls + empty)) << empty;
    ASSERT_EQ(loader.UnregisterLibrary("libQZVGraph.so"), S_OK);
    EXPECT_FALSE(store.KeyExists(cls));
    // Unregistering takes away the key of this class but leaves the parent key, which other
    // classes share.
    EXPECT_TRUE(store.KeyExists("CLSID"));
}

// Tells whether a display test can run. Call it before App(), because the xcb platform ends the
// process when it finds no X server. A DISPLAY variable that is set but empty also counts as
// present.
bool NeedDisplay()
{
    if (std::getenv("DISPLAY")) return true;
    // CI runs the display tests under xvfb-run: there a missing display is a fault.
    const char* ci = std::getenv("DREVANTO_CI");
    // An unset or empty variable or "0" means an ordinary local run, which is merely skipped.
    // Under CI the failure recorded here outweighs the skip that the caller does next, so the test
    // is reported as failed.
    if (ci && *ci && std::string(ci) != "0") ADD_FAILURE() << "no X display under CI";
    return false;
}

// A container of our own: it creates the chart by class id, sites it and activates
// it in its window, draws it into a picture, connects to it and lists its pages.
TEST(ChartHost, IsAControlItsContainerSitesActivatesAndDraws)
{
    if (!NeedDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    App();
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libQZVGraph.so"), S_OK) << loader.LastError();
    // Declared after the loader, like the interface pointers below, so that all of them are
    // released before the loader is destroyed.
    ComPtr<IUnknown> chart;
    ASSERT_EQ(loader.CreateInstance(qzvgraph::CLSID_QZVGraph_ATL, IID_IUnknown, chart.PutVoid()), S_OK)
        << loader.LastError();
    // A non-fatal check, so one run names all the interfaces that the control does not answer.
    for (const Guid& iid : charttest::kControlInterfaces) {
        ComPtr<IUnknown> p;
        EXPECT_EQ(chart->QueryInterface(iid, p.PutVoid()), S_OK) << iid.ToString();
    }
    ComPtr<IOleObject> object;
    ComPtr<IDispatch> dispatch;
    ComPtr<IOleInPlaceObject> inPlace;
    ComPtr<IViewObject> view;
    ComPtr<IConnectionPointContainer> points;
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(chart->QueryInterface(IID_IOleObject, object.PutVoid()), S_OK);
    ASSERT_EQ(chart->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    ASSERT_EQ(chart->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid()), S_OK);
    ASSERT_EQ(chart->QueryInterface(IID_IViewObject, view.PutVoid()), S_OK);
    ASSERT_EQ(chart->QueryInterface(IID_IConnectionPointContainer, points.PutVoid()), S_OK);
    ASSERT_EQ(chart->QueryInterface(IID_ISpecifyPropertyPages, pages.PutVoid()), S_OK);

    // Site first (the status bits ask for it), then activate in place.
    std::uint32_t status = 0;
    ASSERT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_TRUE(status & OLEMISC_SETCLIENTSITEFIRST);
    auto* host = new QWidget;
    host->resize(300, 220);
    charttest::RecordingSite site(host);
    // Left, top, right and bottom in the parent window, not a width and height: 10 to 250 gives
    // 240 and 20 to 200 gives 180, the geometry expected below.
    site.position = {10, 20, 250, 200};
    ASSERT_EQ(object->SetClientSite(&site), S_OK);
    ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, &site, host, nullptr), S_OK);
    QWidget* raw = nullptr;
    ASSERT_EQ(inPlace->GetWindow(&raw), S_OK);
    // A QPointer turns null when its widget is destroyed, which is how the end of the test sees
    // that Close removed the window.
    QPointer<QWidget> window = raw;
    EXPECT_EQ(window->parentWidget(), host);
    EXPECT_EQ(window->geometry(), QRect(10, 20, 240, 180));
    // The order counts: the container is asked for permission first, then told of the activation,
    // and only then asked to show the object.
    EXPECT_EQ(site.calls, (std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate", "ShowObject"}));
    host->show();

    // Points and a red curve by dispatch id.
    float x[3] = {-5, 10, 25}, y[3] = {-10, 20, 50}, red[3] = {1, 0, 0};
    // Arguments stand in the order of the method's own parameters, as the direct SetPointCoord
    // call in ChartOleTest shows. A refused call is reported with its dispatch id and the test
    // goes on.
    auto call = [&](DISPID id, std::vector<Variant> args) {
        EXPECT_EQ(dispatch->Invoke(id, InvokeKind::Method, args, nullptr), S_OK) << id;
    };
    call(qzvgraph::DISPID_SetPointCoord, {Variant(std::int32_t(3)), Variant(x), Variant(y), Variant(static_cast<float*>(nullptr))});
    // One curve of three points. SetCurve1 below carries no length, so x and y must hold at least
    // as many values as are announced here.
    call(qzvgraph::DISPID_SetNumCurves, {Variant(std::int32_t(1)), Variant(std::int32_t(3))});
    call(qzvgraph::DISPID_SetCurve1, {Variant(x), Variant(y), Variant(red)});
    call(qzvgraph::DISPID_SetScanLine, {Variant(std::int32_t(0))});

    // Drawn into a picture once the window has its GL context.
    QImage picture(240, 180, QImage::Format_RGB32);
    // Draw fails until the window can deliver a frame, so it is tried again while events run. The
    // painter lives only for one try, which leaves the picture free for the next one and for the
    // pixel checks.
    ASSERT_TRUE(Until([&] {
        QPainter painter(&picture);
        return view->Draw(DVASPECT_CONTENT, &painter, {0, 0, 240, 180}) == S_OK;
    }));
    int redPixels = 0, white = 0;
    for (int r = 0; r < picture.height(); ++r)
        for (int c = 0; c < picture.width(); ++c) {
            const QColor p = picture.pixelColor(c, r);
            // Loose limits instead of exact colours, so pixels blended slightly at the edge of a
            // line still count. The curve's pure red, 255, 0, 0, passes easily.
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60) ++redPixels;
            if (p.red() > 200 && p.green() > 200 && p.blue() > 200) ++white;
        }
    EXPECT_GT(redPixels, 100);
    EXPECT_GT(white, 10);
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(0, 0, 117));

    // The container moves the window.
    ASSERT_EQ(inPlace->SetObjectRects({0, 0, 200, 150}, {0, 0, 200, 150}), S_OK);
    // SetObjectRects also takes edges, and since left and top are 0 here, right and bottom equal
    // the new width and height.
    EXPECT_EQ(window->geometry(), QRect(0, 0, 200, 150));

    // One event point (no events declared): a sink connects and disconnects.
    ComPtr<IConnectionPoint> events;
    ASSERT_EQ(points->FindConnectionPoint(qzvgraph::DIID__IQZVGraph_ATLEvents, events.Put()), S_OK);
    charttest::EventSink eventSink;
    std::uint32_t cookie = 0;
    ASSERT_EQ(events->Advise(&eventSink, &cookie), S_OK);
    EXPECT_EQ(events->Unadvise(cookie), S_OK);
    // The sink lives on the stack and starts with a count of one. Being back at one shows that
    // Unadvise gave up the reference taken by Advise.
    EXPECT_EQ(eventSink.refs, 1u);

    std::vector<Guid> pageIds;
    ASSERT_EQ(pages->GetPages(&pageIds), S_OK);
    EXPECT_EQ(pageIds, (std::vector<Guid>{CLSID_StockColorPage, CLSID_StockFontPage}));

    // Putting BackColor is reported to the container.
    ComPtr<IConnectionPoint> changes;
    ASSERT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, changes.Put()), S_OK);
    charttest::PropertySink propertySink;
    ASSERT_EQ(changes->Advise(&propertySink, &cookie), S_OK);
    const Variant colour[1] = {Variant(std::int32_t(0x0000FF))};
    ASSERT_EQ(dispatch->Invoke(qzvgraph::DISPID_BACKCOLOR, InvokeKind::PropertyPut, colour, nullptr), S_OK);
    EXPECT_EQ(propertySink.changed, std::vector<DISPID>{qzvgraph::DISPID_BACKCOLOR});
    EXPECT_EQ(changes->Unadvise(cookie), S_OK);

    // Closing takes the window away and tells the site.
    ASSERT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    // No events are processed between Close and this check, so the window has to be destroyed
    // inside Close; a deferred deletion would fail here.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(site.calls.back(), "OnInPlaceDeactivate");
    // With the window gone the object stays usable, but it has no window to hand out until it is
    // activated again.
    EXPECT_EQ(inPlace->GetWindow(&raw), E_FAIL);
    // The site is declared after the chart's pointers and so is destroyed before them. The chart
    // has to let go of it here, and the count of one proves that it did.
    object->SetClientSite(nullptr);
    EXPECT_EQ(site.refs, 1u);
    delete host;
}

// Runs the whole path of the forming-limit diagram and judges it twice: by rough pixel counts,
// which tell quickly what is wrong, and by comparison with the stored picture.
TEST(ChartHost, ShowsAFormingLimitCurveCreatedByClassId)
{
    if (!NeedDisplay()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    App();
    MemoryKeyValueStore store;
    InprocServerLoader loader(store, kBin);
    ASSERT_EQ(loader.RegisterLibrary("libQZVGraph.so"), S_OK) << loader.LastError();
    ComPtr<IDispatch> chart;
    ASSERT_EQ(loader.CreateInstance(qzvgraph::CLSID_QZVGraph_ATL, IID_IDispatch, chart.PutVoid()), S_OK)
        << loader.LastError();
    ComPtr<IOleObject> control;
    ASSERT_EQ(chart->QueryInterface(IID_IOleObject, control.PutVoid()), S_OK);

    auto* page = new QWidget;
    // The page, the site rectangle and the reference picture share the size 320 by 240, so the
    // chart fills the page and the pictures compare pixel by pixel. Change one and the others must
    // follow.
    page->setFixedSize(320, 240);
    charttest::RecordingSite site(page);
    site.position = {0, 0, 320, 240};
    ASSERT_EQ(control->SetClientSite(&site), S_OK);
    ASSERT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, &site, page, nullptr), S_OK);
    ComPtr<IOleWindow> windowed;
    ASSERT_EQ(chart->QueryInterface(IID_IOleWindow, windowed.PutVoid()), S_OK);
    QWidget* window = nullptr;
    ASSERT_EQ(windowed->GetWindow(&window), S_OK);
    page->show();

    // What the desktop's chart wrapper sends for the forming-limit diagram.
    const char x[] = "minor strain", y[] = "major strain", unit[] = "%", title[] = "FLD";
    auto call = [&](DISPID id, std::vector<Variant> args) {
        EXPECT_EQ(chart->Invoke(id, InvokeKind::Method, args, nullptr), S_OK) << id;
    };
    call(qzvgraph::DISPID_SetGraphInfo,
         {Variant::Text(x), Variant::Text(y), Variant::Text(unit), Variant::Text(unit), Variant::Text(title)});
    // Automatic ranges are switched off and the limits set by hand to -40..40 and 0..60, so that
    // the axes in the picture do not depend on the curve's values.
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
    // Forty-one points, two units apart, in two straight branches that meet at 30. For i = 0 minor
    // is -40 and major 62, for i = 20 they are 0 and 30, for i = 40 they are 40 and 50. The first
    // two points, 62 and 60.4, lie above the axis limit of 60.
    for (int i = 0; i <= 40; ++i) {
        const float minor = -40.0f + 2.0f * i;
        fx.push_back(minor);
        fy.push_back(minor < 0 ? 30.0f - 0.8f * minor : 30.0f + 0.5f * minor);
    }
    float green[3] = {0.0f, 234.0f / 255.0f, 0.0f};
    call(qzvgraph::DISPID_SetNumCurves, {Variant(std::int32_t(1)), Variant(std::int32_t(fx.size()))});
    // The chart gets bare pointers into the vectors. fx is overwritten with zeros right after this
    // call and before any events run, so a chart that kept the pointer would draw the curve as a
    // vertical line and miss the reference.
    call(qzvgraph::DISPID_SetCurve1, {Variant(fx.data()), Variant(fy.data()), Variant(green)});
    // The host's arrays may go at once: the chart copied them.
    fx.assign(fx.size(), 0.0f);

    Wait(300);  // several 33 ms ticks
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
    // Fatal, because the comparison below needs equal sizes. grab() delivers device pixels, so
    // this size holds only on a screen with a device pixel ratio of 1.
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
    // Checked before the counts, which mean nothing if the comparison could not be made.
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    // 320 by 240 is 76800 pixels, so up to 1536 of them may differ.
    EXPECT_LE(diff.differing, diff.pixels / 50) << diff.differing << " pixels differ";

    control->Close(OLECLOSE_NOSAVE);
    // The site is declared later than chart and control and would be destroyed before them, so it
    // is detached while it still exists.
    control->SetClientSite(nullptr);
    delete page;
    // Released by hand so that the chart's references are given up while the site is still alive,
    // not after it in the order of the destructors.
    windowed.Reset();
    control.Reset();
    chart.Reset();
}

}  // namespace
