/*
 * Wraps a QWidget in the Windows dialog model: child controls are found by number, built from a
 * template and heard through notification codes. CreateControls makes each control, enters it in
 * controls_ and connects its Qt signals last. Those signals mostly pass through NotifyFromControl
 * into OnCmdMsg, while sliders go to the scroll handlers. The order of controls_ is shared state,
 * because radio groups are read from it. UpdateData raises lockNotify_ during an exchange, and
 * notifications and scroll calls are dropped until it is back at zero.
 */
#include "UiWnd.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiDialogTemplate.h"
#include "UiError.h"
#include "UiMessageBox.h"
#include "UiTabCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Goes by the stored style, not by the widget's class. Only the low four bits count: BS_PUSHLIKE
// with BS_AUTORADIOBUTTON is 0x1009, which masks to 9 and is a radio button.
bool IsRadio(const QWidget* w)
{
    const unsigned type = ControlStyle(w) & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Runs a handler and reports what escapes it, as the framework's window procedure does.
template <class F>
bool Guarded(F&& f)
{
    // Exceptions must not travel through Qt's event dispatch, so they end here. A caught exception
    // counts as handled (true), so a command that failed is not offered to a further handler.
    try {
        return f();
    } catch (const UserException&) {
        // A UserException ends the handler without a message box from here.
        return true;
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportUnknownException();
    }
    return true;
}

}  // namespace

void ReportException(const std::exception& e)
{
    AfxMessageBox(QString::fromUtf8(e.what()), MB_OK | MB_ICONERROR);
}

void ReportUnknownException()
{
    AfxMessageBox(QStringLiteral("Unbekannter Fehler."), MB_OK | MB_ICONERROR);
}

// An index outside the list gives black.
COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    default: return RGB(0, 0, 0);
    }
}

Wnd::Wnd(QWidget* parent) : QWidget(parent)
{
    // The background comes from OnEraseBkgnd in paintEvent, so Qt need not fill it beforehand.
    setAutoFillBackground(false);
}

Wnd::~Wnd() = default;

int Wnd::GetDlgCtrlID() const { return ControlId(this); }
void Wnd::SetDlgCtrlID(int id) { SetControlId(this, id); }

QWidget* Wnd::GetDlgItem(int id) const
{
    // IDC_STATIC can stand on many labels at once, so it names no single control.
    if (id == IDC_STATIC)
        return nullptr;
    // Registered controls go first; with a duplicate id the earliest slot wins. A slot whose
    // widget is null is passed over.
    for (const Slot& s : controls_)
        if (s.id == id && s.widget)
            return s.widget;
    // Child windows with an id (a sheet, a view in a splitter) count too.
    for (QObject* child : children()) {
        auto w = qobject_cast<QWidget*>(child);
        if (w && ControlId(w) == id)
            return w;
    }
    return nullptr;
}

std::vector<int> Wnd::ControlIds() const
{
    std::vector<int> ids;
    for (const Slot& s : controls_)
        if (s.widget && s.id != IDC_STATIC)
            ids.push_back(s.id);
    return ids;
}

void Wnd::EnableDlgItem(int id, bool enable)
{
    if (QWidget* w = GetDlgItem(id))
        if (w->isEnabled() != enable)
            w->setEnabled(enable);
}

bool Wnd::IsDlgItemEnabled(int id) const
{
    QWidget* w = GetDlgItem(id);
    return w && w->isEnabled();
}

void Wnd::ShowDlgItem(int id, bool show)
{
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

bool Wnd::IsDlgItemVisible(int id) const
{
    // Asks for the control's own hidden flag, not for isVisible, so the answer is already right
    // while the window itself has not been shown.
    QWidget* w = GetDlgItem(id);
    return w && !w->isHidden();
}

void Wnd::SetDlgItemText(int id, const QString& text)
{
    // A text that is already there is not written again, so a repeated refresh leaves the control
    // untouched.
    QWidget* w = GetDlgItem(id);
    if (w && GetControlText(w) != text)
        SetControlText(w, text);
}

QString Wnd::GetDlgItemText(int id) const
{
    return GetControlText(GetDlgItem(id));
}

void Wnd::SetDlgItemInt(int id, int value)
{
    SetDlgItemText(id, QString::number(value));
}

// Text that does not parse gives 0; only ok tells that apart from a typed 0.
int Wnd::GetDlgItemInt(int id, bool* ok) const
{
    long value = 0;
    const bool parsed = SimpleIntParse(GetDlgItemText(id), value);
    if (ok)
        *ok = parsed;
    return parsed ? static_cast<int>(value) : 0;
}

int Wnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    // Needs consecutive ids. The lowest checked id wins, and 0 means that none is checked.
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

void Wnd::CheckDlgButton(int id, int check)
{
    if (QWidget* w = GetDlgItem(id))
        SetControlCheck(w, check);
}

int Wnd::IsDlgButtonChecked(int id) const
{
    return GetControlCheck(GetDlgItem(id));
}

// Sets each button of the range explicitly: with 10 to 12 and checkId 11 they become 0, 1, 0. A
// checkId outside the range clears them all.
void Wnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? 1 : 0);
}

void Wnd::GotoDlgCtrl(int id)
{
    QWidget* w = GetDlgItem(id);
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the next typed character replace it.
    if (auto e = dynamic_cast<QLineEdit*>(w))
        e->selectAll();
}

int Wnd::GetFocusId() const
{
    QWidget* f = QApplication::focusWidget();
    // The focus may sit on an inner widget, such as the line edit of an editable combo box, so the
    // ancestors count too.
    for (const Slot& s : controls_)
        if (s.widget && (s.widget == f || s.widget->isAncestorOf(f)))
            return s.id;
    return 0;
}

QRect Wnd::GetDlgItemRect(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (!w)
        return QRect();
    // Mapped to this window's coordinates, so the result also fits a registered control that sits
    // inside another child.
    return QRect(w->mapTo(const_cast<Wnd*>(this), QPoint(0, 0)), w->size());
}

void Wnd::MoveDlgItem(int id, const QRect& rect)
{
    if (QWidget* w = GetDlgItem(id))
        w->setGeometry(rect);
}

void Wnd::NextDlgCtrl()
{
    focusNextChild();
}

// The radio-group rule of dialog templates: a group starts at a slot with the group flag and runs
// to just before the next one. With flags on slots 2 and 5, a control in slot 3 belongs to slots
// 2, 3 and 4. A control that is not registered gives an empty list.
std::vector<QWidget*> Wnd::GroupMembers(QWidget* control) const
{
    std::vector<QWidget*> members;
    int index = -1;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i)
        if (controls_[i].widget == control)
            index = i;
    if (index < 0)
        return members;
    // If no flag is found on the way back, the group begins at slot 0.
    int start = index;
    while (start > 0 && !controls_[start].group)
        --start;
    for (int i = start; i < static_cast<int>(controls_.size()); ++i) {
        if (i > start && controls_[i].group)
            break;
        if (controls_[i].widget && controls_[i].id != IDC_STATIC)
            members.push_back(controls_[i].widget);
    }
    return members;
}

// The group flag is read from the control's stored style, so WS_GROUP has to be set before this
// call. The control goes to the end of the slots and thus joins the last group unless it starts
// one.
void Wnd::AddControl(int id, QWidget* control)
{
    if (control->parentWidget() != this)
        control->setParent(this);
    SetControlId(control, id);
    RegisterControl(id, control, (ControlStyle(control) & WS_GROUP) != 0);
    Connect(control);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    control->show();
}

// Puts a caller's control in the place of the one built from the template. It takes over the id,
// styles, geometry, text, state, stacking and tab position, and the old control is destroyed. An
// id that is not in the window throws UiError.
void Wnd::SubclassDlgItem(int id, QWidget* control)
{
    QWidget* old = GetDlgItem(id);
    if (!old)
        throw UiError("control " + std::to_string(id) + " is not in window (template " +
                      std::to_string(templateId_) + ")");
    // Without this, a second call with the same control would go on to delete the very control
    // that is in use.
    if (old == control)
        return;
    control->setParent(this);
    if (auto c = dynamic_cast<Control*>(control))
        c->TakeOverFrom(old);
    SetControlId(control, id);
    SetControlStyle(control, ControlStyle(old));
    SetControlExStyle(control, ControlExStyle(old));
    control->setGeometry(old->geometry());
    control->setFont(old->font());
    SetControlText(control, GetControlText(old));
    control->setEnabled(old->isEnabled());
    control->setToolTip(old->toolTip());
    if (dynamic_cast<QAbstractButton*>(old))
        SetControlCheck(control, GetControlCheck(old));
    // Qt stacks only siblings against each other, so this has to come after setParent and while
    // the old control still has its parent.
    control->stackUnder(old);
    // The new control goes right behind the old one's predecessor, which keeps the tab order of
    // the template.
    if (QWidget* previous = old->previousInFocusChain(); previous && previous != old)
        QWidget::setTabOrder(previous, control);
    // Only the widget of the slot is swapped; its position and group flag stay, so GroupMembers
    // still finds the same groups.
    for (Slot& s : controls_)
        if (s.widget == old)
            s.widget = control;
    // Has to be read before hide() changes it.
    const bool visible = !old->isHidden();
    old->hide();
    // Deletion waits for the event loop, so the old control is also detached; otherwise it would
    // stay among the children with the same id.
    old->deleteLater();
    old->setParent(nullptr);
    // Connected only after text and check mark were copied, so that the copying raises no
    // notification here.
    Connect(control);
    control->setVisible(visible);
    // Comes last so that the control finds its id, styles, text and parent in place.
    if (auto c = dynamic_cast<Control*>(control))
        c->PreSubclassWindow();
}

bool Wnd::UpdateData(bool saveAndValidate)
{
    DataExchange dx(this, saveAndValidate);
    // A counter rather than a flag, so that a nested UpdateData does not lift the lock of the
    // outer one. Without the lock, filling an edit would send EN_CHANGE as if the user had typed.
    ++lockNotify_;
    bool ok = true;
    try {
        DoDataExchange(dx);
    } catch (const UserException&) {
        // A UserException means that the exchange was broken off, and the caller gets false.
        ok = false;
    } catch (...) {
        // The lock has to be released before the exception leaves, or the window would stay deaf
        // to its controls.
        --lockNotify_;
        throw;
    }
    --lockNotify_;
    return ok;
}

void Wnd::DoDataExchange(DataExchange&) {}

void Wnd::OnIdleUpdateCmdUI()
{
    // Passes false, so that a dialog control without an update handler is not disabled for that
    // reason.
    if (HasUpdateHandlers())
        UpdateDialogControls(this, false);
}

void Wnd::UpdateDialogControls(CmdTarget* target, bool disableIfNoHandler)
{
    for (const Slot& s : controls_) {
        if (!s.widget || s.id == IDC_STATIC)
            continue;
        ControlCmdUI cmdUI(s.id, s.widget);
        // Static labels are only updated when a handler exists.
        const bool isStatic = dynamic_cast<QLabel*>(s.widget.data()) != nullptr;
        cmdUI.DoUpdate(target, disableIfNoHandler && !isStatic);
    }
}

void Wnd::SetTimer(int id, int milliseconds)
{
    // An id that is already running is restarted with the new interval; without this its old Qt
    // timer would go on with no entry in the map.
    KillTimer(id);
    timers_[id] = startTimer(milliseconds);
}

void Wnd::KillTimer(int id)
{
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    killTimer(it->second);
    timers_.erase(it);
}

void Wnd::OnTimer(int) {}

void Wnd::timerEvent(QTimerEvent* e)
{
    for (const auto& [id, toolkitId] : timers_)
        if (toolkitId == e->timerId()) {
            // OnTimer may call KillTimer or SetTimer for this very id, which erases the map entry,
            // so the id is copied first. For the same reason the loop is left right after the
            // call.
            const int programId = id;
            Guarded([&] {
                OnTimer(programId);
                return true;
            });
            return;
        }
    QWidget::timerEvent(e);
}

// Qt keeps override cursors on a stack, so nested objects work as long as each is destroyed in
// reverse order.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void Wnd::OnSize(int, int) {}
void Wnd::OnEnable(bool) {}
bool Wnd::PreTranslateKey(QKeyEvent*) { return false; }
void Wnd::OnKeyDown(int) {}
void Wnd::OnHScroll(int, int, QWidget*) {}
void Wnd::OnVScroll(int, int, QWidget*) {}
void Wnd::OnPaint(QPainter&) {}
void Wnd::OnLButtonDown(QPoint) {}

bool Wnd::OnEraseBkgnd(QPainter& painter)
{
    painter.fillRect(rect(), Qc(GetSysColor(COLOR_BTNFACE)));
    return true;
}

// The return value tells whether the notification was handled; while the lock is held it is false
// and no handler runs.
bool Wnd::NotifyFromControl(QWidget* control, int code, Notify* notify)
{
    if (lockNotify_ > 0)
        return false;
    const int id = ControlId(control);
    return Guarded([&] {
        // The control itself is asked first. If it takes the code, the window's command routing
        // does not see it.
        if (auto c = dynamic_cast<Control*>(control))
            if (c->OnChildNotify(code))
                return true;
        CmdMsg msg;
        msg.id = id;
        msg.code = code;
        msg.notify = notify;
        return OnCmdMsg(msg);
    });
}

namespace {

// A control's place from its template. A combo box's template height counts its
// dropped list as well: the closed box is one line high, at most that height.
QRect ControlRect(const ControlSpec& entry, const QWidget* control)
{
    QRect rect = entry.rect;
    // With a template height of 100 and a size hint of 22 the box becomes max(24, 22) = 24 high;
    // with a template height of 12 it stays at 12.
    if (entry.kind == ControlKind::ComboBox)
        rect.setHeight(std::min(rect.height(), std::max(24, control->sizeHint().height())));
    return rect;
}

}  // namespace

void Wnd::CreateControls(int templateId, bool resize)
{
    const DialogTemplate& t = DialogTemplates::Instance().Find(templateId);
    templateId_ = templateId;
    if (resize && t.size.isValid())
        this->resize(t.size);
    // A title set before this call is kept.
    if (windowTitle().isEmpty())
        setWindowTitle(t.caption);
    std::vector<QWidget*> frames;
    // Template order becomes slot order, and the radio groups depend on it.
    for (const ControlSpec& entry : t.controls) {
        QWidget* w = CreateControl(entry);
        if (!w)
            continue;
        SetControlId(w, entry.id);
        SetControlStyle(w, entry.style);
        SetControlExStyle(w, entry.exStyle);
        w->setGeometry(ControlRect(entry, w));
        // Text and enabled state are set before Connect, so building the dialog sends no
        // EN_CHANGE.
        SetControlText(w, entry.text);
        w->setEnabled((entry.style & WS_DISABLED) == 0);
        if (entry.kind == ControlKind::Button && (entry.style & BS_TYPEMASK) == BS_GROUPBOX)
            frames.push_back(w);
        RegisterControl(entry.id, w, (entry.style & WS_GROUP) != 0);
        Connect(w);
        // Set explicitly in both cases, since Qt keeps a child hidden that is added to a window
        // already on screen.
        w->setVisible((entry.style & WS_HIDDEN) == 0);
    }
    // Group frames lie under the controls they enclose.
    for (QWidget* f : frames)
        f->lower();
}

// Returns a child of this window that has no id or slot yet; CreateControls adds those. Button
// types without a case of their own, BS_OWNERDRAW among them, become a push button.
QWidget* Wnd::CreateControl(const ControlSpec& entry)
{
    switch (entry.kind) {
    case ControlKind::Static:
        return new Static(this);
    case ControlKind::Button:
        switch (entry.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case 5:
        case 6: {
            auto b = new CheckBox(this);
            return b;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return new RadioButton(this);
        case BS_GROUPBOX:
            return new GroupFrame(this);
        default: {
            auto b = new Button(this);
            if ((entry.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                b->setDefault(true);
            return b;
        }
        }
    case ControlKind::Edit:
        if (entry.style & ES_MULTILINE) {
            auto m = new MultiEdit(this);
            m->setReadOnly(entry.style & ES_READONLY);
            return m;
        } else {
            auto e = new Edit(this);
            e->setReadOnly(entry.style & ES_READONLY);
            if (entry.style & ES_PASSWORD)
                e->setEchoMode(QLineEdit::Password);
            return e;
        }
    case ControlKind::ComboBox: {
        auto c = new ComboBox(this);
        // Stored before the items are added, so that flags such as CBS_SORT are already on the
        // control when AddString runs.
        SetControlStyle(c, entry.style);
        // The two low bits tell the kinds apart: CBS_DROPDOWNLIST with CBS_SORT is 0x103, which
        // masks to 3 and is not editable.
        c->setEditable((entry.style & 0x3) == CBS_DROPDOWN);
        for (const QString& item : entry.items)
            c->AddString(item);
        // A Qt combo box selects the first item added to it; this returns it to no selection.
        c->SetCurSel(-1);
        return c;
    }
    case ControlKind::ListBox: {
        auto l = new ListBox(this);
        SetControlStyle(l, entry.style);
        for (const QString& item : entry.items)
            l->AddString(item);
        return l;
    }
    case ControlKind::Slider: {
        auto s = new SliderCtrl(this);
        if (entry.style & TBS_VERT)
            s->setOrientation(Qt::Vertical);
        if (entry.style & TBS_NOTICKS)
            s->setTickPosition(QSlider::NoTicks);
        return s;
    }
    case ControlKind::Spin:
        return new SpinButtonCtrl(this);
    case ControlKind::Progress:
        return new ProgressCtrl(this);
    case ControlKind::Tab:
        return new TabCtrl(this);
    case ControlKind::Custom:
        return new CustomHost(this);
    }
    return nullptr;
}

void Wnd::RegisterControl(int id, QWidget* control, bool group)
{
    // A widget keeps its first slot, id and group flag; registering it again changes nothing.
    for (Slot& s : controls_)
        if (s.widget == control)
            return;
    controls_.push_back({id, control, group});
}

// Meant to run once per control, as each call adds further signal connections. Some of the chosen
// signals, such as activated and clicked, follow the user's action, while textChanged and
// valueChanged also fire when the program sets a value, which is why UpdateData needs its lock.
void Wnd::Connect(QWidget* w)
{
    w->installEventFilter(this);
    if (auto combo = dynamic_cast<QComboBox*>(w)) {
        QObject::connect(combo, &QComboBox::activated, this, [this, w](int) { NotifyFromControl(w, CBN_SELCHANGE); });
        // The line edit exists only in an editable combo box, so setEditable has to come before
        // Connect.
        if (combo->lineEdit()) {
            combo->lineEdit()->installEventFilter(this);
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                             [this, w](const QString&) { NotifyFromControl(w, CBN_EDITCHANGE); });
        }
    } else if (auto edit = dynamic_cast<QLineEdit*>(w)) {
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, w](const QString&) { NotifyFromControl(w, EN_CHANGE); });
    } else if (auto multi = dynamic_cast<QPlainTextEdit*>(w)) {
        QObject::connect(multi, &QPlainTextEdit::textChanged, this, [this, w] { NotifyFromControl(w, EN_CHANGE); });
    } else if (auto list = dynamic_cast<QListWidget*>(w)) {
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this, w](int) { NotifyFromControl(w, LBN_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this, w](QListWidgetItem*) { NotifyFromControl(w, LBN_DBLCLK); });
    } else if (auto slider = dynamic_cast<QSlider*>(w)) {
        // Slider moves bypass NotifyFromControl, so the lock and the exception guard are repeated
        // here.
        auto scroll = [this, slider](int code) {
            if (lockNotify_ > 0)
                return;
            Guarded([&] {
                if (slider->orientation() == Qt::Horizontal)
                    OnHScroll(code, slider->value(), slider);
                else
                    OnVScroll(code, slider->value(), slider);
                return true;
            });
        };
        // Dragging from 3 to 5 reports TB_THUMBTRACK with 5, and letting go then adds TB_ENDTRACK.
        // Changes by key or by the program arrive as TB_THUMBPOSITION.
        QObject::connect(slider, &QSlider::valueChanged, this,
                         [slider, scroll](int) { scroll(slider->isSliderDown() ? TB_THUMBTRACK : TB_THUMBPOSITION); });
        QObject::connect(slider, &QSlider::sliderReleased, this, [scroll] { scroll(TB_ENDTRACK); });
    } else if (auto spin = dynamic_cast<SpinButtonCtrl*>(w)) {
        spin->onDeltaPos = [this, w](int delta, int pos) {
            // Lives only for the duration of the call, so a handler must not keep the pointer. A
            // handler that sets result to a non-zero value makes the callback return false.
            Notify n;
            n.id = ControlId(w);
            n.code = UDN_DELTAPOS;
            n.delta = delta;
            n.pos = pos;
            NotifyFromControl(w, UDN_DELTAPOS, &n);
            return n.result == 0;
        };
    } else if (auto tab = dynamic_cast<TabCtrl*>(w)) {
        // A callback that the tab control already has is left in place.
        if (!tab->onSelChange)
            tab->onSelChange = [this, w] { NotifyFromControl(w, TCN_SELCHANGE); };
    } else if (auto button = dynamic_cast<QAbstractButton*>(w)) {
        // The group is updated before BN_CLICKED goes out, so the handler already reads the new
        // selection. Plain BS_RADIOBUTTON controls are left for the program to check.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, w](bool) {
            if ((ControlStyle(w) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && dynamic_cast<QRadioButton*>(w))
                AutoRadioClicked(w);
            NotifyFromControl(w, BN_CLICKED);
        });
    }
}

void Wnd::AutoRadioClicked(QWidget* radio)
{
    // Other controls in the same group, such as an edit between the radio buttons, are not
    // touched.
    for (QWidget* other : GroupMembers(radio))
        if (IsRadio(other))
            SetControlCheck(other, other == radio ? 1 : 0);
}

void Wnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnEraseBkgnd(painter);
    OnPaint(painter);
}

void Wnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Guarded([&] {
        OnSize(width(), height());
        return true;
    });
}

void Wnd::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt also sends this when a parent is enabled or disabled, so OnEnable receives the effective
    // state.
    if (e->type() == QEvent::EnabledChange)
        Guarded([&] {
            OnEnable(isEnabled());
            return true;
        });
}

void Wnd::keyPressEvent(QKeyEvent* e)
{
    Guarded([&] {
        OnKeyDown(e->key());
        return true;
    });
    // The base class ignores the key, so Qt offers it to the parent widget after OnKeyDown has
    // seen it.
    QWidget::keyPressEvent(e);
}

void Wnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Guarded([&] {
            OnLButtonDown(e->position().toPoint());
            return true;
        });
    QWidget::mousePressEvent(e);
}

void Wnd::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    OnSetFocus();
}

// Sees the events of the controls before they do. Returning true keeps a key from the control;
// focus events are only reported and then go on their way.
bool Wnd::eventFilter(QObject* watched, QEvent* e)
{
    QWidget* w = qobject_cast<QWidget*>(watched);
    // The line edit of a combo box reports as the combo box.
    if (w && !ControlId(w) && w->parentWidget() && ControlId(w->parentWidget()))
        w = w->parentWidget();
    // Only direct children are handled here; events of deeper widgets pass through untouched.
    if (!w || w->parentWidget() != this)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto key = static_cast<QKeyEvent*>(e);
        // Walk the windows from the control's window up to the top.
        for (QWidget* p = this; p; p = p->parentWidget())
            if (auto wnd = dynamic_cast<Wnd*>(p)) {
                // Stays false if PreTranslateKey throws, so after the report the key still goes to
                // the next window up and finally to the control.
                bool consumed = false;
                Guarded([&] {
                    consumed = wnd->PreTranslateKey(key);
                    return true;
                });
                if (consumed)
                    return true;
            }
        break;
    }
    case QEvent::FocusIn:
        if (dynamic_cast<QLineEdit*>(w) || dynamic_cast<QPlainTextEdit*>(w))
            NotifyFromControl(w, EN_SETFOCUS);
        else if (dynamic_cast<QComboBox*>(w))
            NotifyFromControl(w, CBN_SETFOCUS);
        break;
    case QEvent::FocusOut:
        // For a combo box only its own event counts here; the one from its inner line edit is not
        // reported.
        if (dynamic_cast<QLineEdit*>(w) || dynamic_cast<QPlainTextEdit*>(w))
            NotifyFromControl(w, EN_KILLFOCUS);
        else if (dynamic_cast<QComboBox*>(w) && watched == w)
            NotifyFromControl(w, CBN_KILLFOCUS);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace ui
