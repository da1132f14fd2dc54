// Builds the display mesh (element and node normals, centres) of a part of
// 200,000 elements (a curved sheet of quadrilaterals with a strip of
// triangles), its edges twice (the core's adjacency and the result topology)
// and a pick, and prints the time of each step and the memory it took.

#include "DisplayMesh.h"
#include "ElementAdjacency.h"
#include "ResultData.h"
#include "ViewState.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Resident memory now and at its peak, in MiB.
void Memory(double& now, double& peak)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    now = peak = 0.0;
    while (status >> key) {
        double kib = 0.0;
        if (key == "VmRSS:" && status >> kib) now = kib / 1024.0;
        else if (key == "VmHWM:" && status >> kib) peak = kib / 1024.0;
    }
}

template <class F>
void Step(const char* name, F&& f)
{
    double before, peakBefore, after, peak;
    Memory(before, peakBefore);
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Memory(after, peak);
    std::printf("%-44s %8.3f s  %+8.1f MiB resident (peak %.1f MiB)\n", name, seconds, after - before, peak);
}

}  // namespace

int main()
{
    // 500 x 360 cells: the first 40 rows split into two triangles each
    // (40,000 triangles), the other 320 rows quadrilaterals (160,000).
    const int nx = 500, ny = 360;
    const int triangleRows = 40;  // rows whose cells are two triangles
    std::vector<double> xyz(3, 0.0);
    std::vector<int> ids(1, 0);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double x = 2.0 * i, y = 2.0 * j;
            xyz.insert(xyz.end(), {x, y, 40.0 * std::sin(x / 300.0) * std::cos(y / 250.0)});
            ids.push_back(static_cast<int>(ids.size()));
        }
    std::vector<int> conn(4, 0), attr(4, 0), eids(1, 0), props(1, 0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = (nx + 1) * j + i + 1, b = a + 1, c = a + nx + 2, d = a + nx + 1;
            if (j < triangleRows) {
                conn.insert(conn.end(), {a, b, c, a, a, c, d, a});
                attr.insert(attr.end(), {1, 1, 0, 2, 1, 1, 0, 2});
                eids.insert(eids.end(), {static_cast<int>(eids.size()), static_cast<int>(eids.size()) + 1});
                props.insert(props.end(), {1, 1});
            } else {
                conn.insert(conn.end(), {a, b, c, d});
                attr.insert(attr.end(), {1, 1, 0, 1});
                eids.push_back(static_cast<int>(eids.size()));
                props.push_back(1);
            }
        }
    const int nodes = (nx + 1) * (ny + 1);
    const int elements = static_cast<int>(eids.size()) - 1;
    std::printf("part: %d nodes, %d elements\n", nodes, elements);

    std::unique_ptr<DisplayMesh> mesh;
    Step("display mesh with normals and centres", [&] {
        mesh = std::make_unique<DisplayMesh>(nodes, elements, nodes, elements, ids.data(), eids.data(),
                                             props.data(), xyz.data(), conn.data(), attr.data());
    });
    std::printf("  %d triangles, %d quadrilaterals\n", mesh->GetTriangleCount(), mesh->GetQuadCount());
    Step("node normals again", [&] { mesh->ComputeNodeNormals(); });
    int edgeCount = 0;
    Step("edges (core element adjacency)", [&] {
        ElementAdjacency adjacency(*mesh);
        edgeCount = adjacency.GetEdgeCount();
    });
    std::printf("  %d edges\n", edgeCount);
    ResultData results;
    Step("result records and edge topology", [&] { results.Build(*mesh); });
    std::printf("  %d edges, %d on the boundary\n", results.edgeCount, results.boundaryEdgeCount);
    ViewState view;
    view.viewport[2] = 1600;
    view.viewport[3] = 1200;
    view.projection[0] = 2.0 / 1100.0;
    view.projection[5] = 2.0 / 800.0;
    view.projection[10] = -2.0 / 400.0;
    view.projection[12] = -1.0;
    view.projection[13] = -1.0;
    Step("window positions of all nodes", [&] { mesh->ProjectToScreen(view); });
    int hits = 0;
    Step("100 surface picks", [&] {
        for (int k = 0; k < 100; ++k) {
            double p[3];
            if (mesh->PickSurfacePoint(200 + 12 * k, 300 + 7 * k, view, p) > 0) ++hits;
        }
    });
    std::printf("  %d of 100 picks on the part\n", hits);
    return 0;
}
