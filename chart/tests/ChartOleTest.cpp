// The chart towards its container, headless: its interfaces, property-change
// notifications, connection points, pages, class information, quick activation,
// extent, and the frame drawn into a container's picture.
#include "ChartTestSupport.h"
#include "ContainerFakes.h"

#include "ComPtr.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace com;
using namespace qzvgraph;
using charttest::EventSink;
using charttest::PropertySink;

// A chart with one reference, released at the end.
struct Chart {
    // CreateChartControl hands over one reference and the destructor gives it back. Declare a
    // Chart before the pointers queried from it, so that those are released first.
    QZVGraph_ATL* control = CreateChartControl();
    ~Chart() { control->Release(); }
    template <class I>
    ComPtr<I> Query(const Guid& iid)
    {
        ComPtr<I> p;
        EXPECT_EQ(control->QueryInterface(iid, p.PutVoid()), S_OK);
        return p;
    }
};

// Checks COM identity: whatever interface a container starts from, asking it for IUnknown must
// give the same address. Only IUnknown pointers may be compared this way, since other interfaces
// of one object can have different addresses.
TEST(ChartOleTest, AnswersEveryInterfaceOfAControlAsOneObject)
{
    Chart chart;
    ComPtr<IUnknown> identity = chart.Query<IUnknown>(IID_IUnknown);
    for (const Guid& iid : charttest::kControlInterfaces) {
        ComPtr<IUnknown> p;
        ASSERT_EQ(chart.control->QueryInterface(iid, p.PutVoid()), S_OK) << iid.ToString();
        // Every interface leads back to the same object.
        ComPtr<IUnknown> back;
        ASSERT_EQ(p->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
        EXPECT_EQ(back.Get(), identity.Get()) << iid.ToString();
    }
    ComPtr<IUnknown> none;
    // IOleClientSite belongs to the container's side, so the control must refuse it.
    EXPECT_EQ(chart.control->QueryInterface(IID_IOleClientSite, none.PutVoid()), E_NOINTERFACE);

    auto errors = chart.Query<ISupportErrorInfo>(IID_ISupportErrorInfo);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IQZVGraph_ATL), S_OK);
    // S_FALSE is a success code, so the answer has to be compared exactly; a test for failure
    // would not tell a no from a yes.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IOleObject), S_FALSE);
}

TEST(ChartOleTest, DescribesItselfAsTheRegistrationAndTypeLibraryDo)
{
    Chart chart;
    auto object = chart.Query<IOleObject>(IID_IOleObject);
    std::uint32_t status = 0;
    ASSERT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    // The same number that the registration writes under MiscStatus\1, where 1 is the content
    // aspect. The icon aspect below gives 0, the registered default for the other aspects.
    EXPECT_EQ(status, 131473u);
    ASSERT_EQ(object->GetMiscStatus(DVASPECT_ICON, &status), S_OK);
    EXPECT_EQ(status, 0u);
    Guid clsid;
    ASSERT_EQ(object->GetUserClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_QZVGraph_ATL);
    std::string type;
    ASSERT_EQ(object->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
    EXPECT_EQ(type, "QZVGraph_ATL Class");

    auto classInfo = chart.Query<IProvideClassInfo2>(IID_IProvideClassInfo2);
    ClassInfo info;
    ASSERT_EQ(classInfo->GetClassInfo(&info), S_OK);
    EXPECT_EQ(info.name, "QZVGraph_ATL");
    EXPECT_EQ(info.clsid, CLSID_QZVGraph_ATL);
    EXPECT_EQ(info.defaultInterface, IID_IQZVGraph_ATL);
    EXPECT_EQ(info.defaultSource, DIID__IQZVGraph_ATLEvents);
    Guid source;
    ASSERT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID__IQZVGraph_ATLEvents);
    // Two is not a kind the control knows, so it must be refused as an argument.
    EXPECT_EQ(classInfo->GetGUID(2, &source), E_INVALIDARG);

    // The colour properties on the stock colour page, the font on the stock font page, each page once.
    std::vector<Guid> pages;
    ASSERT_EQ(chart.Query<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages)->GetPages(&pages), S_OK);
    // The page ids are spelled out here, while ChartHostTest compares with the named constants.
    // Together the two tests pin both the order of the pages and the values behind the names.
    EXPECT_EQ(pages, (std::vector<Guid>{MakeGuid("{7EBDAAE1-8120-11CF-899F-00AA00688B10}"),
                                        MakeGuid("{7EBDAAE0-8120-11CF-899F-00AA00688B10}")}));

    // The extent in hundredths of a millimetre, for the content only.
    Size extent;
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // 2540 units make an inch, so the default extent is a square of two inches.
    EXPECT_EQ(extent, (Size{5080, 5080}));
    EXPECT_EQ(object->SetExtent(DVASPECT_CONTENT, {8467, 6350}), S_OK);
    // This refused call comes between setting the content extent and reading it, so the 1 by 1
    // must not show up in the result below.
    EXPECT_EQ(object->SetExtent(DVASPECT_ICON, {1, 1}), DV_E_DVASPECT);
    // Set through IOleObject and read through IViewObject2: both interfaces must work on the same
    // stored extent.
    ASSERT_EQ(chart.Query<IViewObject2>(IID_IViewObject2)->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent, (Size{8467, 6350}));
    // At 96 pixels to the inch, 8467 * 96 / 2540 is 320.01, which gives 320 pixels.
    EXPECT_EQ(HimetricToPixels(extent.cx), 320);
}

TEST(ChartOleTest, ConnectsSinksToItsEventAndPropertyPoints)
{
    Chart chart;
    auto container = chart.Query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> events;
    ASSERT_EQ(container->FindConnectionPoint(DIID__IQZVGraph_ATLEvents, events.Put()), S_OK);
    Guid iid;
    ASSERT_EQ(events->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, DIID__IQZVGraph_ATLEvents);
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(events->GetConnectionPointContainer(back.Put()), S_OK);
    // The connection point leads back to the very container it was found in.
    EXPECT_EQ(back.Get(), container.Get());
    ComPtr<IConnectionPoint> other;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, other.Put()), CONNECT_E_NOCONNECTION);

    EventSink sink;
    PropertySink notWanted;
    // The refused cookie starts at 7 so that the zero expected below can only come from Advise,
    // which has to clear it when it fails.
    std::uint32_t cookie = 0, refused = 7;
    // This sink is for property changes and does not offer the event interface, so the event point
    // cannot connect it.
    EXPECT_EQ(events->Advise(&notWanted, &refused), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(refused, 0u);
    ASSERT_EQ(events->Advise(&sink, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    // One reference is the sink's own, the other is held by the connection.
    EXPECT_EQ(sink.refs, 2u);
    // A cookie that was not handed out must not disturb the existing connection, which the next
    // call then ends normally.
    EXPECT_EQ(events->Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(events->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    // A cookie is spent after one Unadvise; using it again is an error and must not release the
    // sink a second time.
    EXPECT_EQ(events->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

TEST(ChartOleTest, ReportsStockPropertyChangesToTheContainer)
{
    Chart chart;
    auto container = chart.Query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.Put()), S_OK);
    PropertySink sink;
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);

    // Through the dispatch interface, as a host's property sheet puts them.
    const Variant blue[1] = {Variant(std::int32_t(0xFF0000))};
    // OLE colours keep blue in the high byte, 0x00BBGGRR, so 0xFF0000 is blue. The value is read
    // back further down.
    ASSERT_EQ(chart.control->Invoke(DISPID_BACKCOLOR, InvokeKind::PropertyPut, blue, nullptr), S_OK);
    chart.control->put_Caption("Grenzkurve");
    chart.control->put_ForeColor(0x00FFFF);
    // Each put reports exactly once and in call order, whether it came through Invoke or through
    // the method itself.
    EXPECT_EQ(sink.changed, (std::vector<DISPID>{DISPID_BACKCOLOR, DISPID_CAPTION, DISPID_FORECOLOR}));
    // Data methods are no stock properties.
    chart.control->SetXGrid(4);
    EXPECT_EQ(sink.changed.size(), 3u);

    // A sink may refuse an edit: nothing changes and nothing is reported.
    sink.refuse = DISPID_BACKCOLOR;
    // A refusal is a success code, not an error, so a caller that looks only for failures will not
    // notice that its value was dropped. The blue set above has to remain.
    EXPECT_EQ(chart.control->put_BackColor(0x00FF00), S_FALSE);
    OLE_COLOR colour = 0;
    chart.control->get_BackColor(&colour);
    EXPECT_EQ(colour, 0xFF0000u);
    EXPECT_EQ(sink.changed.size(), 3u);

    // Frozen, the container hears nothing (and refuses nothing); thawed, it hears again.
    auto control = chart.Query<IOleControl>(IID_IOleControl);
    control->FreezeEvents(true);
    // The sink would still refuse BackColor, so S_OK here shows that it was not even asked while
    // events were frozen.
    EXPECT_EQ(chart.control->put_BackColor(0x00FF00), S_OK);
    control->FreezeEvents(false);
    // Changes made while frozen are not delivered later: the count stays at three after the thaw.
    EXPECT_EQ(sink.changed.size(), 3u);
    chart.control->put_Text("x");
    EXPECT_EQ(sink.changed.back(), DISPID_TEXT);

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    chart.control->put_Text("y");
    // Three reports from the start and one for the text "x"; the "y" put after Unadvise adds none.
    EXPECT_EQ(sink.changed.size(), 4u);
    EXPECT_EQ(sink.refs, 1u);
}

// One call does the work of SetClientSite and two Advise calls. The test then checks each part
// through the ordinary interfaces, since the answer structure alone would not prove that the
// connections work.
TEST(ChartOleTest, QuickActivationSitesAndConnectsInOneCall)
{
    Chart chart;
    // The site gets no parent window, which is enough for siting and connecting but makes the
    // in-place activation further down fail.
    charttest::RecordingSite site(nullptr);
    PropertySink properties;
    EventSink events;
    QaContainer container;
    container.clientSite = &site;
    container.eventSink = &events;
    container.propertyNotifySink = &properties;
    QaControl answer;
    ASSERT_EQ(chart.Query<IQuickActivate>(IID_IQuickActivate)->QuickActivate(container, &answer), S_OK);
    EXPECT_EQ(answer.miscStatus, 131473u);
    EXPECT_EQ(answer.viewStatus, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
    EXPECT_NE(answer.eventCookie, 0u);
    EXPECT_NE(answer.propertyNotifyCookie, 0u);
    ComPtr<IOleClientSite> held;
    ASSERT_EQ(chart.Query<IOleObject>(IID_IOleObject)->GetClientSite(held.Put()), S_OK);
    EXPECT_EQ(held.Get(), static_cast<IOleClientSite*>(&site));
    chart.control->put_BackStyle(1);
    EXPECT_EQ(properties.changed, std::vector<DISPID>{DISPID_BACKSTYLE});

    // Without a window in its site the control cannot activate in place.
    EXPECT_EQ(chart.Query<IOleObject>(IID_IOleObject)->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, nullptr),
              E_FAIL);
    // The chart is declared first and so outlives the site. It must drop the site before the end
    // of the test.
    EXPECT_EQ(chart.Query<IOleObject>(IID_IOleObject)->SetClientSite(nullptr), S_OK);
}

TEST(ChartOleTest, DrawsTheScreenFrameIntoTheContainersPicture)
{
    charttest::App();
    Chart windowless;
    QImage none(60, 40, QImage::Format_RGB32);
    QPainter noPainter(&none);
    auto view = windowless.Query<IViewObject>(IID_IViewObject);
    // A control that has no window has no frame to draw, and Draw must say so instead of leaving
    // an empty picture as a success.
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, &noPainter, {0, 0, 60, 40}), VIEW_E_DRAW);

    charttest::HeadlessChart chart(160, 120);
    // The software renderer may be missing on a machine. The checks above do not need it and have
    // already run.
    if (!chart.Valid()) GTEST_SKIP() << "no OSMesa context";
    QZVGraph_ATL& c = chart.Control();
    float x[3] = {-5, 10, 25}, y[3] = {-10, 20, 50}, red[3] = {1, 0, 0};
    c.SetPointCoord(3, x, y, nullptr);
    c.SetNumCurves(1, 3);
    c.SetCurve(1, x, y, red);
    c.SetScanLine(0);

    ComPtr<IViewObject> drawn;
    ASSERT_EQ(c.QueryInterface(IID_IViewObject, drawn.PutVoid()), S_OK);
    // A window has shown frames before its container draws it (the first frame
    // draws the scan point before any point size is set).
    QImage shown(160, 120, QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        ASSERT_EQ(drawn->Draw(DVASPECT_CONTENT, &painter, {0, 0, 160, 120}), S_OK);
    }
    // The page is larger than the chart and filled with a colour the chart does not use, so
    // drawing outside the bounds would show. The rectangle from 20, 10 to 180, 130 is 160 by 120,
    // the chart's own size, so nothing is scaled.
    QImage page(200, 140, QImage::Format_RGB32);
    page.fill(Qt::magenta);
    {
        QPainter painter(&page);
        EXPECT_EQ(drawn->Draw(DVASPECT_ICON, &painter, {20, 10, 180, 130}), DV_E_DVASPECT);
        ASSERT_EQ(drawn->Draw(DVASPECT_CONTENT, &painter, {20, 10, 180, 130}), S_OK);
    }
    // Outside the bounds the page is left as it was; inside, the screen background,
    // the red curve and the white points.
    EXPECT_EQ(page.pixelColor(10, 5), QColor(Qt::magenta));
    // One pixel inside the top left corner of the bounds, where only background is expected.
    EXPECT_EQ(page.pixelColor(21, 11), QColor(0, 0, 117));
    int red_pixels = 0, white = 0;
    for (int r = 10; r < 130; ++r)
        for (int col = 20; col < 180; ++col) {
            const QColor p = page.pixelColor(col, r);
            if (p.red() > 200 && p.green() < 60 && p.blue() < 60) ++red_pixels;
            if (p.red() > 200 && p.green() > 200 && p.blue() > 200) ++white;
        }
    EXPECT_GT(red_pixels, 60);
    EXPECT_GT(white, 6);
    // Where the middle point lies, not the background.
    const int row = static_cast<int>(chart.Row(0.0)) + 10, column = static_cast<int>(chart.Column(0.0)) + 20;
    // The point 10, 20 lies in the middle of the data, halfway between -5 and 25 and between -10
    // and 50, so it is looked up at 0.0 in both directions and shifted by the bounds' corner.
    EXPECT_NE(page.pixelColor(column, row), QColor(0, 0, 117));

    // The data object hands out the same frame as a PNG picture of the window's size.
    ComPtr<IDataObject> data;
    ASSERT_EQ(c.QueryInterface(IID_IDataObject, data.PutVoid()), S_OK);
    StgMedium medium;
    // The three requests fail or succeed for separate reasons: an unknown format, a known format
    // with the wrong aspect, and a known format with the aspect left at its default.
    EXPECT_EQ(data->QueryGetData({"image/bmp"}), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData({kFormatPng, DVASPECT_ICON}, &medium), DV_E_DVASPECT);
    ASSERT_EQ(data->GetData({kFormatPng}, &medium), S_OK);
    EXPECT_EQ(medium.format, "image/png");
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(medium.data.data(), static_cast<int>(medium.data.size()), "PNG"));
    ASSERT_EQ(picture.size(), QSize(160, 120));
    const QImage inPage = page.copy(20, 10, 160, 120).convertToFormat(QImage::Format_RGB32);
    // Both pictures are converted to one format first, because QImage also compares the format.
    // Exact equality is possible since the chart was drawn into the page without scaling.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), inPage);
}

}  // namespace
