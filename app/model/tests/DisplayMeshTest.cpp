// Display mesh: counts of a gmsh plate with holes against gmsh's statistics
// and Euler's formula, projection and picking against Mesa GLU.
#include "DisplayMesh.h"
#include "ElementAdjacency.h"
#include "FreeEdgeLoops.h"
#include "GmshMsh.h"
#include "IdIndexMap.h"
#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "ViewState.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <map>
#include <random>
#include <regex>

namespace {

struct GmshPlate {
    int gmshNodes = 0;     // from gmsh's statistics line
    int gmshElements = 0;  // points, lines and faces
    std::map<int, int> typeCounts;  // msh element type -> count
    std::unique_ptr<DisplayMesh> mesh;
};

// Meshes a 200 x 120 plate with three round holes and reads the mesh back,
// mapping gmsh's node ids to positions through IdIndexMap.
GmshPlate MeshPlate(const testsupport::TempDir& dir, bool quads)
{
    GmshPlate plate;
    {
        std::ofstream geo(dir / "plate.geo");
        geo << "SetFactory(\"OpenCASCADE\");\n"
               "Rectangle(1) = {0, 0, 0, 200, 120};\n"
               "Disk(2) = {50, 60, 0, 15};\nDisk(3) = {100, 60, 0, 20};\nDisk(4) = {150, 60, 0, 12};\n"
               "BooleanDifference(5) = { Surface{1}; Delete; }{ Surface{2,3,4}; Delete; };\n"
               "Mesh.CharacteristicLengthMax = 6;\n";
        if (quads) geo << "Mesh.RecombineAll = 1;\n";
    }
    const auto run = testsupport::runProgram({testsupport::gmshProgram(), (dir / "plate.geo").string(), "-2",
                                              "-format", "msh2", "-save_all", "-o", (dir / "plate.msh").string()});
    EXPECT_TRUE(run.ok()) << run.describe();
    std::smatch m;
    const std::regex stats(R"(Info\s*:\s*(\d+) nodes (\d+) elements)");
    if (std::regex_search(run.out, m, stats)) {
        plate.gmshNodes = std::stoi(m[1]);
        plate.gmshElements = std::stoi(m[2]);
    }
    testsupport::GmshMsh msh;
    std::string error;
    EXPECT_TRUE(testsupport::readGmshMsh2(dir / "plate.msh", msh, error)) << error;
    std::vector<int> ids(1, 0);
    std::vector<double> xyz(3, 0.0);
    for (std::size_t i = 0; i < msh.nodeIds.size(); ++i) {
        ids.push_back(msh.nodeIds[i]);
        xyz.insert(xyz.end(), msh.xyz[i].begin(), msh.xyz[i].end());
    }
    std::vector<std::vector<int>> faces;
    for (std::size_t k = 0; k < msh.types.size(); ++k) {
        ++plate.typeCounts[msh.types[k]];
        if (msh.types[k] == 2 || msh.types[k] == 3) faces.push_back(msh.elements[k]);
    }
    const int nodeCount = static_cast<int>(ids.size()) - 1;
    IdIndexMap map;
    int minId = ids[1], maxId = ids[1];
    for (int i = 1; i <= nodeCount; ++i) {
        minId = std::min(minId, ids[static_cast<std::size_t>(i)]);
        maxId = std::max(maxId, ids[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(map.Build(nodeCount, 1, maxId, minId, nullptr, ids.data()), 0);
    const int elementCount = static_cast<int>(faces.size());
    std::vector<int> elementIds(static_cast<std::size_t>(elementCount) + 1), props(elementIds.size(), 1),
        conn(4 * elementIds.size(), 0), attr(4 * elementIds.size(), 0);
    for (int e = 1; e <= elementCount; ++e) {
        const std::vector<int>& f = faces[static_cast<std::size_t>(e - 1)];
        elementIds[static_cast<std::size_t>(e)] = e;
        for (std::size_t k = 0; k < f.size(); ++k) {
            int position = 0;
            map.Lookup(f[k], &position);
            conn[4 * static_cast<std::size_t>(e) + k] = position;
        }
        attr[4 * static_cast<std::size_t>(e)] = 1;
        attr[4 * static_cast<std::size_t>(e) + 1] = 1;
        attr[4 * static_cast<std::size_t>(e) + 3] = f.size() == 3 ? 2 : 1;
    }
    map.Clear();
    plate.mesh = std::make_unique<DisplayMesh>(nodeCount, elementCount, maxId, elementCount, ids.data(),
                                               elementIds.data(), props.data(), xyz.data(), conn.data(), attr.data());
    return plate;
}

class PlateCounts : public ::testing::TestWithParam<bool> {};

TEST_P(PlateCounts, NodesElementsEdgesAndBoundariesAgreeWithGmshAndEuler)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
    testsupport::TempDir dir("plate");
    const GmshPlate plate = MeshPlate(dir, GetParam());
    const DisplayMesh& mesh = *plate.mesh;
    const int faces = plate.typeCounts.count(2) ? plate.typeCounts.at(2) : 0;
    const int quads = plate.typeCounts.count(3) ? plate.typeCounts.at(3) : 0;
    const int boundaryLines = plate.typeCounts.at(1);
    const int points = plate.typeCounts.at(15);
    ASSERT_GT(mesh.GetElementCount(), 100);
    if (GetParam()) {
        EXPECT_GT(mesh.GetQuadCount(), mesh.GetTriangleCount());
    }
    EXPECT_EQ(mesh.GetNodeCount(), plate.gmshNodes);
    EXPECT_EQ(mesh.GetElementCount() + boundaryLines + points, plate.gmshElements);
    EXPECT_EQ(mesh.GetTriangleCount(), faces);
    EXPECT_EQ(mesh.GetQuadCount(), quads);

    ElementAdjacency adjacency(mesh);
    int freeEdges = 0;
    for (int e = 1; e <= adjacency.GetEdgeCount(); ++e) freeEdges += adjacency.IsFreeEdge(e) ? 1 : 0;
    // A plate with three holes: V - E + F = 1 - 3.
    EXPECT_EQ(mesh.GetNodeCount() - adjacency.GetEdgeCount() + mesh.GetElementCount(), -2);
    EXPECT_EQ(freeEdges, boundaryLines);
    EXPECT_EQ(2 * adjacency.GetEdgeCount(), 3 * mesh.GetTriangleCount() + 4 * mesh.GetQuadCount() + freeEdges);
    const FreeEdgeLoops loops = FreeEdgeLoops::Trace(mesh);
    EXPECT_EQ(loops.GetLoopCount(), 4);
    EXPECT_EQ(loops.GetNodeListSize(), freeEdges);
    // Flat plate: every normal along z, all one way.
    for (int i = 1; i <= mesh.GetNodeCount(); ++i) EXPECT_NEAR(std::fabs(mesh.GetNodeNormal(i)[2]), 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(TrianglesAndQuads, PlateCounts, ::testing::Values(false, true));

// A random perspective view looking at the origin from a distance.
ViewState RandomView(std::mt19937& rng)
{
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    ViewState v;
    v.viewport[0] = 10;
    v.viewport[1] = 20;
    v.viewport[2] = 800;
    v.viewport[3] = 600;
    const double a = angle(rng), b = angle(rng) / 3.0;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // Rotation about z, then x, then a shift away from the eye (column-major).
    const double r[9] = {ca, -sa, 0, cb * sa, cb * ca, -sb, sb * sa, sb * ca, cb};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) v.modelview[4 * c + row] = r[3 * row + c];
    v.modelview[12] = -100.0;
    v.modelview[13] = -60.0;
    v.modelview[14] = -600.0;
    v.modelview[15] = 1.0;
    const double n = 10.0, f = 2000.0, t = 4.0, rr = t * 800.0 / 600.0;
    for (double& x : v.projection) x = 0.0;
    v.projection[0] = n / rr;
    v.projection[5] = n / t;
    v.projection[10] = -(f + n) / (f - n);
    v.projection[11] = -1.0;
    v.projection[14] = -2.0 * f * n / (f - n);
    return v;
}

TEST(ViewStateTest, ProjectAndUnprojectAgreeWithGlu)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-150.0, 150.0);
    for (int view = 0; view < 20; ++view) {
        const ViewState v = RandomView(rng);
        for (int k = 0; k < 50; ++k) {
            const double x = coord(rng), y = coord(rng), z = coord(rng) / 5;
            double wx, wy, wz, gx, gy, gz;
            ASSERT_TRUE(v.Project(x, y, z, wx, wy, wz));
            ASSERT_EQ(gluProject(x, y, z, v.modelview, v.projection, v.viewport, &gx, &gy, &gz), GL_TRUE);
            EXPECT_NEAR(wx, gx, 1e-9);
            EXPECT_NEAR(wy, gy, 1e-9);
            EXPECT_NEAR(wz, gz, 1e-12);
            double ux, uy, uz, hx, hy, hz;
            ASSERT_TRUE(v.UnProject(gx, gy, gz, ux, uy, uz));
            ASSERT_EQ(gluUnProject(gx, gy, gz, v.modelview, v.projection, v.viewport, &hx, &hy, &hz), GL_TRUE);
            EXPECT_NEAR(ux, hx, 1e-6);
            EXPECT_NEAR(uy, hy, 1e-6);
            EXPECT_NEAR(uz, hz, 1e-6);
            EXPECT_NEAR(ux, x, 1e-5);
        }
    }
}

TEST(DisplayMeshPickTest, PickedPointsLieOnTheMeshUnderTheCursor)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
    testsupport::TempDir dir("pick");
    GmshPlate plate = MeshPlate(dir, true);
    DisplayMesh& mesh = *plate.mesh;
    std::mt19937 rng(11);
    int picked = 0;
    for (int view = 0; view < 5; ++view) {
        const ViewState v = RandomView(rng);
        mesh.ProjectToScreen(v);
        std::uniform_int_distribution<int> element(1, mesh.GetElementCount());
        std::uniform_real_distribution<double> w(0.1, 0.9);
        for (int k = 0; k < 40; ++k) {
            // A window point inside the projection of an element's first sub-triangle.
            const int e = element(rng);
            const int* c = mesh.ElementNodes(e);
            double px[3], py[3], pz[3];
            for (int j = 0; j < 3; ++j) {
                const double* p = mesh.NodeCoords(c[j]);
                gluProject(p[0], p[1], p[2], v.modelview, v.projection, v.viewport, &px[j], &py[j], &pz[j]);
            }
            double a = w(rng), b = w(rng);
            if (a + b > 0.95) {
                a *= 0.5;
                b *= 0.5;
            }
            const double x = px[0] + a * (px[1] - px[0]) + b * (px[2] - px[0]);
            const double y = py[0] + a * (py[1] - py[0]) + b * (py[2] - py[0]);
            double point[3];
            const int hit = mesh.PickSurfacePoint(x, y, v, point);
            ASSERT_GE(hit, 1);
            EXPECT_NEAR(point[2], 0.0, 1e-6);  // on the plate's plane
            if (hit != e) continue;
            // The 3-D point projects back onto the cursor, and is GLU's
            // unprojection of the cursor at the plane's depth.
            double gx, gy, gz;
            gluProject(point[0], point[1], point[2], v.modelview, v.projection, v.viewport, &gx, &gy, &gz);
            EXPECT_NEAR(gx, x, 1e-6);
            EXPECT_NEAR(gy, y, 1e-6);
            double ux, uy, uz;
            const double depth = pz[0] + a * (pz[1] - pz[0]) + b * (pz[2] - pz[0]);
            gluUnProject(x, y, depth, v.modelview, v.projection, v.viewport, &ux, &uy, &uz);
            EXPECT_NEAR(point[0], ux, 1e-4);
            EXPECT_NEAR(point[1], uy, 1e-4);
            ++picked;
        }
    }
    // Window centres are integers: a neighbour may win now and then, most picks find the element.
    EXPECT_GT(picked, 150);
}

// Two quads side by side and a triangle behind them, in the z = 0 plane
// looked at straight down with an orthographic view of 1 pixel per unit.
std::unique_ptr<DisplayMesh> SmallMesh()
{
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double xyz[] = {0, 0, 0, 0, 0, 0, 10, 0, 0, 20, 0, 0, 0, 10, 0, 10, 10, 0, 20, 10, 0,
                          2, 2, -5, 8, 2, -5, 2, 8, -5};
    const int conn[] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 7, 8, 9, 0};
    const int attr[] = {0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2};
    const int eids[] = {0, 1, 2, 3};
    const int props[] = {0, 1, 1, 1};
    return std::make_unique<DisplayMesh>(9, 3, 9, 3, ids, eids, props, xyz, conn, attr);
}

ViewState TopView()
{
    ViewState v;
    v.viewport[2] = 128;
    v.viewport[3] = 128;
    // Orthographic 0..128 in x and y, depth -64..64 (z towards the eye):
    // whole window positions come out exact.
    for (double& x : v.projection) x = 0.0;
    v.projection[0] = 2.0 / 128;
    v.projection[5] = 2.0 / 128;
    v.projection[10] = -2.0 / 128;
    v.projection[12] = -1.0;
    v.projection[13] = -1.0;
    v.projection[15] = 1.0;
    return v;
}

TEST(DisplayMeshPickTest, CasesOfTheElementSearch)
{
    auto mesh = SmallMesh();
    EXPECT_EQ(mesh->GetTriangleCount(), 1);
    EXPECT_EQ(mesh->ElementNodes(3)[3], 7);  // the fourth entry 0 became the first node
    const ViewState v = TopView();
    mesh->ProjectToScreen(v);
    struct Case {
        double x, y;
        int element;
    } cases[] = {
        {5.5, 5.5, 1},    // inside the first quad only
        {3.5, 3.5, 3},    // inside the quad and the triangle behind it: the larger depth wins
        {15.5, 5.5, 2},   // inside the second quad
        {10, 10, 2},      // exactly on the last corner of element 2 (tested before element 1)
        {60, 60, 2},      // outside everything: the nearest window centre
    };
    for (const Case& c : cases) EXPECT_EQ(mesh->FindElementAt(c.x, c.y), c.element) << c.x << "," << c.y;
    double point[3];
    EXPECT_EQ(mesh->PickSurfacePoint(5.5, 5.5, v, point), 1);
    EXPECT_NEAR(point[0], 5.5, 1e-9);
    EXPECT_NEAR(point[2], 0.0, 1e-9);
    // Far outside: the point lies in the plane of the nearest sub-triangle at mean depth.
    EXPECT_EQ(mesh->PickSurfacePoint(60, 60, v, point), 2);
    EXPECT_NEAR(point[2], 0.0, 1e-9);

    // Nearest node: Manhattan distance, the lower number on ties.
    EXPECT_EQ(mesh->FindNearestNode(5, 0), 1);
    EXPECT_EQ(mesh->FindNearestNode(9, 1), 2);
    EXPECT_NEAR(mesh->NodeDistance(1, 3), 20.0, 1e-12);
    EXPECT_EQ(mesh->NodeDistance(0, 3), -1.0);
    EXPECT_NEAR(mesh->NodeAngle(1, 2, 4), M_PI / 2, 1e-6);
    EXPECT_EQ(mesh->NodeAngle(1, 1, 4), -1.0f);   // a zero-length side
    EXPECT_EQ(mesh->NodeAngle(1, 2, 3), 0.0f);    // collinear, same direction

    DisplayMesh empty(static_cast<const BasicMesh*>(nullptr));
    EXPECT_EQ(empty.FindElementAt(1, 1), 0);
    EXPECT_EQ(empty.PickSurfacePoint(1, 1, v, point), -1);
    EXPECT_EQ(empty.FindNearestNode(1, 1), 0);
    QZVPoint3D lo, hi;
    empty.GetBoundingBox(lo, hi);
    EXPECT_FLOAT_EQ(static_cast<float>(lo.GetX()), 3.4028235e38f);
    EXPECT_FLOAT_EQ(static_cast<float>(hi.GetZ()), -3.4028235e38f);

    DisplayMesh copy(*mesh);
    QZVPoint3D corner;
    EXPECT_FALSE(copy.GetShrunkCorner(1, 0, corner));
    copy.ComputeElementCentres();
    ASSERT_TRUE(copy.GetShrunkCorner(1, 0, corner));
    EXPECT_NEAR(corner.GetX(), 5 + 0.75 * (0 - 5), 1e-12);
}

TEST(DisplayMeshPickTest, RayCrossingTable)
{
    struct Case {
        int px, py, x1, y1, x2, y2;
        bool crosses;
    } cases[] = {
        // The ray runs from the point down-left along y = x.
        {5, 5, 20, 0, 20, 10, false},  // vertical edge on the other side
        {5, 5, 0, 2, 0, -8, true},     // vertical edge the ray meets at (0, 0)
        {5, 5, 0, 0, 10, 10, false},   // on the ray's line
        {5, 5, 3, 3, 3, 3, false},     // degenerate edge
        {5, 5, 0, 10, 10, 0, true},    // through the point itself (ray parameter 0 counts)
        {5, 5, 6, 0, 16, 0, false},    // the meeting point (0, 0) lies before the edge
        {5, 5, 10, 0, 20, 10, false},  // crosses the line behind the point (ray parameter < 0)
        // A vertex on the ray counts for one of its two edges only, so the
        // click at (60, 60) is not inside the triangle (2, 2) (8, 2) (2, 8)
        // whose corner (2, 2) lies on the ray: two crossings.
        {60, 60, 2, 8, 2, 2, false},
        {60, 60, 2, 2, 8, 2, true},
        {60, 60, 8, 2, 2, 8, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RayCrossesEdge(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.crosses)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    const double tx[3] = {0, 10, 0}, ty[3] = {0, 0, 10};
    EXPECT_LT(TriangleOutsideValue(2, 2, tx, ty), 0.0);
    EXPECT_GT(TriangleOutsideValue(20, 20, tx, ty), 0.0);
    const double flat[3] = {0, 0, 0};
    EXPECT_EQ(TriangleOutsideValue(2, 2, flat, ty), 10000.0);
}

}  // namespace
