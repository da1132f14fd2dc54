// The window base of every panel, page, sheet and dialog: a widget with integer control
// ids (from a dialog template or added by code), command tables, data exchange, the
// idle update of its controls and the message-shaped virtual hooks (size, enable, keys,
// scrolling, erase and paint).
#pragma once

#include "UiCmdTarget.h"
#include "UiTypes.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QKeyEvent;
class QPainter;

namespace ui {

class DataExchange;
struct DialogTemplate;
struct ControlSpec;

class Wnd : public QWidget, public CmdTarget {
public:
    explicit Wnd(QWidget* parent = nullptr);
    ~Wnd() override;

    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);

    // Controls by id. GetDlgItem gives null for an id the window does not have.
    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* GetDlgItemAs(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    bool HasDlgItem(int id) const { return GetDlgItem(id) != nullptr; }
    std::vector<int> ControlIds() const;  // in template (tab) order

    void EnableDlgItem(int id, bool enable);  // nothing when the state is already so
    bool IsDlgItemEnabled(int id) const;
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    void SetDlgItemText(int id, const QString& text);  // only when it differs
    QString GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value);
    // The control's text as a whole number (the framework's parsing); ok tells whether it was one.
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    // The checked one of the buttons firstId..lastId, 0 when none is checked.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void GotoDlgCtrl(int id);  // focus (and select the text of an edit)
    int GetFocusId() const;    // id of the control with the focus, 0 for none
    QRect GetDlgItemRect(int id) const;  // in this window's client coordinates
    void MoveDlgItem(int id, const QRect& rect);
    void NextDlgCtrl();  // moves the focus as the Tab key does
    // The controls of the group of a control (its WS_GROUP range), in order.
    std::vector<QWidget*> GroupMembers(QWidget* control) const;

    // Adds a control made by code under an id (it becomes a child of this window).
    void AddControl(int id, QWidget* control);
    // A member control takes the place of the template control with that id (geometry,
    // text, state, style, tab position); throws UiError when there is no such control.
    void SubclassDlgItem(int id, QWidget* control);

    // Data exchange between controls and members; false when validation failed.
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(DataExchange& dx);

    // Idle processing: called at every idle pass, parents before children. The default
    // runs the update handlers of the controls when the window has any.
    virtual void OnIdleUpdateCmdUI();
    // Runs the update handler of every control id along target's routing.
    void UpdateDialogControls(CmdTarget* target, bool disableIfNoHandler);

    // Message-shaped hooks.
    virtual void OnSize(int cx, int cy);
    virtual void OnEnable(bool enable);
    // Keys before the focused control sees them (walked from the control's window up to
    // the top); true consumes the key.
    virtual bool PreTranslateKey(QKeyEvent* event);
    virtual void OnKeyDown(int key);
    virtual void OnHScroll(int code, int pos, QWidget* scrollBar);
    virtual void OnVScroll(int code, int pos, QWidget* scrollBar);
    // Background; true when erased. The default fills the button-face colour.
    virtual bool OnEraseBkgnd(QPainter& painter);
    virtual void OnPaint(QPainter& painter);
    virtual void OnSetFocus() {}
    // Timers by id on the user-interface thread; OnTimer is called with the id.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    virtual void OnTimer(int id);
    virtual void OnKillFocus() {}
    virtual void OnLButtonDown(QPoint point);

    // A control notification as the parent receives it: reflected to the control first,
    // then this window's command routing. Exceptions escaping a handler are reported.
    bool NotifyFromControl(QWidget* control, int code, Notify* notify = nullptr);
    // While true (inside UpdateData), control notifications are dropped.
    bool NotificationsLocked() const { return lockNotify_ > 0; }

    int TemplateId() const { return templateId_; }

protected:
    // Creates the controls of a template as children; sets the client size when
    // resize is set. Throws UiError for an unknown template id.
    void CreateControls(int templateId, bool resize = true);
    virtual QWidget* CreateControl(const ControlSpec& entry);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

    int templateId_ = 0;

private:
    void RegisterControl(int id, QWidget* control, bool group);
    void Connect(QWidget* control);
    void AutoRadioClicked(QWidget* radio);

    struct Slot {
        int id;
        QPointer<QWidget> widget;
        bool group;
    };
    std::vector<Slot> controls_;
    std::map<int, int> timers_;  // program id -> toolkit id
    int lockNotify_ = 0;
};

// Shows the wait cursor while it exists.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Reports an exception that escaped a handler with an error box (the framework's
// report of an uncaught exception).
void ReportException(const std::exception& e);
void ReportUnknownException();

}  // namespace ui
