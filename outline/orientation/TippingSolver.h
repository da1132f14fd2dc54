#pragma once

#include "PlaneEquation.h"

class AffineTransform;
class BasicMesh;
class BoundingBox;
class ElementNormals;

// Base of the draw-direction solvers: each computes the frame (rows and
// origin) whose z axis is the draw direction, and the undercut of the part
// in that direction.
class TippingSolver {
public:
    explicit TippingSolver(const BasicMesh& mesh) : m_mesh(mesh) {}
    virtual ~TippingSolver() = default;
    TippingSolver(const TippingSolver&) = delete;
    TippingSolver& operator=(const TippingSolver&) = delete;

    // frame: identity with origin 0 on entry. flags: {0, 0} from the free
    // solvers, {0, 1} from the symmetry solvers (the plane is x = 0 of the frame).
    virtual void Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle) = 0;

    void FrameBounds(const AffineTransform& frame, BoundingBox& box) const;
    // Turns the plane so that most mesh nodes lie on its positive side.
    void OrientPlane(PlaneEquation& plane) const;

protected:
    // Rows x, y, z of a free solver for draw direction z.
    static void FreeRows(const Vec& z, AffineTransform& frame);
    // A symmetry solver: draw direction given projected into the plane, or the
    // mean of the normals in the plane when given is null; x row the plane normal.
    void SolveInPlane(PlaneEquation& plane, const Vec* given, AffineTransform& frame, int flags[2],
        int& undercutCount, double& maxUndercutAngle) const;
    // Origin, flags and undercut; symmetry is null for the free solvers.
    void Finish(AffineTransform& frame, const PlaneEquation* symmetry, const ElementNormals& normals, int flags[2],
        int& undercutCount, double& maxUndercutAngle) const;

    const BasicMesh& m_mesh;
};
