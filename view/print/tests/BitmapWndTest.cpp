// The bitmap window: its scroll bars by the picture's size, scrolling and the
// grey window with "File not found." for a file that cannot be read.
#include "CBitmapWnd.h"

#include "TempDir.h"
#include "UiTestEnvironment.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

using view::CBitmapWnd;

namespace {

// A white picture with a red 10 x 10 square in its top left corner, so that one pixel read there
// tells whether the picture is drawn and starts at the origin.
QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 10, 10, Qt::red);
    return image;
}

}  // namespace

TEST(BitmapWnd, ScrollBarsByThePictureSize)
{
    // Qt needs its application object before the first widget is made.
    uitest::App();
    QWidget parent;
    CBitmapWnd wnd;
    ASSERT_TRUE(wnd.Create(QRect(0, 0, 200, 150), &parent));
    const int bar = wnd.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case {
        int w, h;
        bool horizontal, vertical;
    } cases[] = {{100, 80, false, false},
                 {300, 80, true, false},
                 {100, 400, false, true},
                 // Only slightly narrower but taller: the vertical bar takes the width away.
                 {200 - bar / 2, 400, true, true}};
    // One window takes all the sizes in turn, so a bar left from the case before fails too: 100 x
    // 400 must hide the horizontal bar that 300 x 80 showed.
    for (const Case& c : cases) {
        wnd.SetBitmap(Picture(c.w, c.h));
        // The parent is never shown, so isVisible() would be false for both bars in every case;
        // isHidden() tells a bar's own state.
        EXPECT_EQ(!wnd.HorizontalBar()->isHidden(), c.horizontal) << c.w << " x " << c.h;
        EXPECT_EQ(!wnd.VerticalBar()->isHidden(), c.vertical) << c.w << " x " << c.h;
        EXPECT_EQ(wnd.ClientRect().width(), 200 - (c.vertical ? bar : 0));
        EXPECT_EQ(wnd.ClientRect().height(), 150 - (c.horizontal ? bar : 0));
        // The picture at the top left, grey beside a small one.
        EXPECT_EQ(QColor(wnd.Memory().pixel(2, 2)), QColor(Qt::red));
        if (!c.horizontal) {
            // At 100 x 400 column 199 lies right of the client rectangle, so Memory() has to span
            // the window's full width, not just the client's.
            EXPECT_EQ(QColor(wnd.Memory().pixel(199, 2)), QColor(128, 128, 128));
        }
    }
}

TEST(BitmapWnd, ScrollingStaysInsideThePicture)
{
    uitest::App();
    QWidget parent;
    CBitmapWnd wnd;
    ASSERT_TRUE(wnd.Create(QRect(0, 0, 200, 150), &parent));
    wnd.SetBitmap(Picture(500, 100));
    // No vertical bar is expected at this height, so the client stays 200 wide and the limit is
    // 500 - 200 = 300.
    const int limit = 500 - wnd.ClientRect().width();
    const std::pair<int, int> steps[] = {{CBitmapWnd::SB_LINEDOWN, 1}, {CBitmapWnd::SB_PAGEDOWN, 21},
                                         {CBitmapWnd::SB_BOTTOM, 22},  {CBitmapWnd::SB_LINEUP, 21},
                                         {CBitmapWnd::SB_PAGEUP, 1},   {CBitmapWnd::SB_TOP, 0},
                                         {CBitmapWnd::SB_PAGEUP, 0},   {CBitmapWnd::SB_ENDSCROLL, 0}};
    // Each step starts from the offset the last one left: 0 + 1 = 1, + 20 = 21, + 1 = 22, then
    // back by 1, 20 and 1 to 0, where a further page up stays.
    for (const auto& [code, offset] : steps) {
        wnd.OnScroll(true, code);
        EXPECT_EQ(wnd.Offset().x(), offset) << code;
    }
    // A position far past the end is cut to the limit, and the bar's value follows the offset.
    wnd.OnScroll(true, CBitmapWnd::SB_THUMBTRACK, 10000);
    EXPECT_EQ(wnd.Offset().x(), limit);
    EXPECT_EQ(wnd.HorizontalBar()->value(), limit);
    // The vertical bar is not shown: its scrolls change nothing.
    wnd.OnScroll(false, CBitmapWnd::SB_PAGEDOWN);
    EXPECT_EQ(wnd.Offset().y(), 0);
}

TEST(BitmapWnd, MissingFileLeavesTheWindowGreyWithItsText)
{
    uitest::App();
    const testsupport::TempDir dir("bitmapwnd");
    QWidget parent;
    CBitmapWnd wnd;
    ASSERT_TRUE(wnd.Create(QRect(0, 0, 200, 150), &parent));
    wnd.LoadBitmapFile(QString::fromStdString((dir.path() / "none.bmp").string()));
    EXPECT_TRUE(wnd.HorizontalBar()->isHidden());
    EXPECT_EQ(QColor(wnd.Memory().pixel(199, 149)), QColor(128, 128, 128));
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) dark += qGray(wnd.Memory().pixel(x, y)) < 60;
    // The grey ground has a level of 128, so pixels below 60 can only come from the text.
    EXPECT_GT(dark, 0);
    // A real file shows.
    const QString file = QString::fromStdString((dir.path() / "p.bmp").string());
    ASSERT_TRUE(Picture(50, 40).save(file));
    wnd.LoadBitmapFile(file);
    EXPECT_EQ(QColor(wnd.Memory().pixel(2, 2)), QColor(Qt::red));
}
