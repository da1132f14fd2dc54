#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// The nodes of a symmetry plane as markers, without a line.
class SymmetryDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 14; }
};

}  // namespace viewdisplay
