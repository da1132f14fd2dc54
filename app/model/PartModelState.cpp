// Edge displays, binder removal, orientation, result state and the deletion
// of all process conditions of the part model.

#include "PartModel.h"

#include "BinderModel.h"
#include "Discard.h"
#include "DisplayMesh.h"
#include "EntityDisplayRecord.h"
#include "Polyline.h"
#include "QZVEdge.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "ResultFEModel.h"
#include "SurfaceModel.h"

#include <vector>

void PartModel::RebuildEdgeDisplays()
{
    // An empty part is no error here, whereas BuildFreeEdgeDisplay would throw for it.
    if (!m_fePart || m_fePart->GetElementCount() == 0) return;
    BuildFreeEdgeDisplay();
    BuildFreeNodeDisplay();
}

void PartModel::BuildFreeEdgeDisplay()
{
    // The reset comes first because the next line fills the nodes of the new display. When it
    // throws, that new display stays.
    ResetFreeEdgeDisplay();
    if (!m_fePart || m_fePart->GetBoundaryNodes(m_freeEdgeDisplay->nodes) != 0 || m_freeEdgeDisplay->nodes.empty())
        throw QZVExceptionNullPointer("the part has no boundary nodes");
}

// Collects the nodes that neither an element nor an edge uses.
void PartModel::BuildFreeNodeDisplay()
{
    ResetFreeNodeDisplay();
    if (!m_fePart) return;
    std::vector<char> used(static_cast<std::size_t>(m_fePart->GetNodeCount()), 0);
    const auto mark = [&used](const QZVNode* n) {
        // Marks are set by node ID and read by index below, so ID 5 marks entry 4 and must belong
        // to GetNode(4). Null nodes and IDs outside the range are ignored.
        if (n && n->GetID() >= 1 && n->GetID() <= static_cast<int>(used.size()))
            used[static_cast<std::size_t>(n->GetID() - 1)] = 1;
    };
    for (const QZVElement* e : m_fePart->GetElements())
        for (int k = 0; k < e->GetNodeCount(); ++k) mark(e->GetNode(k));
    for (const QZVEdge* e : m_fePart->GetEdges())
        for (const QZVNode* n : e->GetNodes()) mark(n);
    for (int i = 0; i < m_fePart->GetNodeCount(); ++i)
        if (!used[static_cast<std::size_t>(i)]) m_freeNodeDisplay->nodes.push_back(m_fePart->GetNode(i));
}

void PartModel::ResetFreeEdgeDisplay()
{
    Discard(m_freeEdgeDisplay);
    m_freeEdgeDisplay = new NodeMarkerDisplay;
}

void PartModel::ResetFreeNodeDisplay()
{
    Discard(m_freeNodeDisplay);
    m_freeNodeDisplay = new NodeMarkerDisplay;
}

void PartModel::DeleteEdgeDisplays()
{
    Discard(m_freeEdgeDisplay);
    Discard(m_freeNodeDisplay);
}

// The flag is cleared together with the objects, so that it doesn't announce a binder that is
// gone.
void PartModel::DeleteBinder()
{
    m_hasBinder = false;
    m_binderSurface.reset();
    m_binderGeometry.reset();
    m_binderMesh.reset();
    m_feBinder.reset();
}

// Orientation and matrix are two members that must change together, here and in ResetOrientation.
void PartModel::UseLoadedOrientation()
{
    m_orientation = m_loadedOrientation;
    m_orientationMatrix = m_loadedMatrix;
}

void PartModel::ResetOrientation()
{
    m_orientation.SetIdentity();
    // Identity as 16 values, with ones at 0, 5, 10 and 15.
    m_orientationMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The model stays owned here: the returned pointer is valid until the next call or
// DeleteResultModel.
QZVFEModel* PartModel::CreateResultModel()
{
    DeleteResultModel();
    m_resultModel = ResultFEModel::Create(*GetFePart());
    return m_resultModel;
}

void PartModel::DeleteResultModel()
{
    Discard(m_resultModel);
}

// Takes ownership of the given lines. They must not include lines already held, as those are
// deleted first.
void PartModel::SetOrientationLines(std::vector<Polyline*> lines)
{
    for (Polyline* l : m_orientationLines) delete l;
    m_orientationLines = std::move(lines);
}

// Displays go first because they refer to the lines and entities deleted after them. Backups go
// too, so nothing can be restored afterwards. The binder and the part itself are kept.
void PartModel::DeleteConditionsAndDisplays()
{
    DeleteAllDisplayObjects();
    for (Polyline* l : m_conditionLines) delete l;
    m_conditionLines.clear();
    DeleteConditionLineBackup();
    SetOrientationLines({});
    delete m_entities;
    m_entities = nullptr;
    DeleteEntityBackup();
    DeleteResultModel();
    DeleteSectionLines();
    DeleteSectionLineBackup();
    DeleteEdgeDisplays();
    m_lineMap.clear();
}
