// The fixed look of the desktop program: one widget style, one font and a palette made
// of the fixed system colours, so that every machine (and the headless tests) draws the
// same pixels.
#pragma once

namespace ui {

// Applies the look to the running application (call after the QApplication exists).
void InitDesktopLook();

}  // namespace ui
