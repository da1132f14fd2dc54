// The value range dialog against a fake legend-range model.
#include "UiTestEnvironment.h"

#include "CValueRangeDialog.h"
#include "SkinResources.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <array>

using namespace ui;

namespace {

// Gives each range its own numbers, so a displayed limit reveals its source: -0.5 to 0.5 is the
// preset, 1 to 9 the legend range, and 2 to 3 the user's limits until they are changed.
class FakeRanges : public LegendRangeModel {
public:
    int CurrentQuantity() const override { return quantity; }
    int RangeMode(int q) const override { return modes[q]; }
    void SetRangeMode(int q, int mode) override { modes[q] = mode; }
    bool ShowOutsideRange() const override { return outside; }
    void SetShowOutsideRange(bool show) override { outside = show; }
    void GetLegendRange(float& lo, float& hi) override
    {
        // Only mode 2 returns the user's limits. The other modes give the fixed 1 and 9.
        lo = modes[quantity] == 2 ? userMin : 1.0f;
        hi = modes[quantity] == 2 ? userMax : 9.0f;
    }
    void GetPresetRange(float& lo, float& hi) override
    {
        lo = -0.5f;
        hi = 0.5f;
    }
    void SetUserMaximum(double v) override { userMax = static_cast<float>(v); }
    void SetUserMinimum(double v) override { userMin = static_cast<float>(v); }
    void RedrawResult() override { ++redraws; }
    int quantity = 0;
    // One mode per quantity, indexed by its code, and all of them 0 at the start.
    std::array<int, 40> modes{};
    bool outside = false;
    float userMin = 2.0f, userMax = 3.0f;
    int redraws = 0;
};

class ValueRangeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
    }
    FakeRanges model;
};

TEST_F(ValueRangeDialogTest, PresetRangeOnlyForThicknessAndStrains)
{
    // Quantity 5 has no preset range. With stored mode 0 the dialog first fills in the preset
    // minimum, -0.500, and then corrects the mode to 1, so the text and the mode differ. With
    // stored mode 2 nothing is corrected and the user minimum 2.000 shows.
    struct Case {
        int quantity;
        int storedMode;
        bool presetEnabled;
        int shownMode;
        const char* minimum;  // shown by the stored mode, before the mode is corrected
    } cases[] = {{0, 0, true, 0, "-0.500"}, {10, 0, true, 0, "-0.500"}, {5, 0, false, 1, "-0.500"},
                 {5, 2, false, 2, "2.000"}};
    for (const Case& c : cases) {
        // The model outlives the single cases, and an earlier dialog may have changed the mode of
        // quantity 5, so both values are set again before each dialog.
        model.quantity = c.quantity;
        model.modes[c.quantity] = c.storedMode;
        CValueRangeDialog dialog(model);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.IsDlgItemEnabled(2377), c.presetEnabled) << c.quantity;
        EXPECT_EQ(model.modes[c.quantity], c.shownMode) << c.quantity;
        // The three mode buttons have consecutive ids, 2377 for mode 0 up to 2379 for mode 2.
        EXPECT_EQ(dialog.IsDlgButtonChecked(2377 + c.shownMode), 1) << c.quantity;
        EXPECT_EQ(dialog.GetDlgItemText(2382), QString::fromUtf8(c.minimum)) << c.quantity;
        EXPECT_EQ(dialog.IsDlgItemEnabled(2381), c.shownMode == 2) << c.quantity;
    }
}

TEST_F(ValueRangeDialogTest, TypedMaximumCountsOnlyInTheUserMode)
{
    model.quantity = 2;
    CValueRangeDialog dialog(model);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.SendCommand(2378));
    EXPECT_EQ(model.modes[2], 1);
    EXPECT_EQ(dialog.GetDlgItemText(2381), QStringLiteral("9.000"));
    // Setting the text and sending the change by hand plays the typing. In mode 1 the 7 is ignored
    // and the maximum keeps its initial 3.
    dialog.GetDlgItemAs<QLineEdit>(2381)->setText(QStringLiteral("7"));
    dialog.NotifyFromControl(dialog.GetDlgItem(2381), EN_CHANGE);
    EXPECT_FLOAT_EQ(model.userMax, 3.0f);

    // Mode 2 opens the maximum field, and from here a change reaches the model at once, before OK.
    dialog.SendCommand(2379);
    EXPECT_TRUE(dialog.IsDlgItemEnabled(2381));
    dialog.SetDlgItemText(2381, QStringLiteral("7.5"));
    dialog.NotifyFromControl(dialog.GetDlgItem(2381), EN_CHANGE);
    EXPECT_FLOAT_EQ(model.userMax, 7.5f);
    // A letter puts the previous text back and stores nothing new.
    dialog.SetDlgItemText(2381, QStringLiteral("7.5x"));
    dialog.NotifyFromControl(dialog.GetDlgItem(2381), EN_CHANGE);
    EXPECT_EQ(dialog.GetDlgItemText(2381), QStringLiteral("7.5"));
    EXPECT_FLOAT_EQ(model.userMax, 7.5f);

    // Cancel keeps the mode and the outside flag changed while the dialog was open.
    dialog.GetDlgItemAs<QAbstractButton>(2380)->click();
    EXPECT_TRUE(model.outside);
    dialog.SendCommand(2384);
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_EQ(model.modes[2], 2);
    // Changes made while the dialog is open ask for no redraw, and neither does the cancel.
    EXPECT_EQ(model.redraws, 0);
}

TEST_F(ValueRangeDialogTest, OkRedrawsTheResult)
{
    CValueRangeDialog dialog(model);
    ASSERT_TRUE(dialog.Create());
    dialog.SendCommand(2383);
    EXPECT_EQ(dialog.Result(), IDOK);
    // Confirming without any change still redraws once.
    EXPECT_EQ(model.redraws, 1);
}

}  // namespace
