/*
 * Draws separate line segments in one colour and one GL batch, pairing the start and end points by
 * index. Surplus end points are ignored.
 */
#include "LineSetDisplay.h"

#include "GlApi.h"

namespace viewdisplay {

void DrawSegments(const gl::GlApi& gl, const std::vector<Point3>& starts, const std::vector<Point3>& ends,
                  const std::array<float, 3>& colour)
{
    const gl::GlApi& g = gl;
    g.Color3fv(colour.data());
    g.Begin(GL_LINES);
    try {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const Point3& a = starts[i];
            const Point3& b = ends.at(i);
            g.Vertex3d(a[0], a[1], a[2]);
            g.Vertex3d(b[0], b[1], b[2]);
        }
    } catch (...) {
        // Closes the batch before the exception leaves, as GL rejects most calls between Begin and
        // End.
        g.End();
        throw;
    }
    g.End();
}

void LineSetDisplay::Draw(const gl::GlApi& gl) const { DrawSegments(gl, starts, ends, colour); }

}  // namespace viewdisplay
