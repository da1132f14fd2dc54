// A frame window closed as the user closes it (its title bar's close, which
// reaches it as close()): it closes when its OnClose lets it, and stays open
// when OnClose keeps it (a save the user cancelled).
#include "UiTestEnvironment.h"

#include "UiDocView.h"

#include <gtest/gtest.h>

namespace {

class KeepingFrame : public ui::FrameWnd {
public:
    void OnClose() override
    {
        ++asked;
        if (!keep) ui::FrameWnd::OnClose();
    }
    bool keep = true;
    int asked = 0;
};

TEST(FrameCloseTest, TheWindowsCloseGoesThroughOnClose)
{
    uitest::App();
    KeepingFrame frame;
    frame.show();
    ASSERT_TRUE(uitest::RunUntil([&] { return frame.isVisible(); }));
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.asked, 1);
    frame.keep = false;
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.asked, 2);
}

}  // namespace
