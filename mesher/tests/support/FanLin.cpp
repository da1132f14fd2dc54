/*
 * Builds small B-spline surfaces as pole and knot tables and writes them as LIN text. Surface
 * points come from basis functions summed over poles, and a fan then blends linearly from its apex
 * to the rim point found that way. Both writers put out knots and poles first, then walk one
 * closed (u, v) loop twice: once mapped into space and once as plain parameters. The two lines
 * therefore match point for point, which a change to the loop must keep.
 */
#include "FanLin.h"

#include <cmath>
#include <cstdio>

namespace pellum::testing {

namespace {

// The B-spline basis function i of degree p at t over the knots.
double basisOf(const std::vector<double>& knots, int i, int p, double t)
{
    if (p == 0) {
        // The spans are half open, so no span would hold the very last knot. The last span that
        // has a width is closed for it: with knots 0, 0, 1, 1 and t = 1, only i = 1 gives 1.
        // Without this the basis functions would all be 0 there and rimAt would divide by zero.
        const bool last = t == knots.back() && knots[i] < t && t <= knots[i + 1];
        return (knots[i] <= t && t < knots[i + 1]) || last ? 1.0 : 0.0;
    }
    double b = 0;
    // Repeated knots make spans of no width; their term counts as 0 instead of dividing by zero.
    if (knots[i + p] > knots[i]) b += (t - knots[i]) / (knots[i + p] - knots[i]) * basisOf(knots, i, p - 1, t);
    if (knots[i + p + 1] > knots[i + 1])
        b += (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]) * basisOf(knots, i + 1, p - 1, t);
    return b;
}

// Rows of three numbers as the LIN file writes them.
void rows(std::string& t, const std::vector<double>& v)
{
    char b[32];
    for (std::size_t i = 0; i < v.size(); i += 3) {
        // The second bound lets the last row be short: five knots give a row of three and a row of
        // two.
        for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
            std::snprintf(b, sizeof b, "%20.9E", v[k]);
            t += b;
        }
        t += '\n';
    }
}

}  // namespace

// The rim's B-spline basis function i of degree p at t.
double Fan::basis(int i, int p, double t) const { return basisOf(knots, i, p, t); }
Fan::P Fan::rimAt(double t) const
{
    P x{0, 0, 0};
    double wsum = 0;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const double b = basis(int(i), degree, t) * (weights.empty() ? 1.0 : weights[i]);
        for (int k = 0; k < 3; ++k) x[k] += b * rim[i][k];
        wsum += b;
    }
    // Without weights the basis functions sum to 1 and this changes nothing; with them it makes
    // the curve rational. On the half disc at t = 0.25 the basis is 1/4, 1/2, 1/4, and x comes to
    // 0.604 r / 0.854 = 0.707 r, which is on the circle.
    for (double& c : x) c /= wsum;
    return x;
}
Fan::P Fan::at(double u, double v) const
{
    // At u = 0 the rim point drops out, so every v gives the apex.
    const P r = rimAt(v);
    return {apex[0] + u * (r[0] - apex[0]), apex[1] + u * (r[1] - apex[1]), apex[2] + u * (r[2] - apex[2])};
}

std::string Fan::lin() const
{
    std::string t = "VELT DATA (LARGE FORMAT)\nPART GEOMET\nSURF     1\n    1    1    2     0\n";
    char b[96];
    auto row = [&](const std::vector<double>& v) { rows(t, v); };
    const int n2 = int(rim.size());
    std::snprintf(b, sizeof b, "%5d%5d%5d%5d%5d\n", 1, n2 - 1, 1, degree, weights.empty() ? 1 : 11);
    t += b;
    row({0, 0, 1, 1});
    row(knots);
    if (!weights.empty()) {
        std::vector<double> w;
        // Each weight goes out twice, for the apex pole and the rim pole of the same v. Equal
        // weights keep the written surface linear in u, as at() computes it.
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
    // These points and the closing one all fall on the apex in space, while their v still runs
    // from v1 back to v0.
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
    // The double knot at 0.5 joins two quarter circles, and the weight sqrt(0.5) on the corner
    // poles makes each of them exact.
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

std::string ductEndLin(double w, double h, double length, int copies)
{
    const std::vector<double> ku{0, 0, 0, 0.2, 0.2, 0.4, 0.4, 0.6, 0.6, 0.8, 0.8, 1, 1, 1};
    const std::vector<double> kv{0, 0, 0.25, 0.5, 0.75, 1, 1};
    // The section's corners (x, z), v = 0 to 1; the duct's poles along y, u = 0 to 1.
    const double corner[5][2] = {{-w / 2, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    // Three equal values at each end keep u from 0 to 0.2 and from 0.8 to 1 flat in the end
    // planes. The double knot at 0.8 makes the surface pass through pole 8 there, so the wall's
    // rim has sharp section corners.
    const double y[11] = {0, 0, 0, length / 6, length / 3, length / 2, 2 * length / 3, 5 * length / 6, length, length, length};
    const auto pole = [&](int i, int j) -> Fan::P {
        if (i == 0 || i == 10) return {0, y[i], 0};
        return {corner[j][0], y[i], corner[j][1]};
    };
    const auto at = [&](double u, double v) {
        Fan::P x{0, 0, 0};
        for (int i = 0; i < 11; ++i) {
            const double bu = basisOf(ku, i, 2, u);
            for (int j = 0; bu != 0 && j < 5; ++j) {
                const double b = bu * basisOf(kv, j, 1, v);
                for (int k = 0; k < 3; ++k) x[k] += b * pole(i, j)[k];
            }
        }
        return x;
    };
    std::string t = "VELT DATA (LARGE FORMAT)\nPART GEOMET\n";
    char b[96];
    int surface = 0, line = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (int q = 0; q < 4; ++q) {
            std::snprintf(b, sizeof b, "SURF %5d\n    1    1    2     0\n%5d%5d%5d%5d%5d\n", ++surface, 10, 4, 2, 1, 1);
            t += b;
            rows(t, ku);
            rows(t, kv);
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 11; ++i) rows(t, {pole(i, j)[0], pole(i, j)[1], pole(i, j)[2]});
            rows(t, {0, 1});
            rows(t, {0, 1});
            // The quarter's loop in (u, v): out along v0 to the middle (u = 1), across the
            // collapsed side, back along v1 and down the end's rim at u = 0.8.
            const double u0 = 0.8, u1 = 1, v0 = 0.25 * q, v1 = 0.25 * (q + 1);
            const int n = 24;
            std::vector<std::array<double, 2>> uv;
            for (int k = 0; k < n; ++k) uv.push_back({u0 + (u1 - u0) * k / n, v0});
            for (int k = 0; k < 6; ++k) uv.push_back({u1, v0 + (v1 - v0) * k / 6});
            // This side gets 96 steps and the one along v0 only 24, so two neighbouring quarters
            // divide their common edge differently.
            for (int k = 0; k < 4 * n; ++k) uv.push_back({u1 - (u1 - u0) * k / (4 * n), v1});
            for (int k = 0; k < n; ++k) uv.push_back({u0, v1 - (v1 - v0) * k / n});
            uv.push_back(uv.front());
            std::snprintf(b, sizeof b, "LINE %5d\n", ++line);
            t += b;
            for (const auto& p : uv) {
                const Fan::P x = at(p[0], p[1]);
                rows(t, {x[0], x[1], x[2]});
            }
            std::snprintf(b, sizeof b, "LINE %5d\n", ++line);
            t += b;
            for (const auto& p : uv) rows(t, {p[0], p[1], 0});
        }
    }
    return t;
}

}  // namespace pellum::testing
