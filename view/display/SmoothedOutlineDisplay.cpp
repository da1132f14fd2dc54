/*
 * Draws the preview of a smoothed blank outline at one height. Each switch in the options adds a
 * layer over all loops: the outline, its points, then the chain's lines, arcs and B-splines. Arc
 * points are worked out anew in each Draw, while the B-spline samples are kept in mutable members
 * and filled when first needed.
 */
#include "SmoothedOutlineDisplay.h"

#include "GlApi.h"
#include "SmoothResultChain.h"
#include "SmoothingPreviewSettings.h"

#include <cmath>
#include <new>

namespace viewdisplay {

namespace {

constexpr double kDegree = M_PI / 180.0;

void SetColour(const gl::GlApi& g, const SmoothedOutlineDisplay::Rgb& c)
{
    g.Color3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
}

}  // namespace

std::vector<std::array<double, 2>> ArcChordPoints(const QZVChainArcGeometry& arc)
{
    const double a = arc.startAngle;
    const double b = arc.endAngle;
    // An end at or below the start wraps past 360. From 350 to 20 the span is 30, giving 15
    // segments: points at 350, 352 and so on to 378, then 20. Equal angles give a full circle.
    const int span = static_cast<int>(b > a ? b - a : b + 360.0 - a);
    const int segments = span / 2;
    auto at = [&](double t) {
        return std::array<double, 2>{arc.cx + arc.radius * std::cos(t * kDegree),
                                     arc.cy + arc.radius * std::sin(t * kDegree)};
    };
    std::vector<std::array<double, 2>> points;
    // The last chord takes up the remainder, as the end angle itself is added below: a span of 5
    // gives points 0, 2 and 5 degrees from the start.
    for (int k = 0; k < std::max(segments, 1); ++k) points.push_back(at(a + 2.0 * k));
    points.push_back(at(b));
    return points;
}

int SmoothedOutlineDisplay::SampleBSplines() const
{
    samples_.clear();
    loopEnds_.clear();
    // Set before sampling, so the next Draw does not repeat a failed run but shows the loops
    // completed by then.
    sampled_ = true;
    for (const OutlineLoop& loop : loops_) {
        if (loop.chain)
            for (const auto& item : *loop.chain) {
                const BSplineCurve* curve = item->GetBSpline();
                if (!curve || !curve->parameters) continue;
                // The intervals read parameters 0 to n, so the array must hold n + 1 values.
                const int n = curve->lastControlPoint;
                try {
                    // Room for the whole curve is made here, so adding its samples below does not
                    // allocate. The max keeps a negative n from turning into a huge size.
                    samples_.reserve(samples_.size() + 6 * static_cast<std::size_t>(std::max(n, 0)));
                } catch (const std::bad_alloc&) {
                    return -1;
                }
                for (int i = 0; i < n; ++i) {
                    const double u0 = curve->parameters[i];
                    const double u1 = curve->parameters[i + 1];
                    const double step = (u1 - u0) * 0.2;
                    for (int k = 0; k < 6; ++k) {
                        std::array<double, 3> p{0.0, 0.0, 0.0};
                        // Five steps make six samples with both ends included; the last takes u1
                        // itself, free of the rounding in u0 + 5 * step.
                        curve->EvaluatePoint(k == 5 ? u1 : u0 + k * step, p.data());
                        samples_.push_back(p);
                    }
                }
            }
        // Recorded for loops without a chain too, so entry i is the exclusive end of loop i.
        loopEnds_.push_back(static_cast<int>(samples_.size()));
    }
    return 0;
}

void SmoothedOutlineDisplay::Draw(const gl::GlApi& gl) const
{
    if (!options_) return;
    const gl::GlApi& g = gl;
    const SmoothingPreviewSettings& o = *options_;
    auto vertex = [&](double x, double y) { g.Vertex3d(x, y, z_); };
    auto outline = [&](const Rgb& colour, unsigned mode) {
        SetColour(g, colour);
        for (const OutlineLoop& loop : loops_) {
            g.Begin(mode);
            for (const auto& p : loop.outline) vertex(p[0], p[1]);
            g.End();
        }
    };
    if (o.OriginalOutline) outline(outlineColour, GL_LINE_LOOP);
    if (o.EndPoints) outline(outlinePointColour, GL_POINTS);
    if (o.Lines) {
        SetColour(g, lineColour);
        for (const OutlineLoop& loop : loops_) {
            if (!loop.chain) continue;
            g.Begin(GL_LINES);
            for (const auto& item : *loop.chain)
                if (const QZVLineGeometry* l = item->GetLine()) {
                    vertex(l->x1, l->y1);
                    vertex(l->x2, l->y2);
                }
            g.End();
        }
    }
    if (o.Arcs) {
        SetColour(g, arcColour);
        for (const OutlineLoop& loop : loops_) {
            if (!loop.chain) continue;
            g.Begin(GL_LINES);
            for (const auto& item : *loop.chain)
                if (const QZVChainArcGeometry* arc = item->GetChainArc()) {
                    const auto points = ArcChordPoints(*arc);
                    // GL_LINES takes vertices in pairs, so inner points are sent twice and
                    // separate arcs stay unjoined.
                    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                        vertex(points[k][0], points[k][1]);
                        vertex(points[k + 1][0], points[k + 1][1]);
                    }
                }
            g.End();
        }
    }
    if (o.BSplines) {
        if (!sampled_ && SampleBSplines() != 0) return;
        SetColour(g, bsplineColour);
        int begin = 0;
        for (int end : loopEnds_) {
            g.Begin(GL_LINES);
            for (int k = begin; k + 1 < end; ++k) {
                vertex(samples_[static_cast<std::size_t>(k)][0], samples_[static_cast<std::size_t>(k)][1]);
                vertex(samples_[static_cast<std::size_t>(k) + 1][0], samples_[static_cast<std::size_t>(k) + 1][1]);
            }
            g.End();
            begin = end;
        }
    }
}

}  // namespace viewdisplay
