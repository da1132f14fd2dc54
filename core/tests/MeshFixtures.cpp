/*
 * Builds small test meshes from formulas and converts them to the part model. The generators write
 * plain node and element tables, numbered from 1 in the order of writing, and a shared helper puts
 * the unused entry 0 in front that the BasicMesh arrays start with. Boundaries are not built here,
 * so a test calls BuildBoundaries itself before it asks for loops.
 */
#include "MeshFixtures.h"

#include "QZVElement.h"

#include <cmath>
#include <numbers>

namespace fixtures {

namespace {

BasicMesh FromTables(const std::vector<double>& xyz, const std::vector<int>& quads)
{
    const int nodes = static_cast<int>(xyz.size() / 3);
    const int elements = static_cast<int>(quads.size() / 4);
    std::vector<double> coords(3, 0.0);
    coords.insert(coords.end(), xyz.begin(), xyz.end());
    std::vector<int> conn(4, 0);
    conn.insert(conn.end(), quads.begin(), quads.end());
    return BasicMesh(nodes, elements, coords.data(), conn.data(), nullptr);
}

} // namespace

BasicMesh GridPlate(int nx, int ny, const std::set<std::pair<int, int>>& removed, Cells cells)
{
    std::vector<double> xyz;
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            xyz.push_back(i);
            xyz.push_back(j);
            xyz.push_back(0.0);
        }
    }
    // Node ids run row by row from 1: with nx = 2 the node at (1, 1) is 1 x 3 + 1 + 1 = 5.
    auto id = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
    std::vector<int> elements;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // The nodes of a removed cell stay in the table, so a 2 x 2 hole leaves its centre
            // node without elements.
            if (removed.count({i, j}))
                continue;
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            const bool split = cells == Cells::Triangles || (cells == Cells::Mixed && (i + j) % 2 == 0);
            if (split) {
                // The first node repeated in fourth place marks a triangle.
                elements.insert(elements.end(), {a, b, c, a});
                elements.insert(elements.end(), {a, c, d, a});
            } else {
                elements.insert(elements.end(), {a, b, c, d});
            }
        }
    }
    return FromTables(xyz, elements);
}

BasicMesh Annulus(double r, double R, int nr, int nt)
{
    std::vector<double> xyz;
    for (int k = 0; k < nt; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / nt;
        for (int i = 0; i <= nr; ++i) {
            const double radius = r + (R - r) * i / nr;
            xyz.push_back(radius * std::cos(angle));
            xyz.push_back(radius * std::sin(angle));
            xyz.push_back(0.0);
        }
    }
    // The modulo closes the ring: with nr = 3 and nt = 24, id(0, 24) is node 1 again, so the seam
    // has no double nodes.
    auto id = [nr, nt](int i, int k) { return (k % nt) * (nr + 1) + i + 1; };
    std::vector<int> elements;
    for (int k = 0; k < nt; ++k) {
        for (int i = 0; i < nr; ++i)
            elements.insert(elements.end(), {id(i, k), id(i + 1, k), id(i + 1, k + 1), id(i, k + 1)});
    }
    return FromTables(xyz, elements);
}

std::unique_ptr<QZVFEModel> ToModel(const BasicMesh& mesh)
{
    auto model = std::make_unique<QZVFEModel>();
    // Nodes must exist before the elements, because CreateElement throws on a node id it cannot
    // find.
    for (int i = 1; i <= mesh.GetNodeCount(); ++i) {
        const double* p = mesh.NodeCoords(i);
        model->CreateNode(i, p[0], p[1], p[2]);
    }
    for (int e = 1; e <= mesh.GetElementCount(); ++e) {
        const int type = mesh.IsTriangle(e) ? QZV_ELEMENT_TRI3 : QZV_ELEMENT_QUAD4;
        model->CreateElement(type, e, mesh.ElementNodes(e), mesh.GetPropertyId(e));
    }
    return model;
}

} // namespace fixtures
