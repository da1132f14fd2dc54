/*
 * Drives EscapeCancel with events posted to a plain QObject, which shows that the filter on the
 * application sees events meant for other objects. Posted events wait in the queue, so nothing is
 * cancelled until Pump or processEvents delivers them.
 */
#include "EscapeCancel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

QCoreApplication& App()
{
    // QCoreApplication keeps referring to argc and argv, so they must live as long as it does. The
    // one instance is shared by all tests and never deleted.
    static int argc = 1;
    static char name[] = "proctest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

void PostKey(QObject* receiver, int key)
{
    // The event queue takes ownership of the event, so it must come from new.
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

TEST(EscapeCancel, EscKeyPressToAnyObjectCancelsAndOtherKeysDoNot)
{
    App();
    QObject receiver;
    proc::EscapeCancel cancel;
    EXPECT_FALSE(cancel.Pump());
    PostKey(&receiver, Qt::Key_Return);
    PostKey(&receiver, Qt::Key_Space);
    EXPECT_FALSE(cancel.Pump());
    PostKey(&receiver, Qt::Key_Escape);
    EXPECT_TRUE(cancel.Pump());
    EXPECT_TRUE(cancel.Cancelled());
}

TEST(EscapeCancel, QuitRequestCancels)
{
    App();
    QObject receiver;
    proc::EscapeCancel cancel;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Quit));
    EXPECT_TRUE(cancel.Pump());
}

TEST(EscapeCancel, PumpRunsTimersSoAScriptedEscArrivesDuringARun)
{
    App();
    QObject receiver;
    proc::EscapeCancel cancel;
    int fired = 0;
    QTimer::singleShot(0, &receiver, [&] {
        ++fired;
        PostKey(&receiver, Qt::Key_Escape);
    });
    bool cancelled = false;
    // The timer's Esc may need a further round to be delivered; the limit ends the loop if it
    // never is.
    for (int i = 0; i < 100 && !cancelled; ++i)
        cancelled = cancel.Pump();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(cancelled);
}

TEST(EscapeCancel, ActiveIsTheNewestWatchAndRequestCancelIsTheCodeHook)
{
    App();
    EXPECT_EQ(proc::EscapeCancel::Active(), nullptr);
    proc::EscapeCancel outer;
    {
        proc::EscapeCancel inner;
        EXPECT_EQ(proc::EscapeCancel::Active(), &inner);
        proc::EscapeCancel::Active()->RequestCancel();
        EXPECT_TRUE(inner.Pump());
        EXPECT_FALSE(outer.Cancelled());
    }
    EXPECT_EQ(proc::EscapeCancel::Active(), &outer);
    // The outer watch is the active one again and sees the next Esc.
    QObject receiver;
    PostKey(&receiver, Qt::Key_Escape);
    // Not Pump: the filter sets the flag whoever runs the events.
    QCoreApplication::processEvents();
    EXPECT_TRUE(outer.Cancelled());
}

}  // namespace
