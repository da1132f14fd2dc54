// The base of every interface of an in-process server: interface query and
// reference counting. An object deletes itself when its last reference goes.
#pragma once

#include "ComTypes.h"

namespace com {

inline constexpr Guid IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");

class IUnknown {
public:
    // On success *out holds an added reference; on E_NOINTERFACE it is null.
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

}  // namespace com
