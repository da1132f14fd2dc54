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
