#include "BoundaryPolylines.h"
#include "ConditionMapping.h"
#include "GridMesh.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVElementPointValues.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QZVFEModel> Grid(int n) { return GridModel(*GridMesh(n, n, UnitSquares)); }

void AddVertex(Polyline& line, double x, double y, int marker = 1)
{
    auto* p = new PolylinePoint(x, y, 0);
    p->vertex = 1;
    p->marker = marker;
    line.AddPoint(p);
}

// Integration points of a unit quad lie at 0.5 +- 0.5/sqrt(3) of it.
TEST(ConditionMappingTest, WeldedBlankPolygonSelectsElementsByIntegrationPoints)
{
    auto model = Grid(6);
    ASSERT_EQ(model->GetElementCount(), 36);
    // A polygon from x = 0 to 2.5 over the whole height: column 0 and 1 wholly
    // inside; in column 2 the two left integration points (x = 2.211) are inside.
    Polyline line;
    for (const auto& v : {std::pair{-0.5, -0.5}, {2.5, -0.5}, {2.5, 6.5}, {-0.5, 6.5}}) AddVertex(line, v.first, v.second);
    PtrVector<QZVElement> elements;
    MapWeldedBlankElements(line, *model, elements);
    EXPECT_EQ(elements.size(), 18u);
    // At x = 2.1 only points left of 2.1 are inside: none in column 2.
    line.GetPoint(1)->SetX(2.1);
    line.GetPoint(2)->SetX(2.1);
    MapTrimAreaElements(line, *model, elements);
    EXPECT_EQ(elements.size(), 12u);
    // A triangular wedge that holds exactly one integration point of element 1.
    Polyline wedge;
    for (const auto& v : {std::pair{0.0, 0.0}, {0.5, 0.0}, {0.0, 0.5}}) AddVertex(wedge, v.first, v.second);
    MapWeldedBlankElements(wedge, *model, elements);
    EXPECT_TRUE(elements.empty());
    PtrVector<QZVElementPointValues> pads;
    MapPressurePadElements(wedge, *model, pads);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0]->CountInside(), 1);
    PurgePtrVector(pads);
    // Two vertices make no area.
    Polyline two;
    AddVertex(two, 0, 0);
    AddVertex(two, 3, 3);
    MapPressurePadElements(two, *model, pads);
    EXPECT_TRUE(pads.empty());
}

TEST(ConditionMappingTest, InsideTestEdges)
{
    Polyline square;
    for (const auto& v : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}}) AddVertex(square, v.first, v.second);
    std::vector<const QZVPoint3D*> vertices;
    for (int i = 0; i < square.GetPointCount(); ++i) vertices.push_back(square.GetPoint(i));
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{2, 2, true}, {0, 2, false}, {5, 2, false}, {2, 4, false}, {3.9, 0.1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideConditionPolygon(square, vertices, QZVPoint3D(c.x, c.y, 7)), c.inside) << c.x << "," << c.y;
}

TEST(ConditionMappingTest, DrawBeadAndConstraints)
{
    auto model = Grid(3);
    Polyline bead;
    AddVertex(bead, 0.1, 0.5);
    for (const auto& [element, xi] : {std::pair{1, -0.5}, {1, 0.5}, {2, 0.0}}) {
        auto* p = new PolylinePoint(0, 0, 0);
        p->marker = PolylinePoint::kTracedMarker;
        p->element = element;
        p->local[0] = xi;
        p->local[2] = xi + 0.1;
        bead.AddPoint(p);
    }
    AddVertex(bead, 2.9, 0.5);
    bead.GetLastPoint()->element = 3;
    PtrVector<QZVElementLinePoint> records;
    EXPECT_EQ(MapDrawBeadLine(bead, *model, records), 0);
    ASSERT_EQ(records.size(), 2u);  // the two crossings on element 1 merged
    EXPECT_EQ(records[0]->GetElement()->GetID(), 1);
    EXPECT_EQ(records[0]->GetLocal2().GetX(), 0.0);  // the next record's first pair
    bead.GetPoint(2)->element = 0;
    EXPECT_EQ(MapDrawBeadLine(bead, *model, records), 1);
    EXPECT_TRUE(records.empty());

    Polyline line;
    AddVertex(line, 0.1, 0.1);
    AddVertex(line, 0.2, 0.05);  // nearest node again
    AddVertex(line, 1.1, 1.05);  // an interior node
    PtrVector<QZVNodalConstraint> constraints;
    MapConstraintNodes(false, line, *model, constraints);
    EXPECT_EQ(constraints.size(), 2u);
    MapConstraintBoundaryNodes(false, line, *model, constraints);
    EXPECT_EQ(constraints.size(), 2u);
    EXPECT_TRUE(model->IsBoundaryNode(constraints[1]->GetNode()));
    PurgePtrVector(constraints);

    std::vector<QZVNode*> nodes;
    GetPolylineBoundaryNodes(&line, model.get(), nodes);
    EXPECT_EQ(nodes.size(), 2u);
    EXPECT_THROW(GetPolylineBoundaryNodes(nullptr, model.get(), nodes), QZVExceptionNullPointer);
    Polyline filled;
    ASSERT_EQ(FillPolylineFromNodes(filled, nodes), 0);
    EXPECT_EQ(filled.GetVertexCount(), 2);
    EXPECT_GE(filled.GetPoint(0)->element, 1);
    nodes.push_back(nullptr);
    EXPECT_EQ(FillPolylineFromNodes(filled, nodes), 1);
    EXPECT_EQ(filled.GetPointCount(), 0);
}

}  // namespace

namespace {

// Blank-holder picks round a 4 x 4 grid (boundary loop of 16 nodes; node
// (i, j) is number 5 j + i + 1).
TEST(BoundaryPolylinesTest, BlankHolderLineGrowsAlongTheBoundary)
{
    auto model = Grid(4);
    const auto node = [&](int number) { return model->GetNode(number - 1); };
    const auto numbers = [&](const Polyline& line) {
        std::vector<int> out;
        for (int i = 0; i < line.GetPointCount(); ++i) out.push_back(model->FindNearestNode(*line.GetPoint(i))->GetID());
        return out;
    };
    Polyline line;
    struct Step {
        int picked, result;
        std::vector<int> line;
        int closed;
    } steps[] = {
        {1, 0, {1}, 0},
        {5, 0, {5, 4, 3, 2, 1}, 0},                                      // from the picked node to the point
        {25, 0, {25, 20, 15, 10, 5, 4, 3, 2, 1}, 0},                     // nearer the first point: in front
        {7, 1, {25, 20, 15, 10, 5, 4, 3, 2, 1}, 0},                      // an interior node
        {3, 0, {25, 20, 15, 10, 5, 4, 3, 2, 1}, 0},                      // already on the line
        {21, 0, {25, 20, 15, 10, 5, 4, 3, 2, 1, 6, 11, 16, 21}, 0},      // a tie: at the end
        {25, 0, {25, 20, 15, 10, 5, 4, 3, 2, 1, 6, 11, 16, 21, 22, 23, 24, 25}, 1},  // the first again closes
    };
    for (const Step& s : steps) {
        EXPECT_EQ(ExtendPolylineAlongBoundary(line, *model, node(s.picked)), s.result) << s.picked;
        EXPECT_EQ(numbers(line), s.line) << s.picked;
        EXPECT_EQ(line.GetClosedFlag(), s.closed != 0) << s.picked;
    }
    Polyline outer;
    FillPolylineFromOuterBoundary(*model, outer, 4);
    EXPECT_EQ(outer.GetPointCount(), 17);
    EXPECT_TRUE(outer.GetClosedFlag());
    EXPECT_EQ(outer.GetDisplayState(), 3);
    Polyline picked;
    AddBoundaryNodeToPolyline(picked, *model, node(2));
    AddBoundaryNodeToPolyline(picked, *model, node(2));
    AddBoundaryNodeToPolyline(picked, *model, node(7));
    EXPECT_EQ(picked.GetPointCount(), 1);
    RemoveBoundaryNodeFromPolyline(picked, *model, node(2));
    EXPECT_EQ(picked.GetPointCount(), 0);
}

}  // namespace

namespace {

// A section line traced on one grid, its vertices carried onto a shifted copy.
TEST(ConditionMappingTest, VerticesMoveOntoTheOtherMesh)
{
    auto blank = GridModel(*GridMesh(3, 3, [](int i, int j) {
        return std::array<double, 3>{2.0 * i + 100, 2.0 * j, 0.0};
    }));
    Polyline line;
    AddVertex(line, 0.5, 0.5);
    auto* crossing = new PolylinePoint(1.0, 0.5, 0);
    crossing->marker = PolylinePoint::kTracedMarker;
    crossing->element = 1;
    crossing->local[0] = 1.0;   // on element 1 at its right side
    crossing->local[2] = -1.0;  // entering element 2
    line.AddPoint(crossing);
    AddVertex(line, 1.5, 0.5);
    line.GetLastPoint()->element = 2;
    MoveVerticesOntoMesh(line, *blank);
    // The first vertex takes the traced point's element and first pair.
    EXPECT_NEAR(line.GetPoint(0)->GetX(), 102.0, 1e-12);
    EXPECT_NEAR(line.GetPoint(0)->GetY(), 1.0, 1e-12);
    EXPECT_EQ(line.GetPoint(0)->element, 1);
    // The last vertex takes the point before it: its element's second pair.
    EXPECT_NEAR(line.GetPoint(2)->GetX(), 100.0, 1e-12);
    EXPECT_EQ(line.GetPoint(2)->element, 2);
    EXPECT_EQ(line.GetPoint(2)->local[0], -1.0);
}

}  // namespace
