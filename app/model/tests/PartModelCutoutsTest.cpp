// Closing cut-outs: each filled hole is covered by triangles whose area is
// the hole's shoelace area, and gets its own property id in loop order.

#include "DisplayMesh.h"
#include "FreeEdgeLoops.h"
#include "GridMesh.h"
#include "PartModel.h"
#include "SelectionSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// 12 x 4 cells on a sheared, stretched grid in z = 0 with three holes: 1 x 2,
// 2 x 2 and 1 x 1 cells.
std::unique_ptr<DisplayMesh> HoledPlate(bool holes)
{
    // The quadratic terms give cells of different shapes and sizes, so a hole filled with the
    // wrong outline would miss its expected area.
    return GridMesh(
        12, 4, [](int i, int j) -> std::array<double, 3> { return {i + 0.15 * j * j, 0.8 * j + 0.03 * i * i, 0.0}; },
        [holes](int i, int j) {
            if (!holes) return false;
            // The holes touch neither each other nor the border, so the plate has four free-edge
            // loops: three holes and the outer edge.
            return (i == 2 && (j == 1 || j == 2)) || ((i == 6 || i == 7) && (j == 1 || j == 2)) || (i == 10 && j == 1);
        });
}

// Sums the cross products of neighbouring rim nodes in x and y and halves the result. The absolute
// value makes the direction of the rim irrelevant. A unit square gives 0 + 1 + 1 + 0 = 2, hence
// area 1.
double Shoelace(const DisplayMesh& mesh, const std::vector<int>& rim)
{
    double a = 0.0;
    for (std::size_t k = 0; k < rim.size(); ++k) {
        const double* p = mesh.NodeCoords(rim[k]);
        // The remainder closes the rim from the last node back to the first.
        const double* q = mesh.NodeCoords(rim[(k + 1) % rim.size()]);
        a += p[0] * q[1] - q[0] * p[1];
    }
    return std::fabs(0.5 * a);
}

// Area of the triangles of every property id.
std::map<int, double> AreaByProperty(const DisplayMesh& mesh)
{
    std::map<int, double> area;
    for (int e = 1; e <= mesh.GetElementCount(); ++e) {
        const int* n = mesh.ElementNodes(e);
        const double* a = mesh.NodeCoords(n[0]);
        const double* b = mesh.NodeCoords(n[1]);
        const double* c = mesh.NodeCoords(n[2]);
        double t = 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
        // A quadrilateral is split along the diagonal from its first to its third node, which
        // gives the right area as long as it is convex.
        if (!mesh.IsTriangle(e)) {
            const double* d = mesh.NodeCoords(n[3]);
            t += 0.5 * std::fabs((c[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (c[1] - a[1]));
        }
        area[mesh.GetPropertyId(e)] += t;
    }
    return area;
}

}  // namespace

TEST(PartModelCutouts, FilledHolesHaveTheirShoelaceAreaAndOwnProperties)
{
    struct Case {
        const char* name;
        bool selectedOnly;
        std::vector<int> deselect;  // holes switched off before closing
        std::vector<int> filled;    // holes expected filled, in loop order
    };
    const Case cases[] = {
        {"all", false, {0, 2}, {0, 1, 2}},
        {"selected", true, {0, 2}, {1}},
        {"none selected", true, {0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartModel model;
        model.m_mesh = HoledPlate(true).release();
        // Closing may replace the mesh, so a copy is kept to measure the holes and to compare ids
        // and counts afterwards.
        const DisplayMesh before(*model.m_mesh);
        ASSERT_EQ(model.m_selection->FindHoles(before), 0);
        ASSERT_EQ(model.m_selection->GetHoleCount(), 3);
        std::vector<double> holeArea;
        for (int h = 0; h < 3; ++h) holeArea.push_back(Shoelace(before, model.m_selection->GetHoleNodes(h)));
        // A toggle that switches a hole off needs it switched on first, so holes start out
        // selected. In the "all" case the same toggles have no effect, because the selection is
        // ignored.
        for (int h : c.deselect) model.m_selection->ToggleHoleOfNode(model.m_selection->GetHoleNodes(h)[0]);
        // Starts as true so that the "none selected" case shows the call writing false.
        bool changed = true;
        ASSERT_EQ(model.CloseCutouts(c.selectedOnly, changed), 0);
        EXPECT_EQ(changed, !c.filled.empty());
        const DisplayMesh& after = *model.m_mesh;
        const std::map<int, double> area = AreaByProperty(after);
        // The plate carries property 1 throughout, and each filled hole adds one more.
        ASSERT_EQ(area.size(), 1 + c.filled.size());
        for (std::size_t k = 0; k < c.filled.size(); ++k) {
            const double expected = holeArea[static_cast<std::size_t>(c.filled[k])];
            // Properties are numbered by filled hole, not by loop: when hole 1 alone is filled, it
            // gets property 2 and not 3.
            ASSERT_TRUE(area.count(2 + static_cast<int>(k)));
            EXPECT_NEAR(area.at(2 + static_cast<int>(k)), expected, 1e-9 * expected) << "hole " << c.filled[k];
        }
        // Each filled hole removes one of the four loops, so filling all three leaves the outer
        // edge.
        EXPECT_EQ(FreeEdgeLoops::Trace(after).GetLoopCount(), 4 - static_cast<int>(c.filled.size()));
        if (changed) {
            // The control values 1 and 2 must follow the node and element counts of the new mesh.
            EXPECT_EQ(model.m_analysisControl.GetValue(1), after.GetNodeCount());
            EXPECT_EQ(model.m_analysisControl.GetValue(2), after.GetElementCount());
            // New elements continue after the highest old id. The plate has 48 - 7 = 41 elements,
            // so the first new one gets 42.
            EXPECT_EQ(after.GetElementId(after.GetElementCount()), before.GetMaxElementId() + after.GetElementCount() - before.GetElementCount());
        }
    }
}

TEST(PartModelCutouts, MeshWithoutHolesStays)
{
    PartModel model;
    model.m_mesh = HoledPlate(false).release();
    const DisplayMesh* mesh = model.m_mesh;
    bool changed = true;
    EXPECT_EQ(model.CloseCutouts(false, changed), 0);
    EXPECT_FALSE(changed);
    // With nothing to close, the mesh object itself stays in place, so pointers to it remain
    // valid.
    EXPECT_EQ(model.m_mesh, mesh);
    PartModel empty;
    EXPECT_EQ(empty.CloseCutouts(false, changed), 1);
}
