/*
 * Hosts a chart control with COM-style interfaces inside a Qt widget and passes calls on to it.
 * CreateControl gets the control from a server library and hands it to AttachControl, which gives
 * it a site, a size and a place in the widget if it can be embedded. The chart's properties and
 * methods then go by dispatch id through Put, Get and Invoke. These leave their outcome in
 * result_, E_POINTER when no control is attached, and the next call overwrites it, so it has to be
 * read straight after the call of interest. CloseControl takes the connection down again, before a
 * new control is attached and on destruction.
 */
#include "CQZVGraph_ATL.h"

#include "IOleInPlaceObject.h"
#include "IQZVGraph_ATL.h"

#include <QResizeEvent>

using namespace com;

const Guid CQZVGraph_ATL::kClassId = qzvgraph::CLSID_QZVGraph_ATL;

CQZVGraph_ATL::CQZVGraph_ATL(QWidget* parent) : QWidget(parent) {}

// The control is closed here, while the QWidget part that its site was created with still exists.
CQZVGraph_ATL::~CQZVGraph_ATL() { CloseControl(); }

bool CQZVGraph_ATL::CreateControl(InprocServerLoader& loader)
{
    // Holds a reference only for this call; AttachControl takes its own. If creation fails, a
    // control attached earlier stays in place.
    ComPtr<IDispatch> control;
    const HRESULT hr = loader.CreateServedInstance(kClassId, kServerLibrary, IID_IDispatch, control.PutVoid());
    // A success code with a null pointer counts as failure too. The loader's own text is
    // preferred, with a general one when it has none.
    if (Failed(hr) || !control) {
        error_ = loader.LastError().empty() ? "the chart control cannot be created" : loader.LastError();
        return false;
    }
    return AttachControl(control.Get());
}

bool CQZVGraph_ATL::AttachControl(IDispatch* control)
{
    if (!control) {
        error_ = "no chart control";
        return false;
    }
    // Taken before CloseControl because control may be the one already attached, whose last
    // reference CloseControl could otherwise drop. Attach then adopts this reference without
    // adding another.
    control->AddRef();
    ComPtr<IDispatch> attached = ComPtr<IDispatch>::Attach(control);
    CloseControl();
    control_ = std::move(attached);
    error_.clear();
    ComPtr<IOleObject> embedded;
    // A control that cannot be embedded is still attached and can be driven by dispatch id.
    // embedded_ stays empty, so resizing and closing skip the embedding steps.
    if (Failed(control->QueryInterface(IID_IOleObject, embedded.PutVoid())) || !embedded) return true;
    // The site first: the chart asks for it before anything else.
    site_ = ComPtr<ChartSite>::Attach(ChartSite::Create(this));
    embedded->SetClientSite(site_.Get());
    // The extent is in HIMETRIC units, hundredths of a millimetre, while the position rectangle
    // below is in pixels.
    embedded->SetExtent(DVASPECT_CONTENT, {PixelsToHimetric(width()), PixelsToHimetric(height())});
    const Rect position{0, 0, width(), height()};
    // Failed activation does not undo the attachment: the method still returns true, and only
    // error_ tells that the chart is not shown.
    if (Failed(embedded->DoVerb(OLEIVERB_INPLACEACTIVATE, site_.Get(), this, &position))) {
        error_ = "the chart control cannot be shown in its window";
    } else {
        // window_ is set only if the control knows IOleWindow and hands out a window; otherwise it
        // stays null from CloseControl.
        ComPtr<IOleWindow> windowed;
        QWidget* window = nullptr;
        if (Succeeded(control->QueryInterface(IID_IOleWindow, windowed.PutVoid())) && windowed &&
            Succeeded(windowed->GetWindow(&window)))
            window_ = window;
    }
    // Stored last, so a resize event that arrives during activation finds embedded_ empty and
    // leaves the control alone.
    embedded_ = std::move(embedded);
    return true;
}

// The order matters: the control is closed while it still has its site, then loses the site, and
// only then are the references dropped. A second call finds everything empty and changes nothing.
void CQZVGraph_ATL::CloseControl()
{
    if (embedded_) {
        embedded_->Close(OLECLOSE_NOSAVE);
        embedded_->SetClientSite(nullptr);
        embedded_.Reset();
    }
    // The control may still hold a reference to the site, so the site is detached before ours is
    // released.
    if (site_) site_->Detach();
    site_.Reset();
    window_ = nullptr;
    control_.Reset();
}

void CQZVGraph_ATL::resizeEvent(QResizeEvent* e)
{
    // The widget takes its new size first; then the control gets it twice, as an extent in
    // HIMETRIC units and as position and clip rectangle in pixels.
    QWidget::resizeEvent(e);
    if (!embedded_) return;
    const Rect position{0, 0, width(), height()};
    embedded_->SetExtent(DVASPECT_CONTENT, {PixelsToHimetric(width()), PixelsToHimetric(height())});
    ComPtr<IOleInPlaceObject> inPlace;
    if (Succeeded(embedded_->QueryInterface(IID_IOleInPlaceObject, inPlace.PutVoid())) && inPlace)
        inPlace->SetObjectRects(position, position);
}

void CQZVGraph_ATL::Invoke(DISPID id, std::vector<Variant> args)
{
    result_ = control_ ? control_->Invoke(id, InvokeKind::Method, args, nullptr) : E_POINTER;
}

void CQZVGraph_ATL::Put(DISPID id, Variant value, InvokeKind kind)
{
    const Variant args[1] = {std::move(value)};
    result_ = control_ ? control_->Invoke(id, kind, args, nullptr) : E_POINTER;
}

Variant CQZVGraph_ATL::Get(DISPID id)
{
    Variant value;
    result_ = control_ ? control_->Invoke(id, InvokeKind::PropertyGet, {}, &value) : E_POINTER;
    // After a failure the caller gets an empty Variant, whatever the control may have written to
    // value.
    return Failed(result_) ? Variant() : value;
}

namespace {

// Colours travel as signed 32-bit values and keep their bits: 0x80000005 goes out as -2147483643
// and comes back unchanged. An empty Variant from a failed Get also gives 0, which only result_
// tells apart from a real colour 0.
std::uint32_t Colour(const Variant& v) { return v.Type() == VarType::Int32 ? static_cast<std::uint32_t>(v.Int()) : 0u; }
std::int32_t Colour(std::uint32_t c) { return static_cast<std::int32_t>(c); }
std::string Text(const Variant& v)
{
    if (v.Type() == VarType::String) return v.String();
    // The null check is needed because a std::string must not be built from a null pointer.
    if (v.Type() == VarType::TextRef && v.TextRef()) return v.TextRef();
    return std::string();
}

}  // namespace

std::uint32_t CQZVGraph_ATL::GetBackColor() { return Colour(Get(qzvgraph::DISPID_BACKCOLOR)); }
void CQZVGraph_ATL::SetBackColor(std::uint32_t colour) { Put(qzvgraph::DISPID_BACKCOLOR, Variant(Colour(colour))); }
std::int32_t CQZVGraph_ATL::GetBackStyle()
{
    // As with colours, a 0 can also mean that the property could not be read.
    const Variant v = Get(qzvgraph::DISPID_BACKSTYLE);
    return v.Type() == VarType::Int32 ? v.Int() : 0;
}
void CQZVGraph_ATL::SetBackStyle(std::int32_t style) { Put(qzvgraph::DISPID_BACKSTYLE, Variant(style)); }
std::uint32_t CQZVGraph_ATL::GetFillColor() { return Colour(Get(qzvgraph::DISPID_FILLCOLOR)); }
void CQZVGraph_ATL::SetFillColor(std::uint32_t colour) { Put(qzvgraph::DISPID_FILLCOLOR, Variant(Colour(colour))); }

IDispatch* CQZVGraph_ATL::GetFont()
{
    const Variant v = Get(qzvgraph::DISPID_FONT);
    IDispatch* font = v.Type() == VarType::Dispatch ? v.Dispatch() : nullptr;
    // v gives up its reference on return, so the caller gets one of its own and must release it.
    if (font)
        font->AddRef();
    return font;
}
void CQZVGraph_ATL::SetFont(IDispatch* font) { Put(qzvgraph::DISPID_FONT, Variant(font)); }
// Same dispatch id as SetFont; only the invoke kind tells the control to take the font by
// reference instead of as a plain property value.
void CQZVGraph_ATL::SetRefFont(IDispatch* font) { Put(qzvgraph::DISPID_FONT, Variant(font), InvokeKind::PropertyPutRef); }
std::uint32_t CQZVGraph_ATL::GetForeColor() { return Colour(Get(qzvgraph::DISPID_FORECOLOR)); }
void CQZVGraph_ATL::SetForeColor(std::uint32_t colour) { Put(qzvgraph::DISPID_FORECOLOR, Variant(Colour(colour))); }
std::string CQZVGraph_ATL::GetText() { return Text(Get(qzvgraph::DISPID_TEXT)); }
void CQZVGraph_ATL::SetText(const char* text) { Put(qzvgraph::DISPID_TEXT, Variant::Text(text)); }
std::string CQZVGraph_ATL::GetCaption() { return Text(Get(qzvgraph::DISPID_CAPTION)); }
void CQZVGraph_ATL::SetCaption(const char* text) { Put(qzvgraph::DISPID_CAPTION, Variant::Text(text)); }

void CQZVGraph_ATL::SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                                 const char* ptrTitle)
{
    Invoke(qzvgraph::DISPID_SetGraphInfo, {Variant::Text(ptrX), Variant::Text(ptrY), Variant::Text(ptrXUnit),
                                           Variant::Text(ptrYUnit), Variant::Text(ptrTitle)});
}

void CQZVGraph_ATL::SetPointCoord(std::int32_t nNumPoints, float* fXCoord, float* fYCoord, float* fColor)
{
    // The arrays go as bare pointers, and nNumPoints is the only length the control is told.
    Invoke(qzvgraph::DISPID_SetPointCoord, {Variant(nNumPoints), Variant(fXCoord), Variant(fYCoord), Variant(fColor)});
}

void CQZVGraph_ATL::ExportGraph() { Invoke(qzvgraph::DISPID_ExportGraph, {}); }
void CQZVGraph_ATL::CaptureScreen(const char* chFilePath)
{
    Invoke(qzvgraph::DISPID_CaptureScreen, {Variant::Text(chFilePath)});
}
void CQZVGraph_ATL::FitScreen() { Invoke(qzvgraph::DISPID_FitScreen, {}); }
void CQZVGraph_ATL::SetXGrid(std::int32_t nNumGrid) { Invoke(qzvgraph::DISPID_SetXGrid, {Variant(nNumGrid)}); }
void CQZVGraph_ATL::SetYGrid(std::int32_t nNumGrid) { Invoke(qzvgraph::DISPID_SetYGrid, {Variant(nNumGrid)}); }
void CQZVGraph_ATL::SetZoom(std::int32_t bZoom) { Invoke(qzvgraph::DISPID_SetZoom, {Variant(bZoom)}); }
void CQZVGraph_ATL::SetXAutoRange(std::int32_t bAuto) { Invoke(qzvgraph::DISPID_SetXAutoRange, {Variant(bAuto)}); }
void CQZVGraph_ATL::SetYAutoRange(std::int32_t bAuto) { Invoke(qzvgraph::DISPID_SetYAutoRange, {Variant(bAuto)}); }
void CQZVGraph_ATL::SetXMinCoord(float fValue) { Invoke(qzvgraph::DISPID_SetXMinCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetXMaxCoord(float fValue) { Invoke(qzvgraph::DISPID_SetXMaxCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetYMinCoord(float fValue) { Invoke(qzvgraph::DISPID_SetYMinCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetYMaxCoord(float fValue) { Invoke(qzvgraph::DISPID_SetYMaxCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetScanLine(std::int32_t bScan) { Invoke(qzvgraph::DISPID_SetScanLine, {Variant(bScan)}); }
void CQZVGraph_ATL::GetDynamicPoint(float* fXCoord, float* fYCoord)
{
    // The control answers by writing through the two pointers. Without a control nothing writes to
    // them, so the caller should set them beforehand or check result_.
    Invoke(qzvgraph::DISPID_GetDynamicPoint, {Variant(fXCoord), Variant(fYCoord)});
}
void CQZVGraph_ATL::SetPrecision(std::int32_t nNumDecimalPlaces)
{
    Invoke(qzvgraph::DISPID_SetPrecision, {Variant(nNumDecimalPlaces)});
}
void CQZVGraph_ATL::SetLineWidth(float fLineWidth) { Invoke(qzvgraph::DISPID_SetLineWidth, {Variant(fLineWidth)}); }
void CQZVGraph_ATL::SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve)
{
    // SetCurve passes no length, so the number of points on a curve is given to the control here.
    Invoke(qzvgraph::DISPID_SetNumCurves, {Variant(nNumCurves), Variant(nNumPtOnCurve)});
}
void CQZVGraph_ATL::SetCurve(int k, float* fXCoord, float* fYCoord, float* fColor)
{
    // k counts from 1. A number out of range sets E_INVALIDARG without reaching the control, since
    // the id computed below would belong to another method or to none.
    if (k < 1 || k > qzvgraph::kMaxCurves) {
        result_ = E_INVALIDARG;
        return;
    }
    // Relies on the curve ids being consecutive: k = 1 gives DISPID_SetCurve1 itself, k = 3 the id
    // two above it.
    Invoke(qzvgraph::DISPID_SetCurve1 + k - 1, {Variant(fXCoord), Variant(fYCoord), Variant(fColor)});
}
void CQZVGraph_ATL::ShowInterval(std::int32_t bValue) { Invoke(qzvgraph::DISPID_ShowInterval, {Variant(bValue)}); }
void CQZVGraph_ATL::SetSameScale(std::int32_t bSameScale)
{
    Invoke(qzvgraph::DISPID_SetSameScale, {Variant(bSameScale)});
}
void CQZVGraph_ATL::SetScanPoint(std::int32_t bValue) { Invoke(qzvgraph::DISPID_SetScanPoint, {Variant(bValue)}); }
void CQZVGraph_ATL::GetCurrentNodeCoord(float* fXCoord, float* fYCoord)
{
    // Output pointers again, as in GetDynamicPoint, and GetCrossingPoint works the same way.
    Invoke(qzvgraph::DISPID_GetCurrentNodeCoord, {Variant(fXCoord), Variant(fYCoord)});
}
void CQZVGraph_ATL::GetCrossingPoint(float* fXCoord, float* fYCoord)
{
    Invoke(qzvgraph::DISPID_GetCrossingPoint, {Variant(fXCoord), Variant(fYCoord)});
}
void CQZVGraph_ATL::ShowTextOnMiddle(std::int32_t bValue)
{
    Invoke(qzvgraph::DISPID_ShowTextOnMiddle, {Variant(bValue)});
}
void CQZVGraph_ATL::DrawXAxisOnBottom(std::int32_t bValue)
{
    Invoke(qzvgraph::DISPID_DrawXAxisOnBottom, {Variant(bValue)});
}
void CQZVGraph_ATL::SetPan(std::int32_t bPan) { Invoke(qzvgraph::DISPID_SetPan, {Variant(bPan)}); }
