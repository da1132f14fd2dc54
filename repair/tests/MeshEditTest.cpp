// Editing operations of the mesh record: merging on a quadrilateral's side,
// splitting a square, compaction with its renumbering, and the repair steps
// of a repeated node.

#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRecord.h"
#include "MeshRepairSteps.h"
#include "RepairTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

using repair_test::LiveElements;
using repair_test::Prepared;
using repair_test::RecordGuard;

TEST(MeshEdit, MergeOnAQuadSideLeavesATriangle)
{
    RecordGuard guard;
    // Quad 1-2-3-4 and the triangle 2-5-3 beside it.
    MeshRecord& r = Prepared({0, 0, 1, 0, 1, 1, 0, 1, 2, 0.5}, {1, 2, 3, 4, 2, 5, 3, 2});
    MergeNodes(r, 2, 3);
    ASSERT_EQ(r.Node(2), nullptr);
    EXPECT_EQ(LiveElements(r), 1);  // the triangle held both nodes and went
    const MeshElement* tri = nullptr;
    for (int e = 1; e <= r.elementCount; ++e)
        if (r.Element(e) != nullptr) tri = r.Element(e);
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->type, 2);
    EXPECT_EQ(tri->nodeList[0], 3);
    EXPECT_EQ(tri->nodeList[1], 4);
    EXPECT_EQ(tri->nodeList[2], 1);
    EXPECT_GT(tri->normalZ, 0.0f);
}

TEST(MeshEdit, SquareSplitsOnTheFirstDiagonal)
{
    RecordGuard guard;
    MeshRecord& r = Prepared({0, 0, 1, 0, 1, 1, 0, 1}, {1, 2, 3, 4});
    int e = 1;
    SplitQuads(r, &e, 1);
    std::vector<std::vector<int>> triangles;
    for (int x = 1; x <= r.elementCount; ++x)
        if (const MeshElement* m = r.Element(x)) triangles.push_back({m->nodeList[0], m->nodeList[1], m->nodeList[2]});
    EXPECT_EQ(triangles, (std::vector<std::vector<int>>{{1, 2, 3}, {3, 4, 1}}));
    int element = 0;
    const int diagonal = FindEdgeBetween(r, 1, 3, element);
    ASSERT_GT(diagonal, 0);
    EXPECT_EQ(r.Edge(diagonal)->elementList.size(), 2u);
}

TEST(MeshEdit, CompactionMovesTheLastElementIntoTheHole)
{
    RecordGuard guard;
    // A strip of ten unit quads.
    std::vector<double> xy;
    for (int i = 0; i <= 10; ++i) xy.insert(xy.end(), {double(i), 0.0, double(i), 1.0});
    std::vector<int> elements;
    for (int i = 0; i < 10; ++i) elements.insert(elements.end(), {2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2});
    MeshRecord& r = Prepared(xy, elements);
    ASSERT_EQ(AddDefect(r, 11, 10), 0);
    const int lastFirstNode = r.Element(10)->nodeList[0];
    DeleteElement(r, 3);
    CompactNodes(r);
    CompactEdges(r);
    CompactElements(r);
    EXPECT_EQ(r.elementCount, 9);
    EXPECT_EQ(r.Element(3)->nodeList[0], lastFirstNode);
    EXPECT_EQ(NthDefect(r, 11, 0), 3);
    EXPECT_EQ(r.defectCount[11], 1);
    // Every incidence names live entities.
    for (int n = 1; n <= r.nodeCount; ++n) {
        for (int e : r.Node(n)->elementList) EXPECT_NE(r.Element(e), nullptr);
        for (int ed : r.Node(n)->edgeList) EXPECT_NE(r.Edge(ed), nullptr);
    }
    for (int ed = 1; ed <= r.edgeCount; ++ed)
        for (int e : r.Edge(ed)->elementList) EXPECT_NE(r.Element(e), nullptr);
}

TEST(MeshEdit, RepeatedNodeStepMakesTheTriangleOrDeletes)
{
    struct Case {
        std::vector<int> element;
        std::vector<int> triangle;  // empty: deleted
    };
    const Case cases[] = {
        {{1, 1, 3, 4}, {1, 3, 4}},
        {{1, 2, 1, 4}, {}},  // equal nodes at opposite corners
        {{1, 1, 3, 3}, {}},  // two pairs
    };
    for (const Case& c : cases) {
        RecordGuard guard;
        MeshRecord& r = Prepared({0, 0, 1, 0, 1, 1, 0, 1}, c.element);
        r.Element(1)->propertyId = 7;
        EXPECT_EQ(RepairDuplicateNode(r, 1), 0);
        std::vector<int> found;
        int property = 0;
        for (int e = 1; e <= r.elementCount; ++e)
            if (const MeshElement* m = r.Element(e)) {
                found.assign(m->nodeList, m->nodeList + m->nodeCount);
                property = m->propertyId;
            }
        EXPECT_EQ(found, c.triangle);
        if (!c.triangle.empty()) {
            EXPECT_EQ(property, 7);
        }
    }
}
