// Data an object hands out in a named format, such as its picture.
#pragma once

#include "OleTypes.h"
#include "IUnknown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace com {

inline constexpr Guid IID_IDataObject = MakeGuid("{0000010E-0000-0000-C000-000000000046}");
// A picture as a PNG file's bytes (the clipboard's picture format on this platform).
inline constexpr char kFormatPng[] = "image/png";

struct FormatEtc {
    std::string format;
    std::uint32_t aspect = DVASPECT_CONTENT;
};

struct StgMedium {
    std::string format;
    std::vector<std::uint8_t> data;
};

class IDataObject : public IUnknown {
public:
    // DV_E_FORMATETC for a format the object does not offer, DV_E_DVASPECT for an aspect.
    virtual HRESULT GetData(const FormatEtc& format, StgMedium* medium) = 0;
    virtual HRESULT QueryGetData(const FormatEtc& format) = 0;

protected:
    ~IDataObject() = default;
};

}  // namespace com
