// Prepares a model of 1,000 surfaces for meshing and prints the time of each step.
// The model is a grid of cylinder walls (closed in u, their outer loop with one
// self-crossing lobe) and plane patches (every tenth a slender strip), written as
// LIN and read back as the desktop program reads a translated part. The steps:
// crossing removal and closed-surface split (the open command's preparation),
// areas, the proposed element size, and the subdivision at the given size.
//   surfaces_prepare_bench [surfaces, default 1000] [element size, default 0.1]
#include "AutoElementSize.h"
#include "BSplineSurface.h"
#include "LinGeometry.h"
#include "SurfaceAreaEvaluator.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"
#include "SurfaceSubdivider.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

void shift(BSplineSurface* s, double dx, double dy) {
    for (std::size_t i = 0; i + 2 < s->controlPoints.size(); i += 3) {
        s->controlPoints[i] += float(dx);
        s->controlPoints[i + 1] += float(dy);
    }
}

BSplineSurface* grid_surface(int i) {
    const double dx = 120.0 * (i % 40), dy = 120.0 * (i / 40);
    if (i % 2 == 0) {
        BSplineSurface* wall = fixtures::cylinder_wall(10, 5);
        shift(wall, dx, dy);
        return fixtures::with_loop(wall,
                                   {{0, 0}, {1, 0}, {1, 1}, {0.6, 1}, {0.6, 0.9}, {0.5, 0.9}, {0.7, 0.95},
                                    {0.7, 0.85}, {0.3, 0.85}, {0.3, 1}, {0, 1}},
                                   4);
    }
    const double w = i % 10 == 1 ? 100 : 40, h = i % 10 == 1 ? 1 : 40;
    BSplineSurface* patch = fixtures::plane(w, h);
    shift(patch, dx, dy);
    return fixtures::with_loop(patch, {{0, 0}, {w, 0}, {w, h}, {0, h}}, 4);
}

double seconds(const std::function<void()>& step) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double size = argc > 2 ? std::atof(argv[2]) : 0.1;
    if (count < 1 || !(size > 0)) {
        std::fprintf(stderr, "usage: surfaces_prepare_bench [surfaces] [element size]\n");
        return 2;
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("surfaces_prepare_bench_" + std::to_string(getpid()) + ".lin");
    {
        SurfaceModel built;
        for (int i = 0; i < count; ++i) surface_model_append_surface(grid_surface(i), &built);
        built.UpdateBounds();
        if (write_lin_file(file, 2, 1, &built) != 0) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    SurfaceModel model;
    std::string error;
    int status = 0;
    const double read = seconds([&] { status = read_lin_file(file, 1, 2, &model, &error); });
    std::filesystem::remove(file);
    if (status != 0) {
        std::fprintf(stderr, "cannot read the model: %s\n", error.c_str());
        return 1;
    }
    std::printf("model: %d surfaces (%d closed walls), element size %g\n", model.surfaceCount, (count + 1) / 2, size);
    std::printf("  %-28s %8.3f s\n", "LIN read", read);

    SurfaceBoundaryProcessor processor;
    processor.SetModel(&model, 4);
    const double clean = seconds([&] { processor.CleanAllLoops(); });
    std::printf("  %-28s %8.3f s\n", "crossing removal", clean);
    const int before = model.surfaceCount;
    const double cut = seconds([&] { processor.SplitClosedSurfaces(); });
    std::printf("  %-28s %8.3f s  (%d surfaces cut)\n", "closed-surface split", cut, model.surfaceCount - before);
    SurfaceAreaEvaluator areas;
    areas.SetModel(&model);
    const double area = seconds([&] { areas.Evaluate(); });
    std::printf("  %-28s %8.3f s  (total %.0f)\n", "area", area, areas.areaSum);
    float firstSize = 0, secondSize = 0;
    const double sizing = seconds([&] { auto_element_size(model.firstSurface, &firstSize, &secondSize, 1); });
    std::printf("  %-28s %8.3f s  (proposed %g and %g; the subdivision uses %g)\n", "element size", sizing,
                double(firstSize), double(secondSize), size);
    const int whole = model.surfaceCount;
    const double subdivide = seconds([&] {
        SurfaceSubdivider subdivider(&model, size);
        subdivider.Run();
    });
    std::printf("  %-28s %8.3f s  (%d surfaces before, %d after)\n", "subdivision", subdivide, whole,
                model.surfaceCount);
    return 0;
}
