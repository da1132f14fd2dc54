// The GL lighting set-up of the display settings: lights, material and
// colour material for lit drawing.
#pragma once

class DisplaySettings;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// Lighting off without options or with lighting off; else the light model,
// the surface material and lights 0 and 1 from the lighting options (made
// in the settings when missing), then colour material on.
void ApplyLighting(const gl::GlApi& gl, DisplaySettings& settings);
// Every enabled light of the settings; light 0 in eye coordinates.
void ApplyLights(const gl::GlApi& gl, const DisplaySettings& settings);

}  // namespace viewdisplay
