/*
 * Shows a row or column of command buttons that are plain records in buttons_, painted by one
 * child widget, the strip. The strip passes its mouse, tooltip and paint events to the ToolBar,
 * which finds the button through HitTest. GetItemRect gives the positions for painting, hits and
 * embedded controls alike, and Relayout must follow any change that moves buttons. A click sends
 * the command to the nearest parent that is a CmdTarget, and UpdateButtons asks a target for the
 * enabled and checked states. The file also keeps the registered button lists and the image lists
 * cut from picture strips.
 */
#include "UiToolBar.h"

#include "UiDocView.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <map>

namespace ui {

namespace {
// Built on the first call, so button lists can be registered while globals are still being
// initialised.
std::map<int, std::vector<int>>& ToolBarResources()
{
    static std::map<int, std::vector<int>> resources;
    return resources;
}
constexpr int kArrowWidth = 14;
}  // namespace

// A command's text holds the prompt, a line break and the tip: "Saves the file\nSave" gives "Saves
// the file" and "Save". Without a line break both get the whole text. Command 0 or a command with
// no text leaves both empty.
void CommandButtonTexts(int command, QString& prompt, QString& tip)
{
    prompt.clear();
    tip.clear();
    QString text;
    if (command == 0 || !TryLoadString(command, text))
        return;
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    prompt = (cut < 0 ? text : text.left(cut)).trimmed();
    tip = (cut < 0 ? text : text.mid(cut + 1)).trimmed();
}

void RegisterToolBarResource(int id, const std::vector<int>& commands) { ToolBarResources()[id] = commands; }

bool FindToolBarResource(int id, std::vector<int>& commands)
{
    auto it = ToolBarResources().find(id);
    if (it == ToolBarResources().end())
        return false;
    commands = it->second;
    return true;
}

// Cuts the strip into pictures of the list's size and returns the index of the first one added. A
// remainder narrower than one picture is dropped: a strip 50 wide cut at 16 gives pictures at 0,
// 16 and 32.
int ImageList::Add(const QImage& strip, COLORREF maskColor)
{
    const int first = Count();
    // A width of zero would keep the cutting loop below from ever advancing.
    if (strip.isNull() || size_.width() <= 0)
        return -1;
    QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    if (maskColor != CLR_NONE) {
        // COLORREF and QRgb store red and blue in opposite places, so the key is built from its
        // components. The comparison leaves out alpha, and a matching pixel becomes fully
        // transparent.
        const QRgb key = qRgb(GetRValue(maskColor), GetGValue(maskColor), GetBValue(maskColor));
        for (int y = 0; y < source.height(); ++y) {
            auto line = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    for (int x = 0; x + size_.width() <= source.width(); x += size_.width())
        images_.push_back(source.copy(x, 0, size_.width(), size_.height()));
    return first;
}

QImage ImageList::Image(int index) const
{
    return index >= 0 && index < Count() ? images_[index] : QImage();
}

bool ImageList::Replace(int index, const QImage& image)
{
    if (index < 0 || index >= Count())
        return false;
    images_[index] = image.convertToFormat(QImage::Format_ARGB32);
    return true;
}

// The widget that shows the buttons inside the toolbar.
class ToolBarStrip : public QWidget {
public:
    // Mouse tracking delivers moves with no button held down, which the hot button depends on.
    explicit ToolBarStrip(ToolBar* bar) : QWidget(bar), bar_(bar) { setMouseTracking(true); }
    QSize sizeHint() const override { return extent_; }
    QSize minimumSizeHint() const override { return extent_; }
    // Set by ToolBar::Relayout; both size hints return it so that the toolbar's layout gives the
    // strip just this room.
    QSize extent_ = QSize(0, 0);

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        bar_->PaintButtons(p, e->rect());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int hit = bar_->HitTest(e->position().toPoint());
        // A disabled button does not become hot, so its prompt is not shown either.
        bar_->SetHotItem(hit >= 0 && (bar_->buttons_[hit].state & TBSTATE_ENABLED) ? hit : -1);
        update();
    }
    void leaveEvent(QEvent*) override { bar_->SetHotItem(-1); }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            // Beside the buttons the hit is -1, for which the tip is empty, and a tip still on
            // screen is hidden.
            const int hit = bar_->HitTest(help->pos());
            const QString tip = bar_->ButtonToolTip(hit);
            if (tip.isEmpty()) {
                QToolTip::hideText();
                e->ignore();
            } else {
                QToolTip::showText(help->globalPos(), tip, this, bar_->GetItemRect(hit));
            }
            return true;
        }
        return QWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            bar_->OnButtonPress(bar_->HitTest(e->position().toPoint()), e->position().toPoint());
    }
    // Qt sends the release to the widget that got the press, even when the pointer has left it;
    // the hit is then -1 and no command runs.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            bar_->OnButtonRelease(bar_->HitTest(e->position().toPoint()), e->position().toPoint());
    }

private:
    ToolBar* bar_;
};

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent), strip_(new ToolBarStrip(this))
{
    addWidget(strip_);
    setMovable(true);
    // Positions, arrows and embedded controls depend on the orientation, so turning the bar needs
    // a new layout.
    QObject::connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation) { Relayout(); });
}

ToolBar::~ToolBar() = default;

QWidget* ToolBar::ButtonArea() const { return strip_; }

// An unknown resource id leaves the present buttons in place.
bool ToolBar::LoadToolBar(int resourceId)
{
    std::vector<int> commands;
    if (!FindToolBarResource(resourceId, commands))
        return false;
    SetButtons(commands);
    return true;
}

// Command 0 stands for a separator and takes no picture, so pictures are numbered over the real
// buttons: 100, 0, 101 gives picture 0, a gap and picture 1.
void ToolBar::SetButtons(const std::vector<int>& commands)
{
    buttons_.clear();
    int image = 0;
    for (int command : commands) {
        ToolButton b;
        b.command = command;
        if (command == 0)
            b.style = TBSTYLE_SEP;
        else
            b.image = image++;
        buttons_.push_back(b);
    }
    Relayout();
}

// Separators are passed over even if they carry a command, as a slot with an embedded control may.
int ToolBar::CommandToIndex(int command) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (buttons_[i].command == command && !(buttons_[i].style & TBSTYLE_SEP))
            return i;
    return -1;
}

int ToolBar::GetItemID(int index) const { return index >= 0 && index < GetCount() ? buttons_[index].command : 0; }

// For a separator the image argument is its width in pixels: 120 makes a gap of 120, enough room
// for an embedded control. GetButtonInfo reads it back in the same way.
void ToolBar::SetButtonInfo(int index, int command, unsigned style, int image)
{
    if (index < 0 || index >= GetCount())
        return;
    buttons_[index].command = command;
    buttons_[index].style = style;
    if (style & TBSTYLE_SEP)
        buttons_[index].width = image;
    else
        buttons_[index].image = image;
    Relayout();
}

void ToolBar::GetButtonInfo(int index, int& command, unsigned& style, int& image) const
{
    if (index < 0 || index >= GetCount())
        return;
    command = buttons_[index].command;
    style = buttons_[index].style;
    image = (style & TBSTYLE_SEP) ? buttons_[index].width : buttons_[index].image;
}

unsigned ToolBar::GetButtonStyle(int index) const { return index >= 0 && index < GetCount() ? buttons_[index].style : 0; }

void ToolBar::SetButtonStyle(int index, unsigned style)
{
    if (index >= 0 && index < GetCount()) {
        buttons_[index].style = style;
        Relayout();
    }
}

unsigned ToolBar::GetState(int index) const { return index >= 0 && index < GetCount() ? buttons_[index].state : 0; }

// An unchanged state returns at once, so repeated updates cause no repaint.
void ToolBar::SetState(int index, unsigned state)
{
    if (index < 0 || index >= GetCount() || buttons_[index].state == state)
        return;
    // Hiding or showing a button moves those after it and needs a new layout; other state bits
    // just need a repaint.
    const bool hiddenChanged = (buttons_[index].state ^ state) & TBSTATE_HIDDEN;
    buttons_[index].state = state;
    if (hiddenChanged)
        Relayout();
    else
        strip_->update();
}

// The control becomes a child of the strip because item rectangles are in the strip's coordinates.
// Its room is the width of the separator at this index.
void ToolBar::SetSeparatorControl(int index, QWidget* control)
{
    if (index < 0 || index >= GetCount())
        return;
    buttons_[index].control = control;
    if (control)
        control->setParent(strip_);
    Relayout();
}

// An index out of range appends the button.
void ToolBar::InsertButton(int index, const ToolButton& button)
{
    if (index < 0 || index > GetCount())
        index = GetCount();
    buttons_.insert(buttons_.begin() + index, button);
    if (button.control)
        button.control->setParent(strip_);
    Relayout();
}

// Just the button size is used; the second size has no effect.
void ToolBar::SetSizes(QSize button, QSize)
{
    buttonSize_ = button;
    Relayout();
}

void ToolBar::SetHotItem(int index)
{
    if (hot_ == index)
        return;
    hot_ = index;
    strip_->update();
    // The hot button's prompt stands in the frame's message pane; leaving the buttons
    // brings back the idle message.
    FrameWnd* frame = nullptr;
    for (QWidget* w = parentWidget(); w && !frame; w = w->parentWidget())
        frame = dynamic_cast<FrameWnd*>(w);
    if (!frame)
        return;
    // Index -1 and a button without a text both give an empty prompt, so both lead to the idle
    // message.
    const QString prompt = ButtonPrompt(index);
    if (!prompt.isEmpty()) {
        promptShown_ = true;
        frame->SetMessageText(prompt);
    } else if (promptShown_) {
        promptShown_ = false;
        frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
}

QString ToolBar::ButtonToolTip(int index) const
{
    QString prompt, tip;
    if (index >= 0 && index < GetCount() && !(buttons_[index].style & TBSTYLE_SEP))
        CommandButtonTexts(buttons_[index].command, prompt, tip);
    return tip;
}

QString ToolBar::ButtonPrompt(int index) const
{
    QString prompt, tip;
    if (index >= 0 && index < GetCount() && !(buttons_[index].style & TBSTYLE_SEP))
        CommandButtonTexts(buttons_[index].command, prompt, tip);
    return prompt;
}

// Adds up the extents of the visible items before the index. With buttons 24 wide and a separator
// of 8 between two of them, the second button starts at 32. A hidden item takes no room and has a
// null rectangle. In a horizontal bar a drop-down button is 14 wider while arrows are drawn.
QRect ToolBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return QRect();
    const bool vertical = IsVertical();
    int pos = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const ToolButton& b = buttons_[i];
        if (b.state & TBSTATE_HIDDEN) {
            if (i == index)
                return QRect();
            continue;
        }
        int extent;
        if (b.style & TBSTYLE_SEP)
            extent = b.width;
        else
            extent = (vertical ? buttonSize_.height() : buttonSize_.width()) +
                     ((b.style & TBSTYLE_DROPDOWN) && drawArrows_ && !vertical ? kArrowWidth : 0);
        if (i == index)
            return vertical ? QRect(0, pos, buttonSize_.width(), extent) : QRect(pos, 0, extent, buttonSize_.height());
        pos += extent;
    }
    return QRect();
}

// Separators do not count as hits, and neither do hidden buttons, as a null rectangle contains no
// point.
int ToolBar::HitTest(QPoint point) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (!(buttons_[i].style & TBSTYLE_SEP) && GetItemRect(i).contains(point))
            return i;
    return -1;
}

// The order matters: the hidden flags are settled first because GetItemRect skips hidden items,
// then the strip gets its size, and then the controls are placed in their slots.
void ToolBar::Relayout()
{
    const bool vertical = IsVertical();
    // Embedded controls take no room in a vertical bar.
    for (ToolButton& b : buttons_)
        if (b.control && (b.style & TBSTYLE_SEP) && b.command != 0) {
            if (vertical)
                b.state |= TBSTATE_HIDDEN;
            else
                b.state &= ~TBSTATE_HIDDEN;
        }
    int extent = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const QRect r = GetItemRect(i);
        if (!r.isNull())
            extent = std::max(extent, vertical ? r.bottom() + 1 : r.right() + 1);
    }
    // The strip ends at the last visible item; the 1 added above is needed because QRect's right
    // and bottom are the last pixels inside.
    strip_->extent_ = vertical ? QSize(buttonSize_.width(), extent) : QSize(extent, buttonSize_.height());
    strip_->setFixedSize(strip_->extent_);
    for (int i = 0; i < GetCount(); ++i) {
        ToolButton& b = buttons_[i];
        if (!b.control)
            continue;
        if (b.state & TBSTATE_HIDDEN) {
            b.control->hide();
        } else {
            // The control keeps one pixel clear of its slot. If it already has the inner width, it
            // keeps its height and is centred: in a slot 22 high the inner height is 20, so a
            // control 16 high sits at 1 + 2 = 3. Otherwise it fills the inner rectangle.
            const QRect r = GetItemRect(i).adjusted(1, 1, -1, -1);
            if (b.control->width() == r.width())
                b.control->move(r.left(), r.top() + (r.height() - b.control->height()) / 2);
            else
                b.control->setGeometry(r);
            b.control->show();
        }
    }
    if (vertical != lastVertical_) {
        // Stored before the call, so a LayoutChanged that leads to Relayout again does not call
        // itself without end.
        lastVertical_ = vertical;
        LayoutChanged(vertical);
    }
    strip_->update();
}

void ToolBar::LayoutChanged(bool) {}

void ToolBar::Refresh() { strip_->update(); }

// In the strip's coordinates, the same as those of GetItemRect and HitTest.
QPoint ToolBar::CursorPos() const { return strip_->mapFromGlobal(QCursor::pos()); }
bool ToolBar::LeftButtonDown() const { return QApplication::mouseButtons() & Qt::LeftButton; }

namespace {
// Turns the answers of a command's update handler into state bits of one button. It refers to the
// button by index, so it is of use just while the button list stays the same; UpdateButtons makes
// a new one for each button.
class ToolCmdUI : public CmdUI {
public:
    ToolCmdUI(int id, ToolBar* bar, int index) : CmdUI(id), bar_(bar), index_(index) {}
    void Enable(bool on) override
    {
        m_bEnableChanged = true;
        unsigned s = bar_->GetState(index_);
        s = on ? (s | TBSTATE_ENABLED) : (s & ~TBSTATE_ENABLED);
        bar_->SetState(index_, s);
    }
    void SetCheck(int check) override
    {
        // Both bits are cleared first, so checked and indeterminate exclude each other; a value
        // other than 1 or 2 leaves the button unchecked.
        unsigned s = bar_->GetState(index_) & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (check == 1)
            s |= TBSTATE_CHECKED;
        else if (check == 2)
            s |= TBSTATE_INDETERMINATE;
        bar_->SetState(index_, s);
    }

private:
    ToolBar* bar_;
    int index_;
};
}  // namespace

void ToolBar::UpdateButtons(CmdTarget* target, bool disableIfNoHandler)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (buttons_[i].style & TBSTYLE_SEP)
            continue;
        ToolCmdUI cmdUI(buttons_[i].command, this, i);
        cmdUI.DoUpdate(target, disableIfNoHandler);
    }
}

// The nearest parent that is a CmdTarget gets the command, and the search ends there whether or
// not it handles it.
void ToolBar::RunCommand(int command)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto target = dynamic_cast<CmdTarget*>(w)) {
            // Qt does not support exceptions passing through its event handling, and this call
            // comes from a mouse release, so a standard exception ends here as a message.
            try {
                target->SendCommand(command);
            } catch (const std::exception& e) {
                AfxMessageBox(QString::fromUtf8(e.what()), MB_OK | MB_ICONERROR);
            }
            return;
        }
}

// The id is negated within 16 bits: command 100 is sent as 65436. The result tells OnButtonRelease
// whether the click has been dealt with.
bool ToolBar::OnDropDown(int index)
{
    // The frame hears of the arrow as the command with the negated id; when nobody
    // handles it, the click counts as a press of the button.
    const int negated = (-GetItemID(index)) & 0xFFFF;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto target = dynamic_cast<CmdTarget*>(w))
            return target->SendCommand(negated);
    return false;
}

// The index may be -1 or a disabled button; whether a command follows is decided at the release.
void ToolBar::OnButtonPress(int index, QPoint)
{
    pressed_ = index;
    strip_->update();
}

// A click counts when press and release meet the same enabled button, so sliding off before
// letting go cancels it. pressed_ is reset first so that no path out of here, nor a command that
// opens a dialog, leaves a button marked as pressed.
void ToolBar::OnButtonRelease(int index, QPoint point)
{
    const int pressed = pressed_;
    pressed_ = -1;
    strip_->update();
    if (index < 0 || index != pressed || !(buttons_[index].state & TBSTATE_ENABLED))
        return;
    const ToolButton& b = buttons_[index];
    const QRect r = GetItemRect(index);
    // The arrow covers the last 14 pixels: for a button at 0 that is 38 wide, right() is 37 and x
    // from 24 on counts as the arrow.
    if ((b.style & TBSTYLE_DROPDOWN) && drawArrows_ && point.x() > r.right() - kArrowWidth)
        if (OnDropDown(index))
            return;
    RunCommand(b.command);
}

void ToolBar::PaintButtons(QPainter& p, const QRect& clip)
{
    p.fillRect(clip, QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                            GetBValue(GetSysColor(COLOR_BTNFACE))));
    for (int i = 0; i < GetCount(); ++i) {
        const ToolButton& b = buttons_[i];
        const QRect r = GetItemRect(i);
        // Separators are left blank; an embedded control is a widget of its own and paints itself
        // there.
        if (r.isNull() || !r.intersects(clip) || (b.style & TBSTYLE_SEP))
            continue;
        const bool enabled = b.state & TBSTATE_ENABLED;
        if ((i == hot_ && enabled) || (b.state & TBSTATE_CHECKED)) {
            p.setPen(QColor(128, 128, 128));
            // A pen of one pixel draws the right and bottom lines just outside the rectangle's
            // size, hence the 1 taken off.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // Without a list of disabled pictures a disabled button shows its normal one. A picture
        // number outside the list gives a null image, and nothing is drawn.
        ImageList* list = enabled ? normal_ : (disabled_ ? disabled_ : normal_);
        if (list)
            p.drawImage(r.topLeft() + QPoint(3, 3), list->Image(b.image));
    }
}

}  // namespace ui
