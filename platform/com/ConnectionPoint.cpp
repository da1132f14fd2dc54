/*
 * Keeps the sinks connected for one interface, iid_. Advise stores a counted reference under a new
 * cookie, and Unadvise gives it up again by that cookie. Interfaces handed out carry a reference
 * that the caller must release.
 */
#include "ConnectionPoint.h"

#include "OleTypes.h"

#include <algorithm>

namespace com {

HRESULT ConnectionPoint::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionInterface(Guid* iid)
{
    if (!iid) return E_POINTER;
    *iid = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container) return E_POINTER;
    *container = &owner_;
    owner_.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, std::uint32_t* cookie)
{
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    ComPtr<IUnknown> answer;
    // What is kept is the sink's answer for iid_, not the pointer passed in; success with a null
    // answer is refused too. The cookie is still 0 then.
    if (Failed(sink->QueryInterface(iid_, answer.PutVoid())) || !answer) return CONNECT_E_CANNOTCONNECT;
    connections_.push_back({nextCookie_, std::move(answer)});
    *cookie = nextCookie_++;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie)
{
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [cookie](const Connection& c) { return c.cookie == cookie; });
    // A cookie already given up ends here as well, since its entry is gone.
    if (it == connections_.end()) return CONNECT_E_NOCONNECTION;
    ComPtr<IUnknown> sink = std::move(it->sink);  // released after the list no longer holds it
    connections_.erase(it);
    return S_OK;
}

}  // namespace com
