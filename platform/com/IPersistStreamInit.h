// An object that saves its properties into a stream and loads them back.
#pragma once

#include "IPersist.h"
#include "IStream.h"

#include <cstdint>

namespace com {

inline constexpr Guid IID_IPersistStreamInit = MakeGuid("{7FD52380-4E07-101B-AE2D-08002B2EC713}");

class IPersistStreamInit : public IPersist {
public:
    // S_OK when a property changed since the last load or clearing save, else S_FALSE.
    virtual HRESULT IsDirty() = 0;
    // Reads what Save wrote. A stream that is cut short or does not hold what Save
    // writes is refused with an error, and the object keeps its properties.
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
    virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;
    // The object starts with its defaults instead of a load.
    virtual HRESULT InitNew() = 0;

protected:
    ~IPersistStreamInit() = default;
};

}  // namespace com
