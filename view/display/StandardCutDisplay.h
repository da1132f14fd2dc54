#pragma once

#include <array>
#include <vector>

class StandardCutHolder;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// The outline of the standard cut around the developed blank, at the
// blank's display level.
class StandardCutDisplay {
public:
    // One corner per vertex of the cut polygon, at height z.
    StandardCutDisplay(const StandardCutHolder& cut, double z);
    explicit StandardCutDisplay(std::vector<std::array<double, 3>> corners) : corners_(std::move(corners)) {}
    virtual ~StandardCutDisplay() = default;

    void Draw(const gl::GlApi& gl) const;
    void SetColour(float r, float g, float b) { colour_ = {r, g, b}; }
    // Grows the box (x min, x max, y min, y max) by the corners transformed
    // with the column-major matrix.
    void ExtendBounds(double box[4], const double matrix[16]) const;
    const std::vector<std::array<double, 3>>& Corners() const { return corners_; }

private:
    std::vector<std::array<double, 3>> corners_;
    std::array<float, 3> colour_{1.0f, 0.0f, 0.0f};
};

}  // namespace viewdisplay
