/*
 * Turns a process entity, or a display record of the part model, into the object that draws it.
 * The entity form picks the class from the entity's type. The record form builds section lines
 * itself, hands everything else to the entity form and then adds the fill colour of a welded
 * blank.
 */
#include "EntityDisplayFactory.h"

#include "EntityDisplayRecord.h"

#include "BlankHolderDisplay.h"
#include "ConstraintDisplay.h"
#include "DrawBeadDisplay.h"
#include "LineDisplay.h"
#include "PressurePadDisplay.h"
#include "QZVProcessEntity.h"
#include "SpringbackConstraintDisplay.h"
#include "SymmetryDisplay.h"
#include "TrimAreaDisplay.h"
#include "WeldedBlankDisplay.h"

namespace viewdisplay {

std::unique_ptr<EntityDisplay> CreateEntityDisplay(QZVProcessEntity* entity, Polyline* line)
{
    // Tested before the switch, which reads the type through the pointer.
    if (!entity) return nullptr;
    switch (entity->GetType()) {
    case QZV_ENTITY_BLANK_HOLDER: {
        auto display = std::make_unique<BlankHolderDisplay>(entity, line);
        const int red[3] = {255, 0, 0};
        display->SetColours(red, red, red, red);
        return display;
    }
    case QZV_ENTITY_DRAW_BEAD: return std::make_unique<DrawBeadDisplay>(entity, line);
    case QZV_ENTITY_PRESSURE_PAD: return std::make_unique<PressurePadDisplay>(entity, line);
    case QZV_ENTITY_CONSTRAINT: return std::make_unique<ConstraintDisplay>(entity, line);
    case QZV_ENTITY_SPRINGBACK_CONSTRAINT: return std::make_unique<SpringbackConstraintDisplay>(entity, line);
    case QZV_ENTITY_SYMMETRY: return std::make_unique<SymmetryDisplay>(entity, line);
    case QZV_ENTITY_TRIM_AREA: return std::make_unique<TrimAreaDisplay>(entity, line);
    case QZV_ENTITY_WELDED_BLANK: return std::make_unique<WeldedBlankDisplay>(entity, line);
    default: return nullptr;
    }
}

std::unique_ptr<EntityDisplay> CreateEntityDisplay(const ::EntityDisplayRecord& record)
{
    // Line records are caught here because the entity form would return null for a record without
    // an entity.
    if (record.GetKind() == ::EntityDisplayRecord::Kind::Line)
        return std::make_unique<LineDisplay>(record.GetPolyline(), record.GetTag());
    auto display = CreateEntityDisplay(record.GetEntity(), record.GetPolyline());
    // dynamic_cast of a null pointer gives null, so a record without a matching display passes
    // through and null is returned.
    if (auto* welded = dynamic_cast<WeldedBlankDisplay*>(display.get())) welded->SetFillColour(record.fillColour.data());
    return display;
}

}  // namespace viewdisplay
