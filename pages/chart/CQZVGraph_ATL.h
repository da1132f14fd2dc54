// The window that hosts the chart control: it creates the control by class id (or
// takes one made elsewhere), embeds the control's window over its whole area, and
// calls the control's dispatch interface by dispatch id, one member per method.
#pragma once

#include "ComPtr.h"
#include "IDispatch.h"
#include "InprocServerLoader.h"
#include "UiControls.h"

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

    // Creates the control by class id; a class not registered yet is registered from
    // its library in the loader's program folder first. False (with the reason in
    // LastError) when there is no control afterwards.
    bool CreateControl(com::InprocServerLoader& loader);
    // Hosts a control made elsewhere; its window is embedded when it has one.
    bool AttachControl(com::IDispatch* control);
    bool HasControl() const { return static_cast<bool>(control_); }
    QWidget* ControlWindow() const { return window_; }
    const std::string& LastError() const { return error_; }

    // The control's methods; the result of each call is kept in LastResult.
    void SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                      const char* ptrTitle);
    void SetXAutoRange(std::int32_t bAuto);
    void SetYAutoRange(std::int32_t bAuto);
    void SetXMinCoord(float fValue);
    void SetXMaxCoord(float fValue);
    void SetYMinCoord(float fValue);
    void SetYMaxCoord(float fValue);
    void SetScanLine(std::int32_t bScan);
    void SetPrecision(std::int32_t nNumDecimalPlaces);
    void SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve);
    void SetCurve1(float* fXCoord, float* fYCoord, float* fColor);
    void SetSameScale(std::int32_t bSameScale);
    void ShowTextOnMiddle(std::int32_t bValue);

    com::HRESULT LastResult() const { return result_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Invoke(com::DISPID id, std::vector<com::Variant> args);

    com::ComPtr<com::IDispatch> control_;
    QWidget* window_ = nullptr;
    com::HRESULT result_ = com::S_OK;
    std::string error_;
};
