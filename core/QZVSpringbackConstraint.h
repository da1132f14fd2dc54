#pragma once

#include "QZVConstraint.h"

// Springback constraint (type 16): the six value/fixed pairs (x, y, z
// displacement, x, y, z rotation) on a line of nodes of the springback part.
class QZVSpringbackConstraint : public QZVConstraint {
public:
    explicit QZVSpringbackConstraint(QZVFEModel* model) : QZVConstraint(model) {}

    int GetType() const override { return QZV_ENTITY_SPRINGBACK_CONSTRAINT; }
    QZVProcessEntity* CreateCopy() const override { return new QZVSpringbackConstraint(*this); }
    bool IsSpringbackConstraint() const override { return true; }
};
