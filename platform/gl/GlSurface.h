// Where a drawing goes: a GL context with its entry points, made current on
// demand, with an off-screen target of a given size for pictures.
#pragma once

#include "GlApi.h"

namespace gl {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    virtual const GlApi& Api() const = 0;
    // False when the context cannot be made current.
    virtual bool MakeCurrent() = 0;
    // Makes the context current and binds a colour and depth target of w x h
    // pixels for a picture; false when none can be made.
    virtual bool BeginPicture(int width, int height) = 0;
    // Back to the surface's own target.
    virtual void EndPicture() = 0;
};

}  // namespace gl
