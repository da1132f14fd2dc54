#pragma once

#include <cstdint>

class BSplineSurface;
class ModelCurve;
class SmoothResultChain;

// Turns closed point loops lying in one plane into a trimmed bilinear surface of
// that plane covering the loops' parameter box with 0.1 to spare on every side.
class PlanarSurfaceBuilder {
public:
    PlanarSurfaceBuilder() = default;
    PlanarSurfaceBuilder(const PlanarSurfaceBuilder&) = delete;
    PlanarSurfaceBuilder& operator=(const PlanarSurfaceBuilder&) = delete;
    virtual ~PlanarSurfaceBuilder() = default;

    // Frame, projected loops, surface and evaluated loops; 0, or 1 for a degenerate
    // frame (all points at the origin, a normal shorter than 0.0001).
    int Run();

    int32_t loopCount = 0;
    ModelCurve** loops = nullptr;  // the caller's, only read
    double origin[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
    double frame[3][3] = {};  // rows: in-plane u, in-plane v, unit normal
    BSplineSurface* result = nullptr;  // handed to the caller
};

// The planar support surface of a smoothed blank outline (in z = 0): 0 and the
// surface, 1 when the builder fails, -1 for a null or empty chain.
int outline_to_planar_surface(const SmoothResultChain* chain, BSplineSurface** surface);
// A new closed five-point rectangle around the chain, widened by a fifth of its
// extent on each side.
ModelCurve* outline_bounding_rectangle(const SmoothResultChain* chain);
// Runs the builder on the loops: 0 and the surface, else 1.
int planar_surface_from_loops(int loopCount, ModelCurve** loops, double ox, double oy, double oz, double nx,
                              double ny, double nz, BSplineSurface** surface);
