// The geometry tools' overlays of ViewCore: the candidate under the last
// click in red, the selection in magenta, and the curved binder's lines.
#include "ViewCore.h"

#include "BSplineSurface.h"
#include "BinderLine.h"
#include "CDrevantoDoc.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PartModel.h"
#include "ViewStrings.h"

namespace view {

namespace {

// Walks the curve's own linked points from the first until a null next. A curve without points
// sends an empty Begin and End pair, which draws nothing.
void CurveStrip(const gl::GlApi& g, const ModelCurve& curve)
{
    g.Begin(GL_LINE_STRIP);
    for (const ModelPoint* p = curve.first; p; p = p->next) g.Vertex3f(p->x, p->y, p->z);
    g.End();
}

// Only the boundary loops are drawn, each as its own strip so that no line joins one loop to the
// next.
void SurfaceOutline(const gl::GlApi& g, const BSplineSurface& surface)
{
    for (const ModelCurve* loop = surface.firstLoop; loop; loop = loop->next) CurveStrip(g, *loop);
}

// One object of a pick kind: 7 surface, 8 line, 10 point.
void DrawObject(const gl::GlApi& g, int kind, const QZVObject* object)
{
    // The kind picks the cast, so a null object or one whose type does not fit the kind is passed
    // over without drawing.
    if (kind == 7) {
        if (const auto* s = dynamic_cast<const BSplineSurface*>(object)) SurfaceOutline(g, *s);
    } else if (kind == 8) {
        if (const auto* c = dynamic_cast<const ModelCurve*>(object)) CurveStrip(g, *c);
    } else if (kind == 10) {
        if (const auto* p = dynamic_cast<const ModelPoint*>(object)) {
            g.Begin(GL_POINTS);
            g.Vertex3f(p->x, p->y, p->z);
            g.End();
        }
    }
}

}  // namespace

// Kind 16 draws the whole set of skin surfaces; other kinds draw at most the one current
// candidate. Only the second path ends by setting the selection state to 0.
void ViewCore::DrawCandidate()
{
    const gl::GlApi& g = gl_;
    const int kind = doc_.GetPickKind();
    g.PointSize(5.0f);
    if (kind == 16) {
        const std::vector<QZVObject*> skin = doc_.GetSkinSurfaces();
        if (skin.empty()) {
            doc_.SetStatusText(ViewString(kStrNoSurfacesFound), 0);
            return;
        }
        // State 2 gives red, every other state magenta. The state is read but not changed on this
        // path.
        if (doc_.GetSelectionState() == 2)
            g.Color3f(1.0f, 0.0f, 0.0f);
        else
            g.Color3f(1.0f, 0.0f, 1.0f);
        for (const QZVObject* s : skin) DrawObject(g, 7, s);
        return;
    }
    g.Color3f(1.0f, 0.0f, 0.0f);
    if (const QZVObject* candidate = doc_.GetCurrentCandidate()) DrawObject(g, kind, candidate);
    doc_.SetSelectionState(0);
}

void ViewCore::DrawSelection()
{
    const gl::GlApi& g = gl_;
    g.PointSize(5.0f);
    g.Color3f(1.0f, 0.0f, 1.0f);
    // These are the three kinds that DrawObject can draw; another kind in this list would give no
    // picture.
    for (int kind : {10, 8, 7})
        for (const QZVObject* object : doc_.GetSelection(kind)) DrawObject(g, kind, object);
    doc_.SetSelectionState(0);
}

void ViewCore::DrawBinderLines()
{
    const PartModel* model = Model();
    if (!model) return;
    const gl::GlApi& g = gl_;
    // The first hit is the chosen line. Without hits -1 stands for none, since it equals no index
    // in the loop.
    const int chosen = model->m_binderLineHits.empty() ? -1 : model->m_binderLineHits.front();
    for (std::size_t i = 0; i < model->m_binderLines.size(); ++i) {
        const BinderLine* line = model->m_binderLines[i];
        // A null entry is skipped but keeps its place, because the hits refer to lines by index.
        if (!line) continue;
        if (static_cast<int>(i) == chosen)
            g.Color3f(1.0f, 0.0f, 1.0f);
        else
            g.Color3f(0.0f, 0.9f, 0.7f);
        const PtrVector<QZVPoint3D>& points = line->Points();
        g.Begin(GL_LINES);
        // GL_LINES takes vertices in pairs, so inner points are sent twice: 4 points give 3
        // segments from 6 vertices. Writing k + 1 < size, not k < size - 1, keeps an empty list
        // from wrapping round to a huge unsigned bound.
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            g.Vertex3d(points[k]->GetX(), points[k]->GetY(), points[k]->GetZ());
            g.Vertex3d(points[k + 1]->GetX(), points[k + 1]->GetY(), points[k + 1]->GetZ());
        }
        g.End();
    }
    // The chosen line's trim points.
    if (chosen < 0 || chosen >= static_cast<int>(model->m_binderLines.size()) ||
        !model->m_binderLines[static_cast<std::size_t>(chosen)])
        return;
    // Both start as null, and the loop below draws only those that are set.
    const QZVPoint3D *first = nullptr, *last = nullptr;
    model->m_binderLines[static_cast<std::size_t>(chosen)]->GetTrimPoints(model->m_binderPickPoints, first, last);
    g.PointSize(4.0f);
    g.Color3f(1.0f, 0.0f, 1.0f);
    g.Begin(GL_POINTS);
    for (const QZVPoint3D* p : {first, last})
        if (p) g.Vertex3d(p->GetX(), p->GetY(), p->GetZ());
    g.End();
    // The returns above come before the point size is changed, so only this path has to put it
    // back to 1.
    g.PointSize(1.0f);
}

}  // namespace view
