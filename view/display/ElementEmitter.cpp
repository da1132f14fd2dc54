/*
 * Sends single mesh elements to OpenGL vertex by vertex. GetElementCorners copies an element's
 * corners, shrunk if asked, and EmitFill and EmitEdges turn that copy into triangles or lines.
 * Both emitters need an open batch of the matching type from the caller.
 */
#include "ElementEmitter.h"

#include "GlApi.h"
#include "DisplayMesh.h"

namespace viewdisplay {

ElementCorners GetElementCorners(const DisplayMesh& mesh, int element, bool shrunk)
{
    ElementCorners c;
    c.count = mesh.GetCornerCount(element);
    const int* nodes = mesh.ElementNodes(element);
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    for (int i = 0; i < c.count; ++i) {
        c.node[i] = nodes[i];
        const double* p = mesh.NodeCoords(nodes[i]);
        for (int k = 0; k < 3; ++k) {
            c.point[i][k] = p[k];
            centre[k] += p[k] / c.count;
        }
    }
    // Shrinking waits until the centre is complete: with the centre at 10, a corner at 14 moves to
    // 13.
    if (shrunk)
        for (int i = 0; i < c.count; ++i)
            for (int k = 0; k < 3; ++k) c.point[i][k] = centre[k] + 0.75 * (c.point[i][k] - centre[k]);
    return c;
}

namespace {

void Corner(const gl::GlApi& gl, const DisplayMesh& mesh, const ElementCorners& c, int i, bool nodeNormals)
{
    // glVertex takes the normal current at that moment, so the normal has to be sent first.
    if (nodeNormals) gl.Normal3dv(mesh.GetNodeNormal(c.node[i]));
    gl.Vertex4f(static_cast<float>(c.point[i][0]), static_cast<float>(c.point[i][1]),
                static_cast<float>(c.point[i][2]), 1.0f);
}

}  // namespace

void EmitFill(const gl::GlApi& gl, const DisplayMesh& mesh, const ElementCorners& c, bool nodeNormals)
{
    // A quadrilateral gives (0, 1, 2) and (0, 2, 3); fewer than three corners give nothing.
    for (int i = 2; i < c.count; ++i) {
        Corner(gl, mesh, c, 0, nodeNormals);
        Corner(gl, mesh, c, i - 1, nodeNormals);
        Corner(gl, mesh, c, i, nodeNormals);
    }
}

void EmitEdges(const gl::GlApi& gl, const ElementCorners& c)
{
    for (int i = 0; i < c.count; ++i) {
        const auto& a = c.point[i];
        // The modulo closes the outline: for four corners the last edge runs from 3 to 0.
        const auto& b = c.point[(i + 1) % c.count];
        gl.Vertex4f(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), 1.0f);
        gl.Vertex4f(static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]), 1.0f);
    }
}

}  // namespace viewdisplay
