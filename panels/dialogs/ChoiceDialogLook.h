// The common opening of the pick choice and sheet side dialogs: placed by the view's
// client size near its lower right corner, the background, two picture buttons (next,
// previous) with their tooltips and the OK button.
#pragma once

#include <QSize>

class SkinButton;
class SkinDialog;

// Moves the dialog to (w - cw, h - ch) for the view client size (w, h) and the dialog's
// size (cw, ch), keeping its size; then gives the buttons their look.
void SetupChoiceDialog(SkinDialog& dialog, QSize viewClient, SkinButton& next, int nextTip, SkinButton& previous,
                       int previousTip, SkinButton& ok);
