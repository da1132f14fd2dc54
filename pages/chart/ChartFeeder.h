// Feeds a chart window: turns point lists into the coordinate and colour arrays
// the control takes, gives each group of curves its colour, and passes the axis
// texts on. Made for one feeding and deleted after it.
#pragma once

#include <utility>
#include <vector>

class CQZVGraph_ATL;

class ChartFeeder {
public:
    using Point = std::pair<float, float>;  // (x, y)
    using Curve = std::vector<Point>;
    // The colour of the single points of SetPoints (yellow on the chart's blue).
    static constexpr float kPointColour[3] = {1.0f, 1.0f, 0.0f};

    explicit ChartFeeder(CQZVGraph_ATL* chart);
    virtual ~ChartFeeder();
    ChartFeeder(const ChartFeeder&) = delete;
    ChartFeeder& operator=(const ChartFeeder&) = delete;

    // The x-axis name, y-axis name, x unit, y unit and title, unchanged.
    void SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                      const char* ptrTitle);
    // One point set of all points.
    void SetPoints(const std::vector<Point>& points);
    // Stores the colour override (null for none), announces count curves of
    // perCurve points each, then sends them (SendCurves).
    void SetCurves(int count, int perCurve, const std::vector<Curve>& curves, const float* colourOverride);
    // Curves 1 to 15 of count (further ones are skipped) in their group's
    // colour; a curve shorter than perCurve is sent padded with (0, 0), as
    // the control reads perCurve points. A stored override replaces the
    // colour of curves 1 and 2 first.
    void SendCurves(int count, int perCurve, const std::vector<Curve>& curves);

    // Colours (red, green, blue in 0..1) of curves 1-2, 3-4, 5-7, 8 and 9-15.
    const float* GroupColour(int group) const { return m_colours[group]; }
    const float* ColourOverride() const { return m_override; }
    // The group of curve i (0-based).
    static int GroupOf(int curve);

private:
    CQZVGraph_ATL* m_chart;
    float m_colours[5][3];
    const float* m_override = nullptr;
};
