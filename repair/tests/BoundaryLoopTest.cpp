// Boundary loops of gmsh plates with rectangular holes: as many loops as the
// Euler characteristic gives, perimeters equal to the drawn ones, the same
// loops as the part model's free-edge tracer; and the hole filling, which
// closes a square hole so that one loop is left.

#include "BasicMesh.h"
#include "BoundaryLoopFinder.h"
#include "FillMeshHole.h"
#include "FreeEdgeLoops.h"
#include "MeshRecord.h"
#include "QZVException.h"

#include "Peers.h"
#include "RepairTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

using repair_test::GmshMesh;
using repair_test::PlateGeo;

namespace {

// V - E + F of the mesh.
int EulerCharacteristic(const NastranMesh& m)
{
    // Each edge goes in with its smaller node first, so the two elements sharing it add it once.
    // Two triangles on a common side give 4 nodes, 5 edges and 2 faces, hence 1.
    std::set<std::pair<int, int>> edges;
    for (int e = 1; e <= m.ElementCount(); ++e) {
        // Element numbers start at 1 and row 0 of the table is unused, so element e begins at 4 *
        // e.
        const int* c = &m.connectivity[4 * static_cast<size_t>(e)];
        // A triangle is stored with its first node repeated in the fourth slot; taking it as
        // four-sided would add an edge from a node to itself.
        const int n = c[3] == c[0] ? 3 : 4;
        for (int k = 0; k < n; ++k) edges.insert(std::minmax(c[k], c[(k + 1) % n]));
    }
    // The node count includes nodes no element uses, so the result is the true characteristic only
    // if every node belongs to an element.
    return m.NodeCount() - static_cast<int>(edges.size()) + m.ElementCount();
}

// The last two numbers of a hole are its side lengths, from which the test derives the drawn
// perimeter.
struct PlateCase {
    const char* name;
    std::vector<std::array<double, 4>> holes;
    bool quads;
};

// Signed z of the area vector of a triangle of float positions.
double TurnZ(const float* a, const float* b, const float* c)
{
    // The coordinates are widened before subtracting, so the differences are not rounded to float.
    // The result is twice the signed area, positive when a, b, c run counterclockwise seen from
    // +z: (0,0), (1,0), (0,1) gives 1.
    return (static_cast<double>(b[0]) - a[0]) * (static_cast<double>(c[1]) - a[1]) -
           (static_cast<double>(b[1]) - a[1]) * (static_cast<double>(c[0]) - a[0]);
}

}  // namespace

TEST(BoundaryLoops, GmshPlatesGiveTheLoopsOfTheirHoles)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
    testsupport::TempDir dir("repair-loops");
    const PlateCase cases[] = {
        {"no hole", {}, false},
        {"square hole, triangles", {{20, 20, 10, 10}}, false},
        {"two holes, quads", {{20, 20, 10, 10}, {60, 50, 20, 5}}, true},
        {"three holes", {{10, 10, 5, 5}, {40, 10, 10, 30}, {70, 60, 15, 12}}, false},
    };
    for (const PlateCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const NastranMesh m = GmshMesh(dir.path(), PlateGeo(100, 80, c.holes, 4.0, c.quads), error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GT(m.ElementCount(), 100);
        // A connected flat sheet with b boundary loops has characteristic 2 - b. A plate with two
        // holes has -1, so three loops: its outline and the two rims.
        const int expectedLoops = 2 - EulerCharacteristic(m);
        ASSERT_EQ(expectedLoops, 1 + static_cast<int>(c.holes.size()));

        // The finder takes arrays that begin at node 1 and element 1, so the unused leading rows
        // are skipped; BasicMesh below is given the same arrays with those rows.
        BoundaryLoopFinder finder(m.NodeCount(), m.ElementCount(), &m.coordinates[3], &m.connectivity[4]);
        ASSERT_EQ(finder.FindLoops(), 0);
        ASSERT_EQ(finder.loopCount, expectedLoops);
        // The outline is 2 * (100 + 80) = 360, longer than any hole's rim here, so the longest
        // loop must be the outline.
        EXPECT_NEAR(finder.loopLengths[static_cast<size_t>(finder.longestLoop)], 360.0, 360.0 * 1e-5);
        std::vector<double> holes, drawn;
        for (int k = 0; k < finder.loopCount; ++k) {
            // The offsets have one entry more than there are loops: loop k occupies loopNodes from
            // offset k up to, but not including, offset k + 1.
            EXPECT_EQ(finder.loopOffsets[static_cast<size_t>(k) + 1] - finder.loopOffsets[static_cast<size_t>(k)],
                      finder.loopSizes[static_cast<size_t>(k)]);
            if (k != finder.longestLoop) holes.push_back(finder.loopLengths[static_cast<size_t>(k)]);
        }
        for (const auto& h : c.holes) drawn.push_back(2 * (h[2] + h[3]));
        // The loops may be found in another order than the holes were drawn, so both lists are
        // sorted before they are compared pairwise.
        std::sort(holes.begin(), holes.end());
        std::sort(drawn.begin(), drawn.end());
        for (size_t k = 0; k < drawn.size(); ++k) EXPECT_NEAR(holes[k], drawn[k], drawn[k] * 1e-5);

        // The part model's tracer finds the same loops.
        const BasicMesh basic(m.NodeCount(), m.ElementCount(), m.coordinates.data(), m.connectivity.data(), nullptr);
        const FreeEdgeLoops traced = FreeEdgeLoops::Trace(basic);
        ASSERT_EQ(traced.GetLoopCount(), finder.loopCount);
        // Sets of nodes drop the start node and direction of each loop, and the multiset drops the
        // order of the loops; the two tracers may differ in all three.
        std::multiset<std::set<int>> ours, theirs;
        for (int k = 0; k < finder.loopCount; ++k)
            ours.insert(std::set<int>(finder.loopNodes.begin() + finder.loopOffsets[static_cast<size_t>(k)],
                                      finder.loopNodes.begin() + finder.loopOffsets[static_cast<size_t>(k) + 1]));
        // The tracer numbers its loops from 1, the finder from 0.
        for (int k = 1; k <= traced.GetLoopCount(); ++k) {
            const std::vector<int> nodes = traced.GetLoopNodes(k);
            theirs.insert(std::set<int>(nodes.begin(), nodes.end()));
        }
        EXPECT_EQ(ours, theirs);
    }
}

TEST(BoundaryLoops, ClosedSurfaceAndBadInput)
{
    // A tetrahedron's surface has no free edge.
    const double xyz[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Each of the six edges belongs to two of the four triangles, so none is free. There is no
    // leading row here.
    const int tet[16] = {1, 3, 2, 1, 1, 2, 4, 1, 2, 3, 4, 2, 3, 1, 4, 3};
    {
        // The block ends this finder's life, so that the constructions further down do not fail
        // merely because one still exists.
        BoundaryLoopFinder finder(4, 4, xyz, tet);
        // A mesh without free edges is reported by the return value 1, not by an exception.
        EXPECT_EQ(finder.FindLoops(), 1);
        EXPECT_EQ(finder.loopCount, 0);
        // One finder at a time.
        EXPECT_THROW(BoundaryLoopFinder(4, 4, xyz, tet), QZVExceptionInput);
    }
    // The mesh has four nodes, so node 9 does not exist; the message must name it.
    const int missing[4] = {1, 2, 9, 1};
    try {
        BoundaryLoopFinder finder(4, 1, xyz, missing);
        ADD_FAILURE() << "a missing node was taken";
    } catch (const QZVExceptionInput& e) {
        EXPECT_NE(std::string(e.what()).find("names node 9"), std::string::npos) << e.what();
    }
    EXPECT_THROW(BoundaryLoopFinder(0, 1, xyz, missing), QZVExceptionInput);
    // Constructors that threw must not leave a current record behind.
    EXPECT_EQ(CurrentMeshRecord(), nullptr);
}

TEST(HoleFilling, SquareHoleOfAGmshPlateIsClosed)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
    testsupport::TempDir dir("repair-fill");
    std::string error;
    const NastranMesh m = GmshMesh(dir.path(), PlateGeo(100, 80, {{30, 30, 10, 10}}, 2.5, false), error);
    ASSERT_TRUE(error.empty()) << error;
    // The plate faces +z.
    double plateTurn = 0;
    for (int e = 1; e <= m.ElementCount(); ++e) {
        const int* c = &m.connectivity[4 * static_cast<size_t>(e)];
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[k][j] = static_cast<float>(m.coordinates[3 * static_cast<size_t>(c[k]) + j]);
        // The sum shows which way the plate faces as a whole; the patch triangles are later held
        // to the same side.
        plateTurn += TurnZ(p[0], p[1], p[2]);
    }
    ASSERT_GT(plateTurn, 0);

    std::vector<int> rim;
    {
        // The finder must be gone before another is built on the filled mesh, so the rim is copied
        // out before the block ends.
        BoundaryLoopFinder finder(m.NodeCount(), m.ElementCount(), &m.coordinates[3], &m.connectivity[4]);
        ASSERT_EQ(finder.FindLoops(), 0);
        ASSERT_EQ(finder.loopCount, 2);
        // With exactly two loops, numbered 0 and 1, this is the one that is not the outline.
        const int hole = 1 - finder.longestLoop;
        rim.assign(finder.loopNodes.begin() + finder.loopOffsets[static_cast<size_t>(hole)],
                   finder.loopNodes.begin() + finder.loopOffsets[static_cast<size_t>(hole) + 1]);
    }
    const int n = static_cast<int>(rim.size());
    ASSERT_GE(n, 8);
    int count = n;
    // The buffers come from malloc because FillMeshHole takes the pointers by reference and hands
    // back arrays that are released with free.
    int* ids = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(n)));
    float* xyz = static_cast<float*>(std::malloc(sizeof(float) * 3 * static_cast<size_t>(n)));
    for (int k = 0; k < n; ++k) {
        ids[k] = rim[static_cast<size_t>(k)];
        for (int j = 0; j < 3; ++j)
            xyz[3 * k + j] = static_cast<float>(m.coordinates[3 * static_cast<size_t>(rim[static_cast<size_t>(k)]) + j]);
    }
    // Numbering the new nodes straight after the last mesh node lets them be appended to the
    // coordinates with their ids still matching their places.
    const int firstNew = m.NodeCount() + 1;
    int nextFree = firstNew, triangles = 0;
    int* elements = nullptr;
    // The rim goes in through count, ids and xyz, and the new nodes come back in the same
    // variables; n keeps the rim size for the checks.
    ASSERT_EQ(FillMeshHole(count, ids, xyz, nextFree, triangles, elements, n), 1);

    // The centroid and s split vertices, n + 2s triangles, at most n - 2 splits.
    const int splits = count - 1;
    EXPECT_GE(splits, 1);
    EXPECT_LE(splits, n - 2);
    // The fan about the centroid has n triangles, and each further inner vertex adds two: a rim of
    // 16 with 3 splits gives 22.
    EXPECT_EQ(triangles, n + 2 * splits);
    EXPECT_EQ(nextFree, firstNew + count);
    for (int k = 0; k < count; ++k) EXPECT_EQ(ids[k], firstNew + k);

    // The patch as part of the mesh: node numbers are the ids.
    std::vector<double> all(m.coordinates.begin() + 3, m.coordinates.end());
    for (int k = 0; k < 3 * count; ++k) all.push_back(xyz[k]);
    std::vector<int> connectivity(m.connectivity.begin() + 4, m.connectivity.end());
    double area = 0;
    for (int t = 1; t <= triangles; ++t) {
        // The returned triangles also start at row 1, in the four-slot form with the first node
        // repeated.
        const int* c = elements + 4 * t;
        EXPECT_EQ(c[3], c[0]);
        EXPECT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]);
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[k][j] = static_cast<float>(all[3 * static_cast<size_t>(c[k] - 1) + j]);
        const double turn = TurnZ(p[0], p[1], p[2]);
        EXPECT_GT(turn, 0) << "triangle " << t;
        area += 0.5 * turn;
        connectivity.insert(connectivity.end(), c, c + 4);
    }
    // The hole is 10 by 10. With every triangle turning the same way, a matching total area shows
    // that the patch covers it without folding over.
    EXPECT_NEAR(area, 100.0, 1e-3);
    const int nodes = m.NodeCount() + count, elementsAfter = m.ElementCount() + triangles;
    // The patch reuses the rim's node numbers, so each rim edge now has an element on both sides
    // and only the outline stays free.
    BoundaryLoopFinder after(nodes, elementsAfter, all.data(), connectivity.data());
    ASSERT_EQ(after.FindLoops(), 0);
    EXPECT_EQ(after.loopCount, 1);
    EXPECT_NEAR(after.loopLengths[0], 360.0, 360.0 * 1e-5);
    std::free(ids);
    std::free(xyz);
    std::free(elements);
}

TEST(HoleFilling, SmallRimsAndBounds)
{
    struct Case {
        const char* name;
        std::vector<float> rim;  // x, y per node
        // The bound limits the new nodes to one fewer than itself, though the centroid is made
        // even for bound 1. Bound 3 thus allows the centroid and one split.
        int bound;
        int minNew, maxNew;      // new nodes
    };
    const Case cases[] = {
        {"square, bound 4", {0, 0, 1, 0, 1, 1, 0, 1}, 4, 2, 3},
        {"square clockwise", {0, 0, 0, 1, 1, 1, 1, 0}, 4, 2, 3},
        {"triangle, bound 3", {0, 0, 1, 0, 0, 1}, 3, 2, 2},
        {"square, bound 2", {0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 1},
        {"square, bound 1", {0, 0, 1, 0, 1, 1, 0, 1}, 1, 1, 1},
        {"square, bound 0 means n", {0, 0, 1, 0, 1, 1, 0, 1}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.rim.size() / 2);
        int count = n;
        int* ids = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(n)));
        float* xyz = static_cast<float*>(std::calloc(3 * static_cast<size_t>(n), sizeof(float)));
        // The rim positions are kept apart because xyz holds the new nodes after the call.
        std::vector<float> pos;
        for (int k = 0; k < n; ++k) {
            // Rim ids from 101 and new ids from 500 leave a gap, so the filling cannot rely on ids
            // that follow on or start at 1.
            ids[k] = 101 + k;
            xyz[3 * k] = c.rim[2 * static_cast<size_t>(k)];
            xyz[3 * k + 1] = c.rim[2 * static_cast<size_t>(k) + 1];
            pos.insert(pos.end(), {xyz[3 * k], xyz[3 * k + 1], 0.0f});
        }
        int next = 500, triangles = 0;
        int* elements = nullptr;
        ASSERT_EQ(FillMeshHole(count, ids, xyz, next, triangles, elements, c.bound), 1);
        EXPECT_GE(count, c.minNew);
        EXPECT_LE(count, c.maxNew);
        EXPECT_EQ(triangles, n + 2 * (count - 1));
        EXPECT_EQ(next, 500 + count);
        EXPECT_EQ(ids[0], 500);
        for (int k = 0; k < 3 * count; ++k) pos.push_back(xyz[k]);
        double area = 0;
        for (int t = 1; t <= triangles; ++t) {
            const float* p[3];
            for (int k = 0; k < 3; ++k) {
                const int id = elements[4 * t + k];
                // Rim nodes come first in pos and new ones after them: for a square, id 103 is at
                // 2 and id 501 at 5.
                const int at = id >= 500 ? n + id - 500 : id - 101;
                p[k] = &pos[3 * static_cast<size_t>(at)];
            }
            // This holds for the clockwise rim too: the triangles must face +z whichever way the
            // rim is listed.
            EXPECT_GT(TurnZ(p[0], p[1], p[2]), 0);
            area += 0.5 * TurnZ(p[0], p[1], p[2]);
        }
        EXPECT_NEAR(area, n == 3 ? 0.5 : 1.0, 1e-5);
        std::free(ids);
        std::free(xyz);
        std::free(elements);
    }
}
