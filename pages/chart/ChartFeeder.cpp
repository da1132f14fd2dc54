/*
 * Flattens point lists into the float arrays the chart takes and sends each curve as its own
 * numbered call. SetCurves announces the counts first and SendCurves then sends the data;
 * SendCurves can also be called again alone. Both share the colour table, whose first row a stored
 * override overwrites for good.
 */
#include "ChartFeeder.h"

#include "CQZVGraph_ATL.h"
#include "IQZVGraph_ATL.h"

#include <algorithm>
#include <cstddef>

ChartFeeder::ChartFeeder(CQZVGraph_ATL* chart)
    : m_chart(chart),
      m_colours{{0.0f, 234.0f / 255.0f, 0.0f},
                {1.0f, 182.0f / 255.0f, 108.0f / 255.0f},
                {128.0f / 255.0f, 0.0f, 1.0f},
                {1.0f, 149.0f / 255.0f, 98.0f / 255.0f},
                {1.0f, 64.0f / 255.0f, 159.0f / 255.0f}}
{
}

ChartFeeder::~ChartFeeder() = default;

// The index counts from 0, so curve 8 on the chart is index 7 and has group 3 to itself. Each
// index from 8 up gives 4, so the result always fits the five colour rows.
int ChartFeeder::GroupOf(int curve)
{
    if (curve < 2) return 0;
    if (curve < 4) return 1;
    if (curve < 7) return 2;
    if (curve < 8) return 3;
    return 4;
}

void ChartFeeder::SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                               const char* ptrTitle)
{
    if (m_chart)
        m_chart->SetGraphInfo(ptrX, ptrY, ptrXUnit, ptrYUnit, ptrTitle);
}

void ChartFeeder::SetPoints(const std::vector<Point>& points)
{
    if (!m_chart)
        return;
    const std::size_t n = points.size();
    // Colours are packed three floats to a point: point 2 has its red, green and blue at 6, 7 and
    // 8. The arrays live only until this method returns.
    std::vector<float> x(n), y(n), colour(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = points[i].first;
        y[i] = points[i].second;
        std::copy(kPointColour, kPointColour + 3, colour.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    m_chart->SetPointCoord(static_cast<std::int32_t>(n), x.data(), y.data(), colour.data());
}

void ChartFeeder::SetCurves(int count, int perCurve, const std::vector<Curve>& curves, const float* colourOverride)
{
    // Only the pointer is kept, so the three floats must still exist at a later SendCurves.
    m_override = colourOverride;
    if (m_chart)
        m_chart->SetNumCurves(count, perCurve);
    SendCurves(count, perCurve, curves);
}

void ChartFeeder::SendCurves(int count, int perCurve, const std::vector<Curve>& curves)
{
    // This happens before the chart check, so GroupColour(0) shows the override even without a
    // chart. A later null override does not bring the old colour back.
    if (m_override)
        std::copy(m_override, m_override + 3, m_colours[0]);
    // A negative perCurve would become a huge size in the cast below.
    if (!m_chart || perCurve < 0)
        return;
    // With count 16 and 16 curves, 15 are sent; a count of zero or less sends none.
    const int sent = std::min({count, static_cast<int>(curves.size()), qzvgraph::kMaxCurves});
    const std::size_t m = static_cast<std::size_t>(perCurve);
    for (int i = 0; i < sent; ++i) {
        const Curve& curve = curves[static_cast<std::size_t>(i)];
        std::vector<float> x(m, 0.0f), y(m, 0.0f);
        for (std::size_t k = 0; k < std::min(m, curve.size()); ++k) {
            x[k] = curve[k].first;
            y[k] = curve[k].second;
        }
        // The chart gets a copy, so a write through its non-const pointer cannot alter the group
        // colours.
        float colour[3];
        std::copy(m_colours[GroupOf(i)], m_colours[GroupOf(i)] + 3, colour);
        m_chart->SetCurve(i + 1, x.data(), y.data(), colour);
    }
}
