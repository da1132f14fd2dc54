// Reference counting for the objects of a server: starts at 0 (the first
// QueryInterface adds the caller's reference), deletes the object at 0, and holds
// the server's module lock while the object lives.
#pragma once

#include "ServerModule.h"

#include <atomic>
#include <cstdint>

namespace com {

class RefCounted {
public:
    RefCounted() { ServerModule::Lock(); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

protected:
    virtual ~RefCounted() { ServerModule::Unlock(); }
    std::uint32_t AddRefImpl() { return ++refs_; }
    std::uint32_t ReleaseImpl()
    {
        std::uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<std::uint32_t> refs_{0};
};

}  // namespace com
