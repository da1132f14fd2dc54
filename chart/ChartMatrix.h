// The double-precision 4x4 matrices of the arrow heads (row-major, acting on
// column vectors) and the arrow head's triangle fan.
#pragma once

#include <array>

namespace qzvgraph {

using Mat4 = std::array<std::array<double, 4>, 4>;
using Vec4 = std::array<double, 4>;

Mat4 Identity();
Mat4 Product(const Mat4& a, const Mat4& b);
Mat4 Translation(double x, double y, double z);
// Rotation by angle (radians) about x (kind 1), y (2) or z (3); any other kind
// gives the identity.
Mat4 Rotation(int kind, double angle);
Vec4 Apply(const Mat4& m, const Vec4& p);

// The six fan vertices of the arrow head from a to b with size s (B, then the base
// points (R,0,0), (0,-R,0), (-R,0,0), (0,R,0), (R,0,0) transformed); false when a
// and b coincide.
bool ArrowHead(const std::array<double, 3>& a, const std::array<double, 3>& b, double s,
               std::array<std::array<double, 3>, 6>& fan);

}  // namespace qzvgraph
