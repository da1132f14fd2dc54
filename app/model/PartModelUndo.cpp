// Undo copies of the process entities and their condition lines.

#include "PartModel.h"

#include "DisplayMesh.h"
#include "EntityDisplayRecord.h"
#include "Polyline.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"

#include <algorithm>

Polyline* CopyPolyline(const Polyline& line)
{
    return new Polyline(line);
}

// An empty live list leaves the earlier backup standing. Call this before BackupConditionLines,
// which ties the copied entities to the copied lines.
void PartModel::BackupEntities()
{
    QZVProcessEntityList* live = GetEntities();
    if (live->GetCount() == 0) return;
    DeleteEntityBackup();
    m_entityBackup = new QZVProcessEntityList(*live);
}

void PartModel::BackupConditionLines()
{
    DeleteConditionLineBackup();
    // Set even when there are no lines, so an empty backup can be told from none.
    m_conditionLinesBackedUp = true;
    // Null entries are copied as null: the index lookup below needs equal positions in both lists.
    for (const Polyline* l : m_conditionLines) m_conditionLineBackup.push_back(l ? CopyPolyline(*l) : nullptr);
    if (!m_entityBackup || !m_entities) return;
    // Backed-up entity i takes the copy of live entity i's line; an older
    // backup longer than the live list keeps its lines past the live end.
    const int n = std::min(m_entityBackup->GetCount(), m_entities->GetCount());
    for (int i = 0; i < n; ++i) {
        const QZVObject* line = m_entities->GetAt(i)->GetLineObject();
        if (!line) continue;
        const auto at = std::find(m_conditionLines.begin(), m_conditionLines.end(), line);
        // A live line at position 2 makes the backed-up entity point to copy 2. Without this the
        // entity would refer to a line that RestoreConditionLines deletes. A line outside the
        // condition lines becomes null.
        m_entityBackup->GetAt(i)->Attach(at == m_conditionLines.end()
                                             ? nullptr
                                             : m_conditionLineBackup[static_cast<std::size_t>(at - m_conditionLines.begin())]);
    }
}

// Hands the backup over as the live list, without copying, so it can be restored once. With no
// backup m_entities ends up null.
void PartModel::RestoreEntities()
{
    // Displays of the entities that go, go with them.
    if (m_entities)
        for (const QZVProcessEntity* e : m_entities->GetEntities()) RemoveEntityDisplay(e);
    delete m_entities;
    m_entities = m_entityBackup;
    m_entityBackup = nullptr;
}

// The copies become the live lines at their old addresses, which keeps the attachments made in
// BackupConditionLines valid. Without a backup the list ends up empty. New displays are not made
// here.
void PartModel::RestoreConditionLines()
{
    DropLineDisplays(m_conditionLines);
    for (Polyline* l : m_conditionLines) delete l;
    m_conditionLines = std::move(m_conditionLineBackup);
    m_conditionLineBackup.clear();
    m_conditionLinesBackedUp = false;
}

void PartModel::DeleteEntityBackup()
{
    delete m_entityBackup;
    m_entityBackup = nullptr;
}

void PartModel::DeleteConditionLineBackup()
{
    for (Polyline* l : m_conditionLineBackup) delete l;
    m_conditionLineBackup.clear();
    m_conditionLinesBackedUp = false;
}

void PartModel::DeleteMeshBackup()
{
    delete m_meshBackup;
    m_meshBackup = nullptr;
}

// Joins the lists, a before b, leaving out null and empty lines. The result shares the pointers
// and owns nothing; a line in both lists appears twice.
std::vector<Polyline*> MergeLineLists(const std::vector<Polyline*>* a, const std::vector<Polyline*>* b)
{
    std::vector<Polyline*> merged;
    for (const std::vector<Polyline*>* list : {a, b})
        if (list)
            for (Polyline* l : *list)
                if (l && l->GetPointCount() > 0) merged.push_back(l);
    return merged;
}
