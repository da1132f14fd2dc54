/*
 * Draws each mapped line as its own red batch, and skips a null list and empty lines.
 */
#include "MappedLines.h"

#include "GlApi.h"

namespace viewdisplay {

void DrawMappedLines(const gl::GlApi& gl, const MappedLineList* lines)
{
    if (!lines) return;
    const gl::GlApi& g = gl;
    g.Color3f(1.0f, 0.0f, 0.0f);
    for (const MappedLine& line : *lines) {
        if (line.empty()) continue;
        if (line.size() == 1) {
            g.Begin(GL_POINTS);
            g.Vertex3d(line[0][0], line[0][1], line[0][2]);
            g.End();
            continue;
        }
        g.Begin(GL_LINES);
        // Inner points are sent twice, as GL_LINES takes vertices in pairs: 4 points give 3
        // segments and 6 vertices.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            g.Vertex3d(line[i][0], line[i][1], line[i][2]);
            g.Vertex3d(line[i + 1][0], line[i + 1][1], line[i + 1][2]);
        }
        g.End();
    }
}

}  // namespace viewdisplay
