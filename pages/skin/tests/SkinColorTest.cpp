// Colour utilities against hand-computed values.
#include "SkinColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

struct Hls {
    int h, l, s;
};
// Hue sits in the lowest byte, luminance in the next and saturation in the third, each on a scale
// of 0 to 255: 0xFF7FFF unpacks to 255, 127, 255.
Hls Unpack(COLORREF hls) { return {static_cast<int>(hls & 0xFF), static_cast<int>((hls >> 8) & 0xFF), static_cast<int>((hls >> 16) & 0xFF)}; }

TEST(SkinColorTest, RgbToHlsAndBack)
{
    const struct {
        COLORREF rgb;
        Hls hls;
        COLORREF back;
    } cases[] = {
        {RGB(255, 255, 255), {0, 255, 0}, RGB(255, 255, 255)},
        {RGB(0, 0, 0), {0, 0, 0}, RGB(0, 0, 0)},
        // 360 degrees is not above 360 and stays; luminance 0.5 * 255 is cut to 127.
        {RGB(255, 0, 0), {255, 127, 255}, RGB(254, 0, 0)},
        {RGB(0, 0, 255), {170, 127, 255}, RGB(0, 0, 254)},
        {RGB(0, 255, 0), {85, 127, 255}, RGB(0, 254, 0)},
        // Blue and green tie above red: the blue formula, 60 * (4 + (0 - 200) / 200) = 180.
        {RGB(0, 200, 200), {127, 100, 255}, RGB(0, 200, 197)},
    };
    // The way back starts from the cut bytes, so it loses a little. Luminance 127 at full
    // saturation gives 2 * 127 = 254, and 180 degrees is stored as 127, read back as 179.3, which
    // turns blue 200 into 197.
    for (const auto& c : cases) {
        const Hls hls = Unpack(RgbToHls(c.rgb));
        EXPECT_EQ(hls.h, c.hls.h) << std::hex << c.rgb;
        EXPECT_EQ(hls.l, c.hls.l) << std::hex << c.rgb;
        EXPECT_EQ(hls.s, c.hls.s) << std::hex << c.rgb;
        EXPECT_EQ(HlsToRgb(RgbToHls(c.rgb)), c.back) << std::hex << c.rgb;
    }
}

TEST(SkinColorTest, AdjustDarkenLighten)
{
    EXPECT_EQ(AdjustHls(RGB(255, 0, 0), 0, 0), RGB(254, 0, 0));
    // Grey luminance moved half way to white, or scaled down by half.
    EXPECT_EQ(AdjustHls(RGB(0, 0, 0), 50, 0), RGB(127, 127, 127));
    EXPECT_EQ(AdjustHls(RGB(255, 255, 255), -50, 0), RGB(127, 127, 127));
    // A product above the range is capped: 200 * 1.5 = 300 becomes 255. Factors on the wrong side
    // of 1 leave the colour as it is, for lightening and darkening alike.
    EXPECT_EQ(LightenColor(RGB(200, 100, 50), 1.5), RGB(255, 150, 75));
    EXPECT_EQ(LightenColor(RGB(200, 100, 50), 0.5), RGB(200, 100, 50));
    EXPECT_EQ(DarkenColor(RGB(200, 100, 50), 2.0), RGB(200, 100, 50));
    EXPECT_EQ(DarkenColor(RGB(200, 100, 50), 0.5), RGB(100, 50, 25));
    // NaN compares false with everything, so no range test catches it by itself; black is
    // expected, as for a negative factor.
    EXPECT_EQ(DarkenColor(RGB(200, 100, 50), std::nan("")), RGB(0, 0, 0));
    EXPECT_EQ(DarkenColor(RGB(200, 100, 50), -1.0), RGB(0, 0, 0));
}

TEST(SkinColorTest, GreyIconAndKeyMask)
{
    QImage icon(3, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
    icon.setPixel(1, 0, qRgba(0, 0, 0, 255));
    icon.setPixel(2, 0, qRgba(10, 20, 30, 0));
    const QImage grey = GreyIconCopy(icon);
    // 0.299 * 255 = 76.2; 0.299 * 10 + 0.587 * 20 + 0.114 * 30 = 18.15; alpha kept.
    EXPECT_EQ(grey.pixel(0, 0), qRgba(76, 76, 76, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qRed(grey.pixel(2, 0)), 18);
    EXPECT_EQ(qAlpha(grey.pixel(2, 0)), 0);

    QImage bitmap(2, 2, QImage::Format_ARGB32);
    bitmap.fill(qRgb(255, 0, 255));
    bitmap.setPixel(1, 1, qRgb(1, 2, 3));
    // The mask is white where the key colour was, and the call also blackens those pixels in the
    // bitmap passed in. TransparentCopy therefore needs the mask to tell them from real black.
    const QImage mask = MakeKeyMask(bitmap, RGB(255, 0, 255));
    EXPECT_EQ(mask.pixelColor(0, 0).value(), 255);
    EXPECT_EQ(mask.pixelColor(1, 1).value(), 0);
    EXPECT_EQ(bitmap.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(1, 2, 3));
    const QImage shown = TransparentCopy(bitmap, mask);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(1, 1), qRgb(1, 2, 3));
}

TEST(SkinColorTest, MemDcPutsBackExactlyItsRectangle)
{
    QImage target(20, 20, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        // The inner block matters: at its end the memory DC is destroyed before the painter, and
        // the target is read after both are gone.
        QPainter p(&target);
        SkinMemDC mem(p, QRect(5, 6, 4, 3));
        // The fill is far larger than the rectangle, so a copy that ignores the bounds would show
        // up outside the 4 x 3 = 12 pixels.
        mem.Dc().fillRect(QRect(0, 0, 20, 20), Qt::black);
        SkinPenSelector pen(mem.Dc(), RGB(1, 2, 3));
        EXPECT_EQ(pen.GetColor(), RGB(1, 2, 3));
        SkinBrushSelector hollow(mem.Dc(), 0xFFFFFFFFu);
        EXPECT_EQ(mem.Dc().brush().style(), Qt::NoBrush);
    }
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (target.pixel(x, y) == qRgb(0, 0, 0)) {
                ++black;
                EXPECT_TRUE(QRect(5, 6, 4, 3).contains(x, y)) << x << "," << y;
            }
    EXPECT_EQ(black, 12);
}

}  // namespace
