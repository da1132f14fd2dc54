/*
 * A reference-counted site that hands its control the host window and that window's area, and
 * reports failure for both once the window is detached.
 */
#include "ChartSite.h"

#include <QWidget>

using namespace com;

ChartSite* ChartSite::Create(QWidget* window) { return new ChartSite(window); }

std::uint32_t ChartSite::Release()
{
    // The count is kept in a local because refs_ is gone after the delete.
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ChartSite::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown always goes through the client site base, so each query for it gives the same
    // pointer.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow)
        *out = static_cast<IOleInPlaceSite*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT ChartSite::GetWindow(QWidget** window)
{
    if (!window) return E_POINTER;
    *window = window_;
    return window_ ? S_OK : E_FAIL;
}

HRESULT ChartSite::GetWindowContext(Rect* position, Rect* clip)
{
    // Position and clip are equal and start at the window's own corner: a 200 by 150 window gives
    // {0, 0, 200, 150} twice.
    if (!position || !clip) return E_POINTER;
    if (!window_) return E_FAIL;
    *position = {0, 0, window_->width(), window_->height()};
    *clip = *position;
    return S_OK;
}
