/*
 * Shows one picture through a window-sized back buffer: setting or scrolling the picture redraws
 * the buffer, and painting only copies its client part to the window. Create has to run before a
 * picture is set, because it makes the buffer and measures the bar thickness that the layout uses.
 * User actions on either scroll bar are turned into scroll codes and meet in OnScroll, which moves
 * the offset, sets the bar to match and redraws.
 */
#include "CBitmapWnd.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace view {

namespace {
const QColor kGrey(128, 128, 128);
}

CBitmapWnd::CBitmapWnd()
    : horizontal_(new QScrollBar(Qt::Horizontal, this)), vertical_(new QScrollBar(Qt::Vertical, this))
{
    horizontal_->hide();
    vertical_->hide();
    auto scroll = [this](bool horizontal, QScrollBar* bar) {
        // The signal comes after the slider position has moved but before the value follows, so a
        // drag reads sliderPosition(), and the value OnScroll sets is the one that stays.
        connect(bar, &QScrollBar::actionTriggered, this, [this, horizontal, bar](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: OnScroll(horizontal, SB_LINEUP); break;
            case QAbstractSlider::SliderSingleStepAdd: OnScroll(horizontal, SB_LINEDOWN); break;
            case QAbstractSlider::SliderPageStepSub: OnScroll(horizontal, SB_PAGEUP); break;
            case QAbstractSlider::SliderPageStepAdd: OnScroll(horizontal, SB_PAGEDOWN); break;
            case QAbstractSlider::SliderMove: OnScroll(horizontal, SB_THUMBTRACK, bar->sliderPosition()); break;
            case QAbstractSlider::SliderToMinimum: OnScroll(horizontal, SB_TOP); break;
            case QAbstractSlider::SliderToMaximum: OnScroll(horizontal, SB_BOTTOM); break;
            default: break;
            }
        });
    };
    scroll(true, horizontal_);
    scroll(false, vertical_);
}

bool CBitmapWnd::Create(const QRect& rect, QWidget* parent)
{
    scrollBarWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    setParent(parent);
    setGeometry(rect);
    client_ = QRect(QPoint(0, 0), rect.size());
    memory_ = QImage(rect.size(), QImage::Format_RGB32);
    if (memory_.isNull()) return false;
    offsetX_ = offsetY_ = 0;
    memory_.fill(kGrey);
    show();
    return true;
}

void CBitmapWnd::LoadBitmapFile(const QString& path) { SetBitmap(QImage(path)); }

void CBitmapWnd::SetBitmap(const QImage& bitmap)
{
    bitmap_ = bitmap;
    offsetX_ = offsetY_ = 0;
    horizontal_->setRange(0, 0);
    vertical_->setRange(0, 0);
    horizontal_->hide();
    vertical_->hide();
    client_ = QRect(QPoint(0, 0), size());
    // Redraw does not clear the buffer, so what an earlier picture left around a smaller one has
    // to be wiped here.
    if (!memory_.isNull()) memory_.fill(kGrey);
    if (!bitmap_.isNull()) {
        const int w = bitmap_.width(), h = bitmap_.height();
        int cw = client_.width(), ch = client_.height();
        // A bar in one direction takes room from the other. With a 100 x 100 window and bars of
        // 16, a picture of 90 x 110 needs the vertical bar, which leaves 84 columns; 90 no longer
        // fits, so the horizontal bar comes too and the client area ends as 84 x 84.
        bool wide = w > cw;
        if (wide) ch -= scrollBarWidth_;
        if (h > ch) {
            cw -= scrollBarWidth_;
            if (!wide && w > cw) {
                wide = true;
                ch -= scrollBarWidth_;
            }
        }
        client_ = QRect(0, 0, cw, ch);
        if (wide) {
            horizontal_->setGeometry(0, ch, cw, scrollBarWidth_);
            horizontal_->setRange(0, w - cw);
            horizontal_->setPageStep(cw);
            horizontal_->setValue(0);
            horizontal_->show();
        }
        if (h > ch) {
            vertical_->setGeometry(cw, 0, scrollBarWidth_, ch);
            vertical_->setRange(0, h - ch);
            vertical_->setPageStep(ch);
            vertical_->setValue(0);
            vertical_->show();
        }
    }
    Redraw();
}

void CBitmapWnd::OnScroll(bool horizontal, int code, int position)
{
    QScrollBar* bar = horizontal ? horizontal_ : vertical_;
    // A hidden bar means the picture fits in that direction, where the limit below could be
    // negative. isHidden() tells only of an explicit hide, so it also works while the parent is
    // not yet shown.
    if (bitmap_.isNull() || bar->isHidden()) return;
    int& offset = horizontal ? offsetX_ : offsetY_;
    switch (code) {
    case SB_LINEUP:
    case SB_TOP: offset -= 1; break;
    case SB_LINEDOWN:
    case SB_BOTTOM: offset += 1; break;
    case SB_PAGEUP: offset -= 20; break;
    case SB_PAGEDOWN: offset += 20; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: offset = position; break;
    default: return;
    }
    const int limit = horizontal ? bitmap_.width() - client_.width() : bitmap_.height() - client_.height();
    offset = std::min(std::max(offset, 0), limit);
    // Setting the value does not raise actionTriggered, so this cannot call OnScroll again.
    bar->setValue(offset);
    Redraw();
}

void CBitmapWnd::Redraw()
{
    if (!memory_.isNull()) {
        QPainter painter(&memory_);
        if (bitmap_.isNull()) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, 0, memory_.width(), memory_.height()), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("File not found."));
        } else {
            painter.drawImage(-offsetX_, -offsetY_, bitmap_);
        }
    }
    update();
}

void CBitmapWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(client_.topLeft(), memory_, client_);
}

}  // namespace view
