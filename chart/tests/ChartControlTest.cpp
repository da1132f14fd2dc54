// The control through its dispatch interface: every method by id, wrong calls,
// the stock properties, data rules, mouse modes and the CSV export.
#include "ChartPictureWriter.h"
#include "ChartStrings.h"
#include "ChartTestSupport.h"
#include "QZVGraphDispatch.h"

#include "TempDir.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace qzvgraph;
using com::Variant;

// Owns the one reference that CreateChartControl hands to its caller and gives it back in the
// destructor. The pointer is raw, so a copy of this struct would release the same reference a
// second time; pass it by reference.
struct Control {
    Control() : c(CreateChartControl()) { charttest::App(); }
    ~Control() { c->Release(); }
    QZVGraph_ATL* operator->() const { return c; }
    QZVGraph_ATL& operator*() const { return *c; }
    // Goes through Invoke as a host would, without a result or an argument-error slot. The
    // arguments are taken by value, so the span that Invoke sees stays valid until it returns.
    com::HRESULT Call(com::DISPID id, std::vector<Variant> args)
    {
        return c->Invoke(id, com::InvokeKind::Method, args, nullptr);
    }
    QZVGraph_ATL* c;
};

// Opens in binary mode so that line ends are compared byte for byte. A file that cannot be opened
// also yields an empty string, so an empty result alone does not prove that the file exists.
std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs one call for each dispatch id against a single control and looks for the trace it leaves in
// the chart state, an out value or the dialog record. State carries over from row to row, so the
// order of the rows matters.
TEST(ChartDispatch, EveryIdReachesItsMethod)
{
    ui::MessageBoxRecorder boxes;
    ui::CommonDialogScript dialogs;  // cancels the two export dialogs
    float xs[3] = {1.0f, 3.5f, 6.0f}, ys[3] = {2.0f, -4.0f, 1.0f}, colour[3] = {0.5f, 0.25f, 1.0f};
    // Starts at -1 so that the zeros expected from id 16 can be told from values that were not
    // written.
    float outX = -1, outY = -1;
    const char label[] = "eps2", unit[] = "%", title[] = "FLC", path[] = "picture";
    struct Row {
        com::DISPID id;
        std::vector<Variant> args;
        // Checked straight after the call. Rows whose effect lies outside the state ignore the
        // parameter and look at captured locals instead.
        std::function<bool(const ChartState&)> reached;
    };
    // These two fix the variant's type as 32-bit integer or float. Invoke does not convert between
    // them, so F(-5) reaches a float parameter where a plain integer variant would be a type
    // mismatch.
    auto I = [](std::int32_t v) { return Variant(v); };
    auto F = [](float v) { return Variant(v); };
    // Id 8 comes before id 5 so that FitScreen has a zoom mode to clear, ids 3 and 4 expect the
    // first and second dialog request, and id 19 closes the list because the curve calls that
    // follow need its counts.
    std::vector<Row> rows = {
        {1, {Variant::Text(label), Variant::Text(label), Variant::Text(unit), Variant::Text(unit), Variant::Text(title)},
         [](const ChartState& s) { return s.xLabel == "eps2" && s.yUnit == "%" && s.title == "FLC"; }},
        {2, {I(3), Variant(xs), Variant(ys), Variant(colour)},
         [](const ChartState& s) { return s.points == std::vector<float>{1, 2, 3.5f, -4, 6, 1}; }},
        {3, {}, [&](const ChartState&) { return dialogs.FileRequests().size() == 1; }},
        {4, {Variant::Text(path)}, [&](const ChartState&) { return dialogs.FileRequests().size() == 2; }},
        {8, {I(1)}, [](const ChartState& s) { return s.zoomMode; }},
        {5, {}, [](const ChartState& s) { return !s.zoomMode && s.distance > 4.5; }},
        {6, {I(4)}, [](const ChartState& s) { return s.xGrid == 4; }},
        {7, {I(5)}, [](const ChartState& s) { return s.yGrid == 5; }},
        {9, {I(0)}, [](const ChartState& s) { return !s.xAuto; }},
        {10, {I(0)}, [](const ChartState& s) { return !s.yAuto; }},
        {11, {F(-5)}, [](const ChartState& s) { return s.fixedXMin == -5; }},
        {12, {F(7)}, [](const ChartState& s) { return s.fixedXMax == 7; }},
        {13, {F(-3)}, [](const ChartState& s) { return s.fixedYMin == -3; }},
        {14, {F(9)}, [](const ChartState& s) { return s.fixedYMax == 9; }},
        {15, {I(0)}, [](const ChartState& s) { return !s.scanLine; }},
        {16, {Variant(&outX), Variant(&outY)}, [&](const ChartState&) { return outX == 0 && outY == 0; }},
        {17, {I(3)}, [](const ChartState& s) { return s.decimalPlaces == 3; }},
        {18, {F(2.5f)}, [](const ChartState& s) { return s.lineWidth == 2.5f; }},
        {19, {I(15), I(3)}, [](const ChartState& s) { return s.numCurves == 15 && s.pointsPerCurve == 3; }},
    };
    // Ids 20 to 34 set curves 1 to 15. Values are stored as x, y pairs, so index 2 is the x of the
    // second point, 3.5. The lambda copies k because it runs long after this loop has ended.
    for (int k = 1; k <= 15; ++k)
        rows.push_back({19 + k, {Variant(xs), Variant(ys), Variant(colour)}, [k](const ChartState& s) {
                            return s.curves[k - 1][2] == 3.5f && s.curveColours[k - 1][1] == 0.25f;
                        }});
    // Id 38 takes the point nearest to (0, 0), which is (1, 2) from the set stored by id 2. That
    // leaves nonzero values in outX and outY, so the zeros expected from id 39 must really have
    // been written.
    const std::vector<Row> tail = {
        {35, {I(1)}, [](const ChartState& s) { return s.everyTick; }},
        {36, {I(0)}, [](const ChartState& s) { return !s.sameScale; }},
        {37, {I(0)}, [](const ChartState& s) { return !s.scanPoint; }},
        {38, {Variant(&outX), Variant(&outY)}, [&](const ChartState&) { return outX == 1 && outY == 2; }},
        {39, {Variant(&outX), Variant(&outY)}, [&](const ChartState&) { return outX == 0 && outY == 0; }},
        {40, {I(1)}, [](const ChartState& s) { return s.middleY; }},
        {41, {I(1)}, [](const ChartState& s) { return s.axesOnBorder; }},
        {42, {I(1)}, [](const ChartState& s) { return s.panMode && !s.zoomMode; }},
    };
    rows.insert(rows.end(), tail.begin(), tail.end());

    Control c;
    // Sized 43 so that an id is its own index; slot 0 stays unused.
    std::vector<bool> seen(43, false);
    for (const Row& r : rows) {
        EXPECT_EQ(c.Call(r.id, r.args), com::S_OK) << r.id;
        EXPECT_TRUE(r.reached(c->State())) << r.id;
        seen[static_cast<std::size_t>(r.id)] = true;
    }
    for (int id = 1; id <= 42; ++id) EXPECT_TRUE(seen[static_cast<std::size_t>(id)]) << id;
    // A curve call made before the curve counts would have shown a message, so this also confirms
    // the order of the rows.
    EXPECT_EQ(boxes.Count(), 0);

    // The table's names and help strings.
    const auto methods = DispatchMethods();
    ASSERT_EQ(methods.size(), 42u);
    // Entry i holds id i + 1, so methods[19] below is id 20, the first curve setter.
    for (std::size_t i = 0; i < methods.size(); ++i) EXPECT_EQ(methods[i].id, static_cast<com::DISPID>(i + 1));
    EXPECT_STREQ(methods[19].name, "SetCurve1");
    EXPECT_STREQ(methods[0].help, "method SetGraphInfo");
    EXPECT_STREQ(methods[40].help, "method DrawYAxisOnBottom");
}

// Shows in what order a bad call is turned down: unknown id or wrong kind of call, then argument
// count, then argument types, and last the method's own checks on pointers and values.
TEST(ChartDispatch, WrongCallsGiveTheirCodes)
{
    Control c;
    float f = 0;
    unsigned argErr = 99;
    struct Row {
        com::DISPID id;
        com::InvokeKind kind;
        std::vector<Variant> args;
        com::HRESULT expected;
        // The zero-based position of the offending argument for a type mismatch. 99 means that
        // Invoke must leave the caller's variable alone.
        unsigned argErr;
    };
    // A single integer passed to id 1 gives the count error although its type is wrong too, so the
    // count is checked first. In the mismatch row for id 2 the string stands third, hence position
    // 2.
    const std::vector<Row> rows = {
        {0, com::InvokeKind::Method, {}, com::DISP_E_MEMBERNOTFOUND, 99},
        {43, com::InvokeKind::Method, {}, com::DISP_E_MEMBERNOTFOUND, 99},
        {-600, com::InvokeKind::PropertyGet, {}, com::DISP_E_MEMBERNOTFOUND, 99},
        {6, com::InvokeKind::PropertyGet, {}, com::DISP_E_MEMBERNOTFOUND, 99},
        {6, com::InvokeKind::Method, {Variant(2.0f)}, com::DISP_E_TYPEMISMATCH, 0},
        {6, com::InvokeKind::Method, {}, com::DISP_E_BADPARAMCOUNT, 99},
        {11, com::InvokeKind::Method, {Variant(std::int32_t(3))}, com::DISP_E_TYPEMISMATCH, 0},
        {2, com::InvokeKind::Method, {Variant(std::int32_t(1)), Variant(&f), Variant(std::string("y")), Variant(&f)},
         com::DISP_E_TYPEMISMATCH, 2},
        {1, com::InvokeKind::Method, {Variant(std::int32_t(1))}, com::DISP_E_BADPARAMCOUNT, 99},
        {-501, com::InvokeKind::PropertyPut, {Variant(std::string("red"))}, com::DISP_E_TYPEMISMATCH, 0},
        {-517, com::InvokeKind::Method, {}, com::DISP_E_MEMBERNOTFOUND, 99},
        // Null pointers where data must come.
        {2, com::InvokeKind::Method,
         {Variant(std::int32_t(2)), Variant(static_cast<float*>(nullptr)), Variant(&f), Variant(&f)}, com::E_POINTER, 99},
        {16, com::InvokeKind::Method, {Variant(static_cast<float*>(nullptr)), Variant(&f)}, com::E_POINTER, 99},
        {2, com::InvokeKind::Method, {Variant(std::int32_t(-1)), Variant(&f), Variant(&f), Variant(&f)},
         com::E_INVALIDARG, 99},
    };
    for (const Row& r : rows) {
        // Set again for each row, since an earlier mismatch may have left 0 or 2 here.
        argErr = 99;
        EXPECT_EQ(c->Invoke(r.id, r.kind, r.args, nullptr, &argErr), r.expected) << r.id;
        EXPECT_EQ(argErr, r.argErr) << r.id;
    }
    // None of the refused calls to id 2 may have stored a point.
    EXPECT_TRUE(c->State().points.empty());
}

TEST(ChartDispatch, StockPropertiesKeepTheirDefaultsAndValues)
{
    Control c;
    // Reads through a fresh variant each time, so a value from an earlier property cannot pass for
    // this one.
    auto get = [&](com::DISPID id) {
        Variant v;
        EXPECT_EQ(c->Invoke(id, com::InvokeKind::PropertyGet, {}, &v), com::S_OK) << id;
        return v;
    };
    EXPECT_EQ(get(DISPID_BACKCOLOR).Int(), 0);
    EXPECT_EQ(get(DISPID_BACKSTYLE).Int(), 0);
    EXPECT_EQ(get(DISPID_FILLCOLOR).Int(), 0x00FF00);
    EXPECT_EQ(get(DISPID_FORECOLOR).Int(), 0);
    EXPECT_EQ(get(DISPID_TEXT).String(), "");
    EXPECT_EQ(get(DISPID_CAPTION).String(), "ATL 3.0");
    EXPECT_EQ(get(DISPID_FONT).Dispatch(), nullptr);

    // An OLE_COLOR keeps red in its lowest byte, so 0x0000FF is red and the default fill 0x00FF00
    // is green.
    const Variant red[] = {Variant(std::int32_t(0x0000FF))};
    EXPECT_EQ(c->Invoke(DISPID_BACKCOLOR, com::InvokeKind::PropertyPut, red, nullptr), com::S_OK);
    EXPECT_EQ(get(DISPID_BACKCOLOR).Int(), 0x0000FF);
    // Holds a character outside ASCII, to show that the bytes come back unchanged.
    const char text[] = "Grenzformänderung";
    const Variant caption[] = {Variant::Text(text)};
    EXPECT_EQ(c->Invoke(DISPID_CAPTION, com::InvokeKind::PropertyPut, caption, nullptr), com::S_OK);
    EXPECT_EQ(get(DISPID_CAPTION).String(), text);
    // A font object is held with a reference of its own.
    Control font;
    // A second chart stands in for the font, because the property takes an IDispatch pointer.
    const Variant fontArg[] = {Variant(static_cast<com::IDispatch*>(font.c))};
    EXPECT_EQ(c->Invoke(DISPID_FONT, com::InvokeKind::PropertyPutRef, fontArg, nullptr), com::S_OK);
    EXPECT_EQ(get(DISPID_FONT).Dispatch(), font.c);
    // The variant returned by get on the line before is already destroyed and no longer counts,
    // which leaves 1 + 1 + 1 + 1 = 4.
    EXPECT_EQ(font->AddRef(), 4u);  // ours, the argument's, the chart's and this one
    // Gives back only the reference taken by the check above. The chart still holds its own, so
    // the object outlives the font variable, which is destroyed before c.
    font->Release();
    // The stock properties do not change the drawing.
    EXPECT_EQ(c->State().colours.background, (Rgb{0.0f, 0.0f, 0.46f}));
}

TEST(ChartData, PointSetsCurvesAndTheirRules)
{
    ui::MessageBoxRecorder boxes;
    Control c;
    float x[2] = {1, 3.5f}, y[2] = {2, -4};
    ASSERT_EQ(c->SetPointCoord(2, x, y, nullptr), com::S_OK);
    // A count of zero succeeds without needing the pointers and does not clear the set: the two
    // points stored before remain as four floats.
    EXPECT_EQ(c->SetPointCoord(0, nullptr, nullptr, nullptr), com::S_OK);
    EXPECT_EQ(c->State().points.size(), 4u);  // kept

    // A curve before the curve counts: message 102, nothing stored.
    EXPECT_EQ(c->SetCurve(1, x, y, nullptr), com::S_OK);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), kSetNumCurvesFirst);
    // The mask 0xF0 picks the icon bits out of the message box type, so the button choice does not
    // affect the check.
    EXPECT_EQ(boxes.Last().type & 0xF0u, ui::MB_ICONEXCLAMATION);
    EXPECT_FALSE(c->State().curveStorage);

    float cx[5] = {0, 1, 2, 3, 4}, cy[5] = {5, 6, 7, 8, 9}, green[3] = {0, 1, 0};
    ASSERT_EQ(c->SetNumCurves(2, 5), com::S_OK);
    // Five points of two floats each make ten zeros, and each curve starts out white until it is
    // given a colour.
    EXPECT_EQ(c->State().curves[1], std::vector<float>(10, 0.0f));
    EXPECT_EQ(c->State().curveColours, (std::vector<Rgb>{{1, 1, 1}, {1, 1, 1}}));
    // A full copy, so that the ignored call below can be shown to change no curve at all.
    const auto before = c->State().curves;
    EXPECT_EQ(c->SetCurve(3, cx, cy, green), com::S_OK);  // beyond the count: nothing
    EXPECT_EQ(c->State().curves, before);
    EXPECT_EQ(c->SetCurve(2, cx, cy, green), com::S_OK);
    // Index 9 is the y of the fifth point: 2 * 4 + 1.
    EXPECT_EQ(c->State().curves[1][9], 9.0f);
    EXPECT_EQ(c->State().curveColours, (std::vector<Rgb>{{1, 1, 1}, {0, 1, 0}}));

    // Capacities: sixteen curves, overlong texts.
    EXPECT_EQ(c->SetNumCurves(16, 2), com::E_INVALIDARG);
    // A refused count leaves the earlier one in force.
    EXPECT_EQ(c->State().numCurves, 2);
    EXPECT_EQ(c->SetGraphInfo("an axis label too long", "y", "", "", ""), com::E_INVALIDARG);
    // Ten characters are too many for a unit, while the nine in the next call are accepted.
    EXPECT_EQ(c->SetGraphInfo("x", "y", "1234567890", "", ""), com::E_INVALIDARG);
    EXPECT_EQ(c->SetGraphInfo("nineteen characters", "y", "123456789", "", std::string(99, 't').c_str()), com::S_OK);
    EXPECT_EQ(c->State().xLabel, "nineteen characters");
    // One message from the early curve call, one from the sixteen curves and two from the overlong
    // texts. The curve beyond the count and the accepted texts added none.
    EXPECT_EQ(boxes.Count(), 4);
    EXPECT_EQ(c->SetXGrid(kMaxTicks + 1), com::E_INVALIDARG);
    EXPECT_EQ(c->SetPrecision(-1), com::E_INVALIDARG);
}

TEST(ChartMouse, ZoomAndPanAreExclusiveAndDragsMoveTheView)
{
    Control c;
    struct Step {
        const char* call;
        bool zoom, pan;
    };
    // Switching one mode on must switch the other off, and switching a mode off must leave neither
    // on.
    const Step steps[] = {{"zoom 1", true, false}, {"pan 1", false, true}, {"zoom 1", true, false},
                          {"zoom 0", false, false}, {"pan 1", false, true}, {"pan 0", false, false}};
    for (const Step& s : steps) {
        const std::string call = s.call;
        // The last character of the step gives the argument and the first word picks the method.
        const std::int32_t on = call.back() == '1';
        call.starts_with("zoom") ? c->SetZoom(on) : c->SetPan(on);
        EXPECT_EQ(c->State().zoomMode, s.zoom) << s.call;
        EXPECT_EQ(c->State().panMode, s.pan) << s.call;
    }

    // Mouse positions are turned into chart units through the viewport and projection, so the
    // surface size has to be set before any drag.
    c->SurfaceResized(400, 400);
    c->FitScreen();
    const ChartState initial = c->State();
    EXPECT_DOUBLE_EQ(initial.distance, 4.501);
    // No mode: only the cursor moves.
    c->MouseMove(200, 200);
    c->LeftButtonDown(200, 200);
    c->MouseMove(300, 260);
    // Compared exactly, since without a mode the drag must not touch the camera at all.
    EXPECT_EQ(c->State().distance, initial.distance);
    EXPECT_EQ(c->State().panX, 0.0);
    c->LeftButtonUp();
    // Zoom: 100 pixels right adds 1 to the distance.
    c->SetZoom(1);
    c->LeftButtonDown(100, 200);
    // The drag runs from x = 100 to 200, so each pixel is worth 0.01 of distance.
    c->MouseMove(200, 200);
    EXPECT_NEAR(c->State().distance, initial.distance + 1.0, 1e-12);
    // Pan: 40 pixels right moves by (2 / P[0]) * 40 * 2 / width.
    c->SetPan(1);
    // The button is still down from the zoom drag, and movement counts from the last mouse
    // position, not from the press: 240 - 200 = 40 pixels, not 140.
    c->MouseMove(240, 200);
    // This is P[0] of a 30 degree view on a square surface, about 3.732, which makes the expected
    // pan about 0.107.
    const double f = 1.0 / std::tan(15.0 * M_PI / 180.0);
    EXPECT_NEAR(c->State().panX, (2.0 / f) * 40 * 2 / 400, 1e-12);
    c->LeftButtonUp();
    c->FitScreen();
    EXPECT_EQ(c->State().distance, initial.distance);
    EXPECT_EQ(c->State().panX, 0.0);
    // FitScreen ends the mouse mode as well as putting the camera back.
    EXPECT_FALSE(c->State().panMode);
}

TEST(ChartMouse, CursorInDataUnitsAndTheNearestPoint)
{
    Control c;
    c->SurfaceResized(400, 400);
    c->FitScreen();
    // With automatic ranges off, the axes keep their fixed limits and the points set below do not
    // move the centre.
    c->SetXAutoRange(0);
    c->SetYAutoRange(0);
    float x[3] = {5, -3, 12}, y[3] = {5, 1, 30};
    c->SetPointCoord(3, x, y, nullptr);
    // The window centre is the plot centre: X 15, Y 20 of the fixed ranges.
    c->MouseMove(200, 200);
    float dx = 0, dy = 0;
    c->GetDynamicPoint(&dx, &dy);
    EXPECT_NEAR(dx, 15.0f, 1e-3);
    EXPECT_NEAR(dy, 20.0f, 1e-3);
    // Without a scan point yet, the snap takes the point nearest to (0, 0).
    c->GetCurrentNodeCoord(&dx, &dy);
    // The squared distances from (0, 0) are 50, 10 and 1044, so the second point wins. Measured
    // from the cursor at (15, 20) it would have been the third, so the cursor plays no part here.
    EXPECT_EQ(dx, -3.0f);
    EXPECT_EQ(dy, 1.0f);
}

TEST(ChartExport, CsvHasThePointLayout)
{
    ui::MessageBoxRecorder boxes;
    testsupport::TempDir dir("chartcsv");
    Control c;
    ui::CommonDialogScript dialogs;
    // The answer must be queued before ExportGraph, which asks for the file name while it runs.
    dialogs.AnswerFile(QString::fromStdString((dir / "empty.csv").string()));
    EXPECT_EQ(c->ExportGraph(), com::S_OK);
    EXPECT_EQ(ReadAll(dir / "empty.csv"), "");
    float x[2] = {1, 3.5f}, y[2] = {2, -4};
    c->SetPointCoord(2, x, y, nullptr);
    dialogs.AnswerFile(QString::fromStdString((dir / "graph.csv").string()));
    EXPECT_EQ(c->ExportGraph(), com::S_OK);
    // Each point takes one line: six decimals, a comma and a space between the values, and a space
    // before the line feed.
    EXPECT_EQ(ReadAll(dir / "graph.csv"), "1.000000, 2.000000 \n3.500000, -4.000000 \n");
    const ui::FileDialogRequest& request = dialogs.FileRequests().back();
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.initialPath, "graph.csv");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].name, "Graphic Files (*.csv)");
    // Cancel writes nothing; a folder that is not there gives a message.
    dialogs.AnswerCancel();
    // Cancelling counts as success, not as an error.
    EXPECT_EQ(c->ExportGraph(), com::S_OK);
    dialogs.AnswerFile(QString::fromStdString((dir / "no" / "graph.csv").string()));
    EXPECT_EQ(c->ExportGraph(), com::E_FAIL);
    // The one message belongs to the failed write; the exports before it, the cancelled one
    // included, showed none.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().type & 0xF0u, ui::MB_ICONSTOP);
    // The export must not create the missing folder itself.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(ChartExport, PictureNamesAndFormats)
{
    struct Row {
        std::string chosen;
        int filter;
        std::string path;
        PictureFormat format;
    };
    // Filter 2 gives a bare name .jpg and filter 1 gives it .tif. Known endings are matched by
    // case and anywhere in the name: "a.jpg.old" stays as it is and counts as JPEG, while
    // "picture.JPG" is not recognised and gains .tif even under filter 2.
    const Row rows[] = {
        {"picture", 2, "picture.jpg", PictureFormat::Jpeg},
        {"picture", 1, "picture.tif", PictureFormat::Tiff},
        {"picture.JPG", 2, "picture.JPG.tif", PictureFormat::Tiff},
        {"picture.jpeg", 2, "picture.jpeg.tif", PictureFormat::Tiff},
        {"picture.tiff", 1, "picture.tiff", PictureFormat::Tiff},
        {"picture.png", 1, "picture.png.tif", PictureFormat::Tiff},
        {"a.jpg.old", 1, "a.jpg.old", PictureFormat::Jpeg},
    };
    for (const Row& r : rows) {
        std::string path = PictureFileName(r.chosen, r.filter);
        EXPECT_EQ(PictureFormatFor(path), r.format) << r.chosen;
        // Compared after PictureFormatFor has been given the name, so the expected path is what
        // both calls together leave.
        EXPECT_EQ(path, r.path) << r.chosen;
    }
}

}  // namespace
