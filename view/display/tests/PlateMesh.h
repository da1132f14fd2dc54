// The plate meshes of the display tests and benchmark.
#pragma once

#include "DisplayMesh.h"

#include <functional>
#include <memory>
#include <vector>

namespace viewdisplay::test {

// A square plate of cells x cells quadrilaterals from (0, 0) to (size, size),
// counter-clockwise seen from above, with node heights z(x, y) (flat by default).
inline std::unique_ptr<DisplayMesh> MakePlate(int cells = 10, double size = 100.0,
                                              const std::function<double(double, double)>& z = {})
{
    const int side = cells + 1;
    const int n = side * side;
    const int m = cells * cells;
    std::vector<int> nodeIds(n + 1), elementIds(m + 1), properties(m + 1, 1);
    std::vector<double> xyz(3 * (n + 1), 0.0);
    std::vector<int> conn(4 * (m + 1), 0), attr(4 * (m + 1), 0);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int id = j * side + i + 1;
            nodeIds[id] = id;
            xyz[3 * id] = size * i / cells;
            xyz[3 * id + 1] = size * j / cells;
            if (z) xyz[3 * id + 2] = z(xyz[3 * id], xyz[3 * id + 1]);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int e = j * cells + i + 1;
            elementIds[e] = e;
            const int a = j * side + i + 1;
            conn[4 * e] = a;
            conn[4 * e + 1] = a + 1;
            conn[4 * e + 2] = a + 1 + side;
            conn[4 * e + 3] = a + side;
            attr[4 * e] = 1;
            attr[4 * e + 1] = 1;
            attr[4 * e + 3] = 1;
        }
    return std::make_unique<DisplayMesh>(n, m, n, m, nodeIds.data(), elementIds.data(), properties.data(),
                                         xyz.data(), conn.data(), attr.data());
}

}  // namespace viewdisplay::test
