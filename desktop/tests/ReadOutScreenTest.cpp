// The result read-out under the cursor on the example cup on the X display
// (Xvfb): clicks on one spot of the shown thinning, slow and as a double
// click, through the window system as the mouse gives them; run at a scale
// factor of 1, 1.25 and 1.5.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CMainFrame.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "ResultData.h"
#include "SkinBars.h"
#include "UiTestEnvironment.h"
#include "ViewMouse.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using frametest::ExampleOnScreen;
using frametest::kLimitMs;
using Mouse = frametest::ViewMouse;

}  // namespace

// The read-out of a spot stays with every click on it, slow or as fast as a
// double click: each click is the probe point again, not a second pick that
// takes the first back.
TEST(ReadOutScreen, ClicksOnOneSpotKeepTheReadOut)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    ExampleOnScreen screen("readout-clicks", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    frame.SendCommand(frameid::kThinning);
    ASSERT_TRUE(uitest::RunUntil([&] { return screen.Doc().m_partModel->m_results != nullptr; }, kLimitMs));
    ASSERT_FALSE(screen.Picture().isNull());
    view::CDrevantoView& view = screen.View();
    const auto readOut = [&] { return frame.m_wndPromptBar->GetPaneText(0).toStdString(); };
    const int slow = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200;
    const int fast = 60;
    // Off the view's centre, on the cup's bottom.
    const QPoint spot(view.width() / 2 + 12, view.height() / 2 + 9);
    Mouse mouse(view, spot);
    mouse.Move();
    ASSERT_TRUE(uitest::RunUntil([&] { return readOut().rfind("Ausdünnung =", 0) == 0; }, kLimitMs)) << readOut();
    const std::string first = readOut();
    // The probe point is in the drawing's pixels, y from the bottom, on a scaled screen too.
    const qreal ratio = view.devicePixelRatioF();
    // Run on a scaled screen as well (QT_SCALE_FACTOR set): the drawing's pixels are then not the widget's.
    if (const char* scale = std::getenv("QT_SCALE_FACTOR")) ASSERT_DOUBLE_EQ(ratio, std::atof(scale));
    const std::array<int, 2> probe{static_cast<int>(spot.x() * ratio),
                                   static_cast<int>(view.height() * ratio) - static_cast<int>(spot.y() * ratio)};
    for (const int pause : {slow, slow, slow, fast, fast, fast, slow, fast}) {
        mouse.Click(pause);
        ASSERT_FALSE(screen.Picture().isNull());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(readOut(), first) << "after a click " << pause << " ms after the last";
        EXPECT_EQ(screen.Doc().m_partModel->m_results->probePoint, probe);
        // The cursor over the spot again reads the same.
        mouse.Move();
        EXPECT_TRUE(uitest::RunUntil([&] { return readOut() == first; }, kLimitMs))
            << "moved after a click " << pause << " ms after the last: " << readOut();
    }
}

