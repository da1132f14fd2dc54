/*
 * Paints the status bar, toolbars and dock bars over a tiled picture and runs the palettes behind
 * drop-down toolbar buttons. Each bar owns a SkinTile and checks it at paint time, falling back to
 * plain drawing when no tile is loaded. A toolbar button is built up in layers: frame and fill,
 * then the arrow, then the image, whose offset depends on the pressed state. For drop-downs,
 * AddDropDown ties a command to a palette, OnDropDown shows that palette as a menu, and ApplyItem
 * changes the button and moves the tie to its new command.
 */
#include "SkinBars.h"

#include "SkinColor.h"
#include "UiControls.h"
#include "UiStringTable.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

using namespace ui;

// ---------------------------------------------------------------- status bar

SkinStatusBar::SkinStatusBar(QWidget* parent) : StatusBar(parent) {}

bool SkinStatusBar::SetIndicators(const int* ids, int count)
{
    if (!StatusBar::SetIndicators(ids, count))
        return false;
    SetMinHeight(20);
    for (int i = 0; i < GetCount(); ++i) {
        int id = 0, width = 0;
        unsigned style = 0;
        // Id, style and width are read back first, so that writing the pane again changes nothing
        // but the border bit.
        GetPaneInfo(i, id, style, width);
        SetPaneInfo(i, id, style | SBPS_NOBORDERS, width);
    }
    return true;
}

int SkinStatusBar::SetBackgroundBitmap(int bitmapId)
{
    const int result = tile_.Set(bitmapId, true);
    update();
    return result;
}

void SkinStatusBar::PaintBar(QPainter& p)
{
    StatusBar::PaintBar(p);
    // The tile covers what the base class has just painted, which is why the frames and texts of
    // the panes are drawn again below.
    if (tile_.Loaded())
        TileBackground(p, tile_.bitmap, size());
    const QColor grey(128, 128, 128);
    for (int i = 0; i < GetCount(); ++i) {
        const QRect r = GetItemRect(i);
        p.setPen(grey);
        p.setBrush(Qt::NoBrush);
        // An outline reaches one pixel past the given width and height, so the rectangle is shrunk
        // by one to stay inside the pane.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QRect inner = r.adjusted(1, 1, -1, -1);
        const QString text = GetPaneText(i);
        p.setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
        // A lock indicator is recognised by its pane text, not by its id. Its text appears only
        // while the key is on; otherwise just the frame is left.
        LockKey key = LOCK_CAPS;
        bool isLock = true;
        if (text == QLatin1String("NUM"))
            key = LOCK_NUM;
        else if (text == QLatin1String("CAP"))
            key = LOCK_CAPS;
        else if (text == QLatin1String("SCRL"))
            key = LOCK_SCROLL;
        else
            isLock = false;
        if (isLock) {
            if (GetLockKeyState(key))
                p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
        } else {
            p.drawText(inner.adjusted(2, 0, -2, 0), PaneTextFlags(), text);
        }
    }
}

// ---------------------------------------------------------------- toolbar

SkinToolBar::SkinToolBar(QWidget* parent) : ToolBar(parent) {}

int SkinToolBar::SetBackgroundBitmap(int bitmapId)
{
    const int result = tile_.Set(bitmapId, true);
    Refresh();
    return result;
}

bool SkinToolBar::LoadToolBarWithDropDowns(int resourceId)
{
    if (!LoadToolBar(resourceId))
        return false;
    SetDrawDropDownArrows(true);
    return true;
}

bool SkinToolBar::InsertControl(int position, QWidget* control)
{
    if (!control)
        return false;
    ToolButton separator;
    separator.style = TBSTYLE_SEP;
    // A non-zero command marks the separator as holding a control, and PaintButtons then draws no
    // line in it.
    separator.command = ControlId(control);
    separator.width = control->width();
    separator.control = control;
    InsertButton(position < 0 || position > GetCount() ? GetCount() : position, separator);
    return true;
}

void SkinToolBar::LayoutChanged(bool) {}

void SkinToolBar::PaintButtons(QPainter& p, const QRect& clip)
{
    p.setBackgroundMode(Qt::TransparentMode);
    // The brush pattern starts at the painter's brush origin and not at the clip's corner, so a
    // partial repaint lines up with the tiles already on screen.
    if (tile_.Loaded())
        p.fillRect(clip, QBrush(tile_.bitmap));
    else
        p.fillRect(clip, ToQColor(GetSysColor(COLOR_BTNFACE)));
    const QPoint cursor = CursorPos();
    const bool leftDown = LeftButtonDown() || IsPressing();
    const QColor grey(128, 128, 128);
    for (int i = 0; i < GetCount(); ++i) {
        const ToolButton& b = Button(i);
        const QRect rect = GetItemRect(i);
        if ((b.state & TBSTATE_HIDDEN) || rect.isNull() || !rect.intersects(clip))
            continue;
        int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
        if (b.style & TBSTYLE_SEP) {
            if (b.command != 0)
                continue;  // holds an embedded control
            SkinPenSelector pen(p, AdjustHls(GetSysColor(COLOR_BTNFACE), -15, 0));
            // A wrapping separator gets a line across the button area, any other a vertical line
            // near its middle: left 10 and right 18 give x 13.
            if (b.state & TBSTATE_WRAP) {
                p.drawLine(2, bottom - 4, ButtonArea()->width() - 3, bottom - 4);
            } else {
                const int x = (left + right) / 2 - 1;
                p.drawLine(x, top + 2, x, bottom - 3);
            }
            continue;
        }
        const bool enabled = b.state & TBSTATE_ENABLED;
        const bool dropDown = (b.style & TBSTYLE_DROPDOWN) && DrawsDropDownArrows();
        bool hot = i == HotItem() && enabled;
        const bool checked = b.state & TBSTATE_CHECKED;
        bool pressed = false;
        // An indeterminate button gets a bare frame without tile or arrow box. Setting hot while
        // pressed stays false makes its image count as lifted further down.
        if (b.state & TBSTATE_INDETERMINATE) {
            SkinPenSelector pen(p, RGB(128, 128, 128));
            p.drawLine(left, top, right - 1, top);
            p.drawLine(right - 1, top, right - 1, bottom - 1);
            p.drawLine(right - 1, bottom - 1, left, bottom - 1);
            p.drawLine(left, bottom - 1, left, top);
            hot = true;
        } else if (hot || checked) {
            const bool inside = rect.contains(cursor);
            int partEnd = right;
            pressed = leftDown && inside;
            // The arrow takes the right end of the button. With right at 100, a press counts only
            // while the cursor is left of 87, so holding the mouse on the arrow does not push the
            // image.
            if (dropDown) {
                pressed = pressed && cursor.x() < right - 13;
                if (pressed)
                    partEnd = right - 13;
            }
            p.setPen(grey);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
            if (tile_.Loaded())
                p.fillRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), QBrush(tile_.bitmap));
            if (dropDown) {
                if (pressed) {
                    // With right at 100, partEnd is 87 and the box covers x 86 to 99, reaching the
                    // button's right edge.
                    const QRect arrow(partEnd - 1, top, 14, bottom - top);
                    p.fillRect(arrow, ToQColor(AdjustHls(GetSysColor(COLOR_HIGHLIGHT), 70, -66)));
                    p.setPen(grey);
                    p.drawRect(arrow.adjusted(0, 0, -1, -1));
                } else {
                    p.setPen(grey);
                    p.drawLine(right - 14, top, right - 14, bottom - 1);
                }
            }
        }
        if (dropDown) {
            const COLORREF arrowColour = hot && !(b.state & TBSTATE_INDETERMINATE)
                                             ? RGB(0, 0, 0)
                                             : GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
            SkinPenSelector pen(p, arrowColour);
            const int mid = (top + bottom) / 2;
            // Three shrinking rows form the arrow: with right at 100 they span x 91 to 95, 92 to
            // 94 and the single point 93.
            p.drawLine(right - 9, mid - 1, right - 5, mid - 1);
            p.drawLine(right - 8, mid, right - 6, mid);
            p.drawPoint(right - 7, mid + 1);
            right -= 14;
        }
        // A checked button counts as lifted even without the cursor over it, until it is pressed.
        const bool lifted = (hot || checked) && !pressed;
        const QPoint offset = lifted ? QPoint(4, 4) : QPoint(3, 3);
        if (b.image >= 0) {
            // A lifted enabled button draws its disabled image first and the enabled one at the
            // same offset on top, so the lower one shows only where the upper one is transparent.
            // A disabled button stops after the first.
            if ((!enabled || lifted) && GetDisabledImageList())
                p.drawImage(QPoint(left, top) + offset, GetDisabledImageList()->Image(b.image));
            if (enabled) {
                ImageList* list = lifted && GetHotImageList() ? GetHotImageList() : GetImageList();
                if (list)
                    p.drawImage(QPoint(left, top) + offset, list->Image(b.image));
            }
        }
    }
}

// ---------------------------------------------------------------- dock bar

SkinDockBar::SkinDockBar(int bitmapId, bool top, QWidget* parent) : QWidget(parent), top_(top)
{
    tile_.Set(bitmapId, false);
}

QSize SkinDockBar::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    // Without a layout the base hint has height -1, which the maximum turns into 32 for the top
    // bar.
    if (top_)
        s.setHeight(std::max(s.height(), 32));
    return s;
}

void SkinDockBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (tile_.Loaded())
        TileBackground(p, tile_.bitmap, size());
}

// ---------------------------------------------------------------- drop-down toolbar

SkinDropDownToolBar::SkinDropDownToolBar(QWidget* parent) : SkinToolBar(parent) {}

// The image lists, message and palette bitmap are single members shared by all drop-downs, so the
// latest call sets them for every button, even when its index is out of range. The lists are kept
// as bare pointers and must stay alive as long as the bar uses them.
void SkinDropDownToolBar::AddDropDown(int buttonIndex, int paletteResourceId, int paletteBitmapId, int choiceMessage,
                                      ImageList* normal, ImageList* hot, ImageList* disabled)
{
    paletteBitmap_ = paletteBitmapId;
    choiceMessage_ = choiceMessage;
    normal_ = normal;
    hot_ = hot;
    disabled_ = disabled;
    if (buttonIndex < 0 || buttonIndex >= GetCount())
        return;
    // The tie is keyed by command and not by index, so it still holds after buttons are inserted
    // before this one.
    dropDowns_.emplace_back(GetItemID(buttonIndex), paletteResourceId);
    SetButtonStyle(buttonIndex, GetButtonStyle(buttonIndex) | TBSTYLE_DROPDOWN);
}

int SkinDropDownToolBar::PaletteOf(int command) const
{
    for (const auto& [cmd, palette] : dropDowns_)
        if (cmd == command)
            return palette;
    return 0;
}

void SkinDropDownToolBar::SetImageBackground(int imageIndex)
{
    for (ImageList* list : {GetImageList(), GetHotImageList()}) {
        if (!list)
            continue;
        // The picture is changed in a local image and put back with Replace. The mark is a small
        // red triangle in the lower right corner: in a 16 by 16 image its corners are (12,15),
        // (15,15) and (15,12).
        QImage image = list->Image(imageIndex);
        if (image.isNull())
            continue;
        const int w = image.width(), h = image.height();
        QPainter p(&image);
        p.setPen(QColor(255, 0, 0));
        p.setBrush(QColor(255, 0, 0));
        p.drawPolygon(QPolygon({QPoint(w - 4, h - 1), QPoint(w - 1, h - 1), QPoint(w - 1, h - 4)}));
        // Painting has to end before the image is handed to the list.
        p.end();
        list->Replace(imageIndex, image);
    }
    Refresh();
}

bool SkinDropDownToolBar::ApplyItem(int buttonIndex, int paletteId, int itemIndex)
{
    std::vector<int> commands;
    if (!FindToolBarResource(paletteId, commands))
        return false;
    std::vector<int> items;
    // Item numbers skip the zero entries: in a palette of 5, 0, 7, item 1 is command 7 and uses
    // image 1 of the palette lists.
    for (int c : commands)
        if (c != 0)
            items.push_back(c);
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size()))
        return false;
    const int image = Button(buttonIndex).image;
    ImageList* own[3] = {GetImageList(), GetHotImageList(), GetDisabledImageList()};
    ImageList* palette[3] = {normal_, hot_, disabled_};
    // The palette picture overwrites the button's own image slot, so another button using the same
    // image index would change with it.
    for (int k = 0; k < 3; ++k)
        if (own[k] && palette[k])
            own[k]->Replace(image, palette[k]->Image(itemIndex));
    // Must be read before SetButtonInfo replaces it, because the ties in dropDowns_ are still
    // stored under the old command.
    const int oldCommand = GetItemID(buttonIndex);
    SetButtonInfo(buttonIndex, items[itemIndex], GetButtonStyle(buttonIndex), image);
    // The slot now holds a fresh palette picture without the red corner, so the mark is drawn
    // again.
    SetImageBackground(image);
    for (auto& entry : dropDowns_)
        if (entry.first == oldCommand)
            entry.first = items[itemIndex];
    Refresh();
    return true;
}

// Does nothing for a button without a palette, and unlike a choice from the menu it does not call
// onChoice.
void SkinDropDownToolBar::SelectItem(int buttonIndex, int itemIndex)
{
    const int palette = PaletteOf(GetItemID(buttonIndex));
    if (palette != 0)
        ApplyItem(buttonIndex, palette, itemIndex);
}

bool SkinDropDownToolBar::OnDropDown(int index)
{
    const int palette = PaletteOf(GetItemID(index));
    std::vector<int> commands;
    if (palette == 0 || !FindToolBarResource(palette, commands))
        return SkinToolBar::OnDropDown(index);
    QMenu menu(this);
    int item = 0;
    for (int command : commands) {
        if (command == 0)
            continue;
        QAction* action = menu.addAction(QString());
        if (normal_)
            action->setIcon(QIcon(QPixmap::fromImage(normal_->Image(item))));
        QString tip;
        TryLoadString(command, tip);
        // Takes the part after the last line break, so "Draws a line\nLine" gives "Line"; a string
        // without a break is used whole.
        action->setText(tip.section(u'\n', -1));
        // Counts only the non-zero commands, matching the numbering ApplyItem expects.
        action->setData(item++);
    }
    const QRect r = GetItemRect(index);
    QAction* chosen = menu.exec(ButtonArea()->mapToGlobal(r.bottomLeft()));
    // ApplyItem runs first, so GetItemID already returns the new command when onChoice is called.
    // A dismissed menu changes nothing, yet the click still counts as handled.
    if (chosen && ApplyItem(index, palette, chosen->data().toInt()) && onChoice)
        onChoice(choiceMessage_, GetItemID(index));
    return true;
}
