/*
 * Builds homogeneous transforms and chains them to place an arrow head's fan at the end of a line.
 * Offsets sit in the fourth column, so in Product(a, b) the factor b acts on a point first.
 * ArrowHead relies on this order, and no state outlives a call.
 */
#include "ChartMatrix.h"

#include <algorithm>
#include <cmath>

namespace qzvgraph {

Mat4 Identity()
{
    Mat4 m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
    return m;
}

Mat4 Product(const Mat4& a, const Mat4& b)
{
    Mat4 m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

Mat4 Translation(double x, double y, double z)
{
    Mat4 m = Identity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

Mat4 Rotation(int kind, double angle)
{
    Mat4 m = Identity();
    const double c = std::cos(angle), s = std::sin(angle);
    int i = 0, j = 0;
    switch (kind) {
    // Each pair is ordered so that a positive angle turns axis i towards axis j, for kind 2 z
    // towards x.
    case 1: i = 1; j = 2; break;
    case 2: i = 2; j = 0; break;
    case 3: i = 0; j = 1; break;
    default: return m;
    }
    m[i][i] = c;
    m[i][j] = -s;
    m[j][i] = s;
    m[j][j] = c;
    return m;
}

Vec4 Apply(const Mat4& m, const Vec4& p)
{
    Vec4 r{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) r[i] += m[i][k] * p[k];
    return r;
}

bool ArrowHead(const std::array<double, 3>& a, const std::array<double, 3>& b, double s,
               std::array<std::array<double, 3>, 6>& fan)
{
    if (std::fabs(s) < 1e-6) s = 1e-6;
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length < 1e-10) return false;
    // With s 0.01 a line of length 0.1 gets a head of 0.06, not 0.15, and r 0.012.
    const double head = std::min(15.0 * s, 0.6 * length);
    const double r = 0.2 * head;
    Mat4 m = Translation(b[0], b[1], b[2]);
    const double az = std::atan2(dy, dx);
    if (std::fabs(az) > 1e-6) m = Product(m, Rotation(3, az));
    const double ay = std::atan2(std::sqrt(dx * dx + dy * dy), dz);
    if (std::fabs(ay) > 1e-6) m = Product(m, Rotation(2, ay));
    // The rightmost factor acts first: the base slides back along z, is tilted and turned into the
    // line's direction and last carried to b.
    m = Product(m, Translation(0.0, 0.0, -head));
    const Vec4 base[5] = {{r, 0, 0, 1}, {0, -r, 0, 1}, {-r, 0, 0, 1}, {0, r, 0, 1}, {r, 0, 0, 1}};
    fan[0] = b;
    for (int i = 0; i < 5; ++i) {
        const Vec4 p = Apply(m, base[i]);
        fan[i + 1] = {p[0], p[1], p[2]};
    }
    return true;
}

}  // namespace qzvgraph
