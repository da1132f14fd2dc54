// Prepares a LIN geometry file as the desktop program does after opening an
// IGES part: reads it into a surface model, processes the surface boundaries
// (mode 4) and, when that succeeds, writes the model back into the same file.
// Given an element size, it then cuts the surfaces along the knot lines where they
// bend and the lines where they fold back over themselves, and the surfaces too large
// for the mesher's node table at that size, as the desktop program does before meshing.
#include "LinGeometry.h"
#include "LoopCheck.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceModel.h"
#include "SurfaceSubdivider.h"

#include <cmath>
#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    double size = 0.0;
    if (argc == 3) {
        char* end = nullptr;
        size = std::strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(size > 0.0) || !std::isfinite(size)) argc = 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: prepare_lin <file.lin> [element size]\n");
        return 2;
    }
    const std::filesystem::path file = argv[1];
    SurfaceModel model;
    std::string error;
    if (read_lin_file(file, 1, 2, &model, &error) != 0) {
        std::fprintf(stderr, "prepare_lin: cannot read %s\n", error.c_str());
        return 1;
    }
    const loopcheck::Summary before = loopcheck::summarize(model);
    if (ProcessSurfaceBoundaries(&model, 4) != 0) {
        std::fprintf(stderr, "prepare_lin: the surface boundaries could not be processed; %s is unchanged\n",
                     file.c_str());
        return 1;
    }
    const loopcheck::Summary prepared = loopcheck::summarize(model);
    const int kinked = size > 0.0 ? SurfaceSubdivider::CutAtKinks(&model) : 0;
    const loopcheck::Summary unkinked = loopcheck::summarize(model);
    const int folded = size > 0.0 ? SurfaceSubdivider::CutAtFolds(&model) : 0;
    const loopcheck::Summary unfolded = loopcheck::summarize(model);
    if (size > 0.0) SurfaceSubdivider::CutForNodeTable(&model, size);
    const loopcheck::Summary after = loopcheck::summarize(model);
    if (write_lin_file(file, 2, 1, &model) != 0) {
        std::fprintf(stderr, "prepare_lin: cannot write %s; the file is unchanged\n", file.c_str());
        return 1;
    }
    std::printf("surfaces: %d read, %d cut in two, %d written\n", before.surfaces,
                prepared.surfaces - before.surfaces, after.surfaces);
    if (kinked > 0)
        std::printf("cut at knot lines where they bend: %d surfaces, %d surfaces now\n", kinked, unkinked.surfaces);
    if (folded > 0)
        std::printf("cut at lines where they fold back over themselves: %d surfaces, %d surfaces now\n", folded,
                    unfolded.surfaces);
    if (size > 0.0)
        std::printf("cut for the node table at element size %g: %d surfaces into %d\n", size, unfolded.surfaces,
                    after.surfaces);
    std::printf("trim loops: %d read, %d crossing themselves; after processing %d crossing, %d open\n",
                before.loops, before.crossingLoops, after.crossingLoops, after.openLoops);
    return after.crossingLoops == 0 && after.openLoops == 0 ? 0 : 3;
}
