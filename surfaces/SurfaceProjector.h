#pragma once

#include <cstdint>
#include <vector>

class BSplineSurface;

// Point projection onto one B-spline surface (a coarse search over a sorted table
// of surface samples, then 5 x 5 refinement passes that halve their window) and
// the unit normal and tangents at given parameters.
class SurfaceProjector {
public:
    struct Sample {
        double x, y, z, u, v;
    };

    explicit SurfaceProjector(BSplineSurface* surface = nullptr) : surface(surface) {}
    SurfaceProjector(const SurfaceProjector&) = delete;
    SurfaceProjector& operator=(const SurfaceProjector&) = delete;
    virtual ~SurfaceProjector() = default;

    // S(u, v); 1 when the work arrays cannot be allocated.
    int Evaluate(float u, float v, float point[3]) const;
    // Sample table over the whole parameter range: 30 to 199 cells a direction,
    // eight per knot; sorted along the widest axis of the samples' box. 0.
    int BuildSamples();
    // Sample table of 4 x 4 cells over the window. 0.
    int BuildWindowSamples(double ua, double ub, double va, double vb);
    // (u, v) of the nearest surface point found: 0 when it lies within the
    // tolerance, else the number of refinement passes run (1 to 26).
    int Project(const double point[3], double uv[2]);
    // The same search from a table of the window only (which replaces the table).
    int ProjectInWindow(const float point[3], const float uRange[2], const float vRange[2], float uv[2]);
    // Unit normal and unit tangents at (u, v) from differences toward the middle of
    // the range (c: the shortest usable difference); 1 outside the parameter range
    // or when no normal can be formed (outputs then not to be used).
    int Normal(double u, double v, double normal[3], double tangent1[3], double tangent2[3], double c) const;

    BSplineSurface* surface = nullptr;
    double du = 0.0, dv = 0.0;  // sample spacing of the last table
    std::vector<Sample> samples;
    double box[6];  // min x, max x, min y, max y, min z, max z of the samples
    int32_t sortAxis = 0;
    double tolerance = 0.0;

private:
    // Seams and poles of the surface, found once: the refinement wraps its window
    // across a seam, and keeps the whole range of the other parameter while its best
    // point lies on a parameter edge that shrinks to a point.
    struct Shape {
        bool known = false;
        bool closedU = false, closedV = false;
        bool poleVmin = false, poleVmax = false, poleUmin = false, poleUmax = false;
    };
    void FindShape();
    Shape m_shape;
    void FillSamples(int cellsU, int cellsV, double ua, double ub, double va, double vb);
    int Search(const double point[3], double uv[2]);
};
