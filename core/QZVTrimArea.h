#pragma once

#include "QZVElementSetEntity.h"

#include <vector>

// Trim area (type 7): with the flag 1 its own elements are trimmed material;
// with 0 (a new area) they are the part and all other elements are trimmed.
class QZVTrimArea : public QZVElementSetEntity {
public:
    explicit QZVTrimArea(QZVFEModel* model) : QZVElementSetEntity(model) {}

    int GetType() const override { return QZV_ENTITY_TRIM_AREA; }
    QZVProcessEntity* CreateCopy() const override { return new QZVTrimArea(*this); }
    bool IsTrimArea() const override { return true; }

    // Fills the list with the elements that the trim removes: its own elements
    // when the flag is set, otherwise every element of the part not in the area.
    void GetElements(std::vector<QZVElement*>& elements) const;
    // Sets the material of every removed element to null.
    void ApplyTrim() const;

    unsigned char m_trimFlag = 0;
};
