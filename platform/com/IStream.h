// A sequential byte stream that objects save themselves into and load from.
#pragma once

#include "IUnknown.h"

#include <cstdint>

namespace com {

inline constexpr Guid IID_IStream = MakeGuid("{0000000C-0000-0000-C000-000000000046}");

class IStream : public IUnknown {
public:
    // Reads up to size bytes; *read (may be null) gets how many came. S_FALSE when
    // the stream ended before size bytes.
    virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) = 0;
    // Writes size bytes; *written (may be null) gets how many went.
    virtual HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) = 0;

protected:
    ~IStream() = default;
};

}  // namespace com
