// The standard cut around the developed blank and the smoothing of the
// blank's outline, with their display records.

#include "PartModel.h"

#include "Discard.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVPoint2D.h"
#include "QZVPt2D.h"
#include "ResultData.h"
#include "SmoothPolyline.h"
#include "SmoothResultChain.h"
#include "SmoothingSettings.h"
#include "StandardCutHolder.h"

#include <memory>
#include <new>

namespace {

// Passed to both the preliminary and the toleranced smoothing, so the two chains of an outline are
// made with the same corner setting.
constexpr double kCornerAngle = 150.0;

// The x and y of the nodes in order, null nodes left out.
std::vector<QZVPt2D> PlanPoints(const std::vector<QZVNode*>& nodes)
{
    std::vector<QZVPt2D> points;
    points.reserve(nodes.size());
    // Null nodes are skipped, so the list can be shorter than the nodes and an index into it need
    // not be the node's index.
    for (const QZVNode* n : nodes)
        if (n) points.emplace_back(n->GetX(), n->GetY());
    return points;
}

// A chain as the display and the exports take it.
OutlineChain ToOutlineChain(const SmoothResultChain* chain)
{
    OutlineChain out;
    if (!chain) return out;
    for (const auto& item : *chain) {
        OutlineItem o;
        o.kind = item->GetKind();
        // Each item is asked in turn for a line, an arc and a spline, and the first geometry it
        // has is copied. An item with none of them is left out, so the result can be shorter than
        // the chain.
        if (const QZVLineGeometry* l = item->GetLine()) {
            o.line = {l->x1, l->y1, l->x2, l->y2};
        } else if (const QZVChainArcGeometry* a = item->GetChainArc()) {
            // The last field is the reverse of the source flag: it is true when ccw is 0.
            o.arc = {a->cx, a->cy, a->startAngle, a->endAngle, a->radius, a->ccw == 0};
        } else if (const BSplineCurve* b = item->GetBSpline()) {
            o.spline.degree = b->degree;
            // lastKnot and lastControlPoint are last indices, not counts, hence the + 1. A control
            // point takes three numbers, so lastControlPoint 3 copies 3 * 4 = 12 values.
            if (b->knots) o.spline.knots.assign(b->knots, b->knots + b->lastKnot + 1);
            if (b->controlPoints)
                o.spline.controlPoints.assign(b->controlPoints, b->controlPoints + 3 * (b->lastControlPoint + 1));
        } else {
            continue;
        }
        out.push_back(std::move(o));
    }
    return out;
}

// Only x and y come from the nodes; every point gets the given z, so the loop lies flat at the
// display level whatever the height of its nodes.
BlankPolyline NodePositions(const std::vector<QZVNode*>& nodes, double z)
{
    BlankPolyline loop;
    for (const QZVNode* n : nodes)
        if (n) loop.push_back({n->GetX(), n->GetY(), z});
    return loop;
}

// Runs one smoothing entry point into the slot; false when it rejected the
// points or made no chain.
template <class Call>
bool Smooth(SmoothResultChain*& slot, Call call)
{
    // The old chain goes before the call, so after a failure the slot is null and never shows an
    // earlier result as the current one.
    FreeSmoothResult(&slot);
    slot = nullptr;
    if (call(&slot) != 0 || !slot) {
        // A call may report failure and still have put a chain into the slot; it is freed here.
        FreeSmoothResult(&slot);
        slot = nullptr;
        return false;
    }
    return true;
}

bool SmoothPreliminary(SmoothResultChain*& slot, const std::vector<QZVPt2D>& p)
{
    return Smooth(slot, [&p](SmoothResultChain** r) {
        return SmoothPolylineSimple(r, p.data(), static_cast<int>(p.size()), 0, 3, kCornerAngle);
    });
}

bool SmoothWithin(SmoothResultChain*& slot, const std::vector<QZVPt2D>& p, const SmoothingSettings& s, bool outer)
{
    const unsigned char arcs = s.Entity == 2 ? 1 : 0;
    return Smooth(slot, [&](SmoothResultChain** r) {
        return SmoothPolyline(r, p.data(), static_cast<int>(p.size()), 0, arcs, s.MinimumArcRadius(),
                              s.MaximumArcRadius(), s.TolerancePlus(), -s.ToleranceMinus(), kCornerAngle, 1, arcs,
                              s.MaintainTangency ? 1 : 0, outer ? 1 : 0);
    });
}

// Without settings, or with Entity 0 or 3, the callers skip the toleranced smoothing and keep to
// the preliminary chain.
bool SmoothingWanted(const SmoothingSettings* s)
{
    return s && s->Entity != 0 && s->Entity != 3;
}

}  // namespace

int PartModel::ComputeStandardCut(int type)
{
    if (!m_feBlank || !m_results) return 1;
    try {
        m_results->MakeStandardCut(m_feBlank, type);
        RebuildStandardCutDisplay();
    } catch (const std::exception& e) {
        m_lastError = e.what();
        return 1;
    }
    return 0;
}

// Without a cut it returns null and leaves the present display alone. Otherwise the new record is
// filled completely before the old one is deleted, so an exception on the way keeps the old one.
// The model owns the returned record, and the next rebuild deletes it.
StandardCutDisplay* PartModel::RebuildStandardCutDisplay()
{
    const StandardCutHolder* holder = m_results ? m_results->standardCut.get() : nullptr;
    if (!holder || !holder->GetCut()) return nullptr;
    auto display = std::make_unique<StandardCutDisplay>();
    display->type = holder->GetType();
    const double z = GetBlankDisplayLevel();
    for (int i = 0; i < holder->GetVertexCount(); ++i) {
        // Each vertex is handed over as an object to be deleted by the caller, which the
        // unique_ptr does at the end of every round.
        const std::unique_ptr<QZVPoint2D> v(holder->GetVertex(i));
        if (v) display->corners.push_back({v->GetX(), v->GetY(), z});
    }
    delete m_standardCutDisplay;
    m_standardCutDisplay = display.release();
    return m_standardCutDisplay;
}

// Returns 0 when done, -1 without a blank, 2 or 3 when the preliminary or the toleranced smoothing
// fails, and 4 when the display record can't be allocated; a blank without boundary throws. The
// boundary nodes are collected only on the first call and kept until FreeSmoothing, so a call with
// new settings repeats just the toleranced smoothing.
int PartModel::SmoothBlankOutlineDxf(const SmoothingPreviewSettings* preview, const SmoothingSettings* settings)
{
    if (!m_feBlank) return -1;
    if (!m_outlineNodes) {
        auto nodes = std::make_unique<std::vector<QZVNode*>>();
        if (m_feBlank->GetBoundaryNodes(*nodes) != 0) throw QZVExceptionNullPointer("the blank has no boundary");
        m_outlineNodes = nodes.release();
        if (!SmoothPreliminary(m_outlinePreliminaryChain, PlanPoints(*m_outlineNodes))) return 2;
    }
    m_previewOptions = preview;
    const std::vector<QZVPt2D> points = PlanPoints(*m_outlineNodes);
    m_smoothingSettings = settings;
    // Leaving here comes before anything is freed, so an earlier smoothed chain and its display
    // stay.
    if (!SmoothingWanted(settings)) return 0;
    FreeSmoothedChains();
    if (!SmoothWithin(m_outlineChain, points, *settings, true)) return 3;
    auto* display = new (std::nothrow) SmoothedOutlineDisplay;
    if (!display) return 4;
    display->preview = preview;
    display->z = GetBlankDisplayLevel();
    display->smoothed.push_back(ToOutlineChain(m_outlineChain));
    display->preliminary.push_back(ToOutlineChain(m_outlinePreliminaryChain));
    display->loops.push_back(NodePositions(*m_outlineNodes, display->z));
    delete m_outlineDisplay;
    m_outlineDisplay = display;
    return 0;
}

// Works like SmoothBlankOutlineDxf, but for all boundary loops and with the nodes read anew on
// each call. Index i means the same loop in the node lists, the preliminary chains and the
// smoothed chains.
int PartModel::SmoothBlankOutline(const SmoothingPreviewSettings* preview, const SmoothingSettings* settings)
{
    if (!m_feBlank) return -1;
    FreeLoopNodeLists();
    m_feBlank->BuildBoundaries();
    const int loops = m_feBlank->GetBoundaryCount();
    m_loopNodes.resize(static_cast<std::size_t>(loops));
    for (int i = 0; i < loops; ++i)
        if (m_feBlank->GetBoundaryLoopNodes(i, m_loopNodes[static_cast<std::size_t>(i)]) != 0)
            throw QZVExceptionNullPointer("a boundary loop of the blank has no nodes");
    m_loopCount = loops;
    // Chains of loops the blank no longer has go.
    for (std::size_t i = static_cast<std::size_t>(loops); i < m_loopPreliminaryChains.size(); ++i)
        FreeSmoothResult(&m_loopPreliminaryChains[i]);
    // Shrinking drops raw pointers without freeing them, so the loop above has to run first. Added
    // slots start as null, which Smooth needs because it frees what it finds in a slot.
    m_loopPreliminaryChains.resize(static_cast<std::size_t>(loops), nullptr);
    for (std::size_t i = 0; i < m_loopNodes.size(); ++i)
        if (!SmoothPreliminary(m_loopPreliminaryChains[i], PlanPoints(m_loopNodes[i]))) return 2;
    m_previewOptions = preview;
    m_smoothingSettings = settings;
    if (SmoothingWanted(settings)) {
        FreeSmoothedChains();
        // FreeSmoothedChains has emptied the vector, so no chain is overwritten here. Below, loop
        // 0 is smoothed as the outer outline and the others as inner ones.
        m_loopChains.assign(static_cast<std::size_t>(loops), nullptr);
        for (std::size_t i = 0; i < m_loopNodes.size(); ++i)
            if (!SmoothWithin(m_loopChains[i], PlanPoints(m_loopNodes[i]), *settings, i == 0)) return 3;
    }
    auto* display = new (std::nothrow) SmoothedOutlineDisplay;
    if (!display) return 4;
    display->preview = preview;
    display->z = GetBlankDisplayLevel();
    for (std::size_t i = 0; i < m_loopNodes.size(); ++i) {
        // A loop without a smoothed chain gets an empty one, so the three lists of the display
        // keep one entry per loop.
        display->smoothed.push_back(ToOutlineChain(i < m_loopChains.size() ? m_loopChains[i] : nullptr));
        display->preliminary.push_back(ToOutlineChain(m_loopPreliminaryChains[i]));
        display->loops.push_back(NodePositions(m_loopNodes[i], display->z));
    }
    delete m_outlineDisplay;
    m_outlineDisplay = display;
    return 0;
}

void PartModel::SetOutlinePreviewOptions(const SmoothingPreviewSettings* preview)
{
    if (m_outlineDisplay) m_outlineDisplay->preview = preview;
}

// Serves both the single outline and the loops. The preliminary chains stay, since they don't
// depend on the smoothing settings.
void PartModel::FreeSmoothedChains()
{
    FreeSmoothResult(&m_outlineChain);
    m_outlineChain = nullptr;
    for (SmoothResultChain*& c : m_loopChains) FreeSmoothResult(&c);
    m_loopChains.clear();
}

void PartModel::FreeLoopNodeLists()
{
    m_loopNodes.clear();
    m_loopCount = 0;
}

// The outline nodes and their preliminary chain must go together: SmoothBlankOutlineDxf takes the
// presence of the nodes as the sign that the chain has been made.
void PartModel::FreeSmoothing()
{
    FreeSmoothedChains();
    FreeSmoothResult(&m_outlinePreliminaryChain);
    m_outlinePreliminaryChain = nullptr;
    for (SmoothResultChain*& c : m_loopPreliminaryChains) FreeSmoothResult(&c);
    m_loopPreliminaryChains.clear();
    FreeLoopNodeLists();
    Discard(m_outlineNodes);
    Discard(m_outlineDisplay);
    m_previewOptions = nullptr;
    m_smoothingSettings = nullptr;
}
