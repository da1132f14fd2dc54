// The value range dialog on a document with results: the range modes, the
// preset, data and user ranges in the document's units, and the
// legend-format command that the frame gives the view.
#include "FrameFixture.h"
#include "DocTestAccess.h"

#include "CDrevantoDoc.h"
#include "CValueRangeDialog.h"
#include "DisplaySettings.h"
#include "DocLegendRange.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "ResultData.h"
#include "SkinResources.h"

#include <cmath>

namespace {

// A document showing a result, with one material 0.04 in thick, the preset
// ranges -20..10 % (thickness strain) and 0..40 % (major strain), and data
// and user ranges of thickness (in), stress (psi) and equivalent strain.
class LegendRangeTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        RegisterSkinResources();
        doc = std::make_unique<CDrevantoDoc>(ProgramPaths(dir.path() / "bin", dir.path() / "bin"));
        doc->m_partModel = std::make_unique<PartModel>();
        PartModel& model = *doc->m_partModel;
        QZVMaterial* material = QZVMaterial::Create();
        material->m_thickness = 0.04;
        model.m_materials.push_back(material);
        model.m_thicknessStrainRange = {-20.0, 10.0};
        model.m_majorStrainRange = {0.0, 40.0};
        model.m_results = new ResultData;
        results = model.m_results;
        Set(0, {0.03f, 0.05f}, {0.035f, 0.045f});
        Set(3, {0.0f, 20000.0f}, {0.0f, 50000.0f});
        Set(4, {0.0f, 0.2f}, {0.1f, 0.3f});
        DocTestAccess::Set(*doc, CDrevantoDoc::kFormingResultsLoaded, true);
        doc->m_displaySettings->displayType = kTypeContour;
    }
    void Set(int q, std::pair<float, float> data, std::pair<float, float> user)
    {
        const auto k = static_cast<std::size_t>(q);
        results->dataMin.values[k] = data.first;
        results->dataMax.values[k] = data.second;
        results->displayMin.values[k] = user.first;
        results->displayMax.values[k] = user.second;
    }
    void Show(int quantity, int mode, int units, int strainMeasure)
    {
        doc->m_displaySettings->resultQuantity = doc->m_resultQuantity = quantity;
        doc->m_displaySettings->rangeMode[static_cast<std::size_t>(quantity)] = mode;
        doc->m_units = units;
        doc->m_strainMeasure = strainMeasure;
    }

    std::unique_ptr<CDrevantoDoc> doc;
    ResultData* results = nullptr;
};

TEST_F(LegendRangeTest, RangesByModeInTheDocumentsUnits)
{
    // Each row: quantity, range mode, units (1 in, 2 mm), strain measure, the range shown.
    struct Case {
        int quantity, mode, units, strain;
        float minimum, maximum;
    } cases[] = {
        {0, 1, 2, 0, 0.762f, 1.27f},                                             // data range, mm
        {0, 2, 1, 0, 0.035f, 0.045f},                                            // user range, in
        {0, 2, 2, 0, 0.889f, 1.143f},                                            // user range, mm
        {0, 0, 2, 0, 0.04f * 0.8f * 25.4f, 0.04f * 1.1f * 25.4f},                // preset thickness
        {10, 0, 1, 0, -20.0f, 10.0f},                                            // preset thickness strain
        {2, 0, 1, 1, 0.0f, static_cast<float>(std::log(1.4))},                   // preset, true strain
        {3, 2, 2, 0, 0.0f, 344.75f},                                             // psi to MPa
        {3, 1, 1, 0, 0.0f, 20.0f},                                               // psi to ksi
        {4, 1, 1, 0, 0.0f, static_cast<float>((std::exp(0.2) - 1.0) * 100.0)},  // true strain to per cent
    };
    for (const Case& c : cases) {
        Show(c.quantity, c.mode, c.units, c.strain);
        DocLegendRange range(*doc);
        EXPECT_EQ(range.CurrentQuantity(), c.quantity);
        EXPECT_EQ(range.RangeMode(c.quantity), c.mode);
        float lo = -1.0f, hi = -1.0f;
        if (c.mode == 0)
            range.GetPresetRange(lo, hi);
        else
            range.GetLegendRange(lo, hi);
        EXPECT_NEAR(lo, c.minimum, 1e-4f) << c.quantity << " mode " << c.mode;
        EXPECT_NEAR(hi, c.maximum, 1e-4f * std::max(1.0f, c.maximum)) << c.quantity << " mode " << c.mode;
    }
}

TEST_F(LegendRangeTest, UserBoundsAreStoredInInternalUnits)
{
    // Each row: quantity, units, strain measure, typed maximum, stored maximum.
    struct Case {
        int quantity, units, strain;
        double typed;
        float stored;
    } cases[] = {{0, 2, 0, 1.27, 0.05f}, {0, 1, 0, 0.05, 0.05f}, {3, 2, 0, 344.75, 50000.13f},
                 {3, 1, 0, 50.0, 50000.0f}, {2, 1, 1, std::log(1.4), 40.0f}};
    for (const Case& c : cases) {
        Show(c.quantity, 2, c.units, c.strain);
        DocLegendRange range(*doc);
        range.SetUserMaximum(c.typed);
        range.SetUserMinimum(0.0);
        const auto k = static_cast<std::size_t>(c.quantity);
        EXPECT_NEAR(results->displayMax.values[k], c.stored, 1e-5f * c.stored) << c.quantity << " units " << c.units;
        EXPECT_FLOAT_EQ(results->displayMin.values[k], 0.0f);
        // Read back in the same units, the typed value returns.
        float lo = -1.0f, hi = -1.0f;
        range.GetLegendRange(lo, hi);
        EXPECT_NEAR(hi, c.typed, 1e-4 * std::max(1.0, c.typed)) << c.quantity << " units " << c.units;
    }
}

TEST_F(LegendRangeTest, ModesAndTheOutsideSwitchLiveInTheDisplaySettings)
{
    DisplaySettings& settings = *doc->m_displaySettings;
    Show(4, 1, 1, 0);
    DocLegendRange range(*doc);
    range.SetRangeMode(4, 2);
    EXPECT_EQ(settings.rangeMode[4], 2);
    range.SetShowOutsideRange(false);
    EXPECT_EQ(settings.showOutOfRange, 0);
    EXPECT_FALSE(range.ShowOutsideRange());

    // A quantity without a range of its own (none, or the blank) stores nothing.
    for (int q : {-1, 40}) {
        settings.resultQuantity = q;
        EXPECT_EQ(range.RangeMode(q), 1);
        range.SetRangeMode(q, 2);
        range.SetUserMaximum(5.0);
        float lo = 7.0f, hi = 8.0f;
        range.GetLegendRange(lo, hi);
        range.GetPresetRange(lo, hi);
        EXPECT_EQ(lo, 7.0f);
        EXPECT_EQ(hi, 8.0f);
    }
    // Without results the range stays as given and nothing is stored.
    settings.resultQuantity = 0;
    delete doc->m_partModel->m_results;
    doc->m_partModel->m_results = nullptr;
    float lo = 7.0f, hi = 8.0f;
    range.GetLegendRange(lo, hi);
    range.SetUserMaximum(5.0);
    EXPECT_EQ(lo, 7.0f);
    EXPECT_EQ(hi, 8.0f);
}

// The function the frame gives the GL view as its legend-format command.
TEST_F(LegendRangeTest, LegendFormatRunsTheDialogOnTheDocument)
{
    Show(0, 1, 2, 0);
    doc->m_viewRefitRequest = 0;
    bool shown = false;
    QString automatic;
    ::WhenShown<CValueRangeDialog>(shown, [&automatic](CValueRangeDialog& dialog) {
        automatic = dialog.GetDlgItemText(2381);
        dialog.SendCommand(2379);
        dialog.SetDlgItemText(2381, QStringLiteral("2.54"));
        dialog.NotifyFromControl(dialog.GetDlgItem(2381), ui::EN_CHANGE);
        dialog.SendCommand(2383);
    });
    EXPECT_EQ(RunLegendFormat(*doc, nullptr), ui::IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(automatic, QStringLiteral("1.270"));
    EXPECT_EQ(doc->m_displaySettings->rangeMode[0], 2);
    EXPECT_NEAR(results->displayMax.values[0], 0.1f, 1e-6f);
    // OK showed the result again.
    EXPECT_EQ(doc->m_viewRefitRequest, 1);
    EXPECT_EQ(doc->m_displaySettings->displayType, kTypeContour);

    // Abbrechen keeps the mode chosen while the dialog was open.
    ::WhenShown<CValueRangeDialog>(shown, [](CValueRangeDialog& dialog) {
        dialog.SendCommand(2378);
        dialog.SendCommand(2384);
    });
    EXPECT_EQ(RunLegendFormat(*doc, nullptr), ui::IDCANCEL);
    EXPECT_EQ(doc->m_displaySettings->rangeMode[0], 1);
}

}  // namespace
