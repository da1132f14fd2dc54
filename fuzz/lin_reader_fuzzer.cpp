// Fuzzes the LIN geometry readers: the desktop surface-model reader and the
// binder reader share the record parser; the model built is also written back.
#include "LinGeometry.h"
#include "SurfaceModel.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!in) return 0;
    for (int unit : {1, 2}) {
        std::rewind(in);
        SurfaceModel model;
        if (read_lin_file(in, 1, unit, &model) == 0) {
            std::FILE* out = std::fopen("/dev/null", "w");
            if (out) {
                write_lin_file(out, unit, 1, &model);
                std::fclose(out);
            }
        }
    }
    std::fclose(in);
    return 0;
}
