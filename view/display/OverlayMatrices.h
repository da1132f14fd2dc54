#pragma once

namespace gl {
class GlApi;
}

namespace viewdisplay {

// Drawing over the scene in its own coordinates: depth test off and both
// matrices pushed as identity; EndOverlay pops them, turns the depth test
// back on and flushes.
void BeginOverlay(const gl::GlApi& gl);
void EndOverlay(const gl::GlApi& gl);

}  // namespace viewdisplay
