// Result file: a 2 x 2 plate laid out as the solver writes it, read into the
// expected arrays; missing sections and a foreign deck are refused.

#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVZvoData.h"
#include "QZVZvoReader.h"
#include "ResultFEModel.h"

#include "FeTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using fe_test::ReadAll;

// The macro is expanded at compile time, so the test data folder is fixed in the built program.
const std::filesystem::path kPlate = std::filesystem::path(FE_TEST_DATA) / "plate2x2.zvo";

// The deck's part: 3 x 3 nodes labelled 101.., four quadrilaterals 11..14; the
// middle node stands 5 above the binder plane.
QZVFEModel* Plate()
{
    // The caller owns the model. Elements name their nodes by position from 1, while the labels
    // start at 101.
    QZVFEModel* m = QZVFEModel::Create();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) m->CreateNode(101 + j * 3 + i, 10.0 * i, 10.0 * j, (i == 1 && j == 1) ? 5.0 : 0.0);
    const int quads[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
    for (int e = 0; e < 4; ++e) m->CreateElement(1, 11 + e, quads[e]);
    return m;
}

// The labels and element kinds the parser compares the file with. elementLabels and elementKinds
// run in parallel, so they have to grow together.
ZvoMesh PlateMesh()
{
    ZvoMesh mesh;
    for (int i = 0; i < 9; ++i) mesh.nodeLabels.push_back(101 + i);
    for (int e = 0; e < 4; ++e) {
        mesh.elementLabels.push_back(11 + e);
        mesh.elementKinds.push_back(1);
    }
    return mesh;
}

}  // namespace

// Checks single values from the sections of the file. The 0 passed to Parse asks for four points
// per quadrilateral, and 512 is the longest line accepted.
TEST(ZvoResult, PlateReadsIntoTheExpectedArrays)
{
    QZVZvoData d;
    d.Parse(fetext::TextSource::FromFile(kPlate, 512), PlateMesh(), 0);
    EXPECT_EQ(d.status, 0);
    // The first two numbers are the 9 nodes and the 16 result points, four quadrilaterals with
    // four points each.
    EXPECT_EQ(d.counts, (std::array<int, 6>{9, 16, 1, 5, 8, 0}));
    EXPECT_EQ(d.deckControl.NodeCount(), 9);
    EXPECT_EQ(d.deckControl.ElementCount(), 4);
    EXPECT_EQ(d.deckControl.Get(31), 5);
    ASSERT_EQ(d.initial.size(), 9u);
    // node 103: binder = flat = (20.1, -0.2, 0)
    EXPECT_FLOAT_EQ(d.initial[2][0], 20.1f);
    EXPECT_FLOAT_EQ(d.initial[2][1], -0.2f);
    EXPECT_FLOAT_EQ(d.blank[8][0], 20.1f);
    EXPECT_FLOAT_EQ(d.blank[8][1], 20.2f);
    EXPECT_FALSE(d.hasPartPositions);
    ASSERT_EQ(d.points.size(), 4u);
    ASSERT_EQ(d.points[1].size(), 4u);
    // element 12, point 4: thickness, minor, major, stress, strain, theta, eps-x, eps-y, gamma
    const auto& r = d.points[1][3];
    // The values are stored as float, so they are compared with float literals and a tolerance of
    // a few units in the last place.
    EXPECT_FLOAT_EQ(r[0], 0.0387f);
    EXPECT_FLOAT_EQ(r[1], -2.25f);
    EXPECT_FLOAT_EQ(r[2], 3.5f);
    EXPECT_FLOAT_EQ(r[3], 35300.0f);
    EXPECT_FLOAT_EQ(r[4], 0.046f);
    EXPECT_FLOAT_EQ(r[5], 0.7854f);
    EXPECT_FLOAT_EQ(r[6], -0.0492f);
    EXPECT_FLOAT_EQ(r[7], 0.00456f);
    EXPECT_FLOAT_EQ(r[8], -1.5e-5f);
    EXPECT_FLOAT_EQ(r[9], 0.0f);
    EXPECT_EQ(d.edgeLines, 16);
    EXPECT_FLOAT_EQ(d.energy, 1234.567f);
    EXPECT_DOUBLE_EQ(d.punchForce, 5432.1);
}

TEST(ZvoResult, OnePointOutputTakesOneLinePerQuadrilateral)
{
    // Keep the first line of every element: what the solver writes with slot 24.
    std::istringstream in(ReadAll(kPlate));
    std::string text, line;
    // -1 means outside the element section. Its header sets the counter to 0 and another line
    // starting with a star ends it. Of the 16 point lines, numbers 0, 4, 8 and 12 are kept.
    int inElem = -1;
    while (std::getline(in, line)) {
        if (line.rfind("**********elem", 0) == 0) inElem = 0;
        else if (line.rfind("*", 0) == 0) inElem = -1;
        else if (inElem >= 0 && (inElem++ % 4) != 0) continue;
        text += line + "\n";
    }
    QZVZvoData d;
    // The final 1 announces one line per quadrilateral. It has to agree with the file, since it
    // decides how many lines are taken for an element.
    d.Parse(fetext::TextSource::FromText(text, "one.zvo", 512), PlateMesh(), 1);
    ASSERT_EQ(d.points[3].size(), 1u);
    EXPECT_FLOAT_EQ(d.points[3][0][0], 0.0382f);
}

TEST(ZvoResult, ReaderFillsTheResultModel)
{
    std::unique_ptr<QZVFEModel> part(Plate());
    // The result model is made from the part, so the part comes first and, being declared first,
    // is also destroyed last.
    std::unique_ptr<ResultFEModel> result(ResultFEModel::Create(*part));
    std::vector<int> onBinder;
    int flag = 0;
    QZVZvoReader reader(part.get(), &onBinder, result.get(), &flag);
    reader.Read(kPlate);
    EXPECT_EQ(flag, 1);
    // Node positions from 1. Number 5 is left out because the middle node stands 5 above the
    // binder plane.
    EXPECT_EQ(onBinder, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    ASSERT_EQ(result->ElementThickness().size(), 4u);
    EXPECT_NEAR(result->ElementThickness()[0], 0.03925, 1e-9);
    EXPECT_NEAR(result->NodeThickness()[0], 0.0394, 1e-7);
    EXPECT_DOUBLE_EQ(result->m_punchForce, 5432.1);

    // A reader without a part can still fetch the node and element counts of the deck.
    QZVZvoReader control;
    control.ReadDeckControl(kPlate);
    EXPECT_EQ(control.GetDeckNodeCount(), 9);
    EXPECT_EQ(control.GetDeckElementCount(), 4);
}

// Each edit of the good file and the text the error must carry.
TEST(ZvoResult, MissingOrForeignSectionsAreRefused)
{
    const std::string good = ReadAll(kPlate);
    // Cuts from the first text up to, but not including, the second; an empty second text cuts to
    // the end. The search starts one character behind the first, so the cut can't be empty.
    auto without = [&](const std::string& from, const std::string& to) {
        const std::size_t a = good.find(from);
        const std::size_t b = to.empty() ? good.size() : good.find(to, a + 1);
        return good.substr(0, a) + good.substr(b);
    };
    // Changes the first occurrence. If the text isn't in the file, replace throws, so an edit
    // can't silently do nothing.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string expect;
    };
    // The edits change one thing at a time. The stars are what Fortran prints for a number too
    // wide for its field. In the long line, the x behind the 600 blanks keeps them from being mere
    // trailing space.
    const Case cases[] = {
        {"no zvi control", without("*************** zvi control lines", "**********node"), "zvi control lines"},
        {"no elements", without("**********elem", "**********element node1"), "\"elem\" is missing"},
        {"truncated", good.substr(0, good.find("      13 ")), "element section ends at element 3"},
        {"foreign deck", replace("9 4 2 1 0 0 0 0 0 0", "8 4 2 1 0 0 0 0 0 0"), "does not match"},
        {"other label", replace("     104 ", "     204 "), "node label 204 does not match"},
        {"failed run", replace("\n 0\n", "\n 7\n"), "solver stopped with error 7"},
        {"overflow", replace("     35300.0000", "***************"), "does not fit its field"},
        {"not a number", replace("1234.567", "12x4.567"), "not a number"},
        {"empty", std::string(), "comment lines"},
        {"long line", replace(" input", " input" + std::string(600, ' ') + "x"), "longer than 512"},
    };
    for (const Case& c : cases) {
        QZVZvoData d;
        // An accepted text is reported without ending the loop, so the remaining cases still run.
        // The message must name the source as well as the reason.
        try {
            d.Parse(fetext::TextSource::FromText(c.text, "run.zvo", 512), PlateMesh(), 0);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const QZVException& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("run.zvo"), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.expect), std::string::npos) << c.name << ": " << what;
        }
    }
}

TEST(ZvoResult, ResultWithoutPunchForceStillReads)
{
    // The solver ends the file after the edge stresses when the punch force fails.
    const std::string good = ReadAll(kPlate);
    // The text ends just before the energy header. Unlike a cut within the elements, this is no
    // error: hasEnergy stays false and the points are kept.
    QZVZvoData d;
    d.Parse(fetext::TextSource::FromText(good.substr(0, good.find("**********Total Energy")), "run.zvo", 512),
            PlateMesh(), 0);
    EXPECT_FALSE(d.hasEnergy);
    EXPECT_EQ(d.points.size(), 4u);
}

TEST(ZvoResult, BulkReaderReportsStatuses)
{
    // The arrays count from 1, so entry 0 is unused. In conn, element e starts at 4 * e: element 2
    // has the nodes 2, 3, 6, 5 at indices 8 to 11.
    const int nodeIds[10] = {0, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    const int elemIds[5] = {0, 11, 12, 13, 14};
    const int conn[20] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};
    // Starts at -1, so that the first check sees a value the constructor has set. This constructor
    // reports failures through status, where Parse throws.
    int status = -1;
    QZVZvoData ok(kPlate, 4, elemIds, 9, nodeIds, conn, 0, status);
    EXPECT_EQ(status, QZV_ZVO_OK);
    // Also counted from 1: index 5 here is the 8 found at index 4 of counts in the first test.
    EXPECT_EQ(ok.GetControlInts()[5], 8);
    // Three elements are announced, but the file holds four.
    QZVZvoData fewer(kPlate, 3, elemIds, 9, nodeIds, conn, 0, status);
    EXPECT_EQ(status, QZV_ZVO_MISMATCH);
    QZVZvoData missing("/nonexistent/run.zvo", 4, elemIds, 9, nodeIds, conn, 0, status);
    EXPECT_EQ(status, QZV_ZVO_OPEN);
    QZVZvoData null(kPlate, 4, nullptr, 9, nodeIds, conn, 0, status);
    EXPECT_EQ(status, QZV_ZVO_NULL);
}
