// Message maps as command tables. A command target keeps handlers for commands
// (menu items and button clicks), control notifications, notifications with data and
// command-update handlers, and passes what it does not handle on along the framework's
// routing order (view, document, frame, application; dialog, application).
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace ui {

// A notification with data (spin steps, tab changes): handlers read it and may set
// result (non-zero refuses a spin step or a tab change).
struct Notify {
    int id = 0;
    int code = 0;
    int delta = 0;
    int pos = 0;
    long result = 0;
};

// What an update handler enables, checks and labels: a control of a window, a menu or
// toolbar action, or nothing (a probe).
class CmdUI {
public:
    explicit CmdUI(int id) : m_nID(id) {}
    virtual ~CmdUI() = default;

    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);  // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const QString& text);

    // Runs the update handler along the routing of target; with disableIfNoHandler,
    // a command without update handler is enabled exactly when it has a command handler.
    void DoUpdate(class CmdTarget* target, bool disableIfNoHandler);

    int m_nID;
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;
};

class ControlCmdUI : public CmdUI {
public:
    ControlCmdUI(int id, QWidget* control) : CmdUI(id), control_(control) {}
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const QString& text) override;

private:
    QWidget* control_;
};

class ActionCmdUI : public CmdUI {
public:
    ActionCmdUI(int id, QAction* action) : CmdUI(id), action_(action) {}
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const QString& text) override;

private:
    QAction* action_;
};

// One message of the command routing.
struct CmdMsg {
    int id = 0;
    int code = 0;              // CN_COMMAND, CN_UPDATE_COMMAND_UI or a notification code
    CmdUI* cmdUI = nullptr;    // for CN_UPDATE_COMMAND_UI
    Notify* notify = nullptr;  // for notifications with data
    bool probe = false;        // only ask whether a handler exists
};

class CmdTarget {
public:
    virtual ~CmdTarget() = default;

    // ON_COMMAND: menu command or button click (code 0).
    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int first, int last, std::function<void(int)> handler);
    // ON_CONTROL and its shapes (ON_EN_CHANGE, ON_EN_KILLFOCUS, ON_CBN_SELCHANGE ...).
    void OnControl(int code, int id, std::function<void()> handler);
    // ON_NOTIFY (UDN_DELTAPOS, TCN_SELCHANGE ...).
    void OnNotify(int code, int id, std::function<void(Notify&)> handler);
    // ON_UPDATE_COMMAND_UI.
    void OnUpdateCommand(int id, std::function<void(CmdUI&)> handler);
    void OnUpdateCommandRange(int first, int last, std::function<void(CmdUI&)> handler);

    // Tries this target's own table, then the routing; true when handled.
    virtual bool OnCmdMsg(CmdMsg& msg);
    // Sends a command (code 0) along the routing of this target.
    bool SendCommand(int id, int code = 0);
    bool HasCommandHandler(int id);

    bool HasUpdateHandlers() const;

protected:
    // The handlers of this target alone.
    bool HandleOwn(CmdMsg& msg);

private:
    struct Entry {
        int code;
        int first;
        int last;
        std::function<void(int)> command;
        std::function<void(Notify&)> notify;
        std::function<void(CmdUI&)> update;
    };
    std::vector<Entry> entries_;
};

}  // namespace ui
