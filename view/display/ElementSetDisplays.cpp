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

// The unit normal of an element's corners (the cross product of its
// diagonals, of two edges for a triangle); zero for a degenerate element.
QZVPoint3D CornerNormal(const QZVElement& element)
{
    std::vector<QZVPoint3D> p;
    for (int i = 0; i < element.GetNodeCount(); ++i)
        if (const QZVNode* node = element.GetNode(i)) p.push_back(*node);
    if (p.size() < 3) return {};
    const QZVPoint3D n = p.size() == 3 ? (p[1] - p[0]).Cross(p[2] - p[0]) : (p[2] - p[0]).Cross(p[3] - p[1]);
    const double length = n.Length();
    return length > 1e-12 ? n * (1.0 / length) : QZVPoint3D();
}

// A normal for the lighting: the given one when it has a length, else the fallback.
QZVPoint3D LitNormal(const QZVPoint3D& normal, const QZVPoint3D& fallback)
{
    const double length = normal.Length();
    return length > 0.00001 ? normal * (1.0 / length) : fallback;
}

// Each element as a fan over its nodes, back faces culled and then front
// faces; with node normals every vertex but the first takes its node's normal.
// The fill lies on the part's own faces: pulled towards the viewer by a few
// depth steps, it is not lost among them. Elements and nodes whose normals
// were never computed take their corners' normal, not a black face.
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
    g.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(-1.0f, -4.0f);
    for (const QZVElement* element : elements) {
        if (!element) continue;
        const QZVPoint3D n = LitNormal(element->GetNormal(), CornerNormal(*element));
        for (GLenum cull : {GL_BACK, GL_FRONT}) {
            gl.CullFace(cull);
            g.Begin(GL_TRIANGLE_FAN);
            for (int i = 0; i < element->GetNodeCount(); ++i) {
                const QZVNode* node = element->GetNode(i);
                if (!node) continue;
                const QZVPoint3D normal = nodeNormals && i > 0 ? LitNormal(node->GetNormal(), n) : n;
                gl.Normal3d(normal.GetX(), normal.GetY(), normal.GetZ());
                gl.Vertex4d(node->GetX(), node->GetY(), node->GetZ(), 1.0);
            }
            g.End();
        }
    }
    gl.PolygonOffset(0.0f, 0.0f);
    g.Disable(GL_POLYGON_OFFSET_FILL);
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
