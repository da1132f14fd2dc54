// Drawing an object into a container's picture, its extent, and what a container
// needs to know to draw around it.
#pragma once

#include "OleTypes.h"
#include "IUnknown.h"

#include <cstdint>

class QPainter;

namespace com {

inline constexpr Guid IID_IViewObject = MakeGuid("{0000010D-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IViewObject2 = MakeGuid("{00000127-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IViewObjectEx = MakeGuid("{3AF24292-0C96-11CE-A0CF-00AA00600AB8}");

class IViewObject : public IUnknown {
public:
    // Draws the aspect into bounds (pixels of the painter's device).
    virtual HRESULT Draw(std::uint32_t aspect, QPainter* target, const Rect& bounds) = 0;

protected:
    ~IViewObject() = default;
};

class IViewObject2 : public IViewObject {
public:
    virtual HRESULT GetExtent(std::uint32_t aspect, Size* size) = 0;

protected:
    ~IViewObject2() = default;
};

class IViewObjectEx : public IViewObject2 {
public:
    // VIEWSTATUS_ bits.
    virtual HRESULT GetViewStatus(std::uint32_t* status) = 0;
    // HITRESULT_HIT when the point lies on the object drawn into bounds.
    virtual HRESULT QueryHitPoint(std::uint32_t aspect, const Rect& bounds, int x, int y,
                                  std::uint32_t* hitResult) = 0;

protected:
    ~IViewObjectEx() = default;
};

}  // namespace com
