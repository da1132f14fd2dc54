#include "UiTabCtrl.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TabCtrl::TabCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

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

void TabCtrl::Layout() const
{
    if (!dirty_ && laidOutWidth_ == width() && static_cast<int>(rects_.size()) == GetItemCount())
        return;
    laidOutWidth_ = width();
    rects_.clear();
    const int h = RowHeight();
    const bool fixed = (ControlStyle(this) & TCS_FIXEDWIDTH) && itemSize_.width() > 0;
    const int right = width() - 2;
    int x = 2, row = 0;
    std::vector<int> rowOf;
    for (const Item& item : items_) {
        int w = fixed ? itemSize_.width() : fontMetrics().horizontalAdvance(item.text) + 12;
        if (!fixed && item.image >= 0 && !images_.empty())
            w += 19;
        if (x > 2 && x + w > right) {
            ++row;
            x = 2;
        }
        rects_.push_back(QRect(x, 0, w, h));
        rowOf.push_back(row);
        x += w;
    }
    rows_ = row + 1;
    // Rows are stacked from the top; the last row touches the page area.
    for (size_t i = 0; i < rects_.size(); ++i)
        rects_[i].moveTop(2 + rowOf[i] * h);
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

QRect TabCtrl::AdjustRect(bool larger, const QRect& rect) const
{
    Layout();
    const int top = 2 + rows_ * RowHeight();
    if (larger)
        return rect.adjusted(-4, -(top + 2), 4, 4);
    return rect.adjusted(4, top + 2, -4, -4);
}

int TabCtrl::HitTest(QPoint point) const
{
    Layout();
    for (int i = 0; i < static_cast<int>(rects_.size()); ++i)
        if (rects_[i].contains(point))
            return i;
    return -1;
}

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

void TabCtrl::DrawItem(QPainter& p, int index, const QRect& rect, bool selected)
{
    p.fillRect(rect.adjusted(0, 0, 0, -1), QColor(212, 208, 200));
    p.setPen(Qt::white);
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.drawLine(rect.topLeft(), rect.topRight());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.setPen(selected ? QColor(0, 0, 0) : QColor(64, 64, 64));
    p.drawText(rect.adjusted(3, 3, -3, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               fontMetrics().elidedText(GetItemText(index), Qt::ElideRight, rect.width() - 6));
}

void TabCtrl::PaintControl(QPainter& p)
{
    Layout();
    QRect page = rect();
    page.setTop(DisplayRect().top() - 4);
    p.setPen(Qt::white);
    p.drawLine(page.topLeft(), page.topRight());
    p.drawLine(page.topLeft(), page.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(page.bottomLeft(), page.bottomRight());
    p.drawLine(page.topRight(), page.bottomRight());
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (i != current_)
            DrawItem(p, i, GetItemRect(i).adjusted(0, 2, 0, 0), false);
    if (current_ >= 0)
        DrawItem(p, current_, GetItemRect(current_).adjusted(-2, 0, 2, 1), true);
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
