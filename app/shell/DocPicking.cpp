// Clicks on the mesh, the result probe and the document's forwarders to the
// part model's selection set.
#include "CDrevantoDoc.h"

#include "DisplayMesh.h"
#include "PartModel.h"
#include "PickBuffer.h"
#include "ProbeThinning.h"
#include "ResultData.h"
#include "SelectionSet.h"

#include <cstdlib>
#include <string>

namespace {

// The part mesh as the node picks search it.
class MeshNodeSource : public NodePickSource {
public:
    explicit MeshNodeSource(const DisplayMesh& mesh) : m_mesh(mesh) {}
    int FindNearestNode(int x, int y) const override { return m_mesh.FindNearestNode(x, y); }
    int GetNodeCount() const override { return m_mesh.GetNodeCount(); }

private:
    const DisplayMesh& m_mesh;
};

constexpr int kNodePicked = 603;
constexpr int kNodeNotPicked = 604;

}  // namespace

int CDrevantoDoc::PickAt(int x, int y, int flag, int code)
{
    if (!m_partModel || !m_partModel->m_selection)
        return 0;
    SelectionSet& set = *m_partModel->m_selection;
    const int kind = set.GetPickKind();
    if (kind < 6) {
        if (!m_partModel->m_mesh)
            return kNodeNotPicked;
        if (kind == 4 && !set.GetMeshPick())
            set.CreateMeshPickRecord();
        m_partModel->m_mesh->ProjectToScreen(m_viewState);
        if (set.PickMeshNode(x, y, MeshNodeSource(*m_partModel->m_mesh), kind, flag != 0, code) == 0)
            return kNodeNotPicked;
        UpdateAllViews(99);
        return kNodePicked;
    }
    set.SetCursorPoint(x, y);
    const int points = set.GetPointCount(), lines = set.GetLineCount(), surfaces = set.GetSurfaceCount();
    m_partModel->ProjectGeometryToScreen(m_viewState);
    std::string message;
    if (kind >= 7 && kind <= 11) {
        PickCandidatesAt(x, y, kind);
    } else if (kind == 12) {
        set.PickTrimCurve(x, y, message);
        SetStatusText(message, 0);
    } else if (kind == 13) {
        set.PickSplitLine(x, y, m_viewState, message);
        SetStatusText(message, 0);
    }
    if (set.GetPointCount() > points || set.GetLineCount() > lines || set.GetSurfaceCount() > surfaces) {
        set.CountPick();
        AdvancePickPrompt();
    }
    UpdateAllViews(0);
    return 0;
}

bool CDrevantoDoc::FindNodeByStrains(float minor, float major)
{
    return m_partModel && m_partModel->FindNodeByStrains(minor, major);
}

void CDrevantoDoc::GetResultValueAtPoint(int x, int y, float& value, float& thickness)
{
    value = 0.0f;
    thickness = 0.0f;
    if (!m_partModel || !m_partModel->m_results)
        return;
    const NodeResult* best = nullptr;
    int bestDistance = 0, bestIndex = -1, index = -1;
    for (const auto& node : m_partModel->m_results->nodes) {
        ++index;
        const int dx = std::abs(x - node->partWindow[0]), dy = std::abs(y - node->partWindow[1]);
        if (dx > 8 || dy > 8)
            continue;
        if (!best || dx + dy < bestDistance) {
            best = node.get();
            bestDistance = dx + dy;
            bestIndex = index;
        }
    }
    if (!best)
        return;
    // Zone and formability codes are kept beside the value table.
    if (m_resultQuantity == 13)
        value = static_cast<float>(best->values.first);
    else if (m_resultQuantity == 14)
        value = static_cast<float>(best->values.second);
    else if (m_resultQuantity >= 0 && m_resultQuantity < kResultQuantities)
        value = best->values.values[static_cast<std::size_t>(m_resultQuantity)];
    thickness = best->values.values[0];
    // The thinning read out beside the thickness is the thickness's own, where
    // the node's sheet is known: the material's thickness is the solved sheet's
    // only while the results are those of the part as it stands (a thickness
    // typed since leaves the solver's own thinning).
    if (m_resultQuantity == 10 && FormingResultsCurrent()) {
        const double sheet = SheetThicknessAtNode(*m_partModel, bestIndex);
        if (sheet > 0.0 && thickness > 0.0)
            value = static_cast<float>(ThicknessStrainOfThickness(thickness, sheet));
    }
}

void CDrevantoDoc::SetSelectionMode(int mode)
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->SetMode(mode);
}

int CDrevantoDoc::GetSelectionMode() const
{
    return m_partModel && m_partModel->m_selection ? m_partModel->m_selection->GetMode() : -1;
}

void CDrevantoDoc::ResetPickBuffer()
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->GetPickBuffer().Reset();
}

int CDrevantoDoc::GetPickKind() const
{
    return m_partModel && m_partModel->m_selection ? m_partModel->m_selection->GetPickKind() : -1;
}

void CDrevantoDoc::SetPickKind(int kind)
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->SetPickKind(kind);
}

void CDrevantoDoc::CountPick()
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->CountPick();
}

int CDrevantoDoc::GetSelectionState() const
{
    return m_partModel && m_partModel->m_selection ? m_partModel->m_selection->GetChanged() : 0;
}

void CDrevantoDoc::SetSelectionState(int state)
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->SetChanged(state);
}

int CDrevantoDoc::FindHolesInMesh()
{
    if (!m_partModel || !m_partModel->m_selection || !m_partModel->m_mesh)
        return 1;
    return m_partModel->m_selection->FindHoles(*m_partModel->m_mesh);
}

void CDrevantoDoc::ToggleHoleOfNode(int node)
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->ToggleHoleOfNode(node);
}

int CDrevantoDoc::SelectAllHoles()
{
    return m_partModel && m_partModel->m_selection ? m_partModel->m_selection->SelectAllHoles() : 0;
}

int CDrevantoDoc::GetHoleCount() const
{
    return m_partModel && m_partModel->m_selection ? m_partModel->m_selection->GetHoleCount() : 0;
}

int CDrevantoDoc::GetHoleNodeCount(int hole) const
{
    if (hole < 0 || hole >= GetHoleCount())
        return 0;
    return static_cast<int>(m_partModel->m_selection->GetHoleNodes(hole).size());
}

int CDrevantoDoc::GetHoleNode(int hole, int node) const
{
    if (node < 0 || node >= GetHoleNodeCount(hole))
        return 0;
    return m_partModel->m_selection->GetHoleNodes(hole)[static_cast<std::size_t>(node)];
}

int CDrevantoDoc::IsHoleSelected(int hole) const
{
    return m_partModel && m_partModel->m_selection ? m_partModel->m_selection->IsHoleSelected(hole) : 0;
}
