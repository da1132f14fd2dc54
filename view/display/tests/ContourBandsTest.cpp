// Band bounds, node bands and node colours of the contour, without GL.
#include "ColourBarLegend.h"
#include "ContourBands.h"
#include "DisplaySettings.h"
#include "GlScene.h"
#include "MeshRenderer.h"
#include "ResultData.h"

#include <cmath>

namespace viewdisplay::test {
namespace {

TEST(ContourBandsTest, GeneralBoundsSplitTheRangeEvenly)
{
    const std::vector<float> b = BandBounds(3, 13, 0.8f, 1.2f);
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(b[0], -3.4028235e38f);
    EXPECT_EQ(b[15], 3.4028235e38f);
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(b[i + 1], 0.8f + i * (0.4f / 13.0f)) << i;
    EXPECT_NEAR(b[14], 1.2f, 1e-6f);
    const NodeBand nb = FindBand(3, b, 1.0f);
    EXPECT_EQ(nb.band, 7);
    EXPECT_NEAR(nb.fraction, 0.5f, 1e-4f);
}

TEST(ContourBandsTest, ZoneBoundsAndColours)
{
    const std::vector<float> b = BandBounds(13, 7, 0.0f, 0.0f);
    for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ(b[i], i - 1.5f) << i;
    const ContourPalette p = PaletteFor(13);
    const struct {
        float zone;
        std::array<float, 3> rgb;
    } cases[] = {{3.0f, {0.0f, 1.0f, 0.0f}}, {6.0f, {200 / 255.0f, 200 / 255.0f, 200 / 255.0f}},
                 {0.0f, {1.0f, 0.0f, 0.0f}}, {2.0f, {1.0f, 1.0f, 0.0f}}};
    for (const auto& c : cases) {
        const NodeBand nb = FindBand(13, b, c.zone);
        EXPECT_EQ(nb.band, static_cast<int>(c.zone));
        const auto rgb = BandColour(13, p, nb.band, nb.fraction);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(rgb[k], c.rgb[k]) << c.zone;
    }
    const std::vector<float> s = BandBounds(14, 6, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(s[1], -0.5f);
    EXPECT_NEAR(s[7], 5.5f, 1e-6f);
}

// A value is drawn in the colour the legend's bar shows at it: the bar runs
// from c0 at the range's lower bound to c13 at its upper one between its end
// bands, below-range c0 and above-range c14. (Drawn one colour up, c(j) to
// c(j+1) in band j, every value read one band higher off the legend.)
TEST(ContourBandsTest, ValuesShowTheColourOfTheLegendAtThem)
{
    const ContourPalette p = PaletteFor(3);
    const std::vector<float> b = BandBounds(3, 13, 0.0f, 1.3f);
    const auto colourAt = [&](float v) {
        const NodeBand nb = FindBand(3, b, v);
        return BandColour(3, p, nb.band, nb.fraction);
    };
    const auto expect = [&](float v, const Rgb& c, const char* what) {
        const auto rgb = colourAt(v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k] * 255.0f, c[k], 0.01f) << what << " " << v;
    };
    expect(-5.0f, p.colours[0], "below the range: the bar's bottom band");
    expect(0.0f, p.colours[0], "the lower bound");
    expect(0.5f, p.colours[5], "a band edge");
    expect(1.3f, p.colours[13], "the upper bound");
    expect(7.0f, p.colours[14], "above the range: the bar's top band");
    // Inside a band, between the colours of its edges.
    const auto mid = colourAt(0.55f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mid[k] * 255.0f, (p.colours[5][k] + p.colours[6][k]) / 2.0f, 0.01f) << k;
}

TEST(ContourBandsTest, PickedEntriesDimOrBlackenTheRest)
{
    EXPECT_EQ(PickFactor(3, 5, -1), 1.0f);
    EXPECT_EQ(PickFactor(3, 5, 5), 1.0f);
    EXPECT_EQ(PickFactor(3, 4, 5), 0.0f);
    EXPECT_EQ(PickFactor(13, 3, 34), 1.0f);   // zone 3 <-> code 34
    EXPECT_EQ(PickFactor(13, 2, 34), 0.35f);
    EXPECT_EQ(PickFactor(13, 6, 31), 1.0f);
    EXPECT_EQ(PickFactor(14, 0, 36), 1.0f);
    EXPECT_EQ(PickFactor(14, 1, 30), 1.0f);  // no zone picked
}

TEST(ContourBandsTest, StrainConversions)
{
    EXPECT_NEAR(ConvertForDisplay(2, 10.0f, true), std::log(1.1), 1e-6);
    EXPECT_EQ(ConvertForDisplay(1, -99.0f, true), -5.0f);
    EXPECT_EQ(ConvertForDisplay(2, 10.0f, false), 10.0f);
    EXPECT_NEAR(ConvertForDisplay(4, std::log(1.2f), false), 20.0f, 1e-4f);
    EXPECT_NEAR(ConvertForDisplay(4, 0.2f, true), 0.2f, 1e-7f);
}

// The banding of a node list: node values set on the plate's result data land
// in the bands of the legend range, with the node colours and the legend's
// colours made alongside.
TEST(ContourBandsTest, SetupBandsANodeListByTheLegendRange)
{
    auto plate = MakePlate(2, 2.0);
    ContourCase contour(*plate, 3, 0.8f, 1.2f);
    const float values[] = {-1.0f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 0.95f, 1.05f};
    ASSERT_EQ(contour.results.nodes.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) contour.results.nodes[i]->values.values[3] = values[i];
    contour.Setup();
    auto& renderer = contour.renderer;
    auto& results = contour.results;
    auto& settings = contour.settings;
    auto& legend = contour.legend;
    const std::vector<float> b = BandBounds(3, 13, 0.8f, 1.2f);
    ASSERT_EQ(renderer->NodeBands().size(), 9u);
    ASSERT_EQ(renderer->NodeColours().size(), 27u);
    for (std::size_t i = 0; i < 9; ++i) {
        const NodeBand& nb = renderer->NodeBands()[i];
        const float v = values[i];
        EXPECT_LE(b[nb.band], v) << i;
        EXPECT_LT(v, b[nb.band + 1]) << i;
        EXPECT_NEAR(nb.fraction, (v - b[nb.band]) / (b[nb.band + 1] - b[nb.band]), 1e-5f) << i;
    }
    EXPECT_EQ(renderer->NodeBands()[0].band, 0);
    EXPECT_EQ(renderer->NodeBands()[6].band, 14);
    // Legend: 15 colours, above = c14, below = c0.
    EXPECT_EQ(legend.colours.size(), 15u);
    EXPECT_EQ(legend.aboveColour, (Rgb{255, 0, 0}));
    EXPECT_EQ(legend.belowColour, (Rgb{0, 0, 255}));

    // Picking band 7 leaves only its nodes coloured.
    results.pickedLegendEntry = 7;
    renderer->SetupContour(results, settings, legend, false);
    for (std::size_t i = 0; i < 9; ++i) {
        const float sum = renderer->NodeColours()[3 * i] + renderer->NodeColours()[3 * i + 1] +
                          renderer->NodeColours()[3 * i + 2];
        EXPECT_EQ(sum > 0.0f, renderer->NodeBands()[i].band == 7) << i;
    }
}

// Node values are held in inches and psi while the legend's range is in the
// display unit: a thickness of 0.04 in lies in the middle of a 0.9..1.1 mm
// range, a stress of 50,000 psi in the middle of 300..390 MPa or 40..60 ksi.
TEST(ContourBandsTest, HeldValuesAreBandedInTheDisplayUnit)
{
    struct Case {
        int quantity;
        int units;
        float held, lo, hi;
    };
    const Case cases[] = {
        {0, 2, 0.04f, 0.9f, 1.1f},          // 1.016 mm
        {0, 1, 0.04f, 0.03f, 0.05f},        // inches stay
        {3, 2, 50000.0f, 300.0f, 390.0f},   // 344.75 MPa
        {3, 1, 50000.0f, 40.0f, 60.0f},     // 50 ksi
        {20, 2, 0.5f, 12.0f, 13.4f},        // 12.7 mm
    };
    auto plate = MakePlate(1, 1.0);
    for (const Case& c : cases) {
        ContourCase contour(*plate, c.quantity, c.lo, c.hi);
        for (auto& node : contour.results.nodes) node->values.values[static_cast<std::size_t>(c.quantity)] = c.held;
        contour.renderer->SetupContour(contour.results, contour.settings, contour.legend, false, c.units);
        for (const NodeBand& nb : contour.renderer->NodeBands()) {
            EXPECT_GE(nb.band, 6) << c.quantity << " in unit system " << c.units;
            EXPECT_LE(nb.band, 8) << c.quantity << " in unit system " << c.units;
        }
    }
}

TEST(ContourBandsTest, ZoneLegendGetsTableColoursAndZoneTexts)
{
    auto plate = MakePlate(1, 1.0);
    ContourCase contour(*plate, 14);
    contour.Setup();
    const ColourBarLegend& legend = contour.legend;
    EXPECT_EQ(legend.colours.size(), 6u);
    EXPECT_FALSE(legend.HasFlag(ColourBarLegend::kGradient));
    ASSERT_EQ(legend.labels.size(), 6u);
    EXPECT_EQ(legend.labels[0], "Reissen");
    EXPECT_EQ(legend.labels[5], "geringe Verstreckung");
    EXPECT_TRUE(legend.HasFlag(ColourBarLegend::kLabelsShown));

    // The next value contour on the same legend labels its bands with numbers.
    for (int q : {2, 13, 0}) {
        ContourCase next(*plate, q, 0.0f, 1.0f);
        next.legend = legend;
        next.Setup();
        EXPECT_EQ(next.legend.labels.empty(), q != 13) << q;
        EXPECT_EQ(next.legend.HasFlag(ColourBarLegend::kLabelsShown), q == 13) << q;
    }
}

}  // namespace
}  // namespace viewdisplay::test
