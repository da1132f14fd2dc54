#pragma once

#include "NodeListDisplay.h"

namespace viewdisplay {

// The part's ordered boundary nodes as one closed line.
class FreeEdgeDisplay : public NodeListDisplay {
public:
    void Draw(const DisplayGl& gl) const override;
};

}  // namespace viewdisplay
