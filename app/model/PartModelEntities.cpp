// Process entities of the part model: their lines, the mapping of a line onto
// the part, force levels, the symmetry entity and the section-line pairs.

#include "PartModel.h"

#include "BoundaryPolylines.h"
#include "ConditionMapping.h"
#include "EntityDisplayRecord.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVBoundary.h"
#include "QZVDrawBead.h"
#include "QZVElement.h"
#include "QZVElementLinePoint.h"
#include "QZVElementPointValues.h"
#include "QZVElementSetEntity.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVPressurePad.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVSymmetry.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Deletes the first display of the list for which the test holds.
template <class Test>
void DeleteFirstDisplay(std::vector<EntityDisplayRecord*>& displays, Test test)
{
    // The list owns its records. Only the first match goes, so further records of the same object
    // would stay.
    const auto at = std::find_if(displays.begin(), displays.end(), test);
    if (at == displays.end()) return;
    delete *at;
    displays.erase(at);
}

// Removes every entry equal to the line and deletes the line once.
void DeleteFromList(std::vector<Polyline*>& lines, Polyline* line)
{
    // A line that is not in the list is not deleted either, as the list does not own it. From {a,
    // b, a}, removing a leaves {b}, and a is deleted once.
    if (!line) return;
    const auto end = std::remove(lines.begin(), lines.end(), line);
    if (end == lines.end()) return;
    lines.erase(end, lines.end());
    delete line;
}

// Cuts off the fraction instead of rounding: 49.9 gives 49.
int SliderPosition(double percent)
{
    return static_cast<int>(percent);
}

}  // namespace

// The line belongs to m_conditionLines; the entity only gets it attached. Pressure pads, welded
// blanks and trim areas enclose a region, so their lines are flagged as closed. Without an entity
// or memory the result is null.
Polyline* PartModel::CreateEntityPolyline(QZVProcessEntity* entity)
{
    if (!entity) return nullptr;
    auto* line = new (std::nothrow) Polyline;
    if (!line) return nullptr;
    m_conditionLines.push_back(line);
    line->SetClosedFlag(entity->IsPressurePad() || entity->IsWeldedBlank() || entity->IsTrimArea());
    line->SetDisplayState(3);
    line->SetEntityType(entity->GetType());
    entity->Attach(line);
    return line;
}

// The entity's type picks the mapping function and the class it is cast to, so type and class have
// to agree. An entity that is not in m_entities is passed over silently, which is why callers
// append it first; only for a listed one does a missing line throw.
void PartModel::MapEntityToMesh(Polyline* line, QZVProcessEntity* entity)
{
    if (!m_fePart || !m_entities || !entity || m_entities->IndexOf(entity) < 0) return;
    if (!line) throw QZVExceptionNullPointer("an entity without line cannot be mapped");
    QZVFEModel& part = *m_fePart;
    const int points = line->GetPointCount();
    switch (entity->GetType()) {
    case QZV_ENTITY_DRAW_BEAD:
        // A bead needs at least one line segment. With a single point nothing is mapped and the
        // former records stay.
        if (points >= 2) {
            PtrVector<QZVElementLinePoint> records;
            MapDrawBeadLine(*line, part, records);
            static_cast<QZVDrawBead*>(entity)->SetLinePoints(records);
            entity->Update();
        }
        break;
    case QZV_ENTITY_BLANK_HOLDER:
        if (points >= 2) {
            std::vector<QZVNode*> nodes;
            GetPolylineBoundaryNodes(line, &part, nodes);
            static_cast<QZVBlankHolder*>(entity)->SetNodes(nodes);
            entity->Update();
        }
        break;
    // Both types hold a set of elements and differ only in how the elements are searched.
    case QZV_ENTITY_WELDED_BLANK:
    case QZV_ENTITY_TRIM_AREA: {
        PtrVector<QZVElement> elements;
        if (entity->GetType() == QZV_ENTITY_WELDED_BLANK)
            MapWeldedBlankElements(*line, part, elements);
        else
            MapTrimAreaElements(*line, part, elements);
        static_cast<QZVElementSetEntity*>(entity)->SetElements(elements);
        entity->Update();
        break;
    }
    case QZV_ENTITY_CONSTRAINT:
    case QZV_ENTITY_SYMMETRY:
    case QZV_ENTITY_SPRINGBACK_CONSTRAINT: {
        auto* symmetry = static_cast<QZVSymmetry*>(entity);
        PtrVector<QZVNodalConstraint> records;
        const int type = entity->GetType();
        // Symmetry maps onto boundary nodes with the flag fixed to true. A plain constraint does
        // so only in modes 4 and 12, with its own flag. The remaining modes and every springback
        // constraint use the general node mapping.
        if (type == QZV_ENTITY_SYMMETRY)
            MapConstraintBoundaryNodes(true, *line, part, records);
        else if (type == QZV_ENTITY_CONSTRAINT && (symmetry->GetMode() == 4 || symmetry->GetMode() == 12))
            MapConstraintBoundaryNodes(symmetry->IsVerticesOnly(), *line, part, records);
        else
            MapConstraintNodes(symmetry->IsVerticesOnly(), *line, part, records);
        symmetry->SetConstraints(records);
        entity->Update();
        break;
    }
    case QZV_ENTITY_PRESSURE_PAD: {
        PtrVector<QZVElementPointValues> records;
        MapPressurePadElements(*line, part, records);
        static_cast<QZVPressurePad*>(entity)->SetElementValues(records);
        entity->Update();
        break;
    }
    default:
        break;
    }
    // Applies to every type and comes after the mapping, so an emptied line clears whatever the
    // entity held or was just given.
    if (line->GetPointCount() == 0) entity->Reset();
}

// Goes the other way round from MapEntityToMesh: the elements with the property id are given and
// the line is derived from their boundary. If no element has the id, line and entity are both
// emptied.
void PartModel::SetEntityLineToBoundary(int propertyId, QZVProcessEntity* entity, Polyline* line)
{
    if (!entity || !line) return;
    QZVFEModel& part = *GetFePart();
    std::vector<QZVElement*> region;
    part.CollectElementsWithProperty(propertyId, region);
    if (region.empty()) {
        line->DeleteAllPoints();
        entity->Reset();
        return;
    }
    std::vector<QZVBoundary*> loops;
    part.GetRegionBoundaries(propertyId, loops);
    // A closed region has no loop: the line stays as it was.
    if (!loops.empty()) {
        // Only the first loop becomes the line; further loops, such as those around holes, are not
        // drawn.
        std::vector<QZVNode*> nodes = loops.front()->GetNodes();
        // Repeats the first node so that the line runs back to its start: 1, 2, 3 becomes 1, 2, 3,
        // 1.
        if (!nodes.empty()) nodes.push_back(nodes.front());
        FillPolylineFromNodes(*line, nodes);
        line->SetDisplayState(3);
        line->SetEntityType(entity->GetType());
        line->SetClosedFlag(true);
    }
    // The boundary objects are this method's to delete; their node lists have been used by now.
    for (QZVBoundary* loop : loops) delete loop;
    // Other types get only the new line and must be mapped separately. A pressure pad takes the
    // region's elements directly.
    if (entity->GetType() != QZV_ENTITY_PRESSURE_PAD) return;
    std::vector<QZVElementPointValues*> records;
    records.reserve(region.size());
    for (QZVElement* e : region) {
        // Each element of the region counts in full, without testing it against the line.
        records.push_back(new QZVElementPointValues(e));
        records.back()->SetAllInside();
    }
    static_cast<QZVPressurePad*>(entity)->SetElementValues(records);
    entity->Update();
}

// Counts n from 0. A missing list or entity gives 0, which cannot be told apart from a force of
// zero percent.
int PartModel::GetBinderForceLevel(int n) const
{
    const QZVProcessEntity* e = m_entities ? m_entities->GetNth(QZV_ENTITY_BLANK_HOLDER, n) : nullptr;
    return e ? SliderPosition(static_cast<const QZVBlankHolder*>(e)->GetForcePercent()) : 0;
}

int PartModel::GetDrawbeadLevel(int n) const
{
    const QZVProcessEntity* e = m_entities ? m_entities->GetNth(QZV_ENTITY_DRAW_BEAD, n) : nullptr;
    return e ? SliderPosition(static_cast<const QZVDrawBead*>(e)->GetForcePercent()) : 0;
}

int PartModel::GetPressurePadLevel(int n) const
{
    const QZVProcessEntity* e = m_entities ? m_entities->GetNth(QZV_ENTITY_PRESSURE_PAD, n) : nullptr;
    return e ? SliderPosition(static_cast<const QZVPressurePad*>(e)->GetPressurePercent()) : 0;
}

// Creates the entity on first use and adds its display only then, so later calls return the same
// one without a second display. The result is null if it cannot be added.
QZVProcessEntity* PartModel::GetSymmetryEntity()
{
    QZVProcessEntityList* list = GetEntities();
    if (QZVProcessEntity* e = list->GetNth(QZV_ENTITY_SYMMETRY, 0)) return e;
    if (!list->AddNew(QZV_ENTITY_SYMMETRY)) return nullptr;
    QZVProcessEntity* e = list->FindLast(QZV_ENTITY_SYMMETRY);
    if (e) AddEntityDisplay(e);
    return e;
}

// Only the display record is deleted; the entity itself is untouched.
void PartModel::RemoveEntityDisplay(const QZVProcessEntity* entity)
{
    DeleteFirstDisplay(m_displayObjects, [entity](const EntityDisplayRecord* d) { return d->IsFor(entity); });
}

namespace {

// The part line and the blank line of a section-line pair given by one of them.
bool FindSectionPair(const std::map<Polyline*, Polyline*>& map, Polyline* line, int side, Polyline*& part,
                     Polyline*& blank)
{
    // The map leads from part line to blank line. Side 0 is therefore a direct lookup, while side
    // 1 has to search the values and takes the first match. A line without a partner still returns
    // true with the other pointer null; any other side returns false.
    part = blank = nullptr;
    if (side == 0) {
        part = line;
        const auto at = map.find(line);
        if (at != map.end()) blank = at->second;
    } else if (side == 1) {
        blank = line;
        for (const auto& [key, value] : map)
            if (value == line) {
                part = key;
                break;
            }
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Has to run before DeleteSectionLine, which erases the pair this method needs to find the partner
// and deletes the lines whose addresses are compared here.
void PartModel::RemoveSectionLineDisplay(Polyline* line, int side)
{
    Polyline *part = nullptr, *blank = nullptr;
    if (!FindSectionPair(m_lineMap, line, side, part, blank)) return;
    for (Polyline* l : {part, blank})
        if (l) DeleteFirstDisplay(m_displayObjects, [l](const EntityDisplayRecord* d) { return d->GetPolyline() == l; });
}

void PartModel::DeleteSectionLine(Polyline* line, int side)
{
    Polyline *part = nullptr, *blank = nullptr;
    if (!line || !FindSectionPair(m_lineMap, line, side, part, blank)) return;
    // The pair goes before its lines, so the map never holds a deleted one. If no part line was
    // found, the key is null and nothing is erased.
    m_lineMap.erase(part);
    DeleteFromList(m_sectionLines, part);
    DeleteFromList(m_blankSectionLines, blank);
}

// Hands over lines that no entity uses; they change owner and are not copied.
void PartModel::MoveFreeLinesToSectionLines()
{
    // Runs backwards, so that erasing entry i does not shift entries still to be visited. The
    // moved lines thus arrive in reverse: from a, b, c with b in use, c comes first and then a.
    for (std::size_t i = m_conditionLines.size(); i-- > 0;) {
        Polyline* line = m_conditionLines[i];
        if (FindEntityOfLine(line)) continue;
        // Added before it is erased, so if the list cannot grow, the line is still held by its old
        // list.
        m_sectionLines.push_back(line);
        m_conditionLines.erase(m_conditionLines.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
