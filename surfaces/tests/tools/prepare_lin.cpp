// Prepares a LIN geometry file as the desktop program does after opening an
// IGES part: reads it into a surface model, processes the surface boundaries
// (mode 4) and, when that succeeds, writes the model back into the same file.
#include "LinGeometry.h"
#include "LoopCheck.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceModel.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prepare_lin <file.lin>\n");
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
    const loopcheck::Summary after = loopcheck::summarize(model);
    if (write_lin_file(file, 2, 1, &model) != 0) {
        std::fprintf(stderr, "prepare_lin: cannot write %s; the file is unchanged\n", file.c_str());
        return 1;
    }
    std::printf("surfaces: %d read, %d cut in two, %d written\n", before.surfaces,
                after.surfaces - before.surfaces, after.surfaces);
    std::printf("trim loops: %d read, %d crossing themselves; after processing %d crossing, %d open\n",
                before.loops, before.crossingLoops, after.crossingLoops, after.openLoops);
    return after.crossingLoops == 0 && after.openLoops == 0 ? 0 : 3;
}
