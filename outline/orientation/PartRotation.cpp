/*
 * Turns a part's display mesh, its extra points and its accumulated transform about the centre of
 * the bounding box, then refreshes the data that depends on them. RotatePartModel reads the centre
 * from the stored bounds, so these must be current on entry. It applies one and the same turn to
 * the points and, through Matrix4Multiply, to the transform. A part that may not move skips this
 * but still gets its coordinate system, bounds and normals refreshed.
 */
#include "PartRotation.h"

#include "BasicMesh.h"
#include "QZVPoint3D.h"
#include "RotatablePart.h"

#include <algorithm>
#include <cmath>

void Matrix4Multiply(const double a[16], const double b[16], double out[16])
{
    // Built apart because RotatePartModel passes the same array as b and out; writing directly
    // would overwrite entries of b that are still to be read.
    double product[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            product[4 * r + c] = sum;
        }
    std::copy(product, product + 16, out);
}

int UpdatePartBounds(RotatablePart& part)
{
    float* box = part.Bounds();
    for (int k = 0; k < 3; ++k) {
        // Starts inverted so that the first node sets both limits. With no nodes the box stays
        // inverted and the centre comes out as 0.
        box[k] = 3.4028235e38f;
        box[3 + k] = -3.4028235e38f;
    }
    const BasicMesh& mesh = part.DisplayMesh();
    for (int i = 1; i <= mesh.GetNodeCount(); ++i) {
        const double* p = mesh.NodeCoords(i);
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], static_cast<float>(p[k]));
            box[3 + k] = std::max(box[3 + k], static_cast<float>(p[k]));
        }
    }
    float centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = (box[k] + box[3 + k]) * 0.5f;
    // Only the first centre place is written, so the second keeps the pivot that RotatePartModel
    // stored.
    part.SetCentre(centre, false);
    return mesh.GetNodeCount();
}

void RotatePartModel(RotatablePart& part, double rotation[9])
{
    for (int i = 0; i < 3; ++i) {
        const double row = std::sqrt(rotation[3 * i] * rotation[3 * i] + rotation[3 * i + 1] * rotation[3 * i + 1] +
                                     rotation[3 * i + 2] * rotation[3 * i + 2]);
        const double column = std::sqrt(rotation[i] * rotation[i] + rotation[3 + i] * rotation[3 + i] +
                                        rotation[6 + i] * rotation[6 + i]);
        // A matrix scaled by 1.01 has rows of length 1.01 and is turned away here, before anything
        // has been changed.
        if (std::abs(row - 1.0) > 0.001 || std::abs(column - 1.0) > 0.001)
            return;
    }
    // Removes rounding residue, such as the 6e-17 that cos gives for 90 degrees. This writes into
    // the caller's array.
    for (int k = 0; k < 9; ++k) {
        if (std::abs(rotation[k]) <= 1e-10)
            rotation[k] = 0.0;
    }
    double* transform = part.Transform();
    if (!part.IsNoMove()) {
        const float* box = part.Bounds();
        float centreF[3];
        for (int k = 0; k < 3; ++k)
            centreF[k] = (box[k] + box[3 + k]) / 2.0f;
        part.SetCentre(centreF, true);
        const double c[3] = {centreF[0], centreF[1], centreF[2]};
        auto turn = [&](double x[3]) {
            // The offsets are taken before x is written, since each new coordinate needs all three
            // old ones.
            const double d[3] = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
            for (int r = 0; r < 3; ++r)
                x[r] = rotation[3 * r] * d[0] + rotation[3 * r + 1] * d[1] + rotation[3 * r + 2] * d[2] + c[r];
        };
        BasicMesh& mesh = part.DisplayMesh();
        for (int i = 1; i <= mesh.GetNodeCount(); ++i)
            turn(mesh.NodeCoords(i));
        part.ForEachMovedPoint([&](QZVPoint3D& p) {
            double x[3] = {p.GetComponent(0), p.GetComponent(1), p.GetComponent(2)};
            turn(x);
            for (int k = 0; k < 3; ++k)
                p.SetComponent(k, x[k]);
        });
        double r4[16] = {rotation[0], rotation[1], rotation[2], 0, rotation[3], rotation[4], rotation[5], 0,
            rotation[6], rotation[7], rotation[8], 0, 0, 0, 0, 1};
        const double tc[16] = {1, 0, 0, c[0], 0, 1, 0, c[1], 0, 0, 1, c[2], 0, 0, 0, 1};
        const double tm[16] = {1, 0, 0, -c[0], 0, 1, 0, -c[1], 0, 0, 1, -c[2], 0, 0, 0, 1};
        // Multiplying from the left in this order gives T(c) R T(-c) M, the same turn about c that
        // the points received. Another order would let transform and mesh drift apart.
        Matrix4Multiply(tm, transform, transform);
        Matrix4Multiply(r4, transform, transform);
        Matrix4Multiply(tc, transform, transform);
    }
    const double axes[3][3] = {{transform[0], transform[1], transform[2]}, {transform[4], transform[5], transform[6]},
        {transform[8], transform[9], transform[10]}};
    // Elements 3, 7 and 11 hold the translation. Elements 12 to 14 are the bottom row, which the
    // three products leave unchanged.
    const double origin[3] = {transform[3], transform[7], transform[11]};
    const double own[3] = {transform[12], transform[13], transform[14]};
    part.SetCoordinateSystem(axes, origin, own);
    UpdatePartBounds(part);
    part.RecomputeNormals();
}
