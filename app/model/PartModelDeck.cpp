// The part model from the plain contents of a deck (mesh, control, material
// record, orientation, mesh-generation values), the conditions of a
// springback deck, the run-info record and the material checks.

#include "PartModel.h"

#include "DisplayMesh.h"
#include "KernelAdapters.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "MessageSink.h"
#include "Polyline.h"
#include "PolylineDeckAdapter.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPointTable.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVSymmetry.h"
#include "QZVTrimArea.h"
#include "QZVZviBasicBCReader.h"
#include "QZVZviData.h"
#include "RunInfo.h"

#include <chrono>
#include <memory>
#include <new>
#include <unordered_map>

// Milliseconds of a clock that never steps back. Its zero point is arbitrary, so only the
// difference of two readings means something, not a single value as a time of day.
std::int64_t CurrentTicks()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// The mesh of the deck arrays; property ids 0 unless kept.
std::unique_ptr<DisplayMesh> MeshOfDeck(const QZVZviData& data, bool keepProperties)
{
    ZviMeshArrays a = data.MakeMeshArrays();
    // Without this the elements would keep the property ids of the deck; CreateMeshFromZvi wants
    // them all 0, LoadFromZviData keeps them.
    if (!keepProperties) std::fill(a.propertyIds.begin(), a.propertyIds.end(), 0);
    return std::make_unique<DisplayMesh>(a.nodeCount, a.elementCount, a.maxNodeId, a.maxElementId, a.nodeIds.data(),
                                         a.elementIds.data(), a.propertyIds.data(), a.coordinates.data(),
                                         a.connectivity.data(), a.headers.data());
}

// The head material record of a deck material of kind 0 or 1; null for other kinds.
std::unique_ptr<MaterialRecord> RecordOfDeck(const ZviMaterial& m)
{
    // A null result makes TakeDeckMaterialRecord leave the present material list alone.
    if (m.kind != 0 && m.kind != 1) return nullptr;
    float values[MaterialRecord::kValues];
    // Reads the first kValues entries unchecked, so a deck material must hold at least that many.
    for (int d = 0; d < MaterialRecord::kValues; ++d) values[d] = static_cast<float>(m.values[static_cast<std::size_t>(d)]);
    std::vector<float> points;
    // Only kind 1 brings curve points. They are stored interleaved: (1,2) and (3,4) become 1, 2,
    // 3, 4, and half the length, 2, is passed as the point count. Kind 0 passes a count of 0.
    if (m.kind == 1)
        for (const auto& [x, y] : m.points) points.insert(points.end(), {static_cast<float>(x), static_cast<float>(y)});
    auto record = std::make_unique<MaterialRecord>(static_cast<int>(m.values[0]), m.title, m.name, m.kind,
                                                   values, static_cast<int>(points.size() / 2), points.data(), 0,
                                                   nullptr);
    // The deck name serves as both type and grade name.
    record->SetTypeName(m.name);
    record->SetGradeName(m.name);
    return record;
}

}  // namespace

// The mesh handed out belongs to the caller. It is null after a missing deck or lack of memory,
// but when the orientation fails the result is 1 and the mesh is still set, so the caller has to
// delete it in that case as well.
int CreateMeshFromZvi(const QZVZviData* data, DisplayMesh*& mesh)
{
    mesh = nullptr;
    if (!data) return 1;
    try {
        mesh = MeshOfDeck(*data, false).release();
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        return 1;
    }
    return mesh->OrientConsistently() != 0 ? 1 : 0;
}

// Objects that exist already are kept, so loading another deck restarts the ticks but leaves the
// file names in place. Both ticks get the same reading, which makes the elapsed time zero. Lack of
// memory is reported but not returned, so m_runInfo may still be null afterwards.
void PartModel::CreateRunInfo()
{
    try {
        if (!m_runInfo) m_runInfo = new RunInfo;
        m_runInfo->startTicks = m_runInfo->endTicks = CurrentTicks();
        if (!m_materialList) m_materialList = new MaterialList;
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
    }
}

// The first name is kept for good while the current one follows each call: after "a" and then "b",
// firstName is "a" and currentName is "b". Without a run-info record the name is dropped and the
// result is still 0.
int PartModel::SetRunFileName(const std::string& name)
{
    if (!m_runInfo) return 0;
    try {
        if (m_runInfo->firstName.empty()) m_runInfo->firstName = name;
        m_runInfo->currentName = name;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Takes over the deck step by step without going back: if the orientation fails, the result is 1,
// but the new control values and the new mesh are already in place while material, matrices and
// mesh parameters are still the former ones.
int PartModel::LoadFromZviData(const QZVZviData* data)
{
    if (!data) return 1;
    try {
        CreateRunInfo();
        AnalysisControl control = AnalysisControl::FromControlLine(data->control);
        // Clears just the bit of value 4 and keeps the others: 7 becomes 3, and 3 stays 3.
        if (control.GetValue(59) & 4) control.SetValue(59, control.GetValue(59) & ~4);
        m_analysisControl = control;
        // Built completely before the old mesh is deleted, so that running out of memory here
        // leaves m_mesh usable.
        std::unique_ptr<DisplayMesh> mesh = MeshOfDeck(*data, true);
        delete m_mesh;
        m_mesh = mesh.release();
        if (m_mesh->OrientConsistently() != 0) return 1;
        // Normals depend on the winding of the elements, so they have to come after the
        // orientation.
        m_mesh->ComputeNodeNormals();
        TakeDeckMaterialRecord(*data);
        m_loadedMatrix = data->matrix;
        m_orientationMatrix = data->matrix;
        // A deck without this block, or with a state below -1, leaves the earlier mesh parameters
        // and element sizes as they were.
        if (data->hasMeshGeneration && data->meshGeneration.state >= -1) {
            m_hasMeshParameters = true;
            m_meshParameters = data->meshGeneration;
            m_maxElementSize = data->meshGeneration.maxElementSize;
            m_elementSize = data->meshGeneration.elementSize;
        }
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        return 1;
    }
    return 0;
}

// Only the first deck material counts. With none, or one of a kind RecordOfDeck does not handle,
// the present list stays; otherwise a new list with this single record replaces it.
void PartModel::TakeDeckMaterialRecord(const QZVZviData& data)
{
    if (data.materials.empty()) return;
    std::unique_ptr<MaterialRecord> head = RecordOfDeck(data.materials.front());
    if (!head) return;
    if (data.hasFriction) head->SetFriction(static_cast<float>(data.friction));
    auto list = std::make_unique<MaterialList>();
    // The list takes over the record and files it under the first deck value, the same number the
    // record was built with.
    list->AddFront(head.release(), static_cast<int>(data.materials.front().values[0]));
    delete m_materialList;
    m_materialList = list.release();
}

// The reader fills a fresh springback model and temporary lists. Trim areas and constraints are
// then rebuilt as new entities on the forming part with copied lines, since the temporaries are
// deleted on both ways out. After an exception the text is in m_lastError, and entities appended
// before it stay in the list.
int PartModel::ReadDeckConditions(const std::filesystem::path& path)
{
    std::vector<QZVMaterial*> materials;
    std::vector<QZVMappedPointTable*> mapped;
    std::vector<QZVObject*> lines;
    std::array<double, 16> frame{};
    QZVProcessEntityList entities;
    const auto release = [&] {
        // Entities refer to the lines, so they are cleared before the lines are deleted.
        entities.Clear();
        for (QZVObject* l : lines) delete l;
        for (QZVMaterial* m : materials) delete m;
        for (QZVMappedPointTable* t : mapped) delete t;
    };
    try {
        delete m_feSpringback;
        // Set to null first, so that an exception from Create does not leave a pointer to the
        // deleted model.
        m_feSpringback = nullptr;
        m_feSpringback = QZVFEModel::Create();
        entities.SetModel(m_feSpringback);
        PolylineDeckAdapter adapter;
        QZVZviBasicBCReader reader(m_feSpringback, &materials, &entities, &lines, &frame, &adapter);
        reader.SetMappedOutput(&mapped);
        reader.Read(path);
        QZVProcessEntityList& list = *GetEntities();
        for (QZVObject* object : lines) {
            const auto* line = static_cast<Polyline*>(object);
            // Lines of constraints are not taken here; they come with their entities in the last
            // loop.
            if (line->GetEntityType() != QZV_ENTITY_TRIM_AREA) continue;
            m_conditionLines.push_back(CopyPolyline(*line));
            std::unique_ptr<QZVProcessEntity> e(CreateProcessEntity(QZV_ENTITY_TRIM_AREA, m_fePart));
            e->Attach(m_conditionLines.back());
            auto* area = static_cast<QZVTrimArea*>(e.release());
            // Has to come before the mapping, because MapEntityToMesh ignores an entity that is
            // not in the list.
            list.Append(area);
            MapEntityToMesh(m_conditionLines.back(), area);
            const auto& elements = area->GetElementList();
            // The first mapped element decides for the whole area: 1 if it has no material, 0 if
            // it has one or if no element was found.
            area->m_trimFlag = !elements.empty() && elements.front()->GetMaterial() == nullptr ? 1 : 0;
        }
        // Gives the model the first material as a default; with several materials, the elements
        // whose label is found in the part are then set one by one.
        m_feSpringback->SetMaterial(GetMaterial(0));
        if (m_materials.size() > 1 && m_fePart) {
            // By label: the springback deck puts the trimmed-off elements behind the others.
            std::unordered_map<int, const QZVElement*> byLabel;
            // If a label occurs twice, emplace keeps the first element.
            for (const QZVElement* el : m_fePart->GetElements()) byLabel.emplace(el->GetLabel(), el);
            for (QZVElement* el : m_feSpringback->GetElements()) {
                const auto found = byLabel.find(el->GetLabel());
                if (found != byLabel.end()) el->SetMaterial(found->second->GetMaterial());
            }
        }
        for (QZVProcessEntity* source : entities.GetEntities()) {
            // Springback constraints come back as such: a deck written from this model holds them.
            if (!source->IsConstraint() && !source->IsSpringbackConstraint()) continue;
            std::unique_ptr<QZVProcessEntity> e(CreateProcessEntity(QZV_ENTITY_SPRINGBACK_CONSTRAINT, m_fePart));
            static_cast<QZVSymmetry*>(e.get())->TakeOverConstraints(*static_cast<QZVSymmetry*>(source));
            if (const Polyline* line = source->GetPolyline()) {
                m_conditionLines.push_back(CopyPolyline(*line));
                e->Attach(m_conditionLines.back());
            }
            QZVProcessEntity* constraint = e.release();
            list.Append(constraint);
            // A constraint without a line keeps what it took over; mapping it would throw for the
            // missing line.
            if (constraint->GetPolyline()) MapEntityToMesh(constraint->GetPolyline(), constraint);
        }
        if (m_mesh) {
            // A copy of the part mesh with the springback node positions written over it, so the
            // part mesh itself does not move.
            auto mesh = std::make_unique<DisplayMesh>(*m_mesh);
            CopyModelNodesToMesh(*m_feSpringback, *mesh);
            delete m_springbackMesh;
            m_springbackMesh = mesh.release();
        }
    } catch (const std::exception& e) {
        m_lastError = e.what();
        release();
        return 1;
    }
    release();
    return 0;
}

bool PartModel::HasValidMaterial() const
{
    return MissingMaterialValues().empty();
}

// Checks the head record only, and without one all four names are returned. The tests are negated
// comparisons, so a value that is not a number counts as missing too, which a plain "less than"
// would let through. A value of exactly kLeast is accepted.
std::vector<std::string> PartModel::MissingMaterialValues() const
{
    MaterialRecord* head = m_materialList ? m_materialList->head : nullptr;
    constexpr float kLeast = 0.00001f;
    std::vector<std::string> missing;
    if (!head || !(head->GetDeckValue(13) >= kLeast)) missing.push_back("Dicke");
    if (!head || !(head->GetTensileStrength() >= kLeast)) missing.push_back("Zugfestigkeit (oder K und n)");
    if (!head || !(head->GetDeckValue(4) >= kLeast)) missing.push_back("Streckgrenze");
    if (!head || !(head->GetDeckValue(17) >= kLeast)) missing.push_back("Reibung");
    return missing;
}
