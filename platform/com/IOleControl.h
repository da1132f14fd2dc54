// What a container tells a control: ambient property changes and frozen events.
#pragma once

#include "IUnknown.h"

#include <cstdint>

namespace com {

inline constexpr Guid IID_IOleControl = MakeGuid("{B196B288-BAB4-101A-B69C-00AA00341D07}");

// The control's keyboard mnemonics.
struct ControlInfo {
    std::uint16_t accelerators = 0;
    std::uint32_t flags = 0;
};

class IOleControl : public IUnknown {
public:
    virtual HRESULT GetControlInfo(ControlInfo* info) = 0;
    virtual HRESULT OnAmbientPropertyChange(DISPID id) = 0;
    // Nested: while frozen (more freezes than thaws) the control fires nothing.
    virtual HRESULT FreezeEvents(bool freeze) = 0;

protected:
    ~IOleControl() = default;
};

}  // namespace com
