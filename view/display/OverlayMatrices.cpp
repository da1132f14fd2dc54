/*
 * Brackets flat drawing over the scene. BeginOverlay leaves the projection matrix current, ready
 * for the caller's Ortho, and needs one matching EndOverlay, which leaves modelview current.
 */
#include "OverlayMatrices.h"

#include "GlApi.h"

namespace viewdisplay {

void BeginOverlay(const gl::GlApi& gl)
{
    const gl::GlApi& g = gl;
    g.Disable(GL_DEPTH_TEST);
    g.MatrixMode(GL_MODELVIEW);
    g.PushMatrix();
    g.LoadIdentity();
    g.MatrixMode(GL_PROJECTION);
    g.PushMatrix();
    g.LoadIdentity();
}

void EndOverlay(const gl::GlApi& gl)
{
    const gl::GlApi& g = gl;
    g.Enable(GL_DEPTH_TEST);
    g.MatrixMode(GL_PROJECTION);
    g.PopMatrix();
    g.MatrixMode(GL_MODELVIEW);
    g.PopMatrix();
    gl.Flush();
}

}  // namespace viewdisplay
