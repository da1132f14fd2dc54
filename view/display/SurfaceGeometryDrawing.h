#pragma once

class DisplaySettings;
class SurfaceModel;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// The surface geometry before meshing, by the settings' geometry flags (which
// it clears): the trim loops of every surface (yellow; the second loop list
// stippled), the free curves (green-blue) and the free points (red).
void DrawSurfaceGeometry(const gl::GlApi& gl, const SurfaceModel& model, DisplaySettings& settings);

}  // namespace viewdisplay
