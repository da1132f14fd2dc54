// Streams, storages and the stock font object that controls save as their Font.
#include "MemoryStorage.h"
#include "MemoryStream.h"
#include "StdFont.h"
#include "StreamIo.h"

#include <gtest/gtest.h>

namespace {

using namespace com;

// One font object goes through the whole test, so each step builds on the state the one before it
// left.
TEST(ComStdFont, PropertiesByDispatchIdAndTheirSaveAndLoad)
{
    ComPtr<StdFont> font = StdFont::Create();
    struct Row {
        DISPID id;
        Variant value;
        HRESULT expected;
    };
    // A named array, because the variant made by Text() points at these characters and does not
    // own them.
    const char face[] = "DejaVu Serif";
    const Row rows[] = {
        {DISPID_FONT_NAME, Variant::Text(face), S_OK},
        {DISPID_FONT_SIZE, Variant(14.5f), S_OK},
        {DISPID_FONT_BOLD, Variant(std::int32_t(1)), S_OK},
        {DISPID_FONT_UNDER, Variant(std::int32_t(-1)), S_OK},  // any non-zero is on
        {DISPID_FONT_SIZE, Variant(0.0f), E_INVALIDARG},
        {DISPID_FONT_SIZE, Variant(std::int32_t(12)), DISP_E_TYPEMISMATCH},
        {DISPID_FONT_ITALIC, Variant(std::string("yes")), DISP_E_TYPEMISMATCH},
        {7, Variant(std::int32_t(700)), DISP_E_MEMBERNOTFOUND},
    };
    // The rows run in order on one font. The refused sizes, 0 and the integer 12, come after 14.5,
    // so the description check below also proves that a refused put changes nothing.
    for (const Row& r : rows) {
        const Variant args[] = {r.value};
        EXPECT_EQ(font->Invoke(r.id, InvokeKind::PropertyPut, args, nullptr), r.expected) << r.id;
    }
    // Bold comes from the put of 1 and underline from the put of -1; italic stays off because its
    // only put was refused.
    const FontDescription set{"DejaVu Serif", 14.5f, true, false, true, false};
    EXPECT_EQ(font->Description(), set);
    Variant name, size;
    ASSERT_EQ(font->Invoke(DISPID_FONT_NAME, InvokeKind::PropertyGet, {}, &name), S_OK);
    ASSERT_EQ(font->Invoke(DISPID_FONT_SIZE, InvokeKind::PropertyGet, {}, &size), S_OK);
    EXPECT_EQ(name.String(), "DejaVu Serif");
    EXPECT_EQ(size.Float(), 14.5f);
    // S_OK means changed since the last save, S_FALSE unchanged. Both are success codes, so the
    // exact value has to be compared.
    EXPECT_EQ(font->IsDirty(), S_OK);

    ComPtr<MemoryStream> stream = MemoryStream::Create();
    ASSERT_EQ(font->Save(stream.Get(), true), S_OK);
    EXPECT_EQ(font->IsDirty(), S_FALSE);
    ComPtr<StdFont> copy = StdFont::Create();
    // Saving left the position behind the last byte written, where Load would find nothing to
    // read.
    stream->Rewind();
    ASSERT_EQ(copy->Load(stream.Get()), S_OK);
    EXPECT_EQ(copy->Description(), set);
}

TEST(ComStorage, StreamsByNameAndReadsPastTheEnd)
{
    ComPtr<MemoryStorage> storage = MemoryStorage::Create();
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream("Contents", reinterpret_cast<IStream**>(stream.PutVoid())), S_OK);
    ASSERT_EQ(WriteString(stream.Get(), "first"), S_OK);
    // Opening reads from the start; creating again replaces the stream with an empty one.
    ComPtr<IStream> opened;
    ASSERT_EQ(storage->OpenStream("Contents", reinterpret_cast<IStream**>(opened.PutVoid())), S_OK);
    std::string text;
    ASSERT_EQ(ReadString(opened.Get(), &text), S_OK);
    EXPECT_EQ(text, "first");
    ASSERT_EQ(storage->CreateStream("Contents", reinterpret_cast<IStream**>(stream.PutVoid())), S_OK);
    EXPECT_TRUE(storage->Stream("Contents")->Bytes().empty());
    // The pointer still holds the first stream here, so the check below shows that none is left
    // after a failed open.
    EXPECT_EQ(storage->OpenStream("Other", reinterpret_cast<IStream**>(opened.PutVoid())), STG_E_FILENOTFOUND);
    EXPECT_FALSE(opened);

    // A count far beyond the stream is refused once the stream ends, the text untouched.
    ComPtr<MemoryStream> cut = MemoryStream::Create({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
    text = "kept";
    EXPECT_EQ(ReadString(cut.Get(), &text), STG_E_READFAULT);
    EXPECT_EQ(text, "kept");
    char byte;
    // Starts at 9 so that the 0 below must come from Read. The refused string has already used up
    // the stream.
    std::uint32_t read = 9;
    EXPECT_EQ(cut->Read(&byte, 1, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
}

}  // namespace
