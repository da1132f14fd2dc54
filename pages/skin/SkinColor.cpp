/*
 * Converts and adjusts colours, rewrites icon and bitmap pixels, and provides scoped helpers for
 * painting. AdjustHls joins the two conversions: RgbToHls packs a colour into hue, luminance and
 * saturation bytes, the last two are shifted, and HlsToRgb turns the result back. MakeKeyMask
 * builds the kind of mask that TransparentCopy reads. The helper classes copy or restore in their
 * destructors, so their scope decides when that happens.
 */
#include "SkinColor.h"

#include <algorithm>
#include <cmath>

using namespace ui;

// Packs hue in the low byte, luminance in the middle and saturation in the high one, each scaled
// to 0..255. Pure red gives hue 360, luminance 0.5 and saturation 1, packed as 255, 127 and 255.
COLORREF RgbToHls(COLORREF rgb)
{
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float l = static_cast<float>(mx + mn) / 510.0f;
    float h = 0.0f, s = 0.0f;
    // Greys keep hue and saturation 0; the divisions below would otherwise divide by zero.
    if (mx != mn) {
        const float d = static_cast<float>(mx - mn);
        s = l <= 0.5f ? d / static_cast<float>(mx + mn) : d / static_cast<float>(510 - mx - mn);
        // Blue takes precedence over green, green over red, when two tie for the maximum.
        if (b == mx)
            h = 60.0f * (4.0f + static_cast<float>(r - g) / d);
        else if (g == mx)
            h = 60.0f * (2.0f + static_cast<float>(b - r) / d);
        else
            h = 60.0f * (6.0f + static_cast<float>(g - b) / d);
        // Happens when red leads and green exceeds blue: (255,128,0) gives about 390, which
        // becomes 30.
        if (h > 360.0f)
            h -= 360.0f;
    }
    const int hb = static_cast<int>(h * 255.0f / 360.0f);
    const int lb = static_cast<int>(l * 255.0f);
    const int sb = static_cast<int>(s * 255.0f);
    return static_cast<COLORREF>((hb & 0xFF) | ((lb & 0xFF) << 8) | ((sb & 0xFF) << 16));
}

namespace {
// One colour channel as a function of hue: it rises from m1 to m2 up to 60 degrees, holds until
// 180, falls back by 240 and then stays at m1. Callers pass -120 to 480, so a single wrap is
// enough.
float HueValue(float m1, float m2, float h)
{
    if (h > 360.0f)
        h -= 360.0f;
    else if (h < 0.0f)
        h += 360.0f;
    if (h < 60.0f)
        return m1 + (m2 - m1) * h / 60.0f;
    if (h < 180.0f)
        return m2;
    if (h < 240.0f)
        return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    return m1;
}
}  // namespace

COLORREF HlsToRgb(COLORREF hls)
{
    const int lb = static_cast<int>((hls >> 8) & 0xFF);
    const float l = static_cast<float>(lb) / 255.0f;
    const float s = static_cast<float>((hls >> 16) & 0xFF) / 255.0f;
    const float h = static_cast<float>(hls & 0xFF) * 360.0f / 255.0f;
    // The exact comparison works because s comes from a whole byte. Without saturation the hue has
    // no effect, and the luminance byte is the grey level.
    if (s == 0.0f)
        return RGB(lb, lb, lb);
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    const int r = static_cast<int>(HueValue(m1, m2, h + 120.0f) * 255.0f);
    const int g = static_cast<int>(HueValue(m1, m2, h) * 255.0f);
    const int b = static_cast<int>(HueValue(m1, m2, h - 120.0f) * 255.0f);
    return RGB(r, g, b);
}

COLORREF AdjustHls(COLORREF rgb, int luminancePercent, int saturationPercent)
{
    // Even with both percentages 0 the colour goes through both conversions, whose truncation can
    // change it slightly: pure red comes back with a red value below 255.
    const COLORREF hls = RgbToHls(rgb);
    // A positive percentage covers that share of the distance to 255, a negative one scales
    // towards 0: 100 becomes 208 at 70 and 34 at -66. Between -100 and 100 the result stays within
    // a byte.
    auto shift = [](int value, int percent) {
        if (percent > 0)
            return value + (255 - value) * percent / 100;
        if (percent < 0)
            return value * (100 + percent) / 100;
        return value;
    };
    const int h = static_cast<int>(hls & 0xFF);
    const int l = shift(static_cast<int>((hls >> 8) & 0xFF), luminancePercent);
    const int s = shift(static_cast<int>((hls >> 16) & 0xFF), saturationPercent);
    return HlsToRgb(static_cast<COLORREF>((h & 0xFF) | ((l & 0xFF) << 8) | ((s & 0xFF) << 16)));
}

COLORREF DarkenColor(COLORREF rgb, double factor)
{
    if (!(factor > 0.0))
        factor = 0.0;  // also not a number
    else if (factor >= 1.0)
        factor = 1.0;
    return RGB(static_cast<int>(GetRValue(rgb) * factor), static_cast<int>(GetGValue(rgb) * factor),
               static_cast<int>(GetBValue(rgb) * factor));
}

COLORREF LightenColor(COLORREF rgb, double factor)
{
    // The negated test also turns a factor that is not a number into 1, which leaves the colour
    // unchanged.
    if (!(factor >= 1.0))
        factor = 1.0;
    // Channels are capped separately, so the hue can drift: at 1.5, (200,100,0) becomes
    // (255,150,0). Black stays black at any finite factor.
    auto scale = [factor](int c) { return std::min(255, static_cast<int>(c * factor)); };
    return RGB(scale(GetRValue(rgb)), scale(GetGValue(rgb)), scale(GetBValue(rgb)));
}

QImage GreyIconCopy(const QImage& icon)
{
    QImage grey = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Black would map to itself, so skipping it does not alter the result.
            if (r == 0 && g == 0 && b == 0)
                continue;
            const int level = static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b);
            line[x] = qRgba(level, level, level, qAlpha(p));
        }
    }
    return grey;
}

// Changes the caller's bitmap as well: it is converted to ARGB32 and its key pixels turn black,
// keeping their alpha. The returned mask is 0xFF at those pixels and 0 elsewhere.
QImage MakeKeyMask(QImage& bitmap, COLORREF key)
{
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    QImage mask(bitmap.size(), QImage::Format_Grayscale8);
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < bitmap.height(); ++y) {
        auto line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            // Alpha is left out of the comparison, so a key pixel matches whatever its opacity.
            const bool isKey = (line[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF);
            m[x] = isKey ? 0xFF : 0x00;
            if (isKey)
                line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
        }
    }
    return mask;
}

QImage TransparentCopy(const QImage& bitmap, const QImage& mask)
{
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    // A mask of another size is ignored and the copy returned unmasked. The loop reads one mask
    // byte per pixel, so the mask must be 8 bits deep.
    if (mask.size() != out.size())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            if (m[x])
                line[x] = qRgba(0, 0, 0, 0);
    }
    return out;
}

SkinMemDC::SkinMemDC(QPainter& target, const QRect& rect) : target_(target), rect_(rect)
{
    // An empty rectangle stands for the target's clip bounds or, without clipping, its whole
    // device.
    if (rect_.isEmpty()) {
        rect_ = target.hasClipping() ? target.clipBoundingRect().toAlignedRect()
                                     : QRect(0, 0, target.device()->width(), target.device()->height());
    }
    // The surface covers everything from the origin to the rectangle's far corner.
    image_ = QImage(rect_.right() + 1, rect_.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    // Starting the surface at the origin lets callers draw in the target's own coordinates: a 20
    // by 10 rectangle at (100,50) needs a 120 by 60 image. Pixels left transparent keep what the
    // target shows.
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setFont(target.font());
    painter_.setClipRect(rect_);
}

SkinMemDC::~SkinMemDC()
{
    // Painting must end before the image is read. The target is held by reference and has to
    // outlive this object.
    painter_.end();
    target_.drawImage(rect_.topLeft(), image_, rect_);
}

SkinPenSelector::SkinPenSelector(QPainter& dc, COLORREF color) : dc_(dc), old_(dc.pen()), color_(color)
{
    // The old pen was already saved in the initialiser list, so later colour changes do not affect
    // what the destructor restores.
    ChangeColor(color);
}

SkinPenSelector::~SkinPenSelector() { dc_.setPen(old_); }

void SkinPenSelector::ChangeColor(COLORREF color)
{
    color_ = color;
    QPen pen(ToQColor(color));
    // Width 0 makes a cosmetic pen, one pixel wide under any scaling of the painter.
    pen.setWidth(0);
    dc_.setPen(pen);
}

SkinBrushSelector::SkinBrushSelector(QPainter& dc, COLORREF color) : dc_(dc), old_(dc.brush()), color_(color)
{
    ChangeColor(color);
}

SkinBrushSelector::~SkinBrushSelector() { dc_.setBrush(old_); }

void SkinBrushSelector::ChangeColor(COLORREF color)
{
    color_ = color;
    // All bits set lies outside the 24-bit colours that RGB builds, so it can mean "no fill"
    // without hiding a real colour.
    if (color == 0xFFFFFFFFu)
        dc_.setBrush(Qt::NoBrush);
    else
        dc_.setBrush(ToQColor(color));
}
