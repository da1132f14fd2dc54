/*
 * Serves reads and writes from one byte vector through a single shared position. Both calls
 * advance it, so reading back what was just written needs Rewind first.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace com {

ComPtr<MemoryStream> MemoryStream::Create(std::vector<std::uint8_t> bytes)
{
    auto* stream = new MemoryStream(std::move(bytes));
    stream->AddRef();
    return ComPtr<MemoryStream>::Attach(stream);
}

HRESULT MemoryStream::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IStream) return E_NOINTERFACE;
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

HRESULT MemoryStream::Read(void* data, std::uint32_t size, std::uint32_t* read)
{
    if (read) *read = 0;
    if (!data && size) return E_POINTER;
    // position_ never passes the end, since Write grows the vector before advancing, so the
    // subtraction can't wrap. With 10 bytes and position 8, a read of 4 copies 2 and returns
    // S_FALSE.
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - position_);
    if (n) std::memcpy(data, bytes_.data() + position_, n);
    position_ += n;
    if (read) *read = static_cast<std::uint32_t>(n);
    return n == size ? S_OK : S_FALSE;
}

// Writes at the read position, overwriting and extending.
HRESULT MemoryStream::Write(const void* data, std::uint32_t size, std::uint32_t* written)
{
    if (written) *written = 0;
    if (!data && size) return E_POINTER;
    try {
        // Growing comes before the copy and the advance, so running out of memory leaves bytes and
        // position as they were.
        if (bytes_.size() < position_ + size) bytes_.resize(position_ + size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (size) std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
    if (written) *written = size;
    return S_OK;
}

}  // namespace com
