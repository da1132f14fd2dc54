#pragma once

#include "TippingSolver.h"
#include "Vec.h"

// Tips the part into a given direction, signed to agree with the mean normal.
class DirectionTipping : public TippingSolver {
public:
    DirectionTipping(const BasicMesh& mesh, const Vec& direction) : TippingSolver(mesh), m_direction(direction) {}
    void Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle) override;

private:
    Vec m_direction;
};
