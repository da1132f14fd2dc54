/*
 * Checks finding, counting, cutting and copying on Polyline, and lookup and deletion on
 * PolylineList. The lines from straightLine have a point index equal to the x coordinate, so
 * expected values can be read straight off the input. They come as raw pointers, which a test puts
 * in a unique_ptr or hands to a list.
 */
#include "Polyline.h"
#include "PolylineList.h"

#include <gtest/gtest.h>

namespace {

// An open line along x with one point per unit from 0 to n; ends are vertices,
// inner points traced.
Polyline* straightLine(int n)
{
    auto* line = new Polyline();
    for (int i = 0; i <= n; ++i) {
        auto* p = new PolylinePoint(i, 0.0, 0.0);
        if (i == 0 || i == n)
            p->SetVertexFlag(1);
        else
            p->marker = PolylinePoint::kTracedMarker;
        line->AddPoint(p);
    }
    return line;
}

TEST(Polyline, PickingSkipsTracedPointsButFindingDoesNot)
{
    std::unique_ptr<Polyline> line(straightLine(10));
    // The query lies about 0.22 from point 3, near enough to find it, while 3.4 is 0.4 away and
    // finds nothing. Picking passes over point 3 because it is traced.
    EXPECT_EQ(line->FindPoint(3.2, 0.1, 0.0), 3);
    EXPECT_EQ(line->FindPickablePoint(3.2, 0.1, 0.0), -1);
    EXPECT_EQ(line->FindPickablePoint(9.8, 0.0, 0.0), 10);
    EXPECT_EQ(line->FindPoint(3.4, 0.0, 0.0), -1);
}

TEST(Polyline, VertexCountsAndNeighbours)
{
    std::unique_ptr<Polyline> line(straightLine(4));
    EXPECT_EQ(line->GetVertexCount(), 2);
    EXPECT_EQ(line->GetLastVertexIndex(), 4);
    int prev = -1, next = -1;
    // Points 1 and 3 carry no vertex flag, so the search from 2 runs on to both ends.
    line->FindNeighbourVertices(2, prev, next);
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(next, 4);
    line->SetEntityType(1);
    EXPECT_TRUE(line->HasEnoughVertices()); // a draw bead needs two
    line->SetEntityType(11);
    EXPECT_FALSE(line->HasEnoughVertices()); // a constraint needs three
    for (int i = 0; i < line->GetPointCount(); ++i)
        line->GetPoint(i)->SetVertexFlag(0);
    // Without flags the result is 0, so 0 alone does not prove that a vertex exists; -1 stands for
    // a line without points.
    EXPECT_EQ(line->GetLastVertexIndex(), 0);
    Polyline empty;
    EXPECT_EQ(empty.GetLastVertexIndex(), -1);
    EXPECT_EQ(empty.GetPoint(0), nullptr);
}

TEST(Polyline, CutRemovesTheShorterSide)
{
    std::unique_ptr<Polyline> line(straightLine(10));
    // The pick leaves 4 units before it and 6 after, so points 0 to 3 go and the picked point
    // becomes the first.
    line->CutAtPickedPoint(QZVPoint3D(4.0, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(line->GetFirstPoint()->GetX(), 4.0);
    EXPECT_DOUBLE_EQ(line->GetLastPoint()->GetX(), 10.0);
    line.reset(straightLine(10));
    line->CutAtPickedPoint(QZVPoint3D(6.0, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(line->GetFirstPoint()->GetX(), 0.0);
    EXPECT_DOUBLE_EQ(line->GetLastPoint()->GetX(), 6.0);
    line->CutAtPickedPoint(QZVPoint3D(6.0, 0.0, 0.0)); // a picked end goes itself
    EXPECT_DOUBLE_EQ(line->GetLastPoint()->GetX(), 5.0);
}

TEST(Polyline, CutOpensAClosedLineAtThePick)
{
    Polyline square;
    const double corners[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    for (const auto& c : corners)
        square.AddPoint(new PolylinePoint(c[0], c[1], 0.0));
    ASSERT_TRUE(square.IsClosed());
    // The five points hold four distinct corners, as the last repeats the first. Losing the repeat
    // and the pick leaves three, still in their old order round the square.
    square.CutAtPickedPoint(QZVPoint3D(4.0, 4.0, 0.0));
    // The line now starts after the picked point, which is gone.
    ASSERT_EQ(square.GetPointCount(), 3);
    const double expected[3][2] = {{0, 4}, {0, 0}, {4, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(square.GetPoint(i)->GetX(), expected[i][0]);
        EXPECT_DOUBLE_EQ(square.GetPoint(i)->GetY(), expected[i][1]);
    }
    // The corner (0, 4) was added fourth, so the cut has to renumber from 1.
    EXPECT_EQ(square.GetPoint(0)->sequence, 1);
}

TEST(Polyline, CopyIsDeep)
{
    std::unique_ptr<Polyline> line(straightLine(3));
    line->SetEntityType(7);
    const Polyline copy(*line);
    line->GetPoint(1)->Set(9, 9, 9);
    EXPECT_EQ(copy.GetPointCount(), 4);
    EXPECT_EQ(copy.GetEntityType(), 7);
    EXPECT_DOUBLE_EQ(copy.GetPoint(1)->GetX(), 1.0);
    EXPECT_EQ(copy.GetPoint(1)->marker, PolylinePoint::kTracedMarker);
}

TEST(PolylineList, DeleteRemoveAndRemoveEmpty)
{
    PolylineList list;
    list.Add(new Polyline());
    Polyline* line = straightLine(2);
    list.Add(line);
    list.Add(new Polyline());
    // IndexOf counts from 1 and gives 0 for not found, whereas GetAt counts from 0.
    EXPECT_EQ(list.IndexOf(line), 2);
    EXPECT_EQ(list.IndexOf(nullptr), 0);
    list.RemoveEmpty();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), line);
    EXPECT_EQ(list.GetAt(1), nullptr);

    Polyline* stranger = straightLine(1); // not in the list: still deleted
    // Delete also sets the caller's own variable to null, for a stranger and a member alike; only
    // a member lowers the count.
    list.Delete(stranger);
    EXPECT_EQ(stranger, nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    list.Delete(line);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
