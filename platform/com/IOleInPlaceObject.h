// The control's side of in-place activation: deactivation and placing its window
// (IOleInPlaceObject), the variant for windowless controls, and the calls the
// container's frame makes on the active control (IOleInPlaceActiveObject).
#pragma once

#include "IOleWindow.h"
#include "OleTypes.h"

#include <cstdint>

namespace com {

inline constexpr Guid IID_IOleInPlaceObject = MakeGuid("{00000113-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IOleInPlaceObjectWindowless = MakeGuid("{1C2056CC-5EF4-101B-8BC8-00AA003E3B29}");
inline constexpr Guid IID_IOleInPlaceActiveObject = MakeGuid("{00000117-0000-0000-C000-000000000046}");

class IOleInPlaceObject : public IOleWindow {
public:
    // Leaves in-place activation: the control's window goes.
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    // Places the control's window at position in the container's window.
    virtual HRESULT SetObjectRects(const Rect& position, const Rect& clip) = 0;

protected:
    ~IOleInPlaceObject() = default;
};

class IOleInPlaceObjectWindowless : public IOleInPlaceObject {
public:
    // A window message the container forwards to a windowless control; S_FALSE
    // when the control did not handle it.
    virtual HRESULT OnWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                    std::intptr_t* result) = 0;
    // The control's drop target while it is windowless.
    virtual HRESULT GetDropTarget(IUnknown** target) = 0;

protected:
    ~IOleInPlaceObjectWindowless() = default;
};

class IOleInPlaceActiveObject : public IOleWindow {
public:
    virtual HRESULT OnFrameWindowActivate(bool activate) = 0;
    virtual HRESULT OnDocWindowActivate(bool activate) = 0;
    virtual HRESULT EnableModeless(bool enable) = 0;

protected:
    ~IOleInPlaceActiveObject() = default;
};

}  // namespace com
