/*
 * Maps names to reference-counted memory streams and hands them out as IStream. The map holds its
 * own reference, so a stream's bytes outlast the caller that wrote them.
 */
#include "MemoryStorage.h"

#include <new>

namespace com {

ComPtr<MemoryStorage> MemoryStorage::Create()
{
    // A new object counts 0 references, so AddRef makes the one that the returned pointer takes
    // over.
    auto* storage = new MemoryStorage;
    storage->AddRef();
    return ComPtr<MemoryStorage>::Attach(storage);
}

HRESULT MemoryStorage::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IStorage) return E_NOINTERFACE;
    *out = static_cast<IStorage*>(this);
    AddRef();
    return S_OK;
}

HRESULT MemoryStorage::CreateStream(const std::string& name, IStream** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
        // An existing name gets a fresh stream; holders of the old one keep it through their own
        // references.
        ComPtr<MemoryStream>& stream = streams_[name];
        stream = MemoryStream::Create();
        return stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(out));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT MemoryStorage::OpenStream(const std::string& name, IStream** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    MemoryStream* stream = Stream(name);
    if (!stream) return STG_E_FILENOTFOUND;
    // Openers share one stream object and its position, so this also moves earlier holders back to
    // the start.
    stream->Rewind();
    return stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(out));
}

MemoryStream* MemoryStorage::Stream(const std::string& name) const
{
    auto it = streams_.find(name);
    return it == streams_.end() ? nullptr : it->second.Get();
}

}  // namespace com
