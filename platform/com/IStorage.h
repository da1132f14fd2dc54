// A storage: named streams, as a container keeps one for each object it saves.
#pragma once

#include "IStream.h"

#include <string>

namespace com {

inline constexpr Guid IID_IStorage = MakeGuid("{0000000B-0000-0000-C000-000000000046}");

class IStorage : public IUnknown {
public:
    // A new empty stream of that name, replacing one that exists; *out holds a reference.
    virtual HRESULT CreateStream(const std::string& name, IStream** out) = 0;
    // The stream of that name from its start; STG_E_FILENOTFOUND when there is none.
    virtual HRESULT OpenStream(const std::string& name, IStream** out) = 0;

protected:
    ~IStorage() = default;
};

}  // namespace com
