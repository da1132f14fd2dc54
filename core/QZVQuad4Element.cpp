/*
 * Evaluates the bilinear quadrilateral in local coordinates xi and eta, each from -1 to 1. One
 * corner table drives the corner positions, Gauss points, shape functions and derivatives, so
 * changing its order renumbers them all together.
 */
#include "QZVQuad4Element.h"

#include "QZVException.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCorners[4][2] = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};

} // namespace

void QZVQuad4Element::GetNodeLocalCoords(int corner, double& xi, double& eta) const
{
    if (corner < 1 || corner > 4)
        throw QZVExceptionOutOfRange("corner " + std::to_string(corner));
    xi = kCorners[corner - 1][0];
    eta = kCorners[corner - 1][1];
}

void QZVQuad4Element::GetIntegrationPointLocal(int i, double& xi, double& eta) const
{
    if (i < 0 || i > 3)
        throw QZVExceptionOutOfRange("integration point " + std::to_string(i));
    // Each Gauss point is its corner scaled by 1/sqrt(3), about 0.577, so point 0 lies at (-0.577,
    // -0.577).
    const double g = 1.0 / std::sqrt(3.0);
    xi = kCorners[i][0] * g;
    eta = kCorners[i][1] * g;
}

void QZVQuad4Element::ShapeFunctions(double xi, double eta, double* n) const
{
    // Each function is 1 at its own corner and 0 at the other three; at the centre all four are
    // 0.25.
    for (int k = 0; k < 4; ++k)
        n[k] = 0.25 * (1.0 + kCorners[k][0] * xi) * (1.0 + kCorners[k][1] * eta);
}

void QZVQuad4Element::ShapeDerivatives(double xi, double eta, double* dXi, double* dEta) const
{
    for (int k = 0; k < 4; ++k) {
        dXi[k] = 0.25 * kCorners[k][0] * (1.0 + kCorners[k][1] * eta);
        dEta[k] = 0.25 * kCorners[k][1] * (1.0 + kCorners[k][0] * xi);
    }
}

bool QZVQuad4Element::IsInsideLocal(double xi, double eta) const
{
    // The tolerance accepts edge points that rounding pushed slightly outside.
    constexpr double tol = 1e-9;
    return std::fabs(xi) <= 1.0 + tol && std::fabs(eta) <= 1.0 + tol;
}

void QZVQuad4Element::ClampLocal(double& xi, double& eta) const
{
    xi = std::clamp(xi, -1.0, 1.0);
    eta = std::clamp(eta, -1.0, 1.0);
}
