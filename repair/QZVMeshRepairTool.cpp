/*
 * Carries a mesh from malloc'ed arrays or a part model into the shared current mesh record, runs
 * checks or the repair there, and gives the result back as arrays or as a new part. Both
 * constructors end in BuildRecord, and only its success sets ownsRecord, without which Check and
 * Repair return 1. Repair replaces the arrays with what it fetches from the record. DetachMesh and
 * CreatePart work from the arrays alone, filling missing ids from counters that start at the
 * highest ids seen at construction.
 */
#include "QZVMeshRepairTool.h"

#include "MeshCheckCounts.h"
#include "MeshChecks.h"
#include "MeshRecord.h"
#include "MeshRepairDriver.h"
#include "MeshRepairSettings.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <algorithm>
#include <cstdlib>
#include <string>

QZVMeshRepairTool::QZVMeshRepairTool(int nodes, int elements, double*& xyz, int*& en, int*& nids, int*& eids,
                                     int*& pids)
    : nodeCount(nodes), elementCount(elements), coordinates(xyz), elementNodes(en), nodeIds(nids),
      elementIds(eids), propertyIds(pids), highestNodeId(kMeshNoId), highestElementId(kMeshNoId)
{
    // The members already hold the arrays, so the caller's pointers are cleared before BuildRecord
    // can throw; it frees the arrays on failure, and the caller must not be left with pointers to
    // freed memory.
    xyz = nullptr;
    en = nullptr;
    nids = eids = pids = nullptr;
    // A missing id table or a count of zero or less skips the loop; BuildRecord judges the counts
    // afterwards.
    for (int i = 0; nodeIds != nullptr && i < nodeCount; ++i) highestNodeId = std::max(highestNodeId, nodeIds[i]);
    for (int e = 0; elementIds != nullptr && e < elementCount; ++e)
        highestElementId = std::max(highestElementId, elementIds[e]);
    BuildRecord();
}

QZVMeshRepairTool::QZVMeshRepairTool(const QZVFEModel* model)
    : part(model), highestNodeId(kMeshNoId), highestElementId(kMeshNoId)
{
    if (model == nullptr) throw QZVExceptionNullPointer("mesh repair: no part");
    // Refused before allocating, because calloc of zero items may return null and would then pass
    // for a lack of memory.
    if (model->GetNodeCount() == 0 || model->GetElementCount() == 0)
        throw QZVExceptionInput("mesh repair: the part has no nodes or no elements");
    nodeCount = model->GetNodeCount();
    elementCount = model->GetElementCount();
    // Allocated with calloc because FreeArrays uses free. The counts are widened to size_t before
    // multiplying so that the product is not formed in int.
    coordinates = static_cast<double*>(std::calloc(static_cast<size_t>(nodeCount) * 3, sizeof(double)));
    elementNodes = static_cast<int*>(std::calloc(static_cast<size_t>(elementCount) * 4, sizeof(int)));
    nodeIds = static_cast<int*>(std::calloc(static_cast<size_t>(nodeCount), sizeof(int)));
    elementIds = static_cast<int*>(std::calloc(static_cast<size_t>(elementCount), sizeof(int)));
    propertyIds = static_cast<int*>(std::calloc(static_cast<size_t>(elementCount), sizeof(int)));
    // The destructor does not run when a constructor throws, so whatever was allocated is freed
    // here; free ignores the null ones.
    if (!coordinates || !elementNodes || !nodeIds || !elementIds || !propertyIds) {
        FreeArrays();
        throw QZVExceptionMemory();
    }
    for (int i = 0; i < nodeCount; ++i) {
        const QZVNode* n = model->GetNode(i);
        coordinates[3 * i] = n->GetX();
        coordinates[3 * i + 1] = n->GetY();
        coordinates[3 * i + 2] = n->GetZ();
        nodeIds[i] = n->GetLabel();
        highestNodeId = std::max(highestNodeId, nodeIds[i]);
    }
    for (int e = 0; e < elementCount; ++e) {
        const QZVElement* m = model->GetElement(e);
        elementIds[e] = m->GetLabel();
        propertyIds[e] = m->GetPropertyID();
        highestElementId = std::max(highestElementId, elementIds[e]);
        const int k = m->GetNodeCount();
        for (int j = 0; j < 4; ++j) {
            // A triangle (k = 3) takes node 0 again in the fourth slot, so nodes 7, 8, 9 are
            // stored as 7 8 9 7. The table needs one-based row numbers, hence GetID here and not
            // the label kept in nodeIds. A null node becomes 0, which lies outside 1..nodeCount.
            const QZVNode* n = m->GetNode(j < k ? j : 0);
            elementNodes[4 * e + j] = n != nullptr ? n->GetID() : 0;
        }
    }
    BuildRecord();
}

QZVMeshRepairTool::~QZVMeshRepairTool() { Release(); }

// Finds the first reason to refuse the mesh, then builds the record. It is called from
// constructors, so each failure frees the arrays itself before throwing.
void QZVMeshRepairTool::BuildRecord()
{
    std::string problem;
    if (nodeCount <= 0 || elementCount <= 0)
        problem = "mesh repair: " + std::to_string(nodeCount) + " nodes and " + std::to_string(elementCount) +
                  " elements";
    else if (coordinates == nullptr || elementNodes == nullptr)
        problem = "mesh repair: no node or element table";
    else if (CurrentMeshRecord() != nullptr)
        problem = "mesh repair: another mesh repair tool or boundary loop finder is in use";
    int e = 0, n = 0;
    // Runs only when the tests above found nothing, since it reads the element table with these
    // counts. The element is named by its id, or by its one-based position when there are no ids.
    if (problem.empty() && FindMissingElementNode(nodeCount, elementCount, elementNodes, e, n))
        problem = "mesh repair: element " + std::to_string(elementIds != nullptr ? elementIds[e] : e + 1) +
                  " names node " + std::to_string(n) + ", which does not exist (the mesh has " +
                  std::to_string(nodeCount) + " nodes)";
    if (!problem.empty()) {
        FreeArrays();
        throw QZVExceptionInput(problem);
    }
    if (BuildMeshRecordWithIds(nodeCount, elementCount, coordinates, elementNodes, nodeIds, elementIds,
                               propertyIds) != 0) {
        FreeArrays();
        throw QZVExceptionMemory("mesh repair: the mesh record cannot be built");
    }
    // Set last, so that Release frees the shared record only if this tool built it.
    ownsRecord = true;
}

void QZVMeshRepairTool::FreeArrays()
{
    std::free(coordinates);
    std::free(elementNodes);
    std::free(nodeIds);
    std::free(elementIds);
    std::free(propertyIds);
    // Nulling the pointers makes a second call harmless, as when Release is called before the
    // destructor. The counts stay, so later methods have to test the pointers too.
    coordinates = nullptr;
    elementNodes = nullptr;
    nodeIds = elementIds = propertyIds = nullptr;
}

void QZVMeshRepairTool::Release()
{
    FreeArrays();
    if (ownsRecord) FreeMeshRecord();
    // Cleared so that the destructor does not free the record again, or free one that another tool
    // has built since.
    ownsRecord = false;
}

static_assert(kMeshCheckKinds == MeshCheckCounts::kKinds, "the tool hands every kind's count over");

int QZVMeshRepairTool::SetCheckOptions(const MeshRepairSettings& s)
{
    int enabled[kMeshCheckKinds];
    for (int k = 0; k < kMeshCheckKinds; ++k) enabled[k] = s.IsCheckEnabled(k) ? 1 : 0;
    // The limits are passed by position alone; a new or moved entry has to be matched in
    // ApplyMeshCheckOptions.
    const double limits[10] = {s.m_foldedAngle,  s.m_warpageAngle, s.m_triMinAngle, s.m_triMaxAngle,
                               s.m_quadMinAngle, s.m_quadMaxAngle, s.m_curvature,   s.m_aspectRatio,
                               s.m_areaRatio,    s.m_jacobianRatio};
    return ownsRecord ? ApplyMeshCheckOptions(enabled, limits) : 1;
}

int QZVMeshRepairTool::Check(const MeshRepairSettings& settings, MeshCheckCounts& counts)
{
    if (!ownsRecord || SetCheckOptions(settings) != 0) return 1;
    if (PrepareMeshRecord() != 0 || RunMeshChecksOnCurrent() != 0) return 1;
    int found[kMeshCheckKinds];
    GetDefectCounts(found);
    // The counts are first written here, so a return of 1 leaves the caller's earlier figures
    // untouched.
    counts.SetFromCheck(found, settings);
    counts.SetElementsOnEachOther(CountElementsOnEachOther(*CurrentMeshRecord()), settings);
    return 0;
}

int QZVMeshRepairTool::Repair(const MeshRepairSettings& settings, MeshCheckCounts& counts)
{
    if (!ownsRecord || SetCheckOptions(settings) != 0) return 1;
    if (PrepareMeshRecord() != 0 || RunMeshChecksOnCurrent() != 0) return 1;
    // The pieces this repair deletes, handed on with the mesh it leaves.
    dropped.clear();
    // Empties what an earlier run may have left in the record, so that the list holds this
    // repair's pieces only.
    CurrentMeshRecord()->droppedPieces.clear();
    if (RepairMeshRecordOnCurrent() != 0) return 1;
    // Kept in a local until the mesh has been fetched; if the fetch fails, dropped stays empty and
    // matches the unrepaired arrays.
    std::vector<MeshPiece> deleted;
    deleted.swap(CurrentMeshRecord()->droppedPieces);
    int found[kMeshCheckKinds];
    GetDefectCounts(found);
    counts.SetFromCheck(found, settings);
    counts.SetElementsOnEachOther(CountElementsOnEachOther(*CurrentMeshRecord()), settings);
    int nodes = 0, elements = 0;
    double* xyz = nullptr;
    int *en = nullptr, *nids = nullptr, *eids = nullptr, *pids = nullptr;
    // Fetched into locals first: the old arrays are freed only once the new ones are there, so a
    // failure keeps the mesh as it was.
    if (FetchMeshRecord(nodes, elements, xyz, en, nids, eids, pids) != 0) return 1;
    FreeArrays();
    nodeCount = nodes;
    elementCount = elements;
    coordinates = xyz;
    elementNodes = en;
    nodeIds = nids;
    elementIds = eids;
    propertyIds = pids;
    dropped.swap(deleted);
    return 0;
}

int QZVMeshRepairTool::NextNodeId(int id)
{
    // An existing id is kept. With a highest id of 120 the next nodes without one get 121 and 122;
    // if no node had an id, numbering starts at 1. The counter is not lowered after a repair, so
    // new ids stay above the original highest.
    if (id != kMeshNoId) return id;
    highestNodeId = highestNodeId == kMeshNoId ? 1 : highestNodeId + 1;
    return highestNodeId;
}

int QZVMeshRepairTool::NextElementId(int id)
{
    if (id != kMeshNoId) return id;
    highestElementId = highestElementId == kMeshNoId ? 1 : highestElementId + 1;
    return highestElementId;
}

int QZVMeshRepairTool::DetachMesh(int& nodes, int& elements, double*& xyz, int*& en, int*& nids, int*& eids,
                                  int*& pids)
{
    if (nodeCount <= 0 || elementCount <= 0 || coordinates == nullptr || elementNodes == nullptr) return 1;
    for (int i = 0; nodeIds != nullptr && i < nodeCount; ++i) nodeIds[i] = NextNodeId(nodeIds[i]);
    for (int e = 0; elementIds != nullptr && e < elementCount; ++e) elementIds[e] = NextElementId(elementIds[e]);
    // An element without a property takes its predecessor's, already filled in: 0, 5, 0, 0 becomes
    // 1, 5, 5, 5.
    for (int e = 0; propertyIds != nullptr && e < elementCount; ++e)
        if (propertyIds[e] <= 0) propertyIds[e] = e == 0 ? 1 : propertyIds[e - 1];
    nodes = nodeCount;
    elements = elementCount;
    xyz = coordinates;
    en = elementNodes;
    nids = nodeIds;
    eids = elementIds;
    pids = propertyIds;
    // Ownership passes to the caller here; the nulls keep the destructor from freeing the arrays,
    // and the zero counts make a second call return 1.
    coordinates = nullptr;
    elementNodes = nullptr;
    nodeIds = elementIds = propertyIds = nullptr;
    nodeCount = elementCount = 0;
    return 0;
}

int QZVMeshRepairTool::CreatePart(QZVFEModel*& result)
{
    if (nodeCount <= 0 || elementCount <= 0 || coordinates == nullptr || elementNodes == nullptr) return 1;
    QZVFEModel* model = nullptr;
    try {
        model = QZVFEModel::Create();
    } catch (const QZVExceptionMemory&) {
        return 1;
    }
    try {
        model->ReserveNodes(std::max(nodeCount, 10));
        model->ReserveElements(std::max(elementCount, 10));
        // Nodes are created in row order and before the elements, which refer to them by one-based
        // row number.
        for (int i = 0; i < nodeCount; ++i)
            model->CreateNode(NextNodeId(nodeIds ? nodeIds[i] : kMeshNoId), coordinates[3 * i],
                              coordinates[3 * i + 1], coordinates[3 * i + 2]);
        for (int e = 0; e < elementCount; ++e) {
            const int* c = elementNodes + 4 * e;
            // A repeated first node marks a triangle, which is created as type 2; a quad is type
            // 1.
            const int type = c[3] == c[0] ? 2 : 1;
            int property = propertyIds ? propertyIds[e] : 0;
            // The same rule as in DetachMesh, but the predecessor's property is read from the
            // model, because propertyIds is not changed here.
            if (property <= 0) property = e == 0 ? 1 : model->GetElement(e - 1)->GetPropertyID();
            // Tested before the element is created; the throw goes through the handler below,
            // which deletes the half-built model.
            for (int j = 0; j < 4; ++j)
                if (c[j] < 1 || c[j] > nodeCount) throw QZVExceptionOutOfRange("invalid vector<T> subscript");
            model->CreateElement(type, NextElementId(elementIds ? elementIds[e] : kMeshNoId), c, property);
        }
        model->OrientNormalsUp();
        model->ComputeNodeNormals();
    } catch (...) {
        delete model;
        throw;
    }
    // Assigned only on success, so the caller's pointer is unchanged after a return of 1 or an
    // exception.
    result = model;
    return 0;
}
