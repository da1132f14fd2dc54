#pragma once

#include "ContourBands.h"
#include "MappedLines.h"

// The document's renderer interface (app/shell).
#include "SceneRenderer.h"

#include <array>
#include <memory>
#include <vector>

class DisplayMesh;
class DisplaySettings;
class ResultData;

namespace gl {
class GlApi;
}

namespace viewdisplay {

class GLBitmapFont;

class ColourBarLegend;
class MeshRenderBuffers;
class StandardCutDisplay;

// What a whole-scene renderer draws from: the part mesh with its buffers,
// the results and the standard cut around the blank (each may be missing).
struct RenderScene {
    const DisplayMesh* mesh = nullptr;
    const MeshRenderBuffers* part = nullptr;
    const ResultData* results = nullptr;
    const StandardCutDisplay* standardCut = nullptr;
};

// The renderer of one display type once results exist: part, blank or both
// as wireframe or shaded surface, the result contour with its colour bar,
// or the blank outline for the blank print.
class MeshRenderer : public ::SceneRenderer {
public:
    MeshRenderer(const MappedLineList* partLines, const MappedLineList* blankLines)
        : partLines_(partLines), blankLines_(blankLines)
    {
    }
    ~MeshRenderer() override = default;

    virtual void Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const;
    virtual bool IsContour() const { return false; }
    virtual bool IsShaded() const { return false; }
    virtual bool IsBlankOutline() const { return false; }
    virtual bool IsWireframe() const { return false; }

    // The developed blank's vertices and its edges, from the result data's
    // positions (ResultData::BlankDrawnPosition: flat, or with binder mode 1
    // laid onto the curved binder) and edge records.
    void BuildBlankBuffers(const ResultData& results, int binderMode = 0);
    // Colours of the shown quantity: palette, band bounds, node bands and node
    // colours; the legend gets its colours (and zone texts for 13 and 14).
    // The settings' range is in the display units of unit system units (1 inch,
    // 2 millimetre, 0 the values as held), into which the node values are
    // brought before they are banded.
    void SetupContour(const ResultData& results, const DisplaySettings& settings, ColourBarLegend& legend,
                      bool trueStrain, int units = 0);
    // The colour bar at the right edge of the viewport (x, y, width, height)
    // with its title and band texts in the font (left out without one); the
    // large font's cell is 10 x 13 pixels, the small one's 7 x 10, each times
    // the font's pixel ratio.
    void DrawLegend(const gl::GlApi& gl, const ResultData* results, const ColourBarLegend* legend,
                    const DisplaySettings& settings, const std::array<int, 4>& viewport, bool largeFont,
                    const GLBitmapFont* font) const;
    // How far the colour bar with its texts reaches into the viewport from its
    // right edge, in pixels, as DrawLegend draws it in the font (the title only
    // when not printing).
    static int LegendReach(const ColourBarLegend& legend, const DisplaySettings& settings, bool largeFont,
                           const GLBitmapFont* font = nullptr);

    const ContourPalette& Palette() const { return palette_; }
    const std::vector<NodeBand>& NodeBands() const { return nodeBands_; }
    // Three floats a node; empty before a contour setup.
    const std::vector<float>& NodeColours() const { return nodeColours_; }
    const std::vector<double>& BlankVertices() const { return blankVertices_; }
    const std::vector<unsigned>& BlankEdges() const { return blankEdges_; }

protected:
    std::vector<double> blankVertices_;
    std::vector<unsigned> blankEdges_;
    ContourPalette palette_;
    std::vector<NodeBand> nodeBands_;
    std::vector<float> nodeColours_;
    const MappedLineList* partLines_;
    const MappedLineList* blankLines_;
};

class ContourRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;
    void Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const override;
    bool IsContour() const override { return true; }
};

class WireframeRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;
    void Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const override;
    bool IsWireframe() const override { return true; }
};

class ShadedRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;
    void Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const override;
    bool IsShaded() const override { return true; }
};

class BlankOutlineRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;
    void Draw(const gl::GlApi& gl, const RenderScene& scene, DisplaySettings& settings) const override;
    bool IsBlankOutline() const override { return true; }
};

// Renderer kinds of the factory.
inline constexpr int kRendererContour = 10;
inline constexpr int kRendererWireframe = 12;
inline constexpr int kRendererShaded = 13;
inline constexpr int kRendererBlankOutline = 14;

// A renderer of kind 10, 12, 13 or 14; null for any other kind or when
// memory runs out.
std::unique_ptr<MeshRenderer> CreateMeshRenderer(int kind, const MappedLineList* partLines,
                                                 const MappedLineList* blankLines);

}  // namespace viewdisplay
