#pragma once

namespace viewdisplay {

class DisplayGl;

// Drawing over the scene in its own coordinates: depth test off and both
// matrices pushed as identity; EndOverlay pops them, turns the depth test
// back on and flushes.
void BeginOverlay(const DisplayGl& gl);
void EndOverlay(const DisplayGl& gl);

}  // namespace viewdisplay
