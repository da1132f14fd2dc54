/*
 * Lays a progress control over one pane of the main status bar and borrows that pane's text.
 * Create saves the old text, makes the status bar the parent and watches its events; from then on
 * Resize recalculates the place whenever the message or the layout changes. Clear hides the
 * control and gives the text back. While bar_ is null, after a failed Create or once the status
 * bar is destroyed, the methods leave pane and control alone.
 */
#include "CProgressBar.h"

#include "UiDocView.h"
#include "UiStringTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>

#include <algorithm>

CProgressBar::CProgressBar(const QString& message, int size, int maximum, bool smooth, int pane)
{
    // Hidden until Create has found its pane. Create's result is dropped here, so callers learn of
    // a failure through Exists.
    setVisible(false);
    Create(message, size, maximum, smooth, pane);
}

CProgressBar::~CProgressBar()
{
    Clear();
    if (bar_)
        bar_->removeEventFilter(this);
}

ui::StatusBar* CProgressBar::FindStatusBar()
{
    QWidget* main = ui::AfxGetMainWnd();
    if (main == nullptr)
        return nullptr;
    if (auto* bar = dynamic_cast<ui::StatusBar*>(main))
        return bar;
    // The frame adds its main status bar first; children come depth first, in order.
    for (QWidget* child : main->findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<ui::StatusBar*>(child))
            return bar;
    return nullptr;
}

int CProgressBar::Create(const QString& message, int size, int maximum, bool smooth, int pane)
{
    ui::StatusBar* bar = FindStatusBar();
    // Tested before anything is changed, so a pane number out of range leaves bar_ null.
    if (bar == nullptr || pane < 0 || pane >= bar->GetCount())
        return 0;
    setParent(bar);
    setGeometry(bar->GetItemRect(pane));
    ui::SetControlId(this, 1);
    setTextVisible(false);
    (void)smooth;  // the toolkit's bar is always drawn smooth
    SetRange(0, maximum);
    // The base class is called directly because this class's own SetPos returns early while bar_
    // is still null.
    ui::ProgressCtrl::SetPos(0);
    SetStep(1);
    bar_ = bar;
    message_ = message;
    size_ = size;
    pane_ = pane;
    // Must be read before Resize writes the message over it.
    previousText_ = bar->GetPaneText(pane);
    bar->installEventFilter(this);
    // Comes before Resize, which writes the message only when the control is not hidden.
    show();
    Resize();
    return 1;
}

void CProgressBar::Clear()
{
    if (!bar_)
        return;
    hide();
    QString text = previousText_;
    // Pane 0 gets the idle prompt instead of its saved text, or becomes empty when the string
    // cannot be loaded.
    if (pane_ == 0 && !ui::TryLoadString(ui::AFX_IDS_IDLEMESSAGE, text))
        text.clear();
    bar_->SetPaneText(pane_, text);
    bar_->update();
}

void CProgressBar::SetText(const QString& message)
{
    message_ = message;
    Resize();
}

void CProgressBar::SetPos(int position)
{
    if (!bar_)
        return;
    show();
    ui::ProgressCtrl::SetPos(position);
}

void CProgressBar::StepIt()
{
    if (!bar_)
        return;
    show();
    ui::ProgressCtrl::StepIt();
}

ui::COLORREF CProgressBar::SetBkColour(ui::COLORREF colour)
{
    if (!bar_)
        return CLR_DEFAULT;
    // The first call returns CLR_DEFAULT even with a control, because background_ starts with that
    // value.
    const ui::COLORREF previous = background_;
    background_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(ui::GetRValue(colour), ui::GetGValue(colour), ui::GetBValue(colour)));
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    return previous;
}

void CProgressBar::Resize()
{
    if (!bar_)
        return;
    // After Clear a late layout event still gets here; this test keeps it from writing the message
    // into the pane again.
    if (!isHidden()) {
        bar_->SetPaneText(pane_, message_);
        bar_->update();
    }
    const QFontMetrics metrics(bar_->font());
    const int margin = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    QRect r = bar_->GetItemRect(pane_);
    int left = r.left();
    int right = r.left() + r.width();  // the pane's right edge, exclusive
    if (!message_.isEmpty())
        left += metrics.horizontalAdvance(message_) + 2 * margin;
    // Takes away the unused share of the room. With a pane from 0 to 300, a message 80 wide and a
    // space 4 wide, margin is 8 and left is 96; size 50 then removes 50 * 204 / 100 = 102, so the
    // bar ends at 198.
    right -= (100 - size_) * (right - left) / 100;
    // A message wider than the pane would put right before left; the width is then 0 instead of
    // negative.
    right = std::max(right, left);
    const int cut = r.height() / 10;
    setGeometry(QRect(left, r.top() + cut, right - left, r.height() - 2 * cut));
    update();
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Resize();
    return ui::ProgressCtrl::eventFilter(watched, event);
}
