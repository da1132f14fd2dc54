/*
 * Checks how a document turns its part: by angles, under a symmetry plane, towards a given
 * direction, and back again. A fixture builds a small curved mesh with a finite-element part and
 * one condition line, then records the node coordinates as a baseline. The tests issue document
 * commands and measure the largest coordinate change from that baseline, or read the nodes
 * directly. View requests are read from the document, hints and cancelled view modes from the
 * recording UI.
 */
#include "ShellTestSupport.h"

#include "GridMesh.h"
#include "PartModel.h"
#include "Polyline.h"
#include "PolylinePoint.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVSymmetry.h"
#include "RigidTransforms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A curved, lopsided part: its bounding-box centre moves when it turns.
std::array<double, 3> Lopsided(int i, int j)
{
    return {1.5 * i, 0.7 * j + 0.1 * i * i, 0.2 * i * i * i / 10.0 + 0.05 * j};
}

struct OrientationFixture {
    OrientationFixture()
    {
        doc.m_partModel = std::make_unique<PartModel>();
        PartModel& m = *doc.m_partModel;
        m.m_mesh = GridMesh(5, 3, Lopsided).release();
        BuildFEModel(*m.m_mesh, *m.GetFePart());
        auto* line = new Polyline;
        line->AddPoint(new PolylinePoint(1.0, 2.0, 0.5));
        m.m_conditionLines.push_back(line);
        // Taken last, since the baseline needs the mesh in place and not yet turned.
        original = Nodes();
    }
    std::vector<double> Nodes() const
    {
        const DisplayMesh& mesh = *doc.m_partModel->m_mesh;
        std::vector<double> xyz;
        // Node numbers start at 1, so coordinate c of node n lands at index 3 * (n - 1) + c.
        for (int i = 1; i <= mesh.GetNodeCount(); ++i)
            xyz.insert(xyz.end(), mesh.NodeCoords(i), mesh.NodeCoords(i) + 3);
        return xyz;
    }
    // The largest change of a single coordinate, not a distance: a node moved by (3, 4, 0) counts
    // 4, not 5. It pairs entries by index, so it holds only while the mesh is the one the baseline
    // was taken from.
    double Deviation() const
    {
        const std::vector<double> now = Nodes();
        double worst = 0.0;
        for (std::size_t k = 0; k < now.size(); ++k)
            worst = std::max(worst, std::abs(now[k] - original[k]));
        return worst;
    }
    QZVSymmetry* AddSymmetry(int plane)
    {
        PartModel& m = *doc.m_partModel;
        m.GetEntities()->AddNew(14);
        auto* s = dynamic_cast<QZVSymmetry*>(m.GetEntities()->FindLast(14));
        s->SetSymmetryPlane(plane);
        s->AppendConstraint(new QZVNodalConstraint(m.m_fePart->GetNode(1)));
        s->SetActive(true);
        return s;
    }

    // Declared before the document, which is built from both and holds the address of ui; members
    // are destroyed in reverse, so ui outlives it.
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
    std::vector<double> original;
};

TEST(DocOrientation, RotateByAnglesThenReset)
{
    OrientationFixture x;
    x.doc.RotateByAngles(10, 20, 30);
    EXPECT_GT(x.Deviation(), 0.5);
    EXPECT_EQ(x.doc.m_viewRefitRequest, 1);
    EXPECT_EQ(x.doc.m_viewResetRequest, 1);
    EXPECT_EQ(x.ui.hints.back(), 0);
    // The finite-element part follows the mesh.
    const QZVNode* n = x.doc.m_partModel->m_fePart->GetNode(6);  // 0-based: mesh node 7
    const double* p = x.doc.m_partModel->m_mesh->NodeCoords(7);
    EXPECT_DOUBLE_EQ(n->GetX(), p[0]);
    EXPECT_DOUBLE_EQ(n->GetZ(), p[2]);
    // Further turns on top of the first: the reset has to undo all three, not just the last.
    x.doc.RotateByAngles(-45, 5, 170);
    x.doc.RotateByAngles(0, 90, 0);
    x.doc.ResetOrientation();
    EXPECT_LE(x.Deviation(), 1e-9);
    // Compared exactly, unlike the coordinates: a matrix merely multiplied back to nearly the
    // identity would fail.
    const std::array<double, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(x.doc.m_partModel->m_orientationMatrix, identity);
    const PolylinePoint* q = x.doc.m_partModel->m_conditionLines[0]->GetPoint(0);
    EXPECT_NEAR(q->GetX(), 1.0, 1e-9);
    EXPECT_NEAR(q->GetY(), 2.0, 1e-9);
    EXPECT_NEAR(q->GetZ(), 0.5, 1e-9);
    EXPECT_NEAR(x.doc.m_partModel->m_fePart->GetNode(6)->GetY(), x.original[3 * 6 + 1], 1e-9);
}

TEST(DocOrientation, ZeroAnglesBackUpAndChangeNothing)
{
    OrientationFixture x;
    x.doc.RotateByAngles(0, 0, 0);
    EXPECT_NE(x.doc.m_meshBackup, nullptr);
    EXPECT_EQ(x.Deviation(), 0.0);
    EXPECT_TRUE(x.ui.hints.empty());
}

TEST(DocOrientation, SymmetryPlaneKeepsOnlyItsAngle)
{
    // Plane x = 0 keeps the turn about x; compare with that turn alone on a second part.
    OrientationFixture x, y;
    x.AddSymmetry(2);
    x.doc.RotateByAngles(10, 20, 30);
    y.doc.RotateByAngles(10, 0, 0);
    const std::vector<double> a = x.Nodes(), b = y.Nodes();
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_NEAR(a[k], b[k], 1e-12);
    // Reset deactivates the symmetry entity and goes back all the same.
    auto* s = dynamic_cast<QZVSymmetry*>(x.doc.m_partModel->GetEntities()->FindLast(14));
    ASSERT_NE(s, nullptr);
    // s is read after this call, so the reset must leave the entity in the list and only switch it
    // off.
    x.doc.ResetOrientation();
    EXPECT_FALSE(s->IsActive());
    EXPECT_LE(x.Deviation(), 1e-9);
    // A symmetry entity of no plane refuses the command.
    OrientationFixture z;
    z.AddSymmetry(0);
    z.doc.RotateByAngles(10, 0, 0);
    EXPECT_EQ(z.Deviation(), 0.0);
}

TEST(DocOrientation, OrientToDirectionTurnsItIntoTheDrawDirection)
{
    OrientationFixture x;
    // A flat square plate whose normal is (0, 1, 1): afterwards its normal is the z axis.
    PartModel& m = *x.doc.m_partModel;
    delete m.m_mesh;
    // The edges run along (1, 0, 0) and (0, 0.7, -0.7); their cross product is (0, 0.7, 0.7), the
    // normal named above.
    m.m_mesh = GridMesh(4, 4, [](int i, int j) { return std::array<double, 3>{1.0 * i, 0.7 * j, -0.7 * j}; }).release();
    // Not a unit vector: only its direction should count.
    x.doc.OrientToDirection(0, 2, 2);
    // Bound after the swap and still read after the reset, so the reset must keep this mesh
    // object.
    const DisplayMesh& mesh = *m.m_mesh;
    for (int i = 2; i <= mesh.GetNodeCount(); ++i)
        EXPECT_NEAR(mesh.NodeCoords(i)[2], mesh.NodeCoords(1)[2], 1e-9) << i;
    x.doc.ResetOrientation();
    // Node 25 is the last of 5 x 5, at i = j = 4, where z = -0.7 * 4 = -2.8.
    EXPECT_NEAR(mesh.NodeCoords(25)[2], -2.8, 1e-9);
}

TEST(DocOrientation, SpringbackPickModeCancelsTheViewMode)
{
    OrientationFixture x;
    x.doc.SetSpringbackPickMode(2);
    EXPECT_EQ(x.doc.m_springbackPickMode, 2);
    EXPECT_EQ(x.ui.viewModesCancelled, 1);
}

}  // namespace
