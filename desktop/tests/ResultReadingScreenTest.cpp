// Where the user reads a result off the screen, on an X server of the test's
// own, at the scale the test is run with (1 and 1.5): on the example cup
// welded from a base sheet of 0.8 mm and regions of AA5182-O 1.2 mm and DC04
// 1.8 and 2.0 mm, the thickness contour drawn at a node is the colour the
// colour bar drawn beside it gives the read-out there, in every region, in
// millimetres and in inches; clicks a few pixels apart on a region each read a
// value, and a click beside the part says that no element lies there.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CMainFrame.h"
#include "ColourBarLegend.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "KernelAdapters.h"
#include "MaterialRecord.h"
#include "NodeSheet.h"
#include "PartModel.h"
#include "PrivateScreen.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVZviData.h"
#include "QZVZviReader.h"
#include "ResultData.h"
#include "SkinBars.h"
#include "ThicknessEntry.h"
#include "UiTestEnvironment.h"
#include "ViewMouse.h"
#include "WeldedRegions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using frametest::ExampleOnScreen;
using frametest::kLimitMs;

constexpr double kMm = 1.0 / 25.4;

// A material of the example database at a gauge (millimetres).
QZVMaterial* DatabaseMaterial(const char* file, const char* name, double gauge)
{
    MaterialRecord record;
    record.SetTypeName(name);
    if (record.ReadPropertyFile(fs::path(DREVANTO_SOURCE_DIR "/examples/materials") / file, 1) != 0) return nullptr;
    QZVMaterial* material = MakeKernelMaterial(record);
    if (material) material->m_thickness = gauge * kMm;
    return material;
}

// The number after "Dicke = " in a read-out; NaN without one.
double ThicknessRead(const std::string& text)
{
    const std::size_t at = text.find("Dicke = ");
    double value = std::nan("");
    if (at == std::string::npos || std::sscanf(text.c_str() + at + 8, "%lf", &value) != 1) return std::nan("");
    return value;
}

// The colour bar as the view draws it at the right edge of its picture: a
// band 20 pixels wide ending 5 pixels from the edge; below the title's row
// the bands of the legend's colours, the value range from the bottom edge of
// the top band (the maximum) to the top edge of the bottom band (the
// minimum). The value whose colour on the bar is nearest a colour, found
// along the bar's middle column.
struct DrawnBar {
    DrawnBar(const QImage& picture, const viewdisplay::ColourBarLegend& legend, double ratio) : image(picture)
    {
        const int W = picture.width(), H = picture.height();
        const int ch = static_cast<int>(std::lround(10 * ratio));
        const double n = static_cast<double>(legend.colours.size());
        const double k = H - ch - 20.0, a = (H - ch - 25.0) / n;
        // Rows from the top of the picture.
        maximumRow = H - (k - a);
        minimumRow = H - (k - (n - 1) * a);
        column = W - 15;
        lo = legend.minimum;
        hi = legend.maximum;
    }
    double ValueOfColour(const uitest::Rgb& c) const
    {
        int best = -1, bestDistance = 1 << 30;
        for (int row = static_cast<int>(std::ceil(maximumRow)) + 1; row < static_cast<int>(minimumRow) - 1; ++row) {
            const uitest::Rgb b = uitest::PixelAt(image, column, row);
            const int d = std::abs(b.r - c.r) + std::abs(b.g - c.g) + std::abs(b.b - c.b);
            if (d < bestDistance) {
                bestDistance = d;
                best = row;
            }
        }
        if (best < 0 || bestDistance > 60) return std::nan("");
        return lo + (minimumRow - (best + 0.5)) / (minimumRow - maximumRow) * (hi - lo);
    }
    const QImage& image;
    double maximumRow = 0, minimumRow = 0;
    int column = 0;
    double lo = 0, hi = 0;
};

class WeldedCupOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (xwdtest::NoPrivateScreen()) GTEST_SKIP() << xwdtest::PrivateScreenError();
        screen = std::make_unique<ExampleOnScreen>("reading-welded", "square_cup.zvi",
                                                   std::initializer_list<const char*>{".zvi"});
        ASSERT_TRUE(screen->Start());
        PartModel& model = Model();
        model.m_materials.front()->m_thickness = 0.8 * kMm;
        QZVMaterial* aluminium = DatabaseMaterial("matprp.aa5182", "AA5182-O", 1.2);
        QZVMaterial* steel = DatabaseMaterial("matprp.dc04", "DC04", 1.8);
        QZVMaterial* thicker = DatabaseMaterial("matprp.dc04", "DC04", 2.0);
        ASSERT_TRUE(aluminium && steel && thicker);
        ASSERT_TRUE(weldedregions::WeldThreeRegions(model, {aluminium, steel, thicker}));
        Doc().WeldedBlanksChanged();
        // "Dicke": solved, and the contour shown.
        Frame().SendCommand(frameid::kThickness);
        ASSERT_TRUE(uitest::RunUntil(
            [&] {
                return Frame().m_childProcess == 0 && Model().m_results != nullptr && Doc().FormingResultsCurrent();
            },
            4 * kLimitMs));
        ASSERT_EQ(Doc().m_displaySettings->resultQuantity, 0);
        QZVZviReader deck;
        deck.Read(Doc().m_deckPath);
        std::vector<double> gauges;
        for (const auto& m : deck.GetData().materials) gauges.push_back(std::round(m.values[13] / kMm * 10.0) / 10.0);
        ASSERT_EQ(gauges, (std::vector<double>{0.8, 1.2, 1.8, 2.0}));
    }

    CMainFrame& Frame() { return screen->Frame(); }
    CDrevantoDoc& Doc() { return screen->Doc(); }
    PartModel& Model() { return *Doc().m_partModel; }
    view::CDrevantoView& View() { return screen->View(); }
    std::string ReadOut() { return Frame().m_wndPromptBar->GetPaneText(0).toStdString(); }
    // The view's picture once its camera came to rest (a result display fits
    // the view to the part, moving the camera over a few frames).
    QImage SettledPicture()
    {
        if (!uitest::RunUntil([&] { return View().Core().AnimationDone(); }, kLimitMs)) return {};
        return screen->Picture();
    }

    // The view's device pixel of a node, x from the left and y from the top of its picture.
    QPoint PixelOf(int node, int height)
    {
        const float* p = Model().m_results->nodes[static_cast<std::size_t>(node)]->part;
        double x = 0, y = 0, depth = 0;
        Doc().m_viewState.Project(p[0], p[1], p[2], x, y, depth);
        return {static_cast<int>(std::floor(x)), height - 1 - static_cast<int>(std::floor(y))};
    }
    // Every pixel within two of the node's shows one of the node's elements:
    // no edge of the part, nor another part of it in front, lies that near
    // (where a pixel may show either side of it).
    bool OwnElementsAround(int node, QPoint pixel, int height)
    {
        const std::vector<int>& own = Model().m_results->nodes[static_cast<std::size_t>(node)]->elements;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const CDrevantoDoc::ResultProbe probe =
                    Doc().ProbeResultAt(pixel.x() + dx, height - 1 - pixel.y() - dy);
                if (std::find(own.begin(), own.end(), probe.element) == own.end()) return false;
            }
        return true;
    }
    // The area in device pixels an element covers in the view.
    double ProjectedArea(const ElementResult& element)
    {
        std::vector<std::array<double, 2>> corners;
        for (int k = 0; k < element.cornerCount && k < static_cast<int>(element.nodes.size()); ++k) {
            const float* p = Model().m_results->nodes[static_cast<std::size_t>(element.nodes[k] - 1)]->part;
            double x = 0, y = 0, depth = 0;
            Doc().m_viewState.Project(p[0], p[1], p[2], x, y, depth);
            corners.push_back({x, y});
        }
        double twice = 0.0;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % corners.size()];
            twice += a[0] * b[1] - b[0] * a[1];
        }
        return std::fabs(twice) / 2.0;
    }
    // The cursor over the view at the point of the window system's nearest a
    // device pixel (it places the cursor on whole points, which a scale of
    // 1.5 spreads over the device pixels): the device pixel it is over.
    QPoint Hover(QPoint pixel)
    {
        const qreal ratio = View().devicePixelRatioF();
        const QPoint at(static_cast<int>(std::lround(pixel.x() / ratio)),
                        static_cast<int>(std::lround(pixel.y() / ratio)));
        frametest::ViewMouse mouse(View(), QPointF(at));
        mouse.Move();
        return {static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)};
    }
    // Nodes of each sheet (by its gauge in tenths of a millimetre), one
    // element away from the weld lines (the thickness jumps across them),
    // whose pixel shows the element they belong to, on elements seen face
    // on (a pixel takes in a sliver of an element seen edge on whole).
    std::map<int, std::vector<int>> VisibleNodesBySheet(const QImage& picture)
    {
        std::map<int, std::vector<int>> nodes;
        const PartModel& model = Model();
        const QZVFEModel& part = *model.m_fePart;
        const ResultData& results = *model.m_results;
        for (int i = 0; i < part.GetNodeCount() && i < static_cast<int>(results.nodes.size()); ++i) {
            const double sheet = SheetThicknessAtNode(model, i);
            bool weld = false;
            for (const QZVElement* element : part.GetNode(i)->GetElements())
                for (int k = 0; k < element->GetNodeCount(); ++k)
                    for (const QZVElement* around : element->GetNode(k)->GetElements())
                        weld = weld || !thickness::SameThickness(around->GetMaterial()->m_thickness, sheet);
            if (weld) continue;
            const QPoint pixel = PixelOf(i, picture.height());
            if (pixel.x() < 10 || pixel.y() < 10 || pixel.x() > picture.width() * 4 / 5 ||
                pixel.y() > picture.height() - 10)
                continue;
            const CDrevantoDoc::ResultProbe probe = Doc().ProbeResultAt(pixel.x(), picture.height() - 1 - pixel.y());
            if (probe.at != CDrevantoDoc::ResultProbe::At::Element) continue;
            const ElementResult& element = *results.elements[static_cast<std::size_t>(probe.element - 1)];
            if (std::find(element.nodes.begin(), element.nodes.end(), i + 1) == element.nodes.end()) continue;
            bool faceOn = true;
            for (const int e : results.nodes[static_cast<std::size_t>(i)]->elements)
                faceOn = faceOn && ProjectedArea(*results.elements[static_cast<std::size_t>(e - 1)]) > 60.0;
            if (!faceOn) continue;
            nodes[static_cast<int>(std::lround(sheet / kMm * 10.0))].push_back(i);
        }
        return nodes;
    }

    std::unique_ptr<ExampleOnScreen> screen;
};

// At nodes of every sheet the contour's colour is the colour the bar beside
// it shows at the thickness read out there: read back off the bar, within
// half a band of the read-out; in millimetres and in inches.
TEST_F(WeldedCupOnScreen, TheContourAtANodeIsTheBarsColourOfItsReadOut)
{
    const viewdisplay::ColourBarLegend& legend = View().Core().Legend();
    for (const int units : {2, 1}) {
        SCOPED_TRACE(units == 2 ? "millimetres" : "inches");
        Doc().m_units = units;
        Frame().SendCommand(frameid::kThickness);
        const QImage picture = SettledPicture();
        ASSERT_FALSE(picture.isNull());
        const DrawnBar bar(picture, legend, View().devicePixelRatioF());
        const double band = (bar.hi - bar.lo) / 13.0;
        const std::map<int, std::vector<int>> sheets = VisibleNodesBySheet(picture);
        ASSERT_EQ(sheets.size(), 4u);
        for (const auto& [gauge, nodes] : sheets) {
            SCOPED_TRACE("sheet of " + std::to_string(gauge / 10.0) + " mm");
            ASSERT_GE(nodes.size(), 5u);
            int compared = 0;
            for (std::size_t k = 0; k < nodes.size() && compared < 8;
                 k += std::max<std::size_t>(1, nodes.size() / 16)) {
                if (!OwnElementsAround(nodes[k], PixelOf(nodes[k], picture.height()), picture.height())) continue;
                Frame().m_wndPromptBar->SetPaneText(0, QString());
                const QPoint pixel = Hover(PixelOf(nodes[k], picture.height()));
                ASSERT_TRUE(uitest::RunUntil([&] { return !std::isnan(ThicknessRead(ReadOut())); }, kLimitMs))
                    << ReadOut();
                const double read = ThicknessRead(ReadOut());
                const double drawn = bar.ValueOfColour(uitest::PixelAt(picture, pixel.x(), pixel.y()));
                ASSERT_FALSE(std::isnan(drawn)) << "node " << nodes[k] + 1 << ": a colour not on the bar";
                EXPECT_NEAR(drawn, read, 0.5 * band) << "node " << nodes[k] + 1 << " read out as " << ReadOut();
                ++compared;
            }
            EXPECT_GE(compared, 5);
        }
    }
}

// Nine clicks 4 pixels apart inside a region each read the value at their own
// point (not that of the node nearest them: nine values); a click beside the
// part says no element lies there.
// (A click shows the result again, which fits the view anew: each click is
// aimed anew at its place about the node.)
TEST_F(WeldedCupOnScreen, EveryClickOnTheRegionReadsAValue)
{
    QImage picture = SettledPicture();
    ASSERT_FALSE(picture.isNull());
    const std::map<int, std::vector<int>> sheets = VisibleNodesBySheet(picture);
    ASSERT_FALSE(sheets.empty());
    const std::vector<int>& nodes = sheets.begin()->second;
    ASSERT_FALSE(nodes.empty());
    const int node = nodes[nodes.size() / 2];
    const qreal ratio = View().devicePixelRatioF();
    std::vector<double> read;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const QPoint centre = PixelOf(node, picture.height());
            const QPoint pixel(centre.x() + 4 * i, centre.y() + 4 * j);
            frametest::ViewMouse mouse(View(), QPointF(pixel) / ratio);
            Frame().m_wndPromptBar->SetPaneText(0, QString());
            mouse.Click(600);
            ASSERT_TRUE(uitest::RunUntil([&] { return !ReadOut().empty(); }, kLimitMs));
            read.push_back(ThicknessRead(ReadOut()));
            EXPECT_FALSE(std::isnan(read.back()))
                << "a click at " << pixel.x() << ", " << pixel.y() << ": " << ReadOut();
            picture = SettledPicture();
            ASSERT_FALSE(picture.isNull());
        }
    std::sort(read.begin(), read.end());
    EXPECT_GE(std::unique(read.begin(), read.end()) - read.begin(), 8);

    frametest::ViewMouse beside(View(), QPointF(4.0, 4.0));
    beside.Click(600);
    EXPECT_TRUE(uitest::RunUntil(
        [&] { return ReadOut() == "Kein Ergebnis: hier liegt kein Element des Teils."; }, kLimitMs))
        << ReadOut();
}

}  // namespace
