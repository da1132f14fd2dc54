#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// A pressure pad's outline with a needle along the normal at every loaded
// integration point.
class PressurePadDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 12; }
};

}  // namespace viewdisplay
