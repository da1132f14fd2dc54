// Titles and units of the colour bar, and the display settings' defaults.
#include "ColourBarLegend.h"
#include "DisplaySettings.h"
#include "LightingOptions.h"

#include <gtest/gtest.h>

namespace viewdisplay {
namespace {

TEST(ColourBarLegendTest, TitlesAndUnitsByQuantity)
{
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
    legend.SetUnit(7, false);
    EXPECT_EQ(legend.unitText, "MPa");
    EXPECT_EQ(legend.unitCode, 7);
    EXPECT_FALSE(legend.HasFlag(ColourBarLegend::kUnitShown));
    legend.SetLabels({"a", "b"}, true);
    EXPECT_TRUE(legend.HasFlag(ColourBarLegend::kLabelsShown));
    legend.SetLabels({}, true);
    EXPECT_FALSE(legend.HasFlag(ColourBarLegend::kLabelsShown));
}

TEST(DisplaySettingsTest, NewSettingsDrawNothingAndStartWithPresetRangesForThreeQuantities)
{
    DisplaySettings s;
    EXPECT_EQ(s.displayStyle, -1);
    EXPECT_EQ(s.displayType, -1);
    EXPECT_EQ(s.resultQuantity, -1);
    EXPECT_EQ(s.BeginGeometryPass(), 0);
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
