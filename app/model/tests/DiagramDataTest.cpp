// The curve along a line: running length over the part and the quantity at each
// point, in inches or millimetres, measured in space or in the x-y plane.
#include "BoundaryPolylines.h"
#include "DiagramData.h"
#include "GridMesh.h"
#include "Polyline.h"
#include "QZVFEModel.h"
#include "ResultData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A strip of ten unit elements (from position), thickness 1, minor strain 5,
// equivalent stress 10000 psi and z displacement 0.5 in at every node, and the 11-point line along its middle: point 0 stands at
// the strip's start, point i spans element i from its left to its right edge.
struct Strip {
    explicit Strip(const std::function<std::array<double, 3>(int, int)>& position)
        : mesh(GridMesh(10, 1, position)), part(GridModel(*mesh))
    {
        results.Build(*mesh);
        for (auto& node : results.nodes) {
            node->values.values[0] = 1.0f;
            node->values.values[1] = 5.0f;
            node->values.values[3] = 10000.0f;
            node->values.values[21] = 0.5f;
        }
        for (int i = 0; i <= 10; ++i) {
            auto* p = new PolylinePoint;
            p->element = i == 0 ? 1 : i;
            p->local[0] = -1.0;
            p->local[2] = i == 0 ? -1.0 : 1.0;
            line.AddPoint(p);
        }
    }
    std::unique_ptr<DisplayMesh> mesh;
    std::unique_ptr<QZVFEModel> part;
    ResultData results;
    Polyline line;
};

TEST(DiagramDataTest, SectionCurveOnAFlatPlate)
{
    Strip strip(UnitSquares);
    DiagramData data(strip.part.get(), &strip.results);
    struct Case {
        int units, quantity;
        double xFactor, y;
    } cases[] = {{1, 0, 1.0, 1.0},    {0, 0, 1.0, 1.0},   {2, 0, 25.4, 25.4},  {2, 1, 25.4, 5.0}, {1, 1, 1.0, 5.0},
                 // The stress in MPa or ksi, a displacement in mm or inches, as the axis names them.
                 {2, 3, 25.4, 68.95}, {1, 3, 1.0, 10.0}, {2, 21, 25.4, 12.7}, {1, 21, 1.0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "units " << c.units << " quantity " << c.quantity);
        std::vector<std::pair<float, float>> points;
        data.ComputeSectionCurve(c.units, c.quantity, strip.line, points);
        ASSERT_EQ(points.size(), 11u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].first, i * c.xFactor, 1e-4) << i;
            EXPECT_NEAR(points[i].second, c.y, 1e-5) << i;
        }
    }
}

// A blank holder on the whole boundary is made of the boundary's nodes: its
// curve runs from node to node, round the plate's perimeter, in space and in
// plan alike on a flat plate, with the value at each node. Read back from a
// deck the line keeps only its points: the same curve.
TEST(DiagramDataTest, LineOfTheBoundaryNodesRunsFromNodeToNode)
{
    const std::unique_ptr<DisplayMesh> mesh = GridMesh(4, 3, UnitSquares);
    const std::unique_ptr<QZVFEModel> part = GridModel(*mesh);
    ResultData results;
    results.Build(*mesh);
    // The thickness is 1 + x at every node.
    for (auto& node : results.nodes) node->values.values[0] = 1.0f + node->part[0];
    Polyline made;
    FillPolylineFromOuterBoundary(*part, made, 4);
    ASSERT_EQ(made.GetPointCount(), 15);  // 14 boundary nodes and the first again
    Polyline read;
    for (int i = 0; i < made.GetPointCount(); ++i) {
        const PolylinePoint& p = *made.GetPoint(i);
        auto* q = new PolylinePoint(p.GetX(), p.GetY(), p.GetZ());
        q->vertex = q->marker = 1;
        read.AddPoint(q);
    }
    DiagramData data(part.get(), &results);
    for (const Polyline* line : {&made, &read})
        for (const bool projected : {false, true})
            for (const int units : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << (line == &made ? "made" : "read") << ", "
                                                  << (projected ? "projected" : "section") << ", units " << units);
                const double f = units == 2 ? 25.4 : 1.0;
                std::vector<std::pair<float, float>> points;
                if (projected)
                    data.ComputeProjectedCurve(units, 0, *line, points);
                else
                    data.ComputeSectionCurve(units, 0, *line, points);
                ASSERT_EQ(points.size(), 15u);
                for (std::size_t i = 0; i < points.size(); ++i) {
                    EXPECT_NEAR(points[i].first, i * f, 1e-4) << i;
                    EXPECT_NEAR(points[i].second, (1.0 + line->GetPoint(static_cast<int>(i))->GetX()) * f, 1e-4) << i;
                }
            }
}

TEST(DiagramDataTest, ProjectedCurveOverAFlangeIsShorterByTheCosine)
{
    const double c45 = std::cos(M_PI / 4.0);
    Strip strip([c45](int i, int j) { return std::array<double, 3>{i * c45, double(j), i * c45}; });
    DiagramData data(strip.part.get(), &strip.results);
    std::vector<std::pair<float, float>> section, projected;
    data.ComputeSectionCurve(1, 0, strip.line, section);
    data.ComputeProjectedCurve(1, 0, strip.line, projected);
    ASSERT_EQ(section.size(), 11u);
    ASSERT_EQ(projected.size(), 11u);
    for (std::size_t i = 1; i < 11; ++i) {
        EXPECT_NEAR(section[i].first, double(i), 1e-5);
        EXPECT_NEAR(projected[i].first, i * c45, 1e-5);
        EXPECT_NEAR(projected[i].second, 1.0, 1e-6);
    }
}

TEST(DiagramDataTest, PointsOffThePartAddNothing)
{
    Strip strip(UnitSquares);
    strip.line.GetPoint(3)->element = 0;
    strip.line.GetPoint(4)->element = 11;
    DiagramData data(strip.part.get(), nullptr);
    std::vector<std::pair<float, float>> points;
    data.ComputeSectionCurve(1, 0, strip.line, points);
    ASSERT_EQ(points.size(), 11u);
    EXPECT_FLOAT_EQ(points[4].first, 2.0f);
    EXPECT_FLOAT_EQ(points[10].first, 8.0f);
    EXPECT_FLOAT_EQ(points[10].second, 0.0f);  // no results: 0
}

}  // namespace
