/*
 * Lets a host call the control by number. Invoke first tries the stock properties, whose get and
 * put calls go through shared helpers for colours and texts, and then looks the id up in a table
 * of methods. The argument types are compared with the declared ones before a member runs, since
 * the rows read their arguments by position without a check of their own. The table is built at
 * the first use and shared by all controls.
 */
#include "QZVGraphDispatch.h"

#include "QZVGraph_ATL.h"

#include <string>

namespace qzvgraph {

using namespace com;

namespace {

using A = std::span<const Variant>;
// One-letter names keep the parameter lists of the table readable as signatures: {I, P, P, P} is
// an integer followed by three float pointers.
constexpr VarType I = VarType::Int32;
constexpr VarType F = VarType::Float;
constexpr VarType T = VarType::TextRef;
constexpr VarType P = VarType::FloatRef;

// The call field of a row is a plain function pointer and cannot carry a curve number, so the
// number is fixed as a template argument and each SetCurve row gets its own instance.
template <int K>
HRESULT Curve(QZVGraph_ATL& c, A a)
{
    return c.SetCurve(K, a[0].FloatRef(), a[1].FloatRef(), a[2].FloatRef());
}

std::vector<DispatchMethod> BuildTable()
{
    // A row's position must be its id minus 1, because Invoke indexes the table and does not
    // search it. The lambdas capture nothing, which lets them convert to the function pointer in
    // DispatchMethod. The type list of a row must match the accessors its lambda uses, argument by
    // argument.
    std::vector<DispatchMethod> t = {
        {1, "SetGraphInfo", "", {T, T, T, T, T},
         [](QZVGraph_ATL& c, A a) {
             return c.SetGraphInfo(a[0].TextRef(), a[1].TextRef(), a[2].TextRef(), a[3].TextRef(), a[4].TextRef());
         }},
        {2, "SetPointCoord", "", {I, P, P, P},
         [](QZVGraph_ATL& c, A a) { return c.SetPointCoord(a[0].Int(), a[1].FloatRef(), a[2].FloatRef(), a[3].FloatRef()); }},
        {3, "ExportGraph", "", {}, [](QZVGraph_ATL& c, A) { return c.ExportGraph(); }},
        {4, "CaptureScreen", "", {T}, [](QZVGraph_ATL& c, A a) { return c.CaptureScreen(a[0].TextRef()); }},
        {5, "FitScreen", "", {}, [](QZVGraph_ATL& c, A) { return c.FitScreen(); }},
        {6, "SetXGrid", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetXGrid(a[0].Int()); }},
        {7, "SetYGrid", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetYGrid(a[0].Int()); }},
        {8, "SetZoom", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetZoom(a[0].Int()); }},
        {9, "SetXAutoRange", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetXAutoRange(a[0].Int()); }},
        {10, "SetYAutoRange", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetYAutoRange(a[0].Int()); }},
        {11, "SetXMinCoord", "", {F}, [](QZVGraph_ATL& c, A a) { return c.SetXMinCoord(a[0].Float()); }},
        {12, "SetXMaxCoord", "", {F}, [](QZVGraph_ATL& c, A a) { return c.SetXMaxCoord(a[0].Float()); }},
        {13, "SetYMinCoord", "", {F}, [](QZVGraph_ATL& c, A a) { return c.SetYMinCoord(a[0].Float()); }},
        {14, "SetYMaxCoord", "", {F}, [](QZVGraph_ATL& c, A a) { return c.SetYMaxCoord(a[0].Float()); }},
        {15, "SetScanLine", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetScanLine(a[0].Int()); }},
        {16, "GetDynamicPoint", "", {P, P},
         [](QZVGraph_ATL& c, A a) { return c.GetDynamicPoint(a[0].FloatRef(), a[1].FloatRef()); }},
        {17, "SetPrecision", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetPrecision(a[0].Int()); }},
        {18, "SetLineWidth", "", {F}, [](QZVGraph_ATL& c, A a) { return c.SetLineWidth(a[0].Float()); }},
        {19, "SetNumCurves", "", {I, I}, [](QZVGraph_ATL& c, A a) { return c.SetNumCurves(a[0].Int(), a[1].Int()); }},
        {20, "SetCurve1", "", {P, P, P}, Curve<1>},
        {21, "SetCurve2", "", {P, P, P}, Curve<2>},
        {22, "SetCurve3", "", {P, P, P}, Curve<3>},
        {23, "SetCurve4", "", {P, P, P}, Curve<4>},
        {24, "SetCurve5", "", {P, P, P}, Curve<5>},
        {25, "SetCurve6", "", {P, P, P}, Curve<6>},
        {26, "SetCurve7", "", {P, P, P}, Curve<7>},
        {27, "SetCurve8", "", {P, P, P}, Curve<8>},
        {28, "SetCurve9", "", {P, P, P}, Curve<9>},
        {29, "SetCurve10", "", {P, P, P}, Curve<10>},
        {30, "SetCurve11", "", {P, P, P}, Curve<11>},
        {31, "SetCurve12", "", {P, P, P}, Curve<12>},
        {32, "SetCurve13", "", {P, P, P}, Curve<13>},
        {33, "SetCurve14", "", {P, P, P}, Curve<14>},
        {34, "SetCurve15", "", {P, P, P}, Curve<15>},
        {35, "ShowInterval", "", {I}, [](QZVGraph_ATL& c, A a) { return c.ShowInterval(a[0].Int()); }},
        {36, "SetSameScale", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetSameScale(a[0].Int()); }},
        {37, "SetScanPoint", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetScanPoint(a[0].Int()); }},
        {38, "GetCurrentNodeCoord", "", {P, P},
         [](QZVGraph_ATL& c, A a) { return c.GetCurrentNodeCoord(a[0].FloatRef(), a[1].FloatRef()); }},
        {39, "GetCrossingPoint", "", {P, P},
         [](QZVGraph_ATL& c, A a) { return c.GetCrossingPoint(a[0].FloatRef(), a[1].FloatRef()); }},
        {40, "ShowTextOnMiddle", "", {I}, [](QZVGraph_ATL& c, A a) { return c.ShowTextOnMiddle(a[0].Int()); }},
        {41, "DrawXAxisOnBottom", "method DrawYAxisOnBottom", {I},
         [](QZVGraph_ATL& c, A a) { return c.DrawXAxisOnBottom(a[0].Int()); }},
        {42, "SetPan", "", {I}, [](QZVGraph_ATL& c, A a) { return c.SetPan(a[0].Int()); }},
    };
    // Static because the rows keep bare pointers into these strings for as long as the table
    // lives.
    static std::vector<std::string> helps;
    // Reserved up front so that adding a string never moves the earlier ones. A short string can
    // hold its characters inside the object itself, so a move would leave the stored c_str
    // pointers dangling. This counts on BuildTable running once.
    helps.reserve(t.size());
    // An empty help text becomes "method " and the name, such as "method FitScreen". Row 41 brings
    // its own text and keeps it.
    for (DispatchMethod& m : t)
        if (*m.help == '\0') m.help = helps.emplace_back(std::string("method ") + m.name).c_str();
    return t;
}

// Types must match exactly and nothing is converted: an Int32 given where a Float is declared is a
// mismatch. The first wrong argument is reported by its index from 0, in parameter order.
HRESULT CheckArgs(const std::vector<VarType>& params, A args, unsigned* argErr)
{
    // The count is compared first, so the loop can index args by the positions of params. A wrong
    // count leaves argErr untouched.
    if (args.size() != params.size()) return DISP_E_BADPARAMCOUNT;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (args[i].Type() != params[i]) {
            if (argErr) *argErr = static_cast<unsigned>(i);
            return DISP_E_TYPEMISMATCH;
        }
    return S_OK;
}

// Shared by the three colour properties; the member pointers choose which one is read or written.
// A kind other than get or put is answered as an unknown member.
HRESULT Colour(HRESULT (QZVGraph_ATL::*put)(OLE_COLOR), HRESULT (QZVGraph_ATL::*get)(OLE_COLOR*),
               QZVGraph_ATL& c, InvokeKind kind, A args, Variant* result, unsigned* argErr)
{
    if (kind == InvokeKind::PropertyGet) {
        if (!args.empty()) return DISP_E_BADPARAMCOUNT;
        OLE_COLOR v = 0;
        (c.*get)(&v);
        // The result is optional, so a host may pass null and still get S_OK. The cast keeps all
        // 32 bits, and the put below casts them back.
        if (result) *result = Variant(static_cast<std::int32_t>(v));
        return S_OK;
    }
    if (kind != InvokeKind::PropertyPut) return DISP_E_MEMBERNOTFOUND;
    if (HRESULT hr = CheckArgs({I}, args, argErr); Failed(hr)) return hr;
    return (c.*put)(static_cast<OLE_COLOR>(args[0].Int()));
}

// Works like Colour, but a put accepts either an owned string or a pointer to a text, which is why
// it does not use CheckArgs with its single type per argument.
HRESULT Text(HRESULT (QZVGraph_ATL::*put)(const char*), HRESULT (QZVGraph_ATL::*get)(const char**),
             QZVGraph_ATL& c, InvokeKind kind, A args, Variant* result, unsigned* argErr)
{
    if (kind == InvokeKind::PropertyGet) {
        if (!args.empty()) return DISP_E_BADPARAMCOUNT;
        // Starts as an empty text so that building the string below has a valid pointer even if
        // the getter leaves it alone.
        const char* v = "";
        (c.*get)(&v);
        if (result) *result = Variant(std::string(v));
        return S_OK;
    }
    if (kind != InvokeKind::PropertyPut) return DISP_E_MEMBERNOTFOUND;
    if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
    if (args[0].Type() == VarType::String) return (c.*put)(args[0].String().c_str());
    if (args[0].Type() == VarType::TextRef) return (c.*put)(args[0].TextRef());
    // A put has a single argument, so the wrong one is always index 0.
    if (argErr) *argErr = 0;
    return DISP_E_TYPEMISMATCH;
}

}  // namespace

std::span<const DispatchMethod> DispatchMethods()
{
    // A local static is initialised once, even when several threads arrive together, and that
    // keeps BuildTable to its single run. The returned span stays valid until the program ends.
    static const std::vector<DispatchMethod> table = BuildTable();
    return table;
}

// Arguments are expected in parameter order, first one at index 0. The return value is either a
// dispatch error from the checks or whatever the member itself returns.
HRESULT QZVGraph_ATL::Invoke(DISPID id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                             unsigned* argErr)
{
    using Q = QZVGraph_ATL;
    switch (id) {
    case DISPID_BACKCOLOR: return Colour(&Q::put_BackColor, &Q::get_BackColor, *this, kind, args, result, argErr);
    case DISPID_FILLCOLOR: return Colour(&Q::put_FillColor, &Q::get_FillColor, *this, kind, args, result, argErr);
    case DISPID_FORECOLOR: return Colour(&Q::put_ForeColor, &Q::get_ForeColor, *this, kind, args, result, argErr);
    case DISPID_BACKSTYLE:
        if (kind == InvokeKind::PropertyGet) {
            if (!args.empty()) return DISP_E_BADPARAMCOUNT;
            std::int32_t v = 0;
            get_BackStyle(&v);
            if (result) *result = Variant(v);
            return S_OK;
        }
        if (kind != InvokeKind::PropertyPut) return DISP_E_MEMBERNOTFOUND;
        if (HRESULT hr = CheckArgs({I}, args, argErr); Failed(hr)) return hr;
        return put_BackStyle(args[0].Int());
    case DISPID_TEXT: return Text(&Q::put_Text, &Q::get_Text, *this, kind, args, result, argErr);
    case DISPID_CAPTION: return Text(&Q::put_Caption, &Q::get_Caption, *this, kind, args, result, argErr);
    case DISPID_FONT:
        if (kind == InvokeKind::PropertyGet) {
            if (!args.empty()) return DISP_E_BADPARAMCOUNT;
            IDispatch* font = nullptr;
            get_Font(&font);
            if (result) *result = Variant(font);
            // Gives back the reference that get_Font handed out. It comes after the variant is
            // built, so the font is still held while the result takes it over.
            if (font) font->Release();
            return S_OK;
        }
        // The font is the one property that also accepts a put by reference. Both kinds need a
        // dispatch pointer and differ only in the member called.
        if (kind != InvokeKind::PropertyPut && kind != InvokeKind::PropertyPutRef) return DISP_E_MEMBERNOTFOUND;
        if (HRESULT hr = CheckArgs({VarType::Dispatch}, args, argErr); Failed(hr)) return hr;
        return kind == InvokeKind::PropertyPut ? put_Font(args[0].Dispatch()) : putref_Font(args[0].Dispatch());
    default: break;
    }
    const auto methods = DispatchMethods();
    // The range is tested before the id becomes an unsigned index. Ids 0 and 43 fail here, as do
    // negative ids that the switch does not know, and so does a property get or put on a method
    // id.
    if (id < 1 || id > static_cast<DISPID>(methods.size()) || kind != InvokeKind::Method)
        return DISP_E_MEMBERNOTFOUND;
    // Id 20 reads index 19, the row of SetCurve1.
    const DispatchMethod& m = methods[static_cast<std::size_t>(id - 1)];
    if (HRESULT hr = CheckArgs(m.params, args, argErr); Failed(hr)) return hr;
    // Methods have no return value of their own, so an old value in the host's variant is cleared
    // before the call.
    if (result) *result = Variant();
    return m.call(*this, args);
}

}  // namespace qzvgraph
