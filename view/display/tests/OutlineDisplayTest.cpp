// Outline, line-set, standard-cut and legend displays: arcs and B-spline
// samples of the smoothed outline, band layout of the colour legend, and
// their pixels headless.
#include "ColourLegend.h"
#include "DisplaySettings.h"
#include "FreeEdgeDisplay.h"
#include "GlScene.h"
#include "LineSetDisplay.h"
#include "ModelPoint.h"
#include "QZVNode.h"
#include "SmoothResultChain.h"
#include "SmoothedOutlineDisplay.h"
#include "SmoothingPreviewSettings.h"
#include "StandardCutDisplay.h"
#include "SurfaceGeometryDrawing.h"
#include "SurfaceModel.h"

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace viewdisplay::test {
namespace {

// Angles are in degrees and run from start to end through zero, so 350 to 10 spans 20 degrees. The
// remaining fields keep their defaults; the expected x values below rely on a centre at x = 0.
QZVChainArcGeometry Arc(double from, double to)
{
    QZVChainArcGeometry arc;
    arc.radius = 10.0;
    arc.startAngle = from;
    arc.endAngle = to;
    return arc;
}

// A degree-1 curve through (0,0), (10,0), (10,10), (0,10): n = 3.
std::unique_ptr<BSplineCurve> Polygon()
{
    // The two last-index fields count from zero: 3 means four control points of three doubles
    // each, and 5 means six knots, that is 3 + degree 1 + 1. They have to agree with the arrays
    // below, whose sizes set the allocations.
    auto curve = std::make_unique<BSplineCurve>();
    curve->degree = 1;
    curve->lastControlPoint = 3;
    curve->lastKnot = 5;
    const double knots[] = {0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0};
    const double params[] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    const double points[] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    curve->knots = static_cast<double*>(std::malloc(sizeof knots));
    curve->parameters = static_cast<double*>(std::malloc(sizeof params));
    curve->controlPoints = static_cast<double*>(std::malloc(sizeof points));
    std::memcpy(curve->knots, knots, sizeof knots);
    std::memcpy(curve->parameters, params, sizeof params);
    std::memcpy(curve->controlPoints, points, sizeof points);
    return curve;
}

// A half circle gives 180 / 2 = 90 chords and so 91 points, since both ends are included.
TEST(OutlineDisplayTest, ArcChordsEveryTwoDegrees)
{
    EXPECT_EQ(ArcChordPoints(Arc(350.0, 10.0)).size(), 11u);  // 20 degrees, 10 chords
    const auto one = ArcChordPoints(Arc(30.0, 31.5));        // segment count 0: one chord
    ASSERT_EQ(one.size(), 2u);
    EXPECT_NEAR(one[1][0], 10.0 * std::cos(31.5 * M_PI / 180.0), 1e-12);
    const auto half = ArcChordPoints(Arc(0.0, 180.0));
    EXPECT_EQ(half.size(), 91u);
    EXPECT_NEAR(half.back()[0], -10.0, 1e-12);
}

// The four parameters bound three intervals, so 3 x 6 = 18 samples are expected. The loop ends are
// running totals: the second loop has neither chain nor points and repeats 18.
TEST(OutlineDisplayTest, BSplineGivesSixSamplesPerInterval)
{
    SmoothResultChain chain;
    auto item = std::make_unique<QZVCmpLineArcNode>(QZVCmpLineArcNode::BSpline);
    item->SetBSpline(Polygon());
    chain.Append(std::move(item));
    SmoothingPreviewSettings options;
    SmoothedOutlineDisplay display(&options, {{&chain, {}}, {nullptr, {}}}, 0.0);
    EXPECT_EQ(display.SampleBSplines(), 0);
    ASSERT_EQ(display.Samples().size(), 18u);
    EXPECT_EQ(display.LoopEnds(), (std::vector<int>{18, 18}));
    // The interval joints appear twice; the last sample of an interval is its end.
    EXPECT_NEAR(display.Samples()[5][0], 10.0, 1e-9);
    // Samples 0 to 5 cover the first side, from (0,0) to (10,0); sample 6 starts the second side
    // at the same corner.
    EXPECT_NEAR(display.Samples()[6][0], 10.0, 1e-9);
    EXPECT_NEAR(display.Samples()[17][1], 10.0, 1e-9);
}

TEST(OutlineDisplayTest, LegendBandsAndLabels)
{
    ColourLegend legend(false, false, 0.16, false, "Material Color", true);
    // The right edge 0.95 less the width 0.152 gives 0.798.
    EXPECT_NEAR(legend.left, 0.798, 1e-12);
    const unsigned char red[3] = {255, 0, 0};
    for (int i = 0; i < 4; ++i) legend.AddEntry(std::make_unique<NamedColour>("m" + std::to_string(i), red));
    EXPECT_EQ(legend.GetEntryText(3), "m3");
    EXPECT_THROW(legend.GetEntryText(4), std::out_of_range);
    // Short labels are filled with blanks on the left to seven characters; longer ones come back
    // unchanged.
    EXPECT_EQ(ColourLegend::Padded("abc"), "    abc");
    EXPECT_EQ(ColourLegend::Padded("Material Color"), "Material Color");

    LineSetDisplay lines;
    // The second start has no matching end, so drawing must throw instead of reading past the
    // shorter list.
    lines.starts = {{0, 0, 0}, {1, 1, 1}};
    lines.ends = {{1, 0, 0}};
    // A plain TEST has no scene fixture, so it brings its own small surface.
    gl::OsMesaSurface surface(16, 16);
    ASSERT_TRUE(surface.Valid());
    const gl::GlApi& gl = surface.Api();
    EXPECT_THROW(lines.Draw(gl), std::out_of_range);
    legend.Draw(gl, nullptr);
    EXPECT_FLOAT_EQ(legend.BandHeight(), 0.375f);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the pixel tests need a suite name of
// their own.
class OutlinePixelTest : public GlScene {};

TEST_F(OutlinePixelTest, LegendBandsFromTheTopInEntryOrder)
{
    ColourLegend legend(false, true, 0.0, true, "", true);
    const unsigned char colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const auto& c : colours) legend.AddEntry(std::make_unique<NamedColour>("x", c));
    legend.Draw(gl_, nullptr);
    Read();
    // Band height (0.95 - 0.88) / 2 = 0.035 with a gap 0.05 below each band.
    auto pixel = [&](double ndcX, double ndcY) {
        // Maps -1..1 to 0..size with y up; 0.915 is the middle of the bands, which run from 0.88
        // to 0.95.
        return At(static_cast<int>((ndcX + 1.0) * kWidth / 2), static_cast<int>((ndcY + 1.0) * kHeight / 2));
    };
    for (int i = 0; i < 3; ++i) {
        // Half a band below the top, then one band plus gap (0.035 + 0.05) per entry: 0.7325,
        // 0.6475, 0.5625.
        const double y = 0.75 - 0.0175 - i * 0.085;
        EXPECT_TRUE(Near(pixel(0.915, y), {colours[i][0], colours[i][1], colours[i][2]})) << i;
    }
    // The first gap runs from 0.715 down to 0.665, and 0.69 is its middle.
    EXPECT_TRUE(Near(pixel(0.915, 0.75 - 0.06), {0, 0, 0}));
}

// All the displays are drawn into one frame and read once, so their places and colours are chosen
// to be told apart.
TEST_F(OutlinePixelTest, OutlineCutFreeEdgeAndGeometryDrawWhereTheirPointsAre)
{
    TopView();
    SmoothingPreviewSettings options;
    options.OriginalOutline = true;
    SmoothedOutlineDisplay outline(&options, {{nullptr, {{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}}}}, 0.0);
    outline.Draw(gl_);
    StandardCutDisplay cut({{0.0, 50.0, 0.0}, {100.0, 50.0, 0.0}});
    cut.SetColour(0.0f, 0.0f, 1.0f);
    cut.Draw(gl_);
    QZVNode a(1, 1, 20.0, 80.0, 0.0), b(2, 2, 80.0, 80.0, 0.0);
    FreeEdgeDisplay edges;
    edges.nodes = {&a, &b};
    edges.Draw(gl_);
    SurfaceModel model;
    ModelPoint point;
    point.x = 50.0f;
    point.y = 20.0f;
    model.firstPoint = model.lastPoint = &point;
    DisplaySettings settings;
    settings.geometryDisplay = 1;
    settings.BeginGeometryPass();
    DrawSurfaceGeometry(gl_, model, settings);
    EXPECT_EQ(settings.drawPoints, 0);
    // The point lives on the stack and is destroyed before the model, so the model must let go of
    // it first.
    model.firstPoint = model.lastPoint = nullptr;
    Read();
    // Searches two pixels to either side across the line, not along it: a horizontal line is
    // looked for in y.
    auto lineNear = [&](double x, double y, bool horizontal, const std::array<int, 3>& c) {
        for (int d = -2; d <= 2; ++d)
            if (Near(horizontal ? At(WindowX(x), WindowY(y) + d) : At(WindowX(x) + d, WindowY(y)), c)) return true;
        return false;
    };
    EXPECT_TRUE(lineNear(50.0, 0.0, true, {255, 255, 255}));     // outline bottom
    // Taken at y = 30 because the blue cut, drawn later, ends on this edge at y = 50.
    EXPECT_TRUE(lineNear(100.0, 50.0 - 20.0, false, {255, 255, 255}));  // outline right
    EXPECT_TRUE(lineNear(50.0, 50.0, true, {0, 0, 255}));        // cut
    EXPECT_TRUE(lineNear(50.0, 80.0, true, {0, 255, 255}));      // free edge loop
    EXPECT_TRUE(Near(At(WindowX(50.0), WindowY(20.0)), {255, 0, 0}));  // free point
    // Between the cut at y = 50 and the free edge at y = 80 the background stays clear.
    EXPECT_TRUE(Near(At(WindowX(50.0), WindowY(65.0)), {0, 0, 0}));
}

TEST(OutlineDisplayTest, StandardCutExtendsTheBoxByTransformedCorners)
{
    StandardCutDisplay cut({{1.0, 2.0, 0.0}, {-3.0, 5.0, 1.0}});
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    // Column-major, with the translation (10, 20, 30) in the last four entries.
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    cut.ExtendBounds(box, m);
    // The box holds x min, x max, y min, y max. The points move to (11, 22) and (7, 25), so the
    // maxima grow to 11 and 25 while the minima stay at 0.
    EXPECT_DOUBLE_EQ(box[0], 0.0);
    EXPECT_DOUBLE_EQ(box[1], 11.0);
    EXPECT_DOUBLE_EQ(box[2], 0.0);
    EXPECT_DOUBLE_EQ(box[3], 25.0);
}

}  // namespace
}  // namespace viewdisplay::test
