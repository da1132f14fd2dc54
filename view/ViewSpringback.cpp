// The springback results panel's drawing in ViewCore: the springback part
// beside the formed one, the displacement lines between them, and the
// alignment points or the rotation pivot that the panel's picks set.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "LineSetDisplay.h"
#include "PartModel.h"

#include <algorithm>
#include <vector>

namespace view {

namespace {

// The springback panel's transform modes whose picks are drawn.
constexpr int kTransformAlign = 0, kTransformRotate = 1;

// Magenta points of size 5.
void MagentaPoints(const gl::GlApi& g, const std::vector<const QZVPoint3D*>& points)
{
    g.PointSize(5.0f);
    g.Color3f(1.0f, 0.0f, 1.0f);
    g.Begin(GL_POINTS);
    for (const QZVPoint3D* p : points)
        if (p) g.Vertex3d(p->GetX(), p->GetY(), p->GetZ());
    g.End();
    g.PointSize(1.0f);
}

}  // namespace

void ViewCore::DrawSpringback()
{
    const PartModel* model = Model();
    if (!model) return;
    if (const DisplayMesh* mesh = model->m_springbackMesh) {
        // The springback part moves with every scale, turn and shift: its buffers are made for each frame.
        if (springbackBuffers_.Build(*mesh).empty()) springbackBuffers_.Draw(gl_, *mesh, Settings(), false);
        if (doc_.m_springbackPanelFlag && model->m_mesh) {
            // From every formed node to its springback position.
            viewdisplay::LineSetDisplay lines;
            const int n = std::min(model->m_mesh->GetNodeCount(), mesh->GetNodeCount());
            for (int i = 1; i <= n; ++i) {
                const double* a = model->m_mesh->NodeCoords(i);
                const double* b = mesh->NodeCoords(i);
                lines.starts.push_back({a[0], a[1], a[2]});
                lines.ends.push_back({b[0], b[1], b[2]});
            }
            lines.SetColour(0.7f, 0.7f, 0.7f);
            lines.Draw(gl_);
        }
    }
    if (doc_.m_springbackPanelState == kTransformAlign)
        MagentaPoints(gl_, {model->m_alignmentPoints.begin(), model->m_alignmentPoints.end()});
    else if (doc_.m_springbackPanelState == kTransformRotate)
        DrawSpringbackPivot();
}

void ViewCore::DrawSpringbackPivot()
{
    const PartModel* model = Model();
    if (model) MagentaPoints(gl_, {&model->m_rotationCentre});
}

}  // namespace view
