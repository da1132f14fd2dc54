// Titles and units of the colour bar, and the display settings' defaults.
#include "ColourBarLegend.h"
#include "DisplaySettings.h"
#include "LightingOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewdisplay {
namespace {

TEST(ColourBarLegendTest, TitlesAndUnitsByQuantity)
{
    // Unit system 2 gives MM and MPa, 1 gives INCH and ksi. The strain flag changes the wording
    // for quantity 2, and quantities 5 and 40 get the plain "ColorBar" title.
    const struct {
        int quantity, units;
        bool trueStrain;
        const char* header;
    } cases[] = {
        {0, 2, false, "Thickness (MM)"},
        {0, 1, false, "Thickness (INCH)"},
        {2, 2, false, "Major Strain (engineering)"},
        {2, 2, true, "Major Strain (True Strain)"},
        {3, 1, false, "Equivalent Stress (ksi)"},
        {3, 2, false, "Equivalent Stress (MPa)"},
        {5, 2, false, "ColorBar"},
        {12, 2, false, "Safety Margin"},
        {21, 2, false, "Z Forming Displacement Z (MM)"},
        {36, 2, false, "Strain Energy Density"},
        {40, 2, false, "ColorBar"},
    };
    for (const auto& c : cases) {
        // A new legend for each case, so no title or unit carries over from the one before.
        ColourBarLegend legend;
        legend.SetResultType(c.quantity, c.units, c.trueStrain);
        EXPECT_EQ(legend.HeaderText(), c.header) << c.quantity;
    }
}

TEST(ColourBarLegendTest, UnitCodesAndLabels)
{
    ColourBarLegend legend;
    legend.SetUnit(100, true);
    EXPECT_EQ(legend.unitText, "MPa");
    // Code 7 is stored but leaves the text set by code 100 in place; passing false clears the
    // shown flag.
    legend.SetUnit(7, false);
    EXPECT_EQ(legend.unitText, "MPa");
    EXPECT_EQ(legend.unitCode, 7);
    EXPECT_FALSE(legend.HasFlag(ColourBarLegend::kUnitShown));
    legend.SetLabels({"a", "b"}, true);
    EXPECT_TRUE(legend.HasFlag(ColourBarLegend::kLabelsShown));
    // An empty list clears the flag even though true is passed.
    legend.SetLabels({}, true);
    EXPECT_FALSE(legend.HasFlag(ColourBarLegend::kLabelsShown));
}

// The value labels of the band edges: three decimals where they tell the
// edges apart, more where neighbours would read alike, and never two equal
// neighbours for a range wider than the flat limit.
TEST(ColourBarLegendTest, NeighbouringLabelsDiffer)
{
    // Five bands have six edges. From -20 to 10 the step is 30 / 5 = 6, and three decimals
    // suffice. From 0.0315 to 0.0346 it is 0.00062, so 0.03274 and 0.03336 would both read 0.033
    // and a fourth decimal is needed. The flat range at 0.5 keeps three decimals and equal labels.
    const struct {
        float minimum, maximum;
        std::vector<std::string> texts;
    } cases[] = {
        {-20.0f, 10.0f, {"-20.000", "-14.000", "-8.000", "-2.000", "4.000", "10.000"}},
        // A thickness of 0.8 to 0.88 mm shown in inches.
        {0.0315f, 0.0346f, {"0.0315", "0.0321", "0.0327", "0.0334", "0.0340", "0.0346"}},
        {1.0f, 1.00005f, {"1.00000", "1.00001", "1.00002", "1.00003", "1.00004", "1.00005"}},
        {0.5f, 0.5f, {"0.500", "0.500", "0.500", "0.500", "0.500", "0.500"}},
    };
    for (const auto& c : cases) {
        ColourBarLegend legend;
        // The number of colours sets the number of bands; their values don't matter here.
        legend.SetColours(nullptr, nullptr, std::vector<ColourBarLegend::Rgb>(5), false);
        legend.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(legend.BarTexts(), c.texts) << c.minimum << " to " << c.maximum;
    }
}

TEST(DisplaySettingsTest, NewSettingsDrawNothingAndStartWithPresetRangesForThreeQuantities)
{
    DisplaySettings s;
    EXPECT_EQ(s.displayStyle, -1);
    EXPECT_EQ(s.displayType, -1);
    EXPECT_EQ(s.resultQuantity, -1);
    // With no geometry requested the pass returns 0; setting geometryDisplay to 1 below turns that
    // into 4.
    EXPECT_EQ(s.BeginGeometryPass(), 0);
    // Mode 0 marks the preset ranges, held by quantities 0, 2 and 10; the others start at 1.
    for (int q = 0; q < kResultQuantities; ++q)
        EXPECT_EQ(s.rangeMode[q], q == 0 || q == 2 || q == 10 ? 0 : 1) << q;
    s.geometryDisplay = 1;
    EXPECT_EQ(s.BeginGeometryPass(), 4);
    s.ClearGeometryFlags();
    EXPECT_EQ(s.drawLines, 0);
}

TEST(DisplaySettingsTest, LightingResetChoosesTheShading)
{
    LightingOptions o;
    // Switched on before the resets to show that they keep it, while the argument of Reset ends up
    // in smoothShading.
    o.lightingOn = 1;
    EXPECT_EQ(o.Reset(0), 1);
    EXPECT_EQ(o.smoothShading, 0);
    EXPECT_EQ(o.ambient, 25);
    EXPECT_EQ(o.light0Diffuse, 70);
    o.Reset(1);
    EXPECT_EQ(o.smoothShading, 1);
    EXPECT_EQ(o.lightingOn, 1);
}

}  // namespace
}  // namespace viewdisplay
