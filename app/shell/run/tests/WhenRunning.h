// Acts on the child run in progress once a condition holds: the check polls in
// the event loop that the run pumps, so the action happens during the run
// however slowly the child starts on a loaded machine, and never after a fixed
// time.
#pragma once

#include "EscapeCancel.h"

#include <QTimer>

#include <functional>
#include <utility>

namespace runtest {

class WhenRunning {
public:
    // act(run) once, when a run watches for Esc and ready() holds.
    WhenRunning(std::function<bool()> ready, std::function<void(proc::EscapeCancel&)> act)
        : ready_(std::move(ready)), act_(std::move(act))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            proc::EscapeCancel* run = proc::EscapeCancel::Active();
            if (!run || !ready_())
                return;
            poll_.stop();
            done_ = true;
            act_(*run);
        });
        poll_.start(5);
    }
    WhenRunning(const WhenRunning&) = delete;
    WhenRunning& operator=(const WhenRunning&) = delete;

    bool Done() const { return done_; }

private:
    std::function<bool()> ready_;
    std::function<void(proc::EscapeCancel&)> act_;
    QTimer poll_;
    bool done_ = false;
};

}  // namespace runtest
