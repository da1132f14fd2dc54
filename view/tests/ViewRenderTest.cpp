// The view drawn headless: a 100 x 100 plate of 10 x 10 quadrilaterals seen
// from the top in 800 x 600 pixels, its camera, measuring and pictures.
#include "HeadlessView.h"
#include "Peers.h"
#include "RunProgram.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace view;

namespace {

bool IsEdge(const std::array<int, 3>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

// The part mesh as wireframe.
void ShowMesh(HeadlessView& view) { view.Core().Settings().displayStyle = kStyleWireframe; }

struct TopView {
    PlateDocument plate;
    HeadlessView view{*plate.doc, kW, kH};
    TopView()
    {
        ShowMesh(view);
        view.Core().ShowStandardView(4);
        view.Paint();
    }
};

// Columns (rows) of the edge pixels along a row (column) of the picture.
std::vector<int> EdgeRuns(const Pixels& rgb, int fixed, bool alongRow)
{
    std::vector<int> hits;
    const int n = alongRow ? kW : kH;
    for (int i = 0; i < n; ++i) {
        const auto p = alongRow ? PixelAt(rgb, kW, i, fixed) : PixelAt(rgb, kW, fixed, i);
        if (IsEdge(p) && (hits.empty() || hits.back() < i - 1)) hits.push_back(i);
    }
    return hits;
}

}  // namespace

TEST(ViewRender, PlateFromTheTop)
{
    TopView t;
    ASSERT_TRUE(t.view.Valid()) << t.view.Error();
    const Pixels rgb = t.view.Pixels();
    // The fit: x from -30 to 130 over 800 pixels, y from -10 to 110 over 600: 5 pixels a unit,
    // plate lines at columns 150, 200, ..., 650 and rows (from the top) 50, 100, ..., 550.
    const std::vector<int> columns = EdgeRuns(rgb, 300 + 25, true);
    ASSERT_EQ(columns.size(), 11u);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(columns[i], 150 + 50 * i, 2) << i;
    const std::vector<int> rows = EdgeRuns(rgb, 400 + 25, false);
    ASSERT_EQ(rows.size(), 11u);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(rows[i], 50 + 50 * i, 2) << i;
    // The edges have the part edge colour (225, 225, 225).
    EXPECT_TRUE(Near(PixelAt(rgb, kW, columns[5], 325), {225, 225, 225}, 1));

    // Gradient rows outside the plate: top colour (0, 0, 128) at the top, bottom colour (128, 128, 255)
    // at the bottom, linear in between, equal along a row.
    for (int row : {0, 20, 300, 580, 599}) {
        const double f = (row + 0.5) / kH;
        const std::array<int, 3> expected{static_cast<int>(std::lround(127.5 * f)),
                                          static_cast<int>(std::lround(127.5 * f)),
                                          static_cast<int>(std::lround(127.5 + 127.5 * f))};
        const int x = row < 40 || row > 560 ? 400 : 700;
        EXPECT_TRUE(Near(PixelAt(rgb, kW, x, row), expected, 2)) << "row " << row;
        EXPECT_EQ(PixelAt(rgb, kW, 760, row), PixelAt(rgb, kW, 700, row));
    }
}

TEST(ViewRender, AxisTriadInTheCorner)
{
    TopView t;
    const Pixels rgb = t.view.Pixels();
    // White (the contrast colour) pixels within the corner at (50, 50) from the lower left.
    int white = 0;
    for (int row = kH - 110; row < kH - 20; ++row)
        for (int x = 20; x < 110; ++x)
            if (Near(PixelAt(rgb, kW, x, row), {255, 255, 255}, 1)) ++white;
    EXPECT_GT(white, 60);
    // The x axis runs 40 pixels to the right of the corner point, the y axis 40 up.
    auto whiteNear = [&](int x, int yUp) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (Near(PixelAt(rgb, kW, x + dx, kH - 1 - yUp - dy), {255, 255, 255}, 1)) return true;
        return false;
    };
    EXPECT_TRUE(whiteNear(70, 50));
    EXPECT_TRUE(whiteNear(50, 70));
    EXPECT_FALSE(whiteNear(70, 70));
}

TEST(ViewRender, EmptyDocumentDrawsOnlyTheBackground)
{
    PlateDocument plate;
    plate.doc->m_partModel.reset();
    plate.doc->m_gradientBackground = 0;
    HeadlessView view(*plate.doc, 64, 48);
    ASSERT_TRUE(view.Valid());
    view.Paint();
    const Pixels rgb = view.Pixels();
    for (std::size_t i = 0; i < rgb.size(); i += 3) ASSERT_EQ((std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]}), (std::array<int, 3>{0, 0, 128}));
    view.Core().OnSize(0, 10);  // nothing but the stored size changes
    EXPECT_EQ(view.Core().ClientWidth(), 0);
}

TEST(ViewRender, StandardViewAnimationReachesItsTargetAfterElevenTicks)
{
    TopView t;
    t.plate.doc->m_animationOff = 0;
    ViewCore& core = t.view.Core();
    core.ShowStandardView(6);
    EXPECT_FALSE(core.AnimationDone());
    for (int tick = 1; tick <= 10; ++tick) {
        core.OnTimer();
        t.view.Paint();
        EXPECT_FALSE(core.AnimationDone()) << tick;
    }
    // After ten steps the running matrices are the target up to rounding.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(core.ModelView()[i], core.TargetModelView(6)[i], 1e-9);
    core.OnTimer();
    EXPECT_TRUE(core.AnimationDone());
    EXPECT_EQ(core.AnimationSteps(), 11);
    t.view.Paint();
    EXPECT_EQ(core.ModelView(), core.TargetModelView(6));
    EXPECT_EQ(core.Projection(), core.TargetProjection(6));
    EXPECT_EQ(core.PendingView(), 7);
    // The view already shown starts no animation.
    core.ShowStandardView(6);
    EXPECT_TRUE(core.AnimationDone());
    EXPECT_EQ(core.PendingView(), 7);
}

TEST(ViewRender, FitAnimationAndASecondFitAtOnce)
{
    TopView t;
    t.plate.doc->m_animationOff = 0;
    ViewCore& core = t.view.Core();
    const Matrix4 fitted = core.Projection();
    core.OnZoom();
    core.OnLButtonDown(100, 500, false);
    core.OnMouseMove(100, 100);  // dragged up: the model grows
    core.OnLButtonUp(100, 100);
    t.view.Paint();
    EXPECT_NE(core.Projection(), fitted);
    core.OnFitView();
    EXPECT_FALSE(core.Fitted());
    core.OnTimer();
    core.OnTimer();
    core.OnFitView();  // during the animation: at once
    EXPECT_TRUE(core.Fitted());
    const int steps = core.AnimationSteps();
    core.OnTimer();
    EXPECT_EQ(core.AnimationSteps(), steps);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(core.Projection()[i], fitted[i], 1e-12);
}

TEST(ViewRender, PanDragMovesThePictureByTheDrag)
{
    TopView t;
    ViewCore& core = t.view.Core();
    core.OnRButtonDown(400, 300, true);
    core.OnMouseMove(450, 300);
    t.view.Paint();
    core.OnRButtonUp(450, 300, true);
    t.view.Paint();
    EXPECT_FALSE(core.PanOffset()[0] != 0.0f);
    const Pixels rgb = t.view.Pixels();
    const std::vector<int> columns = EdgeRuns(rgb, 325, true);
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_NEAR(columns[0], 200, 2);
    t.view.Paint();  // baked once: the next frame does not move it again
    EXPECT_NEAR(EdgeRuns(t.view.Pixels(), 325, true)[0], 200, 2);
}

TEST(ViewRender, MeasuredDistanceInMillimetres)
{
    PlateDocument plate(10, 10.0);  // nodes one inch apart
    plate.doc->m_units = 2;
    HeadlessView view(*plate.doc, kW, kH);
    ASSERT_TRUE(view.Valid());
    ShowMesh(view);
    view.Core().ShowStandardView(4);
    view.Paint();
    ViewCore& core = view.Core();
    core.OnMeasureDistance();
    EXPECT_EQ(plate.ui.prompts[0].rfind("Selektieren Sie einen Knoten", 0), 0u);
    // Plate from 0 to 10 on x: 50 pixels an inch, x = 0 at column 150; y = 0 at 550 from the top.
    core.UpdateMeasurement(150, 50, true);   // node (0, 0)
    core.UpdateMeasurement(200, 50, false);  // hover over node (1, 0)
    EXPECT_EQ(plate.ui.prompts[0], "Abstand zwischen zwei Punkten auf Teil: 25.400000 mm");
    plate.doc->m_units = 1;
    core.UpdateMeasurement(150, 100, false);  // node (0, 1)
    EXPECT_EQ(plate.ui.prompts[0], "Abstand zwischen zwei Punkten auf Teil: 1.000000 in");
    core.OnMeasureDistance();
    EXPECT_TRUE(plate.ui.prompts[0].empty());
}

TEST(ViewRender, MeasuredAngleAfterThreeNodes)
{
    PlateDocument plate(10, 10.0);
    HeadlessView view(*plate.doc, kW, kH);
    ShowMesh(view);
    view.Core().ShowStandardView(4);
    view.Paint();
    ViewCore& core = view.Core();
    core.OnMeasureAngle();
    core.UpdateMeasurement(150, 50, true);
    core.UpdateMeasurement(200, 50, true);
    EXPECT_EQ(core.PickCount(), 2);
    core.UpdateMeasurement(150, 100, false);
    EXPECT_EQ(plate.ui.prompts[0], "Winkel zwischen zwei Linien: 1.5708 Rad, 90.00 Grad auf Teil");
    core.UpdateMeasurement(150, 100, true);  // the third click becomes the new first node
    EXPECT_EQ(core.PickCount(), 1);
}

TEST(ViewRender, PicturesInTiffAndJpeg)
{
    TopView t;
    const Pixels before = t.view.Pixels();
    PictureExporter& pictures = t.view.Pictures();
    struct Case {
        std::string name, written;
        bool jpeg;
    };
    const std::string dir = t.plate.dir.path().string() + "/";
    const Case cases[] = {{"a.tif", "a.tif", false},
                          {"b.tiff", "b.tiff", false},
                          {"c.JPG", "c.JPG.tif", false},
                          {"d", "d.tif", false},
                          {"e.jpg", "e.jpg", true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(pictures.Export(dir + c.name)) << pictures.Error();
        EXPECT_EQ(pictures.WrittenName(), dir + c.written);
        std::ifstream in(dir + c.written, std::ios::binary);
        char magic[2] = {};
        in.read(magic, 2);
        EXPECT_EQ(magic[0], c.jpeg ? '\xff' : 'I') << c.name;
    }
    const std::string tiffinfo = testsupport::findOnPath("tiffinfo");
    if (!tiffinfo.empty()) {
        const auto r = testsupport::runProgram({tiffinfo, dir + "a.tif"});
        ASSERT_TRUE(r.ok()) << r.err;
        EXPECT_NE(r.out.find("Image Width: 800 Image Length: 600"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Bits/Sample: 8"), std::string::npos);
        EXPECT_NE(r.out.find("Samples/Pixel: 3"), std::string::npos);
        EXPECT_NE(r.out.find("Photometric Interpretation: RGB color"), std::string::npos);
        EXPECT_NE(r.out.find("Rows/Strip: 1"), std::string::npos);
    }
    // The picture: white with black plate lines, no triad; the screen is as before after a repaint.
    t.view.Paint();
    EXPECT_EQ(t.view.Pixels(), before);
    EXPECT_EQ(t.view.Core().Colours().GetColour(2)[0], 225);

    // An unwritable name: message 62801 and nothing written.
    EXPECT_FALSE(pictures.Export(dir + "missing/f.tif"));
    ASSERT_EQ(t.plate.ui.messages.size(), 1u);
    EXPECT_EQ(t.plate.ui.messages[0], "Kann die Datei nicht öffnen!");
}

TEST(ViewRender, PictureRowsTopFirstWithPrintColours)
{
    TopView t;
    const std::string path = t.plate.dir.path().string() + "/p.tif";
    ASSERT_TRUE(t.view.Pictures().Export(path));
    // The uncompressed strips follow the 8-byte header, one row each, top row first.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(kW) * kH * 3);
    auto pixel = [&](int x, int row) {
        const std::size_t i = 8 + (static_cast<std::size_t>(row) * kW + x) * 3;
        return std::array<int, 3>{static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
                                  static_cast<unsigned char>(bytes[i + 2])};
    };
    EXPECT_EQ(pixel(10, 10), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(50, 549), (std::array<int, 3>{255, 255, 255}));  // no triad in a picture
    int darkColumns = 0;
    for (int x = 148; x <= 152; ++x) darkColumns += pixel(x, 325) == std::array<int, 3>{0, 0, 0};
    EXPECT_GE(darkColumns, 1);
    EXPECT_EQ(pixel(400, 50), (std::array<int, 3>{0, 0, 0}));   // the plate's top edge: row 50 from the top
    EXPECT_EQ(pixel(400, 52), (std::array<int, 3>{255, 255, 255}));
}

TEST(ViewRender, BackgroundCommands)
{
    TopView t;
    ViewCore& core = t.view.Core();
    const float dark[3] = {0.1f, 0.1f, 0.1f}, light[3] = {0.9f, 0.9f, 0.9f}, mid[3] = {0.5f, 0.5f, 0.5f};
    core.ApplyBackgroundColours(dark, light);
    EXPECT_EQ(t.plate.doc->m_overlayColour[0], 0.0f);  // black triad on a light second colour
    core.ApplyBackgroundColours(dark, mid);
    EXPECT_EQ(t.plate.doc->m_overlayColour[0], 1.0f);
    // The display record gets both colours and the first as its background bytes.
    const DisplaySettings& settings = *t.plate.doc->m_displaySettings;
    EXPECT_EQ(settings.background2[0], 0.5f);
    EXPECT_EQ(settings.Colours().GetColour(kColourBackground)[0], 25);
    t.plate.doc->m_gradientBackground = 0;
    core.OnResetBackground();
    t.view.Paint();
    const Pixels rgb = t.view.Pixels();
    for (int row : {0, 300, 599}) EXPECT_TRUE(Near(PixelAt(rgb, kW, 760, row), {52, 52, 120}, 1)) << row;
}

// A part far from the origin is drawn: a plate 35 m up seen from the top and
// isometric, and a new mesh nearer the origin after it (as the mesh in inches
// follows the geometry in millimetres), which the camera turned about the old
// centre would have left outside its depth range.
TEST(ViewRender, PartFarFromTheOriginIsDrawn)
{
    // A 100 x 100 plate of 10 x 10 quadrilaterals at height z.
    auto plate = [](double z) {
        return GridMesh(10, 10, [=](int i, int j) { return std::array<double, 3>{10.0 * i, 10.0 * j, z}; }).release();
    };
    PlateDocument far;
    delete far.doc->m_partModel->m_mesh;
    far.doc->m_partModel->m_mesh = plate(35000);
    HeadlessView view{*far.doc, kW, kH};
    ASSERT_TRUE(view.Valid()) << view.Error();
    ShowMesh(view);
    auto edges = [&view] {
        view.Paint();
        const Pixels rgb = view.Pixels();
        int count = 0;
        for (int row = 0; row < kH; row += 4)
            for (int x = 0; x < kW; x += 4) count += IsEdge(PixelAt(rgb, kW, x, row));
        return count;
    };
    view.Core().ShowStandardView(4);
    EXPECT_GT(edges(), 100) << "from the top";
    view.Core().ShowStandardView(6);
    EXPECT_GT(edges(), 100) << "isometric";
    delete far.doc->m_partModel->m_mesh;
    far.doc->m_partModel->m_mesh = plate(1000);
    far.doc->m_viewRefitRequest = 1;
    EXPECT_GT(edges(), 100) << "the new mesh";
}
