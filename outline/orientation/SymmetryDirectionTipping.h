#pragma once

#include "TippingSolver.h"
#include "Vec.h"

// Tips the part into a given direction projected into its symmetry plane,
// which becomes the plane x = 0 of the frame.
class SymmetryDirectionTipping : public TippingSolver {
public:
    // Raised (as an int) when the direction lies along the plane's normal.
    static constexpr int kDirectionAlongNormal = 20113;

    SymmetryDirectionTipping(const BasicMesh& mesh, const Vec& direction, const PlaneEquation& plane)
        : TippingSolver(mesh), m_direction(direction), m_plane(plane)
    {
    }
    void Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle) override;

private:
    Vec m_direction;
    PlaneEquation m_plane;
};
