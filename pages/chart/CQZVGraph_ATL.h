// The window that hosts the chart control: it creates the control by class id (or
// takes one made elsewhere), is its container (client site, in-place activation of
// the control's window over its whole area, extent), and calls the control's
// dispatch interface by dispatch id, one member per method.
#pragma once

#include "ChartSite.h"

#include "ComPtr.h"
#include "IDispatch.h"
#include "IOleObject.h"
#include "InprocServerLoader.h"
#include "UiControls.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CQZVGraph_ATL : public QWidget, public ui::Control {
public:
    // The chart control's class and the library that serves it, in the program folder.
    static const com::Guid kClassId;
    static constexpr const char* kServerLibrary = "libQZVGraph.so";

    explicit CQZVGraph_ATL(QWidget* parent = nullptr);
    ~CQZVGraph_ATL() override;

    // Creates the control by class id from its library in the loader's program
    // folder (InprocServerLoader::CreateServedInstance). False (with the reason in
    // LastError) when there is no control afterwards.
    bool CreateControl(com::InprocServerLoader& loader);
    // Hosts a control made elsewhere; a control that can be embedded is sited and
    // activated in place, its window a child of this one.
    bool AttachControl(com::IDispatch* control);
    bool HasControl() const { return static_cast<bool>(control_); }
    QWidget* ControlWindow() const { return window_; }
    const std::string& LastError() const { return error_; }

    // The control's stock properties; a get answers 0 or "" when the control does not.
    std::uint32_t GetBackColor();
    void SetBackColor(std::uint32_t colour);
    std::int32_t GetBackStyle();
    void SetBackStyle(std::int32_t style);
    std::uint32_t GetFillColor();
    void SetFillColor(std::uint32_t colour);
    com::IDispatch* GetFont();  // a reference the caller releases; null for none
    void SetFont(com::IDispatch* font);
    void SetRefFont(com::IDispatch* font);
    std::uint32_t GetForeColor();
    void SetForeColor(std::uint32_t colour);
    std::string GetText();
    void SetText(const char* text);
    std::string GetCaption();
    void SetCaption(const char* text);

    // The control's methods; the result of each call is kept in LastResult.
    void SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                      const char* ptrTitle);
    void SetPointCoord(std::int32_t nNumPoints, float* fXCoord, float* fYCoord, float* fColor);
    void ExportGraph();
    void CaptureScreen(const char* chFilePath);
    void FitScreen();
    void SetXGrid(std::int32_t nNumGrid);
    void SetYGrid(std::int32_t nNumGrid);
    void SetZoom(std::int32_t bZoom);
    void SetXAutoRange(std::int32_t bAuto);
    void SetYAutoRange(std::int32_t bAuto);
    void SetXMinCoord(float fValue);
    void SetXMaxCoord(float fValue);
    void SetYMinCoord(float fValue);
    void SetYMaxCoord(float fValue);
    void SetScanLine(std::int32_t bScan);
    void GetDynamicPoint(float* fXCoord, float* fYCoord);
    void SetPrecision(std::int32_t nNumDecimalPlaces);
    void SetLineWidth(float fLineWidth);
    void SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve);
    // SetCurve1 ... SetCurve15: curve k of 1 to 15 (dispatch id 19 + k); others call nothing.
    void SetCurve(int k, float* fXCoord, float* fYCoord, float* fColor);
    void SetCurve1(float* fXCoord, float* fYCoord, float* fColor) { SetCurve(1, fXCoord, fYCoord, fColor); }
    void ShowInterval(std::int32_t bValue);
    void SetSameScale(std::int32_t bSameScale);
    void SetScanPoint(std::int32_t bValue);
    void GetCurrentNodeCoord(float* fXCoord, float* fYCoord);
    void GetCrossingPoint(float* fXCoord, float* fYCoord);
    void ShowTextOnMiddle(std::int32_t bValue);
    void DrawXAxisOnBottom(std::int32_t bValue);
    void SetPan(std::int32_t bPan);

    com::HRESULT LastResult() const { return result_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Deactivates the embedded control and takes back its site.
    void CloseControl();
    void Invoke(com::DISPID id, std::vector<com::Variant> args);
    void Put(com::DISPID id, com::Variant value, com::InvokeKind kind = com::InvokeKind::PropertyPut);
    com::Variant Get(com::DISPID id);

    com::ComPtr<com::IDispatch> control_;
    com::ComPtr<com::IOleObject> embedded_;
    com::ComPtr<ChartSite> site_;
    QPointer<QWidget> window_;
    com::HRESULT result_ = com::S_OK;
    std::string error_;
};
