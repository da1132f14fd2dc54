#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// The blank holder's line with its force band along the part boundary.
class BlankHolderDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 4; }
};

}  // namespace viewdisplay
