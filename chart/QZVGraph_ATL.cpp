/*
 * Implements the chart control's COM face, its data and settings, its exports, its drawing and its
 * mouse handling. The setters only store values in state_; BuildFrame turns them into a ChartFrame
 * with normalised coordinates, which painting, picture capture and mouse tracking all use. The
 * camera distance, the pan and the fixed projection are shared between PaintFrame, which draws
 * with them, and MouseMove, which turns a pixel back into a chart position. A surface has to be
 * attached before anything is drawn, and resizing it loads the projection into its context. The
 * cursor values returned to clients are left behind by mouse moves and paints.
 */
#include "QZVGraph_ATL.h"

#include "ChartPictureWriter.h"
#include "ChartStrings.h"
#include "ChartWindow.h"

#include "AtomicFile.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

#include <QFont>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qzvgraph {

using namespace com;

namespace {

// Text that does not fit in 511 characters is cut off, since snprintf stops at the buffer's size
// and still ends the string. This matters for messages that carry an error text of unknown length.
std::string Printf(const char* format, auto... args)
{
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

// The AddRef is made on behalf of the caller, who owns that reference and has to release it.
QZVGraph_ATL* CreateChartControl()
{
    auto* control = new QZVGraph_ATL;
    control->AddRef();
    return control;
}

// The aspect ratio is 1 whatever the window's shape. A resize changes viewport_ but not this
// matrix, and PaintFrame, panning and UnProject all rely on using the same one.
QZVGraph_ATL::QZVGraph_ATL() { projection_ = gl::Perspective(30.0, 1.0, kNearPlane, kFarPlane); }

// The window holds a reference: by now it is gone.
QZVGraph_ATL::~QZVGraph_ATL() = default;

// Each interface id has to be answered with the matching base subobject, hence the casts: the
// bases have different addresses within the object. IUnknown is always answered through
// IQZVGraph_ATL, because COM compares IUnknown pointers to tell whether two interfaces belong to
// the same object.
HRESULT QZVGraph_ATL::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQZVGraph_ATL)
        *out = static_cast<IQZVGraph_ATL*>(this);
    else if (iid == IID_IViewObjectEx || iid == IID_IViewObject2 || iid == IID_IViewObject)
        *out = static_cast<IViewObjectEx*>(this);
    else if (iid == IID_IOleInPlaceObjectWindowless || iid == IID_IOleInPlaceObject || iid == IID_IOleWindow)
        *out = static_cast<IOleInPlaceObjectWindowless*>(this);
    else if (iid == IID_IOleInPlaceActiveObject)
        *out = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IOleControl)
        *out = static_cast<IOleControl*>(this);
    else if (iid == IID_IOleObject)
        *out = static_cast<IOleObject*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
        *out = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IPersistStorage)
        *out = static_cast<IPersistStorage*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *out = static_cast<ISupportErrorInfo*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_ISpecifyPropertyPages)
        *out = static_cast<ISpecifyPropertyPages*>(this);
    else if (iid == IID_IQuickActivate)
        *out = static_cast<IQuickActivate*>(this);
    else if (iid == IID_IDataObject)
        *out = static_cast<IDataObject*>(this);
    else if (iid == IID_IProvideClassInfo2 || iid == IID_IProvideClassInfo)
        *out = static_cast<IProvideClassInfo2*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Null when there is no window; message boxes and file dialogs then open without a parent.
QWidget* QZVGraph_ATL::Owner() const { return window_ ? window_.data() : nullptr; }

void QZVGraph_ATL::Message(const std::string& text, unsigned type)
{
    ui::MessageBox(Owner(), QString::fromStdString(text), QString::fromLatin1(kCaption), ui::MB_OK | type);
}

// ---- stock properties ----

// Each put asks the container first (a sink may refuse the edit: S_FALSE, nothing
// changes) and tells it afterwards.
template <class T>
HRESULT QZVGraph_ATL::PutStock(DISPID id, T& property, T value)
{
    if (!RequestEdit(id)) return S_FALSE;
    // The value and the dirty flag are set before Changed is called, so a sink that reads the
    // property back during the notification gets the new value. There is no test for equality:
    // putting the same value again also marks the control dirty and notifies.
    property = std::move(value);
    dirty_ = true;
    Changed(id);
    return S_OK;
}

HRESULT QZVGraph_ATL::put_BackColor(OLE_COLOR c) { return PutStock(DISPID_BACKCOLOR, backColor_, c); }
HRESULT QZVGraph_ATL::get_BackColor(OLE_COLOR* c) { return c ? (*c = backColor_, S_OK) : E_POINTER; }
HRESULT QZVGraph_ATL::put_BackStyle(std::int32_t s) { return PutStock(DISPID_BACKSTYLE, backStyle_, s); }
HRESULT QZVGraph_ATL::get_BackStyle(std::int32_t* s) { return s ? (*s = backStyle_, S_OK) : E_POINTER; }
HRESULT QZVGraph_ATL::put_FillColor(OLE_COLOR c) { return PutStock(DISPID_FILLCOLOR, fillColor_, c); }
HRESULT QZVGraph_ATL::get_FillColor(OLE_COLOR* c) { return c ? (*c = fillColor_, S_OK) : E_POINTER; }
HRESULT QZVGraph_ATL::put_ForeColor(OLE_COLOR c) { return PutStock(DISPID_FORECOLOR, foreColor_, c); }
HRESULT QZVGraph_ATL::get_ForeColor(OLE_COLOR* c) { return c ? (*c = foreColor_, S_OK) : E_POINTER; }

HRESULT QZVGraph_ATL::putref_Font(IDispatch* font)
{
    // Attach takes over a reference without adding one, so it is added first. If the container
    // refuses the edit, the temporary pointer gives that reference back and the old font stays. A
    // null font is accepted and clears the property.
    if (font) font->AddRef();
    return PutStock(DISPID_FONT, fontProperty_, ComPtr<IDispatch>::Attach(font));
}

HRESULT QZVGraph_ATL::put_Font(IDispatch* font) { return putref_Font(font); }

HRESULT QZVGraph_ATL::get_Font(IDispatch** font)
{
    if (!font) return E_POINTER;
    *font = fontProperty_.Get();
    // The caller gets a reference of its own to release. With no font set the result is null and
    // still S_OK.
    if (*font) (*font)->AddRef();
    return S_OK;
}

HRESULT QZVGraph_ATL::put_Text(const char* text)
{
    if (!text) return E_POINTER;
    return PutStock(DISPID_TEXT, text_, std::string(text));
}

// The pointer leads into text_ itself, not to a copy: it holds only until the text is next changed
// or loaded, and the caller must not free it.
HRESULT QZVGraph_ATL::get_Text(const char** text) { return text ? (*text = text_.c_str(), S_OK) : E_POINTER; }

HRESULT QZVGraph_ATL::put_Caption(const char* text)
{
    if (!text) return E_POINTER;
    return PutStock(DISPID_CAPTION, caption_, std::string(text));
}

HRESULT QZVGraph_ATL::get_Caption(const char** text) { return text ? (*text = caption_.c_str(), S_OK) : E_POINTER; }

// ---- data ----

HRESULT QZVGraph_ATL::SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                                   const char* ptrTitle)
{
    struct Text {
        const char* value;
        std::size_t capacity;
        const char* what;
    };
    const Text texts[] = {{ptrX, kAxisLabelCapacity, "X axis"},
                          {ptrY, kAxisLabelCapacity, "Y axis"},
                          {ptrXUnit, kUnitCapacity, "X unit"},
                          {ptrYUnit, kUnitCapacity, "Y unit"},
                          {ptrTitle, kTitleCapacity, "title"}};
    // All five texts are checked before the first is stored, so a refused call leaves every label
    // as it was. The length is counted in bytes without the terminator, and a text of exactly the
    // capacity is accepted.
    for (const Text& t : texts) {
        if (!t.value) return E_POINTER;
        if (std::strlen(t.value) > t.capacity) {
            Message(Printf(kTextTooLong, t.what, static_cast<int>(t.capacity)), ui::MB_ICONEXCLAMATION);
            return E_INVALIDARG;
        }
    }
    state_.xLabel = ptrX;
    state_.yLabel = ptrY;
    state_.xUnit = ptrXUnit;
    state_.yUnit = ptrYUnit;
    state_.title = ptrTitle;
    return S_OK;
}

HRESULT QZVGraph_ATL::SetPointCoord(std::int32_t n, const float* x, const float* y, const float* /*fColor*/)
{
    // A count of zero is not a way to clear the chart: the earlier points stay.
    if (n == 0) return S_OK;
    if (n < 0) return E_INVALIDARG;
    if (!x || !y) return E_POINTER;
    // Points are kept as x, y pairs in one array: x = {1, 2} and y = {10, 20} become {1, 10, 2,
    // 20}. The array is filled apart and moved in at the end, so the old points survive a failed
    // allocation.
    std::vector<float> points;
    try {
        points.resize(static_cast<std::size_t>(n) * 2);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        points[2 * i] = x[i];
        points[2 * i + 1] = y[i];
    }
    state_.points = std::move(points);
    return S_OK;
}

// Sets aside zeroed storage for the curves, which SetCurve then fills; the data and colours of
// earlier curves are dropped. Counts that are refused leave the existing curves alone.
HRESULT QZVGraph_ATL::SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve)
{
    if (nNumCurves < 0 || nNumPtOnCurve < 0) return E_INVALIDARG;
    if (nNumCurves > kMaxCurves) {
        // Only curves 1 to 15 can ever be given.
        Message(Printf(kTooMany, kMaxCurves, "curves"), ui::MB_ICONEXCLAMATION);
        return E_INVALIDARG;
    }
    try {
        state_.curves.assign(static_cast<std::size_t>(nNumCurves),
                             std::vector<float>(static_cast<std::size_t>(nNumPtOnCurve) * 2, 0.0f));
    } catch (const std::bad_alloc&) {
        // The curve fields have to agree with each other, so all are reset together. SetCurve then
        // behaves as if SetNumCurves had never been called.
        state_.curves.clear();
        state_.curveStorage = false;
        state_.numCurves = state_.pointsPerCurve = 0;
        state_.curveColours.clear();
        return E_OUTOFMEMORY;
    }
    state_.curveStorage = true;
    state_.numCurves = nNumCurves;
    state_.pointsPerCurve = nNumPtOnCurve;
    state_.curveColours.assign(static_cast<std::size_t>(nNumCurves), Rgb{1.0f, 1.0f, 1.0f});
    return S_OK;
}

// Copies one curve, counted from 1, into the storage made by SetNumCurves. The arrays x and y must
// each hold pointsPerCurve values and colour three. A null colour keeps the present one, which is
// white at first.
HRESULT QZVGraph_ATL::SetCurve(int curve, const float* x, const float* y, const float* colour)
{
    if (curve < 1 || curve > kMaxCurves) return DISP_E_MEMBERNOTFOUND;
    if (!state_.curveStorage) {
        Message(kSetNumCurvesFirst, ui::MB_ICONEXCLAMATION);
        return S_OK;
    }
    // A number within kMaxCurves but above the current count is ignored without an error: after
    // SetNumCurves(3, 100), a call for curve 5 changes nothing.
    if (curve > state_.numCurves) return S_OK;
    if ((!x || !y) && state_.pointsPerCurve > 0) return E_POINTER;
    std::vector<float>& xy = state_.curves[static_cast<std::size_t>(curve - 1)];
    for (int i = 0; i < state_.pointsPerCurve; ++i) {
        xy[2 * i] = x[i];
        xy[2 * i + 1] = y[i];
    }
    if (colour) state_.curveColours[static_cast<std::size_t>(curve - 1)] = {colour[0], colour[1], colour[2]};
    return S_OK;
}

HRESULT QZVGraph_ATL::SetGridIntervals(std::int32_t n, int& intervals)
{
    if (n > kMaxTicks) {
        Message(Printf(kTooMany, kMaxTicks, "grid intervals"), ui::MB_ICONEXCLAMATION);
        return E_INVALIDARG;
    }
    intervals = n;
    return S_OK;
}

HRESULT QZVGraph_ATL::SetXGrid(std::int32_t n) { return SetGridIntervals(n, state_.xGrid); }
HRESULT QZVGraph_ATL::SetYGrid(std::int32_t n) { return SetGridIntervals(n, state_.yGrid); }

// Zoom and pan exclude each other, as MouseMove gives a drag one meaning. Turning either mode off
// also turns off the other.
HRESULT QZVGraph_ATL::SetZoom(std::int32_t b)
{
    state_.zoomMode = b != 0;
    state_.panMode = false;
    return S_OK;
}

HRESULT QZVGraph_ATL::SetPan(std::int32_t b)
{
    state_.panMode = b != 0;
    state_.zoomMode = false;
    return S_OK;
}

// ResetCamera undoes the zoom only, so the pan is cleared here as well.
HRESULT QZVGraph_ATL::FitScreen()
{
    ResetCamera();
    state_.zoomMode = state_.panMode = false;
    state_.panX = state_.panY = 0.0;
    return S_OK;
}

// These setters do not repaint; a value takes effect when the next frame is built or drawn. The
// fixed limits are stored whether or not automatic ranging is on, so they can be given before it
// is switched off.
HRESULT QZVGraph_ATL::SetXAutoRange(std::int32_t b) { state_.xAuto = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::SetYAutoRange(std::int32_t b) { state_.yAuto = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::SetXMinCoord(float v) { state_.fixedXMin = v; return S_OK; }
HRESULT QZVGraph_ATL::SetXMaxCoord(float v) { state_.fixedXMax = v; return S_OK; }
HRESULT QZVGraph_ATL::SetYMinCoord(float v) { state_.fixedYMin = v; return S_OK; }
HRESULT QZVGraph_ATL::SetYMaxCoord(float v) { state_.fixedYMax = v; return S_OK; }
HRESULT QZVGraph_ATL::SetScanLine(std::int32_t b) { state_.scanLine = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::SetScanPoint(std::int32_t b) { state_.scanPoint = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::ShowInterval(std::int32_t b) { state_.everyTick = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::SetSameScale(std::int32_t b) { state_.sameScale = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::ShowTextOnMiddle(std::int32_t b) { state_.middleY = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::DrawXAxisOnBottom(std::int32_t b) { state_.axesOnBorder = b != 0; return S_OK; }
HRESULT QZVGraph_ATL::SetLineWidth(float w) { state_.lineWidth = w; return S_OK; }

HRESULT QZVGraph_ATL::SetPrecision(std::int32_t n)
{
    // printf takes at most this many decimal places in a label buffer.
    if (n < 0 || n > 20) return E_INVALIDARG;
    state_.decimalPlaces = n;
    return S_OK;
}

HRESULT QZVGraph_ATL::GetDynamicPoint(float* x, float* y)
{
    if (!x || !y) return E_POINTER;
    *x = state_.cursorX;
    *y = state_.cursorY;
    return S_OK;
}

// The crossing height is computed by DrawScan while the scan line is on, so this returns the value
// of the last such paint, not one worked out for the present cursor.
HRESULT QZVGraph_ATL::GetCrossingPoint(float* x, float* y)
{
    if (!x || !y) return E_POINTER;
    *x = state_.cursorX;
    *y = state_.crossing;
    return S_OK;
}

// Moves the scan point to the nearest data point and returns that. Distance is the sum of the x
// and y differences in data units: from (2.1, 5), the point (2, 4) is 1.1 away and (3, 5) is 0.9,
// so (3, 5) is taken. On a tie the earlier point wins. Without points the stored position is
// returned unchanged.
HRESULT QZVGraph_ATL::GetCurrentNodeCoord(float* x, float* y)
{
    if (!x || !y) return E_POINTER;
    const std::vector<float>& p = state_.points;
    if (!p.empty()) {
        std::size_t best = 0;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
            const float d = std::fabs(p[i] - state_.scanPointX) + std::fabs(p[i + 1] - state_.scanPointY);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        state_.scanPointX = p[best];
        state_.scanPointY = p[best + 1];
    }
    *x = state_.scanPointX;
    *y = state_.scanPointY;
    return S_OK;
}

// ---- exports ----

HRESULT QZVGraph_ATL::ExportGraph()
{
    ui::FileDialog dialog(false, QString(), QStringLiteral("graph.csv"), ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                          QStringLiteral("Graphic Files (*.csv)|*.csv|All Files (*.*)|*.*||"), Owner());
    // Cancelling the dialog counts as success; the caller cannot tell it from a written file.
    if (dialog.DoModal() != ui::IDOK) return S_OK;
    std::string text;
    char line[128];
    for (std::size_t i = 0; i + 1 < state_.points.size(); i += 2) {
        // The largest float takes 47 characters with its sign and six decimals, so two of them
        // with the separators need 98 and fit in the line buffer. Only the points are exported,
        // not the curves.
        std::snprintf(line, sizeof line, "%f, %f \n", static_cast<double>(state_.points[i]),
                      static_cast<double>(state_.points[i + 1]));
        text += line;
    }
    std::string error;
    if (!kestor::writeFileAtomically(dialog.GetPathName().toStdString(), text, &error)) {
        Message(Printf(kCsvFailed, error.c_str()), ui::MB_ICONSTOP);
        return E_FAIL;
    }
    return S_OK;
}

// The path is merely the name proposed in the dialog; the picture goes where the user chooses. The
// frame is built in its print colours and handed to the writer together with the camera distance.
HRESULT QZVGraph_ATL::CaptureScreen(const char* chFilePath)
{
    if (!chFilePath) return E_POINTER;
    ui::FileDialog dialog(false, QString(), QString::fromLocal8Bit(chFilePath),
                          ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                          QStringLiteral("TIFF Files (*.tif, *.tiff)|*.tif; *.tiff|JPEG Files (*.jpg, *.jpeg)|*.jpg; "
                                         "*.jpeg||"),
                          Owner());
    if (dialog.DoModal() != ui::IDOK) return S_OK;
    const std::string path = PictureFileName(dialog.GetPathName().toStdString(), dialog.m_filterIndex);
    if (!surface_ || viewport_.width <= 0 || viewport_.height <= 0) {
        Message(kNoWindow, ui::MB_ICONSTOP);
        return E_FAIL;
    }
    const ChartFrame frame = BuildFrame(true);
    ChartPictureWriter writer(*surface_, viewport_.width, viewport_.height, painter_, frame, state_.distance);
    switch (writer.Write(path)) {
    case ChartPictureWriter::Result::Written: return S_OK;
    case ChartPictureWriter::Result::CannotOpen: Message(kCannotOpenFile, ui::MB_ICONSTOP); return E_FAIL;
    case ChartPictureWriter::Result::Failed: break;
    }
    Message(Printf(kPictureFailed, writer.Error().c_str()), ui::MB_ICONSTOP);
    return E_FAIL;
}

// ---- drawing ----

void QZVGraph_ATL::ResetCamera()
{
    state_.distance = kDepthSpan * 0.5 + kNearPlane;
    state_.planeDepth = ChartPlaneDepth(state_.distance);
    if (surface_ && surface_->MakeCurrent()) {
        const gl::GlApi& g = surface_->Api();
        g.MatrixMode(GL_PROJECTION);
        g.LoadIdentity();
        g.MultMatrixd(projection_.data());
        g.MatrixMode(GL_MODELVIEW);
    }
}

void QZVGraph_ATL::AttachSurface(gl::GlSurface* surface, QWidget* window)
{
    surface_ = surface;
    if (window) window_ = window;
    // Whatever font was built belongs to the previous context, so it is forgotten here, not
    // deleted through the new one.
    font_.Forget();
    if (surface_ && surface_->MakeCurrent()) {
        surface_->Api().ClearDepth(1.0);
        surface_->Api().Disable(GL_DEPTH_TEST);
    }
}

void QZVGraph_ATL::DetachSurface(gl::GlSurface* surface)
{
    // A late call for a surface that has since been replaced must not disconnect the present one.
    if (surface_ != surface) return;
    // Deleting the font needs its own context to be current. If that fails the font is still
    // forgotten, so that a later surface gets a new one.
    if (surface_->MakeCurrent()) font_.Delete(surface_->Api());
    font_.Forget();
    surface_ = nullptr;
}

// Drops the points and curves with the window; labels, ranges and other settings stay.
void QZVGraph_ATL::WindowDestroyed()
{
    state_.points.clear();
    state_.curves.clear();
    state_.curveColours.clear();
    state_.curveStorage = false;
    state_.numCurves = state_.pointsPerCurve = 0;
}

void QZVGraph_ATL::SetPixelRatio(double ratio) { pixelRatio_ = ratio > 1.0 ? ratio : 1.0; }

void QZVGraph_ATL::SurfaceResized(int width, int height)
{
    // Recorded even without a surface, since MouseMove and CaptureScreen read the size from here.
    viewport_ = {0, 0, width, height};
    if (!surface_ || !surface_->MakeCurrent()) return;
    if (font_.Built()) font_.Delete(surface_->Api());
    // A resize therefore undoes the zoom, while the pan is kept.
    ResetCamera();
    surface_->Api().Enable(GL_DEPTH_TEST);
}

// Gathers all that a drawing needs into one ChartFrame: data limits, visible ranges, normalised
// points, titles and settings. The ranges must be known before anything is normalised, and
// UpdateSteps comes last because it works on the filled frame.
ChartFrame QZVGraph_ATL::BuildFrame(bool print)
{
    ChartFrame f;
    float xMin = FLT_MAX, yMin = FLT_MAX, xMax = -FLT_MAX, yMax = -FLT_MAX;
    auto extend = [&](const std::vector<float>& xy) {
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
            // A NaN coordinate does not disturb the limits, because std::min and std::max keep
            // their first argument when the comparison fails. Without any data the minimum stays
            // above the maximum.
            xMin = std::min(xMin, xy[i]);
            xMax = std::max(xMax, xy[i]);
            yMin = std::min(yMin, xy[i + 1]);
            yMax = std::max(yMax, xy[i + 1]);
        }
    };
    extend(state_.points);
    for (const auto& c : state_.curves) extend(c);
    f.dataXMin = xMin;
    f.dataXMax = xMax;
    f.dataYMin = yMin;
    f.dataYMax = yMax;
    f.xRange = EffectiveRange(state_.xAuto, xMin, xMax, state_.fixedXMin, state_.fixedXMax);
    f.yRange = EffectiveRange(state_.yAuto, yMin, yMax, state_.fixedYMin, state_.fixedYMax);
    f.originX = ToNormalised(0.0, f.xRange);
    f.originY = ToNormalised(0.0, f.yRange);
    auto normalise = [&](const std::vector<float>& xy) {
        // Size and order are kept, so an index into the frame's points also fits state_.points;
        // DrawScan depends on this.
        std::vector<float> n(xy.size());
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
            n[i] = static_cast<float>(ToNormalised(xy[i], f.xRange));
            n[i + 1] = static_cast<float>(ToNormalised(xy[i + 1], f.yRange));
        }
        return n;
    };
    f.points = normalise(state_.points);
    f.curves.reserve(state_.curves.size());
    for (const auto& c : state_.curves) f.curves.push_back(normalise(c));
    f.curveColours = state_.curveColours;
    f.fixedXMin = state_.fixedXMin;
    f.fixedXMax = state_.fixedXMax;
    f.xAuto = state_.xAuto;
    f.yAuto = state_.yAuto;
    f.decimalPlaces = state_.decimalPlaces;
    f.everyTick = state_.everyTick;
    f.middleY = state_.middleY;
    f.sameScale = state_.sameScale;
    f.axesOnBorder = state_.axesOnBorder;
    f.xGrid = state_.xGrid;
    f.yGrid = state_.yGrid;
    f.lineWidth = state_.lineWidth;
    f.planeDepth = state_.planeDepth;
    // The label "Time" with the unit "s" gives "Time (s)"; without a unit there are no brackets.
    f.xTitle = state_.xUnit.empty() ? state_.xLabel : state_.xLabel + " (" + state_.xUnit + ")";
    f.yTitle = state_.yUnit.empty() ? state_.yLabel : state_.yLabel + " (" + state_.yUnit + ")";
    f.title = state_.title;
    f.colours = state_.colours;
    if (print) {
        const Rgb ink{0.0f, 0.0f, 0.0f};
        f.colours.points = f.colours.tickMarks = f.colours.tickLabels = f.colours.axes = f.colours.titles = ink;
    }
    // The frame points at the control's own font, so it must not be used after that font is
    // deleted or rebuilt.
    f.font = font_.Built() ? &font_ : nullptr;
    f.textPixels = font_.Built() ? fontPixels_ : ChartPainter::kTextHeightPixels * pixelRatio_;
    painter_.UpdateSteps(f);
    return f;
}

// Draws the scan line and the marked point at the cursor, and stores what it finds for
// GetDynamicPoint, GetCrossingPoint and GetCurrentNodeCoord. While the button is down or the
// cursor is beyond the left or right edge, nothing is drawn and the stored values stay.
void QZVGraph_ATL::DrawScan(const gl::GlApi& g, const ChartFrame& f)
{
    if (state_.leftDown || state_.cursorNX < -1.0 || state_.cursorNX > 1.0) return;
    const double cx = state_.cursorNX, cy = state_.cursorNY;
    if (state_.scanLine) {
        g.Color3f(0.0f, 1.0f, 0.0f);
        g.Begin(GL_LINES);
        g.Vertex3d(cx, -1.0, 0.0);
        g.Vertex3d(cx, 1.0, 0.0);
        g.End();
        double height = 0.0;
        if (!f.curves.empty()) {
            g.PointSize(4.5f);
            g.Color3f(1.0f, 0.0f, 0.0f);
            g.Begin(GL_POINTS);
            const std::vector<float>& c = f.curves.front();
            for (std::size_t i = 0; i + 3 < c.size(); i += 2) {
                const double x0 = c[i], y0 = c[i + 1], x1 = c[i + 2], y1 = c[i + 3];
                // Only segments running to the right are matched, and a vertical one is left out
                // since it would divide by zero. For a segment from (0, 0.2) to (0.5, 0.4) and a
                // cursor at 0.25 the height is 0.3. If several segments match, each is marked and
                // the last gives the crossing.
                if (x0 <= cx && cx <= x1 && x0 != x1) {
                    height = y0 + (y1 - y0) * (cx - x0) / (x1 - x0);
                    g.Vertex3d(cx, height, 0.0);
                }
            }
            g.End();
        }
        state_.cursorX = static_cast<float>(FromNormalised(cx, f.xRange));
        state_.cursorY = static_cast<float>(FromNormalised(cy, f.yRange));
        state_.crossing = static_cast<float>(FromNormalised(height, f.yRange));
    }
    if (state_.scanPoint && !f.points.empty()) {
        // An index past the end stands for no point found. A point must lie within 0.01 of the
        // cursor on both axes, in normalised units: one 0.012 away in x is passed over even at the
        // same height.
        std::size_t best = f.points.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < f.points.size(); i += 2) {
            const double dx = std::fabs(f.points[i] - cx), dy = std::fabs(f.points[i + 1] - cy);
            if (dx < 0.01 && dy < 0.01 && dx + dy < bestDistance) {
                bestDistance = dx + dy;
                best = i;
            }
        }
        if (best < f.points.size()) {
            g.Color3f(1.0f, 0.0f, 0.0f);
            g.Begin(GL_POINTS);
            g.Vertex3f(f.points[best], f.points[best + 1], 0.0f);
            g.End();
            state_.scanPointX = state_.points[best];
            state_.scanPointY = state_.points[best + 1];
        } else {
            state_.scanPointX = state_.scanPointY = 0.0f;
        }
    }
}

void QZVGraph_ATL::PaintFrame()
{
    if (!surface_) return;
    const gl::GlApi& g = surface_->Api();
    const Rgb& bg = state_.colours.background;
    g.ClearColor(bg[0], bg[1], bg[2], 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Arial of 10 pixels at a pixel ratio of 1, as large as the window's other
    // texts on a scaled screen.
    const int pixels = static_cast<int>(std::lround(ChartPainter::kTextHeightPixels * pixelRatio_));
    if (font_.Built() && pixels != fontPixels_) font_.Delete(g);
    if (!font_.Built()) {
        QFont face(QStringLiteral("Arial"));
        face.setPixelSize(pixels);
        face.setWeight(QFont::Thin);
        font_.Build(g, face);
        fontPixels_ = pixels;
    }
    // The font has to be ready by now, because BuildFrame takes its pointer and pixel size from
    // it.
    const ChartFrame frame = BuildFrame(false);
    // Zooming in has no lower limit and can bring the distance below zero; only the cleared
    // background is then shown. The return comes before PushMatrix, so the matrix stack stays
    // balanced.
    if (state_.distance < 0.0) return;
    g.MatrixMode(GL_PROJECTION);
    g.PushMatrix();
    // The camera shift goes onto the projection matrix between push and pop, which leaves the
    // matrix loaded by ResetCamera intact for the next paint.
    g.Translated(state_.panX, state_.panY, -state_.distance);
    if (!frame.points.empty() || !frame.curves.empty()) {
        DrawScan(g, frame);
        const Rgb& content = state_.colours.content;
        g.Color3f(content[0], content[1], content[2]);
        painter_.Draw(g, frame, false);
        DrawScan(g, frame);
    }
    g.PopMatrix();
    g.MatrixMode(GL_MODELVIEW);
    g.Color3f(1.0f, 1.0f, 1.0f);
    g.Finish();
}

// ---- mouse ----

void QZVGraph_ATL::MouseMove(int px, int py)
{
    const double dx = px - state_.lastX;
    // Window y grows downwards and chart y upwards, hence the reversed difference.
    const double dy = state_.lastY - py;
    if (state_.leftDown) {
        if (state_.zoomMode) {
            state_.distance += (px - state_.lastX) * 0.01;
            // Each pixel changes the distance by 0.01, and a larger distance makes the chart
            // smaller. Vertical movement counts only when the sideways step is under 2 pixels: 1
            // right and 10 down adds 0.11, while 30 right and 10 down adds 0.3.
            if (std::abs(state_.lastX - px) < 2) state_.distance += (py - state_.lastY) * 0.01;
        } else if (state_.panMode && viewport_.width > 0 && viewport_.height > 0) {
            // Converts pixels to chart units by way of the projection's scale, whatever the zoom.
            // With projection_[0] near 3.73, dragging 100 pixels in a viewport 400 wide shifts the
            // chart by about 0.27.
            state_.panX += (2.0 / projection_[0]) * dx * 2.0 / viewport_.width;
            state_.panY += (2.0 / projection_[5]) * dy * 2.0 / viewport_.height;
        }
    }
    state_.lastX = px;
    state_.lastY = py;
    state_.planeDepth = ChartPlaneDepth(state_.distance);
    gl::Matrix4 identity{};
    for (int i = 0; i < 4; ++i) identity[static_cast<std::size_t>(i) * 5] = 1.0;
    // OpenGL counts window y from the bottom, so py is turned over. The depth was just recomputed
    // for the current distance, so the result lies on the chart's plane; taking off the pan that
    // PaintFrame adds gives the normalised chart position. If it cannot be computed, the previous
    // position stays.
    if (auto p = gl::UnProject(px, viewport_.height - py, state_.planeDepth, identity, projection_, viewport_)) {
        state_.cursorNX = (*p)[0] - state_.panX;
        state_.cursorNY = (*p)[1] - state_.panY;
    }
    // Built for its ranges, so that the cursor's data coordinates follow the same scaling as the
    // drawing.
    const ChartFrame f = BuildFrame(false);
    state_.cursorX = static_cast<float>(FromNormalised(state_.cursorNX, f.xRange));
    state_.cursorY = static_cast<float>(FromNormalised(state_.cursorNY, f.yRange));
}

void QZVGraph_ATL::LeftButtonDown(int px, int py)
{
    state_.leftDown = true;
    // The drag is measured from here, so the first move after the press does not jump.
    state_.lastX = px;
    state_.lastY = py;
}

void QZVGraph_ATL::LeftButtonUp() { state_.leftDown = false; }

}  // namespace qzvgraph
