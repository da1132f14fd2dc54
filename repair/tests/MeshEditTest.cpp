// Editing operations of the mesh record: merging on a quadrilateral's side,
// splitting a square, compaction with its renumbering, the repair steps of a
// repeated node, and the operations outside the repair steps (splitting all
// quadrilaterals, free nodes, mid-side nodes, swapping and merging pairs).

#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRecord.h"
#include "MeshRepairSteps.h"
#include "RepairTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Twice the signed area of an element's projection on the XY plane.
double SignedArea2(const MeshRecord& r, const MeshElement& m)
{
    double a = 0.0;
    for (int k = 0; k < m.nodeCount; ++k) {
        const MeshNode* p = r.Node(m.nodeList[k]);
        const MeshNode* q = r.Node(m.nodeList[(k + 1) % m.nodeCount]);
        a += double(p->x) * q->y - double(q->x) * p->y;
    }
    return a;
}

// Checks a compacted disk-shaped mesh: no empty element or edge slots, every
// element counter-clockwise, the area as given, and Euler's count of edges
// (E = V + F - 1 for a disk).
void ExpectCompactDisk(const MeshRecord& r, double area)
{
    double sum = 0.0;
    std::vector<int> used;
    for (int e = 1; e <= r.elementCount; ++e) {
        const MeshElement* m = r.Element(e);
        ASSERT_NE(m, nullptr) << "element slot " << e;
        EXPECT_GT(SignedArea2(r, *m), 0.0) << "element " << e;
        sum += 0.5 * SignedArea2(r, *m);
        used.insert(used.end(), m->nodeList, m->nodeList + m->nodeCount);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    EXPECT_NEAR(sum, area, 1e-6);
    for (int ed = 1; ed <= r.edgeCount; ++ed) ASSERT_NE(r.Edge(ed), nullptr) << "edge slot " << ed;
    EXPECT_EQ(r.edgeCount, static_cast<int>(used.size()) + r.elementCount - 1);
}

std::vector<std::vector<int>> SortedElements(const MeshRecord& r)
{
    std::vector<std::vector<int>> out;
    for (int e = 1; e <= r.elementCount; ++e)
        if (const MeshElement* m = r.Element(e)) out.emplace_back(m->nodeList, m->nodeList + m->nodeCount);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(MeshEdit, SplitAllQuadsLeavesOnlyTriangles)
{
    {
        RecordGuard guard;
        // Two unit quads and a triangle on the right.
        MeshRecord& r = Prepared({0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1, 3, 0.5},
                                 {1, 2, 5, 4, 2, 3, 6, 5, 3, 7, 6, 3});
        EXPECT_EQ(SplitAllQuads(), 0);
        EXPECT_EQ(r.elementCount, 5);
        for (int e = 1; e <= r.elementCount; ++e) EXPECT_EQ(r.Element(e)->type, 2);
        ExpectCompactDisk(r, 2.5);
    }
    EXPECT_EQ(SplitAllQuads(), 1);  // no current record
}

TEST(MeshEdit, FreeNodesGoAndTheNodeTableCompacts)
{
    for (const bool renumber : {false, true}) {
        RecordGuard guard;
        // Node 5 is used by no element; node 6 carries a coincidence defect.
        MeshRecord& r = Prepared({0, 0, 1, 0, 1, 1, 0, 1, 5, 5, 0.5, 1.5}, {1, 2, 3, 4, 4, 3, 6, 4});
        ASSERT_EQ(AddDefect(r, 2, 6), 0);
        DeleteFreeNodes(r);
        EXPECT_EQ(r.Node(5), nullptr);
        for (int n : {1, 2, 3, 4, 6}) EXPECT_NE(r.Node(n), nullptr);
        if (renumber) CompactNodes(r);
        else CompactNodeTable(r);
        ASSERT_EQ(r.nodeCount, 5);
        EXPECT_FLOAT_EQ(r.Node(5)->y, 1.5f);
        EXPECT_EQ(r.Element(2)->nodeList[2], 5);
        EXPECT_EQ(NthDefect(r, 2, 0), renumber ? 5 : 6);  // only the full compaction renames defects
        // The sorted chain still runs through the five nodes in order.
        int count = 0;
        for (int n = r.firstSortedNode, prev = 0; n != 0; prev = n, n = r.Node(n)->nextSorted, ++count) {
            EXPECT_EQ(r.Node(n)->prevSorted, prev);
            if (prev != 0) {
                EXPECT_LE(r.Node(prev)->x, r.Node(n)->x);
            }
        }
        EXPECT_EQ(count, 5);
    }
}

TEST(MeshEdit, MidSideNodeMovesToTheMiddleOfItsEdge)
{
    RecordGuard guard;
    MeshRecord& r = Prepared({0, 0, 2, 0, 2, 2, 0, 2, 0.3, 0.7, 1.7, 1.9}, {1, 2, 3, 4});
    int element = 0;
    const int bottom = FindEdgeBetween(r, 1, 2, element);
    ASSERT_GT(bottom, 0);
    r.Edge(bottom)->midNode = 5;
    r.Node(5)->edgeList.push_back(bottom);
    const int nodes[2] = {5, 6};  // node 6 is no mid-side node and stays
    CentreMidSideNodes(r, nodes, 2);
    EXPECT_FLOAT_EQ(r.Node(5)->x, 1.0f);
    EXPECT_FLOAT_EQ(r.Node(5)->y, 0.0f);
    EXPECT_FLOAT_EQ(r.Node(6)->x, 1.7f);
    EXPECT_FLOAT_EQ(r.Node(6)->y, 1.9f);
    // (1, 0) now sorts between (0, ...) and (2, ...).
    EXPECT_LE(r.Node(r.Node(5)->prevSorted)->x, 1.0f);
    EXPECT_GE(r.Node(r.Node(5)->nextSorted)->x, 1.0f);
}

TEST(MeshEdit, SwapSharedSideMovesTheSideAlongTheOutline)
{
    struct Case {
        const char* name;
        std::vector<double> xy;
        std::vector<int> elements;
        double area;
        std::vector<std::vector<int>> expected;  // sorted node lists
    };
    const Case cases[] = {
        {"two triangles", {0, 0, 1, 0, 1, 1, 0, 1}, {1, 2, 3, 1, 3, 4, 1, 3}, 1.0, {{2, 3, 4}, {4, 1, 2}}},
        {"quad and triangle",
         {0, 0, 1, 0, 1, 1, 0, 1, 2, 0.5},
         {1, 2, 3, 4, 2, 5, 3, 2},
         1.5,
         {{4, 1, 2, 5}, {5, 3, 4}}},
        {"two quads",
         {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1},
         {1, 2, 5, 4, 2, 3, 6, 5},
         2.0,
         {{3, 6, 5, 4}, {4, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordGuard guard;
        MeshRecord& r = Prepared(c.xy, c.elements);
        const int pair[2] = {1, 2};
        EXPECT_TRUE(SwapSharedSide(r, pair));
        EXPECT_EQ(SortedElements(r), c.expected);
        for (int e = 1; e <= r.elementCount; ++e) EXPECT_EQ(r.Element(e)->propertyId, kMeshNoId);
        ExpectCompactDisk(r, c.area);
    }
}

TEST(MeshEdit, TrianglePairBecomesAQuad)
{
    RecordGuard guard;
    MeshRecord& r = Prepared({0, 0, 1, 0, 1, 1, 0, 1}, {1, 2, 3, 1, 3, 4, 1, 3});
    r.Element(1)->propertyId = 7;
    r.Element(2)->propertyId = 7;
    const int pair[2] = {1, 2};
    EXPECT_TRUE(MergeTrianglePair(r, pair));
    ASSERT_EQ(r.elementCount, 1);
    EXPECT_EQ(r.Element(1)->type, 1);
    EXPECT_EQ(r.Element(1)->propertyId, 7);
    EXPECT_EQ(SortedElements(r), (std::vector<std::vector<int>>{{2, 3, 4, 1}}));
    ExpectCompactDisk(r, 1.0);
}

TEST(MeshEdit, PairOperationsLeaveOtherPairsAlone)
{
    // A quad, a triangle on its right side and a triangle touching only its corner 3.
    const std::vector<double> xy = {0, 0, 1, 0, 1, 1, 0, 1, 2, 0.5, 1.5, 2};
    const std::vector<int> elements = {1, 2, 3, 4, 2, 5, 3, 2, 3, 6, 4, 3, 3, 5, 6, 3};
    struct Case {
        int first, second;
        bool swap, merge;
    };
    const Case cases[] = {
        {1, 2, true, false},   // a quad is never merged
        {2, 3, false, false},  // one shared node
        {2, 4, true, true},
        {2, 2, false, false},
        {2, 9, false, false},  // no such element
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.second);
        for (const bool merge : {false, true}) {
            RecordGuard guard;
            MeshRecord& r = Prepared(xy, elements);
            const std::vector<std::vector<int>> before = SortedElements(r);
            const int pair[2] = {c.first, c.second};
            const bool done = merge ? MergeTrianglePair(r, pair) : SwapSharedSide(r, pair);
            EXPECT_EQ(done, merge ? c.merge : c.swap);
            if (!done) {
                EXPECT_EQ(SortedElements(r), before);
            }
        }
    }
}
