#pragma once

#include "NodeListDisplay.h"

namespace viewdisplay {

// The part's ordered boundary nodes as one closed line.
class FreeEdgeDisplay : public NodeListDisplay {
public:
    void Draw(const gl::GlApi& gl) const override;
};

}  // namespace viewdisplay
