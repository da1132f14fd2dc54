/*
 * Sets the fixed-function GL state for lit drawing from the display settings. ApplyLighting either
 * switches lighting off or loads the light model and material, writes the scaled option values
 * into the two light sources kept in the settings, and has ApplyLights send them to GL. Light 1 is
 * placed with the modelview matrix current at the call, so the camera must be loaded before.
 */
#include "Lighting.h"

#include "ColourTable.h"
#include "DisplaySettings.h"
#include "GlApi.h"
#include "LightSource.h"
#include "LightingOptions.h"

namespace viewdisplay {

namespace {

void Fill4(float* out, float v)
{
    for (int i = 0; i < 4; ++i) out[i] = v;
}

void ApplyMaterial(const gl::GlApi& gl, const SurfaceMaterial& m)
{
    gl.Materialfv(GL_FRONT, GL_SPECULAR, m.frontSpecular);
    gl.Materialfv(GL_BACK, GL_SPECULAR, m.backSpecular);
    gl.Materialfv(GL_FRONT, GL_AMBIENT, m.frontAmbient);
    gl.Materialfv(GL_BACK, GL_AMBIENT, m.backAmbient);
    gl.Materialfv(GL_FRONT, GL_DIFFUSE, m.frontDiffuse);
    gl.Materialfv(GL_BACK, GL_DIFFUSE, m.backDiffuse);
    gl.Materialfv(GL_FRONT, GL_EMISSION, m.frontEmission);
    gl.Materialfv(GL_BACK, GL_EMISSION, m.backEmission);
}

}  // namespace

void ApplyLighting(const gl::GlApi& gl, DisplaySettings& settings)
{
    const gl::GlApi& g = gl;
    if (!settings.LightingOn()) {
        g.Disable(GL_LIGHTING);
        g.Disable(GL_COLOR_MATERIAL);
        return;
    }
    const LightingOptions& o = *settings.lightingOptions;
    gl.ShadeModel(o.smoothShading ? GL_SMOOTH : GL_FLAT);
    g.Enable(GL_LIGHTING);
    gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    float ambient[4];
    // An option value of 20 gives 0.2 in all four components.
    Fill4(ambient, static_cast<float>(o.ambient * 0.01));
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    auto& surfaceMaterial = settings.surfaceMaterial;
    auto& lights = settings.lights;
    // Created on first use only; a material already in the settings is sent as it stands.
    if (!surfaceMaterial) surfaceMaterial = std::make_unique<SurfaceMaterial>();
    ApplyMaterial(gl, *surfaceMaterial);
    if (!lights[0]) lights[0] = std::make_unique<LightSource>(GL_LIGHT0);
    if (!lights[1]) lights[1] = std::make_unique<LightSource>(GL_LIGHT1);
    LightSource& l0 = *lights[0];
    l0.enabled = o.light0On;
    Fill4(l0.ambient, 0.0f);
    Fill4(l0.diffuse, static_cast<float>(o.light0Diffuse * 0.01));
    // Half the factor of light 1: a specular option of 60 gives 0.3 here and 0.6 there.
    Fill4(l0.specular, static_cast<float>(o.specular * 0.005));
    LightSource& l1 = *lights[1];
    l1.enabled = o.light1On;
    Fill4(l1.ambient, 0.0f);
    Fill4(l1.diffuse, static_cast<float>(o.light1Diffuse * 0.01));
    Fill4(l1.specular, static_cast<float>(o.specular * 0.01));
    // Sends position and spot cutoff too, which are not set from the options but come from the
    // light sources.
    ApplyLights(gl, settings);
    gl.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
    // The current colour now replaces the ambient and diffuse values of ApplyMaterial, while
    // specular and emission stay. The mode is chosen before the enable, since enabling copies the
    // current colour into the tracked properties at once.
    gl.ColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    g.Enable(GL_COLOR_MATERIAL);
}

void ApplyLights(const gl::GlApi& gl, const DisplaySettings& settings)
{
    const gl::GlApi& g = gl;
    const auto& lights = settings.lights;
    for (std::size_t slot = 0; slot < lights.size(); ++slot) {
        const LightSource* l = lights[slot].get();
        if (!l || l->enabled != 1) continue;
        g.MatrixMode(GL_MODELVIEW);
        g.PushMatrix();
        // Light 0 sits in eye coordinates and moves with the camera.
        if (slot == 0) {
            // GL transforms a light position by the modelview matrix current at the Lightfv call,
            // so the identity keeps it in eye coordinates.
            g.LoadIdentity();
            g.MatrixMode(GL_PROJECTION);
            g.PushMatrix();
            g.LoadIdentity();
        }
        const auto light = static_cast<GLenum>(l->light);
        gl.Lightfv(light, GL_AMBIENT, l->ambient);
        gl.Lightfv(light, GL_DIFFUSE, l->diffuse);
        gl.Lightfv(light, GL_SPECULAR, l->specular);
        gl.Lightfv(light, GL_POSITION, l->position);
        gl.Lightf(light, GL_SPOT_CUTOFF, l->spotCutoff);
        g.Enable(light);
        if (slot == 0) {
            // The projection stack is still selected here, so it is popped first and the modelview
            // stack after it.
            g.PopMatrix();
            g.MatrixMode(GL_MODELVIEW);
        }
        g.PopMatrix();
    }
}

}  // namespace viewdisplay
