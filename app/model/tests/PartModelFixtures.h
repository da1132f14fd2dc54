// Solver runs and plate decks for the part-model tests and benchmark.
#pragma once

#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZviWriter.h"
#include "ZviTestDecks.h"

#include "RunProgram.h"

#include <filesystem>
#include <memory>

// kolvex on a deck, its results going to the deck's folder.
inline testsupport::RunResult RunKolvex(const std::filesystem::path& dir, const std::filesystem::path& deck)
{
    testsupport::RunOptions in;
    in.workDir = dir;
    return testsupport::runProgram(
        {testsupport::programPath("kolvex"), "-pzvi", deck.string(), "-sd", dir.string() + "/"}, in);
}

// The deck of a flat plate in z = 0 of nx x ny quadrilaterals of dx x dy in
// mild steel 0.04 thick.
inline void WritePlateDeck(const std::filesystem::path& path, int nx, int ny, double dx, double dy)
{
    std::unique_ptr<QZVFEModel> plate(QZVFEModel::Create());
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) plate->CreateNode(1 + (nx + 1) * j + i, dx * i, dy * j, 0.0);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = (nx + 1) * j + i + 1;
            const int q[4] = {a, a + 1, a + nx + 2, a + nx + 1};
            plate->CreateElement(1, nx * j + i + 1, q);
        }
    ZviMaterial z = ziv_test::Material(1, 0.04, 0);
    ziv_test::MakeMildSteel(z);
    std::unique_ptr<QZVMaterial> steel(QZVMaterial::Create());
    ZviMaterialToKernel(z, *steel);
    plate->SetMaterial(steel.get());
    QZVZviWriter(plate.get(), {steel.get()}).Write(path);
}
