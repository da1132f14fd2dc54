/*
 * Holds the state of one part and keeps it consistent while decks, results and lines are replaced.
 * A deck and a result file are both read into local objects first, and the model's own data is
 * exchanged only once the reading has succeeded. The results then drive the node thicknesses, the
 * ranges and the positions of the developed blank. Because the model owns raw pointers that refer
 * to one another, deletion follows an order: displays and references go before the lines, and the
 * finite-element models before the materials.
 */
#include "PartModel.h"

#include "AutoElementSize.h"
#include "BinderModel.h"
#include "DiagramData.h"
#include "Discard.h"
#include "DisplayMesh.h"
#include "KernelAdapters.h"
#include "MaterialList.h"
#include "MessageSink.h"
#include "NodeSheet.h"
#include "Polyline.h"
#include "PolylineDeckAdapter.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMappedPointTable.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVZviBasicBCReader.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZvoData.h"
#include "ResultData.h"
#include "RunInfo.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace {

// What a deck read produced, owned until the model takes it over.
struct DeckContents {
    std::unique_ptr<QZVFEModel> part{QZVFEModel::Create()};
    std::vector<QZVMaterial*> materials;
    std::unique_ptr<QZVProcessEntityList> entities;
    std::vector<QZVObject*> lines;
    std::vector<QZVMappedPointTable*> mapped;
    std::array<double, 16> orientation{};
    // Frees what a failed read leaves behind, the entities first because they refer to the lines.
    // After a successful load each owning member has been released or cleared, so nothing is
    // deleted here.
    ~DeckContents()
    {
        entities.reset();
        for (QZVMappedPointTable* t : mapped) delete t;
        for (QZVMaterial* m : materials) delete m;
        for (QZVObject* l : lines) delete l;
    }
};

}  // namespace

PartModel::PartModel() : m_fePart(QZVFEModel::Create()), m_selection(new SelectionSet) {}

PartModel::~PartModel()
{
    FreeSmoothing();
    ClearPickedGeometry();
    DeleteBinder();
    Discard(m_geometry);
    DeleteMeshBackup();
    Discard(m_materialLegend);
    Discard(m_runInfo);
    Discard(m_materialList);
    // Leaves the pointers it deletes null, which makes the second delete of m_diagramData below
    // harmless.
    DeleteDeckMembers();
    ClearAlignmentPoints();
    delete m_springbackMesh;
    delete m_feSpringback;
    delete m_feSpringbackResult;
    delete m_results;
    m_results = nullptr;
    delete m_selection;
    m_selection = nullptr;
    delete m_diagramData;
    m_diagramData = nullptr;
}

// Entities before the lines and materials they refer to; the blank before the part.
void PartModel::DeleteDeckMembers()
{
    delete m_diagramData;
    m_diagramData = nullptr;
    DeleteConditionsAndDisplays();
    DeleteResultLineDisplays();
    for (Polyline* l : m_resultLines) delete l;
    m_resultLines.clear();
    for (QZVMappedPointTable* t : m_mappedPoints) delete t;
    m_mappedPoints.clear();
    for (QZVMappedPointTable* t : m_blankMappedPoints) delete t;
    m_blankMappedPoints.clear();
    FreeSmoothing();
    Discard(m_standardCutDisplay);
    m_drawInDisplay.reset();
    m_strainDirectionDisplay.reset();
    delete m_feBlank;
    m_feBlank = nullptr;
    // The elements point to their materials, so the part goes before the materials are deleted.
    delete m_fePart;
    m_fePart = nullptr;
    // A material may stand in both lists, or twice in the deck list.
    std::vector<QZVMaterial*> owned = m_materials;
    owned.insert(owned.end(), m_spareMaterials.begin(), m_spareMaterials.end());
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (QZVMaterial* m : owned) delete m;
    m_materials.clear();
    m_spareMaterials.clear();
    delete m_mesh;
    m_mesh = nullptr;
}

QZVFEModel* PartModel::GetFePart()
{
    if (!m_fePart) m_fePart = QZVFEModel::Create();
    return m_fePart;
}

QZVProcessEntityList* PartModel::GetEntities()
{
    // The list is constructed on the part, so a missing part is made here as well.
    if (!m_entities) m_entities = new QZVProcessEntityList(GetFePart());
    return m_entities;
}

// Everything that is read goes into d and the other locals. The model's contents are touched only
// after the try block, so a failed read changes nothing but m_lastError.
int PartModel::LoadDeck(const std::filesystem::path& path)
{
    DeckContents d;
    d.entities = std::make_unique<QZVProcessEntityList>(d.part.get());
    PolylineDeckAdapter adapter;
    DisplayMesh* mesh = nullptr;
    AnalysisControl control;
    bool binder = false, hasValues = false;
    ZviMeshGeneration values;
    std::vector<ZviBendLine> bends;
    QZVZviData deckMaterial;
    try {
        QZVZviBasicBCReader reader(d.part.get(), &d.materials, d.entities.get(), &d.lines, &d.orientation, &adapter);
        reader.SetMappedOutput(&d.mapped);
        reader.Read(path);
        control = reader.GetAnalysisControl();
        binder = reader.IsBinderPresent();
        hasValues = reader.HasAnalysisValues();
        values = reader.GetAnalysisValues();
        bends = reader.GetData().bendLines;
        // Only the first material record and the friction are carried out of the reader, which
        // ends with the try block; TakeDeckMaterialRecord needs them after the exchange.
        if (!reader.GetData().materials.empty()) deckMaterial.materials = {reader.GetData().materials.front()};
        deckMaterial.friction = reader.GetData().friction;
        deckMaterial.hasFriction = reader.GetData().hasFriction;
        BuildDisplayMeshFromModel(*d.part, mesh);
        if (!mesh) throw QZVExceptionInput("the deck's mesh cannot be shown");
    } catch (const std::bad_alloc&) {
        // The mesh is not held by d, so each handler deletes it itself. This handler has to stand
        // before the one for std::exception, the base class of std::bad_alloc, or it would not be
        // reached.
        delete mesh;
        m_lastError = QZV_TEXT_NO_MEMORY;
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
        return 1;
    } catch (const std::exception& e) {
        delete mesh;
        m_lastError = e.what();
        return 1;
    }
    // Control bit 4 of value 59 belongs to one run only.
    if (control.GetValue(59) & 4) control.SetValue(59, control.GetValue(59) & ~4);

    DeleteDeckMembers();
    // DeleteDeckMembers leaves the results alone, but they were built for the old mesh and would
    // not fit the new one.
    delete m_results;
    m_results = nullptr;
    m_fePart = d.part.release();
    m_mesh = mesh;
    m_materials = std::move(d.materials);
    // The standard does not promise that a moved-from vector is empty after an assignment. Without
    // the clear, the destructor of d could delete materials the model now owns.
    d.materials.clear();
    m_entities = d.entities.release();
    // The cast is unchecked and relies on each line the reader hands out being a Polyline.
    for (QZVObject* l : d.lines) m_conditionLines.push_back(static_cast<Polyline*>(l));
    d.lines.clear();
    m_mappedPoints = std::move(d.mapped);
    d.mapped.clear();
    m_orientationMatrix = d.orientation;
    m_loadedMatrix = d.orientation;
    m_analysisControl = control;
    m_hasBinder = binder;
    m_bendLines = std::move(bends);
    // A state below -1 counts as no values, the same as a deck without them: the record goes back
    // to its defaults and both sizes to -1, as in a new model.
    m_hasMeshParameters = hasValues && values.state >= -1;
    m_meshParameters = m_hasMeshParameters ? values : ZviMeshGeneration{};
    m_maxElementSize = m_hasMeshParameters ? values.maxElementSize : -1.0;
    m_elementSize = m_hasMeshParameters ? values.elementSize : -1.0;
    CreateRunInfo();
    TakeDeckMaterialRecord(deckMaterial);
    m_lastError.clear();
    return 0;
}

// Brings the control into line with the present entities and binder. WriteDeck writes the control
// as it stands and does not call this, so the call has to come first.
void PartModel::PrepareAnalysisControl()
{
    AnalysisControl& c = m_analysisControl;
    // Only a value of 0 is replaced here; another setting from the deck is kept, unlike the values
    // set below.
    if (c.GetValue(35) == 0) c.SetValue(35, 2);
    c.SetValue(47, 1);
    c.SetValue(45, 1);
    c.SetValue(40, 0);
    c.SetValue(6, 0);
    c.ClearExtraSetting();
    if (m_entities) {
        // Without an entity list, values 12 and 28 keep what they had. The branch is chosen by the
        // count of all blank holders, while value 28 takes the count of the valid ones, so the two
        // can differ.
        if (m_entities->Count(QZV_ENTITY_BLANK_HOLDER) == 0) {
            c.SetValue(12, 0);
            c.SetValue(28, 0);
        } else {
            c.SetValue(28, m_entities->CountValid(QZV_ENTITY_BLANK_HOLDER));
            c.SetValue(12, m_entities->CountBlankHolderSegments());
        }
    }
    // The flag follows the binder mesh the model holds now and replaces the one LoadDeck took from
    // the deck.
    m_hasBinder = m_binderMesh != nullptr;
    c.SetValue(5, m_hasBinder ? 1 : 0);
}

int PartModel::WriteDeck(const std::filesystem::path& path)
{
    try {
        PolylineDeckAdapter adapter;
        // The writer takes a list of const base pointers, so the pointers are copied into one; the
        // lines themselves stay with the model.
        const std::vector<const QZVObject*> lines(m_conditionLines.begin(), m_conditionLines.end());
        QZVZviBasicBCWriter w(GetFePart(), m_materials, GetEntities(), lines, m_orientationMatrix, &adapter);
        w.SetAnalysisControl(m_analysisControl);
        w.SetBinderPresent(m_hasBinder);
        if (m_hasMeshParameters) {
            const ZviMeshGeneration& g = m_meshParameters;
            w.SetAnalysisValues(g.state, g.uniform,
                                {g.elementSize, g.maxElementSize, g.chordalRatio, g.uniformSize, g.offset});
        }
        w.SetBendLines(m_bendLines);
        w.SetMappedPoints(m_mappedPoints);
        w.Write(path);
    } catch (const std::exception& e) {
        m_lastError = e.what();
        return 1;
    }
    m_lastError.clear();
    return 0;
}

int PartModel::LoadResults(const std::filesystem::path& path)
{
    if (!m_mesh || !m_fePart) {
        m_lastError = "no part to take the results";
        return QZV_ZVO_NULL;
    }
    // The reader takes the mesh as 1-based tables: ids, and four corners per element.
    const int nodes = m_fePart->GetNodeCount(), elements = m_fePart->GetElementCount();
    // Entry 0 of each table stays unused, so part node i goes to entry i + 1, and element i has
    // its corners from 4 * (i + 1) on.
    std::vector<int> nodeIds(static_cast<std::size_t>(nodes) + 1, 0), elementIds(static_cast<std::size_t>(elements) + 1, 0);
    std::vector<int> corners(4 * (static_cast<std::size_t>(elements) + 1), 0);
    for (int i = 0; i < nodes; ++i) nodeIds[static_cast<std::size_t>(i) + 1] = m_fePart->GetNode(i)->GetLabel();
    for (int i = 0; i < elements; ++i) {
        const QZVElement* e = m_fePart->GetElement(i);
        elementIds[static_cast<std::size_t>(i) + 1] = e->GetLabel();
        int* c = corners.data() + 4 * (i + 1);
        // An element with three nodes repeats its first one as the fourth corner: IDs 7, 8, 9
        // become 7, 8, 9, 7.
        for (int k = 0; k < 4; ++k) c[k] = e->GetNode(k < e->GetNodeCount() ? k : 0)->GetID();
    }
    int status = QZV_ZVO_OK;
    QZVZvoData zvo(path, elements, elementIds.data(), nodes, nodeIds.data(), corners.data(),
                   m_analysisControl.GetValue(24), status);
    if (status != QZV_ZVO_OK) m_lastError = zvo.GetMessage().empty() ? "result file status " + std::to_string(status) : zvo.GetMessage();
    // The counts are compared even after a good read, because CopyResultsFromReader stops at the
    // shorter list and would leave the remaining records unfilled without a word.
    if (status == QZV_ZVO_OK && (zvo.blank.size() != static_cast<std::size_t>(nodes) ||
                                 zvo.points.size() != static_cast<std::size_t>(elements))) {
        status = QZV_ZVO_MISMATCH;
        m_lastError = "the result file's counts differ from the part's";
    }
    if (status != QZV_ZVO_OK) {
        ShowCoreMessage(kMsgResultsUnreadable, kTextResultsUnreadable);
        return status;
    }
    auto results = std::make_unique<ResultData>();
    results->Build(*m_mesh);
    ResultData* previous = m_results;
    // The steps below work on m_results, so the new record has to be in place before it is filled.
    m_results = results.release();
    delete m_diagramData;  // it referred to the old results
    m_diagramData = nullptr;
    CopyResultsFromReader(&zvo);
    m_results->FinishLoading(zvo.status, 0);
    // Needs the points copied above and comes before ComputeRanges, so that the ranges are taken
    // from the corrected thicknesses.
    AverageThicknessWithinSheets(*this);
    m_results->ComputeRanges();
    delete previous;
    // Comes after the copy because the blank takes its node positions from the new results.
    BuildBlankPart();
    m_lastError.clear();
    return 0;
}

int PartModel::CopyResultsFromReader(const QZVZvoData* reader)
{
    if (!m_results || !reader) {
        ShowCoreMessage(kMsgResultsUnreadable, kTextResultsUnreadable);
        return 1;
    }
    // Part positions are taken over only when control value 8 is not 0; otherwise the node records
    // keep the ones they have.
    const bool takePart = m_analysisControl.GetValue(8) != 0;
    const std::size_t nodes = std::min(m_results->nodes.size(), reader->blank.size());
    for (std::size_t i = 0; i < nodes; ++i) {
        NodeResult& n = *m_results->nodes[i];
        for (int k = 0; k < 3; ++k) {
            n.blank[k] = reader->blank[i][static_cast<std::size_t>(k)];
            n.initial[k] = reader->initial[i][static_cast<std::size_t>(k)];
            // The further and part lists may be shorter than the blank list, so each has its own
            // test.
            if (i < reader->further.size()) n.further[k] = reader->further[i][static_cast<std::size_t>(k)];
            if (takePart && i < reader->part.size()) n.part[k] = reader->part[i][static_cast<std::size_t>(k)];
        }
    }
    const std::size_t elements = std::min(m_results->elements.size(), reader->points.size());
    for (std::size_t e = 0; e < elements; ++e) {
        ElementResult& r = *m_results->elements[e];
        const auto& src = reader->points[e];
        // One default record stands behind the points from the file: four points give a list of
        // five and a pointCount of 4. Loops over the real points must end at pointCount, not at
        // the size of the list.
        r.points.assign(src.size() + 1, ResultRange{});
        for (std::size_t j = 0; j < src.size(); ++j) {
            r.points[j].values.assign(src[j].begin(), src[j].end());
            // Quantities 1 and 2 are limited to -1000..1000, so 2500 is stored as 1000; the other
            // quantities are kept as read.
            for (int k = 1; k <= 2; ++k)
                r.points[j].values[static_cast<std::size_t>(k)] =
                    std::clamp(r.points[j].values[static_cast<std::size_t>(k)], -1000.0f, 1000.0f);
        }
        r.points.resize(src.size() + 1);
        r.pointCount = static_cast<int>(src.size());
    }
    return 0;
}

// Starts from a copy of the part and moves node i to the blank position of result node i. Nodes
// beyond the results, or all of them when there are none, stay where the part has them.
int PartModel::BuildBlankPart()
{
    // The outline smoothing refers to the nodes of the old blank.
    FreeSmoothing();
    delete m_feBlank;
    m_feBlank = new QZVFEModel(*GetFePart());
    if (m_results) {
        const int n = std::min<int>(m_feBlank->GetNodeCount(), static_cast<int>(m_results->nodes.size()));
        for (int i = 0; i < n; ++i) {
            const float* b = m_results->nodes[static_cast<std::size_t>(i)]->blank;
            m_feBlank->GetNode(i)->SetPosition(QZVPoint3D(b[0], b[1], b[2]));
        }
    }
    return m_feBlank->ComputeNodeNormals();
}

// Keeps the existing blank object and its nodes, so references to them such as those of the
// outline smoothing stay usable, whereas BuildBlankPart replaces the object. The node normals are
// not recomputed in this method.
void PartModel::UpdateBlankPart()
{
    if (!m_feBlank || !m_results) return;
    const int n = std::min<int>(m_feBlank->GetNodeCount(), static_cast<int>(m_results->nodes.size()));
    for (int i = 0; i < n; ++i) {
        const float* b = m_results->nodes[static_cast<std::size_t>(i)]->blank;
        m_feBlank->GetNode(i)->SetPosition(QZVPoint3D(b[0], b[1], b[2]));
    }
}

QZVMaterial* PartModel::GetMaterial(int index) const
{
    return index >= 0 && index < static_cast<int>(m_materials.size()) ? m_materials[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

bool PartModel::ReplaceMaterial(int index, QZVMaterial* material)
{
    // An index outside the list gives null. On a return of false nothing was taken over, and the
    // caller still owns the material.
    QZVMaterial* old = GetMaterial(index);
    if (!old || !material) return false;
    m_materials[static_cast<std::size_t>(index)] = material;
    delete old;
    return true;
}

void PartModel::AssignMaterial(const QZVMaterial* oldMaterial, QZVMaterial* newMaterial)
{
    // Without an old material the new one is not used: the elements get the first material of the
    // deck list, or null when that list is empty.
    if (oldMaterial)
        GetFePart()->ReplaceElementMaterial(oldMaterial, newMaterial);
    else
        GetFePart()->SetMaterial(GetMaterial(0));
    // The binder follows the first material whichever one was exchanged.
    if (m_feBinder) m_feBinder->SetMaterial(GetMaterial(0));
}

void PartModel::DeleteEntities()
{
    // The conditional yields a temporary vector, so the loop runs over a copy of the pointers and
    // does not depend on the list staying unchanged. The displays go first, while the entities
    // they are looked up by still exist.
    for (const QZVProcessEntity* e : m_entities ? m_entities->GetEntities() : std::vector<QZVProcessEntity*>{})
        RemoveEntityDisplay(e);
    delete m_entities;
    m_entities = nullptr;
}

void PartModel::DeleteConditionLines()
{
    DropLineDisplays(m_conditionLines);
    // The entities outlive their lines here. Those that refer to a line about to be deleted are
    // detached first, or they would keep a dangling pointer; an entity whose line is not in this
    // list keeps it.
    for (QZVProcessEntity* e : m_entities ? m_entities->GetEntities() : std::vector<QZVProcessEntity*>{})
        if (std::find(m_conditionLines.begin(), m_conditionLines.end(), e->GetLineObject()) != m_conditionLines.end())
            e->Detach();
    for (Polyline* l : m_conditionLines) delete l;
    m_conditionLines.clear();
}

void PartModel::DeleteBlankSectionLines()
{
    DropLineDisplays(m_blankSectionLines);
    // The blank lines are the values of m_lineMap, so the pairs are searched by value and removed
    // before the lines are deleted; the key lines stay. Taking the iterator erase returns keeps
    // the loop valid.
    for (auto it = m_lineMap.begin(); it != m_lineMap.end();)
        it = std::find(m_blankSectionLines.begin(), m_blankSectionLines.end(), it->second) != m_blankSectionLines.end()
                 ? m_lineMap.erase(it)
                 : std::next(it);
    for (Polyline* l : m_blankSectionLines) delete l;
    m_blankSectionLines.clear();
}

void PartModel::ResetBoundingBox()
{
    // The box is turned inside out, so the first point compared against it sets all six limits.
    // Without a point it stays that way, and GetMaxExtent then returns the largest float.
    const float big = std::numeric_limits<float>::max();
    m_boundsMin = {big, big, big};
    m_boundsMax = {-big, -big, -big};
}

void PartModel::ComputeMeshBoundingBox()
{
    ResetBoundingBox();
    // Without a mesh the box is left inverted, not at its earlier limits.
    if (!m_mesh) return;
    for (int i = 1; i <= m_mesh->GetNodeCount(); ++i) {
        const double* p = m_mesh->NodeCoords(i);
        for (std::size_t d = 0; d < 3; ++d) {
            m_boundsMin[d] = std::min(m_boundsMin[d], static_cast<float>(p[d]));
            m_boundsMax[d] = std::max(m_boundsMax[d], static_cast<float>(p[d]));
        }
    }
}

void PartModel::SetBoundingBox(const QZVPoint3D& min, const QZVPoint3D& max)
{
    m_boundsMin = {static_cast<float>(min.GetX()), static_cast<float>(min.GetY()), static_cast<float>(min.GetZ())};
    m_boundsMax = {static_cast<float>(max.GetX()), static_cast<float>(max.GetY()), static_cast<float>(max.GetZ())};
}

void PartModel::ComputeGeometryBoundingBox()
{
    ResetBoundingBox();
    if (!m_geometry) return;
    // The surface model's box is brought up to date before it is read; it holds the three minima
    // and then the three maxima, so y lies in entries 1 and 4.
    m_geometry->UpdateBounds();
    for (std::size_t d = 0; d < 3; ++d) {
        m_boundsMin[d] = m_geometry->box[d];
        m_boundsMax[d] = m_geometry->box[d + 3];
    }
}

int PartModel::EstimateElementSizes(int estimateType)
{
    if (!m_geometry || m_geometry->surfaceCount <= 0) return 1;
    float first = 0.0f, second = 0.0f;
    // The estimate goes into locals, so a failure leaves both stored sizes as they were.
    if (auto_element_size(m_geometry->firstSurface, &first, &second, estimateType) != 0) return 1;
    // The estimate is in millimetres and the model keeps inches: 25.4 is stored as 1.
    m_elementSize = static_cast<double>(first) * kestor::kInchesPerMillimetre;
    m_maxElementSize = static_cast<double>(second) * kestor::kInchesPerMillimetre;
    return 0;
}

// The largest absolute coordinate of the box, measured from the origin and not as an edge length:
// x from -2 to 10 gives 10, not 12.
double PartModel::GetMaxExtent() const
{
    double extent = 0.0;
    for (std::size_t d = 0; d < 3; ++d)
        extent = std::max({extent, std::fabs(static_cast<double>(m_boundsMax[d])),
                           std::fabs(static_cast<double>(m_boundsMin[d]))});
    return extent;
}

void PartModel::ComputeCentre()
{
    for (std::size_t d = 0; d < 3; ++d) {
        // The difference is formed in double because the inverted box of ResetBoundingBox would
        // overflow a float; it gives a centre of 0 this way. Limits 2 and 10 give 6.
        m_centre[d] = m_boundsMin[d] + (static_cast<double>(m_boundsMax[d]) - m_boundsMin[d]) * 0.5;
        m_centreF[d] = static_cast<float>(m_centre[d]);
    }
}
