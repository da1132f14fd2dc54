// Results of real kolvex runs in the part model: on a flat plate the
// developed blank is the part; on the bundled square cup the blank area, the
// thickness range and the strains are those of the result file read on its own.

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVZviBasicBCWriter.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"
#include "QZVZvoData.h"
#include "QZVFeText.h"
#include "ResultData.h"
#include "ZviTestDecks.h"

#include "PartModelFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

using P3 = std::array<double, 3>;

// Area of a flat or warped polygon as the sum of its fan triangles.
double PolygonArea(const std::vector<P3>& c)
{
    // All triangles share corner 0, and each adds half the length of the cross product of its two
    // edges, so the winding does not matter. A quadrilateral gives k = 1 and k = 2. Fewer than
    // three corners give 0, and writing k + 1 < size keeps an empty list from wrapping the
    // unsigned size.
    double area = 0.0;
    for (std::size_t k = 1; k + 1 < c.size(); ++k) {
        const P3 u{c[k][0] - c[0][0], c[k][1] - c[0][1], c[k][2] - c[0][2]};
        const P3 v{c[k + 1][0] - c[0][0], c[k + 1][1] - c[0][1], c[k + 1][2] - c[0][2]};
        const P3 w{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        area += 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    }
    return area;
}

double ModelArea(const QZVFEModel& m)
{
    // Corners are taken in element order. For a warped quadrilateral the area depends on which
    // diagonal splits it, so two areas compare closely only if both go through the same order and
    // the same fan.
    double area = 0.0;
    for (int i = 0; i < m.GetElementCount(); ++i) {
        const QZVElement& e = *m.GetElement(i);
        std::vector<P3> c;
        for (int k = 0; k < e.GetNodeCount(); ++k) c.push_back({e.GetNode(k)->GetX(), e.GetNode(k)->GetY(), e.GetNode(k)->GetZ()});
        area += PolygonArea(c);
    }
    return area;
}

}  // namespace

TEST(PartModelResults, FlatPlateBlankIsThePart)
{
    const testsupport::TempDir tmp("plate");
    const fs::path deck = tmp.path() / "plate.zvi";
    WritePlateDeck(deck, 5, 5, 4.0, 3.0);

    PartModel model;
    // The deck is loaded first because the results are laid over its mesh; the solver then reads
    // the same deck and writes plate.zvo beside it.
    ASSERT_EQ(model.LoadDeck(deck), 0) << model.GetLastError();
    const testsupport::RunResult run = RunKolvex(tmp.path(), deck);
    ASSERT_EQ(run.exitCode, 0) << run.describe() << run.out;
    ASSERT_EQ(model.LoadResults(tmp.path() / "plate.zvo"), 0) << model.GetLastError();
    // 5 x 5 cells have 6 x 6 = 36 nodes. This is an assertion because the loop below indexes both
    // models up to 35.
    ASSERT_EQ(model.m_feBlank->GetNodeCount(), 36);
    for (int i = 0; i < 36; ++i) {
        const QZVNode& b = *model.m_feBlank->GetNode(i);
        const QZVNode& p = *model.m_fePart->GetNode(i);
        EXPECT_NEAR(b.GetX(), p.GetX(), 1e-4);
        EXPECT_NEAR(b.GetY(), p.GetY(), 1e-4);
        EXPECT_NEAR(b.GetZ(), p.GetZ(), 1e-4);
    }
    // Five cells of 4.0 by five of 3.0 make a plate of 20 x 15.
    EXPECT_NEAR(ModelArea(*model.m_feBlank), 20.0 * 15.0, 1e-3);
}

TEST(PartModelResults, CupBlankThicknessAndStrainsAreThoseOfTheResultFile)
{
    const testsupport::TempDir tmp("cup");
    const fs::path deck = tmp.path() / "cup.zvi";
    // The run works on a copy in the temporary folder, so its output does not land among the
    // examples.
    fs::copy_file(fs::path(DREVANTO_SOURCE_DIR) / "examples/square_cup.zvi", deck);
    PartModel model;
    ASSERT_EQ(model.LoadDeck(deck), 0) << model.GetLastError();
    const testsupport::RunResult run = RunKolvex(tmp.path(), deck);
    ASSERT_EQ(run.exitCode, 0) << run.describe() << run.out;
    const fs::path zvo = tmp.path() / "cup.zvo";
    ASSERT_EQ(model.LoadResults(zvo), 0) << model.GetLastError();

    // The result file on its own, against the deck's mesh.
    QZVZviReader reader;
    reader.Read(deck);
    const QZVZviData& d = reader.GetData();
    QZVZvoData file;
    file.Parse(fetext::TextSource::FromFile(zvo, 512), ZvoMeshOfDeck(d), d.control.Get(24));
    double fileArea = 0.0;
    // The bounds start the wrong way round, so the first value read replaces both.
    float thinnest = 1e30f, thickest = -1e30f;
    for (std::size_t e = 0; e < d.elements.size(); ++e) {
        std::vector<P3> c;
        const ZviElement& el = d.elements[e];
        // Kind 2 is a triangle, for which only the first three node entries count.
        for (int k = 0; k < (el.kind == 2 ? 3 : 4); ++k) {
            // The deck numbers nodes from 1, while the blank positions are indexed from 0.
            const auto& b = file.blank[static_cast<std::size_t>(el.nodes[static_cast<std::size_t>(k)] - 1)];
            c.push_back({b[0], b[1], b[2]});
        }
        fileArea += PolygonArea(c);
        for (const auto& p : file.points[e]) {
            thinnest = std::min(thinnest, p[0]);
            thickest = std::max(thickest, p[0]);
        }
    }
    // Both areas come from the same result file, so only rounding may separate them, and the
    // tolerance is relative to the area.
    EXPECT_NEAR(ModelArea(*model.m_feBlank), fileArea, 1e-9 * fileArea);
    EXPECT_GT(ModelArea(*model.m_feBlank), ModelArea(*model.m_fePart) * 0.999);

    float modelThinnest = 1e30f, modelThickest = -1e30f;
    ASSERT_EQ(model.m_results->elements.size(), file.points.size());
    for (std::size_t e = 0; e < file.points.size(); ++e) {
        const auto& points = model.m_results->elements[e]->points;
        // The model keeps one entry more per element than the file, and pointCount leaves it out.
        // An element with 4 points in the file has 5 entries and a pointCount of 4, so loops over
        // the solver's points must stop at pointCount and not at the size of the vector.
        ASSERT_EQ(points.size(), file.points[e].size() + 1);
        ASSERT_EQ(model.m_results->elements[e]->pointCount, static_cast<int>(file.points[e].size()));
        double fileMean = 0.0;
        for (const auto& p : file.points[e]) fileMean += p[0];
        fileMean /= static_cast<double>(file.points[e].size());
        // The mean is taken over the file's points alone; the tolerance allows for the model's
        // values being floats.
        EXPECT_NEAR(model.m_results->GetElementAverage(static_cast<int>(e), 0), fileMean, 1e-5 * std::fabs(fileMean));
        for (std::size_t j = 0; j < file.points[e].size(); ++j) {
            modelThinnest = std::min(modelThinnest, points[j].values[0]);
            modelThickest = std::max(modelThickest, points[j].values[0]);
            // These two values are compared exactly: the model has to hold them as read, without
            // conversion.
            EXPECT_EQ(points[j].values[1], file.points[e][j][1]);
            EXPECT_EQ(points[j].values[2], file.points[e][j][2]);
        }
    }
    EXPECT_EQ(modelThinnest, thinnest);
    EXPECT_EQ(modelThickest, thickest);
    // With a uniform thickness the two comparisons above would say little, so the cup must show a
    // real spread.
    EXPECT_LT(thinnest, thickest);
}
