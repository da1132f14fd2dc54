/*
 * Turns the bytes of an XWD dump into a QImage, and gets such bytes from the running X screen.
 * DumpScreen runs xwd as a child process and hands its output to ReadXwd, which checks the header
 * before it touches a pixel. Header fields are read as big-endian words through BigEndian32, and
 * SplitMask turns each colour mask into the shift and scale that the pixel loop uses. A failure
 * comes back as a null image, with the reason in the caller's string if one was given.
 */
#include "XwdImage.h"

#include "RunProgram.h"

#include <chrono>
#include <cstdint>

namespace xwdtest {

namespace {

// The header's 32-bit fields in file order.
enum Field {
    // Each value is the field's index, so four times it is the byte offset: kNColors is 19 and
    // lies at byte 76. kFieldCount also covers the five trailing fields that have no name here.
    kHeaderSize,
    kFileVersion,
    kPixmapFormat,
    kPixmapDepth,
    kPixmapWidth,
    kPixmapHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitmapBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kNColors,
    kFieldCount = 25
};

constexpr std::uint64_t kFixedHeader = 4 * kFieldCount;
constexpr std::uint64_t kColourEntry = 12;
constexpr std::uint32_t kVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::uint32_t kLargestSide = 32768;
constexpr std::uint64_t kMostColours = 65536;

// The four bytes from `at` on must lie inside the file, as nothing is checked here. The cast to
// unsigned char keeps a byte above 0x7f from being sign-extended over the higher bits.
std::uint32_t BigEndian32(const std::string& file, std::uint64_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(file[at + i]);
    return v;
}

// A colour mask as the shift of its lowest bit and its largest value; false
// when it is empty or its bits are not one run.
bool SplitMask(std::uint32_t mask, int& shift, std::uint32_t& largest)
{
    // A zero mask would keep the loop below shifting for ever.
    if (mask == 0)
        return false;
    shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    // A single run of ones shares no bit with its successor: 0xf800 is now 0x1f (shift 11), and
    // 0x1f & 0x20 is 0. 0xf0f0 is now 0xf0f, and 0xf0f & 0xf10 leaves 0xf00.
    if (mask & (mask + 1))
        return false;
    largest = mask;
    return true;
}

}  // namespace

QImage ReadXwd(const std::string& file, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return QImage();
    };
    // Must come first: once it passes, every named field can be read without a bounds check.
    if (file.size() < kFixedHeader)
        return fail("the file holds " + std::to_string(file.size()) + " bytes, less than an XWD header");
    auto field = [&file](Field f) { return BigEndian32(file, 4u * f); };
    if (field(kFileVersion) != kVersion)
        return fail("XWD version " + std::to_string(field(kFileVersion)) + ", not 7");
    // Kept in 64 bits, like the other sizes below, so that the sums for the pixel offsets cannot
    // wrap round.
    const std::uint64_t headerSize = field(kHeaderSize);
    if (headerSize < kFixedHeader || headerSize > file.size())
        return fail("header size " + std::to_string(headerSize) + " does not fit the file");
    if (field(kPixmapFormat) != kZPixmap)
        return fail("pixmap format " + std::to_string(field(kPixmapFormat)) + ", not ZPixmap (2)");
    const std::uint32_t width = field(kPixmapWidth), height = field(kPixmapHeight);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    if (field(kXOffset) != 0)
        return fail("rows start " + std::to_string(field(kXOffset)) + " pixels in");
    const std::uint32_t bits = field(kBitsPerPixel);
    if (bits != 16 && bits != 24 && bits != 32)
        return fail(std::to_string(bits) + " bits a pixel");
    const std::uint32_t byteOrder = field(kByteOrder);
    if (byteOrder > 1)
        return fail("byte order " + std::to_string(byteOrder));
    const std::uint32_t visualClass = field(kVisualClass);
    if (visualClass != kTrueColor && visualClass != kDirectColor)
        return fail("visual class " + std::to_string(visualClass) + ", neither TrueColor (4) nor DirectColor (5)");
    const std::uint64_t bytes = bits / 8;
    const std::uint64_t bytesPerLine = field(kBytesPerLine);
    // Rows may be padded, but a shorter one would let the pixel loop run into the next row.
    if (bytesPerLine < bytes * width)
        return fail(std::to_string(bytesPerLine) + " bytes a row for " + std::to_string(width) + " pixels");
    const std::uint64_t colours = field(kNColors);
    if (colours > kMostColours)
        return fail(std::to_string(colours) + " colour entries");
    int shift[3];
    std::uint32_t largest[3];
    const Field masks[3] = {kRedMask, kGreenMask, kBlueMask};
    for (int c = 0; c < 3; ++c)
        if (!SplitMask(field(masks[c]), shift[c], largest[c]))
            return fail("colour mask " + std::to_string(field(masks[c])) + " is no run of bits");
    // The colour entries are stepped over unread. A 105-byte header, 2 entries and 2 rows of 16
    // bytes put the pixels at 129 and their end at 161; further bytes are accepted.
    const std::uint64_t pixelsAt = headerSize + colours * kColourEntry;
    const std::uint64_t end = pixelsAt + bytesPerLine * height;
    if (end > file.size())
        return fail("the file ends at byte " + std::to_string(file.size()) + ", its pixels at " + std::to_string(end));

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return fail("no memory for the picture");
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(file.data() + pixelsAt + y * bytesPerLine);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * bytes;
            std::uint32_t value = 0;
            // For three bytes the shifts run 0, 8, 16 with the least significant byte first, and
            // 16, 8, 0 with the most significant first.
            for (std::uint64_t i = 0; i < bytes; ++i)
                value |= std::uint32_t{p[i]} << (8 * (byteOrder == 1 ? bytes - 1 - i : i));
            int rgb[3];
            // Scales each channel to 0..255, rounding down: 16 of a 5-bit 31 gives 131, and 31
            // gives 255.
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<int>(((value >> shift[c]) & largest[c]) * 255u / largest[c]);
            out[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    if (error)
        error->clear();
    return image;
}

QImage DumpScreen(std::string* error)
{
    if (testsupport::findOnPath("xwd").empty()) {
        if (error)
            *error = "xwd is not installed (Debian package x11-apps)";
        return {};
    }
    testsupport::RunOptions options;
    options.timeout = std::chrono::minutes(1);
    const testsupport::RunResult run = testsupport::runProgram({"xwd", "-root", "-silent"}, options);
    if (!run.ok()) {
        if (error)
            *error = "xwd -root: " + run.describe();
        return {};
    }
    // A string of its own, since error may be null and the reason gets a prefix.
    std::string why;
    QImage image = ReadXwd(run.out, &why);
    if (image.isNull() && error)
        *error = "xwd -root wrote no picture: " + why;
    return image;
}

}  // namespace xwdtest
