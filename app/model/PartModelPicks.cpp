// Picks of the 3-D view on the part model: binder pick points and lines,
// pick markers, window projections for picking, and the strain points that
// feed the forming-limit diagram.

#include "PartModel.h"

#include "BinderCreate.h"
#include "BinderCurve.h"
#include "BinderLine.h"
#include "BSplineSurface.h"
#include "DisplayMesh.h"
#include "GeometryUtilities.h"
#include "MessageSink.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"
#include "ViewState.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Position of mesh node number (1-based) of the part; null outside.
const QZVNode* PickedNode(const QZVFEModel* part, int number)
{
    // Pick numbers start at 1 and node indices at 0, so number 1 gives GetNode(0). The range test
    // comes first, and a number of 0 or above the node count gives null, which the callers take as
    // no pick.
    return part && number >= 1 && number <= part->GetNodeCount() ? part->GetNode(number - 1) : nullptr;
}

// A new point owned by the list it is put into. It is a copy of the position and doesn't follow
// the node if that moves later.
QZVPoint3D* NewPointAt(const QZVNode& node)
{
    return new QZVPoint3D(node.GetX(), node.GetY(), node.GetZ());
}

double HighestZ(const QZVFEModel& part)
{
    const QZVNode* top = part.FindHighestNode();
    return top ? top->GetZ() : 0.0;
}

// The window position of a point into its work fields and its off-screen flag.
void ProjectModelPoint(const ViewState& view, ModelPoint& p)
{
    const float xyz[3] = {p.x, p.y, p.z};
    int out[3];
    view.ProjectToWindow(xyz, out);
    p.work[0] = out[0];
    p.work[1] = out[1];
    p.work[2] = out[2];
    const int* vp = view.viewport;
    // The viewport is origin and size, and its borders count as inside: with 0, 0, 800, 600 a
    // point at x = 800 is on screen and one at 801 gets the flag.
    p.flag = out[0] < vp[0] || out[0] > vp[0] + vp[2] || out[1] < vp[1] || out[1] > vp[1] + vp[3] ? 1 : 0;
}

void ProjectCurve(const ViewState& view, ModelCurve* curve)
{
    for (ModelPoint* p = curve ? curve->first : nullptr; p; p = p->next) ProjectModelPoint(view, *p);
}

}  // namespace

// The pick state is the number of picks made: 1 sets the first point, 2 or more the second as
// well. The second also needs a list that already has two entries once the first is set.
void PartModel::SetPickedNodePoints()
{
    const int* pick = m_selection ? m_selection->GetMeshPick() : nullptr;
    const int picks = m_selection ? m_selection->GetMeshPickState() : 0;
    if (!pick || picks < 1) return;
    if (const QZVNode* first = PickedNode(m_fePart, pick[0])) SetFirstPick(NewPointAt(*first), m_binderPickPoints);
    if (picks >= 2 && m_binderPickPoints.size() >= 2)
        if (const QZVNode* second = PickedNode(m_fePart, pick[1]))
            SetSecondPick(NewPointAt(*second), m_binderPickPoints);
}

// Adds two points per pick, the node itself and the point at the same x and y on the height of the
// part's highest node. Markers add up from pick to pick until ClearPickedGeometry.
void PartModel::AddPickMarker()
{
    const int* pick = m_selection ? m_selection->GetMeshPick() : nullptr;
    const QZVNode* node = pick ? PickedNode(m_fePart, pick[0]) : nullptr;
    if (!node) return;
    m_pickMarkers.push_back(NewPointAt(*node));
    m_pickMarkers.push_back(new QZVPoint3D(node->GetX(), node->GetY(), HighestZ(*m_fePart)));
}

// Takes the second picked node, and unlike AddPickMarker reuses its two points, so a new pick
// overwrites the previous one.
void PartModel::AddPickedNode()
{
    const int* pick = m_selection ? m_selection->GetMeshPick() : nullptr;
    const QZVNode* node = pick ? PickedNode(m_fePart, pick[1]) : nullptr;
    if (!node) return;
    while (m_pickedPoints.size() < 2) m_pickedPoints.push_back(new QZVPoint3D);
    m_pickedPoints[0]->Set(node->GetX(), node->GetY(), node->GetZ());
    m_pickedPoints[1]->Set(node->GetX(), node->GetY(), HighestZ(*m_fePart));
}

void PartModel::BuildBinderLines()
{
    const QZVPoint3D* p1 = PickedPoint(m_binderPickPoints, 1);
    const QZVPoint3D* p2 = PickedPoint(m_binderPickPoints, 2);
    BinderCurve *c0 = nullptr, *c1 = nullptr;
    // Starts as failed, so missing pick points or a missing part end in the same message and
    // clearing as a failed build.
    int status = 1;
    if (p1 && p2 && m_fePart) {
        try {
            status = BuildBinderSectionCurves(m_binderType, m_fePart, *p1, *p2, c0, c1);
        } catch (const std::exception&) {
            status = 1;
        }
    }
    // Ownership is taken whatever the status, so a curve made before a failure or an exception is
    // freed too.
    std::unique_ptr<BinderCurve> curve0(c0), curve1(c1);
    bool valid = status == 0 && curve0 && curve1;
    if (valid)
        for (const BinderCurve* c : {curve0.get(), curve1.get()}) {
            // The line is stored before it is tested, which is harmless because an invalid result
            // clears all binder lines below.
            m_binderLines.push_back(new BinderLine(*c));
            if (m_binderLines.back()->Points().empty()) valid = false;
        }
    if (!valid) {
        ShowCoreMessage(kMsgBinderLinesInvalid, kTextBinderLinesInvalid);
        // Removes the pick points along with the lines, so both points have to be picked again.
        ClearPickedGeometry();
    }
}

// Type 0 gives line A along p1 to p2 and line B at right angles to it through p1. Type 1 gives two
// parallel lines at right angles to p1 to p2, A through p1 and B through p2. Their ends are the
// hits on the part's bounding box in plan. The points are appended to the lists, and nothing is
// added for another type or without a part.
void PartModel::ComputeBinderLines(PtrVector<QZVPoint3D>& lineA, PtrVector<QZVPoint3D>& lineB, const QZVPoint3D& p1,
                                   const QZVPoint3D& p2) const
{
    if (!m_fePart || (m_binderType != 0 && m_binderType != 1)) return;
    const QZVPoint3D lo = m_fePart->GetBoundingBoxMin(), hi = m_fePart->GetBoundingBoxMax();
    const float x0 = static_cast<float>(lo.GetX()), y0 = static_cast<float>(lo.GetY());
    const float x1 = static_cast<float>(hi.GetX()), y1 = static_cast<float>(hi.GetY());
    // Top, left, bottom, right.
    const float edges[5][2] = {{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
    const double dx = p2.GetX() - p1.GetX(), dy = p2.GetY() - p1.GetY();
    const float a[2] = {static_cast<float>(p1.GetX()), static_cast<float>(p1.GetY())};
    const float b[2] = {static_cast<float>(p2.GetX()), static_cast<float>(p2.GetY())};
    // The direction turned by 90 degrees: (dx, dy) becomes (-dy, dx). For p1 (0, 0) and p2 (10, 0)
    // a2 is (0, 10) and b2 is (10, 10).
    const float a2[2] = {static_cast<float>(p1.GetX() - dy), static_cast<float>(p1.GetY() + dx)};
    const float b2[2] = {static_cast<float>(p2.GetX() - dy), static_cast<float>(p2.GetY() + dx)};
    struct Hits {
        int count = 0;
        float ends[2][2] = {};
    };
    const auto clip = [&edges](const float* q1, const float* q2) {
        Hits h;
        for (int k = 0; k < 4; ++k) {
            if (k == 3 && h.count >= 3) break;
            float out[2];
            if (intersect_segments2f(edges[k], edges[k + 1], q1, q2, out) != 0) continue;
            // The first hit keeps slot 0 and later ones share slot 1, so ends is never overrun,
            // while count goes on rising to tell two hits from more.
            const int slot = h.count == 0 ? 0 : 1;
            h.ends[slot][0] = out[0];
            h.ends[slot][1] = out[1];
            ++h.count;
        }
        return h;
    };
    const Hits hitA = m_binderType == 0 ? clip(a, b) : clip(a, a2);
    const Hits hitB = m_binderType == 0 ? clip(a, a2) : clip(b, b2);
    // Both lines need exactly two hits; otherwise neither is added, so the caller never gets one
    // line without the other.
    if (hitA.count != 2 || hitB.count != 2) return;
    const double z = lo.GetZ();
    for (int k = 0; k < 2; ++k) lineA.push_back(new QZVPoint3D(hitA.ends[k][0], hitA.ends[k][1], z));
    for (int k = 0; k < 2; ++k) lineB.push_back(new QZVPoint3D(hitB.ends[k][0], hitB.ends[k][1], z));
}

void PartModel::ClearPickedGeometry()
{
    // The hits are indices into m_binderLines and mean nothing once the lines are gone.
    m_binderLineHits.clear();
    PurgePtrVector(m_pickMarkers);
    PurgePtrVector(m_pickedPoints);
    PurgePtrVector(m_binderPickPoints);
    for (BinderLine* l : m_binderLines) delete l;
    m_binderLines.clear();
}

void PartModel::FindPickObjectsAt(double x, double y)
{
    m_binderLineHits.clear();
    double best = 2147483648.0;
    for (std::size_t i = 0; i < m_binderLines.size(); ++i) {
        double distance = 0.0;
        if (!m_binderLines[i]->HitTest(x, y, distance)) continue;
        if (distance < best) {
            best = distance;
            m_binderLineHits.insert(m_binderLineHits.begin(), static_cast<int>(i));
        } else {
            m_binderLineHits.push_back(static_cast<int>(i));
        }
    }
}

// The stored window points belong to the view given here, so this has to run again after the view
// changes.
void PartModel::ProjectPickObjects(const ViewState& view)
{
    for (BinderLine* line : m_binderLines) {
        PtrVector<QZVPoint3D> window;
        for (const QZVPoint3D* p : line->Points()) {
            const float xyz[3] = {static_cast<float>(p->GetX()), static_cast<float>(p->GetY()),
                                  static_cast<float>(p->GetZ())};
            int out[3];
            view.ProjectToWindow(xyz, out);
            window.push_back(new QZVPoint3D(out[0], out[1], out[2]));
        }
        line->SetScreenPoints(window);
    }
}

// The results are written into the geometry's own points, their work fields and flag, so each call
// replaces those of the previous view.
void PartModel::ProjectGeometryToScreen(const ViewState& view)
{
    if (!m_geometry) return;
    // The iso-lines too: a click on one picks its surface, a polygon takes a surface whole with them.
    for (BSplineSurface* s = m_geometry->firstSurface; s; s = s->next)
        for (ModelCurve* list : {s->firstLoop, s->firstDisplay})
            for (ModelCurve* curve = list; curve; curve = curve->next) ProjectCurve(view, curve);
    for (ModelCurve* c = m_geometry->firstCurve; c; c = c->next) ProjectCurve(view, c);
    for (ModelPoint* p = m_geometry->firstPoint; p; p = p->next) ProjectModelPoint(view, *p);
}

void PartModel::GetNodeStrains(std::vector<std::array<float, 2>>& strains) const
{
    strains.clear();
    if (!m_results) return;
    // Value 1 is the minor and value 2 the major strain, the order FindNodeByStrains compares them
    // in. Entry i belongs to result node i.
    for (const auto& n : m_results->nodes) strains.push_back({n->values.values[1], n->values.values[2]});
}

// The result runs against the name: false means m_fldNode holds a node index, true that it is
// negative. A search without a match leaves m_fldNode as it was, so it must be negative beforehand
// for true to mean no match.
bool PartModel::FindNodeByStrains(float minor, float major)
{
    if (m_results)
        for (std::size_t i = 0; i < m_results->nodes.size(); ++i) {
            const float* v = m_results->nodes[i]->values.values.data();
            // Takes the first node within 0.1 in both strains, not the nearest: for a minor strain
            // of 2.0 a value of 1.95 fits and 2.2 doesn't.
            if (std::fabs(v[1] - minor) < 0.1f && std::fabs(v[2] - major) < 0.1f) {
                m_fldNode = static_cast<int>(i);
                break;
            }
        }
    return m_fldNode < 0;
}

namespace {

// The rectangle is low x, low y, high x, high y with its borders included. The corners must be in
// that order, as a reversed rectangle contains no point.
bool InRect(const int* w, const std::array<int, 4>& r)
{
    return w[0] >= r[0] && w[0] <= r[2] && w[1] >= r[1] && w[1] <= r[3];
}

}  // namespace

int PartModel::CountNodesInRect() const
{
    if (!m_mesh) return 0;
    int count = 0;
    for (int i = 1; i <= m_mesh->GetNodeCount(); ++i)
        if (InRect(m_mesh->GetNodeWindow(i), m_fldRect)) ++count;
    return count;
}

void PartModel::GetNodeStrainsInRect(std::vector<std::array<float, 2>>& strains) const
{
    strains.clear();
    if (!m_mesh || !m_results) return;
    // Mesh node i, counted from 1, pairs with result node i - 1, so only the shorter length can be
    // walked. With 100 mesh nodes and 80 result nodes, nodes 81 to 100 give no strains, though
    // CountNodesInRect may count them.
    const int n = std::min<int>(m_mesh->GetNodeCount(), static_cast<int>(m_results->nodes.size()));
    for (int i = 1; i <= n; ++i)
        if (InRect(m_mesh->GetNodeWindow(i), m_fldRect)) {
            const float* v = m_results->nodes[static_cast<std::size_t>(i) - 1]->values.values.data();
            strains.push_back({v[1], v[2]});
        }
}

