// A container's side for the chart's tests: the interfaces a control offers its
// container, a site that records what the control asks of it, a property-change
// sink and an event sink. They live on the test's stack and only count their
// references.
#pragma once

#include "IQZVGraph_ATL.h"

#include "IConnectionPoint.h"
#include "IDataObject.h"
#include "IOleControl.h"
#include "IOleInPlaceObject.h"
#include "IOleObject.h"
#include "IOleSite.h"
#include "IPersistStorage.h"
#include "IPersistStreamInit.h"
#include "IProvideClassInfo.h"
#include "IQuickActivate.h"
#include "ISpecifyPropertyPages.h"
#include "ISupportErrorInfo.h"
#include "IViewObject.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace charttest {

// Every interface the chart answers besides IUnknown.
inline const com::Guid kControlInterfaces[] = {
    com::IID_IDispatch, qzvgraph::IID_IQZVGraph_ATL, com::IID_IViewObjectEx, com::IID_IViewObject2,
    com::IID_IViewObject, com::IID_IOleInPlaceObjectWindowless, com::IID_IOleInPlaceObject, com::IID_IOleWindow,
    com::IID_IOleInPlaceActiveObject, com::IID_IOleControl, com::IID_IOleObject, com::IID_IPersistStreamInit,
    com::IID_IPersist, com::IID_ISupportErrorInfo, com::IID_IConnectionPointContainer,
    com::IID_ISpecifyPropertyPages, com::IID_IQuickActivate, com::IID_IPersistStorage, com::IID_IDataObject,
    com::IID_IProvideClassInfo, com::IID_IProvideClassInfo2};

// One object serves as both site interfaces and shares one reference count between them. Calls
// that pass through Note are listed by name in order of arrival, so a test can check the latest or
// count repeats; GetWindow and GetWindowContext answer without leaving a trace.
class RecordingSite final : public com::IOleClientSite, public com::IOleInPlaceSite {
public:
    explicit RecordingSite(QWidget* window) : window(window) {}

    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        *out = nullptr;
        // Each cast picks the base whose methods the caller will use, since the result travels as
        // void*. IUnknown goes to one fixed base, because COM compares that pointer to tell
        // objects apart.
        if (iid == com::IID_IUnknown || iid == com::IID_IOleClientSite)
            *out = static_cast<com::IOleClientSite*>(this);
        else if (iid == com::IID_IOleInPlaceSite || iid == com::IID_IOleWindow)
            *out = static_cast<com::IOleInPlaceSite*>(this);
        else
            return com::E_NOINTERFACE;
        AddRef();
        return com::S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Never deletes, as the test owns the object. A control that drops every reference it took
    // brings the count back to 1, which the deactivation test checks.
    std::uint32_t Release() override { return --refs; }

    com::HRESULT SaveObject() override { return Note("SaveObject"); }
    com::HRESULT ShowObject() override { return Note("ShowObject"); }
    com::HRESULT GetWindow(QWidget** w) override
    {
        *w = window;
        return window ? com::S_OK : com::E_FAIL;
    }
    com::HRESULT CanInPlaceActivate() override { return Note("CanInPlaceActivate"); }
    com::HRESULT OnInPlaceActivate() override { return Note("OnInPlaceActivate"); }
    com::HRESULT OnUIActivate() override { return Note("OnUIActivate"); }
    com::HRESULT GetWindowContext(com::Rect* pos, com::Rect* clip) override
    {
        *pos = *clip = position;
        return com::S_OK;
    }
    com::HRESULT OnUIDeactivate(bool) override { return Note("OnUIDeactivate"); }
    com::HRESULT OnInPlaceDeactivate() override { return Note("OnInPlaceDeactivate"); }
    com::HRESULT OnPosRectChange(const com::Rect&) override { return Note("OnPosRectChange"); }

    QWidget* window;
    com::Rect position{0, 0, 240, 180};
    std::vector<std::string> calls;
    // Starts with the test's own reference.
    std::uint32_t refs = 1;

private:
    // Always succeeds, so the site never refuses a request such as CanInPlaceActivate.
    com::HRESULT Note(const char* call)
    {
        calls.push_back(call);
        return com::S_OK;
    }
};

// Hears of property changes; refuses edits of one property when told to.
class PropertySink final : public com::IPropertyNotifySink {
public:
    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        *out = nullptr;
        // A refused id leaves the null written above and the count unchanged.
        if (iid != com::IID_IUnknown && iid != com::IID_IPropertyNotifySink) return com::E_NOINTERFACE;
        *out = static_cast<com::IPropertyNotifySink*>(this);
        AddRef();
        return com::S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    com::HRESULT OnChanged(com::DISPID id) override
    {
        // Repeats are kept, so a test sees how often and in what order properties changed.
        changed.push_back(id);
        return com::S_OK;
    }
    // S_FALSE is a success code in COM, so the control must compare against it to notice the veto.
    // With refuse at 5, id 5 is turned down and id 6 goes through.
    com::HRESULT OnRequestEdit(com::DISPID id) override { return id == refuse ? com::S_FALSE : com::S_OK; }

    std::vector<com::DISPID> changed;
    com::DISPID refuse = 0;
    std::uint32_t refs = 1;
};

// A sink of the chart's event interface (which declares no events): it answers the
// event interface's id, as a container's sink does.
class EventSink final : public com::IDispatch {
public:
    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        *out = nullptr;
        // An event interface of this kind is called through IDispatch's Invoke, so one pointer
        // serves all three ids.
        if (iid != com::IID_IUnknown && iid != com::IID_IDispatch && iid != qzvgraph::DIID__IQZVGraph_ATLEvents)
            return com::E_NOINTERFACE;
        *out = static_cast<com::IDispatch*>(this);
        AddRef();
        return com::S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    com::HRESULT Invoke(com::DISPID, com::InvokeKind, std::span<const com::Variant>, com::Variant*,
                        unsigned*) override
    {
        // No event is recorded; refs is what shows a connection being made or dropped.
        return com::DISP_E_MEMBERNOTFOUND;
    }
    std::uint32_t refs = 1;
};

}  // namespace charttest
