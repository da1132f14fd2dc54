/*
 * Gives the choice dialogs their common place and look. The dialog is moved by its frame size,
 * then the next and previous buttons are dressed in one loop and OK gets its own bitmap.
 */
#include "ChoiceDialogLook.h"

#include "DialogResources.h"
#include "SkinButton.h"
#include "SkinDialog.h"

using namespace dialogs;

void SetupChoiceDialog(SkinDialog& dialog, QSize viewClient, SkinButton& next, int nextTip, SkinButton& previous,
                       int previousTip, SkinButton& ok)
{
    // The frame size includes title and borders: a 180 by 90 frame in an 800 by 600 view goes to
    // (620, 510).
    const QSize size = dialog.frameGeometry().size();
    dialog.move(viewClient.width() - size.width(), viewClient.height() - size.height());
    dialog.SetBackgroundBitmap(kBackgroundBitmap);
    // The three arrays run in parallel, with next at index 0 and previous at index 1.
    const int icons[2] = {kNextIcon, kPreviousIcon};
    const int tips[2] = {nextTip, previousTip};
    SkinButton* buttons[2] = {&next, &previous};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->SetupIconFrameless(icons[i]);
        buttons[i]->ShiftColor(SkinOwnerDrawButton::BTNST_COLOR_BK_IN, 30);
        buttons[i]->SetTooltip(tips[i]);
        buttons[i]->SetTransparent();
    }
    ok.SetupBitmap(kPickOkBitmap);
}
