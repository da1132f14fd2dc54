// Frames per second of the contour display of a 448 x 448 grid of
// quadrilaterals (200,704 elements) on a dome, drawn headless under OSMesa at
// 800 x 600 pixels: buffers, contour setup (bands and node colours) and the
// frame (contour renderer, colour bar, glFinish) timed apart.
#include "ColourBarLegend.h"
#include "GlApi.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "MeshRenderBuffers.h"
#include "MeshRenderer.h"
#include "OsMesaSurface.h"
#include "PlateMesh.h"
#include "ResultData.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

// Builds one plate mesh and, from it, the render buffers, the node results, the contour renderer
// and its legend, then draws the same picture again and again into an off-screen surface. The
// setup objects are made once and captured by the frame lambda, so the timed loop holds drawing
// alone. SetupContour comes before the first Draw, since it takes in the results, range and legend
// that the frame shows. Without a headless context it prints the reason and returns 1.
int main()
{
    constexpr int kCells = 448, kWidth = 800, kHeight = 600, kFrames = 20;
    // A dome over the grid centred at the origin.
    const auto plate = viewdisplay::test::MakePlate(kCells, kCells, [](double x, double y) {
        x -= kCells / 2.0;
        y -= kCells / 2.0;
        return 60.0 * std::exp(-(x * x + y * y) / 20000.0);
    });
    const DisplayMesh& mesh = *plate;
    const int n = mesh.GetNodeCount(), m = mesh.GetElementCount();

    gl::OsMesaSurface surface(kWidth, kHeight);
    if (!surface.Valid()) {
        std::fprintf(stderr, "viewdisplay_bench: no headless context (%s)\n", surface.Error().c_str());
        return 1;
    }
    const gl::GlApi& gl = surface.Api();
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    auto t0 = Clock::now();
    viewdisplay::MeshRenderBuffers buffers;
    buffers.Build(mesh);
    const double buildMs = ms(Clock::now() - t0);

    ResultData results;
    results.Build(mesh);
    // At the dome's centre, height 60, the value is 1 - 60/200 = 0.7; towards the edge it nears
    // 1.0. The range set below therefore spans the whole dome.
    for (auto& node : results.nodes) node->values.values[0] = 1.0f - node->part[2] / 200.0f;
    DisplaySettings settings;
    settings.resultQuantity = 0;
    settings.displayType = kTypeContour;
    settings.displayStyle = kStyleContour;
    settings.rangeMinimum = 0.7f;
    settings.rangeMaximum = 1.0f;
    auto renderer = viewdisplay::CreateMeshRenderer(viewdisplay::kRendererContour, nullptr, nullptr);
    viewdisplay::ColourBarLegend legend;
    legend.SetResultType(0, 2, false);
    t0 = Clock::now();
    renderer->SetupContour(results, settings, legend, false);
    const double setupMs = ms(Clock::now() - t0);

    const gl::GlApi& g = surface.Api();
    auto frame = [&] {
        g.ClearColor(0.2f, 0.2f, 0.47f, 1.0f);
        g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g.MatrixMode(GL_PROJECTION);
        g.LoadIdentity();
        // 600 by 450 units on 800 by 600 pixels gives 0.75 units per pixel both ways, centred on
        // the grid's middle at 224, 224.
        gl.Ortho(-76.0, 524.0, -1.0, 449.0, 1000.0, -1000.0);
        g.MatrixMode(GL_MODELVIEW);
        g.LoadIdentity();
        renderer->Draw(gl, {&mesh, &buffers, &results, nullptr}, settings);
        renderer->DrawLegend(gl, &results, &legend, settings, {0, 0, kWidth, kHeight}, false, nullptr);
        // Waits until the drawing is complete; otherwise the clock could stop with commands still
        // pending.
        g.Finish();
    };
    // One untimed frame keeps work done only on a first draw out of the figures.
    frame();
    std::vector<double> frames;
    for (int i = 0; i < kFrames; ++i) {
        t0 = Clock::now();
        frame();
        frames.push_back(ms(Clock::now() - t0));
    }
    std::sort(frames.begin(), frames.end());
    // With 20 sorted frames this is index 10, the upper of the two middle times.
    const double median = frames[frames.size() / 2];
    std::printf("contour of %d elements, %d nodes at %d x %d (OSMesa)\n", m, n, kWidth, kHeight);
    std::printf("buffers %.1f ms, contour setup %.1f ms\n", buildMs, setupMs);
    std::printf("frame median %.1f ms, best %.1f ms: %.1f frames per second\n", median, frames.front(),
                1000.0 / median);
    return 0;
}
