// The chart control: one point set and up to fifteen curves over two axes, drawn
// with OpenGL every 33 ms from its own copies of the host's data, with scan line,
// scan point, zoom, pan, CSV export and picture capture. Hosts reach it through
// IQZVGraph_ATL (or by dispatch id) and embed the window it creates; its containers
// save and load its stock properties through IPersistStreamInit or IPersistStorage.
#pragma once

#include "ChartPainter.h"
#include "ChartState.h"
#include "IQZVGraph_ATL.h"

#include "ComPtr.h"
#include "GlBitmapFont.h"
#include "GlProjection.h"
#include "GlSurface.h"
#include "IControlWindow.h"
#include "IPersistStorage.h"
#include "IPersistStreamInit.h"
#include "RefCounted.h"

#include <QPointer>

#include <string>

class QWidget;

namespace qzvgraph {

class ChartWindow;

class QZVGraph_ATL : public IQZVGraph_ATL,
                     public com::IControlWindow,
                     public com::IPersistStreamInit,
                     public com::IPersistStorage,
                     public com::RefCounted {
public:
    QZVGraph_ATL();

    // IUnknown, IDispatch, IControlWindow.
    HRESULT QueryInterface(const com::Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    HRESULT Invoke(com::DISPID id, com::InvokeKind kind, std::span<const com::Variant> args, com::Variant* result,
                   unsigned* argErr = nullptr) override;
    QWidget* CreateControlWindow(QWidget* parent) override;

    // IPersist, IPersistStreamInit, IPersistStorage: the stock properties only, in
    // the order BackColor, BackStyle, FillColor, Font, ForeColor, Text, Caption. A
    // storage keeps them in its stream "Contents".
    HRESULT GetClassID(com::Guid* classId) override;
    HRESULT IsDirty() override { return dirty_ ? com::S_OK : com::S_FALSE; }
    HRESULT Load(com::IStream* stream) override;
    HRESULT Save(com::IStream* stream, bool clearDirty) override;
    HRESULT GetSizeMax(std::uint64_t* size) override;
    HRESULT InitNew() override { return com::S_OK; }
    HRESULT InitNew(com::IStorage* storage) override;
    HRESULT Load(com::IStorage* storage) override;
    HRESULT Save(com::IStorage* storage, bool sameAsLoad) override;
    HRESULT SaveCompleted(com::IStorage*) override { return com::S_OK; }
    HRESULT HandsOffStorage() override { return com::S_OK; }

    // Stock properties.
    HRESULT put_BackColor(OLE_COLOR c) override;
    HRESULT get_BackColor(OLE_COLOR* c) override;
    HRESULT put_BackStyle(std::int32_t style) override;
    HRESULT get_BackStyle(std::int32_t* style) override;
    HRESULT put_FillColor(OLE_COLOR c) override;
    HRESULT get_FillColor(OLE_COLOR* c) override;
    HRESULT putref_Font(com::IDispatch* font) override;
    HRESULT put_Font(com::IDispatch* font) override;
    HRESULT get_Font(com::IDispatch** font) override;
    HRESULT put_ForeColor(OLE_COLOR c) override;
    HRESULT get_ForeColor(OLE_COLOR* c) override;
    HRESULT put_Text(const char* text) override;
    HRESULT get_Text(const char** text) override;
    HRESULT put_Caption(const char* text) override;
    HRESULT get_Caption(const char** text) override;

    // Methods 1 to 42.
    HRESULT SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                         const char* ptrTitle) override;
    HRESULT SetPointCoord(std::int32_t nNumPoints, const float* fXCoord, const float* fYCoord,
                          const float* fColor) override;
    HRESULT ExportGraph() override;
    HRESULT CaptureScreen(const char* chFilePath) override;
    HRESULT FitScreen() override;
    HRESULT SetXGrid(std::int32_t nNumGrid) override;
    HRESULT SetYGrid(std::int32_t nNumGrid) override;
    HRESULT SetZoom(std::int32_t bZoom) override;
    HRESULT SetXAutoRange(std::int32_t bAuto) override;
    HRESULT SetYAutoRange(std::int32_t bAuto) override;
    HRESULT SetXMinCoord(float fValue) override;
    HRESULT SetXMaxCoord(float fValue) override;
    HRESULT SetYMinCoord(float fValue) override;
    HRESULT SetYMaxCoord(float fValue) override;
    HRESULT SetScanLine(std::int32_t bScan) override;
    HRESULT GetDynamicPoint(float* fXCoord, float* fYCoord) override;
    HRESULT SetPrecision(std::int32_t nNumDecimalPlaces) override;
    HRESULT SetLineWidth(float fLineWidth) override;
    HRESULT SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve) override;
    HRESULT SetCurve(int curve, const float* fXCoord, const float* fYCoord, const float* fColor) override;
    HRESULT ShowInterval(std::int32_t bValue) override;
    HRESULT SetSameScale(std::int32_t bSameScale) override;
    HRESULT SetScanPoint(std::int32_t bValue) override;
    HRESULT GetCurrentNodeCoord(float* fXCoord, float* fYCoord) override;
    HRESULT GetCrossingPoint(float* fXCoord, float* fYCoord) override;
    HRESULT ShowTextOnMiddle(std::int32_t bValue) override;
    HRESULT DrawXAxisOnBottom(std::int32_t bValue) override;
    HRESULT SetPan(std::int32_t bPan) override;

    // The window side: the surface is made (GL set-up), resized, painted, goes.
    void AttachSurface(gl::GlSurface* surface, QWidget* window);
    void DetachSurface(gl::GlSurface* surface);
    // The viewport now covers width x height pixels: camera reset, depth test on.
    void SurfaceResized(int width, int height);
    // One frame into the current surface (which is current).
    void PaintFrame();
    // Mouse in window pixels, y counted from the top.
    void MouseMove(int px, int py);
    void LeftButtonDown(int px, int py);
    void LeftButtonUp();

    const ChartState& State() const { return state_; }
    const ChartPainter& Painter() const { return painter_; }
    // The frame as the next paint would hand it to the painter (print colours for pictures).
    ChartFrame BuildFrame(bool print);

private:
    ~QZVGraph_ATL() override;
    void ResetCamera();
    HRESULT SetGridIntervals(std::int32_t n, int& intervals);
    void DrawScan(const gl::GlApi& api, const ChartFrame& frame);
    void Message(const std::string& text, unsigned type);
    QWidget* Owner() const;

    ChartState state_;
    ChartPainter painter_;
    gl::GlSurface* surface_ = nullptr;
    QPointer<QWidget> window_;
    gl::GlBitmapFont font_;
    gl::Matrix4 projection_{};
    gl::Viewport viewport_;

    // Stock properties.
    OLE_COLOR backColor_ = 0;
    std::int32_t backStyle_ = 0;
    OLE_COLOR fillColor_ = 0x0000FF00;
    OLE_COLOR foreColor_ = 0;
    com::ComPtr<com::IDispatch> fontProperty_;
    std::string text_;
    std::string caption_ = "ATL 3.0";
    bool dirty_ = false;  // a stock property changed since the last load or clearing save
};

// A new control with one reference held by the caller.
QZVGraph_ATL* CreateChartControl();

}  // namespace qzvgraph
