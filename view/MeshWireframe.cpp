/*
 * Turns a mesh into a vertex array and a list of distinct edges, then draws them as indexed lines.
 * Update has to run before Draw; it copies the coordinates on each call but rebuilds the edges
 * only for another mesh or changed counts. Drawing nothing is the result of an empty edge list.
 */
#include "MeshWireframe.h"

#include "BasicMesh.h"

#include <algorithm>

namespace view {

void MeshWireframe::Update(const BasicMesh& mesh)
{
    const int n = mesh.GetNodeCount(), e = mesh.GetElementCount();
    const std::vector<double>& xyz = mesh.Coordinates();
    // Node numbers start at 1, so slot 0 is copied too and numbers serve directly as indices; the
    // mesh must supply 3 * (n + 1) values.
    vertices_.assign(xyz.begin(), xyz.begin() + 3 * static_cast<std::ptrdiff_t>(n + 1));
    if (&mesh == mesh_ && n == nodes_ && e == elements_) return;
    mesh_ = &mesh;
    nodes_ = n;
    elements_ = e;
    std::vector<std::uint64_t> keys;
    keys.reserve(static_cast<std::size_t>(e) * 4);
    for (int el = 1; el <= e; ++el) {
        const int* c = mesh.ElementNodes(el);
        const int corners = mesh.GetElementNodeCount(el);
        for (int k = 0; k < corners; ++k) {
            // The modulo closes the outline, and a negative number turns into a huge unsigned one
            // that the range check drops.
            const auto a = static_cast<std::uint32_t>(c[k]), b = static_cast<std::uint32_t>(c[(k + 1) % corners]);
            if (a < 1 || b < 1 || a > static_cast<std::uint32_t>(n) || b > static_cast<std::uint32_t>(n) || a == b)
                continue;
            // With the smaller number in the high half, edges 7-3 and 3-7 give the same key, so
            // sorting and unique leave one.
            keys.push_back(static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b));
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    edges_.resize(keys.size() * 2);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        edges_[2 * i] = static_cast<std::uint32_t>(keys[i] >> 32);
        edges_[2 * i + 1] = static_cast<std::uint32_t>(keys[i] & 0xffffffffu);
    }
}

void MeshWireframe::Draw(const gl::GlApi& g, const ViewGlApi& x, const unsigned char* rgb) const
{
    if (edges_.empty()) return;
    g.Color3f(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    x.EnableClientState(GL_VERTEX_ARRAY);
    x.VertexPointer(3, GL_FLOAT, 0, vertices_.data());
    x.DrawElements(GL_LINES, static_cast<GLsizei>(edges_.size()), GL_UNSIGNED_INT, edges_.data());
    x.DisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace view
