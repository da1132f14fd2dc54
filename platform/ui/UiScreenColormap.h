// The program's windows on an X screen: a window of the screen's default visual
// takes the screen's default colormap. Qt's X11 platform makes a colormap of its
// own for each visual, the default one too, and a dump of the whole screen that
// reads it window by window (xwd) takes a window lying wholly inside a lower
// window of the same visual and colormap from that lower window, where it is
// covered: every dialog over another window and every list opened over a dialog
// came out black. With the default colormap they are read with the root window,
// as the screen shows them. A window of another visual (the 3-D view's GL window)
// keeps the colormap made for its visual.
#pragma once

namespace ui {

// Hooks the running application once (X11 only; on other platforms nothing).
void UseScreenColormap();

}  // namespace ui
