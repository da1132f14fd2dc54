/*
 * Checks the tipping solvers, the undercut check, the mean direction and the part rotation on
 * small meshes whose right answers can be worked out by hand. The meshes come from grid, which
 * lays out nodes and quadrilaterals and lets a callback place them, or from short literal arrays.
 * Solvers fill a frame, two flags, a count and an angle; several tests start these from values the
 * solver should not produce, so that an output left unwritten shows. MeshPart takes the place of a
 * real part and records the calls of RotatePartModel.
 */
#include "AffineTransform.h"
#include "BasicMesh.h"
#include "DirectionTipping.h"
#include "ElementNormals.h"
#include "MeanDirection.h"
#include "OptimalTipping.h"
#include "PartRotation.h"
#include "QZVPoint3D.h"
#include "RotatablePart.h"
#include "SymmetryDirectionTipping.h"
#include "SymmetryOptimalTipping.h"
#include "UndercutCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Quadrilateral grid of nx x ny elements over [x0, x0 + nx] x [y0, y0 + ny],
// each node mapped by place.
BasicMesh grid(int nx, int ny, double x0, double y0, const std::function<QZVPoint3D(double, double)>& place)
{
    // Node numbers start at 1, so the first three values are an unused slot for node 0.
    std::vector<double> xyz(3);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const QZVPoint3D p = place(x0 + i, y0 + j);
            xyz.insert(xyz.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
    std::vector<int> nodes(4);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // The lower left node of the element; in a 4 x 4 grid i = 1, j = 2 gives 2 * 5 + 1 + 1
            // = 12 and the nodes 12, 13, 18, 17. This order is counterclockwise in x and y, which
            // makes the normals of a flat grid point to +z.
            const int n = j * (nx + 1) + i + 1;
            nodes.insert(nodes.end(), {n, n + 1, n + nx + 2, n + nx + 1});
        }
    return BasicMesh((nx + 1) * (ny + 1), nx * ny, xyz.data(), nodes.data(), nullptr);
}

BasicMesh flatPlate(bool upsideDown = false)
{
    // Swapping x and y mirrors the plate onto itself but reverses the winding of its elements, so
    // the normals turn to -z.
    return grid(4, 4, -2.0, -2.0, [&](double x, double y) { return QZVPoint3D(upsideDown ? y : x, upsideDown ? x : y, 0.0); });
}

// A part model of a mesh alone, recording what the rotation hands it.
struct MeshPart : RotatablePart {
    explicit MeshPart(BasicMesh m) : mesh(std::move(m)) { UpdatePartBounds(*this); }
    BasicMesh& DisplayMesh() override { return mesh; }
    bool IsNoMove() const override { return noMove; }
    float* Bounds() override { return bounds; }
    void SetCentre(const float c[3], bool both) override
    {
        std::copy(c, c + 3, centre);
        if (both)
            std::copy(c, c + 3, centre2);
    }
    double* Transform() override { return transform; }
    void ForEachMovedPoint(const std::function<void(QZVPoint3D&)>& move) override
    {
        for (QZVPoint3D& p : points)
            move(p);
    }
    void SetCoordinateSystem(const double axes[3][3], const double o[3], const double own[3]) override
    {
        std::copy(&axes[0][0], &axes[0][0] + 9, &system[0][0]);
        std::copy(o, o + 3, origin);
        std::copy(own, own + 3, ownPoint);
    }
    void RecomputeNormals() override { ++normalRuns; }

    BasicMesh mesh;
    bool noMove = false;
    float bounds[6] = {};
    float centre[3] = {}, centre2[3] = {};
    double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<QZVPoint3D> points;
    double system[3][3] = {}, origin[3] = {}, ownPoint[3] = {};
    int normalRuns = 0;
};

struct Solution {
    AffineTransform frame;
    int flags[2] = {0, 0};
    int count = -1;
    double angle = -1.0;
};

Solution solve(TippingSolver&& solver)
{
    Solution s;
    solver.Solve(s.frame, s.flags, s.count, s.angle);
    return s;
}

void expectRows(const AffineTransform& frame, const double rows[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(frame.Get(r, c), rows[r][c], 1e-12) << "row " << r << " column " << c;
}

// Runs each solver on a plate whose frame is known. The expected rows are the frame's axes, with z
// along the mean normal; for the symmetry cases x is the plane normal (0, 1, 0) and y = z cross x
// = (-1, 0, 0).
TEST(Tipping, SolversOnAFlatPlate)
{
    const BasicMesh plate = flatPlate();
    const BasicMesh flipped = flatPlate(true); // normals (0, 0, -1)
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double down[3][3] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    const double kind1[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TippingSolver>()> make;
        const double (*rows)[3];
        int symmetryFlag;
    };
    // In the case with (0, 0.6, 0.8) the part along the plane normal, 0.6, drops out, and the
    // remaining (0, 0, 0.8) at unit length is the z row (0, 0, 1).
    const Case cases[] = {
        {"optimal", [&] { return std::make_unique<OptimalTipping>(plate); }, identity, 0},
        {"given (0, 0, -1) is reversed", [&] { return std::make_unique<DirectionTipping>(plate, Vec(0, 0, -1)); },
            identity, 0},
        {"mean normal down", [&] { return std::make_unique<OptimalTipping>(flipped); }, down, 0},
        {"symmetry kind 1 with (0, 0.6, 0.8)",
            [&] { return std::make_unique<SymmetryDirectionTipping>(plate, Vec(0, 0.6, 0.8), PlaneEquation(0, 1, 0, 0)); },
            kind1, 1},
        {"symmetry kind 1, optimal",
            [&] { return std::make_unique<SymmetryOptimalTipping>(plate, PlaneEquation(0, 1, 0, 0)); }, kind1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AffineTransform frame;
        // flags[0] starts at 1 and has to come back as 0, so a solver that leaves it alone fails
        // the check.
        int flags[2] = {1, 0};
        int count = -1;
        double angle = -1.0;
        c.make()->Solve(frame, flags, count, angle);
        expectRows(frame, c.rows);
        EXPECT_EQ(flags[0], 0);
        EXPECT_EQ(flags[1], c.symmetryFlag);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(angle, 0.0);
    }
}

TEST(Tipping, FrameOriginIsTheTippedLowerCorner)
{
    const BasicMesh plate = flatPlate();
    const QZVPoint3D o = solve(OptimalTipping(plate)).frame.ToGlobal(QZVPoint3D(0, 0, 0));
    EXPECT_NEAR(o.GetX(), -2.0, 1e-12);
    EXPECT_NEAR(o.GetY(), -2.0, 1e-12);
    EXPECT_NEAR(o.GetZ(), 0.0, 1e-12);
}

TEST(Tipping, DirectionAlongTheSymmetryNormalFailsWithoutWriting)
{
    const BasicMesh plate = flatPlate();
    AffineTransform frame;
    int flags[2] = {0, 1}, count = 7;
    double angle = 3.0;
    // The direction equals the plane normal, so nothing of it is left within the symmetry plane to
    // serve as z.
    SymmetryDirectionTipping solver(plate, Vec(1, 0, 0), PlaneEquation(1, 0, 0, 0));
    try {
        solver.Solve(frame, flags, count, angle);
        FAIL() << "no failure";
    } catch (int code) {
        EXPECT_EQ(code, 20113);
    }
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    expectRows(frame, identity);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(angle, 3.0);
}

TEST(Tipping, TiltedPlateComesBackFlat)
{
    const double a = 30.0 * kPi / 180.0;
    // The plate is tilted by 30 degrees about x and shifted, giving the normal (0, -sin 30, cos
    // 30) = (0, -0.5, 0.866).
    MeshPart part(grid(10, 10, -5.0, -5.0,
        [&](double x, double y) { return QZVPoint3D(x + 3.0, y * std::cos(a) + 1.0, y * std::sin(a) - 2.0); }));
    const double* first = part.mesh.NodeCoords(1);
    part.points.emplace_back(first[0], first[1], first[2]);
    AffineTransform frame;
    int flags[2] = {0, 0}, count = -1;
    double angle = 0.0;
    OptimalTipping(part.mesh).Solve(frame, flags, count, angle);
    EXPECT_EQ(count, 0);
    double rotation[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation[3 * r + c] = frame.Get(r, c);
    RotatePartModel(part, rotation);
    const ElementNormals normals(part.mesh);
    for (int e = 1; e <= normals.GetCount(); ++e) {
        const double* n = normals.NormalData(e);
        EXPECT_NEAR(n[0], 0.0, 1e-9);
        EXPECT_NEAR(n[1], 0.0, 1e-9);
        EXPECT_NEAR(n[2], 1.0, 1e-9);
    }
    EXPECT_EQ(UndercutCheck(normals, Vec(0, 0, 1)).GetCount(), 0);
    EXPECT_EQ(part.normalRuns, 1);
    // Lines and mapped points turn with the mesh: the point stays on node 1.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(part.points[0].GetComponent(k), part.mesh.NodeCoords(1)[k], 1e-9);
}

// A sphere of radius 10 from latitude -10 to 90 degrees, rows of nodes every
// 10 degrees of latitude (the equator among them) and 36 columns.
BasicMesh sphereBand()
{
    // j runs from -1 to 8, so the rows of nodes lie at latitudes -10 to 80 and the cap above stays
    // open. Columns 0 and 36 meet at the same place but keep separate nodes.
    return grid(36, 9, 0.0, -1.0, [](double i, double j) {
        const double lon = i * 10.0 * kPi / 180.0, lat = j * 10.0 * kPi / 180.0;
        return QZVPoint3D(10.0 * std::cos(lat) * std::cos(lon), 10.0 * std::cos(lat) * std::sin(lon), 10.0 * std::sin(lat));
    });
}

TEST(Tipping, SphereBandUndercutIsTheBandBelowTheEquator)
{
    const BasicMesh band = sphereBand();
    const Solution tipped = solve(OptimalTipping(band));
    EXPECT_NEAR(tipped.frame.Get(2, 2), 1.0, 1e-12);
    // An element is below when its corner heights add up to less than 0. Only the row between
    // latitudes -10 and 0 qualifies, with two corners at z = -1.74 and two at 0, hence 36
    // elements.
    int below = 0;
    for (int e = 1; e <= band.GetElementCount(); ++e) {
        double z = 0.0;
        for (int k = 0; k < 4; ++k)
            z += band.NodeCoords(band.ElementNodes(e)[k])[2];
        below += z < 0.0;
    }
    EXPECT_EQ(below, 36);
    EXPECT_EQ(tipped.count, below);
    EXPECT_NEAR(tipped.angle, 5.0, 0.5); // the lowest row's normals point 5 degrees down
}

TEST(Tipping, SymmetryPlaneBecomesTheFramePlaneXZero)
{
    // A plate symmetric about y = 0, tilted about y: the y = 0 nodes lie in x = 0 of the frame.
    const BasicMesh plate = grid(6, 6, -3.0, -3.0, [](double x, double y) { return QZVPoint3D(x, y, 0.5 * x + 4.0); });
    const Solution tipped = solve(SymmetryOptimalTipping(plate, PlaneEquation(0, 1, 0, 0)));
    const AffineTransform& frame = tipped.frame;
    EXPECT_EQ(tipped.flags[1], 1);
    for (int i = 1; i <= plate.GetNodeCount(); ++i) {
        const double* p = plate.NodeCoords(i);
        if (p[1] == 0.0) {
            EXPECT_NEAR(frame.ToLocal(QZVPoint3D(p[0], p[1], p[2])).GetX(), 0.0, 1e-12);
        }
    }
    // The plate z = 0.5 x + 4 has a normal along (-0.5, 0, 1), so twice the x component is minus
    // the z component.
    EXPECT_NEAR(frame.Get(2, 0) * 2.0, -frame.Get(2, 2), 1e-12) << "z is the plate normal";
}

TEST(Orientation, UndercutMeanAndPlane)
{
    // Three triangles with normals (0, 0, 1), (0, 0, -1), (1, 0, 0).
    const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The first four values belong to the unused element 0; a triangle is given as a four-node
    // entry that repeats its first node.
    const int nodes[] = {0, 0, 0, 0, 1, 2, 3, 1, 1, 3, 2, 1, 1, 3, 4, 1};
    const BasicMesh mesh(4, 3, xyz, nodes, nullptr);
    const ElementNormals normals(mesh);
    const UndercutCheck check(normals, Vec(0, 0, 1));
    // The dot products with (0, 0, 1) are 1, -1 and 0; a normal at a right angle is not undercut,
    // so one element remains.
    EXPECT_EQ(check.GetCount(), 1);
    // acos(-1) less pi / 2 comes within rounding of 90 degrees and becomes 90 exactly as a float.
    EXPECT_EQ(check.GetMaxAngle(), 90.0f);
    EXPECT_EQ(check.GetFlag(2), 1);

    const double opposite[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int pair[] = {0, 0, 0, 0, 1, 2, 3, 1, 1, 3, 2, 1};
    MeanDirection mean;
    mean.Compute(ElementNormals(BasicMesh(3, 2, opposite, pair, nullptr)));
    EXPECT_EQ(mean.ToVec().Length(), 0.0);

    // More nodes below y = 0 turn the plane round.
    const BasicMesh low = grid(2, 3, 0.0, -3.0, [](double x, double y) { return QZVPoint3D(x, y, 0.0); });
    PlaneEquation plane(0, 1, 0, 0);
    // Nine nodes lie at y = -3 to -1 and three on the plane itself, none above, so the normal
    // flips from (0, 1, 0) to (0, -1, 0).
    OptimalTipping(low).OrientPlane(plane);
    EXPECT_EQ(plane.Normal()[1], -1.0);
    EXPECT_EQ(plane.Offset(), 0.0);
}

TEST(PartRotation, Cases)
{
    // z = x y / 2 reaches 2 at the corner (2, 2), so the bounding box is (0, 0, 0)-(2, 2, 2) with
    // the centre (1, 1, 1), the point the turn leaves in place.
    const auto box = [] { return grid(2, 2, 0.0, 0.0, [](double x, double y) { return QZVPoint3D(x, y, x * y / 2.0); }); };
    {
        SCOPED_TRACE("identity");
        MeshPart part(box());
        const std::vector<double> before = part.mesh.Coordinates();
        double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        RotatePartModel(part, r);
        EXPECT_EQ(part.mesh.Coordinates(), before);
        EXPECT_EQ(part.transform[3], 0.0);
        EXPECT_EQ(part.normalRuns, 1);
    }
    {
        SCOPED_TRACE("row not of unit length");
        MeshPart part(box());
        // The first row has length 1.002; the matrix has to be refused before the normals are
        // recomputed.
        double r[9] = {1.002, 0, 0, 0, 1, 0, 0, 0, 1};
        RotatePartModel(part, r);
        EXPECT_EQ(part.normalRuns, 0);
    }
    {
        SCOPED_TRACE("quarter turn about z on a box (0, 0, 0)-(2, 2, 2)");
        MeshPart part(box());
        double r[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        RotatePartModel(part, r);
        const double* n1 = part.mesh.NodeCoords(1); // was (0, 0, 0)
        // Relative to the centre, node 1 is (-1, -1, -1); the turn maps (x, y) to (-y, x), giving
        // (1, -1, -1), which is (2, 0, 0) in space.
        EXPECT_NEAR(n1[0], 2.0, 1e-12);
        EXPECT_NEAR(n1[1], 0.0, 1e-12);
        EXPECT_NEAR(n1[2], 0.0, 1e-12);
        // (1, 1, 1) stays: translation (2, 0, 0) with the turn.
        EXPECT_NEAR(part.transform[3], 2.0, 1e-12);
        EXPECT_NEAR(part.transform[7], 0.0, 1e-12);
        EXPECT_NEAR(part.origin[0], 2.0, 1e-12);
        EXPECT_NEAR(part.system[0][1], -1.0, 1e-12);
        EXPECT_EQ(part.centre2[0], 1.0f);
    }
    {
        SCOPED_TRACE("no-move flag");
        MeshPart part(box());
        part.noMove = true;
        part.bounds[0] = 99.0f; // refreshed all the same
        const std::vector<double> before = part.mesh.Coordinates();
        double r[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        RotatePartModel(part, r);
        EXPECT_EQ(part.mesh.Coordinates(), before);
        EXPECT_EQ(part.transform[0], 1.0);
        EXPECT_EQ(part.bounds[0], 0.0f);
        EXPECT_EQ(part.normalRuns, 1);
        // system starts as zeros, so a 1 here shows that the coordinate system is set, with
        // unturned axes, even for a part that must not move.
        EXPECT_EQ(part.system[0][0], 1.0);
    }
}

} // namespace
