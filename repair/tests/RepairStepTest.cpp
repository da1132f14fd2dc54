// The repair steps that work on neighbourhoods, on small hand-made meshes:
// a strip of stretched quadrilaterals, holes of three and four nodes, and a
// fold line across several elements.

#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRecord.h"
#include "MeshRepairSteps.h"
#include "RepairTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using repair_test::LiveElements;
using repair_test::LiveNodesWithElements;
using repair_test::Prepared;
using repair_test::RecordGuard;

namespace {

int LiveTriangles(const MeshRecord& r)
{
    int n = 0;
    for (int e = 1; e <= r.elementCount; ++e) n += r.Element(e) != nullptr && r.Element(e)->nodeCount == 3;
    return n;
}

// Free edges with an end inside the bounding box of the live nodes (a hole or gap).
int InnerFreeEdges(const MeshRecord& r)
{
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int n = 1; n <= r.nodeCount; ++n)
        if (NodeHasElements(r, n)) {
            lo[0] = std::min(lo[0], r.Node(n)->x);
            lo[1] = std::min(lo[1], r.Node(n)->y);
            hi[0] = std::max(hi[0], r.Node(n)->x);
            hi[1] = std::max(hi[1], r.Node(n)->y);
        }
    auto inside = [&](int n) {
        const MeshNode* p = r.Node(n);
        return p->x > lo[0] && p->x < hi[0] && p->y > lo[1] && p->y < hi[1];
    };
    int count = 0;
    for (int ed = 1; ed <= r.edgeCount; ++ed)
        if (const MeshEdge* e = r.Edge(ed); e != nullptr && e->elementList.size() == 1)
            count += inside(e->node1) || inside(e->node2);
    return count;
}

}  // namespace

TEST(RepairStep, AspectRatioCollapsesTheStretchedStrip)
{
    // Rows of quadrilaterals at y 0-1 and 1.125-2.125 with a band of height
    // 0.125 between them; the band's columns end at the given x positions.
    struct Case {
        std::vector<double> xs;
        float limit;
        int start;  // band element, from 0
        int nodes, elements, triangles;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, 5.0f, 2, 18, 10, 0},          // the whole band goes, both directions
        {{0, 1, 2, 3, 3.5, 4.5}, 5.0f, 1, 20, 12, 1},      // the short element (ratio 4) ends the walk
        {{0, 1, 2, 3, 3.5, 4.5}, 1.5f, 1, 18, 10, 0},      // below a limit of 2 the threshold is the limit
        {{0, 1, 2, 3, 4, 5}, 10.0f, 2, 24, 15, 0},         // ratio 8 below the limit: nothing to do
    };
    const double ys[] = {0.0, 1.0, 1.125, 2.125};
    for (const Case& c : cases) {
        RecordGuard guard;
        const int columns = static_cast<int>(c.xs.size());
        std::vector<double> xy;
        for (double y : ys)
            for (double x : c.xs) xy.insert(xy.end(), {x, y});
        auto node = [&](int row, int i) { return row * columns + i + 1; };
        std::vector<int> elements;
        int band = 0;
        for (int row = 0; row < 3; ++row) {
            if (row == 1) band = static_cast<int>(elements.size() / 4) + 1;
            for (int i = 0; i + 1 < columns; ++i)
                elements.insert(elements.end(), {node(row, i), node(row, i + 1), node(row + 1, i + 1), node(row + 1, i)});
        }
        MeshRecord& r = Prepared(xy, elements);
        r.aspectRatioLimit = c.limit;
        EXPECT_EQ(RepairAspectRatio(r, band + c.start), 0);
        EXPECT_EQ(LiveNodesWithElements(r), c.nodes) << c.limit;
        EXPECT_EQ(LiveElements(r), c.elements) << c.limit;
        EXPECT_EQ(LiveTriangles(r), c.triangles) << c.limit;
        EXPECT_EQ(InnerFreeEdges(r), 0) << c.limit;
    }
}

namespace {

// A 3 x 3 grid of unit squares (node (i, j) is 4j + i + 1) whose centre square
// is left out; extra nodes and the centre's elements come from the case.
MeshRecord& GridAroundCentre(const std::vector<double>& extraXy, const std::vector<int>& centre)
{
    std::vector<double> xy;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) xy.insert(xy.end(), {double(i), double(j)});
    xy.insert(xy.end(), extraXy.begin(), extraXy.end());
    std::vector<int> elements;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1) {
                const int a = 4 * j + i + 1;
                elements.insert(elements.end(), {a, a + 1, a + 5, a + 4});
            }
    elements.insert(elements.end(), centre.begin(), centre.end());
    return Prepared(xy, elements);
}

// A free edge of an inner loop, 0 when there is none.
int HoleEdge(const MeshRecord& r)
{
    for (int ed = 1; ed <= r.edgeCount; ++ed)
        if (const MeshEdge* e = r.Edge(ed); e != nullptr && e->elementList.size() == 1 && e->freeLoop != 0 &&
                                             std::abs(e->freeLoop) != 2)
            return ed;
    return 0;
}

}  // namespace

TEST(RepairStep, ConnectivityClosesSmallHoles)
{
    // Centre square corners: A 6 (1,1), B 7 (2,1), C 11 (2,2), D 10 (1,2); extra nodes from 17.
    struct Case {
        const char* name;
        std::vector<double> extra;
        std::vector<int> centre;  // 4 per element, a triangle repeating its first node
        int nodes, elements, triangles;
    };
    const Case cases[] = {
        // Half the square open: a right-angled triangular hole closed by one triangle.
        {"triangle, no corner below 40", {}, {6, 11, 10, 6}, 16, 10, 2},
        // Hole A, B, m with 11 degree corners: m's fan is seen from A and B, so m goes and
        // the square comes back.
        {"triangle, sharp, fan refilled", {1.5, 1.1}, {17, 7, 11, 17, 17, 11, 10, 17, 17, 10, 6, 17}, 16, 9, 0},
        // The node q at (1.25, 1.5) hides m's fan from A: the quad below takes a middle
        // node of A-B, merged into m.
        {"triangle, sharp, middle node",
         {1.5, 1.1, 1.25, 1.5},
         {17, 7, 11, 17, 17, 11, 10, 17, 17, 10, 18, 17, 17, 18, 6, 17, 6, 18, 10, 6},
         18, 14, 6},
        // The whole square open: one quadrilateral, well shaped, stays.
        {"quadrilateral, well shaped", {}, {}, 16, 9, 0},
        // A, B, C, D' with a 174 degree corner at D' (1.47, 1.52): the fill is cured by a
        // merge, and the three-node hole left is closed by a triangle.
        {"quadrilateral, flat corner", {1.47, 1.52}, {6, 17, 10, 6, 17, 11, 10, 17}, 16, 10, 2},
    };
    for (const Case& c : cases) {
        RecordGuard guard;
        MeshRecord& r = GridAroundCentre(c.extra, c.centre);
        ASSERT_EQ(RunMeshChecks(r), 0) << c.name;
        const int hole = HoleEdge(r);
        ASSERT_GT(hole, 0) << c.name;
        EXPECT_EQ(RepairConnectivity(r, hole), 0) << c.name;
        EXPECT_EQ(InnerFreeEdges(r), 0) << c.name;
        EXPECT_EQ(LiveNodesWithElements(r), c.nodes) << c.name;
        EXPECT_EQ(LiveElements(r), c.elements) << c.name;
        EXPECT_EQ(LiveTriangles(r), c.triangles) << c.name;
        for (int e = 1; e <= r.elementCount; ++e) {
            if (const MeshElement* m = r.Element(e)) {
                EXPECT_GT(m->normalZ, 0.0f) << c.name << " element " << e;
            }
        }
    }
}

TEST(RepairStep, FoldedStripMergesOntoItsSideNodes)
{
    // Two rows of unit quadrilaterals (y -1 to 1) and a row folded back along
    // y = 1 onto y = 0.5: the fold line runs through five nodes and four edges.
    std::vector<double> xy;
    const double ys[] = {-1.0, 0.0, 1.0, 0.5};
    for (double y : ys)
        for (int i = 0; i <= 4; ++i) xy.insert(xy.end(), {double(i), y});
    auto node = [](int row, int i) { return 5 * row + i + 1; };
    std::vector<int> elements;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4; ++i)
            elements.insert(elements.end(), {node(row, i), node(row, i + 1), node(row + 1, i + 1), node(row + 1, i)});
    struct Case {
        const char* name;
        int from, to;  // x of the pending fold edge's ends
    };
    const Case cases[] = {{"pending edge in the middle", 1, 2}, {"pending edge at the line's end", 3, 4}};
    for (const Case& c : cases) {
        RecordGuard guard;
        MeshRecord& r = Prepared(xy, elements);
        int unused = 0;
        const int f = FindEdgeBetween(r, node(2, c.from), node(2, c.to), unused);
        ASSERT_GT(f, 0);
        int folded = 0;
        for (int ed = 1; ed <= r.edgeCount; ++ed) folded += r.Edge(ed) != nullptr && IsFoldedEdge(r, ed);
        ASSERT_EQ(folded, 4) << c.name;
        EXPECT_EQ(RepairFolded(r, f), 0) << c.name;
        folded = 0;
        for (int ed = 1; ed <= r.edgeCount; ++ed) folded += r.Edge(ed) != nullptr && IsFoldedEdge(r, ed);
        EXPECT_EQ(folded, 0) << c.name;
        // The folded row is gone and the fold nodes now lie at y = 0.5.
        EXPECT_EQ(LiveElements(r), 8) << c.name;
        EXPECT_EQ(LiveTriangles(r), 0) << c.name;
        EXPECT_EQ(LiveNodesWithElements(r), 15) << c.name;
        for (int i = 0; i <= 4; ++i) EXPECT_FALSE(NodeHasElements(r, node(2, i))) << c.name;
        EXPECT_EQ(InnerFreeEdges(r), 0) << c.name;
    }
}
