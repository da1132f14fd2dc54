// The balloon popup: fading in and out by its timers, the time-out, the close box,
// closing by mouse move, click and link, the tail, and the shared list of open
// balloons with the Escape key.
#include "UiTestEnvironment.h"

#include "BalloonPopup.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>

namespace {

// Calls the timer handler directly, so no time passes and no event loop runs between the ticks.
// That makes the alpha after a given number of ticks exact.
void Tick(BalloonPopup* b, int timer, int times)
{
    for (int i = 0; i < times; ++i)
        b->OnTimer(timer);
}

// A closed balloon is not destroyed inside the tick itself but once events run, so this lets the
// event loop work until the QPointer turns null or the limit is reached.
bool Gone(const QPointer<BalloonPopup>& b)
{
    return uitest::RunUntil([&] { return b.isNull(); }, 1000);
}

TEST(BalloonPopupTest, FadesInTimesOutAndFadesOut)
{
    // Qt needs its application object before the first widget is made, so this comes first in
    // every test here.
    uitest::App();
    QPointer<BalloonPopup> b = BalloonPopup::Show("Hinweis", "Material gespeichert", QPoint(200, 100), 0, 1000);
    EXPECT_EQ(BalloonPopup::OpenCount(), 1);
    EXPECT_EQ(b->Alpha(), 0);
    Tick(b, BalloonPopup::kFadeInTimer, 10);
    // Each tick adds 25, so ten give 250; the eleventh would give 275 and is held at 255.
    EXPECT_EQ(b->Alpha(), 250);
    Tick(b, BalloonPopup::kFadeInTimer, 1);
    EXPECT_EQ(b->Alpha(), 255);
    Tick(b, BalloonPopup::kTimeoutTimer, 1);
    // The time-out already takes the first step, from 255 to 250. Ten fade-out ticks then reach 0,
    // and the balloon still exists until one more tick ends it.
    EXPECT_EQ(b->Alpha(), 250);
    Tick(b, BalloonPopup::kFadeOutTimer, 10);
    EXPECT_EQ(b->Alpha(), 0);
    ASSERT_FALSE(b.isNull());
    Tick(b, BalloonPopup::kFadeOutTimer, 1);
    EXPECT_TRUE(Gone(b));
    EXPECT_EQ(BalloonPopup::OpenCount(), 0);

    // Without fading: at once open, and gone at the first fade-out tick.
    b = BalloonPopup::Show("", "x", QPoint(200, 100), BalloonPopup::kDisableFadeIn | BalloonPopup::kDisableFadeOut);
    EXPECT_EQ(b->Alpha(), 255);
    b->close();  // a close request starts closing
    Tick(b, BalloonPopup::kFadeOutTimer, 1);
    EXPECT_TRUE(Gone(b));

    // The real timers run it through on their own.
    b = BalloonPopup::Show("", "x", QPoint(200, 100), 0, 50);
    EXPECT_TRUE(uitest::RunUntil([&] { return b.isNull(); }, 3000));
}

TEST(BalloonPopupTest, CloseBoxMouseMoveClickAndLink)
{
    uitest::App();
    QPointer<BalloonPopup> b = BalloonPopup::Show("Titel", "Text", QPoint(200, 100),
                                                  BalloonPopup::kShowCloseButton | BalloonPopup::kDisableFadeIn);
    EXPECT_TRUE(b->TailOnTop());
    EXPECT_EQ(b->ClientRect().top(), 8 + 20);
    const QPoint box = b->CloseBoxRect().center();
    b->MouseMove(box);
    EXPECT_EQ(b->CloseBox(), BalloonPopup::CloseBoxState::Hot);
    b->LeftButtonDown(box);
    EXPECT_EQ(b->CloseBox(), BalloonPopup::CloseBoxState::Pressed);
    b->LeftButtonUp(QPoint(1, 40));  // released outside: stays open
    EXPECT_EQ(b->Alpha(), 255);
    b->LeftButtonDown(box);
    b->LeftButtonUp(box);
    // An alpha of 250 is how these tests see that closing has begun. Press and release must both
    // fall in the box.
    EXPECT_EQ(b->Alpha(), 250);
    delete b;

    b = BalloonPopup::Show("", "x", QPoint(200, 100), BalloonPopup::kCloseOnMouseMove | BalloonPopup::kDisableFadeIn);
    b->SetMouseMoveDistance(20);
    // This point is 10 right of and 10 below the anchor, the next one 30 below it; with a distance
    // of 20 only the second starts closing.
    b->MouseMove(b->mapFromGlobal(QPoint(210, 110)));
    EXPECT_EQ(b->Alpha(), 255);
    b->MouseMove(b->mapFromGlobal(QPoint(200, 130)));
    EXPECT_EQ(b->Alpha(), 250);
    delete b;

    QString opened;
    // The link handler is shared by all balloons. It must be put back before the test ends, since
    // the lambda holds a reference to the local string.
    const auto keep = BalloonPopup::openLink;
    BalloonPopup::openLink = [&](const QString& link) { opened = link; };
    b = BalloonPopup::Show("", "x", QPoint(200, 100), BalloonPopup::kDisableFadeIn, 0, "/tmp/handbuch.pdf");
    b->LeftButtonUp(QPoint(20, 40));
    EXPECT_EQ(opened, "/tmp/handbuch.pdf");
    EXPECT_EQ(b->Alpha(), 250);
    BalloonPopup::openLink = keep;
    delete b;

    b = BalloonPopup::Show("", "x", QPoint(200, 100), BalloonPopup::kCloseOnRButtonUp | BalloonPopup::kDisableFadeIn);
    b->LeftButtonUp(QPoint(20, 40));
    EXPECT_EQ(b->Alpha(), 255);
    b->RightButtonUp();
    EXPECT_EQ(b->Alpha(), 250);
    delete b;
    EXPECT_EQ(BalloonPopup::OpenCount(), 0);
}

TEST(BalloonPopupTest, EscapeClosesEveryOpenBalloon)
{
    uitest::App();
    QPointer<BalloonPopup> a = BalloonPopup::Show("", "a", QPoint(100, 100), BalloonPopup::kDisableFadeIn);
    QPointer<BalloonPopup> b = BalloonPopup::Show("", "b", QPoint(300, 100), BalloonPopup::kDisableFadeIn);
    EXPECT_EQ(BalloonPopup::OpenCount(), 2);
    // The key goes to an unrelated widget, so the balloons must notice Escape without having the
    // focus.
    QWidget other;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &escape);
    EXPECT_EQ(a->Alpha(), 250);
    EXPECT_EQ(b->Alpha(), 250);
    EXPECT_TRUE(uitest::RunUntil([&] { return a.isNull() && b.isNull(); }, 3000));
    EXPECT_EQ(BalloonPopup::OpenCount(), 0);
}

}  // namespace
