// The chart control: one point set and up to fifteen curves over two axes, drawn
// with OpenGL every 33 ms from its own copies of the host's data, with scan line,
// scan point, zoom, pan, CSV export and picture capture. Hosts reach it through
// IQZVGraph_ATL (or by dispatch id); a container sites it, activates it in place
// (its window becomes a child of the container's), draws it into pictures, listens
// to its property changes, and saves and loads its stock properties through
// IPersistStreamInit or IPersistStorage.
#pragma once

#include "ChartPainter.h"
#include "ChartState.h"
#include "IQZVGraph_ATL.h"

#include "ComPtr.h"
#include "ConnectionPoint.h"
#include "GlBitmapFont.h"
#include "GlProjection.h"
#include "GlSurface.h"
#include "IConnectionPoint.h"
#include "IDataObject.h"
#include "IOleControl.h"
#include "IOleInPlaceObject.h"
#include "IOleObject.h"
#include "IPersistStorage.h"
#include "IPersistStreamInit.h"
#include "IProvideClassInfo.h"
#include "IQuickActivate.h"
#include "ISpecifyPropertyPages.h"
#include "ISupportErrorInfo.h"
#include "IViewObject.h"
#include "RefCounted.h"

#include <QImage>
#include <QPointer>

#include <string>

class QWidget;

namespace qzvgraph {

class ChartWindow;

// What GetMiscStatus answers for the content, as the class registration writes it:
// set client site first, activate when visible, inside-out, cannot link inside,
// recompose on resize (131473).
inline constexpr std::uint32_t kChartMiscStatus = com::OLEMISC_SETCLIENTSITEFIRST | com::OLEMISC_ACTIVATEWHENVISIBLE |
                                                  com::OLEMISC_INSIDEOUT | com::OLEMISC_CANTLINKINSIDE |
                                                  com::OLEMISC_RECOMPOSEONRESIZE;
// The coclass's name in the type library.
inline constexpr char kChartClassName[] = "QZVGraph_ATL";
inline constexpr char kChartClassDescription[] = "QZVGraph_ATL Class";

class QZVGraph_ATL : public IQZVGraph_ATL,
                     public com::IViewObjectEx,
                     public com::IOleInPlaceObjectWindowless,
                     public com::IOleInPlaceActiveObject,
                     public com::IOleControl,
                     public com::IOleObject,
                     public com::IPersistStreamInit,
                     public com::IPersistStorage,
                     public com::ISupportErrorInfo,
                     public com::IConnectionPointContainer,
                     public com::ISpecifyPropertyPages,
                     public com::IQuickActivate,
                     public com::IDataObject,
                     public com::IProvideClassInfo2,
                     public com::RefCounted {
public:
    QZVGraph_ATL();

    // IUnknown, IDispatch.
    HRESULT QueryInterface(const com::Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    HRESULT Invoke(com::DISPID id, com::InvokeKind kind, std::span<const com::Variant> args, com::Variant* result,
                   unsigned* argErr = nullptr) override;

    // IOleObject: the client site, the verbs, the extent (5080 x 5080 until set),
    // the class and the status bits. Activating in place makes the control's window
    // a child of the in-place site's window at the site's position.
    HRESULT SetClientSite(com::IOleClientSite* site) override;
    HRESULT GetClientSite(com::IOleClientSite** site) override;
    HRESULT SetHostNames(const std::string&, const std::string&) override { return com::S_OK; }
    HRESULT Close(std::uint32_t saveOption) override;
    HRESULT DoVerb(std::int32_t verb, com::IOleClientSite* site, QWidget* parent, const com::Rect* position) override;
    HRESULT GetUserClassID(com::Guid* classId) override;
    HRESULT GetUserType(std::uint32_t form, std::string* name) override;
    HRESULT SetExtent(std::uint32_t aspect, const com::Size& size) override;
    HRESULT GetExtent(std::uint32_t aspect, com::Size* size) override;  // also IViewObject2
    HRESULT GetMiscStatus(std::uint32_t aspect, std::uint32_t* status) override;

    // IOleWindow, IOleInPlaceObject(Windowless), IOleInPlaceActiveObject. The
    // control is windowed only: messages reach its own window, never through the
    // container.
    HRESULT GetWindow(QWidget** window) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(const com::Rect& position, const com::Rect& clip) override;
    HRESULT OnWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t, std::intptr_t* result) override;
    HRESULT GetDropTarget(com::IUnknown** target) override;
    HRESULT OnFrameWindowActivate(bool) override { return com::S_OK; }
    HRESULT OnDocWindowActivate(bool) override { return com::S_OK; }
    HRESULT EnableModeless(bool) override { return com::S_OK; }

    // IOleControl.
    HRESULT GetControlInfo(com::ControlInfo* info) override;
    HRESULT OnAmbientPropertyChange(com::DISPID) override { return com::S_OK; }
    HRESULT FreezeEvents(bool freeze) override;

    // IViewObject, IViewObject2, IViewObjectEx: the frame the window shows, drawn
    // into the painter's device (the control needs its window for that).
    HRESULT Draw(std::uint32_t aspect, QPainter* target, const com::Rect& bounds) override;
    HRESULT GetViewStatus(std::uint32_t* status) override;
    HRESULT QueryHitPoint(std::uint32_t aspect, const com::Rect& bounds, int x, int y,
                          std::uint32_t* hitResult) override;

    // ISupportErrorInfo, IConnectionPointContainer (the default source
    // _IQZVGraph_ATLEvents and the property-change sinks), ISpecifyPropertyPages,
    // IQuickActivate, IDataObject (the frame as a PNG picture), IProvideClassInfo2.
    HRESULT InterfaceSupportsErrorInfo(const com::Guid& iid) override;
    HRESULT FindConnectionPoint(const com::Guid& iid, com::IConnectionPoint** point) override;
    HRESULT GetPages(std::vector<com::Guid>* pages) override;
    HRESULT QuickActivate(const com::QaContainer& container, com::QaControl* control) override;
    HRESULT SetContentExtent(const com::Size& size) override;
    HRESULT GetContentExtent(com::Size* size) override;
    HRESULT GetData(const com::FormatEtc& format, com::StgMedium* medium) override;
    HRESULT QueryGetData(const com::FormatEtc& format) override;
    HRESULT GetClassInfo(com::ClassInfo* info) override;
    HRESULT GetGUID(std::uint32_t kind, com::Guid* id) override;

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

    // The frame the window shows, rendered once more off screen at the window's
    // size; null when the control has no window (or no picture target).
    QImage ScreenPicture();

    // The window side: the surface is made (GL set-up), resized, painted, goes.
    void AttachSurface(gl::GlSurface* surface, QWidget* window);
    void DetachSurface(gl::GlSurface* surface);
    // The window is destroyed (deactivated or gone with its parent): the point set,
    // the curves and their colours go with it.
    void WindowDestroyed();
    // The viewport now covers width x height pixels: camera reset, depth test on.
    void SurfaceResized(int width, int height);
    // The surface's pixels per point of its window (the screen's scale): the
    // chart's texts are drawn that much larger, as the window's other texts.
    void SetPixelRatio(double ratio);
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
    HRESULT InPlaceActivate(std::int32_t verb, com::IOleClientSite* site);
    // Stock property changes as the container hears of them: false when a sink refuses the edit.
    bool RequestEdit(com::DISPID id);
    void Changed(com::DISPID id);
    template <class T>
    HRESULT PutStock(com::DISPID id, T& property, T value);

    ChartState state_;
    ChartPainter painter_;
    gl::GlSurface* surface_ = nullptr;
    QPointer<QWidget> window_;
    gl::GlBitmapFont font_;
    double pixelRatio_ = 1.0;
    int fontPixels_ = 0;  // the height font_ was built with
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

    // Container side.
    com::ComPtr<com::IOleClientSite> clientSite_;
    com::ComPtr<com::IOleInPlaceSite> inPlaceSite_;
    bool inPlaceActive_ = false;
    bool uiActive_ = false;
    com::Size extent_{5080, 5080};
    int frozen_ = 0;  // FreezeEvents nesting
    com::ConnectionPoint events_{*this, DIID__IQZVGraph_ATLEvents};
    com::ConnectionPoint propertySinks_{*this, com::IID_IPropertyNotifySink};
};

// A new control with one reference held by the caller.
QZVGraph_ATL* CreateChartControl();

}  // namespace qzvgraph
