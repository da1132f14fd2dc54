/*
 * Draws an entity's polyline with its vertex markers and supplies the colour, pixel-size and
 * marker helpers for displays that draw more. DrawLineAndMarkers reads the line's display state
 * and each point's marker bits, picks the colours set through SetColours and passes the markers to
 * DrawPointMarker. Sizes are in model units, so PixelSize reads the current matrices and viewport,
 * which must be set up before drawing.
 */
#include "EntityDisplay.h"

#include "GlApi.h"
#include "GlProjection.h"
#include "LineDisplay.h"
#include "Polyline.h"
#include "QZVProcessEntity.h"

#include <cmath>

namespace viewdisplay {

namespace {

// Bit masks: the first two test the line's display state, the other three a point's marker.
constexpr int kShown = 1;
constexpr int kHighlighted = 2;
constexpr int kMarkerShown = 1;
constexpr int kLastVertex = 2;
constexpr int kLargeMarker = 32;

void Vertex(const gl::GlApi& g, const PolylinePoint& p) { g.Vertex3d(p.GetX(), p.GetY(), p.GetZ()); }

}  // namespace

void SetColour(const gl::GlApi& gl, const EntityDisplay::Rgb& c)
{
    gl.Color3ub(static_cast<GLubyte>(c[0]), static_cast<GLubyte>(c[1]), static_cast<GLubyte>(c[2]));
}

// Measures how far apart two window points one pixel apart in x lie in model space. Both are taken
// at depth 0, the near plane under the default depth range, so in a perspective view the result
// holds for that depth. An empty viewport or a failed unprojection gives 1.0.
double PixelSize(const gl::GlApi& gl)
{
    const gl::GlApi& g = gl;
    gl::Matrix4 modelView{}, projection{};
    GLint vp[4] = {0, 0, 0, 0};
    g.GetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    g.GetDoublev(GL_PROJECTION_MATRIX, projection.data());
    g.GetIntegerv(GL_VIEWPORT, vp);
    if (vp[2] <= 0 || vp[3] <= 0) return 1.0;
    const gl::Viewport viewport{vp[0], vp[1], vp[2], vp[3]};
    const auto a = gl::UnProject(vp[0], vp[1], 0.0, modelView, projection, viewport);
    const auto b = gl::UnProject(vp[0] + 1.0, vp[1], 0.0, modelView, projection, viewport);
    if (!a || !b) return 1.0;
    const double dx = (*b)[0] - (*a)[0], dy = (*b)[1] - (*a)[1], dz = (*b)[2] - (*a)[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Draws three filled squares through the point, one per coordinate plane, so that the marker shows
// from any side. They reach 2 x s each way: s = 1 gives squares of side 4. The colour is the
// current one, and the polygon mode stays on fill afterwards.
void DrawPointMarker(const gl::GlApi& gl, double x, double y, double z, double s)
{
    const gl::GlApi& g = gl;
    if (std::fabs(s) < 1e-6) s = 1e-6;
    const double h = 2.0 * s;
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    g.Begin(GL_TRIANGLES);
    // One square in each coordinate plane: axes (u, v) of the plane.
    for (int plane = 0; plane < 3; ++plane) {
        auto corner = [&](double u, double v) {
            double p[3] = {x, y, z};
            const int a = plane == 2 ? 1 : 0;  // xy, xz, yz
            const int b = plane == 0 ? 1 : 2;
            p[a] += u;
            p[b] += v;
            g.Vertex3d(p[0], p[1], p[2]);
        };
        corner(-h, -h);
        corner(h, -h);
        corner(h, h);
        corner(-h, -h);
        corner(h, h);
        corner(-h, h);
    }
    g.End();
}

void EntityDisplay::Draw(const gl::GlApi&, QZVFEModel*, const bool*, const bool*) const {}

bool EntityDisplay::IsActive() const { return entity_ && entity_->IsActive(); }

void EntityDisplay::SetColours(const int highlighted[3], const int line[3], const int lastVertex[3],
                               const int vertex[3])
{
    for (int k = 0; k < 3; ++k) {
        highlightedColour[k] = highlighted[k];
        lineColour[k] = line[k];
        lastVertexColour[k] = lastVertex[k];
        vertexColour[k] = vertex[k];
    }
}

// Does nothing without a line or points. A size below 1e-10, such as the 0.0 the displays pass,
// stands for one pixel, and a null allSegments counts as false.
void EntityDisplay::DrawLineAndMarkers(const gl::GlApi& gl, double size, const bool* allSegments) const
{
    if (!line_ || line_->GetPointCount() == 0) return;
    const gl::GlApi& g = gl;
    if (size < 1e-10) size = PixelSize(gl);
    const bool all = allSegments && *allSegments;
    g.PointSize(4.0f);
    g.LineWidth(4.0f);
    const int state = line_->GetDisplayState();
    const int count = line_->GetPointCount();
    if (state & kShown) {
        SetColour(gl, state & kHighlighted ? highlightedColour : lineColour);
        g.Begin(GL_LINES);
        auto segment = [&](const PolylinePoint& a, const PolylinePoint& b) {
            // Without all segments only the stretches between two user vertices are left out.
            if (all || !a.IsVertex() || !b.IsVertex()) {
                Vertex(g, a);
                Vertex(g, b);
            }
        };
        for (int i = 0; i + 1 < count; ++i) segment(*line_->GetPoint(i), *line_->GetPoint(i + 1));
        // The closing segment follows the same rule as the others; a single point has none.
        if (line_->GetClosedFlag() && count > 1) segment(*line_->GetPoint(count - 1), *line_->GetPoint(0));
        g.End();
    }
    for (int i = 0; i < count; ++i) {
        const PolylinePoint& p = *line_->GetPoint(i);
        // Markers depend on their own bits, not on the line's shown state, so they can appear
        // while the line is hidden.
        if (!p.IsVertex() || !(p.marker & kMarkerShown)) continue;
        SetColour(gl, p.marker & kLastVertex ? lastVertexColour : vertexColour);
        // A large marker is 1.75 times the size: 2 becomes 3.5.
        DrawPointMarker(gl, p.GetX(), p.GetY(), p.GetZ(), p.marker & kLargeMarker ? 1.75 * size : size);
    }
    g.PointSize(1.0f);
    g.LineWidth(1.0f);
}

void LineDisplay::Draw(const gl::GlApi& gl, QZVFEModel*, const bool*, const bool*) const
{
    DrawLineAndMarkers(gl, 0.0, &showAllSegments);
}

}  // namespace viewdisplay
