#pragma once

#include "QZVSymmetry.h"

// Nodal constraint (type 11): prescribed x, y, z displacements (the first
// three pairs, inches) in mode 0, a normal offset in modes 4 and 12, or a
// movement in an in-plane direction in mode 8.
class QZVConstraint : public QZVSymmetry {
public:
    explicit QZVConstraint(QZVFEModel* model) : QZVSymmetry(model) {}

    int GetType() const override { return QZV_ENTITY_CONSTRAINT; }
    QZVProcessEntity* CreateCopy() const override { return new QZVConstraint(*this); }
    bool IsConstraint() const override { return GetType() == QZV_ENTITY_CONSTRAINT; }
    void Reset() override;

    // Stores 4, 8 or 12; any other value gives 0.
    void SetMode(int mode);
    // Mode 0: length of the vector of the enabled displacement components;
    // modes 4 and 12: |normal magnitude|; mode 8: |magnitude|; otherwise 0.
    double GetDisplayLength() const;

    double GetDisplacement(int axis) const { return m_values[axis]; }
    bool IsDisplacementOn(int axis) const { return m_flags[axis] != 0; }
    void SetDisplacement(int axis, double value, bool on);

    double m_direction = 0.0;        // mode 8, radians
    double m_magnitude = 0.0;        // mode 8, inches
    double m_normalMagnitude = 0.0;  // modes 4 and 12, inches
    // 0 none, 1 adding or deleting points, 2 selecting an edge, 3 selecting a cut-out.
    int m_lineEditState = 0;
};
