// The preferences and units dialogs driven off screen.
#include "UiTestEnvironment.h"
#include "ControlLayout.h"

#include "CPreferencesDialogAdv.h"
#include "CUnitsDialog.h"
#include "SkinResources.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace ui;

namespace {

class SettingsDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
    }
};

// Presses the button itself, so its own toggling runs as well as the dialog's handler. The id must
// name a SkinButton, because the pointer is used without a check.
void Click(Wnd& w, int id) { w.GetDlgItemAs<SkinButton>(id)->click(); }

TEST_F(SettingsDialogsTest, CancelKeepsRadioChoicesAndDropsCheckBoxes)
{
    CPreferencesDialogAdv dialog;
    // The members are set before DoModal because the controls take their first state from them:
    // format 0 shows as button 1257, strain measure 1 as button 1364.
    dialog.m_exportFormat = 0;
    dialog.m_exportOrientation = 1;
    dialog.m_smoothShading = 1;
    dialog.m_smoothedCut = 1;
    dialog.m_strainMeasure = 1;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.IsDlgButtonChecked(1257), 1);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1294), 1);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1269), 1);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1364), 1);
        Click(dialog, 1258);  // "Umriss"
        Click(dialog, 1269);  // "geglättet" off
        Click(dialog, 2341);  // "geglätteter Zuschnitt" off
        Click(dialog, 1364);  // already chosen "logarithmisch"
        // A second press on a chosen radio button must leave it checked, although the button alone
        // would toggle off.
        EXPECT_EQ(dialog.IsDlgButtonChecked(1364), 1);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1363), 0);
        EXPECT_EQ(dialog.IsDlgButtonChecked(1257), 0);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The radio choice went into its member at the click, so format 1 outlives the cancel. The two
    // check boxes were switched off on screen only and are still 1 here, since their members
    // change on OK.
    EXPECT_EQ(dialog.m_exportFormat, 1);
    EXPECT_EQ(dialog.m_strainMeasure, 1);
    EXPECT_EQ(dialog.m_smoothShading, 1);
    EXPECT_EQ(dialog.m_smoothedCut, 1);
    EXPECT_EQ(dialog.m_exportOrientation, 1);
}

TEST_F(SettingsDialogsTest, OkTakesTheCheckBoxes)
{
    CPreferencesDialog dialog;
    EXPECT_EQ(dialog.m_exportOrientation, -1);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.IsDlgButtonChecked(1294), 1);  // any orientation but 0 shows "Original"
    EXPECT_EQ(dialog.IsDlgButtonChecked(1337), 1);
    // Three settings are changed, but no orientation button is touched. The orientation must
    // therefore still be -1 after OK, even though it was displayed as "Original".
    Click(dialog, 1213);
    Click(dialog, 1336);
    Click(dialog, 1339);
    dialog.SendCommand(IDOK);
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.m_includeStandardCut, 1);
    EXPECT_EQ(dialog.m_backgroundGradient, 0);
    EXPECT_EQ(dialog.m_animationOff, 1);
    EXPECT_EQ(dialog.m_exportOrientation, -1);
}

TEST_F(SettingsDialogsTest, UnitsDialogShowsAndTakesTheSelection)
{
    CUnitsDialog dialog;
    dialog.m_selection = 1;
    ASSERT_TRUE(dialog.Create());
    // Selection 1 belongs to button 1003 and selection 0 to button 1002.
    EXPECT_EQ(dialog.IsDlgButtonChecked(1003), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1002), 0);
    Click(dialog, 1002);
    // The member follows the click before OK is sent, and the second click on the same button
    // neither clears it nor unchecks the button.
    EXPECT_EQ(dialog.m_selection, 0);
    Click(dialog, 1002);
    EXPECT_EQ(dialog.IsDlgButtonChecked(1002), 1);
    dialog.SendCommand(IDOK);
    EXPECT_EQ(dialog.m_selection, 0);
}

// Both editions' preferences: no control over another or over a frame's edge, every
// text whole ("Ingenieurdehnung [%]" among them).
TEST_F(SettingsDialogsTest, PreferencesLayOutTheirControlsWithoutOverlapOrCutTexts)
{
    CPreferencesDialog plain;
    CPreferencesDialogAdv advanced;
    // The list is typed by the base class so that one loop can hold both dialogs. Each is shown
    // before it is measured, and each fault becomes a failure of its own, so one run reports them
    // all.
    for (SkinDialog* dialog : std::initializer_list<SkinDialog*>{&plain, &advanced}) {
        ASSERT_TRUE(dialog->Create());
        dialog->show();
        for (const std::string& fault : layoutcheck::Faults(*dialog))
            ADD_FAILURE() << fault;
    }
}

}  // namespace
