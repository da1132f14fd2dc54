// Traces stretches between random picks across a plate of 250 x 200 unit
// quadrilaterals (50,000 elements) and prints the time.
//   polylines_bench [lines, default 1000]
#include "PolylineMeshFixtures.h"
#include "Polyline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

// Draws pairs of random points on one shared plate and has Polyline trace a stretch between them,
// counting the points of each result. The seed is fixed, and a nonzero return counts as refused
// and adds no points.
int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000;
    const auto part = fixtures::plate(250, 200);
    std::mt19937 random(7);
    // The ranges keep picks half an element away from the plate's edges.
    std::uniform_real_distribution<double> x(0.5, 249.5), y(0.5, 199.5);
    const Polyline owner;
    long points = 0;
    int refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < lines; ++i) {
        Polyline* traced = nullptr;
        if (owner.TraceSegment(new PolylinePoint(x(random), y(random), 0.0),
                new PolylinePoint(x(random), y(random), 0.0), traced, *part) != 0) {
            ++refused;
            continue;
        }
        points += traced->GetPointCount();
        // The traced line belongs to the caller and is freed once counted.
        delete traced;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d lines across %d elements: %.3f s (%.2f ms a line), %ld points, %d refused\n", lines,
        part->GetElementCount(), seconds, 1000.0 * seconds / lines, points, refused);
    // One successful trace is enough for exit code 0.
    return refused == lines ? 1 : 0;
}
