#include "CQZVGraph_ATL.h"

#include "IControlWindow.h"
#include "IQZVGraph_ATL.h"

#include <QResizeEvent>

using namespace com;

const Guid CQZVGraph_ATL::kClassId = qzvgraph::CLSID_QZVGraph_ATL;

CQZVGraph_ATL::CQZVGraph_ATL(QWidget* parent) : QWidget(parent) {}

// The control's window is a child and goes with this window; it holds its own
// reference on the control.
CQZVGraph_ATL::~CQZVGraph_ATL() = default;

bool CQZVGraph_ATL::CreateControl(InprocServerLoader& loader)
{
    ComPtr<IDispatch> control;
    HRESULT hr = loader.CreateInstance(kClassId, IID_IDispatch, control.PutVoid());
    if (hr == REGDB_E_CLASSNOTREG) {
        hr = loader.RegisterLibrary(kServerLibrary);
        if (Succeeded(hr))
            hr = loader.CreateInstance(kClassId, IID_IDispatch, control.PutVoid());
    }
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
    control->AddRef();
    control_ = ComPtr<IDispatch>::Attach(control);
    ComPtr<IControlWindow> windowed;
    if (Succeeded(control->QueryInterface(IID_IControlWindow, windowed.PutVoid())) && windowed) {
        window_ = windowed->CreateControlWindow(this);
        if (window_) {
            window_->setGeometry(rect());
            window_->show();
        }
    }
    error_.clear();
    return true;
}

void CQZVGraph_ATL::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (window_)
        window_->setGeometry(rect());
}

void CQZVGraph_ATL::Invoke(DISPID id, std::vector<Variant> args)
{
    result_ = control_ ? control_->Invoke(id, InvokeKind::Method, args, nullptr) : E_POINTER;
}

void CQZVGraph_ATL::SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                                 const char* ptrTitle)
{
    Invoke(qzvgraph::DISPID_SetGraphInfo, {Variant::Text(ptrX), Variant::Text(ptrY), Variant::Text(ptrXUnit),
                                           Variant::Text(ptrYUnit), Variant::Text(ptrTitle)});
}

void CQZVGraph_ATL::SetXAutoRange(std::int32_t bAuto) { Invoke(qzvgraph::DISPID_SetXAutoRange, {Variant(bAuto)}); }
void CQZVGraph_ATL::SetYAutoRange(std::int32_t bAuto) { Invoke(qzvgraph::DISPID_SetYAutoRange, {Variant(bAuto)}); }
void CQZVGraph_ATL::SetXMinCoord(float fValue) { Invoke(qzvgraph::DISPID_SetXMinCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetXMaxCoord(float fValue) { Invoke(qzvgraph::DISPID_SetXMaxCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetYMinCoord(float fValue) { Invoke(qzvgraph::DISPID_SetYMinCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetYMaxCoord(float fValue) { Invoke(qzvgraph::DISPID_SetYMaxCoord, {Variant(fValue)}); }
void CQZVGraph_ATL::SetScanLine(std::int32_t bScan) { Invoke(qzvgraph::DISPID_SetScanLine, {Variant(bScan)}); }

void CQZVGraph_ATL::SetPrecision(std::int32_t nNumDecimalPlaces)
{
    Invoke(qzvgraph::DISPID_SetPrecision, {Variant(nNumDecimalPlaces)});
}

void CQZVGraph_ATL::SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve)
{
    Invoke(qzvgraph::DISPID_SetNumCurves, {Variant(nNumCurves), Variant(nNumPtOnCurve)});
}

void CQZVGraph_ATL::SetCurve1(float* fXCoord, float* fYCoord, float* fColor)
{
    Invoke(qzvgraph::DISPID_SetCurve1, {Variant(fXCoord), Variant(fYCoord), Variant(fColor)});
}

void CQZVGraph_ATL::SetSameScale(std::int32_t bSameScale)
{
    Invoke(qzvgraph::DISPID_SetSameScale, {Variant(bSameScale)});
}

void CQZVGraph_ATL::ShowTextOnMiddle(std::int32_t bValue)
{
    Invoke(qzvgraph::DISPID_ShowTextOnMiddle, {Variant(bValue)});
}
