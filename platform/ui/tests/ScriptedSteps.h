// Runs the steps of an on-screen test one after the other, each when the one
// before it is done (a step returns false to be asked again while the event loop
// runs); a watchdog closes every window after 30 s so that a stuck step ends
// the test instead of hanging it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class ScriptedSteps {
public:
    explicit ScriptedSteps(std::vector<std::function<bool()>> steps) : steps_(std::move(steps))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (next_ < steps_.size() && steps_[next_]())
                ++next_;
        });
        poll_.start(20);
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
        });
        watchdog_.start(30000);
    }
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
    QTimer poll_;
    QTimer watchdog_;
};
