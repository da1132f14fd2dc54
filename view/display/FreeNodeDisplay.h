#pragma once

#include "NodeListDisplay.h"

namespace viewdisplay {

// The nodes that belong to no element and no edge, as points.
class FreeNodeDisplay : public NodeListDisplay {
public:
    void Draw(const gl::GlApi& gl) const override;
};

}  // namespace viewdisplay
