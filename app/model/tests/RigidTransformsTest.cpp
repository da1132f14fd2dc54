/*
 * Checks rotation matrices and frames on small tables of hand-worked vectors, then the rigid
 * motions of whole models, then the fitting and collecting of symmetry nodes. Matrices are judged
 * by what they do to a vector, through two small helpers, and not entry by entry. The alignment
 * test builds the same part twice, moves one copy and demands that three picked nodes bring every
 * node back. Calls that return a status give 0 for success and 1 for refusal.
 */
#include "ConditionMapping.h"
#include "GridMesh.h"
#include "LocalFrame.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVNodalConstraint.h"
#include "QZVSymmetry.h"
#include "RigidTransforms.h"
#include "SymmetryPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The product is written back into v, so v is taken by value and the caller's vector stays as it
// was.
QZVPoint3D Apply(const double m[9], QZVPoint3D v)
{
    MultiplyMatrixVector(m, v);
    return v;
}

void ExpectNear(const QZVPoint3D& a, const QZVPoint3D& b, double tol = 1e-12)
{
    EXPECT_NEAR(a.GetX(), b.GetX(), tol);
    EXPECT_NEAR(a.GetY(), b.GetY(), tol);
    EXPECT_NEAR(a.GetZ(), b.GetZ(), tol);
}

TEST(RigidTransformsTest, RotationTable)
{
    struct Case {
        double ax, ay, az;
        QZVPoint3D in, out;
    } cases[] = {
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},
        {0, 90, 0, {0, 0, 1}, {1, 0, 0}},
        {90, 0, 90, {1, 0, 0}, {0, 0, 1}},  // about z first, then about x
    };
    // The last row pins the order of the turns: z takes (1,0,0) to (0,1,0) and x takes that to
    // (0,0,1), while x first would end at (0,1,0).
    for (const Case& c : cases) {
        double m[9];
        RotationMatrixXYZ(c.ax, c.ay, c.az, m);
        ExpectNear(Apply(m, c.in), c.out);
    }
    double m[9];
    RotationBetween(QZVPoint3D(1, 0, 0), QZVPoint3D(0, 1, 0), m);
    ExpectNear(Apply(m, QZVPoint3D(1, 0, 0)), QZVPoint3D(0, 1, 0));
    RotationBetween(QZVPoint3D(0, 0, 1), QZVPoint3D(0, 1, 0), m);  // parallel to z: identity
    ExpectNear(Apply(m, QZVPoint3D(0.3, 0.4, 0.5)), QZVPoint3D(0.3, 0.4, 0.5));
    RotationBetween(QZVPoint3D(1, 2, 3), QZVPoint3D(-2, 0.5, 1), m);
    // The two inputs differ in length and a rotation keeps lengths, so only the unit directions
    // can be compared.
    ExpectNear(Apply(m, QZVPoint3D(1, 2, 3).Normalized()), QZVPoint3D(-2, 0.5, 1).Normalized(), 1e-12);

    QZVPoint3D d;
    EXPECT_EQ(DirectionInTrianglePlane({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, 0.0, d), 0);
    ExpectNear(d, QZVPoint3D(1, 0, 0));
    // The angle counts from the edge between the first two corners. A quarter turn gives -y
    // although the third corner lies towards +y, so positive angles turn away from that corner.
    DirectionInTrianglePlane({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, M_PI / 2, d);
    ExpectNear(d, QZVPoint3D(0, -1, 0));
    EXPECT_EQ(DirectionInTrianglePlane({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0, d), 1);
    EXPECT_TRUE(IsDegenerateTriangle(nullptr, &d, &d));

    // Frame a stays as constructed and acts as the identity, so both the matrix from a to b and
    // the composed frame must equal b's axes. The entries are 0 and ±1, which allows an exact
    // comparison.
    LocalFrame a, b, out;
    double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    b.SetAxes(axes);
    double f[9];
    FrameToFrameMatrix(a, b, f);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(f[k], axes[k]);
    ComposeFrames(a, b, out);
    out.GetAxes(f);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(f[k], axes[k]);
}

// A bumpy 8 x 8 mesh as a kernel part.
std::unique_ptr<QZVFEModel> Bumpy()
{
    // Eight cells a side give 81 nodes, so the node positions picked below run from 0 to 80. The
    // unequal spacing of 10 and 7 keeps x and y distinguishable.
    return GridModel(*GridMesh(8, 8, [](int i, int j) {
        return std::array<double, 3>{10.0 * i, 7.0 * j, 3.0 * std::sin(i * 0.7) * std::cos(j * 0.4)};
    }));
}

// A copy moved by a random rigid motion is laid back onto the part by three of its nodes.
TEST(RigidTransformsTest, ThreePointAlignmentOfAMovedCopy)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> angle(-180, 180), shift(-500, 500);
    // With nine nodes to a row, 10, 40 and 70 are the grid points (1,1), (4,4) and (7,7), which
    // lie on one line seen from above. Only the bumps make them a triangle, so flattening the mesh
    // would turn this pick into the collinear case.
    const int picks[][3] = {{0, 8, 80}, {10, 40, 70}, {3, 60, 77}, {1, 2, 30}};
    for (const auto& pick : picks) {
        auto part = Bumpy();
        auto moved = Bumpy();
        RotateModelAboutPoint(moved.get(), QZVPoint3D(shift(rng), shift(rng), shift(rng)), angle(rng), angle(rng),
                              angle(rng));
        TranslateModel(moved.get(), shift(rng), shift(rng), shift(rng));
        // These are copies of the positions, because the alignment moves the very nodes they were
        // read from.
        const QZVPoint3D p1 = moved->GetNode(pick[0])->GetPosition(), p2 = moved->GetNode(pick[1])->GetPosition(),
                         p3 = moved->GetNode(pick[2])->GetPosition();
        const QZVPoint3D q1 = part->GetNode(pick[0])->GetPosition(), q2 = part->GetNode(pick[1])->GetPosition(),
                         q3 = part->GetNode(pick[2])->GetPosition();
        AlignByThreePoints(moved.get(), &p1, &p2, &p3, &q1, &q2, &q3);
        double worst = 0.0;
        for (int i = 0; i < part->GetNodeCount(); ++i)
            worst = std::max(worst, moved->GetNode(i)->DistanceTo(part->GetNode(i)->GetPosition()));
        // The distance is taken over all nodes, not just the three picked. The tolerance is wider
        // than that of ExpectNear because shifts of up to 500 cost digits in rounding.
        EXPECT_LT(worst, 1e-9) << pick[0] << " " << pick[1] << " " << pick[2];
    }
    // Collinear source points leave the mesh where it is.
    auto part = Bumpy();
    const QZVPoint3D before = part->GetNode(5)->GetPosition();
    const QZVPoint3D a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), q(5, 5, 5);
    AlignByThreePoints(part.get(), &a, &b, &c, &q, &b, &a);
    ExpectNear(part->GetNode(5)->GetPosition(), before);
    // Onto itself: unchanged; onto a translated copy: a pure translation.
    const QZVPoint3D t1(0, 0, 1), t2(3, 0, 1), t3(0, 4, 1);
    const QZVPoint3D up(0, 1, 0);
    // The target triangle has sides 3 and 4 where the source has 1 and 1. The mesh must not be
    // scaled: the first point fixes the shift of (0,0,1), the others only give directions, which
    // already agree.
    AlignByThreePoints(part.get(), &a, &b, &up, &t1, &t2, &t3);
    ExpectNear(part->GetNode(5)->GetPosition(), before + QZVPoint3D(0, 0, 1), 1e-12);

}

// A symmetry condition on nodes of the edge y = 0 of a flat 4 x 4 grid.
TEST(SymmetryPlaneTest, FitCollectAndSet)
{
    auto part = GridModel(*GridMesh(4, 4, UnitSquares));
    QZVSymmetry symmetry(part.get());
    int plane = -1;
    QZVPoint3D normal;
    EXPECT_EQ(FitSymmetryPlane(&symmetry, plane, normal), 1);  // no records: not valid
    symmetry.AppendConstraint(new QZVNodalConstraint(part->GetNode(1)));
    symmetry.AppendConstraint(new QZVNodalConstraint(part->GetNode(2)));
    // Nodes 1 and 2 differ only in x. The sign of the fitted normal is left open, hence the
    // absolute value below.
    ASSERT_EQ(FitSymmetryPlane(&symmetry, plane, normal), 0);
    EXPECT_EQ(plane, 2);
    EXPECT_NEAR(std::fabs(normal.GetY()), 1.0, 1e-12);
    // The numbering here differs from that of the fit: the y normal belongs to plane 1 in this
    // call, while the fit reported 2.
    SymmetryPlaneNormal(1, normal);
    ExpectNear(normal, QZVPoint3D(0, 1, 0));
    // Two records are already there and five nodes lie on the edge, so a total of five shows that
    // the first two are not doubled.
    ASSERT_EQ(CollectSymmetryPlaneNodes(&symmetry, 1), 0);
    ASSERT_EQ(symmetry.GetConstraints().size(), 5u);  // the boundary nodes at y = 0
    for (const QZVNodalConstraint* record : symmetry.GetConstraints()) EXPECT_EQ(record->GetNode()->GetY(), 0.0);
    EXPECT_EQ(CollectSymmetryPlaneNodes(&symmetry, 0), 1);
    EXPECT_EQ(SetSymmetryPlane(&symmetry, 1), 0);
    EXPECT_EQ(symmetry.GetSymmetryPlane(), 1);
    EXPECT_EQ(SetSymmetryPlane(nullptr, 1), 1);
    std::vector<QZVNode*> inPlane;
    // The rows are one unit apart, so a distance of 0.5 takes the row y = 4 and leaves out y = 3.
    EXPECT_EQ(CollectBoundaryNodesInPlane(QZVPoint3D(0, 4, 0), QZVPoint3D(0, 1, 0), 0.5, part.get(), inPlane), 0);
    EXPECT_EQ(inPlane.size(), 5u);
}

}  // namespace
