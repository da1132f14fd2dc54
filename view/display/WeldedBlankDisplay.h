#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// A welded blank's elements filled in its material's legend colour, and its
// outline on request.
class WeldedBlankDisplay : public EntityDisplay {
public:
    using EntityDisplay::EntityDisplay;
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    int GetKind() const override { return 6; }
    void SetFillColour(const unsigned char rgb[3]) { fillColour = {rgb[0], rgb[1], rgb[2]}; }

    std::array<unsigned char, 3> fillColour{216, 216, 216};
};

}  // namespace viewdisplay
