// Fits the five standard cuts around a developed-blank-like outline and runs the
// strip layout of its convex hull; prints the time and the utilisation of each.
// The outline is a lobed, slanted blank with a little noise on every vertex.
//   cuts_bench [points, default 2000] [repeats, default 5]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <numbers>
#include <random>

#include "ConvexHull.h"
#include "ParallelogramSearch.h"
#include "StandardCutHolder.h"

namespace {

Polygon2D Blank(int n)
{
    // Noise of a tenth of the point spacing keeps the outline simple.
    const double spacing = 2 * std::numbers::pi * 200 / n;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-spacing / 10, spacing / 10);
    Polygon2D p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const double r = 120 + 15 * std::sin(3 * a) + 6 * std::cos(7 * a);
        const double x = 1.7 * r * std::cos(a), y = r * std::sin(a);
        p.Append({x + 0.3 * y + noise(rng), y + noise(rng)});
    }
    return p;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    if (n < 3 || repeats < 1) {
        std::fprintf(stderr, "usage: cuts_bench [points >= 3] [repeats >= 1]\n");
        return 2;
    }
    const Polygon2D outline = Blank(n);
    std::printf("blank outline: %d points, area %.1f\n", n, std::fabs(outline.SignedArea()));
    const char* names[5] = {"rectangle", "parallelogram", "angle cut", "chamfered cut", "trapezoid"};
    for (unsigned type = 0; type < 5; ++type) {
        StandardCutHolder holder;
        const auto t0 = std::chrono::steady_clock::now();
        try {
            for (int r = 0; r < repeats; ++r)
                holder.Create(outline, type);
        } catch (const std::exception& e) {
            std::printf("%-14s failed: %s\n", names[type], e.what());
            continue;
        }
        std::printf("%-14s %9.3f ms  utilisation %.4f  vertices %d\n", names[type], 1e3 * Seconds(t0) / repeats,
                    *holder.GetUtilisation(), holder.GetVertexCount());
    }
    Polygon2D hull;
    ConvexHull(hull, outline);
    const auto t0 = std::chrono::steady_clock::now();
    LayoutResult last;
    for (int r = 0; r < repeats; ++r) {
        LayoutSettings settings;
        settings.outline.Assign(hull);
        LayoutResult result;
        RunStripLayout(settings, result, nullptr, nullptr);
        last.items = result.items;
    }
    std::printf("%-14s %9.3f ms  best utilisation %.2f %%  layouts %zu (hull of %d points)\n", "strip layout",
                1e3 * Seconds(t0) / repeats, last.items.empty() ? 0.0 : last.items.front().utilisation,
                last.items.size(), hull.GetCount());
    return 0;
}
