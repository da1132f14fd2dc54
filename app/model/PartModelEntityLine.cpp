// Deleting an entity's line from the condition lines.
#include "PartModel.h"

#include "Polyline.h"
#include "QZVProcessEntity.h"

#include <algorithm>

void PartModel::DeleteEntityPolyline(QZVProcessEntity* entity)
{
    Polyline* line = entity ? entity->GetPolyline() : nullptr;
    if (!line)
        return;
    entity->Detach();
    const auto at = std::find(m_conditionLines.begin(), m_conditionLines.end(), line);
    if (at == m_conditionLines.end())
        return;  // not one of the model's lines: not ours to delete
    DropLineDisplays({line});
    m_conditionLines.erase(at);
    delete line;
}
