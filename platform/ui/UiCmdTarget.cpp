/*
 * Routes commands, notifications and update requests through a table of handlers in each target,
 * and applies the results of updates to widgets and actions. Registering appends an entry with a
 * code and an id range; HandleOwn searches the table from the newest entry back, and the virtual
 * OnCmdMsg is the way in that a derived class can extend. DoUpdate sends a CmdUI down the same
 * path and, if no handler settles the enabled state, probes for a command handler instead.
 */
#include "UiCmdTarget.h"

#include "UiControls.h"
#include "UiTypes.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace ui {

// Only records the call, so that DoUpdate does not overrule it. The overrides must set the same
// flag themselves, even when they have no control or action.
void CmdUI::Enable(bool) { m_bEnableChanged = true; }
void CmdUI::SetCheck(int) {}
void CmdUI::SetText(const QString&) {}

void CmdUI::DoUpdate(CmdTarget* target, bool disableIfNoHandler)
{
    if (!target)
        return;
    // Cleared for each run, since an object used twice would otherwise keep the answer of its last
    // update.
    m_bEnableChanged = false;
    CmdMsg msg;
    msg.id = m_nID;
    msg.code = CN_UPDATE_COMMAND_UI;
    msg.cmdUI = this;
    const bool handled = target->OnCmdMsg(msg);
    // A handler may call Enable and still ask for more routing, which ends as not handled; the
    // flag then protects its choice from the default.
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(target->HasCommandHandler(m_nID));
}

void ControlCmdUI::Enable(bool on)
{
    m_bEnableChanged = true;
    if (!control_)
        return;
    // A control that loses the focus by being disabled hands it on first.
    if (!on && control_->hasFocus())
        if (QWidget* next = control_->nextInFocusChain(); next && next != control_)
            next->setFocus(Qt::TabFocusReason);
    if (control_->isEnabled() != on)
        control_->setEnabled(on);
}

void ControlCmdUI::SetCheck(int check)
{
    if (control_)
        SetControlCheck(control_, check);
}

void ControlCmdUI::SetText(const QString& text)
{
    // Setting equal text again would still move an edit's cursor and drop its selection, so it is
    // skipped.
    if (control_ && GetControlText(control_) != text)
        SetControlText(control_, text);
}

void ActionCmdUI::Enable(bool on)
{
    m_bEnableChanged = true;
    if (action_ && action_->isEnabled() != on)
        action_->setEnabled(on);
}

void ActionCmdUI::SetCheck(int check)
{
    if (!action_)
        return;
    if (!action_->isCheckable())
        action_->setCheckable(true);
    // An action has two states only, so 2 (indeterminate) shows as checked.
    if (action_->isChecked() != (check != 0))
        action_->setChecked(check != 0);
}

void ActionCmdUI::SetText(const QString& text)
{
    if (action_ && action_->text() != text)
        action_->setText(text);
}

void CmdTarget::OnCommand(int id, std::function<void()> handler)
{
    // A single id is stored as a range with equal ends, and the wrapper drops the id argument so
    // both kinds of command share one signature.
    entries_.push_back({CN_COMMAND, id, id, [h = std::move(handler)](int) { h(); }, {}, {}});
}

void CmdTarget::OnCommandRange(int first, int last, std::function<void(int)> handler)
{
    entries_.push_back({CN_COMMAND, first, last, std::move(handler), {}, {}});
}

void CmdTarget::OnControl(int code, int id, std::function<void()> handler)
{
    entries_.push_back({code, id, id, [h = std::move(handler)](int) { h(); }, {}, {}});
}

void CmdTarget::OnNotify(int code, int id, std::function<void(Notify&)> handler)
{
    entries_.push_back({code, id, id, {}, std::move(handler), {}});
}

void CmdTarget::OnUpdateCommand(int id, std::function<void(CmdUI&)> handler)
{
    entries_.push_back({CN_UPDATE_COMMAND_UI, id, id, {}, {}, std::move(handler)});
}

void CmdTarget::OnUpdateCommandRange(int first, int last, std::function<void(CmdUI&)> handler)
{
    entries_.push_back({CN_UPDATE_COMMAND_UI, first, last, {}, {}, std::move(handler)});
}

bool CmdTarget::HandleOwn(CmdMsg& msg)
{
    // Handlers registered later (by a derived class) come first.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->code != msg.code || msg.id < it->first || msg.id > it->last)
            continue;
        if (msg.code == CN_UPDATE_COMMAND_UI) {
            if (!it->update || !msg.cmdUI)
                continue;
            // A probe is answered before anything runs, so asking has no side effects.
            if (msg.probe)
                return true;
            msg.cmdUI->m_bContinueRouting = false;
            // Copy: a handler may add entries to this table.
            auto handler = it->update;
            handler(*msg.cmdUI);
            // Returning false lets the caller try further targets; older entries of this table are
            // not tried.
            if (msg.cmdUI->m_bContinueRouting)
                return false;
            return true;
        }
        if (msg.probe)
            return true;
        if (it->notify) {
            // The handler needs an object to refer to. When the sender gave none, a local one
            // carries id and code, and a result set in it goes no further.
            Notify fallback;
            fallback.id = msg.id;
            fallback.code = msg.code;
            auto handler = it->notify;
            handler(msg.notify ? *msg.notify : fallback);
            return true;
        }
        if (it->command) {
            auto handler = it->command;
            handler(msg.id);
            return true;
        }
    }
    return false;
}

bool CmdTarget::OnCmdMsg(CmdMsg& msg)
{
    return HandleOwn(msg);
}

bool CmdTarget::SendCommand(int id, int code)
{
    CmdMsg msg;
    msg.id = id;
    msg.code = code;
    return OnCmdMsg(msg);
}

// Goes through the virtual OnCmdMsg, so handlers reached by an override's routing count too, not
// just this table.
bool CmdTarget::HasCommandHandler(int id)
{
    CmdMsg msg;
    msg.id = id;
    msg.code = CN_COMMAND;
    msg.probe = true;
    return OnCmdMsg(msg);
}

bool CmdTarget::HasUpdateHandlers() const
{
    for (const Entry& e : entries_)
        if (e.code == CN_UPDATE_COMMAND_UI)
            return true;
    return false;
}

}  // namespace ui
