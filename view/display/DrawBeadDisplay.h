/*
 * Gives a draw bead its display: drawing is overridden, and kind 1 identifies it through the
 * EntityDisplay interface.
 */
#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// A draw bead's line.
class DrawBeadDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 1; }
};

}  // namespace viewdisplay
