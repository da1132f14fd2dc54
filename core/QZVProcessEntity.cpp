/*
 * Provides the shared base of the process entities and the factory that builds them by type id. An
 * entity only points to its model and line, so Attach and Detach change a pointer and free
 * nothing. The material and line-force getters read the model afresh on each call, while
 * ForceLevelPercent works from its arguments alone.
 */
#include "QZVProcessEntity.h"

#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVPressurePad.h"
#include "QZVSpringbackConstraint.h"
#include "QZVSymmetry.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"

#include <new>

QZVProcessEntity::QZVProcessEntity(QZVFEModel* model) : m_model(model)
{
}

QZVProcessEntity::~QZVProcessEntity() = default;

void QZVProcessEntity::Attach(QZVObject* line)
{
    m_line = line;
}

void QZVProcessEntity::Detach()
{
    m_line = nullptr;
}

void QZVProcessEntity::Update()
{
}

void QZVProcessEntity::SetDefaults()
{
}

QZVObject* QZVProcessEntity::GetFirstItem() const
{
    return nullptr;
}

QZVMaterial* QZVProcessEntity::GetPartMaterial() const
{
    // A missing or empty model gives null before GetElement is reached.
    if (m_model == nullptr || m_model->GetElementCount() == 0)
        return nullptr;
    const QZVElement* element = m_model->GetElement(0);
    return element != nullptr ? element->GetMaterial() : nullptr;
}

double QZVProcessEntity::GetReferenceLineForce() const
{
    const QZVMaterial* material = GetPartMaterial();
    // For example, a thickness of 0.04 and a yield stress of 25000 give 1000 lbf/in.
    return material != nullptr ? material->m_thickness * material->m_yieldStress : 0.0;
}

QZVProcessEntity* CreateProcessEntity(int type, QZVFEModel* model)
{
    QZVProcessEntity* entity = nullptr;
    switch (type) {
    // The nothrow form yields null when this allocation fails, which the check after the switch
    // turns into QZVExceptionMemory. The caller owns the result.
    case QZV_ENTITY_DRAW_BEAD: entity = new (std::nothrow) QZVDrawBead(model); break;
    case QZV_ENTITY_BLANK_HOLDER: entity = new (std::nothrow) QZVBlankHolder(model); break;
    case QZV_ENTITY_WELDED_BLANK: entity = new (std::nothrow) QZVWeldedBlank(model); break;
    case QZV_ENTITY_TRIM_AREA: entity = new (std::nothrow) QZVTrimArea(model); break;
    case QZV_ENTITY_CONSTRAINT: entity = new (std::nothrow) QZVConstraint(model); break;
    case QZV_ENTITY_PRESSURE_PAD: entity = new (std::nothrow) QZVPressurePad(model); break;
    case QZV_ENTITY_SYMMETRY: entity = new (std::nothrow) QZVSymmetry(model); break;
    case QZV_ENTITY_SPRINGBACK_CONSTRAINT: entity = new (std::nothrow) QZVSpringbackConstraint(model); break;
    default: throw QZVExceptionInput("process entity type " + std::to_string(type));
    }
    if (entity == nullptr)
        throw QZVExceptionMemory();
    return entity;
}

double ForceLevelPercent(double value, double lower, double upper)
{
    const double span = upper - lower;
    // The span test also keeps a zero or negative divisor out of the division below. With bounds
    // 7868 and 60698, a value of 34283 gives 26415 x 100 / 52830 = 50.
    if (value <= lower || span < 0.00001)
        return 0.0;
    if (value >= upper)
        return 100.0;
    return (value - lower) * 100.0 / span;
}
