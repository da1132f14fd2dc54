// The container's side of an embedded control: the client site it gives the
// control, and the in-place site through which the control puts its window into
// the container's window.
#pragma once

#include "IOleWindow.h"
#include "OleTypes.h"

namespace com {

inline constexpr Guid IID_IOleClientSite = MakeGuid("{00000118-0000-0000-C000-000000000046}");
inline constexpr Guid IID_IOleInPlaceSite = MakeGuid("{00000119-0000-0000-C000-000000000046}");

class IOleClientSite : public IUnknown {
public:
    // The control asks the container to save it (closing with OLECLOSE_SAVEIFDIRTY).
    virtual HRESULT SaveObject() = 0;
    // The control has become visible in the container.
    virtual HRESULT ShowObject() = 0;

protected:
    ~IOleClientSite() = default;
};

class IOleInPlaceSite : public IOleWindow {
public:
    // S_OK when the container lets the control activate in place now.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // Where the control's window goes in the container's window (GetWindow), and
    // the part of it that is visible.
    virtual HRESULT GetWindowContext(Rect* position, Rect* clip) = 0;
    virtual HRESULT OnUIDeactivate(bool undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT OnPosRectChange(const Rect& position) = 0;

protected:
    ~IOleInPlaceSite() = default;
};

}  // namespace com
