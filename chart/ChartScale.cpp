/*
 * Turns axis settings into numbers for drawing. EffectiveRange picks and repairs a range, the two
 * normalising functions map between data units and -1 to 1 through it, TickStep picks a spacing
 * from its width, and TickIndices turns that spacing into whole multiples k, which the label rules
 * then filter. The functions keep no state, so the caller carries each result to the next step.
 */
#include "ChartScale.h"

#include <cmath>

namespace qzvgraph {

// The range must have a width other than zero, which EffectiveRange provides for equal ends. With
// -10 to 40, the value 15 gives 0 and 40 gives 1.
double ToNormalised(double value, const AxisRange& r) { return 2.0 * (value - r.min) / (r.max - r.min) - 1.0; }

double FromNormalised(double n, const AxisRange& r) { return r.min + (r.max - r.min) * (n + 1.0) / 2.0; }

AxisRange EffectiveRange(bool automatic, float dataMin, float dataMax, float fixedMin, float fixedMax)
{
    AxisRange r = automatic ? AxisRange{dataMin, dataMax} : AxisRange{fixedMin, fixedMax};
    if (r.max == r.min) {
        r.min -= 1.0;
        r.max += 1.0;
    }
    return r;
}

std::optional<float> TickStep(float min, float max, bool yAxis)
{
    struct Row {
        float upTo, xStep, yStep;
    };
    static const Row rows[] = {
        {1e-4f, 1e-5f, 1e-5f},   {0.001f, 1e-4f, 1e-4f},  {0.01f, 0.001f, 0.001f},
        {0.1f, 0.01f, 0.01f},    {0.5f, 0.1f, 0.05f},     {1.0f, 0.1f, 0.1f},
        {2.0f, 0.2f, 0.2f},      {4.0f, 0.5f, 0.5f},      {10.0f, 1.0f, 1.0f},
        {20.0f, 5.0f, 4.0f},     {100.0f, 10.0f, 10.0f},  {500.0f, 50.0f, 100.0f},
        {1000.0f, 100.0f, 100.0f}, {10000.0f, 1000.0f, 1000.0f}, {1e5f, 20000.0f, 10000.0f},
        {1e6f, 200000.0f, 100000.0f}, {1e7f, 2000000.0f, 1000000.0f}, {1e8f, 20000000.0f, 10000000.0f},
    };
    const float d = max - min;
    if (d > 1e8f || max <= 1e-5f) return yAxis ? max * 0.5f : d * 0.5f;
    if (d <= 1e-5f) return std::nullopt;
    // The first row wide enough wins, so the rows must stay in ascending order. A width of 15
    // passes the row for 10 and takes the row for 20: step 5 on X, 4 on Y.
    for (const Row& row : rows)
        if (d <= row.upTo) return yAxis ? row.yStep : row.xStep;
    return std::nullopt;
}

TickSpan TickIndices(bool automatic, float dataMin, float fixedMin, float effectiveMax, float step)
{
    // Written as a negated comparison so that a NaN step is refused too.
    if (!(step > 0.0f) || !std::isfinite(step)) return {};
    const float low = (automatic ? dataMin : fixedMin) / step;
    const float high = effectiveMax / step + 0.5f;
    // Checked before the casts below, because converting a float that does not fit an int is
    // undefined.
    if (!std::isfinite(low) || !std::isfinite(high) || std::fabs(low) > kMaxTicks || std::fabs(high) > kMaxTicks)
        return {};
    TickSpan span;
    // The cast cuts towards zero. For an automatic axis from -7 to 23 with step 10, low is -0.7
    // and gives 0, and high is 2.8 and gives 2.
    span.kmin = static_cast<int>(low);
    if (automatic && span.kmin > 0) span.kmin = 0;
    span.kmax = static_cast<int>(high);
    if (span.kmax - span.kmin > kMaxTicks) return {};
    return span;
}

bool XLabelShown(int k, const TickSpan& span, bool everyTick)
{
    return (everyTick || k == span.kmin || k == span.kmax) && k != 0;
}

bool YLabelShown(int k, const TickSpan& span, bool everyTick, bool middle)
{
    if (everyTick) return true;
    if (k == 0) return false;
    if (middle) return k == span.kmin || k == span.kmax || k == (span.kmax - span.kmin) / 2;
    return k == span.kmin || k == span.kmax - 1;
}

double ChartPlaneDepth(double distance)
{
    // The depth is not linear in the distance: kNearPlane gives 0 and kFarPlane gives 1. The
    // distance must not be zero, since it is a divisor.
    return (kNearPlane + kFarPlane - 2.0 * kNearPlane * kFarPlane / distance) / (2.0 * (kFarPlane - kNearPlane)) + 0.5;
}

}  // namespace qzvgraph
