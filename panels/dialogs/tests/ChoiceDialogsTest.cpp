// The pick choice and sheet side dialogs against a recording selection.
#include "UiTestEnvironment.h"

#include "CPickChoiceDialog.h"
#include "CSheetSideDialog.h"
#include "SkinResources.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <string>

using namespace ui;

namespace {

// Writes one token per changing call into a single string, so the tests check the calls and their
// order at once. The getter leaves no token. The upper side is selected at the start.
class RecordingSelection : public SelectionChoiceTarget {
public:
    void SetCandidate(int index) override { log += "c" + std::to_string(index) + " "; }
    void ToggleCandidate() override { log += "toggle "; }
    bool IsUpperSkinSelected() const override { return upper; }
    void SelectUpperSkin() override { upper = true; log += "upper "; }
    void SelectLowerSkin() override { upper = false; log += "lower "; }
    void SetSelectionState(int state) override { log += "s" + std::to_string(state) + " "; }
    void UpdateAllViews(long hint) override { log += "u" + std::to_string(hint) + " "; }
    bool upper = true;
    std::string log;
};

class ChoiceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
    }
    RecordingSelection selection;
};

TEST_F(ChoiceDialogsTest, PickChoiceWrapsAroundAndTakesOnOk)
{
    CPickChoiceDialog dialog(selection, QSize(800, 600));
    dialog.m_count = 3;
    // The zero timer fires inside DoModal's event loop, when the dialog has already set candidate
    // 0.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(selection.log, "c0 ");
        EXPECT_EQ(dialog.pos(), QPoint(800 - dialog.width(), 600 - dialog.height()));
        // With three candidates, previous from 0 gives 2, next from 2 gives 0, and another next
        // gives 1. Command 1226 then toggles candidate 1 and closes with IDOK.
        dialog.SendCommand(145);  // previous from 0
        dialog.SendCommand(146);  // next from 2
        dialog.SendCommand(146);
        dialog.SendCommand(1226);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(selection.log, "c0 c2 c0 c1 toggle ");
}

TEST_F(ChoiceDialogsTest, PickChoiceClosedWithoutOkTogglesNothing)
{
    // ShowPickChoiceDialog creates the dialog itself, so the timer has to find it as the active
    // modal widget.
    QTimer::singleShot(0, [] {
        if (auto* d = dynamic_cast<CPickChoiceDialog*>(QApplication::activeModalWidget()))
            d->SendCommand(IDCANCEL);
    });
    EXPECT_EQ(ShowPickChoiceDialog(2, selection, QSize(640, 480)), IDCANCEL);
    EXPECT_EQ(selection.log, "c0 ");
}

TEST_F(ChoiceDialogsTest, SheetSideStartsOnTheOtherSide)
{
    CSheetSideDialog dialog(selection, QSize(800, 600));
    ASSERT_TRUE(dialog.Create());
    // The model starts on the upper side, so creating the dialog selects the lower one.
    EXPECT_EQ(selection.log, "lower s2 u99 ");
    dialog.SendCommand(2339);
    dialog.SendCommand(2338);
    // The last command selects no side: it sets state 0, updates the views and ends the dialog
    // with IDOK.
    dialog.SendCommand(2340);
    EXPECT_EQ(selection.log, "lower s2 u99 upper s2 u99 lower s2 u99 s0 u99 ");
    EXPECT_EQ(dialog.Result(), IDOK);
}

}  // namespace
