/*
 * Runs dialogs built from a template, either modally in a nested event loop (DoModal) or as an
 * ordinary window or child (Create). Controls are created once, then OnInitDialog fills them
 * through UpdateData before the dialog is shown. Keys and the close box are turned into commands;
 * OnOK and OnCancel finish in EndDialog, which stores the result and stops the loop if there is
 * one. loop_ is set only while that loop runs and marks the dialog as modal.
 */
#include "UiDialog.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiDialogTemplate.h"
#include "UiDocView.h"
#include "UiError.h"
#include "UiIdlePump.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include <algorithm>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

// A window that its own set-up did not move opens centred over its owner's window
// (over the screen without one); without a window manager nothing else places it
// and it would open at the screen's top-left corner. Its frame is not known before
// it is shown (making its native window early would make the owner's children
// native too): KeepOnScreen keeps the shown window on its screen. False when the
// window placed itself.
bool PlaceOverOwner(QWidget& window, QWidget* owner)
{
    if (window.testAttribute(Qt::WA_Moved))
        return false;
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    // A hidden owner, or the window itself, gives no useful position, so the screen is used
    // instead.
    if (ownerWindow == &window || (ownerWindow && !ownerWindow->isVisible()))
        ownerWindow = nullptr;
    QScreen* screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    const QRect over = ownerWindow ? ownerWindow->frameGeometry() : area;
    const QSize size = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    QPoint topLeft = over.center() - QPoint(size.width() / 2, size.height() / 2);
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a window
    // 400 wide centred on 1850 wants 1650 and gets 1520. The outer max makes the left edge win
    // when the window is wider than the screen.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    window.move(topLeft);
    return true;
}

void KeepOnScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    if (topLeft != frame.topLeft())
        window.move(topLeft);
}

}  // namespace

Dialog::Dialog(int templateId, QWidget* parent) : Wnd(parent), owner_(parent)
{
    templateId_ = templateId;
    // The handlers call virtual functions when the command arrives, so overrides in derived
    // classes are reached although the registration happens in this constructor.
    OnCommand(IDOK, [this] { OnOK(); });
    OnCommand(IDCANCEL, [this] { OnCancel(); });
}

Dialog::~Dialog()
{
    if (loop_)
        loop_->exit(IDCANCEL);
}

bool Dialog::CreateWindowControls()
{
    if (created_)
        return true;
    if (templateId_ != 0)
        CreateControls(templateId_);
    created_ = true;
    return true;
}

bool Dialog::Create(QWidget* parent, bool child)
{
    if (parent)
        setParent(parent, child ? Qt::Widget : Qt::Window);
    else if (!parentWidget())
        setWindowFlags(Qt::Window);
    // Read before CreateWindowControls sets created_, so that OnInitDialog is not repeated when
    // Create is called again.
    const bool first = !created_;
    CreateWindowControls();
    if (first) {
        bool focusSet = false;
        try {
            focusSet = !OnInitDialog();
        } catch (const std::exception& e) {
            ReportException(e);
        }
        (void)focusSet;
        if (isWindow() && PlaceOverOwner(*this, parentWidget() ? parentWidget() : owner_)) {
            show();
            KeepOnScreen(*this);
        }
    }
    show();
    return true;
}

int Dialog::DoModal()
{
    if (loop_)
        throw UiError("dialog is already running modally");
    IdlePump::Instance().Install();
    QWidget* owner = owner_ ? owner_->window() : QApplication::activeWindow();
    if (owner == this)
        owner = nullptr;
    setParent(owner, Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    try {
        CreateWindowControls();
    } catch (const UiError&) {
        throw;
    }
    // The result is cancel unless EndDialog says otherwise. ending_ is cleared so that the test
    // below sees only an EndDialog made inside OnInitDialog, in which case the dialog is not
    // shown.
    result_ = IDCANCEL;
    ending_ = false;
    bool setFocus = true;
    try {
        setFocus = OnInitDialog();
    } catch (const std::exception& e) {
        ReportException(e);
        return -1;
    }
    if (ending_)
        return result_;
    const bool placed = PlaceOverOwner(*this, owner);
    show();
    if (placed)
        KeepOnScreen(*this);
    // False from OnInitDialog means that it set the focus itself.
    if (setFocus) {
        // The first control that takes the focus gets it.
        for (int id : ControlIds()) {
            QWidget* w = GetDlgItem(id);
            if (w && w->isEnabled() && !w->isHidden() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    QEventLoop loop;
    // EndDialog reaches the loop through this pointer. The loop is a local, so the pointer is
    // cleared once exec returns.
    loop_ = &loop;
    IdlePump::Instance().PushModal(this);
    IdlePump::Instance().Kick();
    loop.exec(QEventLoop::DialogExec);
    IdlePump::Instance().PopModal(this);
    loop_ = nullptr;
    hide();
    return result_;
}

// DoModal returns result_, not the exit code of the loop, and hides the dialog itself. Without a
// loop a top-level dialog is hidden here, while one embedded in another window stays visible.
void Dialog::EndDialog(int result)
{
    result_ = result;
    ending_ = true;
    if (loop_)
        loop_->exit(result);
    else if (!parentWidget() || isWindow())
        hide();
}

bool Dialog::OnCmdMsg(CmdMsg& msg)
{
    if (HandleOwn(msg))
        return true;
    // Only commands and their update queries with ids from 1 to 0xEFFF go on to the application.
    if ((msg.code != CN_COMMAND && msg.code != CN_UPDATE_COMMAND_UI) || msg.id <= 0 || msg.id >= 0xF000)
        return false;
    return App::Get() && App::Get()->OnCmdMsg(msg);
}

bool Dialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void Dialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::OnKickIdle(int) {}

int Dialog::DefaultButtonId() const
{
    QWidget* focus = QApplication::focusWidget();
    if (auto b = dynamic_cast<QPushButton*>(focus); b && ControlId(b) && b->parentWidget() == this)
        return ControlId(b);
    for (int id : ControlIds()) {
        QWidget* w = GetDlgItem(id);
        // Other control kinds use the same low style bits for other meanings, so the cast makes
        // sure that the match is a button.
        if ((ControlStyle(w) & BS_TYPEMASK) == BS_DEFPUSHBUTTON && dynamic_cast<QAbstractButton*>(w))
            return id;
    }
    return IDOK;
}

bool Dialog::PreTranslateKey(QKeyEvent*)
{
    return false;
}

void Dialog::keyPressEvent(QKeyEvent* e)
{
    // A dialog inside another window (a page, a child form) leaves the keys to it.
    if (!isWindow()) {
        Wnd::keyPressEvent(e);
        // Ignoring the event makes Qt offer it to the parent widget.
        e->ignore();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        SendCommand(IDCANCEL);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const int id = DefaultButtonId();
        QWidget* w = GetDlgItem(id);
        // A disabled default button uses up the key without effect. When no control has the id, as
        // in a dialog without an IDOK button, the command is sent directly.
        if (w && w->isEnabled())
            NotifyFromControl(w, BN_CLICKED);
        else if (!w)
            SendCommand(id);
        return;
    }
    Wnd::keyPressEvent(e);
}

void Dialog::closeEvent(QCloseEvent* e)
{
    // Closing a modal dialog becomes the IDCANCEL command, so an override of OnCancel can keep it
    // open.
    if (loop_) {
        e->ignore();
        SendCommand(IDCANCEL);
        return;
    }
    Wnd::closeEvent(e);
}

}  // namespace ui
