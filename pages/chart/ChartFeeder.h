// Feeds a chart window: keeps the chart and the default colour of each group of
// curves, and passes the axis texts on. Made for one feeding and deleted after it.
#pragma once

class CQZVGraph_ATL;

class ChartFeeder {
public:
    explicit ChartFeeder(CQZVGraph_ATL* chart);
    virtual ~ChartFeeder();
    ChartFeeder(const ChartFeeder&) = delete;
    ChartFeeder& operator=(const ChartFeeder&) = delete;

    // The x-axis name, y-axis name, x unit, y unit and title, unchanged.
    void SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                      const char* ptrTitle);

    // Default colours (red, green, blue in 0..1) of curves 1-2, 3-4, 5-7, 8 and 9-15.
    const float* GroupColour(int group) const { return m_colours[group]; }
    const float* ColourOverride() const { return m_override; }

private:
    CQZVGraph_ATL* m_chart;
    float m_colours[5][3];
    const float* m_override = nullptr;
};
