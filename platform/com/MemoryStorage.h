// A storage whose named streams live in memory.
#pragma once

#include "ComPtr.h"
#include "IStorage.h"
#include "MemoryStream.h"
#include "RefCounted.h"

#include <map>
#include <string>

namespace com {

class MemoryStorage : public IStorage, public RefCounted {
public:
    static ComPtr<MemoryStorage> Create();

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    HRESULT CreateStream(const std::string& name, IStream** out) override;
    HRESULT OpenStream(const std::string& name, IStream** out) override;

    // The stream of that name, or null.
    MemoryStream* Stream(const std::string& name) const;

private:
    MemoryStorage() = default;
    ~MemoryStorage() override = default;

    std::map<std::string, ComPtr<MemoryStream>> streams_;
};

}  // namespace com
