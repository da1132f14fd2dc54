/*
 * Draws a part and its blank from result data as a contour plot, shaded surfaces, wireframe or
 * blank outline, with one renderer class for each. The shared base prepares the data:
 * BuildBlankBuffers fills the blank's vertices and edges, and SetupContour sets the legend and
 * gives each node a band and a colour. Both work from copies, so they must run before Draw and
 * again when the results change. The part's triangle and quadrilateral lists also index the blank
 * vertices and node colours, so all must follow the same node order.
 */
#include "MeshRenderer.h"

#include "ColourBarLegend.h"
#include "ColourTable.h"
#include "GlApi.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "Lighting.h"
#include "MeshRenderBuffers.h"
#include "ResultData.h"
#include "StandardCutDisplay.h"
#include "ZoneTexts.h"

#include <new>

namespace viewdisplay {

// The base draws nothing; the renderer classes override it.
void MeshRenderer::Draw(const gl::GlApi&, const RenderScene&, DisplaySettings&) const {}

void MeshRenderer::BuildBlankBuffers(const ResultData& results, int binderMode)
{
    blankVertices_.clear();
    blankEdges_.clear();
    blankVertices_.reserve(4 * results.nodes.size());
    // Every node adds a vertex, so result node i sits at index i - 1 and the edge numbers below
    // can be used after subtracting 1.
    for (const auto& node : results.nodes) {
        const std::array<double, 3> p = results.BlankDrawnPosition(*node, binderMode == 1);
        blankVertices_.insert(blankVertices_.end(), {p[0], p[1], p[2], 1.0});
    }
    blankEdges_.reserve(2 * results.edges.size());
    const auto n = static_cast<int>(results.nodes.size());
    for (const auto& edge : results.edges) {
        // Edges naming a node outside the results would read past the vertices.
        if (edge->first < 1 || edge->first > n || edge->second < 1 || edge->second > n) continue;
        blankEdges_.push_back(static_cast<unsigned>(edge->first - 1));
        blankEdges_.push_back(static_cast<unsigned>(edge->second - 1));
    }
}

// Works in a fixed order: palette and legend, value range, band limits, band of each node, then
// colours. Limits and node values go through the same conversion and unit factor, so they can be
// compared.
void MeshRenderer::SetupContour(const ResultData& results, const DisplaySettings& settings, ColourBarLegend& legend,
                                bool trueStrain, int units)
{
    const int q = settings.resultQuantity;
    palette_ = PaletteFor(q);
    const int n = palette_.bandCount;
    // These two quantities are zone plots: their bands carry texts, and the legend gets just the n
    // band colours without any for values outside the range.
    if (q == 13 || q == 14) {
        legend.SetColours(nullptr, nullptr, std::vector<Rgb>(palette_.colours.begin(), palette_.colours.begin() + n),
                          false);
        legend.SetLabels(ZoneTexts(q), true);
    } else {
        // Holds n + 2 colours: entry 0 for values below the range, 1 to n for the bands and n + 1
        // for values above. With 10 bands that is 12 entries, the last at index 11.
        const std::vector<Rgb> table(palette_.colours.begin(), palette_.colours.begin() + n + 2);
        legend.SetColours(&table[static_cast<std::size_t>(n) + 1], &table[0], table, true);
        // A value legend labels its bands with numbers, also after a zone plot.
        legend.SetLabels({}, false);
    }

    // The range: the legend range for preset and automatic modes, else the
    // result data's own display range converted for display.
    float lo = settings.rangeMinimum;
    float hi = settings.rangeMaximum;
    // Guards the per-quantity arrays below, which are indexed with q. An unknown quantity keeps
    // the settings' range and leaves every node in the default band.
    const bool known = q >= 0 && q < kResultQuantities;
    // The legend's range is in display units: values held in inches or psi are
    // scaled to them, or a millimetre range would band inch values.
    const float unitFactor = units == 0 ? 1.0f : static_cast<float>(ResultDisplayFactor(q, units));
    // Modes 0 and 1 keep the range already in the settings; other modes take the limits of the
    // result data.
    if (known && settings.rangeMode[static_cast<std::size_t>(q)] != 0 &&
        settings.rangeMode[static_cast<std::size_t>(q)] != 1) {
        lo = unitFactor * ConvertForDisplay(q, results.displayMin.values[static_cast<std::size_t>(q)], trueStrain);
        hi = unitFactor * ConvertForDisplay(q, results.displayMax.values[static_cast<std::size_t>(q)], trueStrain);
    }
    const std::vector<float> bounds = BandBounds(q, n, lo, hi);

    // Sized for all nodes up front, so a node without a value keeps a default entry and the later
    // ones do not shift.
    nodeBands_.assign(results.nodes.size(), NodeBand{});
    nodeColours_.clear();
    for (std::size_t i = 0; i < results.nodes.size(); ++i) {
        const auto& values = results.nodes[i]->values.values;
        // Quantity 5 needs at least 6 stored values, since q is a zero-based index.
        if (!known || values.size() <= static_cast<std::size_t>(q)) continue;
        nodeBands_[i] =
            FindBand(q, bounds, unitFactor * ConvertForDisplay(q, values[static_cast<std::size_t>(q)], trueStrain));
    }
    // If this fails the colours stay empty and the contour renderer falls back to drawing without
    // a colour array; the bands remain filled.
    try {
        nodeColours_.reserve(3 * nodeBands_.size());
    } catch (const std::bad_alloc&) {
        return;  // drawn without colours
    }
    const int picked = results.pickedLegendEntry;
    for (const NodeBand& nb : nodeBands_) {
        // Folds the band into the legend's numbering for the pick test. With 10 bands, band -1
        // becomes entry 0 and band 12 entry 11.
        const int m = nb.band < 1 ? 0 : (nb.band > n ? n + 1 : nb.band);
        const std::array<float, 3> rgb = BandColour(q, palette_, nb.band, nb.fraction);
        // The factor scales red, green and blue alike, so it changes the brightness of a node
        // according to the picked legend entry.
        const float f = PickFactor(q, m, picked);
        for (float c : rgb) nodeColours_.push_back(c * f);
    }
}

namespace {

void ColourBytes(const gl::GlApi& g, const unsigned char* c) { g.Color3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f); }

// Front faces in one grey, back faces in another, triangles and quads each.
void DrawTwoSided(const gl::GlApi& gl, const std::vector<double>& vertices, const double* normals,
                  const MeshRenderBuffers& topology, float front, float back)
{
    const gl::GlApi& g = gl;
    gl.CullFace(GL_BACK);
    g.Color3f(front, front, front);
    DrawIndexed(gl, GL_TRIANGLES, vertices, normals, topology.Triangles());
    DrawIndexed(gl, GL_QUADS, vertices, normals, topology.Quads());
    gl.CullFace(GL_FRONT);
    g.Color3f(back, back, back);
    DrawIndexed(gl, GL_TRIANGLES, vertices, normals, topology.Triangles());
    DrawIndexed(gl, GL_QUADS, vertices, normals, topology.Quads());
}

}  // namespace

void ContourRenderer::Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const
{
    const gl::GlApi& g = gl;
    // Comes before the test for results, so printing gets a white page even when there is nothing
    // to draw.
    if (settings.printing) {
        g.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
        g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    g.ClearDepth(1.0);
    g.Disable(GL_COLOR_MATERIAL);
    g.Enable(GL_DEPTH_TEST);
    gl.DepthRange(1.0, 0.0);
    if (!scene.results || !scene.part) return;
    // ApplyLighting switches colour material back on, which lets the node colours act on the lit
    // surface. Without lighting, smooth shading blends them across each element.
    if (settings.LightingOn())
        ApplyLighting(gl, settings);
    else
        gl.ShadeModel(GL_SMOOTH);
    const MeshRenderBuffers& part = *scene.part;
    // The colours are used only when they cover every vertex of the buffers.
    const bool coloured = !nodeColours_.empty() && nodeColours_.size() / 3 == part.Vertices().size() / 4;
    // Three floats a colour against four doubles a vertex: 100 nodes need 300 and 400. With fewer
    // colours GL would read past the array. The array stays enabled over both DrawIndexed calls,
    // which touch only the vertex and normal arrays.
    if (coloured) {
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.ColorPointer(3, GL_FLOAT, 0, nodeColours_.data());
    }
    // The same size test for the normals; when they do not match, the surface is drawn without
    // them.
    const double* normals = part.Normals().size() / 3 == part.Vertices().size() / 4 ? part.Normals().data() : nullptr;
    DrawIndexed(gl, GL_TRIANGLES, part.Vertices(), normals, part.Triangles());
    DrawIndexed(gl, GL_QUADS, part.Vertices(), normals, part.Quads());
    if (coloured) gl.DisableClientState(GL_COLOR_ARRAY);
    g.Disable(GL_DEPTH_TEST);
    g.Disable(GL_LIGHTING);
}

void ShadedRenderer::Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const
{
    const gl::GlApi& g = gl;
    if (!scene.results || !scene.part) return;
    const bool lit = settings.LightingOn();
    // Loads the lights and material now, but lighting is switched off again below, because the
    // blank is drawn without normals. It comes back on for the part.
    if (lit) ApplyLighting(gl, settings);
    g.Enable(GL_CULL_FACE);
    g.Enable(GL_DEPTH_TEST);
    gl.DepthRange(1.0, 0.0);
    g.Disable(GL_LIGHTING);
    const int type = settings.displayType;
    const MeshRenderBuffers& part = *scene.part;
    // The blank is drawn with the part's index lists, so its vertex array must be as long as the
    // part's; otherwise the blank is left out.
    if ((type == kTypeBlank || type == kTypePartAndBlank) && blankVertices_.size() == part.Vertices().size()) {
        const unsigned char* c = settings.Colours().GetColour(kColourBlankEdge);
        // The blank a little darker than its edges; green never wraps below 0.
        const unsigned char green = c[1] >= 35 ? static_cast<unsigned char>(c[1] - 35) : 0;
        // A green value of 200 is drawn as 165, and one of 20 as 0.
        g.Color3f(c[0] / 255.0f, green / 255.0f, c[2] / 255.0f);
        for (GLenum cull : {GL_BACK, GL_FRONT}) {
            gl.CullFace(cull);
            DrawIndexed(gl, GL_TRIANGLES, blankVertices_, nullptr, part.Triangles());
            DrawIndexed(gl, GL_QUADS, blankVertices_, nullptr, part.Quads());
        }
        DrawMappedLines(gl, blankLines_);
    }
    if (lit) g.Enable(GL_LIGHTING);
    // The contour type also gets a plain shaded part here, as this renderer uses no node colours.
    if (type == kTypePart || type == kTypePartAndBlank || type == kTypeContour) {
        DrawTwoSided(gl, part.Vertices(), part.Normals().data(), part, 0.85f, 0.95f);
        DrawMappedLines(gl, partLines_);
    }
    g.Disable(GL_CULL_FACE);
    g.Disable(GL_LIGHTING);
    g.Disable(GL_DEPTH_TEST);
}

void WireframeRenderer::Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const
{
    const gl::GlApi& g = gl;
    if (!scene.part) return;
    g.Enable(GL_DEPTH_TEST);
    g.PointSize(settings.pointSize);
    g.LineWidth(settings.lineWidth);
    if (!scene.results) return;
    const int type = settings.displayType;
    if (type == kTypeBlank || type == kTypePartAndBlank) {
        ColourBytes(g, settings.Colours().GetColour(kColourBlankEdge));
        // The blank has its own edge list, built from the result edges, whereas the part below
        // uses the edges in its render buffers.
        DrawIndexed(gl, GL_LINES, blankVertices_, nullptr, blankEdges_);
        DrawMappedLines(gl, blankLines_);
    }
    if (type == kTypePart || type == kTypePartAndBlank) {
        ColourBytes(g, settings.Colours().GetColour(kColourPartEdge));
        DrawIndexed(gl, GL_LINES, scene.part->Vertices(), nullptr, scene.part->Edges());
        DrawMappedLines(gl, partLines_);
    }
    g.Disable(GL_DEPTH_TEST);
}

void BlankOutlineRenderer::Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const
{
    const gl::GlApi& g = gl;
    if (!scene.results) return;
    const ResultData& results = *scene.results;
    g.ClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
    g.Disable(GL_DEPTH_TEST);
    g.PointSize(settings.pointSize);
    g.LineWidth(settings.lineWidth);
    GLint viewport[4] = {0, 0, 0, 0};
    g.GetIntegerv(GL_VIEWPORT, viewport);
    if (settings.displayType == kTypeBlankOutline) {
        // All outline points share this one height, so the blank's x and y are drawn as a flat
        // figure.
        const double z = results.BlankDisplayLevel();
        const auto n = static_cast<int>(results.nodes.size());
        g.Color3f(0.0f, 0.0f, 0.0f);
        g.Begin(GL_LINES);
        for (const ResultEdge* edge : results.boundaryEdges) {
            for (int node : {edge->first, edge->second}) {
                if (node < 1 || node > n) continue;
                const NodeResult& r = *results.nodes[static_cast<std::size_t>(node) - 1];
                gl.Vertex4d(r.blank[0], r.blank[1], z, 1.0);
            }
        }
        g.End();
    }
    // Drawn for every display type, with or without the outline.
    if (scene.standardCut) scene.standardCut->Draw(gl);
    g.Enable(GL_DEPTH_TEST);
    g.Viewport(0, viewport[1], viewport[2], viewport[3]);
}

// Returns null both for an unknown kind and, through the nothrow new, when memory runs out, so
// callers must test the result.
std::unique_ptr<MeshRenderer> CreateMeshRenderer(int kind, const MappedLineList* partLines,
                                                 const MappedLineList* blankLines)
{
    switch (kind) {
    case kRendererContour: return std::unique_ptr<MeshRenderer>(new (std::nothrow) ContourRenderer(partLines, blankLines));
    case kRendererWireframe:
        return std::unique_ptr<MeshRenderer>(new (std::nothrow) WireframeRenderer(partLines, blankLines));
    case kRendererShaded: return std::unique_ptr<MeshRenderer>(new (std::nothrow) ShadedRenderer(partLines, blankLines));
    case kRendererBlankOutline:
        return std::unique_ptr<MeshRenderer>(new (std::nothrow) BlankOutlineRenderer(partLines, blankLines));
    default: return nullptr;
    }
}

}  // namespace viewdisplay
