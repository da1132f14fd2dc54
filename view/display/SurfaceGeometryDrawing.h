#pragma once

class SurfaceModel;

namespace viewdisplay {

class DisplayGl;
class DisplaySettings;

// The surface geometry before meshing, by the settings' geometry flags (which
// it clears): the trim loops of every surface (yellow; the second loop list
// stippled), the free curves (green-blue) and the free points (red).
void DrawSurfaceGeometry(const DisplayGl& gl, const SurfaceModel& model, DisplaySettings& settings);

}  // namespace viewdisplay
