// Grids of unit-numbered quadrilaterals for the application-model tests.
#pragma once

#include "DisplayMesh.h"
#include "KernelAdapters.h"
#include "QZVFEModel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// nx x ny cells of quadrilaterals, node (i, j) at position(i, j), node id
// idBase + its number; cells with skip(i, j) are left out; freeNodes are
// appended after the grid's nodes and used by no element.
inline std::unique_ptr<DisplayMesh> GridMesh(int nx, int ny,
                                             const std::function<std::array<double, 3>(int, int)>& position,
                                             const std::function<bool(int, int)>& skip = {}, int idBase = 0,
                                             const std::vector<std::array<double, 3>>& freeNodes = {})
{
    std::vector<double> xyz(3, 0.0);
    std::vector<int> ids(1, 0);
    const auto addNode = [&](const std::array<double, 3>& p) {
        xyz.insert(xyz.end(), p.begin(), p.end());
        ids.push_back(idBase + static_cast<int>(ids.size()));
    };
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) addNode(position(i, j));
    for (const auto& p : freeNodes) addNode(p);
    std::vector<int> conn(4, 0), attr(4, 0), eids(1, 0), props(1, 0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (skip && skip(i, j)) continue;
            const int a = (nx + 1) * j + i + 1;
            conn.insert(conn.end(), {a, a + 1, a + nx + 2, a + nx + 1});
            attr.insert(attr.end(), {1, 1, 0, 1});
            eids.push_back(static_cast<int>(eids.size()));
            props.push_back(1);
        }
    const int nodes = static_cast<int>(ids.size()) - 1;
    const int elements = static_cast<int>(eids.size()) - 1;
    return std::make_unique<DisplayMesh>(nodes, elements, ids.back(), elements, ids.data(), eids.data(),
                                         props.data(), xyz.data(), conn.data(), attr.data());
}

// A flat grid of unit squares in z = 0.
inline std::array<double, 3> UnitSquares(int i, int j) { return {double(i), double(j), 0.0}; }

// The kernel part of a grid.
inline std::unique_ptr<QZVFEModel> GridModel(const DisplayMesh& mesh)
{
    auto model = std::make_unique<QZVFEModel>();
    BuildFEModel(mesh, *model);
    return model;
}
