/*
 * Watches form a chain: each remembers the one that was active before it and puts it back when it
 * ends. An application-wide event filter sets a flag that nothing here clears, and Pump returns
 * that flag.
 */
#include "EscapeCancel.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace proc {

namespace {
EscapeCancel* g_active = nullptr;
}

EscapeCancel::EscapeCancel() : previous_(g_active)
{
    g_active = this;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

EscapeCancel::~EscapeCancel()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (g_active == this)
        g_active = previous_;
}

EscapeCancel* EscapeCancel::Active() { return g_active; }

bool EscapeCancel::Pump()
{
    // Without an application there are no events to handle; only a RequestCancel can then change
    // the answer.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return cancelled_;
}

bool EscapeCancel::eventFilter(QObject* watched, QEvent* event)
{
    // The program being asked to quit ends the run as well; the event goes on.
    if (event->type() == QEvent::Quit ||
        (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape))
        cancelled_ = true;
    return QObject::eventFilter(watched, event);
}

}  // namespace proc
