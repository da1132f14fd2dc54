// An embedded object as its container drives it: the client site, the verbs that
// activate it, its extent, its class and its status bits.
#pragma once

#include "IOleSite.h"
#include "OleTypes.h"

#include <cstdint>
#include <string>

class QWidget;

namespace com {

inline constexpr Guid IID_IOleObject = MakeGuid("{00000112-0000-0000-C000-000000000046}");

class IOleObject : public IUnknown {
public:
    // The object keeps a reference on the site until it is given another (or null).
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
    virtual HRESULT SetHostNames(const std::string& application, const std::string& document) = 0;
    // Deactivates the object; with OLECLOSE_SAVEIFDIRTY a changed object asks its site to save it.
    virtual HRESULT Close(std::uint32_t saveOption) = 0;
    // One of the OLEIVERB_ verbs. site is used when no client site was set; the
    // window and position come from the site's in-place side.
    virtual HRESULT DoVerb(std::int32_t verb, IOleClientSite* site, QWidget* parent, const Rect* position) = 0;
    virtual HRESULT GetUserClassID(Guid* classId) = 0;
    virtual HRESULT GetUserType(std::uint32_t form, std::string* name) = 0;
    virtual HRESULT SetExtent(std::uint32_t aspect, const Size& size) = 0;
    virtual HRESULT GetExtent(std::uint32_t aspect, Size* size) = 0;
    virtual HRESULT GetMiscStatus(std::uint32_t aspect, std::uint32_t* status) = 0;

protected:
    ~IOleObject() = default;
};

}  // namespace com
