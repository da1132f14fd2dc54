// Results that stand but are not whole end the headless job with exit 3, each
// named on a line "to confirm:" after the files are written: a punch force the
// solver could not compute (an element degenerate at a corner of the part), a
// deep can whose rim comes out thicker than twice the sheet. A sound plate ends
// with 0 and says nothing of the kind.
#include "CupMesh.h"
#include "MeshDeck.h"
#include "ShellTestSupport.h"

#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;

namespace {

// A can of radius 1 in., five deep, standing on a spherical dome.
kolvex::test::DeckMesh DomedCan()
{
    std::vector<std::array<double, 2>> profile;
    for (int i = 0; i <= 6; ++i) {
        const double a = 0.25 * M_PI * i / 6;
        profile.push_back({std::sqrt(2.0) * std::sin(a), std::sqrt(2.0) * (1.0 - std::cos(a))});
    }
    for (int i = 1; i <= 20; ++i) profile.push_back({1.0, profile[6][1] + 5.0 * i / 20});
    return kolvex::test::revolved_mesh(profile, 24);
}

}  // namespace

TEST(HeadlessResultsToConfirm, NamedAndTheJobEndsWithThree)
{
    kolvex::test::DeckMesh plate, degenerate;
    plate.nodes = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    plate.elements = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    degenerate = plate;
    degenerate.nodes[2] = {2, 1, 0};  // node 3 on node 6: element 2 has no corner at node 3
    const struct {
        const char* name;
        kolvex::test::DeckMesh mesh;
        int exit;
        std::string said;  // the line "to confirm:", from its start
    } cases[] = {
        {"plate", plate, 0, ""},
        {"degenerate", degenerate, 3,
         "to confirm: Kolvex: The punch force could not be computed: element 2 has no normal at its node 3 (it is "
         "degenerate in the part)\n"},
        {"can", DomedCan(), 3, "to confirm: Kolvex: Results to confirm: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir("headless-confirm");
        const fs::path deck = dir / (std::string(c.name) + ".zvi");
        WriteText(deck, kolvex::test::mesh_deck(c.mesh));
        testsupport::RunOptions in;
        in.workDir = dir.path();
        in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.path().string()}};
        const auto run = testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), deck.string()}, in);
        EXPECT_EQ(run.exitCode, c.exit) << run.describe() << run.out << run.err;
        // Every file written, the report too.
        EXPECT_TRUE(fs::exists(dir / (std::string(c.name) + "_report.html"))) << run.out;
        const std::size_t at = run.out.find("to confirm: ");
        if (c.said.empty()) {
            EXPECT_EQ(at, std::string::npos) << run.out;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_EQ(run.out.compare(at, c.said.size(), c.said), 0) << run.out;
        EXPECT_GT(at, run.out.find("printed report "));
        EXPECT_NE(run.out.find("finished, but the results are to be confirmed (the lines \"to confirm:\")\n"),
                  std::string::npos)
            << run.out;
        if (std::string(c.name) == "can") {
            EXPECT_NE(run.out.find(" of the 624 elements come out beyond what the sheet can take", at), std::string::npos)
                << run.out;
        }
    }
}
