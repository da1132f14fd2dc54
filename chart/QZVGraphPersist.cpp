// The chart control's persistence: its stock properties into a stream, or into the
// stream "Contents" of a storage, and back. The chart data itself is not saved.
#include "QZVGraph_ATL.h"

#include "StdFont.h"
#include "StreamIo.h"

namespace qzvgraph {

using namespace com;

namespace {

// The stream starts with the version of the control framework that wrote it.
constexpr std::uint32_t kStreamVersion = 0x0300;
constexpr char kContentsStream[] = "Contents";

// The font is saved as its class id (all zeros for none) followed by what the font
// object saves of itself.
HRESULT FontPersistence(IDispatch* font, ComPtr<IPersistStreamInit>* persist)
{
    if (!font) return S_OK;
    return font->QueryInterface(IID_IPersistStreamInit, persist->PutVoid());
}

}  // namespace

HRESULT QZVGraph_ATL::GetClassID(Guid* classId)
{
    if (!classId) return E_POINTER;
    *classId = CLSID_QZVGraph_ATL;
    return S_OK;
}

HRESULT QZVGraph_ATL::Save(IStream* stream, bool clearDirty)
{
    if (!stream) return E_POINTER;
    // A font object that cannot save itself would be lost: nothing is written.
    ComPtr<IPersistStreamInit> font;
    HRESULT hr = FontPersistence(fontProperty_.Get(), &font);
    if (Failed(hr)) return hr;
    Guid fontClass;
    if (font && Failed(hr = font->GetClassID(&fontClass))) return hr;

    hr = WriteUInt32(stream, kStreamVersion);
    if (Succeeded(hr)) hr = WriteUInt32(stream, backColor_);
    if (Succeeded(hr)) hr = WriteUInt32(stream, static_cast<std::uint32_t>(backStyle_));
    if (Succeeded(hr)) hr = WriteUInt32(stream, fillColor_);
    if (Succeeded(hr)) hr = WriteGuid(stream, fontClass);
    if (Succeeded(hr) && font) hr = font->Save(stream, clearDirty);
    if (Succeeded(hr)) hr = WriteUInt32(stream, foreColor_);
    if (Succeeded(hr)) hr = WriteString(stream, text_);
    if (Succeeded(hr)) hr = WriteString(stream, caption_);
    if (Failed(hr)) return hr;
    if (clearDirty) dirty_ = false;
    return S_OK;
}

// Everything is read before anything is taken, so that a refused stream leaves the
// properties as they were.
HRESULT QZVGraph_ATL::Load(IStream* stream)
{
    if (!stream) return E_POINTER;
    std::uint32_t version = 0, backColor = 0, backStyle = 0, fillColor = 0, foreColor = 0;
    Guid fontClass;
    ComPtr<IDispatch> font;
    std::string text, caption;
    HRESULT hr = ReadUInt32(stream, &version);
    if (Succeeded(hr) && version != kStreamVersion) hr = E_FAIL;
    if (Succeeded(hr)) hr = ReadUInt32(stream, &backColor);
    if (Succeeded(hr)) hr = ReadUInt32(stream, &backStyle);
    if (Succeeded(hr)) hr = ReadUInt32(stream, &fillColor);
    if (Succeeded(hr)) hr = ReadGuid(stream, &fontClass);
    if (Succeeded(hr) && fontClass != Guid{}) {
        if (fontClass != CLSID_StdFont) return REGDB_E_CLASSNOTREG;
        ComPtr<StdFont> stdFont = StdFont::Create();
        hr = stdFont->Load(stream);
        if (Succeeded(hr)) hr = stdFont->QueryInterface(IID_IDispatch, font.PutVoid());
    }
    if (Succeeded(hr)) hr = ReadUInt32(stream, &foreColor);
    if (Succeeded(hr)) hr = ReadString(stream, &text);
    if (Succeeded(hr)) hr = ReadString(stream, &caption);
    if (Failed(hr)) return hr;

    backColor_ = backColor;
    backStyle_ = static_cast<std::int32_t>(backStyle);
    fillColor_ = fillColor;
    fontProperty_ = std::move(font);
    foreColor_ = foreColor;
    text_ = std::move(text);
    caption_ = std::move(caption);
    dirty_ = false;
    return S_OK;
}

HRESULT QZVGraph_ATL::GetSizeMax(std::uint64_t* size)
{
    if (!size) return E_POINTER;
    ComPtr<IPersistStreamInit> font;
    HRESULT hr = FontPersistence(fontProperty_.Get(), &font);
    std::uint64_t fontSize = 0;
    if (Succeeded(hr) && font) hr = font->GetSizeMax(&fontSize);
    if (Failed(hr)) return hr;
    *size = 4 * 4 + 16 + fontSize + 4 + (4 + text_.size()) + (4 + caption_.size());
    return S_OK;
}

HRESULT QZVGraph_ATL::InitNew(IStorage* storage) { return storage ? InitNew() : E_POINTER; }

HRESULT QZVGraph_ATL::Load(IStorage* storage)
{
    if (!storage) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(kContentsStream, reinterpret_cast<IStream**>(stream.PutVoid()));
    return Failed(hr) ? hr : Load(stream.Get());
}

HRESULT QZVGraph_ATL::Save(IStorage* storage, bool sameAsLoad)
{
    if (!storage) return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->CreateStream(kContentsStream, reinterpret_cast<IStream**>(stream.PutVoid()));
    return Failed(hr) ? hr : Save(stream.Get(), sameAsLoad);
}

}  // namespace qzvgraph
