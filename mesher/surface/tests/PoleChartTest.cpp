// The chart of a surface fanned out unevenly from a pole: a flat fan's chart is the fan
// laid flat (distances in the chart are distances on the surface), it maps back to the
// surface's own (u, v), and only a wide pole swept unevenly gets one.
#include "PoleChart.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace pellum;
using namespace pellum::testing;

namespace {

// A flat surface fanned out from the apex: u from the apex (u = 0, the pole) to the rim,
// the rim a function of v in [0, 1].
SurfaceFn fan(std::array<float, 3> apex, std::function<std::array<float, 3>(float)> rim)
{
    return [apex, rim](float u, float v) {
        const std::array<float, 3> r = rim(v);
        return std::array<float, 3>{apex[0] + u * (r[0] - apex[0]), apex[1] + u * (r[1] - apex[1]),
                                    apex[2] + u * (r[2] - apex[2])};
    };
}

// The natural boundary of the fan in (u, v): the pole, then out along v = 0, the rim, and
// back along v = 1, each side in n steps.
int fanLoop(TestHost& h, LoopArrays& a, int n)
{
    int p = 0;
    auto add = [&](float u, float v) {
        ++p;
        a.ids[p] = h.boundaryNode(u, v), a.u[p] = u, a.v[p] = v;
    };
    add(0, 0.5f);
    for (int k = 1; k <= n; ++k) add(float(k) / n, 0);
    for (int k = 1; k <= n; ++k) add(1, float(k) / n);
    for (int k = 1; k < n; ++k) add(1 - float(k) / n, 1);
    a.copy(1, p + 1);
    h.startSurface();
    return p + 1;
}

TEST(PoleChart, FlatFanIsLaidFlatAndMapsBack)
{
    // A triangle under an apex of 169 degrees.
    TestHost h{fan({0, 1, 0}, [](float v) { return std::array<float, 3>{-10 + 20 * v, 0, 0}; }), 0, 1, 0, 1};
    auto a = std::make_unique<LoopArrays>();
    int end[2] = {0, fanLoop(h, *a, 10)};
    const std::unique_ptr<surf::PoleChart> chart = surf::PoleChart::find(h, 1, *a, end, 1, 0.1f);
    ASSERT_TRUE(chart);

    const std::vector<std::array<float, 2>> points = {{0.02f, 0.5f}, {0.05f, 0.47f}, {0.3f, 0.1f},
                                                      {0.9f, 0.95f}, {0.5f, 0.52f}, {1, 0.75f}};
    std::vector<std::array<float, 2>> at;
    for (const auto& q : points) {
        float x = 0, y = 0, u = 0, v = 0;
        chart->toChart(h, 1, q[0], q[1], x, y);
        chart->toSurface(h, 1, x, y, u, v);
        EXPECT_NEAR(u, q[0], 1e-4) << q[0] << ", " << q[1];
        EXPECT_NEAR(v, q[1], 1e-4) << q[0] << ", " << q[1];
        at.push_back({x, y});
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            float p[3], q[3];
            h.evalSurf(1, points[i][0], points[i][1], p);
            h.evalSurf(1, points[j][0], points[j][1], q);
            const double inSpace = std::hypot(p[0] - q[0], p[1] - q[1]);
            EXPECT_NEAR(std::hypot(at[i][0] - at[j][0], at[i][1] - at[j][1]), inSpace, 2e-3 * (1 + inSpace));
        }
    // The region keeps its turn: the loop runs the same way round in the chart.
    double uv = 0, xy = 0;
    for (int p = 1; p < end[1]; ++p) {
        float x0, y0, x1, y1;
        chart->toChart(h, 1, a->u[p], a->v[p], x0, y0);
        chart->toChart(h, 1, a->u[p + 1], a->v[p + 1], x1, y1);
        uv += double(a->u[p]) * a->v[p + 1] - double(a->u[p + 1]) * a->v[p];
        xy += double(x0) * y1 - double(x1) * y0;
    }
    EXPECT_GT(uv * xy, 0);
}

TEST(PoleChart, OnlyAWidePoleSweptUnevenlyIsCharted)
{
    struct Case {
        const char* name;
        SurfaceFn surface;
        bool charted;
    };
    const Case cases[] = {
        {"apex of 177 degrees", fan({0, 1, 0}, [](float v) { return std::array<float, 3>{-40 + 80 * v, 0, 0}; }),
         true},
        // Its angle swept evenly along the side: the route meshes it in (u, v).
        {"half disc in polar parameters",
         fan({0, 0, 0}, [](float v) { return std::array<float, 3>{10 * std::cos(3.14159265f * v), 10 * std::sin(3.14159265f * v), 0}; }),
         false},
        // Not wide: an apex of 90 degrees.
        {"apex of 90 degrees", fan({0, 10, 0}, [](float v) { return std::array<float, 3>{-10 + 20 * v, 0, 0}; }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost h{c.surface, 0, 1, 0, 1};
        auto a = std::make_unique<LoopArrays>();
        int end[2] = {0, fanLoop(h, *a, 10)};
        EXPECT_EQ(surf::PoleChart::find(h, 1, *a, end, 1, 0.1f) != nullptr, c.charted);
    }
}

}  // namespace
