// The chart drawn headless under OSMesa and captured as TIFF and JPEG: picture
// size, format and the pixels of background, axes and curves.
#include "ChartStrings.h"
#include "ChartTestSupport.h"

#include "RunProgram.h"
#include "TempDir.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace qzvgraph;
using charttest::HeadlessChart;
using charttest::Picture;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

bool Dark(const std::uint8_t* p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; }
bool White(const std::uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

// Whether a row near the given one holds dark pixels at the column.
bool DarkNear(const Picture& p, double column, double row)
{
    const int c = static_cast<int>(column);
    for (int r = static_cast<int>(std::floor(row)) - 1; r <= static_cast<int>(std::floor(row)) + 1; ++r)
        if (r >= 0 && r < p.height && Dark(p.At(c, r))) return true;
    return false;
}

// Data x -2 .. 8 and y -1 .. 4: the origin sits at normalised (-0.6, -0.6); a
// red curve runs along the top.
void Feed(QZVGraph_ATL& c)
{
    float px[3] = {-2, 8, 3}, py[3] = {-1, 4, 2};
    c.SetPointCoord(3, px, py, nullptr);
    float cx[2] = {-2, 8}, cy[2] = {4, 4}, red[3] = {1.0f, 0.0f, 0.0f};
    c.SetNumCurves(1, 2);
    c.SetCurve(1, cx, cy, red);
}

Picture Capture(HeadlessChart& chart, const std::filesystem::path& path)
{
    ui::CommonDialogScript dialogs;
    dialogs.AnswerFile(QString::fromStdString(path.string()));
    EXPECT_EQ(chart.Control().CaptureScreen("picture"), com::S_OK);
    EXPECT_EQ(dialogs.FileRequests().size(), 1u);
    return path.extension() == ".jpg" ? charttest::ReadJpeg(path) : charttest::ReadTiff(path);
}

TEST(ChartRender, TiffCaptureHasTheSizeFormatAndPixels)
{
    HeadlessChart chart(kWidth, kHeight);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    Feed(chart.Control());
    chart.Control().PaintFrame();
    testsupport::TempDir dir("charttiff");
    const Picture p = Capture(chart, dir / "chart.tif");
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);

    // White background outside the plot, axes in ink at the computed rows and columns.
    EXPECT_TRUE(White(p.At(0, 0)));
    EXPECT_TRUE(White(p.At(kWidth - 1, kHeight - 1)));
    const double axisRow = chart.Row(-0.6), axisColumn = chart.Column(-0.6);
    for (double nx : {-0.9, 0.3, 0.9}) EXPECT_TRUE(DarkNear(p, chart.Column(nx), axisRow)) << nx;
    for (double ny : {-0.2, 0.5}) {
        const int r = static_cast<int>(chart.Row(ny));
        bool dark = false;
        for (int c = static_cast<int>(axisColumn) - 1; c <= static_cast<int>(axisColumn) + 1; ++c)
            dark = dark || Dark(p.At(c, r));
        EXPECT_TRUE(dark) << ny;
    }
    // Between the axis and the red curve at the top, only white.
    EXPECT_TRUE(White(p.At(static_cast<int>(chart.Column(0.3)), static_cast<int>(chart.Row(0.3)))));
    // The curve keeps its colour in the picture.
    const std::uint8_t* red = p.At(static_cast<int>(chart.Column(0.5)), static_cast<int>(std::round(chart.Row(1.0))));
    const std::uint8_t* redBelow =
        p.At(static_cast<int>(chart.Column(0.5)), static_cast<int>(std::round(chart.Row(1.0))) + 1);
    EXPECT_TRUE((red[0] > 200 && red[1] < 60) || (redBelow[0] > 200 && redBelow[1] < 60));

    // tiffinfo reads the same tags.
    const std::string tiffinfo = testsupport::findOnPath("tiffinfo");
    if (tiffinfo.empty()) GTEST_SKIP() << "tiffinfo is not installed";
    const auto run = testsupport::runProgram({tiffinfo, (dir / "chart.tif").string()});
    ASSERT_TRUE(run.ok()) << run.describe();
    for (const char* tag : {"Image Width: 300 Image Length: 200", "Bits/Sample: 8", "Samples/Pixel: 3",
                            "Photometric Interpretation: RGB color", "Rows/Strip: 1",
                            "Planar Configuration: single image plane", "Orientation: row 0 top, col 0 lhs"})
        EXPECT_NE(run.out.find(tag), std::string::npos) << tag << "\n" << run.out;
    EXPECT_EQ(run.out.find("Compression Scheme: "), run.out.find("Compression Scheme: None"));
}

TEST(ChartRender, JpegCaptureDecodesAtTheSameSize)
{
    HeadlessChart chart(kWidth, kHeight);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    Feed(chart.Control());
    testsupport::TempDir dir("chartjpeg");
    const Picture p = Capture(chart, dir / "chart.jpg");
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.width, kWidth);
    EXPECT_EQ(p.height, kHeight);
    EXPECT_GT(p.At(0, 0)[0], 245);
    EXPECT_TRUE(DarkNear(p, chart.Column(0.3), chart.Row(-0.6)));
}

TEST(ChartRender, WhiteCurvesPrintBlackAndPicturesIgnoreThePan)
{
    HeadlessChart chart(kWidth, kHeight);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    QZVGraph_ATL& c = chart.Control();
    float px[2] = {-2, 8}, py[2] = {-1, 4};
    c.SetPointCoord(2, px, py, nullptr);
    float cx[2] = {-2, 8}, cy[2] = {4, 4};
    c.SetNumCurves(1, 2);  // white by default
    c.SetCurve(1, cx, cy, nullptr);
    // Pan by dragging, then capture: the picture shows the chart unpanned.
    c.SetPan(1);
    c.LeftButtonDown(100, 100);
    c.MouseMove(160, 130);
    c.LeftButtonUp();
    ASSERT_GT(c.State().panX, 0.0);
    testsupport::TempDir dir("chartwhite");
    const Picture p = Capture(chart, dir / "white.tif");
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(DarkNear(p, chart.Column(0.5), chart.Row(1.0)));
    EXPECT_TRUE(DarkNear(p, chart.Column(0.3), chart.Row(-0.6)));

    // On screen the same curve is white over the blue background.
    c.PaintFrame();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    chart.Surface().Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
    chart.Surface().Api().ReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const std::uint8_t* corner = &rgb[0];
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[2], 117);  // 0.46 of 255
}

TEST(ChartRender, ScanLineCrossesTheFirstCurveAndTheScanPointSnaps)
{
    HeadlessChart chart(200, 200);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    QZVGraph_ATL& c = chart.Control();
    float cx[2] = {0, 10}, cy[2] = {0, 10};
    c.SetNumCurves(1, 2);
    c.SetCurve(1, cx, cy, nullptr);
    c.MouseMove(100, 100);  // the plot centre
    c.PaintFrame();
    float x = 0, y = 0;
    c.GetCrossingPoint(&x, &y);
    EXPECT_NEAR(x, 5.0f, 1e-3);
    EXPECT_NEAR(y, 5.0f, 1e-3);
    std::vector<std::uint8_t> rgb(200 * 200 * 3);
    chart.Surface().Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
    chart.Surface().Api().ReadPixels(0, 0, 200, 200, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    auto at = [&](int col, int rowFromTop) { return &rgb[(static_cast<std::size_t>(199 - rowFromTop) * 200 + col) * 3]; };
    bool green = false, red = false;
    for (int col = 98; col <= 101; ++col) {
        const std::uint8_t* g = at(col, static_cast<int>(chart.Row(0.8)));
        green = green || (g[0] == 0 && g[1] == 255 && g[2] == 0);
        for (int row = 98; row <= 101; ++row) {
            const std::uint8_t* r = at(col, row);
            red = red || (r[0] == 255 && r[1] == 0 && r[2] == 0);
        }
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);

    // Without curves the crossing is the value at the middle; the scan point takes
    // the point under the cursor.
    HeadlessChart points(200, 200);
    QZVGraph_ATL& p = points.Control();
    float px[3] = {0, 5, 10}, py[3] = {0, 10, 20};
    p.SetPointCoord(3, px, py, nullptr);
    p.MouseMove(100, 100);  // on the middle point
    p.PaintFrame();
    p.GetCrossingPoint(&x, &y);
    EXPECT_NEAR(x, 5.0f, 1e-3);
    EXPECT_NEAR(y, 10.0f, 1e-3);
    EXPECT_EQ(p.State().scanPointX, 5.0f);
    p.GetCurrentNodeCoord(&x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 10.0f);
}

// A diagram whose curve dips to the X axis in the middle, with the cursor there
// (every tick labelled), with the axes on the border as the diagram along a line
// has them and through the origin as the forming-limit diagram has them: the X
// title stays out of the middle, where the curve and the scan line run, and
// stands whole at the right end of the axis.
TEST(ChartRender, TheXTitleStandsAtTheAxisEnd)
{
    constexpr int w = 600, h = 290;
    const struct {
        bool onBorder;
        float lowest;  // the curve's lowest value, on the X axis
    } cases[] = {{true, 0.72f}, {false, 0.0f}};
    for (const auto& k : cases) {
        HeadlessChart chart(w, h);
        ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
        QZVGraph_ATL& c = chart.Control();
        c.SetScanLine(1);
        c.ShowInterval(1);
        c.SetSameScale(0);
        c.SetPrecision(2);
        c.DrawXAxisOnBottom(k.onBorder ? 1 : 0);
        c.SetGraphInfo("Schnittlaenge", "Dicke", "mm", "", "");
        std::vector<float> x, y;
        for (int i = 0; i <= 100; ++i) {
            x.push_back(1.5f * static_cast<float>(i));
            y.push_back(k.lowest + 0.08f * std::fabs(static_cast<float>(i - 50)) / 50.0f);
        }
        const float red[3] = {1.0f, 0.0f, 0.0f};
        c.SetNumCurves(1, static_cast<int>(x.size()));
        c.SetCurve(1, x.data(), y.data(), red);
        c.MouseMove(w / 2, h / 2);
        c.PaintFrame();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        chart.Surface().Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
        chart.Surface().Api().ReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        // White pixels of the bands just above and below the X axis (clear of its
        // tick marks), between two columns.
        auto whiteNearAxis = [&](double fromX, double toX, int* rightmost) {
            int count = 0;
            for (const auto& [top, bottom] : {std::pair{-0.86, -0.97}, std::pair{-1.03, -1.2}})
                for (int row = static_cast<int>(chart.Row(top)); row <= static_cast<int>(chart.Row(bottom)); ++row)
                    for (int col = std::max(0, static_cast<int>(chart.Column(fromX)));
                         col < std::min(w, static_cast<int>(chart.Column(toX))); ++col) {
                        if (row < 0 || row >= h) continue;
                        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(h - 1 - row) * w + col) * 3];
                        if (White(p)) {
                            ++count;
                            if (rightmost) *rightmost = std::max(*rightmost, col);
                        }
                    }
            return count;
        };
        // The middle, between the labels of 50 and 100, holds no title.
        EXPECT_EQ(whiteNearAxis(-0.25, 0.18, nullptr), 0) << "on border " << k.onBorder;
        int rightmost = 0;
        EXPECT_GT(whiteNearAxis(0.6, 1.3, &rightmost), 20) << "on border " << k.onBorder;
        EXPECT_LE(rightmost, chart.Column(1.2) + 2) << "on border " << k.onBorder;
    }
}

// On a screen scaled by 1.5 the window has 1.5 times the pixels, and the
// chart's texts are drawn 1.5 times as tall as at a scale of 1 (they were
// drawn at the same 10 pixels, small beside the window's other texts): the
// X axis title's ink, rows from its tallest letter to its descender.
TEST(ChartRender, TheTextsGrowWithTheScreensScale)
{
    std::map<double, int> ink;
    for (const double ratio : {1.0, 1.5}) {
        const int w = static_cast<int>(600 * ratio), h = static_cast<int>(290 * ratio);
        HeadlessChart chart(w, h);
        ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
        QZVGraph_ATL& c = chart.Control();
        c.SetPixelRatio(ratio);
        c.DrawXAxisOnBottom(1);
        c.SetGraphInfo("Schnittlaenge", "Dicke", "mm", "", "");
        const float x[3] = {0.0f, 50.0f, 100.0f}, y[3] = {0.7f, 0.8f, 0.75f}, red[3] = {1.0f, 0.0f, 0.0f};
        c.SetNumCurves(1, 3);
        c.SetCurve(1, x, y, red);
        c.PaintFrame();
        const ChartFrame frame = c.BuildFrame(false);
        ASSERT_NE(frame.font, nullptr);
        EXPECT_EQ(frame.textPixels, std::lround(10.0 * ratio)) << ratio;
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
        chart.Surface().Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
        chart.Surface().Api().ReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        const double upx = 1.0 / (chart.Column(1.0) - chart.Column(0.0));
        const double upy = 1.0 / (chart.Row(0.0) - chart.Row(1.0));
        for (const ChartText& t : c.Painter().Labels(frame, upx, upy)) {
            if (t.text != "Schnittlaenge (mm)") continue;
            const int left = static_cast<int>(chart.Column(t.x)), right = left + frame.font->TextWidth(t.text);
            const int base = static_cast<int>(chart.Row(t.y));
            int top = h, bottom = -1;
            for (int row = std::max(0, base - 3 * frame.font->TextWidth("M")); row < std::min(h, base + 10); ++row)
                for (int col = std::max(0, left); col < std::min(w, right); ++col)
                    if (White(&rgb[(static_cast<std::size_t>(h - 1 - row) * w + col) * 3])) {
                        top = std::min(top, row);
                        bottom = std::max(bottom, row);
                    }
            ink[ratio] = bottom - top + 1;
        }
    }
    ASSERT_EQ(ink.size(), 2u);
    EXPECT_GE(ink[1.0], 8);
    EXPECT_GE(ink[1.5], ink[1.0] * 1.3) << ink[1.0] << " pixels at a scale of 1";
    EXPECT_LE(ink[1.5], ink[1.0] * 1.7) << ink[1.0] << " pixels at a scale of 1";
}

TEST(ChartRender, AnEmptyChartShowsOnlyTheBackground)
{
    HeadlessChart chart(64, 64);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    chart.Control().PaintFrame();
    std::vector<std::uint8_t> rgb(64 * 64 * 3);
    chart.Surface().Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
    chart.Surface().Api().ReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ(rgb[i], 0) << i;
        ASSERT_EQ(rgb[i + 2], 117) << i;
    }
}

TEST(ChartRender, ZoomedPastTheCameraShowsNothingUntilFitScreen)
{
    HeadlessChart chart(64, 64);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    QZVGraph_ATL& c = chart.Control();
    Feed(c);
    auto inkPixels = [&] {
        c.PaintFrame();
        std::vector<std::uint8_t> rgb(64 * 64 * 3);
        chart.Surface().Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
        chart.Surface().Api().ReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int ink = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3) ink += rgb[i] != 0 || rgb[i + 2] != 117;
        return ink;
    };
    EXPECT_GT(inkPixels(), 0);
    c.SetZoom(1);
    c.LeftButtonDown(600, 10);
    c.MouseMove(0, 10);  // 6 units nearer: behind the camera
    c.LeftButtonUp();
    ASSERT_LT(c.State().distance, 0.0);
    EXPECT_EQ(inkPixels(), 0);
    c.FitScreen();
    EXPECT_GT(inkPixels(), 0);
}

TEST(ChartRender, AFileThatCannotBeMadeGivesTheMessage)
{
    ui::MessageBoxRecorder boxes;
    HeadlessChart chart(32, 32);
    ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
    Feed(chart.Control());
    testsupport::TempDir dir("chartnofile");
    ui::CommonDialogScript dialogs;
    dialogs.AnswerFile(QString::fromStdString((dir / "missing" / "chart.tif").string()));
    EXPECT_EQ(chart.Control().CaptureScreen("chart"), com::E_FAIL);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), kCannotOpenFile);
    EXPECT_EQ(boxes.Last().type & 0xF0u, ui::MB_ICONSTOP);

    // Without a window there is nothing to take a picture of.
    auto* bare = CreateChartControl();
    dialogs.AnswerFile(QString::fromStdString((dir / "bare.tif").string()));
    EXPECT_EQ(bare->CaptureScreen("bare"), com::E_FAIL);
    EXPECT_EQ(boxes.Last().text.toStdString(), kNoWindow);
    EXPECT_FALSE(std::filesystem::exists(dir / "bare.tif"));
    bare->Release();
}

}  // namespace

// The tick labels and titles as drawn, each a box of its text's width and the
// font's height, against the axes and the curve: none lies on an axis line or
// under the curve, none on another, and all stand inside the window. A
// section's curve along the X axis (the axes on the border and through the
// origin), and one that dips below zero, where the X axis runs through the plot;
// on a screen of scale 1 and of 1.5 (a window of more pixels, taller texts).
TEST(ChartRender, LabelsAndTitlesKeepClearOfTheAxesAndTheCurve)
{
    const struct {
        const char* what;
        bool onBorder;
        float lowest, highest;
        double ratio;
    } cases[] = {{"on the border", true, 0.01f, 0.29f, 1.0}, {"through the origin", false, 0.0f, 0.29f, 1.0},
                 {"below zero", false, -0.12f, 0.29f, 1.0},  {"on the border, 1.5", true, 0.01f, 0.29f, 1.5},
                 {"below zero, 1.5", false, -0.12f, 0.29f, 1.5}};
    for (const auto& k : cases) {
        const int w = static_cast<int>(620 * k.ratio), h = static_cast<int>(300 * k.ratio);
        HeadlessChart chart(w, h);
        ASSERT_TRUE(chart.Valid()) << chart.Surface().Error();
        QZVGraph_ATL& c = chart.Control();
        c.SetPixelRatio(k.ratio);
        c.ShowInterval(1);
        c.SetSameScale(0);
        c.SetPrecision(2);
        c.DrawXAxisOnBottom(k.onBorder ? 1 : 0);
        c.SetGraphInfo("Schnittl\xe4nge", "", "mm", "", "Vergleichsform\xe4nderung");
        std::vector<float> x, y;
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 200.0;
            x.push_back(static_cast<float>(514.0 * t));
            y.push_back(static_cast<float>(k.lowest + (k.highest - k.lowest) * 0.5 * (1.0 - std::cos(8 * M_PI * t))));
        }
        const float white[3] = {1.0f, 1.0f, 1.0f};
        c.SetNumCurves(1, static_cast<int>(x.size()));
        c.SetCurve(1, x.data(), y.data(), white);
        c.PaintFrame();
        const ChartFrame frame = c.BuildFrame(false);
        ASSERT_NE(frame.font, nullptr);
        const double upx = 1.0 / (chart.Column(1.0) - chart.Column(0.0));
        const double upy = 1.0 / (chart.Row(0.0) - chart.Row(1.0));
        struct Box {
            std::string text;
            double left, right, top, bottom;  // window pixels, rows from the top
        };
        std::vector<Box> boxes;
        for (const ChartText& t : c.Painter().Labels(frame, upx, upy)) {
            if (t.text.empty()) continue;
            const double left = chart.Column(t.x), base = chart.Row(t.y);
            boxes.push_back(
                {t.text, left, left + frame.font->TextWidth(t.text), base - 8.0 * k.ratio, base + 2.0 * k.ratio});
        }
        ASSERT_GE(boxes.size(), 6u) << k.what;
        const auto inside = [](const Box& b, double col, double row) {
            return col >= b.left && col <= b.right && row >= b.top && row <= b.bottom;
        };
        double ax, ay;
        AxisPoint(frame, ax, ay);
        for (const Box& b : boxes) {
            const std::string what = std::string(k.what) + ": \"" + b.text + "\"";
            EXPECT_TRUE(b.left >= 0 && b.right <= w && b.top >= 0 && b.bottom <= h) << what;
            // The axes, from their start to their arrow's tip, a pixel at a time.
            for (double s = -1.0; s <= 1.2; s += upx) {
                EXPECT_FALSE(inside(b, chart.Column(s), chart.Row(ay))) << what << " on the X axis";
                EXPECT_FALSE(inside(b, chart.Column(ax), chart.Row(s))) << what << " on the Y axis";
            }
            // The curve, along each segment.
            const std::vector<float>& xy = frame.curves[0];
            bool onCurve = false;
            for (std::size_t i = 0; i + 3 < xy.size() && !onCurve; i += 2)
                for (double s = 0.0; s <= 1.0 && !onCurve; s += 0.05)
                    onCurve = inside(b, chart.Column(xy[i] + s * (xy[i + 2] - xy[i])),
                                     chart.Row(xy[i + 1] + s * (xy[i + 3] - xy[i + 1])));
            EXPECT_FALSE(onCurve) << what << " on the curve";
            for (const Box& o : boxes)
                if (&o != &b)
                    EXPECT_FALSE(b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom)
                        << what << " on \"" << o.text << "\"";
        }
        // The X title ends at the X axis's tip.
        const auto title = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.text == "Schnittl\xe4nge (mm)"; });
        ASSERT_NE(title, boxes.end()) << k.what;
        EXPECT_NEAR(title->right, chart.Column(1.2), 1.0) << k.what;
    }
}
