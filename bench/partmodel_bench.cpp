// Writes the deck of a flat plate of 250 x 200 quadrilaterals (50,000
// elements), lets kolvex solve it, and prints the time of loading the deck
// and then its results into the part model.

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZviWriter.h"
#include "ResultData.h"

#include "RunProgram.h"
#include "TempDir.h"

#include <chrono>
#include <cstdio>
#include <memory>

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
    {
        std::unique_ptr<QZVFEModel> plate(QZVFEModel::Create());
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) plate->CreateNode(1 + (nx + 1) * j + i, 0.1 * i, 0.1 * j, 0.0);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int a = (nx + 1) * j + i + 1;
                const int q[4] = {a, a + 1, a + nx + 2, a + nx + 1};
                plate->CreateElement(1, nx * j + i + 1, q);
            }
        std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
        steel->m_modulusE = 30.0e6;
        steel->m_poisson = 0.3;
        steel->m_yieldStress = 21755.0;
        steel->m_n = 0.22;
        steel->m_r = 1.65;
        steel->m_K = 78000.0;
        steel->m_thickness = 0.04;
        steel->m_friction = 0.1;
        plate->SetMaterial(steel.get());
        QZVZviWriter(plate.get(), {steel.get()}).Write(deck);
    }
    testsupport::RunOptions in;
    in.workDir = tmp.path();
    auto t0 = std::chrono::steady_clock::now();
    const testsupport::RunResult run = testsupport::runProgram(
        {testsupport::programPath("kolvex"), "-pzvi", deck.string(), "-sd", tmp.path().string() + "/"}, in);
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
    std::printf("part model, %d elements: kolvex %.2f s, deck load %.3f s, results load %.3f s\n",
                model.m_fePart->GetElementCount(), solve, load, results);
    return 0;
}
