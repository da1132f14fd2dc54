// Colour and drawing tools of the skinned controls: RGB to and from a packed
// hue-luminance-saturation form, a luminance/saturation shift in per cent, darkening and
// lightening by a factor, an off-screen drawing surface against flicker, scoped pen and
// brush selection, and the grey and masked copies of icons and bitmaps.
#pragma once

#include "UiTypes.h"

#include <QImage>
#include <QPainter>

// Packed HLS: hue in the low byte (0..255 for 0..360 degrees), luminance in the second,
// saturation in the third (0..255 each for 0..1).
ui::COLORREF RgbToHls(ui::COLORREF rgb);
ui::COLORREF HlsToRgb(ui::COLORREF hls);
ui::COLORREF AdjustHls(ui::COLORREF rgb, int luminancePercent, int saturationPercent);
ui::COLORREF DarkenColor(ui::COLORREF rgb, double factor);
ui::COLORREF LightenColor(ui::COLORREF rgb, double factor);

inline QColor ToQColor(ui::COLORREF c) { return QColor(ui::GetRValue(c), ui::GetGValue(c), ui::GetBValue(c)); }
inline ui::COLORREF FromQColor(const QColor& c) { return ui::RGB(c.red(), c.green(), c.blue()); }

// Grey copy of an icon: every pixel that is not black gets the grey level
// 0.299 r + 0.587 g + 0.114 b (cut toward zero); black pixels and the mask (alpha) stay.
QImage GreyIconCopy(const QImage& icon);
// Monochrome mask of a bitmap's key-coloured pixels (set = key colour, as 0xFF in a
// grey image); those pixels become black in the bitmap.
QImage MakeKeyMask(QImage& bitmap, ui::COLORREF key);
// The bitmap with its key-coloured pixels transparent, ready to draw.
QImage TransparentCopy(const QImage& bitmap, const QImage& mask);

// Off-screen drawing: draw into Dc(); on destruction the rectangle (from its top-left
// corner, its width and height) goes one to one onto the same place of the target.
class SkinMemDC {
public:
    SkinMemDC(QPainter& target, const QRect& rect);
    ~SkinMemDC();
    SkinMemDC(const SkinMemDC&) = delete;
    SkinMemDC& operator=(const SkinMemDC&) = delete;
    QPainter& Dc() { return painter_; }
    const QImage& Image() const { return image_; }

private:
    QPainter& target_;
    QRect rect_;
    QImage image_;
    QPainter painter_;
};

class SkinPenSelector {
public:
    SkinPenSelector(QPainter& dc, ui::COLORREF color);
    ~SkinPenSelector();
    void ChangeColor(ui::COLORREF color);
    ui::COLORREF GetColor() const { return color_; }

private:
    QPainter& dc_;
    QPen old_;
    ui::COLORREF color_;
};

class SkinBrushSelector {
public:
    // Colour 0xFFFFFFFF selects the hollow brush.
    SkinBrushSelector(QPainter& dc, ui::COLORREF color);
    ~SkinBrushSelector();
    void ChangeColor(ui::COLORREF color);
    ui::COLORREF GetColor() const { return color_; }

private:
    QPainter& dc_;
    QBrush old_;
    ui::COLORREF color_;
};
