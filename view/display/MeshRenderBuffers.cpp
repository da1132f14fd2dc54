/*
 * Copies a mesh into flat vertex, normal and index arrays and draws it in the chosen display
 * style. Build must run before Draw and again after the mesh changes, because wireframe and smooth
 * shading read the copied arrays, while shrunk, flat, outline and undercut drawing walk the mesh
 * element by element. Mesh numbers start at 1 and array indices at 0, so Build subtracts 1 from
 * the node numbers it stores.
 */
#include "MeshRenderBuffers.h"

#include "ColourTable.h"
#include "GlApi.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "Lighting.h"
#include "ElementAdjacency.h"
#include "ElementEmitter.h"
#include "UndercutElements.h"

#include <memory>
#include <new>

namespace viewdisplay {

namespace {

// Runs one array's fill; an allocation failure leaves the array empty and
// adds its name to the report.
template <class Fill>
void BuildArray(std::string& report, const char* name, Fill fill)
{
    try {
        fill();
    } catch (const std::bad_alloc&) {
        // Two failures read as "normal array, edge list"; the arrays after a failed one are still
        // built.
        if (!report.empty()) report += ", ";
        report += name;
    }
}

}  // namespace

std::string MeshRenderBuffers::Build(const DisplayMesh& mesh)
{
    const int n = mesh.GetNodeCount();
    const int m = mesh.GetElementCount();
    std::string report;
    BuildArray(report, "vertex array", [&] {
        // Cleared before the reserve, so that a failed allocation leaves no old vertices behind.
        // Once the reserve succeeds the inserts need no further memory.
        vertices_.clear();
        vertices_.reserve(4 * static_cast<std::size_t>(n));
        // Node i lands at offset 4 * (i - 1), so node 3 starts at element 8; the fourth value is
        // the homogeneous coordinate.
        for (int i = 1; i <= n; ++i) {
            const double* p = mesh.NodeCoords(i);
            vertices_.insert(vertices_.end(), {p[0], p[1], p[2], 1.0});
        }
    });
    BuildArray(report, "normal array", [&] {
        normals_.clear();
        normals_.reserve(3 * static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            const double* v = mesh.GetNodeNormal(i);
            normals_.insert(normals_.end(), {v[0], v[1], v[2]});
        }
    });
    // Collects the corners of the elements of one kind: kind 2 has 3 corners, kind 1 has 4. A
    // triangle on nodes 5, 8, 9 is stored as 4, 7, 8.
    auto fillKind = [&](std::vector<unsigned>& list, int kind, int corners, int count) {
        list.clear();
        // Also keeps a negative count from turning into a huge unsigned size in the reserve.
        if (count <= 0) return;
        list.reserve(static_cast<std::size_t>(corners) * count);
        for (int e = 1; e <= m; ++e) {
            if (mesh.GetKind(e) != kind) continue;
            const int* nodes = mesh.ElementNodes(e);
            for (int k = 0; k < corners; ++k) list.push_back(static_cast<unsigned>(nodes[k] - 1));
        }
    };
    BuildArray(report, "triangle list", [&] { fillKind(triangles_, 2, 3, mesh.GetTriangleCount()); });
    BuildArray(report, "quadrilateral list", [&] { fillKind(quads_, 1, 4, mesh.GetQuadCount()); });
    BuildArray(report, "edge list", [&] {
        edges_.clear();
        std::unique_ptr<BasicMesh> basic(mesh.CreateBasicMesh());
        // A missing basic mesh is reported like a failed allocation, so the edge list is named in
        // the report and stays empty.
        if (!basic) throw std::bad_alloc();
        const ElementAdjacency adjacency(*basic);
        edges_.reserve(2 * static_cast<std::size_t>(adjacency.GetEdgeCount()));
        for (int e = 1; e <= adjacency.GetEdgeCount(); ++e) {
            int a = 0, b = 0;
            adjacency.GetEdgeNodes(e, a, b);
            edges_.push_back(static_cast<unsigned>(a - 1));
            edges_.push_back(static_cast<unsigned>(b - 1));
        }
    });
    return report;
}

void DrawIndexed(const gl::GlApi& gl, unsigned mode, const std::vector<double>& vertices, const double* normals,
                 const std::vector<unsigned>& indices)
{
    // Also covers a vertex array that Build could not allocate while the index list exists; the
    // indices would then point at nothing.
    if (indices.empty() || vertices.empty()) return;
    gl.EnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed vertices. GL reads the caller's memory directly, so every
    // index must be below vertices.size() / 4.
    gl.VertexPointer(4, GL_DOUBLE, 0, vertices.data());
    if (normals) {
        gl.EnableClientState(GL_NORMAL_ARRAY);
        gl.NormalPointer(GL_DOUBLE, 0, normals);
    }
    gl.DrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    // Switched off again so that a later draw without normals does not read through this pointer.
    // A colour array enabled by the caller is left alone.
    if (normals) gl.DisableClientState(GL_NORMAL_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
}

void MeshRenderBuffers::Draw(const gl::GlApi& gl, const DisplayMesh& mesh, DisplaySettings& settings,
                             bool shrink) const
{
    const gl::GlApi& g = gl;
    g.PointSize(settings.pointSize);
    g.LineWidth(settings.lineWidth);
    g.Disable(GL_LIGHTING);
    g.Disable(GL_COLOR_MATERIAL);
    // The style is written back into the settings, so the change outlasts this call. Outline fill
    // survives with lighting off but becomes shaded with lighting on.
    if (settings.LightingOn())
        settings.displayStyle = kStyleShaded;
    else if (settings.displayStyle == kStyleShaded)
        settings.displayStyle = kStyleWireframe;

    switch (settings.displayStyle) {
    case kStyleWireframe:
        if (shrink) {
            g.Color3fv(lineColour_.data());
            // Without the depth test the shrunk edges at the back show through those in front.
            g.Disable(GL_DEPTH_TEST);
            // Maps the near plane to window depth 1 and the far plane to 0, the reverse of the GL
            // default.
            gl.DepthRange(1.0, 0.0);
            g.Begin(GL_LINES);
            for (int e = 1; e <= mesh.GetElementCount(); ++e) EmitEdges(gl, GetElementCorners(mesh, e, true));
            g.End();
        } else {
            DrawWireframe(gl, mesh, settings);
        }
        // Comes after the mesh so that the mapped lines lie over it.
        DrawMappedLines(gl, mappedLines_);
        break;
    case kStyleShaded:
        DrawShaded(gl, mesh, settings, shrink);
        break;
    case kStyleOutlineFill:
        g.Disable(GL_DEPTH_TEST);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Element by element: later elements cover earlier ones whatever their depth.
        for (int e = 1; e <= mesh.GetElementCount(); ++e) {
            const ElementCorners c = GetElementCorners(mesh, e, false);
            gl.Color3ub(255, 255, 255);
            g.Begin(GL_LINES);
            EmitEdges(gl, c);
            g.End();
            gl.Color3ub(52, 52, 103);
            g.Begin(GL_TRIANGLES);
            EmitFill(gl, mesh, c, false);
            g.End();
            // The edges are drawn again because the fill, with the depth test off, has painted
            // over the first pass.
            gl.Color3ub(255, 255, 255);
            g.Begin(GL_LINES);
            EmitEdges(gl, c);
            g.End();
        }
        break;
    default:
        break;
    }
}

void MeshRenderBuffers::DrawWireframe(const gl::GlApi& gl, const DisplayMesh& mesh,
                                      const DisplaySettings& settings) const
{
    const gl::GlApi& g = gl;
    g.Color3fv(lineColour_.data());
    g.Enable(GL_DEPTH_TEST);
    gl.DepthRange(1.0, 0.0);
    DrawIndexed(gl, GL_LINES, vertices_, nullptr, edges_);
    // Drawn as a second pass over the normal edges. Width and smoothing are set before Begin
    // because GL does not accept them inside a batch, and are put back afterwards.
    if (settings.undercutHighlight) {
        const unsigned char* c = settings.Colours().GetColour(kColourUndercut);
        g.Color3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
        g.LineWidth(5.0f);
        g.Enable(GL_LINE_SMOOTH);
        g.Begin(GL_LINES);
        for (int e = 1; e <= mesh.GetElementCount(); ++e)
            if (IsUndercutElement(mesh, e)) EmitEdges(gl, GetElementCorners(mesh, e, false));
        g.End();
        g.Disable(GL_LINE_SMOOTH);
        g.LineWidth(settings.lineWidth);
    }
    g.Disable(GL_DEPTH_TEST);
}

void MeshRenderBuffers::DrawShaded(const gl::GlApi& gl, const DisplayMesh& mesh, DisplaySettings& settings,
                                   bool shrink) const
{
    const gl::GlApi& g = gl;
    const bool lit = settings.LightingOn();
    if (lit) {
        // Sets up lights, material and colour material first, so the greys set below act as the
        // ambient and diffuse material.
        ApplyLighting(gl, settings);
        g.Enable(GL_LIGHTING);
    }
    g.Enable(GL_CULL_FACE);
    g.Enable(GL_DEPTH_TEST);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.DepthRange(1.0, 0.0);
    if (shrink) {
        g.Color3f(0.85f, 0.85f, 0.85f);
        // Culling back faces draws the fronts, then culling front faces draws the backs. The cull
        // mode cannot change inside a batch, hence one batch for each pass.
        for (GLenum cull : {GL_BACK, GL_FRONT}) {
            gl.CullFace(cull);
            g.Begin(GL_TRIANGLES);
            for (int e = 1; e <= mesh.GetElementCount(); ++e)
                EmitFill(gl, mesh, GetElementCorners(mesh, e, true), false);
            g.End();
        }
        DrawMappedLines(gl, mappedLines_);
    } else if (settings.SmoothShading()) {
        // Front faces come out in grey 0.85 and back faces in the lighter 0.95, so the two sides
        // of the sheet can be told apart.
        const struct {
            GLenum cull;
            float grey;
        } passes[] = {{GL_BACK, 0.85f}, {GL_FRONT, 0.95f}};
        for (const auto& pass : passes) {
            gl.CullFace(pass.cull);
            g.Color3f(pass.grey, pass.grey, pass.grey);
            DrawIndexed(gl, GL_TRIANGLES, vertices_, normals_.data(), triangles_);
            DrawIndexed(gl, GL_QUADS, vertices_, normals_.data(), quads_);
        }
        DrawMappedLines(gl, mappedLines_);
    } else {
        // Flat: each element with its own normal.
        for (int e = 1; e <= mesh.GetElementCount(); ++e) {
            const ElementCorners c = GetElementCorners(mesh, e, false);
            // Set once outside the batches: it stays the current normal for both the front and the
            // back pass of this element.
            if (lit) gl.Normal3dv(mesh.GetElementNormal(e));
            gl.CullFace(GL_BACK);
            g.Color3f(0.85f, 0.85f, 0.85f);
            g.Begin(GL_TRIANGLES);
            EmitFill(gl, mesh, c, false);
            g.End();
            gl.CullFace(GL_FRONT);
            g.Color3f(0.95f, 0.95f, 0.95f);
            g.Begin(GL_TRIANGLES);
            EmitFill(gl, mesh, c, false);
            g.End();
        }
    }
    // Draw and DrawIndexed do not reset these, so they are switched off here for whatever is drawn
    // next.
    g.Disable(GL_CULL_FACE);
    g.Disable(GL_DEPTH_TEST);
    g.Disable(GL_LIGHTING);
    g.Disable(GL_COLOR_MATERIAL);
}

}  // namespace viewdisplay
