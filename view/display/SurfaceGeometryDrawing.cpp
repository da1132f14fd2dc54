/*
 * Draws a surface model's boundary loops and display curves, its free curves and its points, each
 * kind by its switch in the settings. The model is a set of linked lists, walked to their null
 * ends. The depth test is off meanwhile, so nothing already drawn hides the geometry.
 */
#include "SurfaceGeometryDrawing.h"

#include "BSplineSurface.h"
#include "GlApi.h"
#include "DisplaySettings.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

namespace viewdisplay {

namespace {

void Curve(const gl::GlApi& g, const ModelCurve& curve, unsigned mode)
{
    g.Begin(mode);
    for (const ModelPoint* p = curve.first; p; p = p->next) g.Vertex3f(p->x, p->y, p->z);
    g.End();
}

}  // namespace

void DrawSurfaceGeometry(const gl::GlApi& gl, const SurfaceModel& model, DisplaySettings& settings)
{
    const gl::GlApi& g = gl;
    g.Disable(GL_DEPTH_TEST);
    gl.DepthRange(0.0, 1.0);
    if (settings.drawSurfaces) {
        g.Color3f(0.95f, 0.95f, 0.0f);
        for (const BSplineSurface* s = model.firstSurface; s; s = s->next) {
            for (const ModelCurve* loop = s->firstLoop; loop; loop = loop->next) Curve(g, *loop, GL_LINE_LOOP);
            // The pattern 0x0F0F draws four pixels and skips four. It is enabled for the display
            // curves only, so the loops stay solid.
            gl.LineStipple(1, 0x0F0F);
            g.Enable(GL_LINE_STIPPLE);
            for (const ModelCurve* c = s->firstDisplay; c; c = c->next) Curve(g, *c, GL_LINE_STRIP);
            g.Disable(GL_LINE_STIPPLE);
        }
    }
    if (settings.drawLines) {
        g.Color3f(0.0f, 0.9f, 0.7f);
        for (const ModelCurve* c = model.firstCurve; c; c = c->next) Curve(g, *c, GL_LINE_STRIP);
    }
    if (settings.drawPoints) {
        g.Color3f(1.0f, 0.0f, 0.0f);
        g.PointSize(5.0f);
        g.Begin(GL_POINTS);
        for (const ModelPoint* p = model.firstPoint; p; p = p->next) g.Vertex3f(p->x, p->y, p->z);
        g.End();
        g.PointSize(1.0f);
    }
    settings.ClearGeometryFlags();
    g.Enable(GL_DEPTH_TEST);
    // Leaves the range reversed, near at 1 and far at 0, whatever it was on entry.
    gl.DepthRange(1.0, 0.0);
}

}  // namespace viewdisplay
