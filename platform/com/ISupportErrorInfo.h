// Which of an object's interfaces report their errors with error information.
#pragma once

#include "IUnknown.h"

namespace com {

inline constexpr Guid IID_ISupportErrorInfo = MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

class ISupportErrorInfo : public IUnknown {
public:
    // S_OK for an interface that does, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(const Guid& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

}  // namespace com
