#pragma once

#include <array>
#include <vector>

namespace gl {
class GlApi;
}

namespace viewdisplay {

// Lines mapped onto a mesh (section and condition lines as the view shows them
// over a whole-mesh drawing): each line its points in model coordinates.
using MappedLine = std::vector<std::array<double, 3>>;
using MappedLineList = std::vector<MappedLine>;

// Red, one batch per line: segments for more than one point, else a point.
void DrawMappedLines(const gl::GlApi& gl, const MappedLineList* lines);

}  // namespace viewdisplay
