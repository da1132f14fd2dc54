/*
 * Checks the geometry of shell elements on a small mesh of one quadrilateral and one triangle:
 * from local coordinates to points in space, from points back to the nearest element, and on to
 * areas, normals and mapped points. The tests share the mesh builder but no state, as each call
 * makes a new model. Nodes and elements carry numbers from 1, while the getters take indices from
 * 0, so element number 1 is GetElement(0).
 */
#include "MeshFixtures.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"
#include "QZVNode.h"
#include "ResultFEModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One skewed quadrilateral and one triangle in space.
std::unique_ptr<QZVFEModel> TwoElements()
{
    auto model = std::make_unique<QZVFEModel>();
    model->CreateNode(1, 0, 0, 0);
    model->CreateNode(2, 2, 0, 0);
    model->CreateNode(3, 3, 2, 1);
    model->CreateNode(4, 0, 1, 0);
    model->CreateNode(5, 5, 0, 0);
    // Nodes 2 and 3 belong to both elements, so these have one side in common.
    const int quad[] = {1, 2, 3, 4};
    const int tri[] = {2, 5, 3};
    model->CreateElement(1, 10, quad);
    model->CreateElement(2, 11, tri);
    return model;
}

} // namespace

TEST(ElementGeometry, ShapeFunctionsInterpolateCornersAndSumToOne)
{
    auto model = TwoElements();
    for (QZVElement* element : model->GetElements()) {
        const int count = element->GetNodeCount();
        for (int corner = 1; corner <= count; ++corner) {
            double xi = 0, eta = 0;
            // Corners are counted from 1 here, but GetNode takes an index from 0.
            element->GetNodeLocalCoords(corner, xi, eta);
            EXPECT_TRUE(element->PointAt(xi, eta) == *element->GetNode(corner - 1));
        }
        double n[4];
        element->ShapeFunctions(0.3, 0.2, n);
        double sum = 0;
        for (int k = 0; k < count; ++k)
            sum += n[k];
        // With a sum of 1, moving all nodes by one offset moves every interpolated point by the
        // same offset.
        EXPECT_DOUBLE_EQ(sum, 1.0);
        // n[0] and n[1] only serve as places for the two results, which are not read afterwards.
        EXPECT_THROW(element->GetNodeLocalCoords(count + 1, n[0], n[1]), QZVExceptionOutOfRange);
        EXPECT_THROW(element->PointAt(1.5, 0.0), QZVExceptionOutOfRange);
        // The first index past the end: 4 for the quadrilateral, 1 for the triangle.
        EXPECT_THROW(element->GetIntegrationPoint(count == 4 ? 4 : 1), QZVExceptionOutOfRange);
    }
}

TEST(ElementGeometry, GaussPointsNormalsAndArea)
{
    auto model = TwoElements();
    QZVElement* quad = model->GetElement(0);
    QZVElement* tri = model->GetElement(1);
    EXPECT_EQ(quad->GetIntegrationPointCount(), 4);
    EXPECT_EQ(tri->GetIntegrationPointCount(), 1);
    // The four Gauss points of a bilinear element average to its centre point PointAt(0, 0).
    QZVPoint3D mean;
    // The points lie symmetrically about the centre, so the terms in xi, eta and xi * eta cancel
    // in the mean.
    for (int i = 0; i < 4; ++i)
        mean += quad->GetIntegrationPoint(i) * 0.25;
    EXPECT_TRUE(mean == quad->PointAt(0, 0));
    // The single point is the centroid, for x (2 + 5 + 3) / 3 = 10/3.
    EXPECT_TRUE(tri->GetIntegrationPoint(0) == QZVPoint3D(10.0 / 3, 2.0 / 3, 1.0 / 3));
    // Flat unit square: area 1, normal +z.
    auto square = fixtures::ToModel(fixtures::GridPlate(1, 1));
    EXPECT_NEAR(square->GetElement(0)->GetArea(), 1.0, 1e-14);
    EXPECT_TRUE(square->GetElement(0)->ComputeNormal() == QZVPoint3D(0, 0, 1));
    // Triangle area = half the cross product of two sides.
    const QZVPoint3D a = *tri->GetNode(1) - *tri->GetNode(0), b = *tri->GetNode(2) - *tri->GetNode(0);
    // The sides are (3, 0, 0) and (1, 2, 1), their cross product (0, -3, 6), so the area is half
    // of sqrt(45), about 3.354.
    EXPECT_NEAR(tri->GetArea(), 0.5 * a.Cross(b).Length(), 1e-14);
    EXPECT_NEAR(tri->ComputeNormal().Length(), 1.0, 1e-14);
    // The mean of the four corners, for x (0 + 2 + 3 + 0) / 4 = 1.25.
    EXPECT_TRUE(quad->ComputeCenter() == QZVPoint3D(1.25, 0.75, 0.25));
}

TEST(ElementGeometry, NearestElementFindsLocalCoordinatesBack)
{
    auto model = TwoElements();
    const struct {
        int element;
        double xi, eta;
    } cases[] = {{0, 0.3, -0.4}, {0, -0.9, 0.8}, {1, 0.2, 0.5}, {1, 0.0, 0.0}};
    for (const auto& c : cases) {
        const QZVPoint3D p = model->GetElement(c.element)->PointAt(c.xi, c.eta);
        // Starts outside the elements' range, so coordinates left unset cannot pass for an answer.
        double xi = 9, eta = 9;
        QZVElement* found = model->FindNearestElement(p, xi, eta);
        ASSERT_NE(found, nullptr);
        // Only the points are compared, because a point on the common side may rightly be found on
        // either element.
        EXPECT_TRUE(found->PointAt(xi, eta) == p);
    }
    // A point off the mesh gets the nearest point on the nearest element.
    double xi = 0, eta = 0;
    QZVElement* found = model->FindNearestElement(QZVPoint3D(7, 0, 0), xi, eta);
    EXPECT_EQ(found, model->GetElement(1));
    // The nearest point is node 5, a corner of the triangle, at a distance of 2.
    EXPECT_TRUE(found->PointAt(xi, eta) == QZVPoint3D(5, 0, 0));
}

TEST(ElementGeometry, MappedPointsFollowTheirElements)
{
    auto part = TwoElements();
    QZVMappedPointTable table;
    QZVMappedPoint* points = QZVMappedPoint::CreateArray(2);
    points[0].m_element = 1;
    points[0].m_xi = 0.5;
    points[0].m_eta = -0.5;
    points[1].m_element = 2;
    points[1].m_xi = 0.25;
    points[1].m_eta = 0.25;
    table.SetPoints(2, points);
    // Fills m_result of each point from its element number and local coordinates; it must run
    // again for another model.
    UpdateMappedPoints(part.get(), &table);
    EXPECT_TRUE(table.GetPoint(0).m_result == part->GetElement(0)->PointAt(0.5, -0.5));
    // The same element numbers on a moved copy (the developed blank) give the moved points.
    QZVFEModel blank(*part);
    blank.Translate(0, 0, -4);
    const QZVMappedPointTable copy(table);
    QZVMappedPointTable* moved = copy.CreateCopy();
    UpdateMappedPoints(&blank, moved);
    // Only z is shifted, by -4, and the first table keeps its own results although the copy was
    // updated.
    EXPECT_DOUBLE_EQ(moved->GetPoint(1).m_result.GetZ(), table.GetPoint(1).m_result.GetZ() - 4);
    // The model has two elements, so number 3 is the first that must be refused.
    moved->GetPoint(0).m_element = 3;
    EXPECT_THROW(UpdateMappedPoints(&blank, moved), QZVExceptionOutOfRange);
    EXPECT_THROW(moved->GetPoint(2), QZVExceptionOutOfRange);
    delete moved;

    ResultFEModel* result = ResultFEModel::Create(*part);
    EXPECT_EQ(result->GetNodeCount(), 5);
    result->ElementThickness() = {0.04, 0.02};
    // The argument is an index, so 1 means node 2; its value is the plain mean (0.04 + 0.02) / 2 =
    // 0.03, not weighted by area.
    EXPECT_DOUBLE_EQ(result->GetNodeThickness(1), 0.03); // node 2 sits on both elements
    delete result;
}
