// What the interfaces between a control and its container share: rectangles in
// window pixels, extents in hundredths of a millimetre, the verbs, aspects and
// status bits, and the result codes, with the values the Windows originals have.
#pragma once

#include "ComTypes.h"

#include <cstdint>

namespace com {

// A rectangle in pixels of the window it belongs to; right and bottom lie outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An extent in hundredths of a millimetre (HIMETRIC).
struct Size {
    std::int32_t cx = 0, cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Hundredths of a millimetre at the 96 pixels an inch that windows are laid out in.
inline std::int32_t PixelsToHimetric(int pixels) { return static_cast<std::int32_t>((pixels * 2540 + 48) / 96); }
inline int HimetricToPixels(std::int32_t himetric) { return static_cast<int>((himetric * 96 + 1270) / 2540); }

inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
inline constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);
inline constexpr HRESULT VIEW_E_DRAW = static_cast<HRESULT>(0x80040140u);
inline constexpr HRESULT OLEOBJ_E_INVALIDVERB = static_cast<HRESULT>(0x80040181u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

// Verbs of IOleObject::DoVerb.
enum OleVerb : std::int32_t {
    OLEIVERB_PRIMARY = 0,
    OLEIVERB_SHOW = -1,
    OLEIVERB_OPEN = -2,
    OLEIVERB_HIDE = -3,
    OLEIVERB_UIACTIVATE = -4,
    OLEIVERB_INPLACEACTIVATE = -5,
    OLEIVERB_DISCARDUNDOSTATE = -6,
    OLEIVERB_PROPERTIES = -7,
};

// What of an object is drawn or measured.
enum DvAspect : std::uint32_t {
    DVASPECT_CONTENT = 1,
    DVASPECT_THUMBNAIL = 2,
    DVASPECT_ICON = 4,
    DVASPECT_DOCPRINT = 8,
};

// IOleObject::GetMiscStatus bits.
enum OleMisc : std::uint32_t {
    OLEMISC_RECOMPOSEONRESIZE = 0x1,
    OLEMISC_CANTLINKINSIDE = 0x10,
    OLEMISC_INSIDEOUT = 0x80,
    OLEMISC_ACTIVATEWHENVISIBLE = 0x100,
    OLEMISC_SETCLIENTSITEFIRST = 0x20000,
};

// IOleObject::Close.
enum OleClose : std::uint32_t {
    OLECLOSE_SAVEIFDIRTY = 0,
    OLECLOSE_NOSAVE = 1,
    OLECLOSE_PROMPTSAVE = 2,
};

// IOleObject::GetUserType.
enum UserClassType : std::uint32_t {
    USERCLASSTYPE_FULL = 1,
    USERCLASSTYPE_SHORT = 2,
    USERCLASSTYPE_APPNAME = 3,
};

// IViewObjectEx::GetViewStatus and QueryHitPoint.
enum ViewStatus : std::uint32_t {
    VIEWSTATUS_OPAQUE = 1,
    VIEWSTATUS_SOLIDBKGND = 2,
};
enum HitResult : std::uint32_t {
    HITRESULT_OUTSIDE = 0,
    HITRESULT_HIT = 3,
};

// IProvideClassInfo2::GetGUID.
inline constexpr std::uint32_t GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

}  // namespace com
