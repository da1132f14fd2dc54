// The chart control's dual interface: its ids, its dispatch ids and its members in
// dispatch order. Hosts call it by dispatch id through IDispatch::Invoke (the
// string parameters are zero-terminated 8-bit texts passed by reference, the
// arrays float pointers) or through these members directly.
#pragma once

#include "IDispatch.h"

#include <cstdint>

namespace qzvgraph {

using com::HRESULT;

// These ids are the control's identity towards its hosts. GetClassInfo reports all four, and
// FindConnectionPoint and InterfaceSupportsErrorInfo compare against such ids, so a changed value
// breaks hosts that hold the old one.
inline constexpr com::Guid CLSID_QZVGraph_ATL = com::MakeGuid("{33E49E3C-96E4-48CA-96D3-F2272DF7F7E9}");
inline constexpr com::Guid LIBID_QZVGRAPHLib = com::MakeGuid("{EF30FF0E-25AF-49D6-A84F-D2C2121B5DF9}");
inline constexpr com::Guid IID_IQZVGraph_ATL = com::MakeGuid("{DF3120DD-A5BD-41F0-8DD3-2811FF4782A8}");
inline constexpr com::Guid DIID__IQZVGraph_ATLEvents = com::MakeGuid("{57E16DB2-B941-4EC7-9A93-7ECAE43C36DC}");

// Stock properties have negative ids, which keeps them apart from the methods, numbered from 1.
// Invoke handles each of them in its own switch case and not through the method table.
enum DispIdStock : com::DISPID {
    DISPID_BACKCOLOR = -501,
    DISPID_BACKSTYLE = -502,
    DISPID_FILLCOLOR = -510,
    DISPID_FONT = -512,
    DISPID_FORECOLOR = -513,
    DISPID_TEXT = -517,
    DISPID_CAPTION = -518,
};

// The ids run from 1 to 42 without a gap, and Invoke uses id - 1 as the index into the method
// table. A new method therefore goes at the end, with its row at the same place in that table.
enum DispIdMethod : com::DISPID {
    DISPID_SetGraphInfo = 1,
    DISPID_SetPointCoord = 2,
    DISPID_ExportGraph = 3,
    DISPID_CaptureScreen = 4,
    DISPID_FitScreen = 5,
    DISPID_SetXGrid = 6,
    DISPID_SetYGrid = 7,
    DISPID_SetZoom = 8,
    DISPID_SetXAutoRange = 9,
    DISPID_SetYAutoRange = 10,
    DISPID_SetXMinCoord = 11,
    DISPID_SetXMaxCoord = 12,
    DISPID_SetYMinCoord = 13,
    DISPID_SetYMaxCoord = 14,
    DISPID_SetScanLine = 15,
    DISPID_GetDynamicPoint = 16,
    DISPID_SetPrecision = 17,
    DISPID_SetLineWidth = 18,
    DISPID_SetNumCurves = 19,
    // Curve n has the id 19 + n, so SetCurve7 is 26.
    DISPID_SetCurve1 = 20,  // ... SetCurve15 = 34
    DISPID_ShowInterval = 35,
    DISPID_SetSameScale = 36,
    DISPID_SetScanPoint = 37,
    DISPID_GetCurrentNodeCoord = 38,
    DISPID_GetCrossingPoint = 39,
    DISPID_ShowTextOnMiddle = 40,
    DISPID_DrawXAxisOnBottom = 41,
    DISPID_SetPan = 42,
};

// The dispatch table has one row for each curve up to this number. Raising it alone gives hosts
// that call by id no further curve, and the ids after 34 are already taken.
inline constexpr int kMaxCurves = 15;

// Colours of the stock properties: 0x00BBGGRR.
using OLE_COLOR = std::uint32_t;

// Both ways in reach the same members: Invoke checks the count and types of the arguments and then
// calls the member, while a direct caller gets no such check before the member runs.
class IQZVGraph_ATL : public com::IDispatch {
public:
    // Pure red is 0x000000FF and pure blue 0x00FF0000. Through Invoke the value travels as a
    // 32-bit integer and is cast back unchanged.
    virtual HRESULT put_BackColor(OLE_COLOR c) = 0;
    virtual HRESULT get_BackColor(OLE_COLOR* c) = 0;
    virtual HRESULT put_BackStyle(std::int32_t style) = 0;
    virtual HRESULT get_BackStyle(std::int32_t* style) = 0;
    virtual HRESULT put_FillColor(OLE_COLOR c) = 0;
    virtual HRESULT get_FillColor(OLE_COLOR* c) = 0;
    // Invoke calls this for a put by reference and put_Font for a plain put; both take a dispatch
    // pointer.
    virtual HRESULT putref_Font(com::IDispatch* font) = 0;
    virtual HRESULT put_Font(com::IDispatch* font) = 0;
    // The caller receives a reference and has to release it, as Invoke does after building its
    // result.
    virtual HRESULT get_Font(com::IDispatch** font) = 0;
    virtual HRESULT put_ForeColor(OLE_COLOR c) = 0;
    virtual HRESULT get_ForeColor(OLE_COLOR* c) = 0;
    virtual HRESULT put_Text(const char* text) = 0;
    // The caller gets a pointer and no buffer of its own to free. Invoke copies the text into a
    // string at once.
    virtual HRESULT get_Text(const char** text) = 0;
    virtual HRESULT put_Caption(const char* text) = 0;
    virtual HRESULT get_Caption(const char** text) = 0;

    virtual HRESULT SetGraphInfo(const char* ptrX, const char* ptrY, const char* ptrXUnit, const char* ptrYUnit,
                                 const char* ptrTitle) = 0;
    // The count comes first and the three arrays after it, in the same order as the types in the
    // dispatch row. The arrays carry no length of their own.
    virtual HRESULT SetPointCoord(std::int32_t nNumPoints, const float* fXCoord, const float* fYCoord,
                                  const float* fColor) = 0;
    virtual HRESULT ExportGraph() = 0;
    virtual HRESULT CaptureScreen(const char* chFilePath) = 0;
    virtual HRESULT FitScreen() = 0;
    virtual HRESULT SetXGrid(std::int32_t nNumGrid) = 0;
    virtual HRESULT SetYGrid(std::int32_t nNumGrid) = 0;
    // Flags are 32-bit integers throughout this interface because the dispatch table declares them
    // as Int32 and accepts no other type for them.
    virtual HRESULT SetZoom(std::int32_t bZoom) = 0;
    virtual HRESULT SetXAutoRange(std::int32_t bAuto) = 0;
    virtual HRESULT SetYAutoRange(std::int32_t bAuto) = 0;
    virtual HRESULT SetXMinCoord(float fValue) = 0;
    virtual HRESULT SetXMaxCoord(float fValue) = 0;
    virtual HRESULT SetYMinCoord(float fValue) = 0;
    virtual HRESULT SetYMaxCoord(float fValue) = 0;
    virtual HRESULT SetScanLine(std::int32_t bScan) = 0;
    // The results go out through the two pointers; a call by id leaves its result variant empty.
    virtual HRESULT GetDynamicPoint(float* fXCoord, float* fYCoord) = 0;
    virtual HRESULT SetPrecision(std::int32_t nNumDecimalPlaces) = 0;
    virtual HRESULT SetLineWidth(float fLineWidth) = 0;
    // Comes before SetCurve: the curve storage in ChartState exists only after the first call, and
    // this call sets the number of points that each curve holds.
    virtual HRESULT SetNumCurves(std::int32_t nNumCurves, std::int32_t nNumPtOnCurve) = 0;
    // SetCurve1 ... SetCurve15 in the dispatch table; curve is 1 to 15.
    virtual HRESULT SetCurve(int curve, const float* fXCoord, const float* fYCoord, const float* fColor) = 0;
    virtual HRESULT ShowInterval(std::int32_t bValue) = 0;
    virtual HRESULT SetSameScale(std::int32_t bSameScale) = 0;
    virtual HRESULT SetScanPoint(std::int32_t bValue) = 0;
    virtual HRESULT GetCurrentNodeCoord(float* fXCoord, float* fYCoord) = 0;
    virtual HRESULT GetCrossingPoint(float* fXCoord, float* fYCoord) = 0;
    virtual HRESULT ShowTextOnMiddle(std::int32_t bValue) = 0;
    virtual HRESULT DrawXAxisOnBottom(std::int32_t bValue) = 0;
    virtual HRESULT SetPan(std::int32_t bPan) = 0;

protected:
    // Protected, so that nobody can delete the control through this interface; its lifetime is
    // governed by AddRef and Release.
    ~IQZVGraph_ATL() = default;
};

}  // namespace qzvgraph
