// Smooths a noisy 20,000-point blank outline in each mode and prints the time and
// the items of the chain. The outline is a 200 x 100 rectangle with fillets of
// radius 10, every vertex moved across it by up to a tenth of the point spacing.
//   outline_bench [points, default 20000]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "QZVCmpLineArcNode.h"
#include "SmoothPolyline.h"
#include "SmoothResultChain.h"

namespace {

// A point at arc length s along the rounded rectangle, counterclockwise.
QZVPt2D outlinePoint(double s) {
    const double w = 200, h = 100, r = 10;
    const double sx = w - 2 * r, sy = h - 2 * r, quarter = std::numbers::pi * r / 2;
    // Legs alternate straight side and quarter arc, starting at (r, 0) along the bottom, so even i
    // is a side, odd i an arc, and i / 2 numbers the side or corner.
    const double legs[8] = {sx, quarter, sy, quarter, sx, quarter, sy, quarter};
    const double corners[4][2] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    for (int i = 0; i < 8; ++i) {
        // The last leg takes whatever is left, so an s that rounding puts just past the perimeter
        // still gives a point.
        if (s <= legs[i] || i == 7) {
            const int c = i / 2;
            if (i % 2 == 1) {
                // By now s is the length left within this leg. Corner 0 starts at -90 degrees and
                // each later one 90 degrees further. For s = 187.854 the first side takes 180,
                // leaving 7.854, so a is -45 degrees and the point about (197.07, 2.93).
                const double a = -std::numbers::pi / 2 + c * std::numbers::pi / 2 + s / r;
                return {corners[c][0] + r * std::cos(a), corners[c][1] + r * std::sin(a)};
            }
            switch (c) {
                case 0: return {r + s, 0};
                case 1: return {w, r + s};
                case 2: return {w - r - s, h};
                default: return {0, h - r - s};
            }
        }
        s -= legs[i];
    }
    return {0, 0};
}

struct Counts {
    int lines = 0, arcs = 0, splines = 0;
};

Counts count(const SmoothResultChain* chain) {
    Counts c;
    // A null chain gives zero counts, so a mode that produced nothing can still be printed.
    if (!chain) return c;
    for (const auto& item : *chain) {
        const int kind = item->GetKind();
        c.lines += kind == 1;
        c.arcs += kind == 2;
        c.splines += kind == 3;
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    // Text that is not a number becomes 0 in atoi and ends here too.
    if (n < 3) return 2;
    // This must equal the sum of the legs in outlinePoint, where 180 and 80 are the sides less two
    // radii; about 582.83.
    const double perimeter = 2 * (180 + 80) + 2 * std::numbers::pi * 10;
    // The fixed seed gives the same noise on each run, so timings compare like with like.
    std::mt19937 random(7);
    const double spacing = perimeter / n;
    std::uniform_real_distribution<double> noise(-0.1 * spacing, 0.1 * spacing);
    std::vector<QZVPt2D> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double s = perimeter * i / n;
        // The second point, 0.001 further on, gives the direction of travel; fmod wraps it past
        // the end to the start.
        const QZVPt2D p = outlinePoint(s), q = outlinePoint(std::fmod(s + 1e-3, perimeter));
        const double tx = q.x - p.x, ty = q.y - p.y, len = std::hypot(tx, ty);
        const double e = noise(random);
        // (-ty, tx) / len is the unit normal to the left, which is inward on a counterclockwise
        // outline, so a positive e moves the vertex inward.
        points.push_back({p.x - e * ty / len, p.y + e * tx / len});
    }
    std::printf("outline of %d points (spacing %.4f, noise +-%.4f), band +-0.1, corner angle 150 degrees\n", n, spacing,
                0.1 * spacing);

    struct Mode {
        const char* name;
        int lines;
        unsigned char arcs;
        int simple;
    } const modes[] = {{"B-splines", 0, 0, 1}, {"lines", 1, 0, 0}, {"lines and arcs", 1, 1, 0}};
    for (const Mode& m : modes) {
        SmoothResultChain* chain = nullptr;
        const auto t0 = std::chrono::steady_clock::now();
        // The lines and arcs flags reach only SmoothPolyline; the simple mode takes neither them
        // nor the band.
        const int status = m.simple ? SmoothPolylineSimple(&chain, points.data(), n, 0, 3, 150.0)
                                    : SmoothPolyline(&chain, points.data(), n, 0, 1, 1.0, 1000.0, 0.1, -0.1, 150.0,
                                                     m.lines, m.arcs, 1, 1);
        // The clock is read before the chain is walked, so counting stays out of the time.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const Counts c = count(chain);
        std::printf("%-15s status %d  %8.3f s  %6d lines %6d arcs %6d B-splines%s\n", m.name, status, seconds,
                    c.lines, c.arcs, c.splines, chain ? "" : "  (no chain)");
        FreeSmoothResult(&chain);
    }
    return 0;
}
