#pragma once

#include "TippingSolver.h"

// Tips the part into the mean of its element normals projected into its
// symmetry plane, which becomes the plane x = 0 of the frame.
class SymmetryOptimalTipping : public TippingSolver {
public:
    SymmetryOptimalTipping(const BasicMesh& mesh, const PlaneEquation& plane) : TippingSolver(mesh), m_plane(plane) {}
    void Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle) override;

private:
    PlaneEquation m_plane;
};
