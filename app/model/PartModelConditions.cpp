// Condition lines of the part model: their displays, the filtered lists the
// decks are written from, the deck materials, welded blanks and trim areas
// made from lines, and the tracing of the lines over the current mesh.

#include "PartModel.h"

#include "EntityDisplayRecord.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"

#include <algorithm>
#include <memory>

namespace {

// Keeps a part's condition lines, the entities attached to them and their display records in step,
// linked by plain pointer comparison. Typed lines in m_conditionLines that are still free become
// welded blanks or trim areas, which are appended to the entity list and mapped to the mesh. The
// welded blanks then decide which materials join m_materials behind the part's own at index 0, and
// the rest wait in m_spareMaterials. The copy and collect functions pick subsets of entities or
// lines without changing their source. Retracing rebuilds a line's points from its vertices, so it
// relies on the vertex marks surviving.
constexpr EntityDisplayRecord::Colour kRed{255, 0, 0};

// The display kind of an entity, by the first of its kind predicates that holds.
bool DisplayKindOf(const QZVProcessEntity& e, EntityDisplayRecord::Kind& kind)
{
    using K = EntityDisplayRecord::Kind;
    if (e.IsBlankHolder()) kind = K::BlankHolder;
    else if (e.IsDrawBead()) kind = K::DrawBead;
    else if (e.IsPressurePad()) kind = K::PressurePad;
    else if (e.IsSymmetry()) kind = K::Symmetry;
    else if (e.IsConstraint()) kind = K::Constraint;
    else if (e.IsSpringbackConstraint()) kind = K::SpringbackConstraint;
    else if (e.IsWeldedBlank()) kind = K::WeldedBlank;
    else if (e.IsTrimArea()) kind = K::TrimArea;
    else return false;
    return true;
}

// The caller receives a heap record and must store it where DeleteAllDisplayObjects will find it.
// Blank holders are coloured red here, so both ways of building displays agree.
EntityDisplayRecord* MakeEntityDisplay(EntityDisplayRecord::Kind kind, QZVProcessEntity* entity, Polyline* line)
{
    auto* d = new EntityDisplayRecord(kind, entity, line);
    if (kind == EntityDisplayRecord::Kind::BlankHolder) d->SetAllColours(kRed);
    return d;
}

// Symmetry is left out on purpose: the filters below test for it separately, because it belongs to
// both the writable and the springback selection.
bool IsSpringbackOnly(const QZVProcessEntity* e)
{
    return e->IsTrimArea() || e->IsSpringbackConstraint();
}

// A new list sharing the entities of the given one that pass the test.
template <class Keep>
SharedEntityList CopyEntitiesIf(const QZVProcessEntityList* list, Keep keep)
{
    // A null source gives an empty list with a null model, so callers can use the result without
    // testing it.
    SharedEntityList copy(new QZVProcessEntityList(list ? list->GetModel() : nullptr));
    if (list)
        for (QZVProcessEntity* e : list->GetEntities())
            if (e && e->IsValid() && keep(e)) copy->Append(e);
    return copy;
}

}  // namespace

// The list is emptied before it is deleted, so its destructor finds no entities to act on and the
// source list keeps them. Taking from the end lets the count alone drive the loop.
void EntityListDetacher::operator()(QZVProcessEntityList* list) const
{
    if (!list) return;
    while (list->GetCount() > 0) list->Take(list->GetAt(list->GetCount() - 1));
    delete list;
}

SharedEntityList CopyWritableEntities(const QZVProcessEntityList* list)
{
    return CopyEntitiesIf(list, [](const QZVProcessEntity* e) { return !IsSpringbackOnly(e); });
}

// Overlaps with CopyWritableEntities on symmetry. From a draw bead, a symmetry and a trim area,
// that function keeps the first two and this one the last two.
SharedEntityList CopySpringbackEntities(const QZVProcessEntityList* list)
{
    return CopyEntitiesIf(list, [](const QZVProcessEntity* e) { return IsSpringbackOnly(e) || e->IsSymmetry(); });
}

SharedEntityList CopyValidEntities(const QZVProcessEntityList* list)
{
    return CopyEntitiesIf(list, [](const QZVProcessEntity*) { return true; });
}

SharedEntityList CopyNonSymmetryEntities(const QZVProcessEntityList* list)
{
    return CopyEntitiesIf(list, [](const QZVProcessEntity* e) { return !e->IsSymmetry(); });
}

// Zero means no entity, no line or a line without vertices; the caller cannot tell these apart.
int GetEntityVertexCount(const QZVProcessEntity* entity)
{
    const Polyline* line = entity ? entity->GetPolyline() : nullptr;
    return line ? line->GetVertexCount() : 0;
}

// Adds at most one record per entity. The kind is settled before a line is created, so an entity
// that has no display kind is not given a line either.
void PartModel::AddEntityDisplay(QZVProcessEntity* entity)
{
    if (!entity || FindEntityDisplay(entity)) return;
    EntityDisplayRecord::Kind kind{};
    if (!DisplayKindOf(*entity, kind)) return;
    Polyline* line = entity->GetPolyline();
    if (!line) {
        line = CreateEntityPolyline(entity);
        if (!line) return;
        // Applies just to a line created here; a line the entity already had keeps its own trace
        // setting.
        if (entity->IsWeldedBlank() || entity->IsTrimArea()) line->SetTraceRequired(false);
    }
    m_displayObjects.push_back(MakeEntityDisplay(kind, entity, line));
}

// Appends without clearing or looking for existing records, so call DeleteAllDisplayObjects first
// or the entities are shown twice. Records come out grouped by kind in the order of kOrder,
// followed by section lines with tag 0 and blank section lines with tag 1.
void PartModel::RebuildEntityDisplays()
{
    using K = EntityDisplayRecord::Kind;
    static constexpr std::pair<int, K> kOrder[] = {
        {QZV_ENTITY_BLANK_HOLDER, K::BlankHolder},   {QZV_ENTITY_DRAW_BEAD, K::DrawBead},
        {QZV_ENTITY_PRESSURE_PAD, K::PressurePad},   {QZV_ENTITY_SYMMETRY, K::Symmetry},
        {QZV_ENTITY_CONSTRAINT, K::Constraint},      {QZV_ENTITY_SPRINGBACK_CONSTRAINT, K::SpringbackConstraint},
        {QZV_ENTITY_WELDED_BLANK, K::WeldedBlank},   {QZV_ENTITY_TRIM_AREA, K::TrimArea}};
    if (m_entities)
        for (const auto& [type, kind] : kOrder)
            for (int n = 0; n < m_entities->Count(type); ++n) {
                QZVProcessEntity* e = m_entities->GetNth(type, n);
                m_displayObjects.push_back(MakeEntityDisplay(kind, e, e->GetPolyline()));
            }
    for (Polyline* line : m_sectionLines) m_displayObjects.push_back(new EntityDisplayRecord(line, 0));
    for (Polyline* line : m_blankSectionLines) m_displayObjects.push_back(new EntityDisplayRecord(line, 1));
}

// The search covers entity records too, so a line shown for an entity returns that record. The tag
// counts just when a new record is made; an existing one keeps its own.
EntityDisplayRecord* PartModel::FindOrAddLineDisplay(Polyline* line, int tag)
{
    for (EntityDisplayRecord* d : m_displayObjects)
        if (d->GetPolyline() == line) return d;
    m_displayObjects.push_back(new EntityDisplayRecord(line, tag));
    return m_displayObjects.back();
}

EntityDisplayRecord* PartModel::FindEntityDisplay(const QZVProcessEntity* entity) const
{
    for (EntityDisplayRecord* d : m_displayObjects)
        if (d->IsFor(entity)) return d;
    return nullptr;
}

// Null means the line is free. Callers here rule out a null line before asking.
QZVProcessEntity* PartModel::FindEntityOfLine(const Polyline* line) const
{
    if (!m_entities) return nullptr;
    for (QZVProcessEntity* e : m_entities->GetEntities())
        if (e->GetLineObject() == line) return e;
    return nullptr;
}

// Frees the records but not the lines or entities they point to. Record pointers obtained earlier
// from the find functions are dangling afterwards.
void PartModel::DeleteAllDisplayObjects()
{
    for (EntityDisplayRecord* d : m_displayObjects) delete d;
    m_displayObjects.clear();
}

namespace {

// The non-empty lines whose entity (null for a free line) passes the test.
template <class Keep>
std::vector<Polyline*> CollectLinesIf(const PartModel& model, const std::vector<Polyline*>* lines, Keep keep)
{
    std::vector<Polyline*> kept;
    if (lines)
        for (Polyline* l : *lines)
            if (l && !l->IsEmpty() && keep(model.FindEntityOfLine(l))) kept.push_back(l);
    return kept;
}

}  // namespace

// Wider than lines without an entity: a line of, say, a draw bead or a symmetry passes as well.
// What drops out is trim area and springback constraint lines, matching CopyWritableEntities.
std::vector<Polyline*> PartModel::CollectFreeLines(const std::vector<Polyline*>* lines) const
{
    return CollectLinesIf(*this, lines, [](const QZVProcessEntity* e) { return !e || !IsSpringbackOnly(e); });
}

std::vector<Polyline*> PartModel::CollectEntityLines(const std::vector<Polyline*>* lines) const
{
    return CollectLinesIf(*this, lines,
                          [](const QZVProcessEntity* e) { return e && (IsSpringbackOnly(e) || e->IsSymmetry()); });
}

// Free lines are rejected here, as the test needs an entity.
std::vector<Polyline*> PartModel::CollectNonSymmetryLines(const std::vector<Polyline*>* lines) const
{
    return CollectLinesIf(*this, lines, [](const QZVProcessEntity* e) { return e && !e->IsSymmetry(); });
}

// Rebuilds the list behind index 0 from the welded blanks in entity order. With materials A, B, C
// and blanks using C, A, C, the list shrinks to A, B and C become spare, C returns as number 2,
// and the other two blanks add nothing. The result is A, C with B spare.
void PartModel::CollectMaterials()
{
    // Materials that leave the deck list stay the model's (elements may still refer to them).
    if (m_materials.size() >= 2) {
        // The pointers must be copied before the resize drops them, or nothing would hold these
        // materials any more.
        m_spareMaterials.insert(m_spareMaterials.end(), m_materials.begin() + 1, m_materials.end());
        m_materials.resize(1);
    }
    if (!m_entities) return;
    for (int n = 0; n < m_entities->Count(QZV_ENTITY_WELDED_BLANK); ++n) {
        const QZVProcessEntity* blank = m_entities->GetNth(QZV_ENTITY_WELDED_BLANK, n);
        auto* material = static_cast<QZVMaterial*>(blank->GetFirstItem());
        // A blank without a region (none drawn yet, or its points deleted) gives no element a material.
        if (!material || !blank->IsValid()) continue;
        // A material the list holds already (the part's own, as a deck's welded
        // blank may share it, or another blank's) is written once: a second row
        // would be a copy no element refers to.
        if (std::find(m_materials.begin(), m_materials.end(), material) != m_materials.end()) continue;
        m_materials.push_back(material);
        // Numbers start at 1 and equal the position in the list, so the number is read after the
        // push.
        material->m_number = static_cast<int>(m_materials.size());
        // Keeps a material in one of the two lists, not both.
        m_spareMaterials.erase(std::remove(m_spareMaterials.begin(), m_spareMaterials.end(), material),
                               m_spareMaterials.end());
    }
}

// The part-wide material goes on first and the welded blanks after it; the other way round the
// part's material would cover theirs.
void PartModel::ApplyMaterials()
{
    if (!m_fePart || !m_entities || m_materials.empty()) return;
    m_fePart->SetMaterial(m_materials.front());
    m_entities->ApplyWeldedBlanks();
}

void PartModel::ResetEntityMaterials()
{
    if (m_entities) m_entities->ApplyTrimAreas();
}

// Materials are dealt out by position: the first free welded blank line takes m_materials[1], the
// next m_materials[2]. When the list runs out or holds a null, the part's own material steps in,
// which is why the function needs a non-null front. With A, B and two lines, the first gets B and
// the second A.
void PartModel::AddWeldedBlanksFromLines()
{
    if (m_materials.empty() || !m_materials.front()) return;
    QZVProcessEntityList* list = GetEntities();
    std::size_t k = 0;
    int made = 0;
    // A line that already has its entity (read with the deck) is left alone.
    const std::vector<Polyline*> lines = m_conditionLines;
    for (Polyline* line : lines) {
        if (!line || line->GetEntityType() != QZV_ENTITY_WELDED_BLANK || !IsLineFree(line)) continue;
        // Counted after the filter, so lines that already have an entity do not use up a material.
        ++k;
        std::unique_ptr<QZVProcessEntity> e(CreateProcessEntity(QZV_ENTITY_WELDED_BLANK, m_fePart));
        e->Attach(line);
        QZVMaterial* material = k < m_materials.size() && m_materials[k] ? m_materials[k] : m_materials.front();
        static_cast<QZVWeldedBlank*>(e.get())->SetMaterial(material);
        QZVProcessEntity* blank = e.release();
        list->Append(blank);
        MapEntityToMesh(line, blank);
        ++made;
    }
    if (made > 0) {
        m_fePart->SetMaterial(m_materials.front());
        list->ApplyWeldedBlanks();
    }
}

// Returns the number of condition lines, not of areas made: five lines with one new trim area give
// 5.
int PartModel::AddTrimAreasFromLines()
{
    QZVProcessEntityList* list = GetEntities();
    const std::vector<Polyline*> lines = m_conditionLines;
    for (Polyline* line : lines) {
        if (!line || line->GetEntityType() != QZV_ENTITY_TRIM_AREA || !IsLineFree(line)) continue;
        std::unique_ptr<QZVProcessEntity> e(CreateProcessEntity(QZV_ENTITY_TRIM_AREA, m_fePart));
        e->Attach(line);
        auto* area = static_cast<QZVTrimArea*>(e.release());
        list->Append(area);
        MapEntityToMesh(line, area);
        const auto& elements = area->GetElementList();
        // Read after MapEntityToMesh, which ties the area to the mesh. The first element stands
        // for the whole area: no material on it gives 1, while a material or an empty element list
        // gives 0.
        area->m_trimFlag = !elements.empty() && elements.front()->GetMaterial() == nullptr ? 1 : 0;
    }
    return static_cast<int>(m_conditionLines.size());
}

bool PartModel::HasActiveForceEntity()
{
    const QZVProcessEntityList* list = GetEntities();
    return list->HasActiveValid(QZV_ENTITY_BLANK_HOLDER) || list->HasActiveValid(QZV_ENTITY_DRAW_BEAD) ||
           list->HasActiveValid(QZV_ENTITY_PRESSURE_PAD);
}

// Blank holder and symmetry lines keep their points as they are. For the others the points between
// vertices are thrown away and traced anew. Three vertices whose two traces have 4 points each
// give 1 + 3 + 3 = 7 points, since each trace shares its first point with the end of the line so
// far.
void PartModel::RetraceConditionLines()
{
    const QZVFEModel& part = *GetFePart();
    for (Polyline* line : m_conditionLines) {
        if (!line) continue;
        const QZVProcessEntity* entity = FindEntityOfLine(line);
        if (entity && (entity->IsBlankHolder() || entity->IsSymmetry())) continue;
        // The vertices are deep copies, because DeleteAllPoints below destroys the originals. A
        // line without vertices ends up empty.
        Polyline vertices;
        for (int i = 0; i < line->GetPointCount(); ++i)
            if (line->GetPoint(i)->IsVertex()) vertices.AddPoint(new PolylinePoint(*line->GetPoint(i)));
        line->DeleteAllPoints();
        if (vertices.IsEmpty()) continue;
        line->AddPoint(new PolylinePoint(*vertices.GetPoint(0)));
        if (entity) {
            // Both lines need the setting: the temporary one runs the traces and the real one
            // keeps it. A free line's own setting stays untouched.
            vertices.SetTraceRequired(!entity->IsWeldedBlank());
            line->SetTraceRequired(!entity->IsWeldedBlank());
        }
        if (vertices.GetPointCount() == 1) {
            // A point condition: its element comes from a trace towards a point just beside it.
            const PolylinePoint& p = *vertices.GetPoint(0);
            auto* beside = new PolylinePoint(p);
            beside->Set(p.GetX() + 0.1, p.GetY() + 0.1, p.GetZ() + 0.1);
            Polyline* trace = nullptr;
            vertices.TraceSegment(new PolylinePoint(p), beside, trace, part);
            if (trace && trace->GetPointCount() >= 2) line->GetLastPoint()->element = trace->GetPoint(1)->element;
            delete trace;
            continue;
        }
        for (int i = 0; i + 1 < vertices.GetPointCount(); ++i) {
            Polyline* trace = nullptr;
            vertices.TraceSegment(new PolylinePoint(*vertices.GetPoint(i)), new PolylinePoint(*vertices.GetPoint(i + 1)),
                                  trace, part);
            if (!trace || trace->GetPointCount() < 2) {
                delete trace;
                // A failed trace still adds the end vertex, so the line keeps its shape with a
                // straight step and the next segment starts at the right place.
                line->AddPoint(new PolylinePoint(*vertices.GetPoint(i + 1)));
                continue;
            }
            PolylinePoint* last = line->GetLastPoint();
            // The line's last point and the trace's first are the same place, so the trace's copy
            // hands over its local coordinates and is then deleted. Point 0 read for the element
            // is therefore the former point 1.
            std::copy(trace->GetPoint(0)->local, trace->GetPoint(0)->local + 4, last->local);
            trace->DeletePoint(0);
            last->element = trace->GetPoint(0)->element;
            line->InsertPointsOf(line->GetPointCount(), *trace);
            // The points now belong to the line; without detaching them, deleting the trace would
            // free them too.
            trace->DetachAllPoints();
            delete trace;
        }
        // The end point has no following segment to take an element from, so it uses that of the
        // point before it.
        if (line->GetPointCount() >= 2) line->GetLastPoint()->element = line->GetPoint(line->GetPointCount() - 2)->element;
    }
}
