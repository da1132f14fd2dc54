#pragma once

#include "QZVObject.h"

class QZVFEModel;
class QZVMaterial;
class Polyline;

// Type ids of the process entities.
enum QZVProcessEntityType : int {
    QZV_ENTITY_DRAW_BEAD = 1,
    QZV_ENTITY_BLANK_HOLDER = 4,
    QZV_ENTITY_WELDED_BLANK = 6,
    QZV_ENTITY_TRIM_AREA = 7,
    QZV_ENTITY_CONSTRAINT = 11,
    QZV_ENTITY_PRESSURE_PAD = 12,
    QZV_ENTITY_SYMMETRY = 14,
    QZV_ENTITY_SPRINGBACK_CONSTRAINT = 16
};

// A process condition of the part: a line drawn on the part (a Polyline of
// the surface classes, attached with Attach) mapped onto the finite-element
// part. The entity refers to its part and its line without owning them.
class QZVProcessEntity : public QZVObject {
public:
    explicit QZVProcessEntity(QZVFEModel* model);
    ~QZVProcessEntity() override;

    // Stores the polyline (a Polyline) as the entity's line.
    void Attach(QZVObject* line) override;
    // Drops the reference to the line.
    void Detach() override;

    // The attached line; P is Polyline, complete where the caller uses it.
    template <class P = Polyline>
    P* GetPolyline() const
    {
        return static_cast<P*>(m_line);
    }
    QZVObject* GetLineObject() const { return m_line; }
    bool HasPolyline() const { return m_line != nullptr; }

    QZVFEModel* GetModel() const { return m_model; }
    void SetModel(QZVFEModel* model) { m_model = model; }
    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }

    virtual int GetType() const = 0;
    // A copy of the entity (same part, same line, own copies of its records).
    virtual QZVProcessEntity* CreateCopy() const = 0;
    virtual bool IsValid() const = 0;
    // Clears the mapped data and the values.
    virtual void Reset() = 0;
    // Recomputes what depends on the mapped data and the values.
    virtual void Update();
    // Sets the values to their defaults.
    virtual void SetDefaults();
    // The entity's first item: a welded blank's material, null for the others.
    virtual QZVObject* GetFirstItem() const;

    virtual bool IsDrawBead() const { return false; }
    virtual bool IsBlankHolder() const { return false; }
    virtual bool IsWeldedBlank() const { return false; }
    virtual bool IsTrimArea() const { return false; }
    virtual bool IsConstraint() const { return false; }
    virtual bool IsPressurePad() const { return false; }
    virtual bool IsSymmetry() const { return false; }
    virtual bool IsSpringbackConstraint() const { return false; }

    // Material of the part (the first element's), null when none.
    QZVMaterial* GetPartMaterial() const;
    // Reference line force R of the force sliders: thickness x yield stress
    // of the part material (lbf/in); 0 without material.
    double GetReferenceLineForce() const;

    QZVFEModel* m_model = nullptr;
    QZVObject* m_line = nullptr;
    unsigned char m_active = 1;

protected:
    QZVProcessEntity(const QZVProcessEntity&) = default;
    QZVProcessEntity& operator=(const QZVProcessEntity&) = default;
};

// A new entity of type 1, 4, 6, 7, 11, 12, 14 or 16 bound to the model (null
// allowed); QZVExceptionInput for other types, QZVExceptionMemory when
// allocation fails.
QZVProcessEntity* CreateProcessEntity(int type, QZVFEModel* model);

// Slider position 0..100 of a value between the lower and upper bound: 0 at or
// below the lower one or when the span is below 0.00001, 100 at or above the upper one.
double ForceLevelPercent(double value, double lower, double upper);
