// Repair of a gmsh plate with injected defects: every defect kind it had is
// cleared, one boundary loop is left and the plate keeps its area; a clean
// mesh comes out unchanged.

#include "BoundaryLoopFinder.h"
#include "MeshCheckCounts.h"
#include "MeshRecord.h"
#include "MeshRepairSettings.h"
#include "QZVMeshRepairTool.h"

#include "Peers.h"
#include "RepairTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <numbers>

namespace {


// Builds a plate mesh as two flat arrays, damages it by editing those arrays, and checks what the
// repair tool makes of it. A triangle is stored as four node numbers with the first repeated at
// the end, and the searches, the area sum and the edits rely on that form. The fixture supplies a
// fresh plate and its area for each test. Data then goes one way: the arrays are copied into a
// tool, the tool checks or repairs them, and the result is copied back out for comparison. Nodes
// are numbered from 1 but elements are indexed from 0.
struct Mesh {
    std::vector<double> xyz;   // 3 per node
    std::vector<int> nodes;    // 4 per element, 1-based node numbers
    int NodeCount() const { return static_cast<int>(xyz.size() / 3); }
    int ElementCount() const { return static_cast<int>(nodes.size() / 4); }
    // Node n starts at 3 * (n - 1), so node 5 is read from xyz[12]; a node number of 0 would point
    // before the array.
    const double* P(int n) const { return &xyz[3 * static_cast<size_t>(n - 1)]; }
    int* E(int e) { return &nodes[4 * static_cast<size_t>(e)]; }
    int AddNode(double x, double y, double z)
    {
        xyz.insert(xyz.end(), {x, y, z});
        return NodeCount();
    }
    void AddTriangle(int a, int b, int c) { nodes.insert(nodes.end(), {a, b, c, a}); }
    // Elements behind e move down by one, so indices above e held by the caller no longer fit;
    // node numbers are unaffected.
    void RemoveElement(int e) { nodes.erase(nodes.begin() + 4 * e, nodes.begin() + 4 * e + 4); }
    // The triangle whose centroid lies nearest to (x, y).
    int Nearest(double x, double y)
    {
        int best = 0;
        double d = 1e300;
        for (int e = 0; e < ElementCount(); ++e) {
            const int* c = E(e);
            double cx = 0, cy = 0;
            for (int k = 0; k < 3; ++k) {
                cx += P(c[k])[0] / 3;
                cy += P(c[k])[1] / 3;
            }
            const double dd = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            // Only elements that repeat their first node qualify, so quads, including a triangle
            // rewritten with a doubled node, are never picked. The strict comparison keeps the
            // lowest index on a tie, and without a triangle the result stays 0.
            if (c[3] == c[0] && dd < d) {
                d = dd;
                best = e;
            }
        }
        return best;
    }
    // The other triangle on side p-q of element e, -1 when none.
    int Across(int e, int p, int q)
    {
        for (int x = 0; x < ElementCount(); ++x) {
            if (x == e) continue;
            int hit = 0;
            for (int k = 0; k < 3; ++k) hit += E(x)[k] == p || E(x)[k] == q;
            if (hit == 2) return x;
        }
        return -1;
    }
    double Area() const
    {
        double a = 0;
        auto tri = [this](int i, int j, int k) {
            const double* p = P(i);
            const double* q = P(j);
            const double* r = P(k);
            const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
            const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            // Half the length of the cross product has no sign, so a triangle folded over the
            // plate adds to the total instead of cancelling.
            return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        };
        for (int e = 0; e < ElementCount(); ++e) {
            const int* c = &nodes[4 * static_cast<size_t>(e)];
            // A quad is cut along its first diagonal. For (a, b, b, d) the first part is zero and
            // the second is the whole triangle, so a doubled node does not change the area.
            a += tri(c[0], c[1], c[2]) + (c[3] == c[0] ? 0.0 : tri(c[0], c[2], c[3]));
        }
        return a;
    }
};

Mesh FromNastran(const NastranMesh& m)
{
    Mesh out;
    // The leading three coordinates and four connectivity entries are skipped, so that the 1-based
    // node numbers match the layout P expects.
    out.xyz.assign(m.coordinates.begin() + 3, m.coordinates.end());
    out.nodes.assign(m.connectivity.begin() + 4, m.connectivity.end());
    return out;
}

std::unique_ptr<QZVMeshRepairTool> Tool(const Mesh& m)
{
    // The tool receives its own malloc copies and they are not freed here; the caller's mesh stays
    // as it was and can feed a second tool.
    auto* xyz = static_cast<double*>(std::malloc(sizeof(double) * m.xyz.size()));
    auto* en = static_cast<int*>(std::malloc(sizeof(int) * m.nodes.size()));
    std::memcpy(xyz, m.xyz.data(), sizeof(double) * m.xyz.size());
    std::memcpy(en, m.nodes.data(), sizeof(int) * m.nodes.size());
    int *nids = nullptr, *eids = nullptr, *pids = nullptr;
    return std::make_unique<QZVMeshRepairTool>(m.NodeCount(), m.ElementCount(), xyz, en, nids, eids, pids);
}

Mesh Detached(QZVMeshRepairTool& tool)
{
    int n = 0, e = 0;
    double* xyz = nullptr;
    int *en = nullptr, *nids = nullptr, *eids = nullptr, *pids = nullptr;
    Mesh out;
    // A failed detach gives back an empty mesh, which the tests then catch by comparing nodes or
    // by requiring elements.
    if (tool.DetachMesh(n, e, xyz, en, nids, eids, pids) != 0) return out;
    out.xyz.assign(xyz, xyz + 3 * n);
    out.nodes.assign(en, en + 4 * e);
    // The arrays are released only after being copied into the vectors; free accepts the pointers
    // that are still null.
    for (void* p : {static_cast<void*>(xyz), static_cast<void*>(en), static_cast<void*>(nids),
                    static_cast<void*>(eids), static_cast<void*>(pids)})
        std::free(p);
    return out;
}

class PlateRepair : public ::testing::Test {
protected:
    void SetUp() override
    {
        DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
        std::string error;
        plate = FromNastran(repair_test::GmshMesh(dir.path(), repair_test::PlateGeo(100, 80, {}, 4.0, false), error));
        ASSERT_TRUE(error.empty()) << error;
        area = plate.Area();
        // 100 times 80 gives 8000, so a plate that was meshed wrongly stops the test before any
        // repair runs.
        ASSERT_NEAR(area, 8000.0, 1e-6);
    }
    testsupport::TempDir dir{"repair-plate"};
    Mesh plate;
    double area = 0;
};

}  // namespace

TEST_F(PlateRepair, CleanMeshComesOutUnchanged)
{
    std::unique_ptr<QZVMeshRepairTool> tool = Tool(plate);
    MeshCheckCounts counts;
    ASSERT_EQ(tool->Repair(MeshRepairSettings(), counts), 0);
    for (int k = 0; k < kMeshCheckKinds; ++k) EXPECT_EQ(counts.GetCount(k), 0) << MeshCheckKindName(k);
    const Mesh out = Detached(*tool);
    ASSERT_EQ(out.nodes, plate.nodes);
    ASSERT_EQ(out.xyz.size(), plate.xyz.size());
    // The expected value is rounded to float first, since coordinates come back in single
    // precision: 0.1 returns as about 0.100000001, which differs from the double.
    for (size_t i = 0; i < out.xyz.size(); ++i) EXPECT_EQ(out.xyz[i], static_cast<double>(static_cast<float>(plate.xyz[i])));
}

// The defects are placed at separate spots of the plate so that they stay apart. Steps that alter
// an existing triangle find it by position, because earlier removals have shifted the element
// indices.
TEST_F(PlateRepair, InjectedDefectsAreRepaired)
{
    Mesh m = plate;
    // A repeated node: a triangle (a, b, c) written as the quad (a, b, b, c).
    {
        int* c = m.E(m.Nearest(10, 40));
        const int a = c[0], b = c[1], d = c[2];
        c[0] = a;
        c[1] = b;
        c[2] = b;
        c[3] = d;
    }
    // A 170/5/5 sliver: a node just off the middle of a side, on the triangle's side.
    {
        const int t = m.Nearest(25, 40);
        const int p = m.E(t)[0], q = m.E(t)[1], r = m.E(t)[2];
        const double* P = m.P(p);
        const double* Q = m.P(q);
        const double* R = m.P(r);
        const double mx = 0.5 * (P[0] + Q[0]), my = 0.5 * (P[1] + Q[1]);
        const double len = std::hypot(Q[0] - P[0], Q[1] - P[1]);
        double nx = -(Q[1] - P[1]) / len, ny = (Q[0] - P[0]) / len;  // toward r for a counter-clockwise triangle
        if ((R[0] - mx) * nx + (R[1] - my) * ny < 0) {
            nx = -nx;
            ny = -ny;
        }
        // With the new node above the middle of the side, each base angle is 5 degrees and the top
        // one 170. A side of length 4 gives a height of 2 * tan(5 degrees), about 0.175.
        const double h = 0.5 * len * std::tan(5 * std::numbers::pi / 180);
        const int s = m.AddNode(mx + h * nx, my + h * ny, 0);
        m.RemoveElement(t);
        // The three triangles share the new node, fill the removed one exactly and keep its
        // winding, so the sliver is the only defect added.
        m.AddTriangle(p, q, s);
        m.AddTriangle(p, s, r);
        m.AddTriangle(s, q, r);
    }
    // A 4-node hole: two triangles on one side go.
    {
        const int t = m.Nearest(40, 40);
        const int p = m.E(t)[0], q = m.E(t)[1];
        const int u = m.Across(t, p, q);
        // A side on the plate's edge has no neighbour and yields -1, which must not reach
        // RemoveElement.
        ASSERT_GE(u, 0);
        // The higher index goes first. With 10 and 14, removing 10 first would turn 14 into the
        // element that used to be 15.
        m.RemoveElement(std::max(t, u));
        m.RemoveElement(std::min(t, u));
    }
    // A folded element: a small triangle on a boundary side, turned back over the plate.
    {
        const int t = m.Nearest(55, 1);
        int a = 0, b = 0, c = 0;
        for (int k = 0; k < 3; ++k)
            if (m.P(m.E(t)[k])[1] < 1e-9 && m.P(m.E(t)[(k + 1) % 3])[1] < 1e-9) {
                a = m.E(t)[k];
                b = m.E(t)[(k + 1) % 3];
                c = m.E(t)[(k + 2) % 3];
            }
        // a is still 0 if the triangle has no side on y = 0, and 0 is not a valid node number.
        ASSERT_GT(a, 0);
        const double* A = m.P(a);
        const double* B = m.P(b);
        const double* C = m.P(c);
        // The weights 0.4, 0.4 and 0.2 add up to 1, so the point lies inside the triangle, a fifth
        // of the way from the side towards c. With c at height 3.5 it sits at 0.7.
        const int y = m.AddNode(0.4 * (A[0] + B[0]) + 0.2 * C[0], 0.4 * (A[1] + B[1]) + 0.2 * C[1], 0);
        // The side is run from b to a, opposite to its neighbour's direction, yet the third node
        // lies on the neighbour's side, so the normal points the other way.
        m.AddTriangle(b, a, y);
    }
    // A free node and a coincident pair (an inner node split in two, its fan shared out).
    m.AddNode(50, 40, 7);
    {
        const int t = m.Nearest(70, 40);
        const int n = m.E(t)[0];
        const double* p = m.P(n);
        const int twin = m.AddNode(p[0] + 1e-4, p[1], p[2]);
        for (int k = 0; k < 3; ++k)
            if (m.E(t)[k] == n) m.E(t)[k] = twin;
        // The closing repeat has to change as well, or the element would no longer end on its
        // first node and would read as a quad. Only this triangle takes the twin; the rest of the
        // fan keeps n.
        if (m.E(t)[3] == n) m.E(t)[3] = twin;
    }
    // A warped quad: two triangles joined, one corner raised.
    {
        const int t = m.Nearest(85, 40);
        const int p = m.E(t)[0], q = m.E(t)[1], r = m.E(t)[2];
        const int u = m.Across(t, p, q);
        ASSERT_GE(u, 0);
        int far = 0;
        for (int k = 0; k < 3; ++k)
            if (m.E(u)[k] != p && m.E(u)[k] != q) far = m.E(u)[k];
        m.RemoveElement(std::max(t, u));
        m.RemoveElement(std::min(t, u));
        // far sits across p-q from r, so this order walks round the outline of the joined pair; p,
        // q, far, r would cross itself.
        m.nodes.insert(m.nodes.end(), {p, far, q, r});
        // r is shared with the surrounding elements, so they tilt along with the quad.
        m.xyz[3 * static_cast<size_t>(r - 1) + 2] = 2.5;
    }
    // Three sheets at one edge: a flap of two triangles stands on an inner side.
    {
        const int t = m.Nearest(50, 70);
        const int p = m.E(t)[0], q = m.E(t)[1];
        const double* P = m.P(p);
        const double* Q = m.P(q);
        const int top = m.AddNode(0.5 * (P[0] + Q[0]), 0.5 * (P[1] + Q[1]), 3);
        const int beyond = m.AddNode(0.5 * (P[0] + Q[0]), 0.5 * (P[1] + Q[1]), 6);
        m.AddTriangle(p, q, top);
        m.AddTriangle(q, beyond, top);
    }
    // A slit of 30 degrees at the boundary: a boundary node split, one half moved along the side.
    {
        const int t = m.Nearest(25, 1);
        int b = 0, inner = 0;
        for (int k = 0; k < 3; ++k) {
            if (m.P(m.E(t)[k])[1] < 1e-9 && b == 0) b = m.E(t)[k];
        }
        for (int k = 0; k < 3; ++k)
            if (m.P(m.E(t)[k])[1] > 1e-9) inner = m.E(t)[k];
        ASSERT_GT(b, 0);
        ASSERT_GT(inner, 0);
        // The elements of b on the far side of the side b-inner (by x) take the twin.
        const double* B = m.P(b);
        const double* I = m.P(inner);
        const double d = std::hypot(I[0] - B[0], I[1] - B[1]);
        const int twin = m.AddNode(B[0] + d * std::tan(30 * std::numbers::pi / 180) * 0.5, B[1], 0);
        const double bx = B[0], ix = I[0], iy = I[1];
        for (int e = 0; e < m.ElementCount(); ++e) {
            int* c = m.E(e);
            bool has = false;
            double cx = 0, cy = 0;
            for (int k = 0; k < 3; ++k) {
                has |= c[k] == b;
                cx += m.P(c[k])[0] / 3;
                cy += m.P(c[k])[1] / 3;
            }
            // Right of the line from b to inner.
            const double side = (ix - bx) * (cy - 0) - (iy - 0) * (cx - bx);
            if (!has || side > 0) continue;
            // All four slots are visited so that a triangle starting at b also gets its closing
            // repeat changed.
            for (int k = 0; k < 4; ++k)
                if (c[k] == b) c[k] = twin;
        }
    }

    std::unique_ptr<QZVMeshRepairTool> tool = Tool(m);
    MeshCheckCounts before;
    ASSERT_EQ(tool->Check(MeshRepairSettings(), before), 0);
    for (int k : {0, 1, 2, 5, 6, 7, 10, 18}) EXPECT_GT(before.GetCount(k), 0) << MeshCheckKindName(k);
    std::string found, left;
    for (int k = 0; k < kMeshCheckKinds; ++k) found += " " + std::to_string(before.GetCount(k));
    // The checking tool and the mesh record are let go before the repair run, which starts again
    // from the same damaged mesh m.
    tool.reset();
    FreeMeshRecord();

    tool = Tool(m);
    MeshCheckCounts after;
    ASSERT_EQ(tool->Repair(MeshRepairSettings(), after), 0);
    for (int k = 0; k < kMeshCheckKinds; ++k) left += " " + std::to_string(after.GetCount(k));
    RecordProperty("before", found);
    RecordProperty("after", left);
    std::printf("defects before:%s\ndefects after: %s\n", found.c_str(), left.c_str());
    // These are the kinds required above plus 9, 12, 13 and 17. Other kinds, such as 3, are only
    // recorded and printed.
    for (int k : {0, 1, 2, 5, 6, 7, 9, 10, 12, 13, 17, 18}) EXPECT_EQ(after.GetCount(k), 0) << MeshCheckKindName(k);
    const Mesh out = Detached(*tool);
    tool.reset();
    ASSERT_GT(out.ElementCount(), 0);
    // The tolerance is 40 on an area of 8000, wide enough to miss a small hole, so the loop count
    // below is needed too.
    EXPECT_NEAR(out.Area(), area, 0.005 * area);
    BoundaryLoopFinder loops(out.NodeCount(), out.ElementCount(), out.xyz.data(), out.nodes.data());
    ASSERT_EQ(loops.FindLoops(), 0);
    // The outer edge is the one loop expected; a hole left open inside the plate would add
    // another.
    EXPECT_EQ(loops.loopCount, 1);
}
