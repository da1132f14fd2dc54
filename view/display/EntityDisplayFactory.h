#pragma once

#include <memory>

class Polyline;
class QZVProcessEntity;

namespace viewdisplay {

class EntityDisplay;

// The display of a process entity by its type, with the default colours (all
// four red for a blank holder); null for a null entity or an unknown type.
std::unique_ptr<EntityDisplay> CreateEntityDisplay(QZVProcessEntity* entity, Polyline* line);

}  // namespace viewdisplay
