// The plain wireframe of a mesh: every element edge once, drawn from a vertex
// array as GL_LINES in one colour. Kept until the mesh or its node count changes.
#pragma once

#include "GlApi.h"
#include "ViewGlApi.h"

#include <cstdint>
#include <vector>

class BasicMesh;

namespace view {

class MeshWireframe {
public:
    // Builds the arrays again when the mesh is another one or changed size.
    void Update(const BasicMesh& mesh);
    void Draw(const gl::GlApi& g, const ViewGlApi& x, const unsigned char* rgb) const;
    std::size_t EdgeCount() const { return edges_.size() / 2; }

private:
    const BasicMesh* mesh_ = nullptr;
    int nodes_ = -1, elements_ = -1;
    std::vector<float> vertices_;
    std::vector<std::uint32_t> edges_;
};

}  // namespace view
