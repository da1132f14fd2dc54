// Mesh checks on hand-made meshes that pass through NASTRAN bulk data: each
// mesh shows the defect kinds its shape has and no others; bad input gives a
// clear message or plain counts, never a crash.

#include "MeshCheckCounts.h"
#include "MeshChecks.h"
#include "MeshRecord.h"
#include "MeshRepairSettings.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMeshRepairTool.h"
#include "QZVElement.h"
#include "QZVNode.h"
#include "QZVNastranMeshReader.h"

#include "RepairTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using repair_test::CheckCounts;
using repair_test::HandMesh;
using repair_test::ThroughNastran;

namespace {

constexpr double kPi = 3.14159265358979323846;

// An nx x ny grid of unit quads with its corner at (x0, y0); skip(i, j) leaves a cell out.
void Grid(HandMesh& m, double x0, double y0, int nx, int ny, const std::function<bool(int, int)>& skip = {})
{
    const int base = static_cast<int>(m.nodes.size());
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) m.Add(x0 + i, y0 + j);
    auto id = [&](int i, int j) { return base + j * (nx + 1) + i + 1; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            if (!skip || !skip(i, j)) m.elements.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
}

// A ring of eight quads between an inner octagon (radius 1, vertex 0 pushed out to r0) and an outer one.
HandMesh OctagonRing(double r0, double outer)
{
    HandMesh m;
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4, r = k == 0 ? r0 : 1.0;
        m.Add(r * std::cos(a), r * std::sin(a));
    }
    for (int k = 0; k < 8; ++k) m.Add(outer * std::cos(k * kPi / 4), outer * std::sin(k * kPi / 4));
    for (int k = 0; k < 8; ++k) {
        const int k1 = (k + 1) % 8;
        m.elements.push_back({k + 1, k1 + 1, 9 + k1, 9 + k});
    }
    return m;
}

struct Case {
    const char* name;
    HandMesh mesh;
    std::map<int, int> expected;  // kind -> count; every other kind 0
};

double CornerJacobian(const NastranMesh& nas)
{
    std::unique_ptr<QZVMeshRepairTool> tool = repair_test::MakeTool(nas);
    MeshRepairSettings settings;
    MeshCheckCounts counts;
    EXPECT_EQ(tool->Check(settings, counts), 0);
    return JacobianRatio(*CurrentMeshRecord(), 0);
}

}  // namespace

TEST(MeshChecks, HandMadeMeshesShowTheirDefectsAndNoOthers)
{
    testsupport::TempDir dir("repair-check");
    std::vector<Case> cases;

    Case pieces{"two pieces", {}, {{18, 4}}};
    Grid(pieces.mesh, 0, 0, 3, 3);   // 9 quads, boundary of 12 edges
    Grid(pieces.mesh, 10, 0, 2, 2);  // 4 quads, boundary of 8 edges
    cases.push_back(pieces);

    // A quad whose corner at (0, 0) measures 200 degrees; its corner normals
    // point both ways, which the warpage measure reads as 180 degrees.
    Case reflex{"200 degree corner", {}, {{10, 1}, {15, 1}, {17, 1}}};
    const double d = 10 * kPi / 180;
    reflex.mesh.Add(0, 0);
    reflex.mesh.Add(2 * std::cos(-d), 2 * std::sin(-d));
    reflex.mesh.Add(0, 6);
    reflex.mesh.Add(2 * std::cos(kPi + d), 2 * std::sin(kPi + d));
    reflex.mesh.elements.push_back({1, 2, 3, 4});
    cases.push_back(reflex);

    Case slab{"sides 1 and 6", {}, {{11, 1}}};
    slab.mesh.Add(0, 0);
    slab.mesh.Add(6, 0);
    slab.mesh.Add(6, 1);
    slab.mesh.Add(0, 1);
    slab.mesh.elements.push_back({1, 2, 3, 4});
    cases.push_back(slab);

    // Angles 10, 85, 85: a tri-min-angle defect, not ill-shaped; any triangle
    // with a 10 degree corner has sides in a ratio above 5.
    Case sharp{"10 degree corner", {}, {{12, 1}, {11, 1}}};
    sharp.mesh.Add(0, 0);
    sharp.mesh.Add(10 * std::cos(-5 * kPi / 180), 10 * std::sin(-5 * kPi / 180));
    sharp.mesh.Add(10 * std::cos(5 * kPi / 180), 10 * std::sin(5 * kPi / 180));
    sharp.mesh.elements.push_back({1, 2, 3});
    cases.push_back(sharp);

    Case hole4{"4-edge hole", {}, {{6, 4}}};
    Grid(hole4.mesh, 0, 0, 3, 3, [](int i, int j) { return i == 1 && j == 1; });
    cases.push_back(hole4);

    cases.push_back({"regular octagon hole", OctagonRing(1.0, 2.0), {}});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NastranMesh nas = ThroughNastran(c.mesh, dir.path(), "m");
        ASSERT_EQ(nas.ElementCount(), static_cast<int>(c.mesh.elements.size()));
        if (std::string(c.name) == "200 degree corner") {
            const double jacobian = CornerJacobian(nas);
            if (jacobian < 0.25) c.expected[16] = 1;
            FreeMeshRecord();
        }
        const std::array<int, kMeshCheckKinds> counts = CheckCounts(nas, MeshRepairSettings());
        for (int k = 0; k < kMeshCheckKinds; ++k) {
            const auto it = c.expected.find(k);
            EXPECT_EQ(counts[static_cast<size_t>(k)], it == c.expected.end() ? 0 : it->second)
                << "kind " << k << " " << MeshCheckKindName(k);
        }
        MeshRepairSettings off;
        for (unsigned char* f : {&off.m_checkConnectivitySplit, &off.m_checkBifurcationEdge, &off.m_checkMultipleMeshes,
                                 &off.m_checkIllShapedElement, &off.m_checkDuplicateElement, &off.m_checkDuplicateNode,
                                 &off.m_checkFreeNode, &off.m_checkCoincidentNode, &off.m_checkOrientation,
                                 &off.m_aspectRatioFlag, &off.m_areaRatioFlag, &off.m_curvatureFlag,
                                 &off.m_jacobianRatioFlag, &off.m_foldedAngleFlag, &off.m_warpageAngleFlag,
                                 &off.m_triMinAngleFlag, &off.m_triMaxAngleFlag, &off.m_quadMinAngleFlag,
                                 &off.m_quadMaxAngleFlag})
            *f = 0;
        for (int count : CheckCounts(nas, off)) EXPECT_EQ(count, 0);
    }
}

TEST(MeshChecks, ReflexCornerReadsAs200Degrees)
{
    testsupport::TempDir dir("repair-check");
    HandMesh m;
    const double d = 10 * kPi / 180;
    m.Add(0, 0);
    m.Add(2 * std::cos(-d), 2 * std::sin(-d));
    m.Add(0, 6);
    m.Add(2 * std::cos(kPi + d), 2 * std::sin(kPi + d));
    m.elements.push_back({1, 2, 3, 4});
    std::unique_ptr<QZVMeshRepairTool> tool = repair_test::MakeTool(ThroughNastran(m, dir.path(), "m"));
    MeshCheckCounts counts;
    ASSERT_EQ(tool->Check(MeshRepairSettings(), counts), 0);
    double angles[4];
    ASSERT_EQ(ElementAngles(*CurrentMeshRecord(), 0, angles), 4);
    EXPECT_NEAR(angles[0], 200.0, 1e-3);
    EXPECT_NEAR(angles[0] + angles[1] + angles[2] + angles[3], 360.0, 1e-3);
}

TEST(MeshChecks, EightEdgeHoleWithA40DegreeCornerEntersAllItsEdges)
{
    testsupport::TempDir dir("repair-check");
    // Inner vertex 0 pushed out until the hole's angle there is 40 degrees.
    const double r0 = std::cos(kPi / 4) + std::sin(kPi / 4) / std::tan(20 * kPi / 180);
    const NastranMesh nas = ThroughNastran(OctagonRing(r0, 4.0), dir.path(), "m");
    std::unique_ptr<QZVMeshRepairTool> tool = repair_test::MakeTool(nas);
    MeshCheckCounts counts;
    ASSERT_EQ(tool->Check(MeshRepairSettings(), counts), 0);
    EXPECT_NEAR(AngleAtNode(*CurrentMeshRecord(), 2, 1, 8), 40.0, 1e-3);
    EXPECT_EQ(counts.GetCount(6), 8);
}

TEST(MeshChecks, ToolFromThePartCountsLikeTheArrays)
{
    testsupport::TempDir dir("repair-check");
    HandMesh m;
    Grid(m, 0, 0, 3, 3, [](int i, int j) { return i == 1 && j == 1; });
    Grid(m, 10, 0, 1, 1);
    const NastranMesh nas = ThroughNastran(m, dir.path(), "m");
    const std::array<int, kMeshCheckKinds> fromArrays = CheckCounts(nas, MeshRepairSettings());
    QZVFEModel part;
    QZVNastranReader(&part, 1).Read(dir / "m.nas");
    QZVMeshRepairTool tool(&part);
    MeshCheckCounts counts;
    ASSERT_EQ(tool.Check(MeshRepairSettings(), counts), 0);
    for (int k = 0; k < kMeshCheckKinds; ++k) EXPECT_EQ(counts.GetCount(k), fromArrays[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(counts.GetCount(6), 4 + 4);  // the hole and the small piece's short boundary
    EXPECT_EQ(counts.GetCount(18), 1);
}

// Bad input: a node that does not exist, an element without area, a million
// elements on one node.
TEST(MeshChecks, BadInputGivesAMessageOrCountsNeverACrash)
{
    auto arrays = [](int n, int e, double*& xyz, int*& en) {
        xyz = static_cast<double*>(std::calloc(3 * static_cast<size_t>(n), sizeof(double)));
        en = static_cast<int*>(std::calloc(4 * static_cast<size_t>(e), sizeof(int)));
    };
    {
        double* xyz;
        int* en;
        arrays(3, 1, xyz, en);
        xyz[3] = 1;
        xyz[7] = 1;
        const int nodes[4] = {1, 2, 7, 1};
        std::copy(nodes, nodes + 4, en);
        int *nids = nullptr, *eids = nullptr, *pids = nullptr;
        try {
            QZVMeshRepairTool tool(3, 1, xyz, en, nids, eids, pids);
            ADD_FAILURE() << "a missing node was taken";
        } catch (const QZVExceptionInput& e) {
            EXPECT_NE(std::string(e.what()).find("names node 7, which does not exist"), std::string::npos) << e.what();
        }
        EXPECT_EQ(xyz, nullptr);  // taken over and released
        EXPECT_EQ(CurrentMeshRecord(), nullptr);
    }
    {
        // Three collinear nodes.
        double* xyz;
        int* en;
        arrays(3, 1, xyz, en);
        xyz[3] = 1;
        xyz[6] = 2;
        const int nodes[4] = {1, 2, 3, 1};
        std::copy(nodes, nodes + 4, en);
        int *nids = nullptr, *eids = nullptr, *pids = nullptr;
        QZVMeshRepairTool tool(3, 1, xyz, en, nids, eids, pids);
        MeshCheckCounts counts;
        ASSERT_EQ(tool.Check(MeshRepairSettings(), counts), 0);
        EXPECT_EQ(counts.GetCount(12), 1);
        EXPECT_EQ(counts.GetCount(13), 1);
    }
    {
        const int million = 1000000;
        double* xyz;
        int* en;
        arrays(1, million, xyz, en);
        for (int k = 0; k < 4 * million; ++k) en[k] = 1;
        int *nids = nullptr, *eids = nullptr, *pids = nullptr;
        const auto start = std::chrono::steady_clock::now();
        QZVMeshRepairTool tool(1, million, xyz, en, nids, eids, pids);
        MeshCheckCounts counts;
        ASSERT_EQ(tool.Check(MeshRepairSettings(), counts), 0);
        EXPECT_EQ(counts.GetCount(0), million);
        EXPECT_EQ(counts.GetCount(9), million);
        EXPECT_EQ(counts.GetCount(5), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    }
    {
        double* xyz = nullptr;
        int* en = nullptr;
        int *nids = nullptr, *eids = nullptr, *pids = nullptr;
        EXPECT_THROW(QZVMeshRepairTool(0, 0, xyz, en, nids, eids, pids), QZVExceptionInput);
        EXPECT_THROW(QZVMeshRepairTool(static_cast<const QZVFEModel*>(nullptr)), QZVExceptionNullPointer);
        QZVFEModel empty;
        EXPECT_THROW(QZVMeshRepairTool{&empty}, QZVExceptionInput);
    }
}

TEST(MeshCheckCounts, KeepsOnlyEnabledKindsAndNoNegativeCounts)
{
    MeshRepairSettings s;
    s.m_checkFreeNode = 0;
    int found[kMeshCheckKinds];
    for (int k = 0; k < kMeshCheckKinds; ++k) found[k] = k - 2;
    MeshCheckCounts counts;
    counts.SetFromCheck(found, s);
    EXPECT_EQ(counts.GetCount(0), 0);
    EXPECT_EQ(counts.GetCount(1), 0);
    EXPECT_EQ(counts.GetCount(3), 1);
    EXPECT_EQ(counts.GetCount(18), 16);
    EXPECT_EQ(counts.GetCount(19), 17);
    EXPECT_STREQ(MeshCheckKindName(8), "Orientaion");
    EXPECT_STREQ(MeshCheckKindName(19), "Hanging Node");
    EXPECT_STREQ(MeshCheckKindName(20), "Undefined");
}

// Handing the mesh back: nodes and elements without an id are numbered on
// from the highest id, a missing property id follows the element before; a
// check of a mesh facing -z leaves the arrays as they were.
TEST(MeshRepairTool, DetachAndCreatePartNumberOnFromTheHighestIds)
{
    auto make = [](std::unique_ptr<QZVMeshRepairTool>& tool) {
        const double coords[15] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 2, 0, 0};  // turned to face -z
        const int nodes[8] = {1, 2, 3, 4, 4, 3, 5, 4};
        const int nodeIds[5] = {500, kMeshNoId, 7, kMeshNoId, 3};
        const int elementIds[2] = {kMeshNoId, 40};
        const int propertyIds[2] = {6, 0};
        auto* xyz = static_cast<double*>(std::malloc(sizeof coords));
        auto* en = static_cast<int*>(std::malloc(sizeof nodes));
        auto* nids = static_cast<int*>(std::malloc(sizeof nodeIds));
        auto* eids = static_cast<int*>(std::malloc(sizeof elementIds));
        auto* pids = static_cast<int*>(std::malloc(sizeof propertyIds));
        std::memcpy(xyz, coords, sizeof coords);
        std::memcpy(en, nodes, sizeof nodes);
        std::memcpy(nids, nodeIds, sizeof nodeIds);
        std::memcpy(eids, elementIds, sizeof elementIds);
        std::memcpy(pids, propertyIds, sizeof propertyIds);
        tool = std::make_unique<QZVMeshRepairTool>(5, 2, xyz, en, nids, eids, pids);
    };
    std::unique_ptr<QZVMeshRepairTool> tool;
    make(tool);
    MeshCheckCounts counts;
    ASSERT_EQ(tool->Check(MeshRepairSettings(), counts), 0);
    EXPECT_EQ(tool->GetElementNodes()[1], 2);  // the record was turned up, the arrays not
    EXPECT_EQ(tool->GetCoordinates()[4], 1.0);

    QZVFEModel* part = nullptr;
    ASSERT_EQ(tool->CreatePart(part), 0);
    std::unique_ptr<QZVFEModel> owned(part);
    ASSERT_EQ(part->GetNodeCount(), 5);
    ASSERT_EQ(part->GetElementCount(), 2);
    EXPECT_EQ(part->GetNode(1)->GetLabel(), 501);
    EXPECT_EQ(part->GetNode(3)->GetLabel(), 502);
    EXPECT_EQ(part->GetElement(0)->GetLabel(), 41);
    EXPECT_EQ(part->GetElement(1)->GetType(), 2);
    EXPECT_EQ(part->GetElement(1)->GetPropertyID(), 6);
    EXPECT_GT(part->GetElement(0)->GetNormal().GetZ(), 0.0);  // turned up

    tool.reset();
    make(tool);
    int n = 0, e = 0;
    double* xyz = nullptr;
    int *en = nullptr, *nids = nullptr, *eids = nullptr, *pids = nullptr;
    ASSERT_EQ(tool->DetachMesh(n, e, xyz, en, nids, eids, pids), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(nids[1], 501);
    EXPECT_EQ(nids[3], 502);
    EXPECT_EQ(eids[0], 41);
    EXPECT_EQ(pids[1], 6);
    EXPECT_EQ(tool->DetachMesh(n, e, xyz, en, nids, eids, pids), 1);  // nothing left to hand over
    for (void* p : {static_cast<void*>(xyz), static_cast<void*>(en), static_cast<void*>(nids),
                    static_cast<void*>(eids), static_cast<void*>(pids)})
        std::free(p);
}

// Moving a node and re-examining only what it touched gives the counts of a
// full run over the moved mesh.
TEST(MeshChecks, IncrementalRunAgreesWithAFullRun)
{
    testsupport::TempDir dir("repair-check");
    HandMesh m;
    Grid(m, 0, 0, 4, 3);
    const int moved = 7;  // an inner node, moved close to its right-hand neighbour
    const std::array<double, 3> to = {1.93, 1.02, 0.0};
    std::unique_ptr<QZVMeshRepairTool> tool = repair_test::MakeTool(ThroughNastran(m, dir.path(), "m"));
    MeshCheckCounts counts;
    ASSERT_EQ(tool->Check(MeshRepairSettings(), counts), 0);
    MeshRecord& r = *CurrentMeshRecord();
    MeshNode* p = r.Node(moved);
    p->x = static_cast<float>(to[0]);
    p->y = static_cast<float>(to[1]);
    ResortMeshNode(r, moved);
    ASSERT_EQ(MarkTouched(r, kNodeClass, moved), 0);
    for (int e : p->elementList) {
        ComputeElementNormal(r, *r.Element(e));
        ASSERT_EQ(MarkElementTouched(r, e), 0);
    }
    ASSERT_EQ(RecheckTouched(r), 0);
    int incremental[kMeshCheckKinds];
    GetDefectCounts(incremental);
    tool.reset();

    m.nodes[moved - 1] = to;
    const std::array<int, kMeshCheckKinds> full = CheckCounts(ThroughNastran(m, dir.path(), "moved"), MeshRepairSettings());
    int total = 0;
    for (int k = 0; k < kMeshCheckKinds; ++k) {
        EXPECT_EQ(incremental[k], full[static_cast<size_t>(k)]) << "kind " << k;
        total += full[static_cast<size_t>(k)];
    }
    EXPECT_GT(total, 0);
}

namespace {

// The nodes the check finds hanging (kind 19), by their number in the hand-made mesh.
std::vector<int> HangingNodes(const HandMesh& m, const testsupport::TempDir& dir)
{
    std::unique_ptr<QZVMeshRepairTool> tool = repair_test::MakeTool(ThroughNastran(m, dir.path(), "m"));
    MeshCheckCounts counts;
    EXPECT_EQ(tool->Check(MeshRepairSettings(), counts), 0);
    const MeshRecord& r = *CurrentMeshRecord();
    std::vector<int> nodes;
    for (int k = 0; k < counts.GetCount(19); ++k) nodes.push_back(NthDefect(r, 19, k));
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// A quad 1 x 2 at the left of two unit quads: the middle node of the right-hand
// column's left side at (1 + dx, 1), dx off the quad's side; with a triangle
// through that node between the three when filled.
HandMesh CoarseBesideFine(double dx, bool filled)
{
    HandMesh m;
    const int a = m.Add(0, 0), b = m.Add(1, 0), c = m.Add(1, 2), d = m.Add(0, 2);
    const int e = m.Add(2, 0), f = m.Add(2, 1), g = m.Add(2, 2), mid = m.Add(1 + dx, 1);
    m.elements = {{a, b, c, d}, {b, e, f, mid}, {mid, f, g, c}};
    if (filled) m.elements.push_back({b, mid, c});
    return m;
}

}  // namespace

// A node lying on a side of elements it is no node of: the mesh is not joined
// there. Within a thousandth of the side's length it lies on the side; further
// off the two sides are a gap (the connectivity's finding); an element between
// them that holds the node joins the mesh, however flat.
TEST(MeshChecks, HangingNodesLieOnASideOfElementsThatDoNotHoldThem)
{
    testsupport::TempDir dir("repair-check");
    struct HangingCase {
        const char* name;
        HandMesh mesh;
        std::vector<int> hanging;
    };
    // Two strips of quads one unit wide from a common fold line x = 0, the second
    // lying on the first 0.0002 above it with its cross lines at 1.5 and 2.5 where
    // the first has them at 1, 2 and 3: each cross line's ends lie on the other
    // strip's borders.
    HandMesh layers;
    for (int i = 0; i <= 3; ++i) layers.Add(i, 0), layers.Add(i, 1);                       // nodes 1..8
    for (double x : {1.5, 2.5}) layers.Add(x, 0, 0.0002), layers.Add(x, 1, 0.0002);       // nodes 9..12
    for (int i = 0; i < 3; ++i) layers.elements.push_back({2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2});
    layers.elements.push_back({1, 2, 10, 9});
    layers.elements.push_back({9, 10, 12, 11});
    const HangingCase cases[] = {
        {"a fine column beside a coarse one", CoarseBesideFine(0.0, false), {8}},
        {"within a thousandth of the side", CoarseBesideFine(0.0015, false), {8}},
        {"a gap beside the side", CoarseBesideFine(0.01, false), {}},
        {"joined by a flat triangle", CoarseBesideFine(0.0015, true), {}},
        {"the layers of a fold", layers, {3, 4, 5, 6, 9, 10, 11, 12}},
        {"a conforming grid", [] {
             HandMesh m;
             Grid(m, 0, 0, 3, 2);
             return m;
         }(),
         {}},
    };
    for (const HangingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HangingNodes(c.mesh, dir), c.hanging);
    }
    // The check is switched with the connectivity's.
    MeshRepairSettings off;
    off.m_checkConnectivitySplit = 0;
    EXPECT_EQ(CheckCounts(ThroughNastran(CoarseBesideFine(0.0, false), dir.path(), "m"), off)[19], 0);
}

// Of the edges of more than two elements, those at which two of them lie on each
// other (a sheet lying on another, both ending at a third's side) are told from
// junctions whose sheets fan out apart (a wall standing on a plate, bodies meeting).
TEST(MeshChecks, BifurcationsWhereElementsLieOnEachOther)
{
    testsupport::TempDir dir("repair-check");
    struct Sheet {
        double x, z;  // the far side's direction from the edge x = 0, y = 0..1
    };
    struct BifurcationCase {
        const char* name;
        std::vector<Sheet> sheets;
        int onEachOther;
    };
    const BifurcationCase cases[] = {
        {"a wall standing on a plate", {{1, 0}, {-1, 0}, {0, 1}}, 0},
        {"two bodies meeting at an edge", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 0},
        {"a sheet lying on the plate", {{1, 0}, {-1, 0}, {0.7, 0}}, 1},
        {"a sheet lying on the plate at 20 degrees", {{1, 0}, {-1, 0}, {0.94, 0.34}}, 1},
        {"a sheet rising from the plate at 35 degrees", {{1, 0}, {-1, 0}, {0.82, 0.57}}, 0},
    };
    for (const BifurcationCase& c : cases) {
        SCOPED_TRACE(c.name);
        HandMesh m;
        const int a = m.Add(0, 0), b = m.Add(0, 1);
        for (const Sheet& s : c.sheets) {
            const int p = m.Add(s.x, 0, s.z), q = m.Add(s.x, 1, s.z);
            m.elements.push_back({a, p, q, b});
        }
        const NastranMesh nas = ThroughNastran(m, dir.path(), "m");
        auto check = [&nas](const MeshRepairSettings& settings) {
            MeshCheckCounts counts;
            EXPECT_EQ(repair_test::MakeTool(nas)->Check(settings, counts), 0);
            return counts;
        };
        const MeshCheckCounts counts = check(MeshRepairSettings());
        EXPECT_EQ(counts.GetCount(5), 1);
        EXPECT_EQ(counts.GetElementsOnEachOther(), c.onEachOther);
        MeshRepairSettings off;
        off.m_checkBifurcationEdge = 0;
        EXPECT_EQ(check(off).GetElementsOnEachOther(), 0);
    }
}
