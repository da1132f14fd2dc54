#pragma once

#include "QZVElementSetEntity.h"

class QZVMaterial;

// Welded blank (type 6): the elements inside its line get their own material.
class QZVWeldedBlank : public QZVElementSetEntity {
public:
    explicit QZVWeldedBlank(QZVFEModel* model) : QZVElementSetEntity(model) {}

    int GetType() const override { return QZV_ENTITY_WELDED_BLANK; }
    QZVProcessEntity* CreateCopy() const override { return new QZVWeldedBlank(*this); }
    bool IsWeldedBlank() const override { return true; }
    // The welded blank's material (null when none).
    QZVObject* GetFirstItem() const override;

    QZVMaterial* GetMaterial() const { return m_material; }
    void SetMaterial(QZVMaterial* material) { m_material = material; }
    // Gives the material to every element of the list.
    void ApplyMaterial();

    QZVMaterial* m_material = nullptr; // not owned
};
