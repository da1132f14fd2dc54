// One connection point of an object: the sinks connected to one outgoing
// interface, each under its own cookie. It lives inside its object and counts its
// references on it.
#pragma once

#include "ComPtr.h"
#include "IConnectionPoint.h"

#include <cstdint>
#include <vector>

namespace com {

class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& owner, const Guid& iid) : owner_(owner), iid_(iid) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    ~ConnectionPoint() = default;

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return owner_.AddRef(); }
    std::uint32_t Release() override { return owner_.Release(); }

    HRESULT GetConnectionInterface(Guid* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

    const Guid& Interface() const { return iid_; }
    // The connected sinks as the point's interface, each with a reference held, so
    // that a sink may disconnect while it is being called.
    template <class Sink>
    std::vector<ComPtr<Sink>> Sinks() const
    {
        std::vector<ComPtr<Sink>> sinks;
        for (const Connection& c : connections_) {
            c.sink->AddRef();
            sinks.push_back(ComPtr<Sink>::Attach(static_cast<Sink*>(c.sink.Get())));
        }
        return sinks;
    }

private:
    struct Connection {
        std::uint32_t cookie;
        ComPtr<IUnknown> sink;  // the sink's answer for the point's interface
    };

    IConnectionPointContainer& owner_;
    Guid iid_;
    std::vector<Connection> connections_;
    std::uint32_t nextCookie_ = 1;
};

}  // namespace com
