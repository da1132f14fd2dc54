#pragma once

#include <array>

class DisplayMesh;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// The corners of one mesh element as the immediate-mode paths send them: 4
// for a quadrilateral, 3 for a triangle, 1 for any other kind; optionally
// shrunk to 0.75 of their distance from the element's centre.
struct ElementCorners {
    int count = 0;
    std::array<std::array<double, 3>, 4> point{};
    std::array<int, 4> node{};
};
ElementCorners GetElementCorners(const DisplayMesh& mesh, int element, bool shrunk);

// The fan triangles (0, i-1, i) of the corners, inside a GL_TRIANGLES batch;
// with node normals each vertex is preceded by its node's normal.
void EmitFill(const gl::GlApi& gl, const DisplayMesh& mesh, const ElementCorners& c, bool nodeNormals);
// The closed edge pairs (i, i+1 mod c), inside a GL_LINES batch.
void EmitEdges(const gl::GlApi& gl, const ElementCorners& c);

}  // namespace viewdisplay
