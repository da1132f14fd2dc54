// A B-spline surface as a LIN file gives it, in double precision: its point at (u, v) and
// the distance of a point in space from it. The LIN readers measure the boundaries they
// read against it before the surface is stored in their own precision.
#pragma once

#include <array>
#include <vector>

namespace kestor {

using Xyz3 = std::array<double, 3>;

struct BSplinePatch {
    int degreeU = 0, degreeV = 0;
    int countU = 0, countV = 0;          // control points each way
    std::vector<double> knotsU, knotsV;  // countU + degreeU + 1 and countV + degreeV + 1 values
    std::vector<double> weights;         // empty when not rational; else all of one sign
    std::vector<Xyz3> points;            // u index fastest
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // the parameter range of the file

    // Whether the counts fit together (the knots and weights are the readers' to check).
    bool complete() const;
    // The point at (u, v), each clamped into the knot span.
    Xyz3 at(double u, double v) const;
    // The parameter range of the file within the knot span: [lo[0], hi[0]] x [lo[1], hi[1]].
    void range(double lo[2], double hi[2]) const;
};

// The distance of points from a surface over its parameter range: the nearest of a grid
// of its points, then followed downhill on the surface from the nearest few of them.
class PatchDistance {
public:
    explicit PatchDistance(const BSplinePatch& surface);
    // The distance of p from the surface. Once it is found no larger than `enough`, the
    // search stops with what it has. The parameters of the nearest point found go to
    // `uv` when it is given.
    double of(const Xyz3& p, double enough, double* uv = nullptr) const;
    // The distance of p from the surface near the parameters `uv` (in: where to begin, out:
    // those of the nearest point found there), by steps from there alone: the point found
    // keeps to the stretch of the surface it began on (no jump across a closed surface's seam).
    double from(const Xyz3& p, double* uv) const;
    // The parameter range searched.
    void range(double lo[2], double hi[2]) const;

private:
    double gridU(int i) const;
    double gridV(int j) const;
    double descend(const Xyz3& p, double& u, double& v) const;

    const BSplinePatch& m_surface;
    double m_lo[2] = {0, 0}, m_hi[2] = {0, 0};
    int m_n[2] = {0, 0};        // grid points each way
    std::vector<Xyz3> m_grid;   // u index fastest
};

}  // namespace kestor
