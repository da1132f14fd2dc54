// Clicks on the mesh, the result probe and the document's forwarders to the
// part model's selection set.
#include "CDrevantoDoc.h"

#include "DisplayMesh.h"
#include "ElementProbe.h"
#include "PartModel.h"
#include "PickBuffer.h"
#include "ProbeThinning.h"
#include "ResultData.h"
#include "SelectionSet.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The part mesh as the node picks search it.
class MeshNodeSource : public NodePickSource {
public:
    // Holds the mesh by reference only, so a source must not outlive its mesh; PickAt builds one
    // as a temporary for the length of a single PickMeshNode call.
    explicit MeshNodeSource(const DisplayMesh& mesh) : m_mesh(mesh) {}
    int FindNearestNode(int x, int y) const override { return m_mesh.FindNearestNode(x, y); }
    int GetNodeCount() const override { return m_mesh.GetNodeCount(); }

private:
    const DisplayMesh& m_mesh;
};

// What PickAt answers for kinds below 6. The geometry kinds answer 0 whether or not something was
// hit.
constexpr int kNodePicked = 603;
constexpr int kNodeNotPicked = 604;

}  // namespace

// Kinds below 6 search the mesh nodes and return from inside that branch; the others work on the
// part's geometry and judge success by whether the selection grew. Without a part model or
// selection nothing happens and 0 is returned.
int CDrevantoDoc::PickAt(int x, int y, int flag, int code)
{
    if (!m_partModel || !m_partModel->m_selection)
        return 0;
    SelectionSet& set = *m_partModel->m_selection;
    const int kind = set.GetPickKind();
    if (kind < 6) {
        if (!m_partModel->m_mesh)
            return kNodeNotPicked;
        // Made once, at the first pick of kind 4, and kept for the picks that follow.
        if (kind == 4 && !set.GetMeshPick())
            set.CreateMeshPickRecord();
        // The click is in window coordinates, so the nodes are projected with the current view
        // before the search; positions from before a rotation or zoom would match the wrong node.
        m_partModel->m_mesh->ProjectToScreen(m_viewState);
        if (set.PickMeshNode(x, y, MeshNodeSource(*m_partModel->m_mesh), kind, flag != 0, code) == 0)
            return kNodeNotPicked;
        UpdateAllViews(99);
        return kNodePicked;
    }
    set.SetCursorPoint(x, y);
    // Taken before the pick, since growth of these counts is the sign of a hit tested below.
    const int points = set.GetPointCount(), lines = set.GetLineCount(), surfaces = set.GetSurfaceCount();
    m_partModel->ProjectGeometryToScreen(m_viewState);
    std::string message;
    // Kind 6 and kinds above 13 match no branch: only the cursor point and the views are updated.
    if (kind >= 7 && kind <= 11) {
        PickCandidatesAt(x, y, kind);
    } else if (kind == 12) {
        set.PickTrimCurve(x, y, message);
        SetStatusText(message, 0);
    } else if (kind == 13) {
        set.PickSplitLine(x, y, m_viewState, message);
        SetStatusText(message, 0);
    }
    // One click counts as one pick however many items it added: lines going from 2 to 4 still
    // advance the prompt once. A click that adds nothing leaves the prompt where it is.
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

// Projects every node once, finds the frontmost element under the pixel, then blends its corners'
// results by the weights LocateInElement gave. The element number reported is 1-based.
CDrevantoDoc::ResultProbe CDrevantoDoc::ProbeResultAt(int x, int y) const
{
    ResultProbe probe;
    // Without results the probe goes back as constructed; OffThePart is set only once there are
    // results to probe.
    if (!m_partModel || !m_partModel->m_results)
        return probe;
    const ResultData& results = *m_partModel->m_results;
    probe.at = ResultProbe::At::OffThePart;
    const auto nodeCount = static_cast<int>(results.nodes.size());
    // The pixel's centre in each element as the view projects its corners;
    // of those it lies in, the one nearest the viewer, as the view draws it:
    // its projection puts the near plane at the greater depth, which its
    // depth test keeps (ViewCore::InitOpenGL, ComputeViewExtents).
    const double px = x + 0.5, py = y + 0.5;
    std::vector<WindowCorner> window(static_cast<std::size_t>(nodeCount));
    // A node the view cannot project is marked 0, and the elements using it are passed over.
    std::vector<char> projected(static_cast<std::size_t>(nodeCount), 0);
    for (std::size_t i = 0; i < window.size(); ++i) {
        const float* p = results.nodes[i]->part;
        projected[i] = m_viewState.Project(p[0], p[1], p[2], window[i][0], window[i][1], window[i][2]) ? 1 : 0;
    }
    ElementHit best;
    // 0 means no hit yet, which is free because elements are stored as index + 1: the element at
    // index 6 is kept as 7.
    int bestElement = 0;
    std::array<int, 4> bestNodes{};
    int bestCount = 0;
    for (std::size_t e = 0; e < results.elements.size(); ++e) {
        const ElementResult& element = *results.elements[e];
        // The corner count is used only when it is 3 or 4; otherwise a node count of 3 gives a
        // triangle and anything else a quadrilateral. A corner count of 0 with 6 nodes is thus
        // read as 4 corners.
        const int count = element.cornerCount == 3 || element.cornerCount == 4 ? element.cornerCount
                                                                                 : (element.nodeCount == 3 ? 3 : 4);
        if (static_cast<int>(element.nodes.size()) < count)
            continue;
        std::array<WindowCorner, 4> corners{};
        std::array<int, 4> nodes{};
        bool usable = true;
        bool left = false, right = false, below = false, above = false;  // a corner on that side of the point
        for (int k = 0; k < count && usable; ++k) {
            const int v = element.nodes[static_cast<std::size_t>(k)];
            // Node numbers are 1-based: with 100 nodes, 1 to 100 pass and become indices 0 to 99.
            // The range is tested first because it guards the lookup in projected.
            usable = v >= 1 && v <= nodeCount && projected[static_cast<std::size_t>(v - 1)];
            if (!usable)
                break;
            nodes[static_cast<std::size_t>(k)] = v - 1;
            const WindowCorner& c = corners[static_cast<std::size_t>(k)] = window[static_cast<std::size_t>(v - 1)];
            // Equality counts for both sides, so a point exactly on an edge is kept: with px 10.5
            // and corners at x 10.5, 10.5 and 14, left and right both hold.
            left = left || c[0] <= px, right = right || c[0] >= px;
            below = below || c[1] <= py, above = above || c[1] >= py;
        }
        // Only an element with corners on every side of the point can hold it.
        if (!usable || !(left && right && below && above))
            continue;
        const ElementHit hit = LocateInElement(corners, count, px, py);
        // The first hit is taken at any depth, a later one only if strictly deeper, so at equal
        // depth the earlier element stays.
        if (!hit.inside || (bestElement != 0 && !(hit.depth > best.depth)))
            continue;
        best = hit;
        bestElement = static_cast<int>(e) + 1;
        bestNodes = nodes;
        bestCount = count;
    }
    if (bestElement == 0)
        return probe;
    probe.at = ResultProbe::At::Element;
    probe.element = bestElement;
    // Zone and formability codes are kept beside the value table; a code is
    // its nearest corner's, never a mean of codes.
    if (m_resultQuantity == 13 || m_resultQuantity == 14) {
        // The largest weight wins, and a tie keeps the earlier corner: weights 0.4, 0.4, 0.2
        // choose corner 0.
        int nearest = 0;
        for (int k = 1; k < bestCount; ++k)
            if (best.weights[static_cast<std::size_t>(k)] > best.weights[static_cast<std::size_t>(nearest)])
                nearest = k;
        const NodeResult& node = *results.nodes[static_cast<std::size_t>(bestNodes[static_cast<std::size_t>(nearest)])];
        probe.value = static_cast<float>(m_resultQuantity == 13 ? node.values.first : node.values.second);
    }
    // Guards the index into the value table; an unknown quantity leaves the probe's value as
    // constructed, while the thickness is still read out.
    const bool known = m_resultQuantity >= 0 && m_resultQuantity < kResultQuantities;
    // The thinning read out beside the thickness is the thickness's own, where
    // the node's sheet is known: the material's thickness is the solved sheet's
    // only while the results are those of the part as it stands (a thickness
    // typed since leaves the solver's own thinning).
    const bool ownThinning = m_resultQuantity == 10 && FormingResultsCurrent();
    double value = 0.0, thickness = 0.0;
    for (int k = 0; k < bestCount; ++k) {
        const int i = bestNodes[static_cast<std::size_t>(k)];
        const std::vector<float>& values = results.nodes[static_cast<std::size_t>(i)]->values.values;
        // Entry 0 and the shown quantity are read below without further checks, so a node with a
        // shorter table is skipped.
        if (values.size() < static_cast<std::size_t>(kResultQuantities))
            continue;
        const double w = best.weights[static_cast<std::size_t>(k)];
        // Entry 0 of the table is the thickness. Weights 0.5, 0.3, 0.2 on 1.0, 0.9, 0.8 add up to
        // 0.93.
        const double t = values[0];
        double v = known ? values[static_cast<std::size_t>(m_resultQuantity)] : 0.0;
        if (ownThinning) {
            const double sheet = SheetThicknessAtNode(*m_partModel, i);
            // Worked out at each corner before weighting, so the readout is a mean of strains, not
            // the strain of the mean thickness. Where either thickness is not positive the
            // solver's stored value stays.
            if (sheet > 0.0 && t > 0.0)
                v = ThicknessStrainOfThickness(t, sheet);
        }
        value += w * v;
        thickness += w * t;
    }
    // For 13 and 14 the nearest corner's code set above must not be overwritten by the weighted
    // sum.
    if (known && m_resultQuantity != 13 && m_resultQuantity != 14)
        probe.value = static_cast<float>(value);
    probe.thickness = static_cast<float>(thickness);
    return probe;
}

// Without a selection set the mode is dropped, not remembered for a later part; the other setters
// here do the same.
void CDrevantoDoc::SetSelectionMode(int mode)
{
    if (m_partModel && m_partModel->m_selection)
        m_partModel->m_selection->SetMode(mode);
}

// -1 stands for no selection set, as it does in GetPickKind.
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

// Answers 1 when there is no part, selection or mesh to search, where the hole queries below
// answer 0.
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

// The range test also covers a missing part or selection: GetHoleCount is then 0, so no hole
// number passes and the pointers are not followed.
int CDrevantoDoc::GetHoleNodeCount(int hole) const
{
    if (hole < 0 || hole >= GetHoleCount())
        return 0;
    return static_cast<int>(m_partModel->m_selection->GetHoleNodes(hole).size());
}

// Here node is a 0-based position in the hole's list, and the answer is the entry there.
// GetHoleNodeCount gives 0 for a bad hole, so one test covers both arguments: position 5 in a hole
// of 5 nodes returns 0.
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
