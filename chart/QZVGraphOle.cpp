// The chart control towards its container: site and in-place activation of its
// window, drawing into the container's pictures, property-change notifications,
// its connection points, pages, class information and quick activation.
#include "QZVGraph_ATL.h"

#include "ChartWindow.h"

#include "GlReadRows.h"

#include <QBuffer>
#include <QPainter>

namespace qzvgraph {

using namespace com;

// ---- site and activation ----

HRESULT QZVGraph_ATL::SetClientSite(IOleClientSite* site)
{
    // The new site is referenced before the old one is let go, so setting the same site again
    // cannot destroy it in between. A null site clears the stored one.
    if (site) site->AddRef();
    clientSite_ = ComPtr<IOleClientSite>::Attach(site);
    return S_OK;
}

HRESULT QZVGraph_ATL::GetClientSite(IOleClientSite** site)
{
    if (!site) return E_POINTER;
    *site = clientSite_.Get();
    // The caller owns this reference and must release it. Without a site the call succeeds with
    // null.
    if (*site) (*site)->AddRef();
    return S_OK;
}

HRESULT QZVGraph_ATL::Close(std::uint32_t saveOption)
{
    // The window goes first and the save follows. The object is saved only when the caller asks
    // for it, something has changed and a site is known; the result reports the deactivation
    // alone.
    const HRESULT hr = InPlaceDeactivate();
    if (saveOption == OLECLOSE_SAVEIFDIRTY && dirty_ && clientSite_) clientSite_->SaveObject();
    return hr;
}

HRESULT QZVGraph_ATL::DoVerb(std::int32_t verb, IOleClientSite* site, QWidget* /*parent*/, const Rect* /*position*/)
{
    // The four showing verbs share one path, and InPlaceActivate tells them apart later by the
    // verb.
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE: return InPlaceActivate(verb, site);
    case OLEIVERB_HIDE:
        // Hiding gives up the user interface but keeps the window and the in-place state, so a
        // later show reuses both.
        UIDeactivate();
        if (window_) window_->hide();
        return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    // There is no window of its own outside the container and no property frame.
    case OLEIVERB_OPEN:
    case OLEIVERB_PROPERTIES: return E_NOTIMPL;
    default: return OLEOBJ_E_INVALIDVERB;
    }
}

// The window is created as a child of the in-place site's window, at the place the
// site gives, and shown; the user-interface verbs also give it the focus.
HRESULT QZVGraph_ATL::InPlaceActivate(std::int32_t verb, IOleClientSite* site)
{
    // The stored site wins over the one passed with the verb, which is only a fallback for a
    // control that has none.
    IOleClientSite* client = clientSite_ ? clientSite_.Get() : site;
    if (!client) return E_UNEXPECTED;
    // Holds a reference for the length of the call, because the calls into the container below
    // could release the last other one. The comma expression adds the reference that Attach then
    // takes over.
    ComPtr<QZVGraph_ATL> self = ComPtr<QZVGraph_ATL>::Attach((AddRef(), this));
    // Skipped when already active, so a second verb only places and shows the window. A refusal by
    // the site returns before any member is changed.
    if (!inPlaceActive_) {
        ComPtr<IOleInPlaceSite> inPlace;
        if (Failed(client->QueryInterface(IID_IOleInPlaceSite, inPlace.PutVoid())) || !inPlace) return E_NOINTERFACE;
        if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
        inPlaceSite_ = inPlace;
        // Set before the site is told, so that a call coming back from OnInPlaceActivate finds the
        // control active.
        inPlaceActive_ = true;
        inPlaceSite_->OnInPlaceActivate();
    }
    QWidget* parent = nullptr;
    Rect position, clip;
    if (Failed(inPlaceSite_->GetWindow(&parent)) || !parent ||
        Failed(inPlaceSite_->GetWindowContext(&position, &clip))) {
        // The site has already been told of the activation, so leaving through InPlaceDeactivate
        // sends it the matching notice and drops the stored site.
        InPlaceDeactivate();
        return E_FAIL;
    }
    if (!window_)
        window_ = new ChartWindow(this, parent);
    else if (window_->parentWidget() != parent)
        window_->setParent(parent);
    window_->setGeometry(position.left, position.top, position.Width(), position.Height());
    window_->show();
    client->ShowObject();
    // The flag keeps the notice to one for each activation: a second show verb does not call
    // OnUIActivate again or take the focus back.
    if (verb != OLEIVERB_INPLACEACTIVATE && !uiActive_) {
        uiActive_ = true;
        inPlaceSite_->OnUIActivate();
        window_->setFocus();
    }
    return S_OK;
}

HRESULT QZVGraph_ATL::InPlaceDeactivate()
{
    // Makes the call harmless when nothing is active, as when Close runs on a control that was
    // never shown.
    if (!inPlaceActive_) return S_OK;
    // The window holds a reference; the container may hold the last other one.
    ComPtr<QZVGraph_ATL> self = ComPtr<QZVGraph_ATL>::Attach((AddRef(), this));
    // Must come before inPlaceSite_ is moved away below, since UIDeactivate sends its notice
    // through it.
    UIDeactivate();
    inPlaceActive_ = false;
    // The window's destructor detaches the surface and releases its reference on the control; self
    // keeps the object alive for the lines that follow.
    delete window_.data();
    // The member is emptied before the notice goes out, so a container that activates the control
    // again from within it does not have its new site overwritten here.
    ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
    if (site) site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT QZVGraph_ATL::UIDeactivate()
{
    if (!uiActive_) return S_OK;
    // Cleared before the notice, so a nested call from the site returns at once.
    uiActive_ = false;
    if (inPlaceSite_) inPlaceSite_->OnUIDeactivate(false);
    return S_OK;
}

HRESULT QZVGraph_ATL::GetWindow(QWidget** window)
{
    if (!window) return E_POINTER;
    *window = window_.data();
    return *window ? S_OK : E_FAIL;
}

// The container's window clips its children itself.
HRESULT QZVGraph_ATL::SetObjectRects(const Rect& position, const Rect& /*clip*/)
{
    // A width or height of zero is accepted; only reversed rectangles are refused.
    if (position.Width() < 0 || position.Height() < 0) return E_INVALIDARG;
    if (window_) window_->setGeometry(position.left, position.top, position.Width(), position.Height());
    return S_OK;
}

// Windowed only: its window receives its own messages, so a forwarded one is not handled.
HRESULT QZVGraph_ATL::OnWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t, std::intptr_t* result)
{
    if (result) *result = 0;
    return S_FALSE;
}

HRESULT QZVGraph_ATL::GetDropTarget(IUnknown** target)
{
    if (target) *target = nullptr;
    return E_NOTIMPL;
}

HRESULT QZVGraph_ATL::GetUserClassID(Guid* classId) { return GetClassID(classId); }

// No short or application names are registered: every form is the class description.
HRESULT QZVGraph_ATL::GetUserType(std::uint32_t form, std::string* name)
{
    if (!name) return E_POINTER;
    if (form < USERCLASSTYPE_FULL || form > USERCLASSTYPE_APPNAME) return E_INVALIDARG;
    *name = kChartClassDescription;
    return S_OK;
}

HRESULT QZVGraph_ATL::SetExtent(std::uint32_t aspect, const Size& size)
{
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size.cx < 0 || size.cy < 0) return E_INVALIDARG;
    // The size is only recorded. The window follows SetObjectRects, not the extent.
    extent_ = size;
    return S_OK;
}

HRESULT QZVGraph_ATL::GetExtent(std::uint32_t aspect, Size* size)
{
    if (!size) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *size = extent_;
    return S_OK;
}

// The registration's "MiscStatus": its subkey "1" for the content, "0" otherwise.
HRESULT QZVGraph_ATL::GetMiscStatus(std::uint32_t aspect, std::uint32_t* status)
{
    if (!status) return E_POINTER;
    *status = aspect == DVASPECT_CONTENT ? kChartMiscStatus : 0u;
    return S_OK;
}

// ---- control ----

// No mnemonics.
HRESULT QZVGraph_ATL::GetControlInfo(ControlInfo* info)
{
    if (info) *info = {};
    return E_NOTIMPL;
}

HRESULT QZVGraph_ATL::FreezeEvents(bool freeze)
{
    // Freezes nest: after two freezes, one thaw still leaves notifications off. A thaw without a
    // freeze is ignored, so the count never drops below zero.
    if (freeze)
        ++frozen_;
    else if (frozen_ > 0)
        --frozen_;
    return S_OK;
}

bool QZVGraph_ATL::RequestEdit(DISPID id)
{
    // While frozen the sinks are not asked and the edit counts as allowed. Otherwise a single
    // S_FALSE refuses it, and the sinks after that one are not asked.
    if (frozen_ > 0) return true;
    for (const auto& sink : propertySinks_.Sinks<IPropertyNotifySink>())
        if (sink->OnRequestEdit(id) == S_FALSE) return false;
    return true;
}

void QZVGraph_ATL::Changed(DISPID id)
{
    // Changes made while frozen are dropped and not kept for later, so a thaw sends nothing for
    // them.
    if (frozen_ > 0) return;
    for (const auto& sink : propertySinks_.Sinks<IPropertyNotifySink>()) sink->OnChanged(id);
}

// ---- view ----

QImage QZVGraph_ATL::ScreenPicture()
{
    const int width = viewport_.width, height = viewport_.height;
    // BeginPicture is tried last, once a surface and a real size are known. When it fails there is
    // nothing to end, and the null image tells callers that no picture could be made.
    if (!surface_ || width <= 0 || height <= 0 || !surface_->BeginPicture(width, height)) return QImage();
    PaintFrame();
    // The rows must be read between BeginPicture and EndPicture, while the picture target still
    // holds the frame.
    std::vector<std::uint8_t> rgb = gl::ReadRowsTopFirst(surface_->Api(), width, height);
    surface_->EndPicture();
    // This QImage only refers to the rgb buffer, which is freed on return, so copy makes an image
    // with its own pixels. The row length is given because QImage would otherwise assume rows
    // padded to 4 bytes: at width 101 a row is 303 bytes, not 304.
    return QImage(rgb.data(), width, height, width * 3, QImage::Format_RGB888).copy();
}

HRESULT QZVGraph_ATL::Draw(std::uint32_t aspect, QPainter* target, const Rect& bounds)
{
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!target) return E_POINTER;
    if (bounds.Empty()) return E_INVALIDARG;
    const QImage picture = ScreenPicture();
    if (picture.isNull()) return VIEW_E_DRAW;
    // The picture has the size of the chart's viewport and is stretched to the bounds, so other
    // proportions distort it.
    target->drawImage(QRect(bounds.left, bounds.top, bounds.Width(), bounds.Height()), picture);
    return S_OK;
}

// The frame covers the whole window with the background.
HRESULT QZVGraph_ATL::GetViewStatus(std::uint32_t* status)
{
    if (!status) return E_POINTER;
    *status = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
    return S_OK;
}

HRESULT QZVGraph_ATL::QueryHitPoint(std::uint32_t aspect, const Rect& bounds, int x, int y, std::uint32_t* hitResult)
{
    if (!hitResult) return E_POINTER;
    // The result is left unwritten here; a point outside the bounds, by contrast, is a successful
    // answer.
    if (aspect != DVASPECT_CONTENT) return E_FAIL;
    *hitResult = bounds.Contains(x, y) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT QZVGraph_ATL::QueryGetData(const FormatEtc& format)
{
    // The format is tested before the aspect, so a request wrong in both is answered with
    // DV_E_FORMATETC.
    if (format.format != kFormatPng) return DV_E_FORMATETC;
    if (format.aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    return S_OK;
}

HRESULT QZVGraph_ATL::GetData(const FormatEtc& format, StgMedium* medium)
{
    if (!medium) return E_POINTER;
    // The same test that QueryGetData offers, so a format accepted there is not refused here.
    if (const HRESULT hr = QueryGetData(format); hr != S_OK) return hr;
    const QImage picture = ScreenPicture();
    if (picture.isNull()) return VIEW_E_DRAW;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in memory, and the medium is filled only after that has worked; a
    // failure leaves it as it was.
    if (!picture.save(&buffer, "PNG")) return E_FAIL;
    medium->format = kFormatPng;
    medium->data.assign(png.begin(), png.end());
    return S_OK;
}

// ---- connection points, pages, class information ----

// As the framework answers for the dual interface (see docs/decisions.md on the error object).
HRESULT QZVGraph_ATL::InterfaceSupportsErrorInfo(const Guid& iid)
{
    return iid == IID_IQZVGraph_ATL ? S_OK : S_FALSE;
}

HRESULT QZVGraph_ATL::FindConnectionPoint(const Guid& iid, IConnectionPoint** point)
{
    if (!point) return E_POINTER;
    *point = nullptr;
    // Two points exist, one for the control's events and one for property changes. The result was
    // set to null first, so an unknown interface leaves null behind.
    for (ConnectionPoint* p : {&events_, &propertySinks_})
        if (p->Interface() == iid) {
            *point = p;
            // The caller owns this reference and must release it.
            p->AddRef();
            return S_OK;
        }
    return CONNECT_E_NOCONNECTION;
}

// BackColor, FillColor and ForeColor on the stock colour page, Font on the stock font page.
HRESULT QZVGraph_ATL::GetPages(std::vector<Guid>* pages)
{
    if (!pages) return E_POINTER;
    *pages = {CLSID_StockColorPage, CLSID_StockFontPage};
    return S_OK;
}

HRESULT QZVGraph_ATL::QuickActivate(const QaContainer& container, QaControl* control)
{
    if (!control) return E_POINTER;
    *control = {};
    // Does in one call what a container would otherwise do step by step: it sets the site,
    // connects the sinks and reads the status bits. A null site here clears an earlier one.
    SetClientSite(container.clientSite);
    // Without a sink the cookie keeps the value from the reset above. The container needs the
    // cookies later to disconnect.
    if (container.propertyNotifySink) propertySinks_.Advise(container.propertyNotifySink, &control->propertyNotifyCookie);
    if (container.eventSink) events_.Advise(container.eventSink, &control->eventCookie);
    control->miscStatus = kChartMiscStatus;
    GetViewStatus(&control->viewStatus);
    return S_OK;
}

// These two are the content aspect of SetExtent and GetExtent, so they share the same stored size
// and the same refusal of negative values.
HRESULT QZVGraph_ATL::SetContentExtent(const Size& size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT QZVGraph_ATL::GetContentExtent(Size* size) { return GetExtent(DVASPECT_CONTENT, size); }

HRESULT QZVGraph_ATL::GetClassInfo(ClassInfo* info)
{
    if (!info) return E_POINTER;
    info->clsid = CLSID_QZVGraph_ATL;
    info->name = kChartClassName;
    info->description = kChartClassDescription;
    info->defaultInterface = IID_IQZVGraph_ATL;
    info->defaultSource = DIID__IQZVGraph_ATLEvents;
    info->typeLib = LIBID_QZVGRAPHLib;
    return S_OK;
}

HRESULT QZVGraph_ATL::GetGUID(std::uint32_t kind, Guid* id)
{
    if (!id) return E_POINTER;
    // The default event interface is the only id offered, the same one GetClassInfo gives as
    // defaultSource. For another kind the output is left untouched.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *id = DIID__IQZVGraph_ATLEvents;
    return S_OK;
}

}  // namespace qzvgraph
