/*
 * Builds the print fonts from a table of styles, then measures and draws text with them. Create
 * has to come first, since it fills the fonts and keeps the device the measures refer to; the
 * device is not owned and must outlive their use.
 */
#include "PrintFonts.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

namespace view {

void PrintFonts::Create(QPaintDevice* device)
{
    struct FontStyle {
        int points;
        bool bold, italic;
    };
    static constexpr FontStyle kStyles[kCount] = {{16, true, true}, {12, false, true}, {12, true, true}, {12, false, false},
                                            {8, false, false}, {8, false, true}, {8, true, true}};
    for (int i = 0; i < kCount; ++i) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(kStyles[i].points);
        font.setBold(kStyles[i].bold);
        font.setItalic(kStyles[i].italic);
        // Letters one by one, as the printer's fonts set them: a spacing of
        // 1/64 pixel keeps the shaper from joining "fl" or "ff" into ligatures.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64.0);
        fonts_[static_cast<std::size_t>(i)] = font;
    }
    device_ = device;
    created_ = true;
}

// The device turns points into pixels: 12 points are 100 pixels at 600 dpi.
int PrintFonts::TextHeight(int i) const { return QFontMetrics(Font(i), device_).height(); }

int PrintFonts::AverageCharWidth(int i) const { return QFontMetrics(Font(i), device_).averageCharWidth(); }

int PrintFonts::Width(int i, const QString& text) const
{
    return QFontMetrics(Font(i), device_).horizontalAdvance(text);
}

void PrintFonts::TextOut(QPainter& painter, int i, int x, int y, const QString& text) const
{
    painter.setFont(Font(i));
    // drawText expects the baseline, so the ascent is added to the cell's top: y 100 with an
    // ascent of 30 draws at 130.
    painter.drawText(x, y + QFontMetrics(Font(i), device_).ascent(), text);
}

}  // namespace view
