// The chart wrapper's site for the control it hosts: the client site and the
// in-place site whose window is the wrapper, so that the control's window goes
// over the wrapper's whole area.
#pragma once

#include "IOleSite.h"

#include <atomic>
#include <cstdint>

class ChartSite final : public com::IOleClientSite, public com::IOleInPlaceSite {
public:
    // A new site with one reference held by the caller.
    static ChartSite* Create(QWidget* window);
    // The wrapper goes: the site answers without a window from now on.
    void Detach() { window_ = nullptr; }

    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override;

    // The wrapper keeps no storage of the control.
    com::HRESULT SaveObject() override { return com::E_NOTIMPL; }
    com::HRESULT ShowObject() override { return com::S_OK; }

    com::HRESULT GetWindow(QWidget** window) override;
    com::HRESULT CanInPlaceActivate() override { return window_ ? com::S_OK : com::S_FALSE; }
    com::HRESULT OnInPlaceActivate() override { return com::S_OK; }
    com::HRESULT OnUIActivate() override { return com::S_OK; }
    com::HRESULT GetWindowContext(com::Rect* position, com::Rect* clip) override;
    com::HRESULT OnUIDeactivate(bool) override { return com::S_OK; }
    com::HRESULT OnInPlaceDeactivate() override { return com::S_OK; }
    com::HRESULT OnPosRectChange(const com::Rect&) override { return com::S_OK; }

private:
    explicit ChartSite(QWidget* window) : window_(window) {}
    ~ChartSite() = default;

    QWidget* window_;
    std::atomic<std::uint32_t> refs_{1};
};
