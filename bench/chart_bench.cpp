// Frame time of the chart control with 15 curves of 10,000 points and a point set
// of 10,000 points, drawn headless under OSMesa at 800 x 600 pixels: the whole
// frame (normalised copies, immediate-mode drawing, labels) and, apart, the
// preparation of the normalised copies alone.
#include "QZVGraph_ATL.h"

#include "OsMesaSurface.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Loads a chart with computed sine curves once, then times two separate loops over that unchanged
// data. The first loop times PaintFrame, the second BuildFrame alone, so the two medians show how
// much of a frame goes into preparation. Each loop collects its durations in milliseconds, and
// sorting them afterwards lets the median, minimum and maximum be read by index. The surface has
// to be valid and attached before anything is painted.
int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment; it must run before QApplication
    // is constructed, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    constexpr int kWidth = 800, kHeight = 600, kCurves = 15, kPoints = 10000, kFrames = 40;
    gl::OsMesaSurface surface(kWidth, kHeight);
    if (!surface.Valid()) {
        std::fprintf(stderr, "chart_bench: %s\n", surface.Error().c_str());
        return 1;
    }
    qzvgraph::QZVGraph_ATL* chart = qzvgraph::CreateChartControl();
    chart->AttachSurface(&surface, nullptr);
    chart->SurfaceResized(kWidth, kHeight);

    std::vector<float> x(kPoints), y(kPoints);
    chart->SetNumCurves(kCurves, kPoints);
    for (int c = 0; c < kCurves; ++c) {
        for (int i = 0; i < kPoints; ++i) {
            // Dividing by kPoints - 1 puts both ends on the range: i = 0 gives -40, i = 9999 gives
            // 40.
            x[i] = -40.0f + 80.0f * i / (kPoints - 1);
            y[i] = 20.0f + 2.0f * c + 10.0f * std::sin(0.01f * i + c);
        }
        float colour[3] = {1.0f, c / float(kCurves), 0.2f};
        chart->SetCurve(c + 1, x.data(), y.data(), colour);
    }
    // x and y still hold the last curve (c = 14), so the points lie on it.
    chart->SetPointCoord(kPoints, x.data(), y.data(), nullptr);

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (int i = 0; i < 3; ++i) chart->PaintFrame();  // fonts and caches warm
    std::vector<double> frames;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        chart->PaintFrame();  // ends with glFinish
        frames.push_back(ms(Clock::now() - t0));
    }
    std::vector<double> prepare;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        const qzvgraph::ChartFrame frame = chart->BuildFrame(false);
        // Taken before frame goes out of scope, so freeing the copies is not timed.
        prepare.push_back(ms(Clock::now() - t0));
        if (frame.curves.size() != kCurves) return 1;
    }
    std::sort(frames.begin(), frames.end());
    std::sort(prepare.begin(), prepare.end());
    double mean = 0;
    for (double f : frames) mean += f;
    mean /= frames.size();
    std::printf("chart frame, %d curves x %d points + %d points, %d x %d pixels, OSMesa:\n", kCurves, kPoints, kPoints,
                kWidth, kHeight);
    // With 40 sorted samples the median is index 20, the upper of the two middle ones.
    std::printf("  frame time     median %.2f ms  mean %.2f ms  min %.2f ms  max %.2f ms  (%d frames)\n",
                frames[frames.size() / 2], mean, frames.front(), frames.back(), kFrames);
    std::printf("  normalisation  median %.2f ms\n", prepare[prepare.size() / 2]);
    std::printf("  budget of the 33 ms timer: %s\n", frames[frames.size() / 2] <= 33.0 ? "kept" : "exceeded");
    chart->DetachSurface(&surface);
    chart->Release();
    return 0;
}
