/*
 * Fills in the local-coordinate interface of QZVElement for a four-cornered element, with fixed
 * counts and no data members of its own.
 */
#pragma once

#include "QZVElement.h"

// Four-node quadrilateral, bilinear, 2x2 Gauss points.
class QZVQuad4Element : public QZVElement {
public:
    QZVQuad4Element(int id, int label) : QZVElement(id, label, 4) {}

    int GetType() const override { return QZV_ELEMENT_QUAD4; }
    int GetNodeCount() const override { return 4; }
    int GetIntegrationPointCount() const override { return 4; }
    // corner runs from 1 to 4, whereas integration points count from 0 to 3.
    void GetNodeLocalCoords(int corner, double& xi, double& eta) const override;
    void GetIntegrationPointLocal(int i, double& xi, double& eta) const override;
    // The caller supplies n with room for 4 values, written in corner order.
    void ShapeFunctions(double xi, double eta, double* n) const override;
    void ShapeDerivatives(double xi, double eta, double* dXi, double* dEta) const override;
    bool IsInsideLocal(double xi, double eta) const override;
    void ClampLocal(double& xi, double& eta) const override;
};
