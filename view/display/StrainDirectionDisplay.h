#pragma once

#include "LineSetDisplay.h"

namespace viewdisplay {

// Principal strain directions: four point lists and three colours, of which
// the drawing uses the first two lists and the first colour.
class StrainDirectionDisplay {
public:
    virtual ~StrainDirectionDisplay() = default;
    void Draw(const gl::GlApi& gl) const { DrawSegments(gl, lists[0], lists[1], colours[0]); }

    std::array<std::vector<Point3>, 4> lists;
    std::array<std::array<float, 3>, 3> colours{{{1.0f, 0.392f, 0.392f}, {0.392f, 1.0f, 0.392f}, {0.6f, 0.6f, 0.6f}}};
};

}  // namespace viewdisplay
