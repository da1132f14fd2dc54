#pragma once

#include <functional>

class BasicMesh;
class QZVPoint3D;

// What the part rotation needs of the application's part model; the part
// model binds it to its display mesh, lines, mapped points and frame records.
class RotatablePart {
public:
    virtual ~RotatablePart() = default;

    virtual BasicMesh& DisplayMesh() = 0;
    // Set when the part may not be moved (a part read from a solver deck).
    virtual bool IsNoMove() const = 0;
    // Minimum x, y, z, then maximum x, y, z.
    virtual float* Bounds() = 0;
    // Stores the centre in the first centre place, and in the second as well when both.
    virtual void SetCentre(const float centre[3], bool both) = 0;
    // Accumulated 4 x 4 transform, row-major.
    virtual double* Transform() = 0;
    // Calls move for every condition-line point and every mapped point's evaluated position.
    virtual void ForEachMovedPoint(const std::function<void(QZVPoint3D&)>& move) = 0;
    // The model's coordinate-system record: axes (one per row), origin, own point.
    virtual void SetCoordinateSystem(const double axes[3][3], const double origin[3], const double own[3]) = 0;
    // Element normals, then node normals of the display mesh.
    virtual void RecomputeNormals() = 0;
};
