#pragma once

#include "EntityDisplay.h"

namespace viewdisplay {

// A section line: always shown, never an entity's.
class LineDisplay : public EntityDisplay {
public:
    // The owner tag says which side (part or blank) the line belongs to.
    LineDisplay(Polyline* line, int ownerTag) : EntityDisplay(nullptr, line), ownerTag_(ownerTag) {}
    void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const override;
    bool IsActive() const override { return true; }
    bool IsFor(const QZVProcessEntity*) const override { return false; }
    int GetOwnerTag() const { return ownerTag_; }

    bool showAllSegments = true;

private:
    int ownerTag_;
};

}  // namespace viewdisplay
