#pragma once

#include "RotatablePart.h"

#include <array>

class PartModel;

// The part model as the part rotation moves it: its display mesh, the points
// of its condition lines and mapped points, and its accumulated orientation
// matrix (4 x 4, row by row).
class PartModelRotation : public RotatablePart {
public:
    // The model must have a display mesh.
    explicit PartModelRotation(PartModel& model);

    BasicMesh& DisplayMesh() override;
    bool IsNoMove() const override { return false; }
    float* Bounds() override { return m_bounds; }
    void SetCentre(const float centre[3], bool both) override;
    double* Transform() override;
    void ForEachMovedPoint(const std::function<void(QZVPoint3D&)>& move) override;
    void SetCoordinateSystem(const double axes[3][3], const double origin[3], const double own[3]) override;
    void RecomputeNormals() override;

    // Moves the mesh and the moved points back by the inverse of the
    // accumulated transform (rotation and translation) and makes the
    // transform the identity.
    void UndoTransform();

private:
    PartModel& m_model;
    float m_bounds[6] = {};
    float m_centre[3] = {};
};
