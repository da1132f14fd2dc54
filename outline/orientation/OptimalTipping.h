#pragma once

#include "TippingSolver.h"

// Tips the part into the mean direction of its element normals.
class OptimalTipping : public TippingSolver {
public:
    explicit OptimalTipping(const BasicMesh& mesh) : TippingSolver(mesh) {}
    void Solve(AffineTransform& frame, int flags[2], int& undercutCount, double& maxUndercutAngle) override;
};
