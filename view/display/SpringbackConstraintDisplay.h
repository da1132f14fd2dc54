#pragma once

#include "ConstraintDisplay.h"

namespace viewdisplay {

// A springback constraint: drawn as a constraint, or with its displacement
// vectors only.
class SpringbackConstraintDisplay : public ConstraintDisplay {
public:
    using ConstraintDisplay::ConstraintDisplay;
    int GetKind() const override { return 16; }
    // The line and, for a valid displacement constraint, its vectors.
    virtual void DrawWithDisplacements(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline) const;
};

}  // namespace viewdisplay
