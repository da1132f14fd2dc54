/*
 * Gives the three-node triangle its type code and fixed counts, and declares the overrides that
 * work in local (xi, eta) coordinates.
 */
#pragma once

#include "QZVElement.h"

// Three-node triangle, linear, one integration point at the centroid.
class QZVTri3Element : public QZVElement {
public:
    // The 3 given to the base equals what GetNodeCount returns; change both together.
    QZVTri3Element(int id, int label) : QZVElement(id, label, 3) {}

    int GetType() const override { return QZV_ELEMENT_TRI3; }
    int GetNodeCount() const override { return 3; }
    // With a count of 1, the only index is 0.
    int GetIntegrationPointCount() const override { return 1; }
    void GetNodeLocalCoords(int corner, double& xi, double& eta) const override;
    void GetIntegrationPointLocal(int i, double& xi, double& eta) const override;
    void ShapeFunctions(double xi, double eta, double* n) const override;
    void ShapeDerivatives(double xi, double eta, double* dXi, double* dEta) const override;
    bool IsInsideLocal(double xi, double eta) const override;
    void ClampLocal(double& xi, double& eta) const override;
};
