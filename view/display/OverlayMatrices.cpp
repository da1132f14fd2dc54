#include "OverlayMatrices.h"

#include "DisplayGl.h"

namespace viewdisplay {

void BeginOverlay(const DisplayGl& gl)
{
    const gl::GlApi& g = gl.Base();
    g.Disable(GL_DEPTH_TEST);
    g.MatrixMode(GL_MODELVIEW);
    g.PushMatrix();
    g.LoadIdentity();
    g.MatrixMode(GL_PROJECTION);
    g.PushMatrix();
    g.LoadIdentity();
}

void EndOverlay(const DisplayGl& gl)
{
    const gl::GlApi& g = gl.Base();
    g.Enable(GL_DEPTH_TEST);
    g.MatrixMode(GL_PROJECTION);
    g.PopMatrix();
    g.MatrixMode(GL_MODELVIEW);
    g.PopMatrix();
    gl.Flush();
}

}  // namespace viewdisplay
