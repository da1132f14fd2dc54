#pragma once

#include "MappedLines.h"

#include <array>
#include <string>
#include <vector>

class DisplayMesh;
class DisplaySettings;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// Vertex arrays and index lists of one DisplayMesh, drawn as wireframe,
// shaded surface or outline fill, optionally with every element shrunk
// towards its centre; the lines mapped onto the mesh are drawn over it.
class MeshRenderBuffers {
public:
    explicit MeshRenderBuffers(const MappedLineList* mappedLines = nullptr) : mappedLines_(mappedLines) {}
    virtual ~MeshRenderBuffers() = default;

    // Fills every array from the mesh. An array that cannot be allocated stays
    // empty and is named in the returned text (empty when all were built).
    std::string Build(const DisplayMesh& mesh);
    // Draws the mesh in the settings' display style; the lighting switch turns
    // the style into shaded (on) or back into wireframe (off).
    void Draw(const gl::GlApi& gl, const DisplayMesh& mesh, DisplaySettings& settings, bool shrink) const;

    void SetLineColour(float r, float g, float b) { lineColour_ = {r, g, b}; }
    void ResetLineColour() { lineColour_ = {kGrey, kGrey, kGrey}; }
    const std::array<float, 3>& LineColour() const { return lineColour_; }

    // Edges of the shaded and contour drawings of the renderers.
    const std::vector<double>& Vertices() const { return vertices_; }
    const std::vector<double>& Normals() const { return normals_; }
    const std::vector<unsigned>& Triangles() const { return triangles_; }
    const std::vector<unsigned>& Quads() const { return quads_; }
    const std::vector<unsigned>& Edges() const { return edges_; }
    const MappedLineList* MappedLines() const { return mappedLines_; }

private:
    static constexpr float kGrey = 225.0f / 255.0f;
    void DrawWireframe(const gl::GlApi& gl, const DisplayMesh& mesh, const DisplaySettings& settings) const;
    void DrawShaded(const gl::GlApi& gl, const DisplayMesh& mesh, DisplaySettings& settings, bool shrink) const;

    std::vector<double> vertices_;
    std::vector<double> normals_;
    std::vector<unsigned> triangles_;
    std::vector<unsigned> quads_;
    std::vector<unsigned> edges_;
    std::array<float, 3> lineColour_{kGrey, kGrey, kGrey};
    const MappedLineList* mappedLines_;
};

// Draws the index list through the vertex array (4 doubles a vertex) and,
// when given, the normal array; nothing for an empty list.
void DrawIndexed(const gl::GlApi& gl, unsigned mode, const std::vector<double>& vertices, const double* normals,
                 const std::vector<unsigned>& indices);

}  // namespace viewdisplay
