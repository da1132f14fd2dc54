/*
 * Runs the picking edits on a flat plate of unit quads and compares the vertices that remain. Each
 * table case builds its line through AddPickedPoint, applies one edit and cleans up, so building a
 * case already exercises the same tracing and splicing as the edit under test. After that the
 * vertices are compared in order and the points between them are checked for gaps. Cuts are judged
 * by their two ends instead. A separate test covers lines that accept untraced stretches.
 */
#include "PolylineMeshFixtures.h"
#include "Polyline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kView[3] = {0.0, 0.0, 1.0};

struct XY {
    double x, y;
};

enum class Op { Add, Move, Delete, Cut };

// One row of the table. The result matters for adding; the other edits return nothing and are
// compared with 0.
struct EditCase {
    const char* name;
    bool closed;
    std::vector<XY> picks; // vertices placed by adding picks in order
    Op op;
    // For a move this must also lie close to the vertex meant, since the target position selects
    // it. The moves in the table shift a vertex by less than 0.3.
    XY at;           // pick of the edit (a move goes to this position)
    std::vector<XY> vertices; // expected vertices after the edit, in order
    int result;      // AddPickedPoint's return
};

// The line's vertices in order.
std::vector<XY> verticesOf(const Polyline& line)
{
    // Skipping traced points keeps the expected lists independent of how many element edges a
    // stretch crosses.
    std::vector<XY> out;
    for (int i = 0; i < line.GetPointCount(); ++i) {
        if (line.GetPoint(i)->IsVertex())
            out.push_back({line.GetPoint(i)->GetX(), line.GetPoint(i)->GetY()});
    }
    return out;
}

// Every stretch lies on the unit-quad plate: each point in an element, no step
// longer than an element diagonal, the closing stretch included.
void expectTraced(const Polyline& line)
{
    for (int i = 0; i < line.GetPointCount(); ++i) {
        const PolylinePoint& p = *line.GetPoint(i);
        EXPECT_GE(p.element, 1) << "point " << i;
        EXPECT_NEAR(p.GetZ(), 0.0, 1e-9);
        if (i > 0) {
            EXPECT_LE(p.DistanceTo(*line.GetPoint(i - 1)), 1.5) << "step to point " << i;
        }
    }
    // An untraced closing stretch would show up here: for the triangle of the table it would
    // measure about 9.9, from (8.5, 8.5) to (1.5, 1.5).
    if (line.GetClosedFlag() && line.GetVertexCount() > 2) {
        EXPECT_LE(line.GetLastPoint()->DistanceTo(*line.GetFirstPoint()), 1.5) << "closing stretch";
    }
}

TEST(PolylineEditing, PickingEditsKeepTheLineTraced)
{
    const auto part = fixtures::plate(10, 10);
    const std::vector<XY> triangle = {{1.5, 1.5}, {8.5, 1.5}, {8.5, 8.5}};
    const std::vector<XY> three = {{1.5, 1.5}, {5.5, 1.5}, {8.5, 1.5}};
    // The refused add picks a point 0.0005 past the end vertex. That counts as beyond the segment,
    // so the line tries to extend, and the trace between two points so close together is refused.
    const EditCase cases[] = {
        {"add to an empty line", false, {}, Op::Add, {2.5, 2.5}, {{2.5, 2.5}}, 0},
        {"add to a one-point line traces", false, {{1.5, 1.5}}, Op::Add, {8.5, 1.5}, {{1.5, 1.5}, {8.5, 1.5}}, 0},
        {"add beyond the end extends", false, {{1.5, 1.5}, {5.5, 1.5}}, Op::Add, {8.5, 4.5},
            {{1.5, 1.5}, {5.5, 1.5}, {8.5, 4.5}}, 0},
        {"add beside a segment inserts", false, {{1.5, 1.5}, {8.5, 1.5}}, Op::Add, {5.5, 2.5},
            {{1.5, 1.5}, {5.5, 2.5}, {8.5, 1.5}}, 0},
        {"add to a closed two-vertex line makes a triangle", true, {{1.5, 1.5}, {8.5, 1.5}}, Op::Add, {5.5, 8.5},
            {{1.5, 1.5}, {8.5, 1.5}, {5.5, 8.5}}, 0},
        {"add beside the closing stretch", true, triangle, Op::Add, {3.5, 6.5},
            {{1.5, 1.5}, {8.5, 1.5}, {8.5, 8.5}, {3.5, 6.5}}, 0},
        {"add onto the end vertex is refused", false, {{1.5, 1.5}, {5.5, 1.5}}, Op::Add, {5.5005, 1.5},
            {{1.5, 1.5}, {5.5, 1.5}}, 1},
        {"move the first vertex of a closed line", true, triangle, Op::Move, {1.7, 1.6},
            {{1.7, 1.6}, {8.5, 1.5}, {8.5, 8.5}}, 0},
        {"move the last vertex of a closed line", true, triangle, Op::Move, {8.3, 8.6},
            {{1.5, 1.5}, {8.5, 1.5}, {8.3, 8.6}}, 0},
        {"move an interior vertex", false, three, Op::Move, {5.7, 1.3}, {{1.5, 1.5}, {5.7, 1.3}, {8.5, 1.5}}, 0},
        {"move the first vertex of an open line", false, three, Op::Move, {1.3, 1.7},
            {{1.3, 1.7}, {5.5, 1.5}, {8.5, 1.5}}, 0},
        {"move the last vertex of an open line", false, three, Op::Move, {8.6, 1.4},
            {{1.5, 1.5}, {5.5, 1.5}, {8.6, 1.4}}, 0},
        {"delete the middle vertex of a closed triangle", true, triangle, Op::Delete, {8.5, 1.5},
            {{1.5, 1.5}, {8.5, 8.5}}, 0},
        {"delete the first vertex of an open line", false, three, Op::Delete, {1.5, 1.5},
            {{5.5, 1.5}, {8.5, 1.5}}, 0},
        {"delete an interior vertex", false, three, Op::Delete, {5.5, 1.5}, {{1.5, 1.5}, {8.5, 1.5}}, 0},
        {"delete the last vertex of an open line", false, three, Op::Delete, {8.5, 1.5},
            {{1.5, 1.5}, {5.5, 1.5}}, 0},
        {"delete the first vertex of a closed line", true,
            {{1.5, 1.5}, {8.5, 1.5}, {8.5, 8.5}, {1.5, 8.5}}, Op::Delete, {1.5, 1.5},
            {{8.5, 1.5}, {8.5, 8.5}, {1.5, 8.5}}, 0},
        {"cut near the start drops the start", false, {{0.5, 0.5}, {9.5, 0.5}}, Op::Cut, {3.0, 0.5},
            {{9.5, 0.5}}, 0},
        {"cut near the end drops the end", false, {{0.5, 0.5}, {9.5, 0.5}}, Op::Cut, {7.0, 0.5},
            {{0.5, 0.5}}, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Polyline line;
        // Set before the picks, so that the third one already goes through the closed branch. For
        // the four-corner case the last pick (1.5, 8.5) is about 4.95 from the closing diagonal
        // and 7 from the other sides, so it splits the closing stretch.
        line.SetClosedFlag(c.closed);
        const int element = 1;
        for (const XY& p : c.picks) {
            ASSERT_EQ(line.AddPickedPoint(&element, p.x, p.y, 0.0, kView, *part), 0);
            // The clean-up also runs between picks, so the vertices have to survive it repeatedly,
            // not just once after the edit.
            line.RemoveLoosePoints();
            line.HighlightVertices();
        }
        int result = 0;
        switch (c.op) {
        case Op::Add:
            result = line.AddPickedPoint(&element, c.at.x, c.at.y, 0.0, kView, *part);
            break;
        case Op::Move:
            line.MovePickedVertex(&element, c.at.x, c.at.y, 0.0, kView, *part);
            break;
        case Op::Delete:
            line.DeletePickedVertex(c.at.x, c.at.y, 0.0, kView, *part);
            break;
        case Op::Cut:
            line.CutAtPickedPoint(QZVPoint3D(c.at.x, c.at.y, 0.0));
            break;
        }
        EXPECT_EQ(result, c.result);
        line.RemoveLoosePoints();
        // A cut ends the line at a traced point, which verticesOf would not list, so both ends are
        // checked directly.
        if (c.op == Op::Cut) {
            // The cut keeps the longer side from the picked traced point on.
            const XY end = c.vertices.front();
            // The expected vertex tells which side survived. For the cut at 3.0 it is 9.5, so the
            // last point is the kept end and the first the cut; for the cut at 7.0 it is 0.5 and
            // the roles swap.
            const PolylinePoint& kept = end.x > c.at.x ? *line.GetLastPoint() : *line.GetFirstPoint();
            const PolylinePoint& cut = end.x > c.at.x ? *line.GetFirstPoint() : *line.GetLastPoint();
            EXPECT_NEAR(kept.GetX(), end.x, 1e-6);
            EXPECT_NEAR(cut.GetX(), c.at.x, 1e-6);
            continue;
        }
        const std::vector<XY> got = verticesOf(line);
        ASSERT_EQ(got.size(), c.vertices.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, c.vertices[k].x, 1e-9) << "vertex " << k;
            EXPECT_NEAR(got[k].y, c.vertices[k].y, 1e-9) << "vertex " << k;
        }
        // A line reduced to one point has no stretch to check.
        if (got.size() > 1)
            expectTraced(line);
    }
}

TEST(PolylineEditing, LineWithoutTraceRequirementKeepsUntracedStretch)
{
    const auto part = fixtures::plate(10, 10);
    Polyline line;
    line.SetTraceRequired(false);
    const int element = 1;
    ASSERT_EQ(line.AddPickedPoint(&element, 1.5, 1.5, 0.0, kView, *part), 0);
    // The picks are 0.0005 apart, too close for the tracer to insert anything. A line that
    // requires tracing would return 1; this one keeps the bare stretch with its two ends.
    EXPECT_EQ(line.AddPickedPoint(&element, 1.5005, 1.5, 0.0, kView, *part), 0);
    EXPECT_EQ(line.GetPointCount(), 2);
}

} // namespace
