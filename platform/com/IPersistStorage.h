// An object that saves itself into a storage given by its container.
#pragma once

#include "IPersist.h"
#include "IStorage.h"

namespace com {

inline constexpr Guid IID_IPersistStorage = MakeGuid("{0000010A-0000-0000-C000-000000000046}");

class IPersistStorage : public IPersist {
public:
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    virtual HRESULT Save(IStorage* storage, bool sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};

}  // namespace com
