// The XWD reader of the whole-screen tests: pictures of both byte orders and of
// 16, 24 and 32 bits a pixel read pixel for pixel past a window name and a
// colour map, and every malformed header or short file refused with its reason.
#include "XwdImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Describes a small XWD picture whose defaults form a valid file of 161 bytes; a test changes the
// fields it is about and calls File() for the bytes. The values are not checked, so malformed
// files can be built the same way.
struct Xwd {
    std::uint32_t version = 7, format = 2, width = 3, height = 2, bits = 32, byteOrder = 0, visualClass = 4;
    std::uint32_t red = 0xff0000, green = 0xff00, blue = 0xff, colours = 2;
    std::uint32_t rowPadding = 4;  // bytes after each row's pixels
    std::string name = "root";
    std::vector<std::uint32_t> pixels = {0xff0000, 0x00ff00, 0x0000ff, 0x102030, 0xffffff, 0x000000};

    std::string File() const
    {
        std::string f;
        // Header words are big-endian whatever byteOrder says; that field governs the pixels
        // alone.
        auto put32 = [&f](std::uint32_t v) {
            for (int s = 24; s >= 0; s -= 8)
                f.push_back(static_cast<char>((v >> s) & 0xff));
        };
        const std::uint32_t bytesPerLine = width * (bits / 8) + rowPadding;
        // In the order of the reader's Field enum. The header size counts the name and its closing
        // NUL, so "root" gives 105.
        const std::uint32_t fields[25] = {100u + static_cast<std::uint32_t>(name.size()) + 1, version, format, 24,
                                          width, height, 0, byteOrder, 32, byteOrder, 32, bits, bytesPerLine,
                                          visualClass, red, green, blue, 8, 256, colours, width, height, 0, 0, 0};
        for (std::uint32_t v : fields)
            put32(v);
        f += name;
        f.push_back('\0');
        // Filler for the colour map: a reader that failed to skip it would return pixels of 0x55
        // bytes instead of the expected ones.
        f.append(12 * colours, '\x55');
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                // A list shorter than the picture is filled up with zero pixels.
                const std::uint32_t v = y * width + x < pixels.size() ? pixels[y * width + x] : 0;
                const int n = static_cast<int>(bits / 8);
                for (int i = 0; i < n; ++i)
                    f.push_back(static_cast<char>((v >> (8 * (byteOrder == 1 ? n - 1 - i : i))) & 0xff));
            }
            // Nonzero padding shows up as wrong colours from the second row on if the reader steps
            // by the pixel bytes instead of the stated row length.
            f.append(rowPadding, '\x77');
        }
        return f;
    }
};

// Lists the pixels row by row, as Xwd::pixels does, and drops the alpha byte so that they compare
// equal to plain 0xRRGGBB values.
std::vector<QRgb> Pixels(const QImage& image)
{
    std::vector<QRgb> p;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            p.push_back(image.pixel(x, y) & 0xffffff);
    return p;
}

TEST(XwdImage, ReadsEachPixelInEitherByteOrderAndWidth)
{
    struct Case {
        const char* what;
        std::function<void(Xwd&)> make;
        std::vector<QRgb> expected;
    };
    const std::vector<QRgb> sixColours = {0xff0000, 0x00ff00, 0x0000ff, 0x102030, 0xffffff, 0x000000};
    const std::vector<Case> cases = {
        {"32 bits, least significant byte first", [](Xwd&) {}, sixColours},
        {"32 bits, most significant byte first", [](Xwd& x) { x.byteOrder = 1; }, sixColours},
        {"24 bits of a DirectColor visual", [](Xwd& x) { x.bits = 24; x.visualClass = 5; x.rowPadding = 3; },
         sixColours},
        {"16 bits in 5-6-5",
         [](Xwd& x) {
             x.bits = 16;
             x.red = 0xf800;
             x.green = 0x07e0;
             x.blue = 0x001f;
             // The last value has red 16, green 32 and blue 16. Scaled and rounded down, 16 * 255
             // / 31 is 131 (0x83) and 32 * 255 / 63 is 129 (0x81), hence 0x838183.
             x.pixels = {0xf800, 0x07e0, 0x001f, 0x0000, 0xffff, 0x8410};
         },
         {0xff0000, 0x00ff00, 0x0000ff, 0x000000, 0xffffff, 0x838183}},
        {"masks the other way round, no colour map, a long name",
         [](Xwd& x) {
             // With red in the low byte, 0x102030 has red 0x30 and blue 0x10 and reads as
             // 0x302010.
             x.red = 0xff;
             x.blue = 0xff0000;
             x.colours = 0;
             // Makes the header 401 bytes long, so its size no longer fits in one byte of the
             // field.
             x.name = std::string(300, 'n');
         },
         {0x0000ff, 0x00ff00, 0xff0000, 0x302010, 0xffffff, 0x000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Xwd xwd;
        c.make(xwd);
        std::string error;
        const QImage image = xwdtest::ReadXwd(xwd.File(), &error);
        ASSERT_FALSE(image.isNull()) << error;
        // The pixel list alone could not tell 3 x 2 from 2 x 3.
        EXPECT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(Pixels(image), c.expected);
    }
}

TEST(XwdImage, RefusesMalformedFilesWithTheirReason)
{
    struct Case {
        const char* reason;
        std::function<void(std::string&)> spoil;
    };
    // Builds a new file from a changed Xwd and drops the one passed in, so that values derived
    // from the change, such as the row length, follow it.
    auto edit = [](std::function<void(Xwd&)> f) {
        return [f](std::string& file) {
            Xwd x;
            f(x);
            file = x.File();
        };
    };
    // Overwrites one header word in place and leaves the rest of the file alone, so the header can
    // contradict the data: a height of 40000 needs no 40000 rows.
    auto setField = [](int index, std::uint32_t v) {
        return [index, v](std::string& file) {
            for (int i = 0; i < 4; ++i)
                file[4 * index + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
        };
    };
    // Each file passes the checks that come before the one it is meant to fail. 99 bytes is one
    // short of the fixed header, and 11 bytes a row is one short of three 4-byte pixels. 60000
    // colour entries stay under the limit of 65536 that 70000 breaks, but push the pixels past the
    // end of the file. Losing one byte of the last row's padding is enough to be refused.
    const std::vector<Case> cases = {
        {"less than an XWD header", [](std::string& f) { f.resize(99); }},
        {"not 7", edit([](Xwd& x) { x.version = 6; })},
        {"does not fit the file", setField(0, 99)},
        {"does not fit the file", setField(0, 1u << 30)},
        {"not ZPixmap", edit([](Xwd& x) { x.format = 1; })},
        {"0 x 2 pixels", edit([](Xwd& x) { x.width = 0; })},
        {"3 x 40000 pixels", setField(5, 40000)},
        {"rows start 5 pixels in", setField(6, 5)},
        {"8 bits a pixel", edit([](Xwd& x) { x.bits = 8; })},
        {"byte order 2", setField(7, 2)},
        {"neither TrueColor", edit([](Xwd& x) { x.visualClass = 3; })},
        {"no run of bits", edit([](Xwd& x) { x.green = 0xf0f0; })},
        {"no run of bits", edit([](Xwd& x) { x.blue = 0; })},
        {"bytes a row for 3 pixels", setField(12, 11)},
        {"colour entries", setField(19, 70000)},
        {"the file ends at byte", [](std::string& f) { f.pop_back(); }},
        {"the file ends at byte", setField(19, 60000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string file = Xwd().File();
        c.spoil(file);
        std::string error;
        EXPECT_TRUE(xwdtest::ReadXwd(file, &error).isNull());
        // A null image alone would not show which check refused the file, so the reason must match
        // too.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
