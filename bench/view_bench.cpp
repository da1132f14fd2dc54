// Frames per second of the 3-D view drawing a part of 200,000 quadrilaterals
// (a 500 x 400 grid on a shallow dome) headless under OSMesa at 800 x 600
// pixels, in the isometric view, while the view turns a little every frame.
#include "CDrevantoDoc.h"
#include "GridMesh.h"
#include "HeadlessView.h"
#include "PartModel.h"
#include "ProgramPaths.h"
#include "TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main()
{
    constexpr int kWidth = 800, kHeight = 600, kNx = 500, kNy = 400, kFrames = 30;
    testsupport::TempDir dir{"view_bench"};
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "registry");
    setenv("QZV_REGISTRY_DIR", (dir.path() / "registry").c_str(), 1);
    CDrevantoDoc doc(ProgramPaths(dir.path() / "bin"));
    doc.m_partModel = std::make_unique<PartModel>();
    doc.m_partModel->m_mesh = GridMesh(kNx, kNy, [](int i, int j) {
                                  const double x = i - kNx / 2.0, y = j - kNy / 2.0;
                                  return std::array<double, 3>{x, y, 100.0 - 0.0004 * (x * x + y * y)};
                              }).release();
    doc.m_animationOff = 1;

    view::HeadlessView headless(doc, kWidth, kHeight);
    if (!headless.Valid()) {
        std::fprintf(stderr, "view_bench: %s\n", headless.Error().c_str());
        return 1;
    }
    view::ViewCore& core = headless.Core();
    core.Settings().displayStyle = kStyleWireframe;
    core.ShowStandardView(6);
    const auto t0 = std::chrono::steady_clock::now();
    headless.Paint();  // the first frame builds the edge list
    const auto t1 = std::chrono::steady_clock::now();
    core.OnRotate();
    core.OnLButtonDown(300, 300, false);
    for (int f = 0; f < kFrames; ++f) {
        core.OnMouseMove(300 + 5 * (f + 1), 300);
        headless.Paint();
    }
    core.OnLButtonUp(300 + 5 * kFrames, 300);
    const auto t2 = std::chrono::steady_clock::now();
    const double first = std::chrono::duration<double>(t1 - t0).count();
    const double frames = std::chrono::duration<double>(t2 - t1).count();
    std::printf("view_bench: %d elements, %d x %d pixels, first frame %.3f s, %d frames in %.3f s: %.2f frames per second\n",
                kNx * kNy, kWidth, kHeight, first, kFrames, frames, kFrames / frames);
    return 0;
}
