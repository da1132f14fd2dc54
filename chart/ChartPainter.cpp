/*
 * Turns a chart frame into immediate-mode GL calls in the plane z = 0. UpdateSteps derives the
 * tick steps, which the tick marks and labels then share, so it has to run after a change of range
 * and before Draw. Pixel sizes come from the matrices and viewport current at the time of the
 * call; the caller therefore sets up projection and modelview first. Draw lays down axes, points,
 * curves, ticks, texts and grid in that order, and Labels computes the text positions without
 * touching GL.
 */
#include "ChartPainter.h"

#include "ChartMatrix.h"

#include "GlProjection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace qzvgraph {

namespace {

// The clamp keeps out a negative precision, which printf would take as six decimals. Labels passes
// float values, at most 39 digits before the point; with sign, point and 20 decimals that makes 61
// characters, which fit the buffer.
std::string Number(double value, int decimalPlaces)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimalPlaces, 0, 20), value);
    return text;
}

// The world length of 0.7 pixel at the chart plane's depth.
double PixelLength(const gl::GlApi& api, double planeDepth)
{
    gl::Matrix4 mv{}, proj{};
    GLint vp[4] = {};
    api.GetDoublev(GL_MODELVIEW_MATRIX, mv.data());
    api.GetDoublev(GL_PROJECTION_MATRIX, proj.data());
    api.GetIntegerv(GL_VIEWPORT, vp);
    // Without a usable viewport the length is a whole unit; the arrow heads then end at
    // ArrowHead's limit of 60 % of the line.
    if (vp[2] == 0 || vp[3] == 0) return 1.0;
    const gl::Viewport viewport{vp[0], vp[1], vp[2], vp[3]};
    auto a = gl::UnProject(vp[0], vp[1], planeDepth, mv, proj, viewport);
    auto b = gl::UnProject(vp[0] + 0.7, vp[1], planeDepth, mv, proj, viewport);
    if (!a || !b) return 1.0;
    const double dx = (*b)[0] - (*a)[0], dy = (*b)[1] - (*a)[1], dz = (*b)[2] - (*a)[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The world width and height of one pixel at the chart plane's depth (the
// window may stretch the plot square unevenly); 0 when the viewport is empty.
std::array<double, 2> PixelSize(const gl::GlApi& api, double planeDepth)
{
    gl::Matrix4 mv{}, proj{};
    GLint vp[4] = {};
    api.GetDoublev(GL_MODELVIEW_MATRIX, mv.data());
    api.GetDoublev(GL_PROJECTION_MATRIX, proj.data());
    api.GetIntegerv(GL_VIEWPORT, vp);
    // Zero sizes make Labels treat each text as having no width or height, so it still returns
    // positions.
    if (vp[2] == 0 || vp[3] == 0) return {0.0, 0.0};
    const gl::Viewport viewport{vp[0], vp[1], vp[2], vp[3]};
    const auto o = gl::UnProject(vp[0], vp[1], planeDepth, mv, proj, viewport);
    const auto a = gl::UnProject(vp[0] + 1.0, vp[1], planeDepth, mv, proj, viewport);
    const auto b = gl::UnProject(vp[0], vp[1] + 1.0, planeDepth, mv, proj, viewport);
    if (!o || !a || !b) return {0.0, 0.0};
    return {std::hypot((*a)[0] - (*o)[0], (*a)[1] - (*o)[1]), std::hypot((*b)[0] - (*o)[0], (*b)[1] - (*o)[1])};
}

void Arrow(const gl::GlApi& api, double ax, double ay, double bx, double by, double size)
{
    std::array<std::array<double, 3>, 6> fan;
    if (!ArrowHead({ax, ay, 0.0}, {bx, by, 0.0}, size, fan)) return;
    api.Begin(GL_TRIANGLE_FAN);
    for (const auto& p : fan) api.Vertex3d(p[0], p[1], p[2]);
    api.End();
}

// Emits vertices only: the caller must have GL_LINES open and close it afterwards.
void Line(const gl::GlApi& api, double x0, double y0, double x1, double y1)
{
    api.Vertex3d(x0, y0, 0.0);
    api.Vertex3d(x1, y1, 0.0);
}

}  // namespace

void AxisPoint(const ChartFrame& f, double& x, double& y)
{
    x = f.axesOnBorder ? -1.0 : f.originX;
    y = f.axesOnBorder ? -1.0 : f.originY;
}

void ChartPainter::UpdateSteps(const ChartFrame& f)
{
    // The X step is settled first because sameScale copies it to Y, whether it is new or kept from
    // an earlier frame.
    if (auto s = TickStep(static_cast<float>(f.xRange.min), static_cast<float>(f.xRange.max), false)) xStep_ = *s;
    if (f.sameScale)
        yStep_ = xStep_;
    else if (auto s = TickStep(static_cast<float>(f.yRange.min), static_cast<float>(f.yRange.max), true))
        yStep_ = *s;
}

TickSpan ChartPainter::XTicks(const ChartFrame& f) const
{
    return TickIndices(f.xAuto, f.dataXMin, f.fixedXMin, static_cast<float>(f.xRange.max), xStep_);
}

TickSpan ChartPainter::YTicks(const ChartFrame& f) const
{
    // The fixed Y minimum of the frame is the effective one when Y is not automatic.
    return TickIndices(f.yAuto, f.dataYMin, static_cast<float>(f.yRange.min), static_cast<float>(f.yRange.max),
                       yStep_);
}

void ChartPainter::Draw(const gl::GlApi& api, const ChartFrame& f, bool print) const
{
    if (f.points.empty() && f.curves.empty()) return;
    DrawAxes(api, f);

    api.PointSize(3.5f);
    api.Color3fv(f.colours.points.data());
    api.Begin(GL_POINTS);
    // Testing i + 1 leaves out an odd value at the end that has no partner.
    for (std::size_t i = 0; i + 1 < f.points.size(); i += 2) api.Vertex3f(f.points[i], f.points[i + 1], 0.0f);
    api.End();

    for (std::size_t c = 0; c < f.curves.size(); ++c) {
        // A curve without a colour of its own is white and so turns black in print. The comparison
        // is exact: a nearly white curve keeps its colour.
        Rgb colour = c < f.curveColours.size() ? f.curveColours[c] : Rgb{1.0f, 1.0f, 1.0f};
        if (print && colour == Rgb{1.0f, 1.0f, 1.0f}) colour = {0.0f, 0.0f, 0.0f};
        api.Color3fv(colour.data());
        const std::vector<float>& xy = f.curves[c];
        api.Begin(GL_LINES);
        // The index moves on by one point while two are read, so three points (six values) give
        // two segments and a single point gives none. Adding to i rather than subtracting from the
        // unsigned size keeps an empty curve from wrapping round.
        for (std::size_t i = 0; i + 3 < xy.size(); i += 2) Line(api, xy[i], xy[i + 1], xy[i + 2], xy[i + 3]);
        api.End();
    }

    DrawTicks(api, f);
    // The sizes are read from GL here, between the Begin/End pairs, since GL allows no state
    // queries inside one.
    const std::array<double, 2> pixel = PixelSize(api, f.planeDepth);
    for (const ChartText& t : Labels(f, pixel[0], pixel[1])) {
        if (!f.font) break;
        api.Color3fv(t.title ? f.colours.titles.data() : f.colours.tickLabels.data());
        f.font->Draw(api, static_cast<float>(t.x), static_cast<float>(t.y), 0.0f, t.text);
    }
    DrawGrid(api, f);
}

void ChartPainter::DrawAxes(const gl::GlApi& api, const ChartFrame& f) const
{
    double x, y;
    AxisPoint(f, x, y);
    api.LineWidth(f.lineWidth);
    api.Color3fv(f.colours.axes.data());
    api.Begin(GL_LINES);
    Line(api, -1.0, y, 1.2, y);
    Line(api, x, -1.0, x, 1.2);
    api.End();
    // 1.2 times 0.7 pixel is 0.84 pixel, and ArrowHead makes the head 15 times that, 12.6 pixels,
    // however large the window, as long as this stays below 60 % of the line. The arrows start at
    // 0 only to give direction and that limit; the shafts are already drawn.
    const double size = 1.2 * PixelLength(api, f.planeDepth);
    Arrow(api, 0.0, y, 1.2, y, size);
    Arrow(api, x, 0.0, x, 1.2, size);
}

void ChartPainter::DrawTicks(const gl::GlApi& api, const ChartFrame& f) const
{
    double x, y;
    AxisPoint(f, x, y);
    api.Color3fv(f.colours.tickMarks.data());
    api.Begin(GL_LINES);
    const TickSpan xs = XTicks(f);
    // Each position is the index times the step, not a running sum, so rounding does not build up
    // and the marks agree with the labels, which use the same product.
    for (int k = xs.kmin; k <= xs.kmax; ++k) {
        const double tx = ToNormalised(k * xStep_, f.xRange);
        Line(api, tx, y - 0.02, tx, y + 0.02);
    }
    const TickSpan ys = YTicks(f);
    for (int k = ys.kmin; k <= ys.kmax; ++k) {
        const double ty = ToNormalised(k * yStep_, f.yRange);
        Line(api, x - 0.02, ty, x, ty);
    }
    api.End();
}

std::vector<ChartText> ChartPainter::Labels(const ChartFrame& f, double unitsPerPixel, double unitsPerPixelY) const
{
    std::vector<ChartText> out;
    double x, y;
    AxisPoint(f, x, y);
    // Without a font or a pixel size the width is 0, and a text meant to be flush right starts at
    // its right edge instead.
    const auto width = [&](const std::string& text) { return f.font ? f.font->TextWidth(text) * unitsPerPixel : 0.0; };
    const double textHeight = f.textPixels * unitsPerPixelY;

    // The X tick labels and the X axis title in the row below the X axis and
    // the plot, where no curve, point or scan line runs; the title flush right
    // with the axis's tip, and a tick label it would cover gives way to it.
    const double row = std::min(y, -1.0) - 0.14;
    // The axis ends at 1.2, so a title 0.3 wide starts at 0.9. With a gap of 0.02 and labels 0.1
    // wide, the tick at 0.8 has its label from 0.68 to 0.78 and keeps it; the one at 0.95 reaches
    // 0.93 and loses it.
    const double titleLeft = 1.2 - width(f.xTitle);
    const double gap = 0.4 * f.textPixels * unitsPerPixel;
    const TickSpan xs = XTicks(f);
    for (int k = xs.kmin; k <= xs.kmax; ++k)
        if (XLabelShown(k, xs, f.everyTick)) {
            const float value = k * xStep_;
            const std::string text = Number(value, f.decimalPlaces);
            const double lx = ToNormalised(value, f.xRange) - 0.12;
            if (!f.xTitle.empty() && lx + width(text) + gap > titleLeft) continue;
            out.push_back({text, lx, row});
        }
    // The Y tick labels left of the plot, flush right, each at the height of
    // its tick: never under the X axis nor over a curve inside the plot.
    const double right = std::min(x, -1.0) - 0.03;
    const TickSpan ys = YTicks(f);
    for (int k = ys.kmin; k <= ys.kmax; ++k) {
        if (!YLabelShown(k, ys, f.everyTick, f.middleY)) continue;
        // The text takes its step by sameScale, the height below always takes yStep_. The two
        // agree only if UpdateSteps has run since sameScale was switched on.
        const float value = k * (f.sameScale ? xStep_ : yStep_);
        const double ty = ToNormalised(k * yStep_, f.yRange);
        // With the axes on the border and ticks starting at zero, the label 0 in the corner is
        // left out; if ticks go below zero, it stays.
        if (k == 0 && f.axesOnBorder && ys.kmin == 0) continue;
        const std::string text = Number(value, f.decimalPlaces);
        // Lowering the baseline by 0.35 of the text height, 3.5 pixels for a 10 pixel font, brings
        // the digits level with the tick.
        out.push_back({text, right - width(text), ty - 0.35 * textHeight});
    }
    out.push_back({f.xTitle, titleLeft, row, true});
    out.push_back({f.yTitle, x + 0.03, 1.05, true});
    // The start lies a third of the way along the fixed X range, at value 10 for 0 to 30, but is
    // placed by the effective range, so it shifts when the two differ.
    out.push_back({f.title, ToNormalised(f.fixedXMin + (f.fixedXMax - f.fixedXMin) / 3.0, f.xRange), 1.05, true});
    return out;
}

void ChartPainter::DrawGrid(const gl::GlApi& api, const ChartFrame& f) const
{
    if (f.xGrid <= 0 && f.yGrid <= 0) return;
    api.Color3fv(f.colours.grid.data());
    api.Begin(GL_LINES);
    // The grid lines at equal steps of the effective ranges, i.e. of the plot square.
    for (int i = 0; f.xGrid > 0 && i <= f.xGrid; ++i) {
        // A count of 4 gives five lines, both edges included. The test for a positive count in the
        // loop condition matters: a count of 0 would otherwise pass at i = 0 and divide by zero.
        const double v = f.xRange.min + (f.xRange.max - f.xRange.min) * i / f.xGrid;
        const double nx = ToNormalised(v, f.xRange);
        Line(api, nx, -1.0, nx, 1.0);
    }
    for (int j = 0; f.yGrid > 0 && j <= f.yGrid; ++j) {
        const double v = f.yRange.min + (f.yRange.max - f.yRange.min) * j / f.yGrid;
        const double ny = ToNormalised(v, f.yRange);
        Line(api, -1.0, ny, 1.0, ny);
    }
    api.End();
}

}  // namespace qzvgraph
