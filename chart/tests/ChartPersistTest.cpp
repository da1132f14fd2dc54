// The control's stock properties saved through its persistence interfaces (into a
// stream and into a storage) and loaded into a second control; streams cut short
// or malformed are refused and change nothing.
#include "ChartTestSupport.h"

#include "MemoryStorage.h"
#include "MemoryStream.h"
#include "StdFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace persisttest {
namespace {

using namespace qzvgraph;
using com::ComPtr;
using com::FontDescription;
using com::HRESULT;
using com::InvokeKind;
using com::Variant;

// Owns the one reference from CreateChartControl. Pass it by reference, as the helpers do, because
// a copy would release the same reference again.
struct Control {
    Control() : c(CreateChartControl()) { charttest::App(); }
    ~Control() { c->Release(); }
    QZVGraph_ATL* operator->() const { return c; }
    // The two interface accessors convert the pointer without adding a reference, so what they
    // return must not be released and is valid only as long as this object.
    com::IPersistStreamInit* Stream() const { return c; }
    com::IPersistStorage* Storage() const { return c; }
    QZVGraph_ATL* c;
};

// The order matters: results of StockProperties are read by position, and index 3 has to stay the
// font.
const com::DISPID kStockIds[] = {DISPID_BACKCOLOR, DISPID_BACKSTYLE, DISPID_FILLCOLOR, DISPID_FONT,
                                 DISPID_FORECOLOR, DISPID_TEXT,      DISPID_CAPTION};

Variant Get(com::IDispatch* d, com::DISPID id)
{
    Variant v;
    EXPECT_EQ(d->Invoke(id, InvokeKind::PropertyGet, {}, &v), com::S_OK) << id;
    return v;
}

// A stock property as text; a font by what it describes, so that a loaded copy
// compares equal to the font that was saved.
std::string Describe(const Variant& v)
{
    std::ostringstream s;
    switch (v.Type()) {
    case com::VarType::Int32: s << "int " << v.Int(); break;
    case com::VarType::String: s << "text '" << v.String() << "'"; break;
    case com::VarType::Dispatch:
        if (!v.Dispatch()) {
            s << "no font";
            break;
        }
        // A font is itself a dispatch object, so Get reads its properties in the same way. The
        // style flags follow in the order bold, italic, underline, strikeout, which turns kFont
        // into "font 'DejaVu Sans' 12.5 1 1 0 1".
        s << "font '" << Get(v.Dispatch(), com::DISPID_FONT_NAME).String() << "' "
          << Get(v.Dispatch(), com::DISPID_FONT_SIZE).Float();
        for (com::DISPID style : {com::DISPID_FONT_BOLD, com::DISPID_FONT_ITALIC, com::DISPID_FONT_UNDER,
                                  com::DISPID_FONT_STRIKE})
            s << " " << Get(v.Dispatch(), style).Int();
        break;
    // An unexpected type appears in the failure message by its name, where reading it as one of
    // the known types would hide the mistake.
    default: s << "type " << com::VarTypeName(v.Type());
    }
    return s.str();
}

std::vector<std::string> StockProperties(const Control& c)
{
    std::vector<std::string> all;
    for (com::DISPID id : kStockIds) all.push_back(Describe(Get(c.c, id)));
    return all;
}

// A failed assertion leaves only this helper, not the calling test. Objects such as the font are
// put by reference, so their callers pass PropertyPutRef as the kind.
void Put(const Control& c, com::DISPID id, const Variant& v, InvokeKind kind = InvokeKind::PropertyPut)
{
    const Variant args[] = {v};
    ASSERT_EQ(c->Invoke(id, kind, args, nullptr), com::S_OK) << id;
}

// Every stock property away from its default; the texts take what the chart keeps (8-bit).
void SetAll(const Control& c, const FontDescription& font, const char* text, const char* caption, std::int32_t base)
{
    // base shifts each number, so two controls filled with different bases share no value: the
    // back style is 1 for base 0 and 8 for base 7.
    Put(c, DISPID_BACKCOLOR, Variant(std::int32_t(0x00336699 + base)));
    Put(c, DISPID_BACKSTYLE, Variant(std::int32_t(1 + base)));
    Put(c, DISPID_FILLCOLOR, Variant(std::int32_t(0x00ABCDEF + base)));
    // This pointer releases the font when SetAll returns, so the control has to hold a reference
    // of its own.
    ComPtr<com::StdFont> f = com::StdFont::Create(font);
    Put(c, DISPID_FONT, Variant(static_cast<com::IDispatch*>(f.Get())), InvokeKind::PropertyPutRef);
    Put(c, DISPID_FORECOLOR, Variant(std::int32_t(0x00102030 + base)));
    Put(c, DISPID_TEXT, Variant::Text(text));
    Put(c, DISPID_CAPTION, Variant::Text(caption));
}

std::vector<std::uint8_t> Saved(const Control& c)
{
    ComPtr<com::MemoryStream> stream = com::MemoryStream::Create();
    // The second argument asks the control to clear its dirty flag, so calling Saved also marks
    // the control as unchanged.
    EXPECT_EQ(c.Stream()->Save(stream.Get(), true), com::S_OK);
    return stream->Bytes();
}

// Hands back the result unchecked, because most callers expect the load to fail.
HRESULT LoadBytes(const Control& c, std::vector<std::uint8_t> bytes)
{
    ComPtr<com::MemoryStream> stream = com::MemoryStream::Create(std::move(bytes));
    return c.Stream()->Load(stream.Get());
}

const FontDescription kFont{"DejaVu Sans", 12.5f, true, true, false, true};

TEST(ChartPersist, StockPropertiesSurviveSaveAndLoad)
{
    for (const bool throughStorage : {false, true}) {
        SCOPED_TRACE(throughStorage ? "storage" : "stream");
        Control a, b;
        // Read from b before anything is loaded into it, so that the test can later tell a loaded
        // value from one that was the default all along.
        const std::vector<std::string> defaults = StockProperties(b);
        EXPECT_EQ(a.Stream()->IsDirty(), com::S_FALSE);
        SetAll(a, kFont, "Grenzformänderung", "FLD", 0);
        EXPECT_EQ(a.Stream()->IsDirty(), com::S_OK);

        ComPtr<com::MemoryStorage> storage = com::MemoryStorage::Create();
        ComPtr<com::MemoryStream> stream = com::MemoryStream::Create();
        if (throughStorage) {
            ASSERT_EQ(a.Storage()->Save(storage.Get(), true), com::S_OK);
            // A save into a storage is finished by SaveCompleted; until then the control may not
            // write to the storage again.
            ASSERT_EQ(a.Storage()->SaveCompleted(storage.Get()), com::S_OK);
            ASSERT_EQ(b.Storage()->Load(storage.Get()), com::S_OK);
        } else {
            ASSERT_EQ(a.Stream()->Save(stream.Get(), true), com::S_OK);
            std::uint64_t sizeMax = 0;
            ASSERT_EQ(a.Stream()->GetSizeMax(&sizeMax), com::S_OK);
            // The size is exact here, not just an upper limit, because nothing has changed since
            // the save.
            EXPECT_EQ(sizeMax, stream->Bytes().size());
            // After the save the stream stands at its end, and Load reads from the current
            // position.
            stream->Rewind();
            ASSERT_EQ(b.Stream()->Load(stream.Get()), com::S_OK);
        }
        // Saving with the clear flag leaves the first control clean, and loading does not count as
        // an edit of the second.
        EXPECT_EQ(a.Stream()->IsDirty(), com::S_FALSE);
        EXPECT_EQ(b.Storage()->IsDirty(), com::S_FALSE);

        const std::vector<std::string> saved = StockProperties(a), loaded = StockProperties(b);
        for (std::size_t i = 0; i < std::size(kStockIds); ++i) {
            EXPECT_EQ(loaded[i], saved[i]) << kStockIds[i];
            // Without this a property that is neither saved nor loaded could pass, if its test
            // value happened to equal the default.
            EXPECT_NE(loaded[i], defaults[i]) << kStockIds[i];
        }
        EXPECT_EQ(loaded[3], "font 'DejaVu Sans' 12.5 1 1 0 1");
        // The second control has a font of its own.
        EXPECT_NE(Get(b.c, DISPID_FONT).Dispatch(), Get(a.c, DISPID_FONT).Dispatch());
    }

    // A fresh control's properties, the font none, bring the defaults back.
    Control fresh, changed;
    SetAll(changed, kFont, "x", "y", 0);
    // The missing font has to be stored and read as a value too, otherwise the old font would stay
    // in the changed control.
    ASSERT_EQ(LoadBytes(changed, Saved(fresh)), com::S_OK);
    EXPECT_EQ(StockProperties(changed), StockProperties(fresh));
    EXPECT_EQ(StockProperties(changed)[3], "no font");

    com::Guid classId;
    ASSERT_EQ(fresh.Storage()->GetClassID(&classId), com::S_OK);
    EXPECT_EQ(classId, CLSID_QZVGraph_ATL);
    ComPtr<com::IPersist> persist;
    ASSERT_EQ(fresh->QueryInterface(com::IID_IPersist, persist.PutVoid()), com::S_OK);
}

TEST(ChartPersist, CutOrMalformedStreamsAreRefusedAndChangeNothing)
{
    Control source, target;
    SetAll(source, kFont, "saved text", "saved caption", 0);
    // The target differs from the source in each property, so even a single value taken over from
    // a refused stream shows up.
    SetAll(target, {"Liberation Serif", 8.0f, false, false, true, false}, "kept text", "kept caption", 7);
    const std::vector<std::string> kept = StockProperties(target);
    const std::vector<std::uint8_t> good = Saved(source);

    // Tries each shorter beginning of the stream, from no bytes up to one byte less than the
    // whole. To pass, Load must read and check everything before it changes the first property.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_TRUE(com::Failed(LoadBytes(target, {good.begin(), good.begin() + n}))) << n << " bytes";
        ASSERT_EQ(StockProperties(target), kept) << n << " bytes";
    }

    // Offsets: version, three 32-bit properties, the font's class id, then the font:
    // its version, name, size and style bits.
    const std::size_t fontClass = 16, font = 32, fontSize = font + 8 + kFont.name.size(), fontStyles = fontSize + 4;
    // Works on a copy of the good stream, so each row has exactly one fault. memcpy is used
    // because offsets such as 51 are not aligned.
    auto withUInt32 = [&](std::size_t at, std::uint32_t v) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &v, 4);  // the tests run little-endian, as the stream is
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), negative = -3.0f;
    std::uint32_t nanBits, negativeBits;
    // The floats are stored as their bit patterns, so these are copied bit by bit; a conversion
    // would change the value.
    std::memcpy(&nanBits, &nan, 4);
    std::memcpy(&negativeBits, &negative, 4);
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The caption is the last item, so its length field lies 4 plus 13 bytes before the end. Both
    // excessive lengths must be checked against the bytes that remain before a text is read.
    const Row rows[] = {
        {"another version", withUInt32(0, 0x0200)},
        {"a font class nobody makes", withUInt32(fontClass, 0x12345678)},
        {"another font version", withUInt32(font, 2)},
        {"a font name longer than the stream", withUInt32(font + 4, 0xFFFFFFFF)},
        {"a font size that is no number", withUInt32(fontSize, nanBits)},
        {"a negative font size", withUInt32(fontSize, negativeBits)},
        {"unknown font style bits", withUInt32(fontStyles, 0x10)},
        {"a caption longer than the stream", withUInt32(good.size() - 4 - std::strlen("saved caption"), 1000)},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(com::Failed(LoadBytes(target, r.bytes))) << r.what;
        ASSERT_EQ(StockProperties(target), kept) << r.what;
    }
    // Comes last because it replaces the properties that the rows above compare with.
    ASSERT_EQ(LoadBytes(target, good), com::S_OK);  // the offsets above hit what they meant to

    // A storage without the control's stream.
    ComPtr<com::MemoryStorage> empty = com::MemoryStorage::Create();
    EXPECT_EQ(source.Storage()->Load(empty.Get()), com::STG_E_FILENOTFOUND);
}

// A font object that cannot save itself.
class PlainFont : public com::IDispatch {
public:
    HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        *out = nullptr;
        // Everything except the two basic interfaces is refused, including those for persistence
        // that a font needs to save itself.
        if (iid != com::IID_IUnknown && iid != com::IID_IDispatch) return com::E_NOINTERFACE;
        *out = this;
        return com::S_OK;
    }
    // Fixed counts: the object lives on the stack, so references are not tracked and Release does
    // not report zero.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    HRESULT Invoke(com::DISPID, InvokeKind, std::span<const Variant>, Variant*, unsigned*) override
    {
        return com::DISP_E_MEMBERNOTFOUND;
    }
};

TEST(ChartPersist, AFontThatCannotSaveItselfRefusesTheSave)
{
    PlainFont font;
    Control c;
    Put(c, DISPID_FONT, Variant(static_cast<com::IDispatch*>(&font)), InvokeKind::PropertyPutRef);
    ComPtr<com::MemoryStream> stream = com::MemoryStream::Create();
    EXPECT_EQ(c.Stream()->Save(stream.Get(), true), com::E_NOINTERFACE);
    // The refusal has to come before the first byte is written, so the caller is not left with
    // half a stream.
    EXPECT_TRUE(stream->Bytes().empty());
    // A failed save must not clear the dirty flag, although clearing was asked for, or the unsaved
    // change would be forgotten.
    EXPECT_EQ(c.Stream()->IsDirty(), com::S_OK);
    // A null object is a valid value and means no font; it makes the control let go of the stack
    // object.
    Put(c, DISPID_FONT, Variant(static_cast<com::IDispatch*>(nullptr)), InvokeKind::PropertyPutRef);
}

}  // namespace
}  // namespace persisttest
