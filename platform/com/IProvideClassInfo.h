// The class an object is an instance of, as its type library describes it: its
// name, its default interface and its default source (event) interface.
#pragma once

#include "IUnknown.h"

#include <cstdint>
#include <string>

namespace com {

inline constexpr Guid IID_IProvideClassInfo = MakeGuid("{B196B283-BAB4-101A-B69C-00AA00341D07}");
inline constexpr Guid IID_IProvideClassInfo2 = MakeGuid("{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}");

struct ClassInfo {
    Guid clsid;
    std::string name;         // the coclass's name in the type library
    std::string description;  // its help string
    Guid defaultInterface;
    Guid defaultSource;
    Guid typeLib;
};

class IProvideClassInfo : public IUnknown {
public:
    virtual HRESULT GetClassInfo(ClassInfo* info) = 0;

protected:
    ~IProvideClassInfo() = default;
};

class IProvideClassInfo2 : public IProvideClassInfo {
public:
    // kind GUIDKIND_DEFAULT_SOURCE_DISP_IID: the default source interface's id;
    // other kinds E_INVALIDARG.
    virtual HRESULT GetGUID(std::uint32_t kind, Guid* id) = 0;

protected:
    ~IProvideClassInfo2() = default;
};

}  // namespace com
