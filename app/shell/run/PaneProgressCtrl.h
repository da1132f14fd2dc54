// The plainer way to put a progress control into a status-bar pane, with which the
// main frame shows the runner's messages.
#pragma once

#include "UiControls.h"
#include "UiDocView.h"

#include <QString>

// Places the control as a visible child of the bar in the pane, right of the text
// (written into the pane) and a gap; maxWidth -1 leaves the width to the pane. False
// when there is no control, bar or such pane.
bool CreatePaneProgressCtrl(ui::ProgressCtrl* control, ui::StatusBar* bar, const QString& text, int pane, int gap,
                            int maxWidth, int controlId);
