// The class factory of one class of a server, living as long as the library: it
// makes objects with a creator that returns a new object holding one reference.
#pragma once

#include "IClassFactory.h"
#include "ServerModule.h"

#include <new>

namespace com {

template <class Object, Object* (*Create)()>
class StaticClassFactory : public IClassFactory {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Object* object = nullptr;
        try {
            object = Create();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override
    {
        lock ? ServerModule::Lock() : ServerModule::Unlock();
        return S_OK;
    }
};

}  // namespace com
