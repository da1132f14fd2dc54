/*
 * Draws a group frame with a gap in its top line for the title. FrameRect takes the edge styles
 * off the widget's area, TextLeft and TopLine place title and top line inside the result, and
 * paintEvent joins them into a flat or an etched frame. Text is measured and drawn in the parent's
 * font where there is a parent, so the three have to use the same font for gap and title to match.
 */
#include "SkinGroupBox.h"

#include "SkinColor.h"

#include <QPainter>

using namespace ui;

namespace {
constexpr int kEdge = 2;    // the system's edge size
constexpr int kBorder = 1;  // the system's border size
}  // namespace

SkinGroupBox::SkinGroupBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SkinGroupBox::PreSubclassWindow()
{
    // Never takes the mouse or the focus; all four kind bits set.
    SetControlStyle(this, ControlStyle(this) | 0xFu);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

// The added spaces count in the measured width and so keep the frame line from touching the title.
QString SkinGroupBox::Text() const
{
    return QStringLiteral(" %1 ").arg(windowTitle());
}

// Right and bottom are exclusive while the insets add up. A modal frame alone takes 5 from the
// left and 4 from each other side; together with a client edge it is 9 left, 7 top, 6 right and 7
// bottom, the right side getting one pixel back.
QRect SkinGroupBox::FrameRect() const
{
    int left = 0, top = 0, right = width(), bottom = height();
    const unsigned ex = ControlExStyle(this);
    if (ex & WS_EX_DLGMODALFRAME) {
        left += 2 * kEdge + 1;
        top += 2 * kEdge;
        right -= 2 * kEdge;
        bottom -= 2 * kEdge;
    }
    if (ex & WS_EX_CLIENTEDGE) {
        left += kEdge + 2;
        top += kEdge + 1;
        right -= kEdge + 1;
        bottom -= kEdge + 1;
        if (ex & WS_EX_DLGMODALFRAME)
            right += 1;
    }
    if (ex & WS_EX_STATICEDGE) {
        left += 2 * kBorder + 1;
        top += 2 * kBorder;
        right -= 2 * kBorder;
        bottom -= 2 * kBorder;
    }
    return QRect(left, top, right - left, bottom - top);
}

int SkinGroupBox::TextLeft() const
{
    const QFont f = parentWidget() ? parentWidget()->font() : font();
    const QFontMetrics fm(f);
    const QRect r = FrameRect();
    const int textWidth = fm.horizontalAdvance(Text());
    // BS_CENTER is the left and right bits together, so it serves as the mask here and as one of
    // the values compared below.
    const unsigned align = ControlStyle(this) & BS_CENTER;
    if (align == BS_RIGHT)
        return r.left() + r.width() - 10 - textWidth;
    if (align == BS_CENTER)
        return (r.left() + r.width() - textWidth - r.left()) / 2;
    return r.left() + 10;
}

// Half a text height below the frame's top, so the line meets the middle of the title: with a font
// 16 high it runs at 8 and the title box starts at 0.
int SkinGroupBox::TopLine() const
{
    const QFont f = parentWidget() ? parentWidget()->font() : font();
    return FrameRect().top() + QFontMetrics(f).height() / 2;
}

void SkinGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFont f = parentWidget() ? parentWidget()->font() : font();
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString text = Text();
    const QRect fr = FrameRect();
    const int left = fr.left(), right = fr.left() + fr.width(), bottom = fr.top() + fr.height();
    const int textLeft = TextLeft();
    const int textRight = textLeft + fm.horizontalAdvance(text);
    const int top = TopLine();
    const QColor highlight = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    if (ControlStyle(this) & BS_FLAT) {
        // Outer line black, inner line highlight, each from the text's start round to its end.
        for (int inset = 0; inset < 2; ++inset) {
            p.setPen(inset == 0 ? QColor(0, 0, 0) : highlight);
            const int l = left + inset, t = top + inset, r = right - 1 - inset, b = bottom - 1 - inset;
            // The path starts at the title's left end, runs round the frame against the clock and
            // stops at its right end. The min in the last step keeps the line from passing the
            // right edge when the title is wider than the frame.
            p.drawLine(textLeft, t, l, t);
            p.drawLine(l, t, l, b);
            p.drawLine(l, b, r, b);
            p.drawLine(r, b, r, t);
            p.drawLine(r, t, std::min(textRight, r), t);
        }
    } else {
        // Etched: shadow line on the left, bottom − 1 and right − 1, highlight 1 pixel
        // inside on the top and left, and along the very bottom and right.
        const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
        p.setPen(shadow);
        // For a frame from 0 to 100 the shadow runs at x 0 and 98, the highlight at 1 and 99. The
        // inner highlight ends at bottom - 3, so it does not cover the shadow line at bottom - 2.
        p.drawLine(textLeft, top, left, top);
        p.drawLine(left, top, left, bottom - 2);
        p.drawLine(left, bottom - 2, right - 2, bottom - 2);
        p.drawLine(right - 2, bottom - 2, right - 2, top);
        p.drawLine(right - 2, top, std::min(textRight, right - 2), top);
        p.setPen(highlight);
        p.drawLine(textLeft, top + 1, left + 1, top + 1);
        p.drawLine(left + 1, top + 1, left + 1, bottom - 3);
        p.drawLine(right - 3, top + 1, std::min(textRight, right - 3), top + 1);
        p.drawLine(left, bottom - 1, right - 1, bottom - 1);
        p.drawLine(right - 1, top, right - 1, bottom - 1);
    }
    // With either of these two bits set the title is not drawn, though its gap in the top line
    // stays.
    if (!(ControlExStyle(this) & 0xC0u)) {
        p.setPen(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
        p.drawText(QRect(textLeft, top - fm.height() / 2, textRight - textLeft, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
}
