// A control is a widget that its server creates and the host embeds as a child.
#pragma once

#include "IUnknown.h"

class QWidget;

namespace com {

inline constexpr Guid IID_IControlWindow = MakeGuid("{6C1F4A52-3B0E-4E4D-9D2B-7A51C0E2F1A8}");

class IControlWindow : public IUnknown {
public:
    // Creates the control's window as a child of parent (once; later calls return
    // the same window). The window belongs to its parent; the control stays usable
    // after the window is gone.
    virtual QWidget* CreateControlWindow(QWidget* parent) = 0;

protected:
    ~IControlWindow() = default;
};

}  // namespace com
