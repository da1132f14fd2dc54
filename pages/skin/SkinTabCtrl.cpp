/*
 * Paints a tab control by hand, from back to front: background picture, page frame, unselected
 * tabs, selected tab. For each tab DrawItem fills the area and writes the text, then DrawEdges
 * draws the border lines; the other way round the fill would cover them. The tile is shared by the
 * erase step and the tab fill, and without one the tabs get the system button colour.
 */
#include "SkinTabCtrl.h"

#include "SkinColor.h"
#include "UiControls.h"

#include <QMouseEvent>
#include <QPainter>

using namespace ui;

SkinTabCtrl::SkinTabCtrl() = default;

int SkinTabCtrl::SetBackgroundBitmap(int bitmapId)
{
    const int result = tile_.Set(bitmapId, true);
    update();
    return result;
}

void SkinTabCtrl::PreSubclassWindow()
{
    // The flag is added to the current style, so the bits already set stay.
    SetControlStyle(this, ControlStyle(this) | TCS_OWNERDRAWFIXED);
}

void SkinTabCtrl::OnCopyData(int, const QByteArray&) { ++copyDataCount_; }

COLORREF SkinTabCtrl::FrameLight() { return LightenColor(GetSysColor(COLOR_BTNFACE), 1.5); }
COLORREF SkinTabCtrl::FrameDark() { return DarkenColor(GetSysColor(COLOR_BTNFACE), 0.75); }

void SkinTabCtrl::PaintControl(QPainter& p)
{
    // Erase: the tile over the whole control.
    if (tile_.Loaded())
        TileBackground(p, tile_.bitmap, size());
    // Frame of the page area, from 2 pixels outside the display area.
    const QRect frame = PageFrame(2);
    {
        // The light lines stop one pixel short of the top right and bottom left corners, which
        // belong to the dark lines drawn next.
        SkinPenSelector pen(p, FrameLight());
        p.drawLine(frame.left(), frame.top(), frame.right() - 1, frame.top());
        p.drawLine(frame.left(), frame.top(), frame.left(), frame.bottom() - 1);
        pen.ChangeColor(FrameDark());
        p.drawLine(frame.left(), frame.bottom(), frame.right(), frame.bottom());
        p.drawLine(frame.right(), frame.top(), frame.right(), frame.bottom());
    }
    const int count = GetItemCount();
    const int selected = GetCurSel();
    // Going backwards lets a tab with a lower index lie over its right-hand or lower neighbour.
    // The selected tab is left out here and drawn last, on top of them all.
    for (int i = count - 1; i >= 0; --i) {
        if (i == selected)
            continue;
        const QRect r = ShapedItemRect(i, -2, 0, 0);
        DrawItem(p, i, r, false);
        DrawEdges(p, r, false);
    }
    if (selected >= 0 && selected < count) {
        const QRect r = ShapedItemRect(selected, 2, 2, 0);
        DrawItem(p, selected, r, true);
        DrawEdges(p, r, true);
    }
}

void SkinTabCtrl::DrawItem(QPainter& p, int index, const QRect& rect, bool selected)
{
    // The item less its pixel line on the page side gets the pattern brush (aligned to the control).
    const QRect fill = TabsOnRight() ? rect.adjusted(1, 0, 0, 0) : rect.adjusted(0, 0, 0, -1);
    if (tile_.Loaded()) {
        QBrush brush(tile_.bitmap);
        p.setBrushOrigin(0, 0);
        p.fillRect(fill, brush);
    } else {
        p.fillRect(fill, ToQColor(GetSysColor(COLOR_BTNFACE)));
    }
    // ReadingFrame gets the painter as well as the rectangle, so the save and restore keep its
    // changes and the text pen from reaching the next tab.
    p.save();
    const QRect frame = ReadingFrame(p, rect);
    QRect text = frame.adjusted(3, selected ? 4 : 3, 0, 0);
    const int image = GetItemImage(index);
    if (!GetImageList().empty() && image >= 0 && image < static_cast<int>(GetImageList().size())) {
        p.drawImage(text.topLeft(), GetImageList()[image]);
        // Makes room for the image: with the frame's left at 10, the image starts at 13 and the
        // text area at 32.
        text.setLeft(text.left() + 19);
    }
    text.setRight(text.right() - 3);
    // Shortening comes after both side margins are set, since it depends on the width that is
    // left.
    const QString shown = fontMetrics().elidedText(GetItemText(index).left(99), Qt::ElideRight, text.width());
    p.setPen(ToQColor(selected ? GetSysColor(COLOR_WINDOWTEXT) : DarkenColor(GetSysColor(COLOR_BTNFACE), 0.5)));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    p.restore();
}

void SkinTabCtrl::DrawEdges(QPainter& p, const QRect& r, bool selected)
{
    const COLORREF base = selected ? LightenColor(GetSysColor(COLOR_BTNFACE), 1.4)
                                   : DarkenColor(GetSysColor(COLOR_BTNFACE), 0.9);
    // Lit from the top left; the side facing the page stays open.
    const bool onRight = TabsOnRight();
    SkinPenSelector pen(p, LightenColor(base, 1.5));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (!onRight)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    pen.ChangeColor(DarkenColor(base, 0.75));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    // Tabs on the right leave their left side open and need this bottom line; otherwise the bottom
    // is open and the left line was drawn above.
    if (onRight)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

void SkinTabCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnCopyData(0, QByteArray("Update", 6));
    ui::TabCtrl::mousePressEvent(e);
}
