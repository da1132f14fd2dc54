/*
 * Keeps a list of tabs with one current index and works out their rectangles when they are needed.
 * Changes to the tabs set dirty_ and ask for a repaint; GetItemRect, HitTest, AdjustRect, RowCount
 * and painting call Layout first, which rebuilds the rectangles if they are out of date. A click
 * runs from HitTest to SelectByUser, which asks onSelChanging and then tells onSelChange. Changes
 * made by the program's own calls do not notify.
 */
#include "UiTabCtrl.h"

#include "UiTypes.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TabCtrl::TabCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

// An index out of range appends. The first tab becomes the current one; later insertions at or
// before the current tab move current_ along so that the same tab stays selected. With B current
// in A, B, inserting at 0 changes current_ from 1 to 2, which is still B.
int TabCtrl::InsertItem(int index, const QString& text, int image)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    items_.insert(items_.begin() + index, Item{text, image});
    if (current_ < 0)
        current_ = 0;
    else if (index <= current_ && GetItemCount() > 1)
        ++current_;
    dirty_ = true;
    update();
    return index;
}

// Deleting the current tab selects the one that moves into its place, or the new last tab if there
// is none. With three tabs and the last current, deleting index 2 leaves two tabs, so current_
// goes from 2 to 1.
bool TabCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    items_.erase(items_.begin() + index);
    if (items_.empty())
        current_ = -1;
    else if (index < current_ || current_ >= GetItemCount())
        --current_;
    dirty_ = true;
    update();
    return true;
}

void TabCtrl::DeleteAllItems()
{
    items_.clear();
    current_ = -1;
    dirty_ = true;
    update();
}

QString TabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? items_[index].text : QString();
}

bool TabCtrl::SetItemText(int index, const QString& text)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    items_[index].text = text;
    dirty_ = true;
    update();
    return true;
}

int TabCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? items_[index].image : -1;
}

// An invalid index gives -1 and leaves the selection as it was.
int TabCtrl::SetCurSel(int index)
{
    const int previous = current_;
    if (index < 0 || index >= GetItemCount())
        return -1;
    current_ = index;
    update();
    return previous;
}

QSize TabCtrl::SetItemSize(QSize size)
{
    const QSize previous = itemSize_;
    itemSize_ = size;
    dirty_ = true;
    update();
    return previous;
}

int TabCtrl::RowHeight() const
{
    if (itemSize_.height() > 0)
        return itemSize_.height();
    return fontMetrics().height() + 6;
}

bool TabCtrl::TabsOnRight() const
{
    return (ControlStyle(this) & (TCS_VERTICAL | TCS_RIGHT)) == (TCS_VERTICAL | TCS_RIGHT);
}

// Const callers need up-to-date rectangles, so the results are mutable members. Size and style are
// compared here because a resize or a style change does not set dirty_.
void TabCtrl::Layout() const
{
    const unsigned style = ControlStyle(this);
    if (!dirty_ && laidOutSize_ == size() && laidOutStyle_ == style &&
        static_cast<int>(rects_.size()) == GetItemCount())
        return;
    laidOutSize_ = size();
    laidOutStyle_ = style;
    rects_.clear();
    const int h = RowHeight();
    // Without a set width the fixed style falls back to measuring the text.
    const bool fixed = (style & TCS_FIXEDWIDTH) && itemSize_.width() > 0;
    const bool onRight = TabsOnRight();
    const int end = (onRight ? height() : width()) - 2;
    int along = 2, row = 0;
    std::vector<int> rowOf, start, length;
    for (const Item& item : items_) {
        int w = fixed ? itemSize_.width() : fontMetrics().horizontalAdvance(item.text) + 12;
        if (!fixed && item.image >= 0 && !images_.empty())
            w += 19;
        // A row that is still empty takes its tab whatever the length, so a tab longer than the
        // control does not leave an empty row before it. At width 100 the end is 98: tabs of 40
        // start at 2 and 42, and the third would reach 122, so it starts row 1 at 2.
        if (along > 2 && along + w > end) {
            ++row;
            along = 2;
        }
        start.push_back(along);
        length.push_back(w);
        rowOf.push_back(row);
        along += w;
    }
    // An empty control still counts one row, so the page area does not jump when the first tab is
    // added.
    rows_ = row + 1;
    // Rows are stacked from the top (columns from the right edge); the last one touches the page area.
    for (size_t i = 0; i < start.size(); ++i)
        rects_.push_back(onRight ? QRect(width() - 2 - (rowOf[i] + 1) * h, start[i], h, length[i])
                                 : QRect(start[i], 2 + rowOf[i] * h, length[i], h));
    dirty_ = false;
}

int TabCtrl::RowCount() const
{
    Layout();
    return rows_;
}

QRect TabCtrl::GetItemRect(int index) const
{
    Layout();
    if (index < 0 || index >= static_cast<int>(rects_.size()))
        return QRect();
    return rects_[index];
}

// The band comes from this control's present rows, whatever rectangle is passed. With one row of
// height 20 on top the band is 22, so the page area starts 24 below the top and 4 inside the other
// edges. The larger direction adds back the same amounts.
QRect TabCtrl::AdjustRect(bool larger, const QRect& rect) const
{
    Layout();
    const int band = 2 + rows_ * RowHeight();
    if (TabsOnRight())
        return larger ? rect.adjusted(-4, -4, band + 2, 4) : rect.adjusted(4, 4, -(band + 2), -4);
    return larger ? rect.adjusted(-4, -(band + 2), 4, 4) : rect.adjusted(4, band + 2, -4, -4);
}

// Tabs on the right have the page on their left, so towardPage moves the left edge there and the
// bottom edge otherwise. Negative values shrink the tab.
QRect TabCtrl::ShapedItemRect(int index, int towardPage, int awayFromPage, int along) const
{
    const QRect r = GetItemRect(index);
    if (TabsOnRight())
        return r.adjusted(-towardPage, -along, awayFromPage, along);
    return r.adjusted(-along, -awayFromPage, along, towardPage);
}

QRect TabCtrl::PageFrame(int gap) const
{
    QRect frame = rect();
    if (TabsOnRight())
        frame.setRight(DisplayRect().right() + gap);
    else
        frame.setTop(DisplayRect().top() - gap);
    return frame;
}

// With tabs on the right, a point (x, y) of the returned frame lands at (right + 1 - y, top + x)
// in the control. Width and height are swapped, so the text runs down the length of the tab.
QRect TabCtrl::ReadingFrame(QPainter& p, const QRect& rect) const
{
    if (!TabsOnRight())
        return rect;
    // A quarter turn clockwise: the frame's top is the tab's outer (right) edge.
    p.translate(rect.right() + 1, rect.top());
    p.rotate(90);
    return QRect(0, 0, rect.height(), rect.width());
}

int TabCtrl::HitTest(QPoint point) const
{
    Layout();
    for (int i = 0; i < static_cast<int>(rects_.size()); ++i)
        if (rects_[i].contains(point))
            return i;
    return -1;
}

// onSelChanging still sees the old selection, and onSelChange already sees the new one through
// GetCurSel. The -1 that HitTest gives beside the tabs is dropped here, as is a click on the
// current tab.
void TabCtrl::SelectByUser(int index)
{
    if (index < 0 || index >= GetItemCount() || index == current_)
        return;
    if (onSelChanging && !onSelChanging())
        return;
    current_ = index;
    update();
    if (onSelChange)
        onSelChange();
}

// Copies the state of another TabCtrl and ignores any other widget. The rectangles are not taken
// over but laid out again for this control's own size.
void TabCtrl::TakeOverFrom(QWidget* old)
{
    auto o = dynamic_cast<TabCtrl*>(old);
    if (!o)
        return;
    items_ = o->items_;
    images_ = o->images_;
    current_ = o->current_;
    itemSize_ = o->itemSize_;
    onSelChanging = o->onSelChanging;
    onSelChange = o->onSelChange;
    dirty_ = true;
}

// The side facing the page gets no edge line: the bottom for tabs on top, the left for tabs on the
// right.
void TabCtrl::DrawItem(QPainter& p, int index, const QRect& rect, bool selected)
{
    const bool onRight = TabsOnRight();
    p.fillRect(onRight ? rect.adjusted(1, 0, 0, 0) : rect.adjusted(0, 0, 0, -1), QColor(212, 208, 200));
    p.setPen(Qt::white);
    p.drawLine(rect.topLeft(), rect.topRight());
    if (!onRight)
        p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(rect.topRight(), rect.bottomRight());
    if (onRight)
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.setPen(selected ? QColor(0, 0, 0) : QColor(64, 64, 64));
    // ReadingFrame may turn the painter, so its state is saved around the text.
    p.save();
    const QRect frame = ReadingFrame(p, rect);
    p.drawText(frame.adjusted(3, 3, -3, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               fontMetrics().elidedText(GetItemText(index), Qt::ElideRight, frame.width() - 6));
    p.restore();
}

void TabCtrl::PaintControl(QPainter& p)
{
    Layout();
    const QRect page = PageFrame(4);
    p.setPen(Qt::white);
    p.drawLine(page.topLeft(), page.topRight());
    p.drawLine(page.topLeft(), page.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(page.bottomLeft(), page.bottomRight());
    p.drawLine(page.topRight(), page.bottomRight());
    // The current tab is drawn last because it is widened by 2 at both ends and has to lie over
    // its neighbours. The others start 2 pixels further from the outer edge.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (i != current_)
            DrawItem(p, i, ShapedItemRect(i, 0, -2, 0), false);
    if (current_ >= 0)
        DrawItem(p, current_, ShapedItemRect(current_, 1, 0, 2), true);
}

void TabCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintControl(p);
}

void TabCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        SelectByUser(HitTest(e->position().toPoint()));
    QWidget::mousePressEvent(e);
}

}  // namespace ui
