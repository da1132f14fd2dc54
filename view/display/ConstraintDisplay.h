#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// A constraint's line with its direction at every constrained node: the
// displacement, the in-plane direction or the normal offset by its mode.
class ConstraintDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 11; }
};

}  // namespace viewdisplay
