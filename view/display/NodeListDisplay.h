#pragma once

#include <array>
#include <vector>

class QZVNode;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// Nodes of the part drawn in one colour (not owned): the free boundary as a
// loop, the free nodes as points.
class NodeListDisplay {
public:
    virtual ~NodeListDisplay() = default;
    virtual void Draw(const gl::GlApi& gl) const = 0;

    std::vector<QZVNode*> nodes;
    std::array<unsigned char, 3> colour{0, 255, 255};

protected:
    void DrawNodes(const gl::GlApi& gl, unsigned mode) const;
};

}  // namespace viewdisplay
