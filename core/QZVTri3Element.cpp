/*
 * Evaluates the linear triangle in local coordinates with corners (0, 0), (1, 0) and (0, 1). A
 * point is inside when xi, eta and 1 - xi - eta, which are also the shape functions, are not
 * negative within a small tolerance.
 */
#include "QZVTri3Element.h"

#include "QZVException.h"

void QZVTri3Element::GetNodeLocalCoords(int corner, double& xi, double& eta) const
{
    switch (corner) {
    case 1: xi = 0.0; eta = 0.0; break;
    case 2: xi = 1.0; eta = 0.0; break;
    case 3: xi = 0.0; eta = 1.0; break;
    default: throw QZVExceptionOutOfRange("corner " + std::to_string(corner));
    }
}

void QZVTri3Element::GetIntegrationPointLocal(int i, double& xi, double& eta) const
{
    if (i != 0)
        throw QZVExceptionOutOfRange("integration point " + std::to_string(i));
    // The single integration point is the centroid, where all three shape functions are 1/3.
    xi = 1.0 / 3.0;
    eta = 1.0 / 3.0;
}

void QZVTri3Element::ShapeFunctions(double xi, double eta, double* n) const
{
    n[0] = 1.0 - xi - eta;
    n[1] = xi;
    n[2] = eta;
}

void QZVTri3Element::ShapeDerivatives(double, double, double* dXi, double* dEta) const
{
    // The functions are linear, so their derivatives are the same at every point and the
    // coordinates go unused.
    dXi[0] = -1.0;
    dXi[1] = 1.0;
    dXi[2] = 0.0;
    dEta[0] = -1.0;
    dEta[1] = 0.0;
    dEta[2] = 1.0;
}

bool QZVTri3Element::IsInsideLocal(double xi, double eta) const
{
    constexpr double tol = 1e-9;
    return xi >= -tol && eta >= -tol && xi + eta <= 1.0 + tol;
}

void QZVTri3Element::ClampLocal(double& xi, double& eta) const
{
    if (xi < 0.0)
        xi = 0.0;
    if (eta < 0.0)
        eta = 0.0;
    const double sum = xi + eta;
    if (sum > 1.0) {
        // Project onto the hypotenuse xi + eta = 1.
        const double shift = 0.5 * (sum - 1.0);
        // For (0.9, 0.5) the sum is 1.4 and the shift 0.2, giving (0.7, 0.3).
        xi -= shift;
        eta -= shift;
        // The projection can land beyond an end of the edge, as (3, 0) goes to (2, -1); the corner
        // at that end, here (1, 0), is taken then.
        if (xi < 0.0) {
            eta = 1.0;
            xi = 0.0;
        } else if (eta < 0.0) {
            xi = 1.0;
            eta = 0.0;
        }
    }
}
