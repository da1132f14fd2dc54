// The cancel check of a child run on the user-interface thread: while it exists it
// watches the application's events for the Esc key, and it handles the events that
// are waiting so that the program stays alive during the run. An Esc key press
// delivered to any object of the application cancels; the key event itself is not
// consumed. The application's quit request cancels too. RequestCancel is the same
// cancel for code (a button, a test).
#pragma once

#include <QObject>

namespace proc {

class EscapeCancel : public QObject {
public:
    EscapeCancel();
    ~EscapeCancel() override;
    EscapeCancel(const EscapeCancel&) = delete;
    EscapeCancel& operator=(const EscapeCancel&) = delete;

    // Handles the events waiting now; true when the run is cancelled.
    bool Pump();
    bool Cancelled() const { return cancelled_; }
    void RequestCancel() { cancelled_ = true; }

    // The newest watch that exists, null when none: a test or a command handler
    // can cancel the run in progress through it.
    static EscapeCancel* Active();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cancelled_ = false;
    EscapeCancel* previous_ = nullptr;
};

}  // namespace proc
