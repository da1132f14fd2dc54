// A stream over bytes in memory, read from its start.
#pragma once

#include "ComPtr.h"
#include "IStream.h"
#include "RefCounted.h"

#include <cstdint>
#include <vector>

namespace com {

class MemoryStream : public IStream, public RefCounted {
public:
    // A stream holding bytes, read from the first.
    static ComPtr<MemoryStream> Create(std::vector<std::uint8_t> bytes = {});

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) override;
    HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) override;

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Reading starts again at the first byte.
    void Rewind() { position_ = 0; }

private:
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ~MemoryStream() override = default;

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace com
