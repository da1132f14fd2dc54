/*
 * Gives the whole application its style, font and palette in one call on the running QApplication.
 * The palette takes its colours from GetSysColor, apart from the white of highlighted text.
 */
#include "UiLook.h"

#include "UiTypes.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace ui {

void InitDesktopLook()
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps text the same height at any screen resolution.
    font.setPixelSize(11);
    font.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(font);
    // A COLORREF holds red in its low byte, so the channels are taken out one by one: 0x00FF8000
    // gives red 0, green 128, blue 255.
    auto qc = [](int index) {
        const COLORREF c = GetSysColor(index);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    QPalette p;
    p.setColor(QPalette::Window, qc(COLOR_BTNFACE));
    p.setColor(QPalette::Button, qc(COLOR_BTNFACE));
    p.setColor(QPalette::WindowText, qc(COLOR_WINDOWTEXT));
    p.setColor(QPalette::ButtonText, qc(COLOR_BTNTEXT));
    p.setColor(QPalette::Base, qc(COLOR_WINDOW));
    p.setColor(QPalette::Text, qc(COLOR_WINDOWTEXT));
    p.setColor(QPalette::Highlight, qc(COLOR_HIGHLIGHT));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Light, qc(COLOR_BTNHIGHLIGHT));
    p.setColor(QPalette::Dark, qc(COLOR_BTNSHADOW));
    p.setColor(QPalette::Shadow, qc(COLOR_3DDKSHADOW));
    // The disabled greys come after the calls without a group, which write every group and would
    // overwrite them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, qc(COLOR_GRAYTEXT));
    p.setColor(QPalette::Disabled, QPalette::Text, qc(COLOR_GRAYTEXT));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, qc(COLOR_GRAYTEXT));
    QApplication::setPalette(p);
}

}  // namespace ui
