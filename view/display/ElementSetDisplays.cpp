// Drawing of the element-set entities' displays: trim areas and welded blanks.
#include "GlApi.h"
#include "QZVElement.h"
#include "QZVNode.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"
#include "TrimAreaDisplay.h"
#include "WeldedBlankDisplay.h"

#include <vector>

namespace viewdisplay {

namespace {

// Each element as a fan over its nodes, back faces culled and then front
// faces; with node normals every vertex but the first takes its node's normal.
void FillElements(const gl::GlApi& gl, const std::vector<QZVElement*>& elements, bool nodeNormals)
{
    const gl::GlApi& g = gl;
    gl.ShadeModel(GL_SMOOTH);
    g.Enable(GL_COLOR_MATERIAL);
    g.Enable(GL_LIGHTING);
    g.Enable(GL_CULL_FACE);
    g.Enable(GL_DEPTH_TEST);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.DepthRange(1.0, 0.0);
    for (const QZVElement* element : elements) {
        if (!element) continue;
        const QZVPoint3D& n = element->GetNormal();
        for (GLenum cull : {GL_BACK, GL_FRONT}) {
            gl.CullFace(cull);
            g.Begin(GL_TRIANGLE_FAN);
            for (int i = 0; i < element->GetNodeCount(); ++i) {
                const QZVNode* node = element->GetNode(i);
                if (!node) continue;
                const QZVPoint3D& normal = nodeNormals && i > 0 ? node->GetNormal() : n;
                gl.Normal3d(normal.GetX(), normal.GetY(), normal.GetZ());
                gl.Vertex4d(node->GetX(), node->GetY(), node->GetZ(), 1.0);
            }
            g.End();
        }
    }
    g.Disable(GL_CULL_FACE);
    g.Disable(GL_LIGHTING);
    g.Disable(GL_COLOR_MATERIAL);
    g.Disable(GL_DEPTH_TEST);
}

}  // namespace

void TrimAreaDisplay::Draw(const gl::GlApi& gl, QZVFEModel*, const bool* showOutline, const bool*) const
{
    const auto* area = dynamic_cast<const QZVTrimArea*>(entity_);
    if (area && area->IsValid()) {
        std::vector<QZVElement*> elements;
        area->GetElements(elements);
        gl.Color3ub(1, 1, 1);
        FillElements(gl, elements, false);
    }
    if (showOutline && *showOutline) DrawLineAndMarkers(gl, 0.0, &kAllSegments);
}

void WeldedBlankDisplay::Draw(const gl::GlApi& gl, QZVFEModel*, const bool* showOutline, const bool*) const
{
    const auto* blank = dynamic_cast<const QZVWeldedBlank*>(entity_);
    if (blank && blank->IsValid()) {
        gl.Color3ub(fillColour[0], fillColour[1], fillColour[2]);
        FillElements(gl, blank->GetElementList(), true);
    }
    if (showOutline && *showOutline) DrawLineAndMarkers(gl, 0.0, &kAllSegments);
}

}  // namespace viewdisplay
