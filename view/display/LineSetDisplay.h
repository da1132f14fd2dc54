#pragma once

#include <array>
#include <vector>

namespace gl {
class GlApi;
}

namespace viewdisplay {

using Point3 = std::array<double, 3>;

// Separate segments from start point i to end point i: the springback
// comparison (grey 0.7) and the draw-in lines (red).
class LineSetDisplay {
public:
    virtual ~LineSetDisplay() = default;
    // std::out_of_range when the end points are fewer than the start points.
    void Draw(const gl::GlApi& gl) const;
    void SetColour(float r, float g, float b) { colour = {r, g, b}; }

    std::vector<Point3> starts;
    std::vector<Point3> ends;
    std::array<float, 3> colour{225.0f / 255.0f, 225.0f / 255.0f, 225.0f / 255.0f};
};

// GL_LINES from starts[i] to ends.at(i) in the colour.
void DrawSegments(const gl::GlApi& gl, const std::vector<Point3>& starts, const std::vector<Point3>& ends,
                  const std::array<float, 3>& colour);

}  // namespace viewdisplay
