/*
 * Finds the frame whose z row is the draw direction of a part and measures the undercut along it.
 * The Solve methods differ in where the direction comes from: a given vector or the mean element
 * normal, either free or projected into a symmetry plane. The free solvers set the rows with
 * FreeRows, the symmetry solvers go through SolveInPlane, and both end in Finish. Finish needs the
 * rows already set, because it derives the origin and the undercut from them.
 */
#include "TippingSolver.h"

#include "AffineTransform.h"
#include "BasicMesh.h"
#include "BoundingBox.h"
#include "DirectionTipping.h"
#include "ElementNormals.h"
#include "MeanDirection.h"
#include "OptimalTipping.h"
#include "SymmetryDirectionTipping.h"
#include "SymmetryOptimalTipping.h"
#include "UndercutCheck.h"

#include <cmath>

namespace {

void setRow(AffineTransform& frame, int i, const Vec& v)
{
    const double row[3] = {v.X(), v.Y(), v.Z()};
    frame.SetRow(i, row);
}

Vec normalised(Vec v)
{
    v.Normalize();
    return v;
}

// Rows of a symmetry solver: x the plane normal, y = z x n, z.
void symmetryRows(const Vec& z, const PlaneEquation& plane, AffineTransform& frame)
{
    // Expects z of unit length and perpendicular to n. Then z x n has unit length too and the rows
    // form a right-handed frame without further scaling.
    const Vec n = plane.NormalVec();
    setRow(frame, 0, n);
    setRow(frame, 1, z.Cross(n));
    setRow(frame, 2, z);
}

} // namespace

void TippingSolver::FrameBounds(const AffineTransform& frame, BoundingBox& box) const
{
    box.Reset();
    for (int i = 1; i <= m_mesh.GetNodeCount(); ++i) {
        const double* p = m_mesh.NodeCoords(i);
        box.Add(frame.ToLocal(QZVPoint3D(p[0], p[1], p[2])));
    }
}

void TippingSolver::OrientPlane(PlaneEquation& plane) const
{
    const double* n = plane.Normal();
    int sum = 0;
    for (int i = 1; i <= m_mesh.GetNodeCount(); ++i) {
        const double* p = m_mesh.NodeCoords(i);
        const double s = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + plane.Offset();
        // Each node votes +1, -1 or 0 whatever its distance, so a few far nodes cannot outweigh
        // many near ones. A tie leaves the plane as it is.
        sum += (s > 0.0) - (s < 0.0);
    }
    if (sum < 0)
        plane.Negate();
}

void TippingSolver::FreeRows(const Vec& z, AffineTransform& frame)
{
    // Near the global z axis the cross product below shrinks towards 0 and gives no usable x row.
    // Within 0.0001, about 0.8 degrees, the direction is therefore snapped to the axis and fixed
    // rows are used.
    if (1.0 - z.Z() > 0.0001 && z.Z() + 1.0 > 0.0001) {
        // For z = (1, 0, 0) this gives x = (0, -1, 0) and y = (0, 0, -1), and x cross y is z
        // again, so the frame is right-handed.
        const Vec x = normalised(z.Cross(Vec(0.0, 0.0, 1.0)));
        const Vec y = normalised(z.Cross(x));
        setRow(frame, 0, x);
        setRow(frame, 1, y);
        setRow(frame, 2, normalised(z));
    } else if (z.Z() + 1.0 <= 0.0001) {
        // Both x and y are swapped and negated here, which keeps the frame right-handed with z
        // pointing down.
        setRow(frame, 0, Vec(0.0, -1.0, 0.0));
        setRow(frame, 1, Vec(-1.0, 0.0, 0.0));
        setRow(frame, 2, Vec(0.0, 0.0, -1.0));
    } else {
        setRow(frame, 0, Vec(1.0, 0.0, 0.0));
        setRow(frame, 1, Vec(0.0, 1.0, 0.0));
        setRow(frame, 2, Vec(0.0, 0.0, 1.0));
    }
}

void TippingSolver::Finish(AffineTransform& frame, const PlaneEquation* symmetry, const ElementNormals& normals,
    int flags[2], int& undercutCount, double& maxUndercutAngle) const
{
    const double zero[3] = {0.0, 0.0, 0.0};
    // The box is measured with the origin at 0. Its lowest corner has to be turned back to global
    // coordinates before the origin changes, or ToGlobal would use the wrong frame.
    frame.SetOrigin(zero);
    BoundingBox box;
    FrameBounds(frame, box);
    const QZVPoint3D c = frame.ToGlobal(box.GetMin());
    if (symmetry == nullptr) {
        frame.SetOrigin(c);
    } else {
        const double* z = frame.GetRow(2);
        const double* y = frame.GetRow(1);
        // A plane with normal n through c has the offset -(n . c). The origin thus keeps the box's
        // lowest y and z but moves along x onto the symmetry plane. The three normals are the
        // frame's rows, so they meet PlaneIntersection's need for orthonormal normals.
        const PlaneEquation throughZ(z[0], z[1], z[2], -(z[0] * c.GetX() + z[1] * c.GetY() + z[2] * c.GetZ()));
        const PlaneEquation throughY(y[0], y[1], y[2], -(y[0] * c.GetX() + y[1] * c.GetY() + y[2] * c.GetZ()));
        double origin[3];
        PlaneIntersection(origin, throughZ, throughY, *symmetry);
        frame.SetOrigin(origin);
    }
    flags[0] = 0;
    flags[1] = symmetry != nullptr ? 1 : 0;
    const double* z = frame.GetRow(2);
    const UndercutCheck check(normals, Vec(z[0], z[1], z[2]));
    undercutCount = check.GetCount();
    maxUndercutAngle = static_cast<double>(check.GetMaxAngle());
}

void DirectionTipping::Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle)
{
    const ElementNormals normals(m_mesh);
    MeanDirection mean;
    mean.Compute(normals);
    // The given direction fixes only the axis; the mean normal picks the sign. A dot product of
    // exactly 0 also takes the negated direction.
    Vec z = m_direction.Dot(mean.ToVec()) > 0.0 ? m_direction * 1.0 : -m_direction;
    z.Normalize();
    FreeRows(z, frame);
    Finish(frame, nullptr, normals, flags, undercutCount, maxUndercutAngle);
}

void OptimalTipping::Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle)
{
    const ElementNormals normals(m_mesh);
    MeanDirection mean;
    mean.Compute(normals);
    FreeRows(mean.ToVec(), frame); // no mean direction gives zero rows, which the rotation refuses
    Finish(frame, nullptr, normals, flags, undercutCount, maxUndercutAngle);
}

void TippingSolver::SolveInPlane(PlaneEquation& plane, const Vec* given, AffineTransform& frame, int flags[2],
    int& undercutCount, double& maxUndercutAngle) const
{
    const ElementNormals normals(m_mesh);
    // Must come before symmetryRows, as the plane normal becomes the x row and its sign decides
    // which side is positive. The plane is the solver's own member, so a flip remains after the
    // call.
    OrientPlane(plane);
    MeanDirection mean;
    mean.ComputeInPlane(normals, plane);
    Vec z = mean.ToVec();
    if (given != nullptr) {
        const Vec r = plane.ProjectVector(*given);
        // For a unit vector, 0.001 means within about 0.06 degrees of the plane normal, where the
        // projection no longer gives a reliable direction. The length is not scaled, so it also
        // depends on the length of given.
        if (r.Length() < 0.001)
            throw SymmetryDirectionTipping::kDirectionAlongNormal;
        z = r.Dot(mean.ToVec()) > 0.0 ? r : -r;
    }
    z.Normalize();
    symmetryRows(z, plane, frame);
    Finish(frame, &plane, normals, flags, undercutCount, maxUndercutAngle);
}

void SymmetryDirectionTipping::Solve(AffineTransform& frame, int flags[2], int& undercutCount,
    double& maxUndercutAngle)
{
    SolveInPlane(m_plane, &m_direction, frame, flags, undercutCount, maxUndercutAngle);
}

void SymmetryOptimalTipping::Solve(AffineTransform& frame, int flags[2], int& undercutCount,
    double& maxUndercutAngle)
{
    SolveInPlane(m_plane, nullptr, frame, flags, undercutCount, maxUndercutAngle);
}
