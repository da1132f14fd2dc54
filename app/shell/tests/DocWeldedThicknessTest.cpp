// The thickness of a welded blank as the document shows it, against the
// solver's own element thicknesses: the example cup welded from a base sheet of
// 0.8 mm and three regions (two materials, gauges 0.8, 1.2 and 1.5 mm), solved
// by kolvex; every node's thickness is that of its own sheet's elements in the
// result file, and the thickness contour's preset range holds every sheet, in
// millimetres and in inches, after the solve and with the project opened again.
// The deck of it lists each material once.
#include "MonitoredChildRunner.h"
#include "ShellApplication.h"
#include "ShellTestSupport.h"

#include "NodeSheet.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"
#include "QZVZviData.h"
#include "QZVZviReader.h"
#include "ResultData.h"
#include "RunProgram.h"
#include "ThicknessEntry.h"
#include "WeldedRegions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Named: the test sources of this program are compiled as one unit.
namespace weldedthickness {

namespace fs = std::filesystem;

constexpr double kMm = 1.0 / 25.4;

std::string Messages(const RecordingUi& ui)
{
    std::string all;
    for (const std::string& m : ui.messages) all += m + " | ";
    return all;
}

// The integration-point thicknesses (inches) of each element label, in the
// order the result file lists them, read from the file's element table.
std::map<int, std::vector<double>> ResultFileThicknesses(const fs::path& zvo)
{
    std::istringstream in(ReadText(zvo));
    std::map<int, std::vector<double>> thickness;
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("**********", 0) == 0) {
            table = line.find("elem thickness") != std::string::npos;
            continue;
        }
        if (!table) continue;
        std::istringstream fields(line);
        int label = 0;
        double t = 0.0;
        if (fields >> label >> t) thickness[label].push_back(t);
    }
    return thickness;
}

class DocWeldedThickness : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        doc = std::make_unique<CDrevantoDoc>(folders.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_solverPath = testsupport::programPath("kolvex");
        deck = folders.dir.path() / "welded.zvi";
        fs::copy_file(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi", deck);
        ASSERT_EQ(doc->OpenModel(deck), 0) << Messages(ui);
    }

    PartModel& Model() { return *doc->m_partModel; }

    // The base sheet at 0.8 mm; regions at the cup's two ends and along one
    // side: the base material at 1.2 mm, a softer one at 1.5 mm, and the first
    // region's material again.
    void WeldThreeRegions()
    {
        PartModel& model = Model();
        QZVMaterial* base = model.m_materials.front();
        base->m_thickness = 0.8 * kMm;
        QZVMaterial* thick = base->CreateCopy();
        thick->m_thickness = 1.2 * kMm;
        QZVMaterial* soft = base->CreateCopy();
        soft->m_yieldStress = 0.65 * base->m_yieldStress;
        soft->m_thickness = 1.5 * kMm;
        // The model owns them (the deck list keeps those its blanks use).
        ASSERT_TRUE(weldedregions::WeldThreeRegions(model, {thick, soft, thick}));
        doc->WeldedBlanksChanged();
    }

    // Every node's thickness lies within the integration-point thicknesses of
    // its own sheet's elements in the result file (4 decimals there); the
    // nodes on a weld line are counted.
    void ExpectNodesOnTheirOwnSheets(const std::string& when)
    {
        SCOPED_TRACE(when);
        const PartModel& model = Model();
        const std::map<int, std::vector<double>> file = ResultFileThicknesses(doc->m_runFiles[CDrevantoDoc::kZvo]);
        ASSERT_FALSE(file.empty());
        const QZVFEModel& part = *model.m_fePart;
        int onWeldLines = 0;
        for (int i = 0; i < part.GetNodeCount(); ++i) {
            const QZVNode& node = *part.GetNode(i);
            const double sheet = SheetThicknessAtNode(model, i);
            ASSERT_GT(sheet, 0.0) << node.GetLabel();
            double lo = 1e300, hi = -1e300;
            bool weld = false;
            for (const QZVElement* element : node.GetElements()) {
                const double own = element->GetMaterial()->m_thickness;
                if (!thickness::SameThickness(own, sheet)) {
                    weld = true;
                    continue;
                }
                const auto found = file.find(element->GetLabel());
                ASSERT_NE(found, file.end()) << element->GetLabel();
                for (double t : found->second) {
                    lo = std::min(lo, t);
                    hi = std::max(hi, t);
                }
            }
            onWeldLines += weld ? 1 : 0;
            const double shown = model.m_results->nodes[static_cast<std::size_t>(i)]->values.values[0];
            EXPECT_GE(shown, lo - 5e-5) << "node " << node.GetLabel() << (weld ? " on a weld line" : "");
            EXPECT_LE(shown, hi + 5e-5) << "node " << node.GetLabel() << (weld ? " on a weld line" : "");
        }
        EXPECT_GT(onWeldLines, 50);
    }

    // The thickness contour with the user's preset -30 % .. +10 %: a node
    // thinned or thickened within the presets on its own sheet lies inside the
    // legend's range, in millimetres and in inches, whichever sheet it is on;
    // no sheet is drawn in the legend's end colour. Nearly all nodes are so.
    void ExpectSheetsInTheContourRange(const std::string& when)
    {
        SCOPED_TRACE(when);
        PartModel& model = Model();
        model.m_thicknessStrainRange = {-30.0, 10.0};
        model.m_currentQuantity = 0;
        model.m_rangeMode[0] = 0;
        for (const int units : {1, 2}) {
            float lo = 0.0f, hi = 0.0f;
            model.GetContourRange(lo, hi, units, 0);
            const double factor = units == 2 ? 25.4 : 1.0;
            // From the thinnest sheet thinned to the thickest thickened.
            EXPECT_NEAR(lo, 0.8 * kMm * factor * 0.7, 1e-5 * factor) << units;
            EXPECT_NEAR(hi, 1.5 * kMm * factor * 1.1, 1e-5 * factor) << units;
            std::size_t within = 0;
            for (std::size_t i = 0; i < model.m_results->nodes.size(); ++i) {
                const double t = model.m_results->nodes[i]->values.values[0];
                const double sheet = SheetThicknessAtNode(model, static_cast<int>(i));
                if (t < 0.7 * sheet || t > 1.1 * sheet) continue;
                ++within;
                EXPECT_GT(t * factor, lo) << "node " << i + 1 << " units " << units;
                EXPECT_LT(t * factor, hi) << "node " << i + 1 << " units " << units;
            }
            EXPECT_GT(within, model.m_results->nodes.size() * 9 / 10) << units;
        }
    }

    ShellFolders folders;
    RecordingUi ui;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
    fs::path deck;
};

TEST_F(DocWeldedThickness, EachNodeShowsItsOwnSheetInTheContourRange)
{
    WeldThreeRegions();
    ASSERT_EQ(doc->RunSolver(), 0) << Messages(ui) << ReadText(doc->m_runFiles[CDrevantoDoc::kSum]);
    ASSERT_EQ(doc->LoadResults(), 0) << Messages(ui);
    ExpectNodesOnTheirOwnSheets("solved");
    ExpectSheetsInTheContourRange("solved");

    ASSERT_EQ(doc->OpenModel(deck), 0) << Messages(ui);
    ASSERT_EQ(doc->LoadResults(), 0) << Messages(ui);
    ExpectNodesOnTheirOwnSheets("opened again");
    ExpectSheetsInTheContourRange("opened again");
}

// The deck holds each material its elements use once: the two regions of one
// material share its row, and after the last material the solver's closing
// row (its material sets run to one past the materials). Read back and
// written again, it is the same deck.
TEST_F(DocWeldedThickness, TheDeckListsEachMaterialOnceAndReadsBackAsWritten)
{
    WeldThreeRegions();
    ASSERT_EQ(doc->WriteFormingDeck(), 0);
    const std::string written = ReadText(deck);
    QZVZviReader reader;
    reader.Read(deck);
    const QZVZviData& d = reader.GetData();
    ASSERT_EQ(d.materials.size(), 3u);
    EXPECT_EQ(d.control.MaterialCount(), 4);
    std::set<int> used;
    for (const ZviElement& e : d.elements) used.insert(std::abs(e.set));
    for (const ZviWeld& w : d.welds) used.insert(w.sets.begin(), w.sets.end());
    EXPECT_EQ(used, (std::set<int>{1, 2, 3}));
    const std::array<double, 3> gauges{0.8, 1.2, 1.5};
    for (std::size_t m = 0; m < gauges.size(); ++m) EXPECT_NEAR(d.materials[m].values[13], gauges[m] * kMm, 1e-6) << m;

    ASSERT_EQ(doc->OpenModel(deck), 0) << Messages(ui);
    ASSERT_EQ(doc->WriteFormingDeck(), 0);
    EXPECT_EQ(ReadText(deck), written);
}

}  // namespace weldedthickness
