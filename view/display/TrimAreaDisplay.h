#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// A trim area's elements filled almost black, and its outline on request.
class TrimAreaDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 7; }
};

}  // namespace viewdisplay
