/*
 * Holds a font description that callers read and change through Invoke and that streams carry
 * through Save and Load. Create sets the starting values; a property put marks the object dirty,
 * and a successful Load or a Save with clearDirty makes it unmodified again. Save, Load and
 * GetSizeMax share one field layout and must change together.
 */
#include "StdFont.h"

#include "StreamIo.h"

#include <cmath>

namespace com {

namespace {

// Save writes this first and Load refuses any other number, so a changed layout needs a new one.
constexpr std::uint32_t kStreamVersion = 1;
// These bits are stored in saved fonts; renumbering them would change the styles of fonts already
// saved.
constexpr std::uint32_t kBold = 1, kItalic = 2, kUnderline = 4, kStrikethrough = 8;

// Both Invoke and Load use this test; isfinite also turns away infinity and NaN.
bool ValidSize(float size) { return std::isfinite(size) && size > 0.0f; }

}  // namespace

ComPtr<StdFont> StdFont::Create(const FontDescription& description)
{
    auto* font = new StdFont(description);
    font->AddRef();
    return ComPtr<StdFont>::Attach(font);
}

HRESULT StdFont::QueryInterface(const Guid& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both interface bases lead to IUnknown, so it is answered through IDispatch each time, giving
    // clients one stable identity pointer.
    if (iid == IID_IUnknown || iid == IID_IDispatch)
        *out = static_cast<IDispatch*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
        *out = static_cast<IPersistStreamInit*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT StdFont::Invoke(DISPID id, InvokeKind kind, std::span<const Variant> args, Variant* result, unsigned* argErr)
{
    // Stays null for name and size and points at the matching flag for the four styles, so the get
    // and put branches below can dereference it in their last case.
    bool* style = nullptr;
    switch (id) {
    case DISPID_FONT_NAME:
    case DISPID_FONT_SIZE: break;
    case DISPID_FONT_BOLD: style = &font_.bold; break;
    case DISPID_FONT_ITALIC: style = &font_.italic; break;
    case DISPID_FONT_UNDER: style = &font_.underline; break;
    case DISPID_FONT_STRIKE: style = &font_.strikethrough; break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    if (kind == InvokeKind::PropertyGet) {
        if (!args.empty()) return DISP_E_BADPARAMCOUNT;
        if (!result) return E_POINTER;
        if (id == DISPID_FONT_NAME)
            *result = Variant(font_.name);
        else if (id == DISPID_FONT_SIZE)
            *result = Variant(font_.size);
        else
            *result = Variant(std::int32_t(*style ? 1 : 0));
        return S_OK;
    }
    if (kind != InvokeKind::PropertyPut) return DISP_E_MEMBERNOTFOUND;
    if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
    const Variant& v = args[0];
    // Types must match exactly, with no conversion: an Int32 of 12 for the size is a type
    // mismatch. Only the name accepts a second form, a TextRef.
    const VarType wanted = id == DISPID_FONT_NAME ? VarType::String : id == DISPID_FONT_SIZE ? VarType::Float : VarType::Int32;
    const bool textRef = id == DISPID_FONT_NAME && v.Type() == VarType::TextRef;
    if (v.Type() != wanted && !textRef) {
        // The put has a single argument, so the offending index is 0.
        if (argErr) *argErr = 0;
        return DISP_E_TYPEMISMATCH;
    }
    if (id == DISPID_FONT_NAME) {
        if (textRef && !v.TextRef()) return E_POINTER;
        font_.name = textRef ? std::string(v.TextRef()) : v.String();
    } else if (id == DISPID_FONT_SIZE) {
        // Checked before the assignment, so a refused size leaves the font and its dirty flag
        // alone.
        if (!ValidSize(v.Float())) return E_INVALIDARG;
        font_.size = v.Float();
    } else {
        *style = v.Int() != 0;
    }
    dirty_ = true;
    return S_OK;
}

HRESULT StdFont::GetClassID(Guid* classId)
{
    if (!classId) return E_POINTER;
    *classId = CLSID_StdFont;
    return S_OK;
}

// Version, face name, size, style bits.
HRESULT StdFont::Save(IStream* stream, bool clearDirty)
{
    if (!stream) return E_POINTER;
    // Bold and underline together give 1 | 4 = 5.
    const std::uint32_t styles = (font_.bold ? kBold : 0u) | (font_.italic ? kItalic : 0u) |
                                 (font_.underline ? kUnderline : 0u) | (font_.strikethrough ? kStrikethrough : 0u);
    HRESULT hr = WriteUInt32(stream, kStreamVersion);
    if (Succeeded(hr)) hr = WriteString(stream, font_.name);
    if (Succeeded(hr)) hr = WriteFloat(stream, font_.size);
    if (Succeeded(hr)) hr = WriteUInt32(stream, styles);
    if (Failed(hr)) return hr;
    // Reached only after the four writes succeed, so a failed save leaves the font marked as
    // modified.
    if (clearDirty) dirty_ = false;
    return S_OK;
}

HRESULT StdFont::Load(IStream* stream)
{
    if (!stream) return E_POINTER;
    std::uint32_t version = 0, styles = 0;
    // Fields are read into a local and moved into font_ only at the end, so a stream that fails
    // halfway leaves the current font untouched.
    FontDescription font;
    HRESULT hr = ReadUInt32(stream, &version);
    if (Succeeded(hr) && version != kStreamVersion) hr = E_FAIL;
    if (Succeeded(hr)) hr = ReadString(stream, &font.name);
    if (Succeeded(hr)) hr = ReadFloat(stream, &font.size);
    if (Succeeded(hr) && !ValidSize(font.size)) hr = E_FAIL;
    if (Succeeded(hr)) hr = ReadUInt32(stream, &styles);
    // Any bit outside the four known styles fails the load rather than being dropped.
    if (Succeeded(hr) && (styles & ~(kBold | kItalic | kUnderline | kStrikethrough))) hr = E_FAIL;
    if (Failed(hr)) return hr;
    font.bold = styles & kBold;
    font.italic = styles & kItalic;
    font.underline = styles & kUnderline;
    font.strikethrough = styles & kStrikethrough;
    font_ = std::move(font);
    dirty_ = false;
    return S_OK;
}

HRESULT StdFont::GetSizeMax(std::uint64_t* size)
{
    // The sum follows Save: version, name length, name bytes, size and styles. "Arial" gives 4 + 4
    // + 5 + 4 + 4 = 21.
    if (!size) return E_POINTER;
    *size = 4 + 4 + font_.name.size() + 4 + 4;
    return S_OK;
}

}  // namespace com
