// Writes the deck of a flat plate of 250 x 200 quadrilaterals (50,000
// elements), lets kolvex solve it, and prints the time of loading the deck
// and then its results into the part model, and of what the result display
// asks of the model on that blank: the edge displays, the rectangle cut and
// the smoothed outline.

#include "PartModel.h"
#include "PartModelFixtures.h"
#include "QZVFEModel.h"
#include "SmoothingSettings.h"
#include "TempDir.h"

#include <chrono>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main()
{
    constexpr int nx = 250, ny = 200;
    const testsupport::TempDir tmp("partmodel_bench");
    const fs::path deck = tmp.path() / "plate.zvi";
    WritePlateDeck(deck, nx, ny, 0.1, 0.1);
    auto t0 = std::chrono::steady_clock::now();
    const testsupport::RunResult run = RunKolvex(tmp.path(), deck);
    const double solve = Seconds(t0);
    if (!run.started || run.exitCode != 0) {
        std::fprintf(stderr, "kolvex failed: %s\n", run.describe().c_str());
        return 1;
    }
    PartModel model;
    t0 = std::chrono::steady_clock::now();
    if (model.LoadDeck(deck) != 0) {
        std::fprintf(stderr, "deck not loaded: %s\n", model.GetLastError().c_str());
        return 1;
    }
    const double load = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    if (model.LoadResults(tmp.path() / "plate.zvo") != 0) {
        std::fprintf(stderr, "results not loaded: %s\n", model.GetLastError().c_str());
        return 1;
    }
    const double results = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    model.RebuildEdgeDisplays();
    const double edges = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    const int cut = model.ComputeRectangleCut();
    const double cutTime = Seconds(t0);
    SmoothingSettings settings;
    t0 = std::chrono::steady_clock::now();
    const int smooth = model.SmoothBlankOutline(nullptr, &settings);
    const double smoothTime = Seconds(t0);
    if (cut != 0 || smooth != 0) {
        std::fprintf(stderr, "standard cut %d, outline smoothing %d\n", cut, smooth);
        return 1;
    }
    std::printf("part model, %d elements: kolvex %.2f s, deck load %.3f s, results load %.3f s, "
                "edge displays %.3f s, rectangle cut %.3f s, outline smoothing %.3f s\n",
                model.m_fePart->GetElementCount(), solve, load, results, edges, cutTime, smoothTime);
    return 0;
}
