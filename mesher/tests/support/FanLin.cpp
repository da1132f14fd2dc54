#include "FanLin.h"

#include <cmath>
#include <cstdio>

namespace pellum::testing {

// The rim's B-spline basis function i of degree p at t.
double Fan::basis(int i, int p, double t) const
{
    if (p == 0) {
        const bool last = t == knots.back() && knots[i] < t && t <= knots[i + 1];
        return (knots[i] <= t && t < knots[i + 1]) || last ? 1.0 : 0.0;
    }
    double b = 0;
    if (knots[i + p] > knots[i]) b += (t - knots[i]) / (knots[i + p] - knots[i]) * basis(i, p - 1, t);
    if (knots[i + p + 1] > knots[i + 1])
        b += (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]) * basis(i + 1, p - 1, t);
    return b;
}
Fan::P Fan::rimAt(double t) const
{
    P x{0, 0, 0};
    double wsum = 0;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const double b = basis(int(i), degree, t) * (weights.empty() ? 1.0 : weights[i]);
        for (int k = 0; k < 3; ++k) x[k] += b * rim[i][k];
        wsum += b;
    }
    for (double& c : x) c /= wsum;
    return x;
}
Fan::P Fan::at(double u, double v) const
{
    const P r = rimAt(v);
    return {apex[0] + u * (r[0] - apex[0]), apex[1] + u * (r[1] - apex[1]), apex[2] + u * (r[2] - apex[2])};
}

std::string Fan::lin() const
{
    std::string t = "VELT DATA (LARGE FORMAT)\nPART GEOMET\nSURF     1\n    1    1    2     0\n";
    char b[96];
    auto row = [&](const std::vector<double>& v) {
        for (std::size_t i = 0; i < v.size(); i += 3) {
            for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
                std::snprintf(b, sizeof b, "%20.9E", v[k]);
                t += b;
            }
            t += '\n';
        }
    };
    const int n2 = int(rim.size());
    std::snprintf(b, sizeof b, "%5d%5d%5d%5d%5d\n", 1, n2 - 1, 1, degree, weights.empty() ? 1 : 11);
    t += b;
    row({0, 0, 1, 1});
    row(knots);
    if (!weights.empty()) {
        std::vector<double> w;
        for (const double x : weights) w.push_back(x), w.push_back(x);
        row(w);
    }
    for (const P& r : rim) row({apex[0], apex[1], apex[2]}), row({r[0], r[1], r[2]});
    row({0, 1});
    row({knots.front(), knots.back()});
    // The natural boundary: v = 0 out from the apex, the rim, v = 1 back in, and the
    // collapsed side u = 0 in six steps.
    const double v0 = knots.front(), v1 = knots.back();
    std::vector<std::array<double, 2>> uv;
    const int n = 24;
    for (int k = 0; k < n; ++k) uv.push_back({double(k) / n, v0});
    for (int k = 0; k < 4 * n; ++k) uv.push_back({1, v0 + (v1 - v0) * k / (4 * n)});
    for (int k = 0; k < n; ++k) uv.push_back({1 - double(k) / n, v1});
    for (int k = 0; k < 6; ++k) uv.push_back({0, v1 - (v1 - v0) * k / 6});
    uv.push_back(uv.front());
    t += "LINE     1\n";
    for (const auto& q : uv) {
        const P x = at(q[0], q[1]);
        row({x[0], x[1], x[2]});
    }
    t += "LINE     2\n";
    for (const auto& q : uv) row({q[0], q[1], 0});
    return t;
}

Fan halfRectangle(double w, double h)
{
    return Fan{{w / 2, h / 2, 0}, {{0, h, 0}, {0, 0, 0}, {w, 0, 0}}, {}, 1, {0, 0, 0.5, 1, 1}};
}

Fan halfDisc(double r)
{
    const double s = std::sqrt(0.5);
    return Fan{{0, 0, 0},
               {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {-r, r, 0}, {-r, 0, 0}},
               {1, s, 1, s, 1},
               2,
               {0, 0, 0, 0.5, 0.5, 1, 1, 1}};
}

Fan triangle(double w, double h)
{
    return Fan{{0, h, 0}, {{-w, 0, 0}, {w, 0, 0}}, {}, 1, {0, 0, 1, 1}};
}

}  // namespace pellum::testing
