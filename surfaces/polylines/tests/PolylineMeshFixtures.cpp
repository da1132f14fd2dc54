/*
 * Builds small QZVFEModel part meshes, either by index arithmetic on a regular grid or by copying
 * a BasicMesh. Each builder creates the nodes first, then the elements that refer to them by
 * 1-based id, and calls finish last, once the mesh is complete. The caller owns the returned
 * model.
 */
#include "PolylineMeshFixtures.h"

#include <vector>

namespace fixtures {

void finish(QZVFEModel& model)
{
    model.BuildEdges();
    model.ComputeElementNormals();
}

std::unique_ptr<QZVFEModel> plate(int nx, int ny)
{
    auto model = std::make_unique<QZVFEModel>();
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            model->CreateNode(model->GetNodeCount() + 1, i, j, 0.0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Nodes were numbered row by row, so with nx = 2, i = 1 and j = 1 give n = 5 and the
            // ring 5, 6, 9, 8, counter-clockwise seen from +z.
            const int n = j * (nx + 1) + i + 1;
            const int ids[4] = {n, n + 1, n + nx + 2, n + nx + 1};
            model->CreateElement(1, model->GetElementCount() + 1, ids);
        }
    finish(*model);
    return model;
}

std::unique_ptr<QZVFEModel> foldedFlange()
{
    // Node rows along a path in the x-z section: top layer x = 0..10 at z = 0,
    // down the fold at x = 10, bottom layer x = 10..0 at z = -2.
    std::vector<std::pair<double, double>> section;
    for (int i = 0; i <= 10; ++i)
        section.emplace_back(i, 0.0);
    section.emplace_back(10.0, -1.0);
    for (int i = 10; i >= 0; --i)
        section.emplace_back(i, -2.0);
    const int columns = static_cast<int>(section.size());
    auto model = std::make_unique<QZVFEModel>();
    for (int j = 0; j <= 10; ++j)
        for (const auto& [x, z] : section)
            model->CreateNode(model->GetNodeCount() + 1, x, j, z);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            // The section has 11 + 1 + 11 = 23 points. Its path turns back at the fold, so the
            // same id order winds the top layer towards +z and the bottom one towards -z.
            const int n = j * columns + i + 1;
            const int ids[4] = {n, n + 1, n + columns + 1, n + columns};
            model->CreateElement(1, model->GetElementCount() + 1, ids);
        }
    finish(*model);
    return model;
}

} // namespace fixtures

#include "BasicMesh.h"

namespace fixtures {

std::unique_ptr<QZVFEModel> fromBasicMesh(const BasicMesh& mesh)
{
    auto model = std::make_unique<QZVFEModel>();
    // Ids are kept, so the element node tables can be passed on unchanged.
    for (int i = 1; i <= mesh.GetNodeCount(); ++i) {
        const double* p = mesh.NodeCoords(i);
        model->CreateNode(i, p[0], p[1], p[2]);
    }
    for (int e = 1; e <= mesh.GetElementCount(); ++e)
        model->CreateElement(mesh.IsTriangle(e) ? 2 : 1, e, mesh.ElementNodes(e));
    finish(*model);
    return model;
}

} // namespace fixtures
