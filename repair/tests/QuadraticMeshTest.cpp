// Six- and nine-node elements in the mesh record: adding them (and refusing
// to mix them with linear ones), their edges with mid-side nodes through
// deletion, flipping, splitting and compaction, placing centre and mid-side
// nodes, and the measures the checks take of them.

#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRecord.h"
#include "RepairTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

using repair_test::Prepared;
using repair_test::RecordGuard;

namespace {

bool Lists(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Every incidence of the record both ways: elements and their nodes, sides
// and their edges (ends and mid-side node as the element's local edge table
// gives them), edges and their nodes, and the sorted node chain.
void ExpectConsistent(const MeshRecord& r)
{
    for (int e = 1; e <= r.elementCount; ++e) {
        const MeshElement* m = r.Element(e);
        if (m == nullptr) continue;
        SCOPED_TRACE(testing::Message() << "element " << e);
        const int expectedCount = m->type == 1 ? 4 : m->type == 2 ? 3 : m->type == 4 ? 9 : 6;
        EXPECT_EQ(m->nodeCount, expectedCount);
        ASSERT_EQ(m->edgeCount, CornerCount(*m));
        ASSERT_EQ(static_cast<int>(m->edgeList.size()), m->edgeCount);
        for (int k = 0; k < m->nodeCount; ++k) {
            ASSERT_NE(r.Node(m->nodeList[k]), nullptr);
            EXPECT_TRUE(Lists(r.Node(m->nodeList[k])->elementList, e));
        }
        for (int j = 0; j < m->edgeCount; ++j) {
            const MeshEdge* edge = r.Edge(m->edgeList[static_cast<size_t>(j)]);
            ASSERT_NE(edge, nullptr) << "side " << j;
            int a = 0, b = 0;
            SideNodes(*m, j, a, b);
            EXPECT_EQ(std::min(edge->node1, edge->node2), std::min(m->nodeList[a], m->nodeList[b])) << "side " << j;
            EXPECT_EQ(std::max(edge->node1, edge->node2), std::max(m->nodeList[a], m->nodeList[b])) << "side " << j;
            EXPECT_EQ(edge->midNode, SideMidNode(*m, j)) << "side " << j;
            EXPECT_TRUE(Lists(edge->elementList, e));
        }
    }
    for (int ed = 1; ed <= r.edgeCount; ++ed) {
        const MeshEdge* edge = r.Edge(ed);
        if (edge == nullptr) continue;
        SCOPED_TRACE(testing::Message() << "edge " << ed);
        EXPECT_FALSE(edge->elementList.empty());
        for (int n : {edge->node1, edge->node2, edge->midNode}) {
            if (n == -1) continue;
            ASSERT_NE(r.Node(n), nullptr);
            EXPECT_TRUE(Lists(r.Node(n)->edgeList, ed)) << "node " << n;
        }
        for (int e : edge->elementList) {
            ASSERT_NE(r.Element(e), nullptr);
            EXPECT_TRUE(Lists(r.Element(e)->edgeList, ed));
        }
    }
    int live = 0;
    for (int n = 1; n <= r.nodeCount; ++n) {
        const MeshNode* p = r.Node(n);
        if (p == nullptr) continue;
        ++live;
        SCOPED_TRACE(testing::Message() << "node " << n);
        for (int ed : p->edgeList) {
            const MeshEdge* edge = r.Edge(ed);
            ASSERT_NE(edge, nullptr);
            EXPECT_TRUE(edge->node1 == n || edge->node2 == n || edge->midNode == n);
        }
        for (int e : p->elementList) {
            const MeshElement* m = r.Element(e);
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(std::find(m->nodeList, m->nodeList + m->nodeCount, n) != m->nodeList + m->nodeCount);
        }
    }
    int chained = 0;
    for (int n = r.firstSortedNode, prev = 0; n != 0; prev = n, n = r.Node(n)->nextSorted, ++chained) {
        ASSERT_NE(r.Node(n), nullptr);
        EXPECT_EQ(r.Node(n)->prevSorted, prev);
        if (prev != 0) {
            const MeshNode &p = *r.Node(prev), &q = *r.Node(n);
            EXPECT_TRUE(p.x < q.x || (p.x == q.x && (p.y < q.y || (p.y == q.y && p.z <= q.z))));
        }
    }
    EXPECT_EQ(chained, live);
}

int Add(MeshRecord& r, double x, double y, double z = 0.0)
{
    return AddNode(r, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), true);
}

// A 3 x 3 grid of nodes (i, j) = (x, y) at spacing 1, numbered row by row
// from 1, and the nine-node element over it: corners, each followed by its
// side's mid-side node, counter-clockwise, the centre last.
std::array<int, 9> NineNodeSquare(MeshRecord& r, double x0)
{
    int g[3][3];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) g[j][i] = Add(r, x0 + i, j);
    return {g[0][0], g[0][1], g[0][2], g[1][2], g[2][2], g[2][1], g[2][0], g[1][0], g[1][1]};
}

bool Touched(const MeshRecord& r, MeshEntityClass cls, int entity)
{
    for (const DefectEntry* e = r.touched[cls].head; e != nullptr; e = e->next)
        if (e->entity == entity) return true;
    return false;
}

}  // namespace

TEST(QuadraticMesh, AddElementTakesThreeFourSixOrNineNodesOfOneOrder)
{
    struct Case {
        const char* name;
        int present;  // nodes of an element added first; 0 = none
        int count;
        int type;     // 0 = refused
    };
    const Case cases[] = {
        {"triangle", 0, 3, 2},
        {"quadrilateral", 0, 4, 1},
        {"six-node triangle", 0, 6, 5},
        {"nine-node quadrilateral", 0, 9, 4},
        {"six-node beside a nine-node", 9, 6, 5},
        {"triangle beside a quadrilateral", 4, 3, 2},
        {"six-node into a linear mesh", 3, 6, 0},
        {"nine-node into a linear mesh", 4, 9, 0},
        {"triangle into a quadratic mesh", 6, 3, 0},
        {"quadrilateral into a quadratic mesh", 9, 4, 0},
        {"no nodes", 0, 0, 0},
        {"five nodes", 0, 5, 0},
        {"eight nodes", 0, 8, 0},
        {"ten nodes", 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRecord r;
        for (int k = 0; k < 20; ++k) Add(r, std::cos(0.3 * k) * (1 + k), std::sin(0.3 * k) * (1 + k));
        std::vector<int> nodes(10);
        for (int k = 0; k < 10; ++k) nodes[static_cast<size_t>(k)] = k + 1;
        if (c.present != 0) {
            std::vector<int> first(static_cast<size_t>(c.present));
            for (int k = 0; k < c.present; ++k) first[static_cast<size_t>(k)] = 11 + k % 10;
            ASSERT_EQ(AddElement(r, first.data(), c.present, 7), 1);
        }
        const int before = r.elementCount, edgesBefore = r.edgeCount;
        const int e = AddElement(r, nodes.data(), c.count, 7);
        if (c.type == 0) {
            EXPECT_EQ(e, 0);
            EXPECT_EQ(r.elementCount, before);
            EXPECT_EQ(r.edgeCount, edgesBefore);
            continue;
        }
        ASSERT_EQ(e, before + 1);
        const MeshElement& m = *r.Element(e);
        EXPECT_EQ(m.type, c.type);
        EXPECT_EQ(m.nodeCount, c.count);
        EXPECT_EQ(m.propertyId, 7);
        EXPECT_EQ(m.elementId, kMeshNoId);
        EXPECT_TRUE(std::equal(m.nodeList, m.nodeList + c.count, nodes.begin()));
        // Side j of a quadratic element runs from local node 2j over 2j + 1.
        for (int j = 0; j < m.edgeCount; ++j) {
            const MeshEdge& edge = *r.Edge(m.edgeList[static_cast<size_t>(j)]);
            const bool quadratic = c.count > 4;
            const int step = quadratic ? 2 : 1, corners = m.edgeCount;
            EXPECT_EQ(edge.node1, nodes[static_cast<size_t>(step * j)]);
            EXPECT_EQ(edge.node2, nodes[static_cast<size_t>(step * ((j + 1) % corners))]);
            EXPECT_EQ(edge.midNode, quadratic ? nodes[static_cast<size_t>(2 * j + 1)] : -1);
        }
        EXPECT_TRUE(Touched(r, kElementClass, e));
        ExpectConsistent(r);
    }
}

TEST(QuadraticMesh, AddElementRefusesAMissingNode)
{
    MeshRecord r;
    for (int k = 0; k < 8; ++k) Add(r, k, k * k);
    const int nodes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // there is no node 9
    EXPECT_EQ(AddElement(r, nodes, 9, 1), 0);
    EXPECT_EQ(r.elementCount, 0);
    EXPECT_EQ(r.edgeCount, 0);
}

TEST(QuadraticMesh, SharedSideIsOneEdgeUntilAnElementGoes)
{
    MeshRecord r;
    const std::array<int, 9> left = NineNodeSquare(r, 0.0);
    // The right square reuses the left square's right column (nodes 3, 6, 9).
    std::array<int, 9> right{};
    const int bottom = Add(r, 3, 0), top = Add(r, 3, 2), midBottom = Add(r, 2.5, 0), midTop = Add(r, 2.5, 2);
    const int midRight = Add(r, 3, 1), centre = Add(r, 2.5, 1);
    right = {left[2], midBottom, bottom, midRight, top, midTop, left[4], left[3], centre};
    ASSERT_EQ(AddElement(r, left.data(), 9, 1), 1);
    ASSERT_EQ(AddElement(r, right.data(), 9, 1), 2);
    ExpectConsistent(r);
    int element = 0;
    const int shared = FindEdgeBetween(r, left[2], left[4], element);
    ASSERT_GT(shared, 0);
    EXPECT_EQ(r.Edge(shared)->midNode, left[3]);
    EXPECT_EQ(r.Edge(shared)->elementList.size(), 2u);
    // The topology built from the elements alone agrees.
    ASSERT_EQ(BuildMeshTopology(r), 0);
    ExpectConsistent(r);
    EXPECT_EQ(r.Edge(FindEdgeBetween(r, left[2], left[4], element))->elementList, (std::vector<int>{1, 2}));
    int live = 0;
    for (int ed = 1; ed <= r.edgeCount; ++ed) live += r.Edge(ed) != nullptr;
    EXPECT_EQ(live, 7);
    EXPECT_EQ(r.Node(left[3])->edgeList.size(), 1u);  // a mid-side node lists its edge

    DeleteElement(r, 1);
    ExpectConsistent(r);
    const int kept = FindEdgeBetween(r, left[2], left[4], element);
    ASSERT_GT(kept, 0);
    EXPECT_EQ(r.Edge(kept)->elementList, (std::vector<int>{2}));
    EXPECT_EQ(r.Edge(kept)->midNode, left[3]);
    // The left square's own sides went, with them their mid-side nodes' edges.
    for (int n : {left[1], left[5], left[7]}) EXPECT_TRUE(r.Node(n)->edgeList.empty()) << "node " << n;
    EXPECT_EQ(FindEdgeBetween(r, left[0], left[2], element), -1);

    // Free nodes out, tables compacted: the mid-side node numbers on the
    // edges follow their nodes.
    DeleteFreeNodes(r);
    CompactNodes(r);
    CompactEdges(r);
    CompactElements(r);
    ASSERT_EQ(r.elementCount, 1);
    EXPECT_EQ(r.nodeCount, 9);
    EXPECT_EQ(r.edgeCount, 4);
    ExpectConsistent(r);
    for (int j = 0; j < 4; ++j) {
        const MeshEdge& edge = *r.Edge(r.Element(1)->edgeList[static_cast<size_t>(j)]);
        const MeshNode &a = *r.Node(edge.node1), &b = *r.Node(edge.node2), &mid = *r.Node(edge.midNode);
        EXPECT_FLOAT_EQ(mid.x, 0.5f * (a.x + b.x));
        EXPECT_FLOAT_EQ(mid.y, 0.5f * (a.y + b.y));
    }
}

TEST(QuadraticMesh, FlipReversesTheRingAndKeepsTheSides)
{
    for (const int count : {6, 9}) {
        SCOPED_TRACE(count);
        MeshRecord r;
        const std::array<int, 9> square = NineNodeSquare(r, 0.0);
        // The six-node triangle over the lower-right half: corners 1, 3, 9 of the grid.
        const int triangle[6] = {square[0], square[1], square[2], square[3], square[4], square[8]};
        const int e = AddElement(r, count == 9 ? square.data() : triangle, count, 1);
        ASSERT_EQ(e, 1);
        EXPECT_FLOAT_EQ(r.Element(e)->normalZ, 1.0f);
        const std::vector<int> before(r.Element(e)->nodeList, r.Element(e)->nodeList + count);
        FlipAndMarkElement(r, e);
        const MeshElement& m = *r.Element(e);
        EXPECT_FLOAT_EQ(m.normalZ, -1.0f);
        EXPECT_EQ(m.flipMark, 1);
        EXPECT_EQ(m.nodeList[0], before[0]);
        const int ring = count == 9 ? 8 : 6;
        for (int k = 1; k < ring; ++k) EXPECT_EQ(m.nodeList[k], before[static_cast<size_t>(ring - k)]) << k;
        if (count == 9) {
            EXPECT_EQ(m.nodeList[8], before[8]);
        }
        ExpectConsistent(r);
    }
}

TEST(QuadraticMesh, NineNodeSquareSplitsIntoTwoSixNodeTriangles)
{
    MeshRecord r;
    std::array<int, 9> square = NineNodeSquare(r, 0.0);
    r.Node(square[8])->x = 0.7f;  // off the diagonal
    r.Node(square[8])->y = 1.4f;
    ResortMeshNode(r, square[8]);
    ASSERT_EQ(AddElement(r, square.data(), 9, 5), 1);
    const int e = 1;
    SplitQuads(r, &e, 1);
    EXPECT_EQ(r.Element(1), nullptr);
    std::vector<const MeshElement*> triangles;
    for (int x = 1; x <= r.elementCount; ++x)
        if (const MeshElement* m = r.Element(x)) triangles.push_back(m);
    ASSERT_EQ(triangles.size(), 2u);
    double area = 0.0;
    for (const MeshElement* m : triangles) {
        EXPECT_EQ(m->type, 5);
        EXPECT_EQ(m->propertyId, 5);
        EXPECT_GT(m->normalZ, 0.0f);
        area += ElementArea(r, static_cast<int>(std::find(r.elements.begin(), r.elements.end(), m) - r.elements.begin()));
    }
    EXPECT_NEAR(area, 4.0, 1e-6);
    // Equal diagonals: the split runs from the first corner; the centre node
    // sits in the middle of that diagonal and is its mid-side node.
    int element = 0;
    const int diagonal = FindEdgeBetween(r, square[0], square[4], element);
    ASSERT_GT(diagonal, 0);
    EXPECT_EQ(r.Edge(diagonal)->midNode, square[8]);
    EXPECT_EQ(r.Edge(diagonal)->elementList.size(), 2u);
    EXPECT_FLOAT_EQ(r.Node(square[8])->x, 1.0f);
    EXPECT_FLOAT_EQ(r.Node(square[8])->y, 1.0f);
    ExpectConsistent(r);
}

TEST(QuadraticMesh, CentreNodeGoesToTheCentreOfTheQuadraticMap)
{
    // A curved nine-node element on the map
    //   x = 2 + 2u + 0.2 v^2, y = 1.5 + 1.5v - 0.1 u^2,
    //   z = 1 + 0.3u + 0.2v + 0.5u^2 - 0.4uv + 0.25v^2 + 0.1u^2 v,
    // whose eight boundary nodes fix its centre at (u, v) = (0, 0), the point (2, 1.5, 1).
    auto at = [](double u, double v) {
        return std::array<double, 3>{2 + 2 * u + 0.2 * v * v, 1.5 + 1.5 * v - 0.1 * u * u,
                                     1 + 0.3 * u + 0.2 * v + 0.5 * u * u - 0.4 * u * v + 0.25 * v * v + 0.1 * u * u * v};
    };
    const double uv[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    MeshRecord r;
    std::array<int, 9> nodes{};
    for (int k = 0; k < 8; ++k) {
        const auto p = at(uv[k][0], uv[k][1]);
        nodes[static_cast<size_t>(k)] = Add(r, p[0], p[1], p[2]);
    }
    nodes[8] = Add(r, 3.0, 0.2, -2.0);  // the centre, far off
    const int stray = Add(r, 9.0, 9.0);
    ASSERT_EQ(AddElement(r, nodes.data(), 9, 1), 1);
    ResetDefects(r);
    const int listed[4] = {nodes[8], nodes[1], stray, 99};  // a mid-side node, a free node and no node stay
    PlaceCentreNodes(r, listed, 4);
    const MeshNode& c = *r.Node(nodes[8]);
    EXPECT_NEAR(c.x, 2.0, 2e-6);
    EXPECT_NEAR(c.y, 1.5, 2e-6);
    EXPECT_NEAR(c.z, 1.0, 2e-6);
    const auto mid = at(0, -1);
    EXPECT_FLOAT_EQ(r.Node(nodes[1])->x, static_cast<float>(mid[0]));
    EXPECT_FLOAT_EQ(r.Node(nodes[1])->z, static_cast<float>(mid[2]));
    EXPECT_FLOAT_EQ(r.Node(stray)->x, 9.0f);
    EXPECT_TRUE(Touched(r, kNodeClass, nodes[8]));
    EXPECT_TRUE(Touched(r, kElementClass, 1));
    EXPECT_FALSE(Touched(r, kNodeClass, nodes[1]));
    // The centroid follows the moved node.
    double sum = 0.0;
    for (int n : nodes) sum += r.Node(n)->x;
    EXPECT_NEAR(r.Element(1)->centroidX, sum / 9.0, 1e-5);
    ExpectConsistent(r);
}

TEST(QuadraticMesh, MidSideNodesOfASixNodeTriangleGoToTheirSidesMiddles)
{
    MeshRecord r;
    const int a = Add(r, 0, 0), b = Add(r, 4, 0), c = Add(r, 0, 2);
    const int ab = Add(r, 1.5, -0.7, 0.3), bc = Add(r, 2.6, 1.9), ca = Add(r, -0.4, 0.8, -1.0);
    const int nodes[6] = {a, ab, b, bc, c, ca};
    ASSERT_EQ(AddElement(r, nodes, 6, 1), 1);
    ResetDefects(r);
    const int listed[4] = {ab, bc, ca, a};  // a corner is no mid-side node and stays
    CentreMidSideNodes(r, listed, 4);
    const float expected[3][3] = {{2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    const int mids[3] = {ab, bc, ca};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(r.Node(mids[k])->x, expected[k][0]);
        EXPECT_FLOAT_EQ(r.Node(mids[k])->y, expected[k][1]);
        EXPECT_FLOAT_EQ(r.Node(mids[k])->z, expected[k][2]);
        EXPECT_TRUE(Touched(r, kNodeClass, mids[k]));
        EXPECT_TRUE(Touched(r, kEdgeClass, r.Element(1)->edgeList[static_cast<size_t>(k)]));
        // Straight sides now: no bow left.
        EXPECT_NEAR(EdgeCurvature(r, r.Element(1)->edgeList[static_cast<size_t>(k)]), 0.0, 1e-7);
    }
    EXPECT_FLOAT_EQ(r.Node(a)->x, 0.0f);
    EXPECT_NEAR(r.Element(1)->centroidX, (0 + 4 + 0 + 2 + 2 + 0) / 6.0, 1e-6);
    EXPECT_NEAR(ElementArea(r, 0), 4.0, 1e-6);
    ExpectConsistent(r);
}

TEST(QuadraticMesh, ChecksMeasureQuadraticSidesByTheirCurves)
{
    MeshRecord r;
    std::array<int, 9> square = NineNodeSquare(r, 0.0);  // a 2 x 2 square
    ASSERT_EQ(AddElement(r, square.data(), 9, 1), 1);
    double angles[4];
    ASSERT_EQ(ElementAngles(r, 0, angles), 4);
    for (double a : angles) EXPECT_NEAR(a, 90.0, 1e-4);
    EXPECT_NEAR(ElementArea(r, 0), 4.0, 1e-6);
    EXPECT_NEAR(ElementAspectRatio(r, 0, 0.0), 1.0, 1e-6);
    EXPECT_NEAR(LengthScale(r), std::sqrt(8.0) / 9.0, 1e-6);  // corner to opposite corner, over 9 nodes
    EXPECT_EQ(FindDuplicateElement(r, 0), 0);

    // Bow the bottom side's mid-side node down by 0.5: the curvature is
    // 0.5 / 2, the parabola leaves the bottom corners at atan(2 * 0.5 / 1)
    // = 45 degrees below the chord, so those corners open to 135 degrees,
    // and the bottom side is two halves of sqrt(1.25).
    MeshNode& mid = *r.Node(square[1]);
    mid.y = -0.5f;
    EXPECT_NEAR(EdgeCurvature(r, r.Element(1)->edgeList[0]), 0.25, 1e-7);
    ASSERT_EQ(ElementAngles(r, 0, angles), 4);
    EXPECT_NEAR(angles[0], 135.0, 1e-4);
    EXPECT_NEAR(angles[1], 135.0, 1e-4);
    EXPECT_NEAR(angles[2], 90.0, 1e-4);
    EXPECT_NEAR(ElementAspectRatio(r, 0, 0.0), std::sqrt(1.25), 1e-6);
    r.curvatureLimit = 0.2f;
    ASSERT_EQ(RunCheckKind(r, 4), 0);
    EXPECT_EQ(r.defectCount[4], 1);
    EXPECT_EQ(NthDefect(r, 4, 0), r.Element(1)->edgeList[0]);
}

TEST(QuadraticMesh, FourNodeArraysRefuseAQuadraticRecord)
{
    RecordGuard guard;
    MeshRecord& r = Prepared({0, 0, 1, 0, 1, 1, 0, 1}, {1, 2, 3, 4});
    const int five = Add(r, 0.5, 0), six = Add(r, 0.5, 1), seven = Add(r, 1, 0.5), eight = Add(r, 0, 0.5);
    const int centre = Add(r, 0.5, 0.5);
    const int nodes[9] = {1, five, 2, seven, 3, six, 4, eight, centre};
    EXPECT_EQ(AddElement(r, nodes, 9, 1), 0);  // the mesh is linear
    DeleteElement(r, 1);
    ASSERT_EQ(AddElement(r, nodes, 9, 1), 2);
    int nodeCount = -1, elementCount = -1;
    double* coordinates = static_cast<double*>(std::malloc(sizeof(double)));
    int* elementNodes = nullptr;
    EXPECT_EQ(FetchMeshArrays(nodeCount, elementCount, coordinates, elementNodes), 1);
    EXPECT_EQ(coordinates, nullptr);
    EXPECT_EQ(elementNodes, nullptr);
    EXPECT_EQ(nodeCount, 0);
    EXPECT_EQ(elementCount, 0);
}
