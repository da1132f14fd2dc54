#pragma once

#include "BSplineSurface.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <vector>

namespace fixtures {

// The six faces of a 100 x 50 x 2 plate solid appended to the model, the chain
// starting with a side face: 0 side y = 0, 1 top, 2 side x = 100, 3 bottom,
// 4 side y = 50, 5 side x = 0. The faces in that order.
inline std::vector<BSplineSurface*> append_plate_solid(SurfaceModel& model)
{
    const double t = 2.0;
    std::vector<BSplineSurface*> faces = {
        quad_plate({0, 0, 0}, {100, 0, 0}, {0, 0, t}, {100, 0, t}),
        quad_plate({0, 0, t}, {100, 0, t}, {0, 50, t}, {100, 50, t}),
        quad_plate({100, 0, 0}, {100, 50, 0}, {100, 0, t}, {100, 50, t}),
        quad_plate({0, 0, 0}, {0, 50, 0}, {100, 0, 0}, {100, 50, 0}),
        quad_plate({0, 50, 0}, {100, 50, 0}, {0, 50, t}, {100, 50, t}),
        quad_plate({0, 0, 0}, {0, 50, 0}, {0, 0, t}, {0, 50, t}),
    };
    for (BSplineSurface* face : faces) surface_model_append_surface(face, &model);
    return faces;
}

}  // namespace fixtures
