/*
 * Checks the edges, boundary loops and normals of small meshes whose answers follow from counting.
 * The same mesh usually goes two ways, through the index tables of ElementAdjacency and
 * FreeEdgeLoops and through the linked objects of QZVFEModel, and the results have to agree. The
 * table classes count from 1, while the model's containers count from 0 and its ids from 1, so
 * many checks convert between them. In the model, loops exist after BuildBoundaries, with the
 * outer loop at index 0.
 */
#include "BasicMesh.h"
#include "BoundaryFunctions.h"
#include "ElementAdjacency.h"
#include "ElementNormals.h"
#include "FreeEdgeLoops.h"
#include "MeshFixtures.h"
#include "QZVBoundary.h"
#include "QZVEdge.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

using fixtures::Cells;

namespace {

struct PlateCase {
    const char* name;
    int nx, ny;
    std::set<std::pair<int, int>> holes;
    Cells cells;
};

const std::vector<PlateCase>& PlateCases()
{
    // Built once and shared by reference between the tests. No two holes touch, not even at a
    // corner, because a node shared that way would have four free edges.
    static const std::vector<PlateCase> cases = {
        {"solid quads", 4, 3, {}, Cells::Quads},
        {"one hole quads", 5, 5, {{2, 2}}, Cells::Quads},
        {"two holes triangles", 7, 5, {{1, 2}, {5, 2}}, Cells::Triangles},
        {"three holes mixed", 9, 6, {{1, 1}, {4, 3}, {7, 1}}, Cells::Mixed},
        {"one large hole mixed", 6, 6, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}, Cells::Mixed},
    };
    return cases;
}

// Flood fill over the removed cells: every group found is one hole, so the 2 x 2 block counts once
// and not four times.
int HoleCount(const PlateCase& c)
{
    // Connected groups of removed cells (edge neighbours).
    std::set<std::pair<int, int>> left = c.holes;
    int groups = 0;
    while (!left.empty()) {
        ++groups;
        // The cell is copied to the stack before it is erased from the set.
        std::vector<std::pair<int, int>> stack{*left.begin()};
        left.erase(left.begin());
        while (!stack.empty()) {
            auto [i, j] = stack.back();
            stack.pop_back();
            for (auto n : {std::pair{i + 1, j}, std::pair{i - 1, j}, std::pair{i, j + 1}, std::pair{i, j - 1}}) {
                // Erasing doubles as the visited mark: erase returns 1 the first time a cell is
                // met and 0 afterwards, so no cell is stacked twice.
                if (left.erase(n))
                    stack.push_back(n);
            }
        }
    }
    return groups;
}

} // namespace

TEST(Topology, PlateWithHolesHasHolePlusOneLoopsAndSatisfiesEuler)
{
    for (const PlateCase& c : PlateCases()) {
        SCOPED_TRACE(c.name);
        const BasicMesh mesh = fixtures::GridPlate(c.nx, c.ny, c.holes, c.cells);
        // For the 4 x 3 plate of quads this gives 20 nodes, 31 edges and 12 elements, so 20 - 31 +
        // 12 = 1 with no hole.
        auto model = fixtures::ToModel(mesh);
        model->BuildBoundaries();
        const int h = HoleCount(c);
        EXPECT_EQ(model->GetBoundaryCount(), h + 1);
        // A disc with h holes: V - E + F = 1 - h.
        int v = 0; // nodes in use (a hole of several cells leaves unused nodes inside)
        // GetNodeCount would count the unused centre node of the 2 x 2 hole: the 6 x 6 plate has
        // 49 nodes in its table, but 48 belong to an element.
        for (const QZVNode* node : model->GetNodes())
            v += node->GetElementCount() > 0 ? 1 : 0;
        const int e = model->GetEdgeCount(), f = model->GetElementCount();
        EXPECT_EQ(v - e + f, 1 - h);
        // The outer loop comes first and runs around the whole plate.
        EXPECT_NEAR(model->GetBoundary(0)->GetPerimeter(), 2.0 * (c.nx + c.ny), 1e-12);
        std::vector<QZVNode*> outer;
        EXPECT_EQ(model->GetBoundaryNodes(outer), 0);
        // The cells have unit length, so the rim has as many nodes as its perimeter is long, 20
        // for the 5 x 5 plate.
        EXPECT_EQ(static_cast<int>(outer.size()), 2 * (c.nx + c.ny));
        // Every free edge lies on exactly one loop.
        int freeEdges = 0;
        for (const QZVEdge* edge : model->GetEdges())
            freeEdges += edge->IsFree() ? 1 : 0;
        int loopEdges = 0;
        for (const QZVBoundary* loop : model->GetBoundaries())
            loopEdges += static_cast<int>(loop->GetEdges().size());
        // A free edge missed by the search, or used by two loops, would break this equality.
        EXPECT_EQ(loopEdges, freeEdges);
    }
}

TEST(Topology, AdjacencyFreeEdgesAndLoopViewAgreeWithThePartModel)
{
    for (const PlateCase& c : PlateCases()) {
        SCOPED_TRACE(c.name);
        const BasicMesh mesh = fixtures::GridPlate(c.nx, c.ny, c.holes, c.cells);
        auto model = fixtures::ToModel(mesh);
        model->BuildBoundaries();
        const ElementAdjacency adjacency(mesh);
        EXPECT_EQ(adjacency.GetEdgeCount(), model->GetEdgeCount());
        std::set<std::pair<int, int>> adjacencyFree, modelFree;
        for (int e = 1; e <= adjacency.GetEdgeCount(); ++e) {
            int a = 0, b = 0;
            adjacency.GetEdgeNodes(e, a, b);
            if (adjacency.IsFreeEdge(e))
                adjacencyFree.insert({a, b});
        }
        for (const QZVEdge* edge : model->GetEdges()) {
            if (edge->IsFree()) {
                const int a = edge->GetStartNode()->GetID(), b = edge->GetEndNode()->GetID();
                // A model edge may run either way, so its ids are sorted before the sets are
                // compared.
                modelFree.insert({std::min(a, b), std::max(a, b)});
            }
        }
        EXPECT_EQ(adjacencyFree, modelFree);
        // Neighbours are symmetric.
        for (int e = 1; e <= adjacency.GetElementCount(); ++e) {
            for (int k = 0; k < adjacency.GetSideCount(e); ++k) {
                const int f = adjacency.GetNeighbour(e, k);
                // Neighbour 0 means that the side is free, as element numbers start at 1.
                if (f == 0)
                    continue;
                bool back = false;
                // The shared side can have a different number in the neighbour, so all its sides
                // are searched.
                for (int m = 0; m < adjacency.GetSideCount(f); ++m)
                    back = back || adjacency.GetNeighbour(f, m) == e;
                EXPECT_TRUE(back);
            }
        }
        const FreeEdgeLoops loops = FreeEdgeLoops::Trace(mesh);
        ASSERT_EQ(loops.GetLoopCount(), model->GetBoundaryCount());
        // Loops count from 1 here, and the outer one is found by its index and not by its
        // position.
        EXPECT_EQ(loops.GetLoopSize(loops.GetOuterLoop()), 2 * (c.nx + c.ny));
        int total = 0;
        for (int i = 1; i <= loops.GetLoopCount(); ++i)
            total += loops.GetLoopSize(i);
        // A closed loop has as many nodes as edges, so the node counts add up to the number of
        // free edges.
        EXPECT_EQ(total, static_cast<int>(adjacencyFree.size()));
    }
}

TEST(Topology, AnnulusHasTwoLoopsWithOutwardBoundaryNormals)
{
    // The ring has 24 spokes of 4 nodes each, with radii 1, 1.667, 2.333 and 3.
    const BasicMesh mesh = fixtures::Annulus(1.0, 3.0, 3, 24);
    auto model = fixtures::ToModel(mesh);
    model->BuildBoundaries();
    ASSERT_EQ(model->GetBoundaryCount(), 2);
    EXPECT_EQ(model->GetBoundary(0)->GetNodeCount(), 24);
    // Outer loop first (largest perimeter): its nodes sit on radius 3.
    for (const QZVNode* node : model->GetBoundary(0)->GetNodes()) {
        const double radius = std::hypot(node->GetX(), node->GetY());
        EXPECT_NEAR(radius, 3.0, 1e-12);
        const QZVPoint3D* n = model->GetBoundaryNormal(node);
        ASSERT_NE(n, nullptr);
        // Dividing the position by the radius 3 gives the unit vector that points away from the
        // centre.
        EXPECT_NEAR(n->GetX(), node->GetX() / 3.0, 1e-12); // radial, away from the material
        EXPECT_NEAR(n->GetY(), node->GetY() / 3.0, 1e-12);
    }
    for (const QZVNode* node : model->GetBoundary(1)->GetNodes()) {
        const QZVPoint3D* n = model->GetBoundaryNormal(node);
        ASSERT_NE(n, nullptr);
        // The inner radius is 1, so the negated position is already a unit vector.
        EXPECT_NEAR(n->GetX(), -node->GetX(), 1e-12); // towards the centre of the hole
        EXPECT_TRUE(IsOnCutoutBoundary(model.get(), node));
    }
    // Index 1 is the second node of the first spoke, at radius 1.667, and so lies on neither loop.
    EXPECT_EQ(model->GetBoundaryNormal(model->GetNode(1)), nullptr); // interior node
    EXPECT_FALSE(IsBoundaryNode(model.get(), model->GetNode(1)));
    // The point lies inside the hole; loop 0 is the rim, so the first cutout has index 1.
    EXPECT_EQ(FindNearestCutoutLoop(model.get(), QZVPoint3D(0.2, 0.1, 0.0)), 1);
}

TEST(Topology, BoundaryPathsTakeTheShorterWay)
{
    const BasicMesh mesh = fixtures::GridPlate(4, 4);
    auto model = fixtures::ToModel(mesh);
    QZVNode* corner = model->FindNearestNode(QZVPoint3D(0, 0, 0));
    QZVNode* right = model->FindNearestNode(QZVPoint3D(3, 0, 0));
    QZVNode* top = model->FindNearestNode(QZVPoint3D(0, 2, 0));
    QZVNode* inner = model->FindNearestNode(QZVPoint3D(2, 2, 0));
    std::vector<QZVNode*> path;
    // Returns 0 when a path was found. Both end nodes belong to the path, so a distance of 3 gives
    // 4 nodes.
    ASSERT_EQ(GetBoundaryNodesBetween(model.get(), corner, right, path), 0);
    EXPECT_EQ(path.size(), 4u);
    EXPECT_EQ(path.front(), corner);
    EXPECT_EQ(path.back(), right);
    // The same vector is used again; the call replaces the old path and does not add to it.
    ASSERT_EQ(GetBoundaryNodesBetween(model.get(), corner, top, path), 0);
    EXPECT_EQ(path.size(), 3u);
    EXPECT_DOUBLE_EQ(BoundaryDistance(model.get(), corner, right), 3.0);
    EXPECT_DOUBLE_EQ(BoundaryDistance(model.get(), right, top), 5.0); // 16 round, 11 the long way
    ASSERT_EQ(GetBoundaryNodesBetween(model.get(), top, top, path), 0);
    EXPECT_EQ(path.size(), 1u);
    // An interior node lies on no loop, so the path call returns 1 and the distance call gives 0.
    EXPECT_EQ(GetBoundaryNodesBetween(model.get(), corner, inner, path), 1);
    EXPECT_DOUBLE_EQ(BoundaryDistance(model.get(), corner, inner), 0.0);
    // The nearest node of the whole mesh would be (2, 1), which is interior; the search has to
    // pass over it.
    EXPECT_EQ(FindNearestBoundaryNode(model.get(), QZVPoint3D(2.1, 0.8, 0)), model->FindNearestNode(QZVPoint3D(2, 0, 0)));
    // Without a cutout the answer is -1, since 0 is the index of the rim.
    EXPECT_EQ(FindNearestCutoutLoop(model.get(), QZVPoint3D()), -1);
}

TEST(Topology, RegionBoundariesFollowThePropertyIds)
{
    BasicMesh mesh = fixtures::GridPlate(4, 2);
    // The right half of the plate gets property 2.
    for (int e = 1; e <= mesh.GetElementCount(); ++e)
        mesh.SetPropertyId(e, mesh.NodeCoords(mesh.ElementNodes(e)[0])[0] >= 2.0 ? 2 : 1);
    // The conversion takes the property ids as they are at this moment, so they must be set before
    // it.
    auto model = fixtures::ToModel(mesh);
    std::vector<QZVElement*> right;
    model->CollectElementsWithProperty(2, right);
    // An element's first node is its lower left corner, so the two right columns of the 4 x 2
    // plate qualify: four cells that form a 2 x 2 square with perimeter 8.
    EXPECT_EQ(right.size(), 4u);
    std::vector<QZVBoundary*> loops;
    model->GetRegionBoundaries(2, loops);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->GetNodeCount(), 8);
    EXPECT_NEAR(loops[0]->GetPerimeter(), 8.0, 1e-12);
    // An unknown property is no error; the vector comes back empty although it held a loop before
    // the call.
    model->GetRegionBoundaries(7, loops);
    EXPECT_TRUE(loops.empty());
}

TEST(Topology, NonManifoldAndIsolatedEdgesRaiseTheirExceptions)
{
    // Three triangles on one edge (1-2).
    {
        // The first three coordinates and the first four node numbers are the unused entry 0. A
        // triangle repeats its first node in fourth place.
        const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
        const int conn[] = {0, 0, 0, 0, 1, 2, 3, 1, 2, 1, 4, 2, 1, 2, 5, 1};
        const BasicMesh mesh(5, 3, xyz, conn, nullptr);
        EXPECT_THROW(FreeEdgeLoops::Trace(mesh), FreeEdgeLoops::NonManifoldNode);
        // The adjacency accepts the same mesh and marks the edge, where the loop trace has to give
        // up.
        const ElementAdjacency adjacency(mesh);
        EXPECT_TRUE(adjacency.IsNonManifoldEdge(adjacency.FindEdge(1, 2)));
    }
    // Two triangles touching at one node (a bow tie): four free edges meet there.
    {
        const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
        const int conn[] = {0, 0, 0, 0, 1, 2, 3, 1, 1, 4, 5, 1};
        const BasicMesh mesh(5, 2, xyz, conn, nullptr);
        // A plain try block is used where the exception's contents are checked, as EXPECT_THROW
        // only checks the type.
        try {
            FreeEdgeLoops::Trace(mesh);
            FAIL() << "no exception";
        } catch (const FreeEdgeLoops::NonManifoldNode& e) {
            EXPECT_EQ(e.node, 1);
        }
    }
    // A triangle with a bare edge hanging off its corner 3 (an element folded onto edge 3-4).
    {
        const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 2, 2, 0};
        // The second element, 3-4-4-3, has no area: its only real side is the edge 3-4, and node 4
        // belongs to nothing else.
        const int conn[] = {0, 0, 0, 0, 1, 2, 3, 1, 3, 4, 4, 3};
        const BasicMesh mesh(4, 2, xyz, conn, nullptr);
        try {
            FreeEdgeLoops::Trace(mesh);
            FAIL() << "no exception";
        } catch (const FreeEdgeLoops::IsolatedEdge& e) {
            EXPECT_EQ(e.node1, 3);
            EXPECT_EQ(e.node2, 4);
        }
    }
    // A default object has no loops, so even index 1 is out of range.
    const FreeEdgeLoops empty;
    EXPECT_THROW(empty.GetLoopSize(1), FreeEdgeLoops::OutOfRange);
}

TEST(Topology, LoopViewFromFinderArraysIsOneBased)
{
    // Raw arrays count from 0: loop 2 starts at offset 3, which the view reports as position 4. In
    // pairs stand the first and last node of each loop, 5 and 7, then 1 and 4.
    const int sizes[] = {3, 4};
    const int offsets[] = {0, 3};
    const int nodes[] = {5, 6, 7, 1, 2, 3, 4};
    const int pairs[] = {5, 7, 1, 4};
    // The outer loop goes in as index 1 and comes out as loop 2. That is why index 2 is refused at
    // the end: with two loops the valid ones are 0 and 1.
    const FreeEdgeLoops loops(2, 1, sizes, offsets, nodes, pairs);
    EXPECT_EQ(loops.GetOuterLoop(), 2);
    EXPECT_EQ(loops.GetLoopStart(2), 4);
    EXPECT_EQ(loops.GetLoopNodes(2), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(loops.GetNode(1), 5);
    // The two loops hold 3 + 4 = 7 nodes, so position 8 is the first one past the end.
    EXPECT_THROW(loops.GetNode(8), FreeEdgeLoops::OutOfRange);
    EXPECT_THROW(loops.GetLoopSize(3), FreeEdgeLoops::OutOfRange);
    EXPECT_THROW(FreeEdgeLoops(2, 2, sizes, offsets, nodes, pairs), QZVExceptionInput);
}

TEST(Topology, MakeConsistentFlipsMisorientedElements)
{
    BasicMesh mesh = fixtures::GridPlate(4, 3, {}, Cells::Mixed);
    // The plate has 18 elements. With three of them turned, element 1 and the large majority still
    // face up, so up is the expected result.
    const std::vector<int> flipped = {2, 5, 9};
    for (int e : flipped)
        mesh.FlipElement(e);
    // Computed after the flips, so the turned elements start with a downward normal.
    ElementNormals normals(mesh);
    EXPECT_LT(normals.NormalData(2)[2], 0.0);
    std::vector<int> reported;
    ASSERT_EQ(ElementNormals::MakeConsistent(normals, mesh, [&](int e) { reported.push_back(e); }), 0);
    // MakeConsistent must correct the stored normals together with the mesh; stale ones would
    // still point down here.
    for (int e = 1; e <= mesh.GetElementCount(); ++e)
        EXPECT_DOUBLE_EQ(normals.NormalData(e)[2], 1.0) << "element " << e;
    // The order of the reports depends on how the search walks through the mesh, so they are
    // sorted before the comparison.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, flipped);
}

TEST(Topology, MakeConsistentFailsOnAMoebiusStrip)
{
    const int n = 12;
    std::vector<double> xyz(3, 0.0);
    for (int k = 0; k < n; ++k) {
        // The cross direction turns by t / 2, so it has made half a turn when t has gone once
        // round. Each step writes two nodes, 2k + 1 on one rim and 2k + 2 on the other.
        const double t = 2.0 * std::numbers::pi * k / n;
        for (int s : {-1, 1}) {
            const double w = 0.3 * s;
            xyz.push_back((1 + w * std::cos(t / 2)) * std::cos(t));
            xyz.push_back((1 + w * std::cos(t / 2)) * std::sin(t));
            xyz.push_back(w * std::sin(t / 2));
        }
    }
    std::vector<int> conn(4, 0);
    for (int k = 0; k < n; ++k) {
        const int a = 2 * k + 1, b = 2 * k + 2;
        int c = 2 * (k + 1) + 2, d = 2 * (k + 1) + 1;
        if (k == n - 1) {
            // After the half turn the rims have changed places: c would be the second node of the
            // next pair and becomes node 1, and d becomes node 2.
            c = 1; // the strip closes with a half twist
            d = 2;
        }
        conn.insert(conn.end(), {a, b, c, d});
    }
    BasicMesh mesh(2 * n, n, xyz.data(), conn.data(), nullptr);
    ElementNormals normals(mesh);
    // No choice of flips makes a one-sided strip consistent, so the call has to report 1 and must
    // not run forever.
    EXPECT_EQ(normals.MakeConsistent(mesh), 1);
}

TEST(PartModel, CopyAndNormalsAndLookups)
{
    const BasicMesh mesh = fixtures::GridPlate(3, 2, {}, Cells::Mixed);
    auto model = fixtures::ToModel(mesh);
    model->BuildBoundaries();
    // Taken after BuildBoundaries, so the copy must bring the boundary with it.
    const QZVFEModel copy(*model);
    ASSERT_EQ(copy.GetElementCount(), model->GetElementCount());
    EXPECT_EQ(copy.GetBoundaryCount(), 1);
    EXPECT_NE(copy.GetNode(0), model->GetNode(0));
    EXPECT_EQ(copy.GetElement(3)->GetNode(1)->GetID(), model->GetElement(3)->GetNode(1)->GetID());
    // The copied elements have to point to the copied nodes and not to those of the source. Ids
    // run from 1 without gaps, so a node's index is its id less 1.
    EXPECT_EQ(copy.GetElement(3)->GetNode(1), copy.GetNode(model->GetElement(3)->GetNode(1)->GetID() - 1));

    // Face the plate down, then orient it up again.
    for (QZVElement* element : model->GetElements())
        element->Flip();
    model->OrientNormalsUp();
    // Needed after the flips and before the offset below, which moves each node along its stored
    // normal.
    model->ComputeNodeNormals();
    for (const QZVNode* node : model->GetNodes())
        EXPECT_DOUBLE_EQ(node->GetNormal().GetZ(), 1.0);
    model->OffsetAlongNormals(0.5);
    EXPECT_DOUBLE_EQ(model->GetNode(4)->GetZ(), 0.5);
    // Every node moved up by the same 0.5, so the plate is still flat.
    EXPECT_DOUBLE_EQ(model->GetHeight(), 0.0);
    EXPECT_NEAR(model->GetDiagonalLength(), std::sqrt(13.0), 1e-12);
    // Node 5 is an interior node at (1, 1). Raising it makes it the highest but not the farthest:
    // it is about 2.06 from the origin point, the corner (3, 2) about 3.61.
    model->GetNode(5)->SetZ(2.0);
    EXPECT_EQ(model->FindHighestNode(), model->GetNode(5));
    const QZVPoint3D origin(0, 0, 0.5);
    EXPECT_EQ(model->FindFarthestNode(&origin), model->GetNode(11));
    EXPECT_EQ(model->FindFarthestNode(nullptr), nullptr);
    EXPECT_EQ(model->FindNodeByID(7), model->GetNode(6));
    EXPECT_EQ(model->FindNodeByID(99), nullptr);
}

TEST(PartModel, OutOfRangeIndicesThrow)
{
    auto model = fixtures::ToModel(fixtures::GridPlate(2, 1));
    EXPECT_THROW(model->GetNode(-1), QZVExceptionOutOfRange);
    // Indices run from 0, so the count itself is the first one out of range.
    EXPECT_THROW(model->GetNode(model->GetNodeCount()), QZVExceptionOutOfRange);
    EXPECT_THROW(model->GetElement(2), QZVExceptionOutOfRange);
    EXPECT_THROW(model->GetEdge(0), QZVExceptionOutOfRange); // no edges built yet
    EXPECT_THROW(model->GetElement(0)->GetNode(4), QZVExceptionOutOfRange);
    EXPECT_THROW(model->GetElement(0)->SetNode(0, nullptr), QZVExceptionNullPointer);
    const int bad[] = {1, 2, 40, 3};
    EXPECT_THROW(model->CreateElement(QZV_ELEMENT_QUAD4, 9, bad), QZVExceptionOutOfRange);
    // The rejected element, which names the unknown node 40, must leave nothing behind in the
    // model.
    EXPECT_EQ(model->GetElementCount(), 2);
    EXPECT_THROW(QZVElement::Create(3, 1, 1), QZVExceptionTypeElement);
    std::vector<QZVNode*> nodes;
    // An unknown loop number is reported by the return value 1, unlike the index errors above.
    EXPECT_EQ(model->GetBoundaryLoopNodes(5, nodes), 1);
    EXPECT_THROW(model->IsBoundaryNode(nullptr), QZVExceptionNullPointer);
    BasicMesh mesh = fixtures::GridPlate(1, 1);
    // BasicMesh counts from 1: index 0 is the padding entry, and this mesh has one element, so 2
    // is too high.
    EXPECT_THROW(mesh.NodeCoords(0), QZVExceptionOutOfRange);
    EXPECT_THROW(mesh.ElementNodes(2), QZVExceptionOutOfRange);
    // The element names node 9 while the table has three nodes; the constructor has to notice
    // this.
    const int outside[] = {0, 0, 0, 0, 1, 2, 3, 9};
    const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0};
    EXPECT_THROW(BasicMesh(3, 1, xyz, outside, nullptr), QZVExceptionInput);

    QZVFEModel empty;
    EXPECT_TRUE(empty.IsEmpty());
    // Queries on an empty model answer with an error code or null instead of throwing.
    EXPECT_EQ(empty.GetBoundaryNodes(nodes), 1);
    EXPECT_EQ(empty.FindHighestNode(), nullptr);
    double xi = 0, eta = 0;
    EXPECT_EQ(empty.FindNearestElement(QZVPoint3D(), xi, eta), nullptr);
}

TEST(PartModel, SetNodeRelinksIncidence)
{
    auto model = fixtures::ToModel(fixtures::GridPlate(2, 1));
    QZVElement* element = model->GetElement(0);
    // Node 1 of the first quad lies on the side shared by both quads, so it starts with two
    // elements. The corner at index 5 belongs to the second quad alone.
    QZVNode* old = element->GetNode(1);
    QZVNode* other = model->GetNode(5);
    EXPECT_EQ(old->GetElementCount(), 2);
    element->SetNode(1, other);
    EXPECT_EQ(old->GetElementCount(), 1);
    EXPECT_EQ(other->GetElementCount(), 2);
    // The new link is added behind the existing one, so the first element of the node stays the
    // same.
    EXPECT_EQ(other->GetFirstElement(), model->GetElement(1));
}

TEST(PartModel, RegionLoopsStayValidWhenTheBoundariesAreBuilt)
{
    auto model = fixtures::ToModel(fixtures::GridPlate(3, 3));
    std::vector<QZVBoundary*> region;
    // Asks for loops before any boundaries exist, so this call has to build the edges itself. The
    // plate was made without property ids, and its elements answer to 1.
    model->GetRegionBoundaries(1, region);
    ASSERT_EQ(region.size(), 1u);
    const QZVEdge* first = region[0]->GetEdges().front();
    model->BuildBoundaries(); // must not rebuild the edges the region loops point to
    // Equal addresses prove that the edge object was kept; an equal id alone would not.
    EXPECT_EQ(first, model->GetEdge(first->GetID() - 1));
    EXPECT_TRUE(first->IsFree());
    // Adding an element makes the next build start from fresh edges.
    model->CreateNode(17, 4, -1, 0);
    // The triangle sits on the bottom edge 3-4. That edge becomes interior and the new corner 17
    // joins the rim, so 12 nodes become 13.
    const int triangle[] = {4, 17, 3};
    model->CreateElement(QZV_ELEMENT_TRI3, 10, triangle);
    model->BuildBoundaries();
    EXPECT_EQ(model->GetBoundary(0)->GetNodeCount(), 13);
    // The vector receives plain pointers, and the caller deletes the region loops.
    for (QZVBoundary* loop : region)
        delete loop;
}
