// An object or site with a window of its own. On this platform a window is a
// QWidget; a child window is a widget whose parent is the other's widget.
#pragma once

#include "IUnknown.h"

class QWidget;

namespace com {

inline constexpr Guid IID_IOleWindow = MakeGuid("{00000114-0000-0000-C000-000000000046}");

class IOleWindow : public IUnknown {
public:
    // E_FAIL (and null) while there is no window.
    virtual HRESULT GetWindow(QWidget** window) = 0;

protected:
    ~IOleWindow() = default;
};

}  // namespace com
