// Values in a stream, little-endian: what objects save and load field by field.
// A read that finds the stream ended gives STG_E_READFAULT.
#pragma once

#include "IStream.h"

#include <cstdint>
#include <string>

namespace com {

HRESULT WriteBytes(IStream* stream, const void* data, std::uint32_t size);
HRESULT ReadBytes(IStream* stream, void* data, std::uint32_t size);

HRESULT WriteUInt32(IStream* stream, std::uint32_t value);
HRESULT ReadUInt32(IStream* stream, std::uint32_t* value);
HRESULT WriteFloat(IStream* stream, float value);
HRESULT ReadFloat(IStream* stream, float* value);
HRESULT WriteGuid(IStream* stream, const Guid& id);
HRESULT ReadGuid(IStream* stream, Guid* id);
// A byte count (32 bits) and the bytes; texts of 4 GiB and more are refused.
HRESULT WriteString(IStream* stream, const std::string& text);
HRESULT ReadString(IStream* stream, std::string* text);

}  // namespace com
