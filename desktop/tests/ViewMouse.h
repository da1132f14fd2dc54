// Mouse events at one point of a widget, handed to its top-level window
// through the window system's entry with the times the window system would
// stamp them with: as the user's mouse gives them, not as events sent to the
// widget.
#pragma once

#include <QCoreApplication>
#include <QPointF>
#include <QWidget>
#include <QWindow>

// The window system's mouse entry (QtGui exports it for input injection).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace frametest {

class ViewMouse {
public:
    ViewMouse(QWidget& view, QPointF at) : view_(view), at_(at) {}
    void MoveTo(QPointF at)
    {
        at_ = at;
        Move();
    }
    void Move() { Send(Qt::NoButton, Qt::NoButton, QEvent::MouseMove); }
    // A press and release after a pause of pauseMs since the last event.
    void Click(int pauseMs)
    {
        time_ += pauseMs;
        Send(Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        time_ += 20;
        Send(Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }

private:
    void Send(Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type)
    {
        QWidget* top = view_.window();
        const QPointF local = QPointF(view_.mapTo(top, QPoint(0, 0))) + at_;
        const QPointF global = QPointF(view_.mapToGlobal(QPoint(0, 0))) + at_;
        qt_handleMouseEvent(top->windowHandle(), local, global, state, button, type, Qt::NoModifier, time_);
        QCoreApplication::processEvents();
    }
    QWidget& view_;
    QPointF at_;
    int time_ = 100000;
};

}  // namespace frametest
