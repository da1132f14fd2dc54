// The colour reset of the Farben menu on the OpenGL view of a real display:
// the document's background colours go back to their defaults.
#include "DeckOnScreen.h"
#include "CDrevantoDoc.h"
#include "FrameIds.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(FrameColourTest, ResetPutsTheDefaultBackgroundBack)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::DeckOnScreen screen("drevanto-colours");
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    QApplication::processEvents();
    CDrevantoDoc& doc = *frame.Document();
    for (int gradient : {0, 1}) {
        doc.m_gradientBackground = gradient;
        for (int i = 0; i < 3; ++i)
            doc.m_backgroundTop[i] = doc.m_backgroundBottom[i] = 0.9f;
        frame.SendCommand(frameid::kResetColours);
        EXPECT_FLOAT_EQ(doc.m_backgroundTop[2], 120.0f / 255.0f) << gradient;
        EXPECT_FLOAT_EQ(doc.m_backgroundBottom[2], gradient ? 215.0f / 255.0f : 120.0f / 255.0f) << gradient;
    }
    frame.close();
}
