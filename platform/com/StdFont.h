// The stock font object that controls keep as their Font property: face name,
// size in points and style, read and set by dispatch id, saved and loaded through
// IPersistStreamInit. Controls that load a saved font make one again by its class id.
#pragma once

#include "ComPtr.h"
#include "IDispatch.h"
#include "IPersistStreamInit.h"
#include "RefCounted.h"

#include <string>

namespace com {

inline constexpr Guid CLSID_StdFont = MakeGuid("{0BE35203-8F91-11CE-9DE3-00AA004BB851}");

enum DispIdFont : DISPID {
    DISPID_FONT_NAME = 0,
    DISPID_FONT_SIZE = 2,
    DISPID_FONT_BOLD = 3,
    DISPID_FONT_ITALIC = 4,
    DISPID_FONT_UNDER = 5,
    DISPID_FONT_STRIKE = 6,
};

struct FontDescription {
    std::string name = "Arial";
    float size = 10.0f;  // points, above 0
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

class StdFont : public IDispatch, public IPersistStreamInit, public RefCounted {
public:
    // A new font with one reference held by the caller.
    static ComPtr<StdFont> Create(const FontDescription& description = {});

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }
    // Each property takes PropertyGet (no arguments) and PropertyPut (one): the name
    // a text, the size a float above 0, the styles 32-bit integers (0 off, else on).
    HRESULT Invoke(DISPID id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                   unsigned* argErr = nullptr) override;

    HRESULT GetClassID(Guid* classId) override;
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, bool clearDirty) override;
    HRESULT GetSizeMax(std::uint64_t* size) override;
    HRESULT InitNew() override { return S_OK; }

    const FontDescription& Description() const { return font_; }

private:
    explicit StdFont(const FontDescription& description) : font_(description) {}
    ~StdFont() override = default;

    FontDescription font_;
    bool dirty_ = false;
};

}  // namespace com
