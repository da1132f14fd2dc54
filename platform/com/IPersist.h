// The class id an object saves itself under, so that a loader can make one again.
#pragma once

#include "IUnknown.h"

namespace com {

inline constexpr Guid IID_IPersist = MakeGuid("{0000010C-0000-0000-C000-000000000046}");

class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(Guid* classId) = 0;

protected:
    ~IPersist() = default;
};

}  // namespace com
