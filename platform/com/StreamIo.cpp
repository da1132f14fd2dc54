/*
 * Turns typed values into fixed byte sequences and back, independent of the host's byte order. The
 * typed functions end in WriteBytes or ReadBytes, which turn a partial transfer into a failure, so
 * callers only test the result code. Values carry no type mark, so they must be read in the order
 * they were written. On failure the readers leave the caller's output unchanged, though the stream
 * may already have advanced.
 */
#include "StreamIo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace com {

HRESULT WriteBytes(IStream* stream, const void* data, std::uint32_t size)
{
    if (!stream) return E_POINTER;
    std::uint32_t written = 0;
    const HRESULT hr = stream->Write(data, size, &written);
    if (Failed(hr)) return hr;
    // A stream can succeed and still take fewer bytes, so the count is checked too.
    return written == size ? S_OK : E_FAIL;
}

HRESULT ReadBytes(IStream* stream, void* data, std::uint32_t size)
{
    if (!stream) return E_POINTER;
    std::uint32_t read = 0;
    const HRESULT hr = stream->Read(data, size, &read);
    if (Failed(hr)) return hr;
    // MemoryStream reports a short read as S_FALSE, which isn't a failure code; comparing counts
    // catches it.
    return read == size ? S_OK : STG_E_READFAULT;
}

HRESULT WriteUInt32(IStream* stream, std::uint32_t value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    return WriteBytes(stream, bytes, 4);
}

HRESULT ReadUInt32(IStream* stream, std::uint32_t* value)
{
    std::uint8_t bytes[4];
    const HRESULT hr = ReadBytes(stream, bytes, 4);
    if (Failed(hr)) return hr;
    *value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
             std::uint32_t(bytes[3]) << 24;
    return S_OK;
}

// The float's bit pattern travels as an integer, so the value comes back exactly.
HRESULT WriteFloat(IStream* stream, float value) { return WriteUInt32(stream, std::bit_cast<std::uint32_t>(value)); }

HRESULT ReadFloat(IStream* stream, float* value)
{
    std::uint32_t bits = 0;
    const HRESULT hr = ReadUInt32(stream, &bits);
    if (Succeeded(hr)) *value = std::bit_cast<float>(bits);
    return hr;
}

// In the layout of the Windows structure: data1, data2, data3, then the 8 bytes.
HRESULT WriteGuid(IStream* stream, const Guid& id)
{
    std::uint8_t bytes[16] = {std::uint8_t(id.data1), std::uint8_t(id.data1 >> 8), std::uint8_t(id.data1 >> 16),
                              std::uint8_t(id.data1 >> 24), std::uint8_t(id.data2), std::uint8_t(id.data2 >> 8),
                              std::uint8_t(id.data3), std::uint8_t(id.data3 >> 8)};
    // The initialiser fills the first 8 bytes; data4 is already a byte array and needs no
    // reordering.
    std::memcpy(bytes + 8, id.data4, 8);
    return WriteBytes(stream, bytes, 16);
}

HRESULT ReadGuid(IStream* stream, Guid* id)
{
    std::uint8_t b[16];
    const HRESULT hr = ReadBytes(stream, b, 16);
    if (Failed(hr)) return hr;
    id->data1 = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    id->data2 = static_cast<std::uint16_t>(b[4] | b[5] << 8);
    id->data3 = static_cast<std::uint16_t>(b[6] | b[7] << 8);
    std::memcpy(id->data4, b + 8, 8);
    return S_OK;
}

HRESULT WriteString(IStream* stream, const std::string& text)
{
    // The count field has 32 bits; a longer text would be cut down by the cast below.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return E_INVALIDARG;
    const auto size = static_cast<std::uint32_t>(text.size());
    const HRESULT hr = WriteUInt32(stream, size);
    // An empty text still writes its count of 0, which ReadString needs to find the next field.
    return Failed(hr) ? hr : WriteBytes(stream, text.data(), size);
}

HRESULT ReadString(IStream* stream, std::string* text)
{
    std::uint32_t size = 0;
    HRESULT hr = ReadUInt32(stream, &size);
    if (Failed(hr)) return hr;
    // In pieces, so that a count larger than the stream costs no more memory than the stream.
    std::string value;
    char piece[4096];
    try {
        while (value.size() < size) {
            // A count of 5000 is read as 4096 and then 904 bytes.
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(sizeof piece, size - value.size()));
            hr = ReadBytes(stream, piece, n);
            if (Failed(hr)) return hr;
            value.append(piece, n);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *text = std::move(value);
    return S_OK;
}

}  // namespace com
