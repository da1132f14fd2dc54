// The chart's number rules: data <-> normalised plot coordinates, the effective
// axis ranges, the tick step table, the tick indices and which ticks get labels.
#pragma once

#include <optional>

namespace qzvgraph {

struct AxisRange {
    double min = 0.0;
    double max = 0.0;
};

// n = 2(v - min)/(max - min) - 1, and back.
double ToNormalised(double value, const AxisRange& range);
double FromNormalised(double n, const AxisRange& range);

// The data extents when the axis is automatic, else the fixed range. A range of
// zero width is widened to one unit either side of its value, so that a point set
// whose values are all equal still shows.
AxisRange EffectiveRange(bool automatic, float dataMin, float dataMax, float fixedMin, float fixedMax);

// The tick step of an axis with the effective range [min, max]; empty when no
// rule applies (the previous step stays).
std::optional<float> TickStep(float min, float max, bool yAxis);

struct TickSpan {
    int kmin = 0;
    int kmax = -1;
    bool Empty() const { return kmax < kmin; }
};

// At most this many ticks are drawn on an axis; a step that would give more, or
// one that is not a positive number, gives no ticks.
inline constexpr int kMaxTicks = 10000;

// kmin = min(trunc(data minimum / step), 0) when automatic, else trunc(fixed
// minimum / step); kmax = trunc(effective maximum / step + 0.5).
TickSpan TickIndices(bool automatic, float dataMin, float fixedMin, float effectiveMax, float step);

// Which tick labels show: X when every tick is labelled or at either end, Y by
// the every-tick and middle options; never at k = 0 unless every tick is labelled.
bool XLabelShown(int k, const TickSpan& span, bool everyTick);
bool YLabelShown(int k, const TickSpan& span, bool everyTick, bool middle);

// View constants: clip planes and the depth span that places the camera.
inline constexpr double kNearPlane = 0.001;
inline constexpr double kFarPlane = 20.0;
inline constexpr double kDepthSpan = 9.0;

// The window depth (0 .. 1) of the chart plane at a camera distance.
double ChartPlaneDepth(double distance);

}  // namespace qzvgraph
