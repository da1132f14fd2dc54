// Activation in one call: the container hands over its site and sinks, the
// control answers with its status bits and connection cookies.
#pragma once

#include "IConnectionPoint.h"
#include "IOleSite.h"
#include "OleTypes.h"

#include <cstdint>

namespace com {

inline constexpr Guid IID_IQuickActivate = MakeGuid("{CF51ED10-62FE-11CF-BF86-00A0C9034836}");

struct QaContainer {
    IOleClientSite* clientSite = nullptr;
    IUnknown* eventSink = nullptr;                     // for the default source interface
    IPropertyNotifySink* propertyNotifySink = nullptr;
};

struct QaControl {
    std::uint32_t miscStatus = 0;
    std::uint32_t viewStatus = 0;
    std::uint32_t eventCookie = 0;           // 0 when the event sink was not connected
    std::uint32_t propertyNotifyCookie = 0;  // 0 when the property sink was not connected
    std::uint32_t pointerActivationPolicy = 0;
};

class IQuickActivate : public IUnknown {
public:
    virtual HRESULT QuickActivate(const QaContainer& container, QaControl* control) = 0;
    virtual HRESULT SetContentExtent(const Size& size) = 0;
    virtual HRESULT GetContentExtent(Size* size) = 0;

protected:
    ~IQuickActivate() = default;
};

}  // namespace com
