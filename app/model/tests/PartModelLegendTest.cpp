// Legend ranges in display units, typed values back to internal units,
// preset ranges and force-level texts.

#include "PartModel.h"
#include "QZVMaterial.h"
#include "ResultData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void SetRange(ResultRange& r, int q, float v)
{
    r.values.resize(kResultQuantities, 0.0f);
    r.values[static_cast<std::size_t>(q)] = v;
}

}  // namespace

TEST(PartModelLegend, RangesInDisplayUnits)
{
    struct Case {
        int quantity, mode, units, strainMode;
        float lo, hi;
        float wantLo, wantHi;
    };
    const Case cases[] = {
        {3, 2, 2, 0, 0.0f, 50000.0f, 0.0f, 344.75f},
        {3, 2, 1, 0, 0.0f, 50000.0f, 0.0f, 50.0f},
        {3, 1, 1, 0, 1000.0f, 2000.0f, 1.0f, 2.0f},
        {2, 1, 1, 1, 0.0f, 40.0f, 0.0f, 0.33647224f},
        {4, 2, 1, 0, 0.0f, 0.2f, 0.0f, 22.140276f},
        {0, 1, 2, 0, 0.03f, 0.04f, 0.762f, 1.016f},
        {21, 2, 1, 0, -1.0f, 1.0f, -1.0f, 1.0f},
        {12, 1, 2, 1, -5.0f, 5.0f, -5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quantity " << c.quantity << " units " << c.units);
        PartModel model;
        model.m_results = new ResultData;
        ResultData& r = *model.m_results;
        SetRange(c.mode == 1 ? r.dataMin : r.displayMin, c.quantity, c.lo);
        SetRange(c.mode == 1 ? r.dataMax : r.displayMax, c.quantity, c.hi);
        model.m_currentQuantity = c.quantity;
        model.m_rangeMode[static_cast<std::size_t>(c.quantity)] = c.mode;
        float lo = 0.0f, hi = 0.0f;
        model.GetLegendRange(lo, hi, c.units, c.strainMode);
        EXPECT_NEAR(lo, c.wantLo, 1e-5f * (1.0f + std::fabs(c.wantLo)));
        EXPECT_NEAR(hi, c.wantHi, 1e-5f * (1.0f + std::fabs(c.wantHi)));
    }
    // Without a range mode the given values are only converted.
    PartModel model;
    model.m_currentQuantity = 3;
    float lo = 1000.0f, hi = 3000.0f;
    model.GetLegendRange(lo, hi, 1, 0);
    EXPECT_FLOAT_EQ(lo, 1.0f);
    EXPECT_FLOAT_EQ(hi, 3.0f);
}

TEST(PartModelLegend, TypedValuesBackToInternalUnits)
{
    PartModel model;
    model.m_currentQuantity = 3;
    EXPECT_NEAR(model.ConvertLegendValue(344.75, 2, 0), 50000.13, 0.01);
    EXPECT_DOUBLE_EQ(model.ConvertLegendValue(50.0, 1, 0), 50000.0);
    model.m_currentQuantity = 4;
    EXPECT_NEAR(model.ConvertLegendValue(22.140275816, 1, 0), 0.2, 1e-9);
    model.m_currentQuantity = 2;
    EXPECT_NEAR(model.ConvertLegendValue(std::log(1.4), 1, 1), 40.0, 1e-9);
    EXPECT_DOUBLE_EQ(model.ConvertLegendValue(40.0, 1, 0), 40.0);
    model.m_currentQuantity = 0;
    EXPECT_DOUBLE_EQ(model.ConvertLegendValue(25.4, 2, 0), 1.0);
    EXPECT_DOUBLE_EQ(model.ConvertLegendValue(25.4, 1, 0), 25.4);
}

TEST(PartModelLegend, PresetRanges)
{
    PartModel model;
    for (double t : {0.03, 0.05}) {
        model.m_materials.push_back(QZVMaterial::Create());
        model.m_materials.back()->m_thickness = t;
    }
    model.m_thicknessStrainRange = {-98.0, -97.9};
    model.m_currentQuantity = 0;
    double lo = 0.0, hi = 0.0;
    model.GetPresetStrainRange(lo, hi, 1, 0);
    // The two sheets of a welded blank in one range: the thinner at the low
    // preset, the thicker at the high one.
    EXPECT_NEAR(lo, 0.03 * std::exp(-3.91), 1e-15);
    EXPECT_NEAR(lo / 0.03, 0.02004, 1e-5);
    EXPECT_NEAR(hi, 0.05 * 0.021, 1e-15);
    model.GetPresetStrainRange(lo, hi, 2, 0);
    EXPECT_NEAR(hi, 25.4 * 0.05 * 0.021, 1e-13);
    EXPECT_NEAR(model.m_thicknessRange[1], 0.05 * 0.021, 1e-15);
    // No presets (0 .. 0): an empty range over two sheets too, which the contour takes as none.
    model.m_thicknessStrainRange = {0.0, 0.0};
    model.GetPresetStrainRange(lo, hi, 1, 0);
    EXPECT_EQ(lo, hi);

    model.m_majorStrainRange = {0.0, 40.0};
    model.m_currentQuantity = 2;
    model.GetPresetStrainRange(lo, hi, 1, 1);
    EXPECT_NEAR(hi, std::log(1.4), 1e-12);
    model.GetPresetStrainRange(lo, hi, 1, 0);
    EXPECT_EQ(hi, 40.0);
    model.m_currentQuantity = 3;
    lo = 7.0;
    model.GetPresetStrainRange(lo, hi, 1, 0);
    EXPECT_EQ(lo, 7.0);
    EXPECT_EQ(UnitText(1), "in");
    EXPECT_EQ(UnitText(2), "mm");
    EXPECT_EQ(UnitText(3), "");
}

TEST(PartModelLegend, ForceLevelTexts)
{
    const std::pair<int, const char*> cases[] = {
        {24, "gering"}, {25, "gering bis mittel"}, {48, "gering bis mittel"}, {49, "mittel"},
        {50, "mittel"}, {51, "mittel bis hoch"}, {74, "mittel bis hoch"}, {75, "hoch"}, {0, "gering"}, {100, "hoch"}};
    for (const auto& [level, text] : cases) EXPECT_EQ(ForceLevelText(level), text) << level;
}

// The contour's range: an empty preset (the default 0..0, or a quantity
// without a preset) shows the data range; a real preset and the other range
// modes stay as they are; without data of the quantity the preset is kept.
TEST(PartModelLegend, EmptyPresetFallsBackToTheDataRange)
{
    struct Case {
        int quantity, mode, units;
        std::array<double, 2> preset;
        float dataLo, dataHi;
        float wantLo, wantHi;
    };
    const Case cases[] = {
        {2, 0, 2, {0.0, 0.0}, 1.0f, 77.0f, 1.0f, 77.0f},            // default major-strain preset
        {0, 0, 2, {0.0, 0.0}, 0.025f, 0.035f, 0.635f, 0.889f},      // thickness in mm from inches
        {10, 0, 1, {0.0, 0.0}, -21.0f, 3.0f, -21.0f, 3.0f},         // thinning
        {1, 0, 1, {0.0, 0.0}, -12.0f, 4.0f, -12.0f, 4.0f},          // no preset at all
        {2, 0, 1, {0.0, 40.0}, 1.0f, 77.0f, 0.0f, 40.0f},           // a real preset holds
        {2, 0, 1, {0.0, 0.0}, 1e30f, -1e30f, 0.0f, 0.0f},           // no data of the quantity
        {2, 1, 1, {0.0, 0.0}, 1.0f, 77.0f, 1.0f, 77.0f},            // automatic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quantity " << c.quantity << " mode " << c.mode);
        PartModel model;
        model.m_materials.push_back(QZVMaterial::Create());
        model.m_materials.back()->m_thickness = 0.8 / 25.4;
        model.m_majorStrainRange = c.preset;
        model.m_thicknessStrainRange = c.preset;
        model.m_results = new ResultData;
        SetRange(model.m_results->dataMin, c.quantity, c.dataLo);
        SetRange(model.m_results->dataMax, c.quantity, c.dataHi);
        model.m_currentQuantity = c.quantity;
        model.m_rangeMode[static_cast<std::size_t>(c.quantity)] = c.mode;
        float lo = 0.0f, hi = 0.0f;
        model.GetContourRange(lo, hi, c.units, 0);
        EXPECT_NEAR(lo, c.wantLo, 1e-4f * (1.0f + std::fabs(c.wantLo)));
        EXPECT_NEAR(hi, c.wantHi, 1e-4f * (1.0f + std::fabs(c.wantHi)));
    }
}
