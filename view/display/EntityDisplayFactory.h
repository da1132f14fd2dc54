#pragma once

#include <memory>

class Polyline;
class QZVProcessEntity;
// The part model's record of what to draw for an entity or a line (app/model).
class EntityDisplayRecord;

namespace viewdisplay {

class EntityDisplay;

// The display of a process entity by its type, with the default colours (all
// four red for a blank holder); null for a null entity or an unknown type.
std::unique_ptr<EntityDisplay> CreateEntityDisplay(QZVProcessEntity* entity, Polyline* line);
// The display of one of the part model's display records: a section line
// keeps the record's tag, a welded blank takes the record's line colour (its
// material's legend colour) as fill colour; the other colours are the
// defaults of the kinds.
std::unique_ptr<EntityDisplay> CreateEntityDisplay(const ::EntityDisplayRecord& record);

}  // namespace viewdisplay
