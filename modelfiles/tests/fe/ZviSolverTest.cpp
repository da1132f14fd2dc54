// The solver reads what the deck writer writes: kolvex runs on written decks
// (a plain part, and one with two materials, a welded blank, blank holder
// zones, draw beads, a bend line, pressure pads and locked beads) and ends
// without an error; the result file it leaves is read back against the deck.

#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVMaterial.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZvoData.h"
#include "QZVException.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"
#include "ZviTestDecks.h"

#include "FeTestUtil.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using fe_test::ReadAll;

// The solver of this build cannot run sliding constraints or the user-defined
// blank yet; the decks leave those out.
QZVZviData SolverDeck(bool plain)
{
    QZVZviData d = ziv_test::FullDeck();
    for (ZviMaterial& m : d.materials) ziv_test::MakeMildSteel(m);
    d.dispTables.resize(1);
    d.lines.pop_back();
    d.control.Set(8, 0);
    if (plain) {
        d.welds.clear();
        for (ZviElement& e : d.elements) e.set = std::abs(e.set);
        d.materials.resize(1);
        d.pads.clear();
        d.locks.clear();
    }
    return d;
}

// kolvex on a deck, in the folder that takes its results.
testsupport::RunResult Kolvex(const fs::path& dir, const fs::path& deck)
{
    testsupport::RunOptions in;
    in.workDir = dir;
    return testsupport::runProgram(
        {testsupport::programPath("kolvex"), "-pzvi", deck.string(), "-sd", dir.string() + "/"}, in);
}

}  // namespace

TEST(ZviSolver, KolvexReadsTheWrittenDecks)
{
    const testsupport::TempDir tmp("kolvex");
    const fs::path& dir = tmp.path();
    for (bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "welded");
        const QZVZviData deck = SolverDeck(plain);
        const fs::path zvi = dir / (plain ? "plain.zvi" : "welded.zvi");
        QZVZviWriter(deck).Write(zvi);
        const testsupport::RunResult run = Kolvex(dir, zvi);
        ASSERT_TRUE(run.started && !run.timedOut && run.signal == 0) << run.describe();
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        fs::path sum = zvi;
        sum.replace_extension(".sum");
        EXPECT_EQ(ReadAll(sum).find("merror="), std::string::npos) << ReadAll(sum);
        fs::path zvo = zvi;
        zvo.replace_extension(".zvo");
        ASSERT_TRUE(fs::exists(zvo) && fs::file_size(zvo) > 0) << ReadAll(sum);
        QZVZvoData result;
        result.Parse(fetext::TextSource::FromFile(zvo, 512), ZvoMeshOfDeck(deck), 0);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.deckControl.NodeCount(), deck.GetNodeCount());
        EXPECT_EQ(result.counts[1], 3 * 4 + 2 * 1);  // three quadrilaterals, two triangles
        ASSERT_EQ(result.points.size(), deck.elements.size());
        for (const auto& element : result.points)
            for (const auto& point : element) EXPECT_GT(point[0], 0.0f);  // a thickness at every point
        EXPECT_TRUE(result.hasEnergy);
    }
}

// The binder deck of a kernel model ("-binder.zvi" beside the part's deck) runs
// and leaves "-binder.zvo", whose node section the curved-binder stage reads.
TEST(ZviSolver, KolvexRunsTheBinderDeck)
{
    const testsupport::TempDir tmp("binder");
    const fs::path& dir = tmp.path();
    std::unique_ptr<QZVFEModel> binder(QZVFEModel::Create());
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) binder->CreateNode(1 + 5 * j + i, -10.0 + 10 * i, -10.0 + 10 * j, 0.02 * i * j);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int a = 5 * j + i + 1;
            const int q[4] = {a, a + 1, a + 6, a + 5};
            binder->CreateElement(1, 4 * j + i + 1, q);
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
    binder->SetMaterial(steel.get());
    const fs::path deck = ZviBinderDeckPath(dir / "part.zvi");
    QZVZviWriter(binder.get(), {steel.get()}).Write(deck);
    const testsupport::RunResult run = Kolvex(dir, deck);
    ASSERT_TRUE(run.started && !run.timedOut && run.signal == 0) << run.describe();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path zvo = dir / "part-binder.zvo";
    ASSERT_TRUE(fs::exists(zvo) && fs::file_size(zvo) > 0);
    ZvoMesh mesh;
    for (int i = 1; i <= 25; ++i) mesh.nodeLabels.push_back(i);
    for (int e = 1; e <= 16; ++e) {
        mesh.elementLabels.push_back(e);
        mesh.elementKinds.push_back(1);
    }
    QZVZvoData result;
    result.Parse(fetext::TextSource::FromFile(zvo, 512), mesh, 0);
    EXPECT_EQ(result.blank.size(), 25u);
}

// Element lines with set 0 (trimmed elements) follow the elements the control
// line counts: the written deck reads back as written, kolvex solves it and its
// result holds the counted elements. A set-0 line before a counted one is refused.
TEST(ZviSolver, TrimmedElementLinesFollowTheCountedOnes)
{
    const testsupport::TempDir tmp("trimmed");
    const fs::path& dir = tmp.path();
    QZVZviData deck = SolverDeck(true);
    const std::size_t counted = deck.elements.size();
    for (std::size_t i = 0; i < 2; ++i) {
        ZviElement trimmed = deck.elements[i];
        trimmed.label = 900 + static_cast<int>(i);
        trimmed.set = 0;
        deck.elements.push_back(trimmed);
    }
    const fs::path zvi = dir / "trimmed.zvi";
    QZVZviWriter(deck).Write(zvi);
    QZVZviReader reader;
    reader.Read(zvi);
    EXPECT_EQ(reader.GetElementCount(), static_cast<int>(counted));
    EXPECT_EQ(reader.GetData().elements, deck.elements);

    const testsupport::RunResult run = Kolvex(dir, zvi);
    ASSERT_TRUE(run.started && !run.timedOut && run.signal == 0) << run.describe();
    EXPECT_EQ(run.exitCode, 0) << run.out << ReadAll(dir / "trimmed.sum");
    const ZvoMesh mesh = ZvoMeshOfDeck(deck);
    EXPECT_EQ(mesh.elementLabels.size(), counted);
    QZVZvoData result;
    result.Parse(fetext::TextSource::FromFile(dir / "trimmed.zvo", 512), mesh, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.deckControl.ElementCount(), static_cast<int>(counted));
    EXPECT_EQ(result.points.size(), counted);
    EXPECT_EQ(result.blank.size(), deck.nodes.size());

    std::swap(deck.elements.front(), deck.elements.back());
    EXPECT_THROW(QZVZviWriter(deck).Write(dir / "refused.zvi"), QZVExceptionInput);
    EXPECT_FALSE(fs::exists(dir / "refused.zvi"));
}
