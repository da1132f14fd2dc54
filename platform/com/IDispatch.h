// Late-bound calls by dispatch id. Arguments are given in parameter order (first
// parameter first); each member checks their count and types and answers
// DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH (with the index of the argument in
// *argErr) instead of calling with a wrong one; an unknown id gives
// DISP_E_MEMBERNOTFOUND.
#pragma once

#include "IUnknown.h"
#include "Variant.h"

#include <span>

namespace com {

inline constexpr Guid IID_IDispatch = MakeGuid("{00020400-0000-0000-C000-000000000046}");

class IDispatch : public IUnknown {
public:
    virtual HRESULT Invoke(DISPID id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                           unsigned* argErr = nullptr) = 0;

protected:
    ~IDispatch() = default;
};

}  // namespace com
