// Dialogs from a template: modal (DoModal with its own event loop, Enter = default
// button or OK, Esc = Cancel) or modeless/child (Create). OnInitDialog fills the controls
// by data exchange; OK validates by data exchange before the dialog ends.
#pragma once

#include "UiWnd.h"

class QEventLoop;

namespace ui {

class Dialog : public Wnd {
public:
    explicit Dialog(int templateId = 0, QWidget* parent = nullptr);
    ~Dialog() override;

    // Modal run; returns the value given to EndDialog (IDOK, IDCANCEL ...), or -1 when
    // the dialog could not be created.
    virtual int DoModal();
    // Creates the window (a child when parent is given and child is set, else a
    // modeless top-level window) and runs OnInitDialog.
    bool Create(QWidget* parent = nullptr, bool child = false);
    void EndDialog(int result);
    bool IsModal() const { return loop_ != nullptr; }
    bool IsCreated() const { return created_; }
    int Result() const { return result_; }

    virtual bool OnInitDialog();
    // Own handlers, then the application's (commands and update requests only).
    bool OnCmdMsg(CmdMsg& msg) override;
    virtual void OnOK();
    virtual void OnCancel();
    // Called at every idle pass of the modal loop, before the idle update.
    virtual void OnKickIdle(int count);

    // The owner that a modal run disables (for a dialog without parent: the main window).
    QWidget* Owner() const { return owner_; }

protected:
    bool PreTranslateKey(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Id of the default push button (the template's, or the focused push button).
    int DefaultButtonId() const;
    bool CreateWindowControls();

private:
    QEventLoop* loop_ = nullptr;
    QWidget* owner_ = nullptr;
    int result_ = 0;
    bool created_ = false;
    bool ending_ = false;
};

}  // namespace ui
