// The tab control's placement of tabs and page area, on top and along the right edge,
// and the picture it paints of tabs standing on the right.
#include "UiTestEnvironment.h"

#include "UiControls.h"
#include "UiTabCtrl.h"
#include "UiTypes.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr unsigned kRightTabs = ui::TCS_MULTILINE | ui::TCS_VERTICAL | ui::TCS_RIGHT;

struct Tabs {
    explicit Tabs(unsigned style, QSize size, std::initializer_list<const char*> texts)
    {
        ui::SetControlStyle(&tab, style);
        tab.resize(size);
        for (const char* text : texts)
            tab.InsertItem(tab.GetItemCount(), QString::fromUtf8(text));
    }
    ui::TabCtrl tab;
};

// The bounding box of the pixels of one colour inside an area of a picture.
QRect PixelsOf(const QImage& picture, const QRect& area, QRgb colour)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

TEST(TabCtrlTest, TabsStandOnTopOrInAColumnAlongTheRightEdge)
{
    uitest::App();
    const QSize size(300, 200);
    Tabs top(ui::TCS_MULTILINE, size, {"1", "2", "3"});
    Tabs right(kRightTabs, size, {"1", "2", "3"});
    EXPECT_FALSE(top.tab.TabsOnRight());
    ASSERT_TRUE(right.tab.TabsOnRight());
    // The right edge alone (tabs at the bottom in other systems) keeps the tabs on top.
    Tabs rightOnly(ui::TCS_RIGHT, size, {"1"});
    EXPECT_FALSE(rightOnly.tab.TabsOnRight());

    // On top: a row from the left; the page area below it.
    const QRect t0 = top.tab.GetItemRect(0), t1 = top.tab.GetItemRect(1);
    EXPECT_EQ(t0.topLeft(), QPoint(2, 2));
    EXPECT_EQ(t1.left(), t0.right() + 1);
    EXPECT_EQ(t1.top(), t0.top());
    EXPECT_GT(top.tab.DisplayRect().top(), t0.bottom());
    EXPECT_EQ(top.tab.DisplayRect().right(), size.width() - 5);

    // On the right: a column from the top, as wide as a row is high, touching the right edge
    // but for 2 pixels; the page area fills the rest of the control on their left.
    const int h = right.tab.GetItemRect(0).width();
    for (int i = 0; i < 3; ++i) {
        const QRect r = right.tab.GetItemRect(i);
        EXPECT_EQ(r.width(), h) << i;
        EXPECT_EQ(r.right(), size.width() - 3) << i;
        EXPECT_EQ(r.top(), i == 0 ? 2 : right.tab.GetItemRect(i - 1).bottom() + 1) << i;
        EXPECT_EQ(right.tab.HitTest(r.center()), i) << i;
    }
    EXPECT_EQ(h, t0.height());
    EXPECT_EQ(right.tab.RowCount(), 1);
    const QRect page = right.tab.DisplayRect();
    EXPECT_EQ(page, QRect(4, 4, size.width() - 8 - h, size.height() - 8));
    EXPECT_LT(page.right(), right.tab.GetItemRect(0).left());
    EXPECT_EQ(right.tab.HitTest(page.center()), -1);
    // The window around a page area is the control again.
    EXPECT_EQ(right.tab.AdjustRect(true, page), right.tab.rect());
}

TEST(TabCtrlTest, RightTabsThatDoNotFitTheHeightOpenASecondColumn)
{
    uitest::App();
    // Fixed tabs of 50 pixels: two fit a height of 130, the third opens the next column.
    Tabs right(kRightTabs | ui::TCS_FIXEDWIDTH, QSize(300, 130), {"Diagramm", "Optionen", "Werkstoff"});
    right.tab.SetItemSize(QSize(50, 0));
    ASSERT_EQ(right.tab.RowCount(), 2);
    const QRect first = right.tab.GetItemRect(0), last = right.tab.GetItemRect(2);
    EXPECT_EQ(first.right(), 297);
    EXPECT_EQ(last.right(), first.left() - 1);
    EXPECT_EQ(last.top(), 2);
    EXPECT_LT(right.tab.DisplayRect().right(), last.left());
    EXPECT_EQ(right.tab.AdjustRect(true, right.tab.DisplayRect()), right.tab.rect());
    // The layout follows a taller control and a change of style.
    right.tab.resize(300, 400);
    EXPECT_EQ(right.tab.RowCount(), 1);
    ui::SetControlStyle(&right.tab, ui::TCS_MULTILINE);
    EXPECT_EQ(right.tab.GetItemRect(0).topLeft(), QPoint(2, 2));
    EXPECT_GT(right.tab.GetItemRect(0).width(), right.tab.GetItemRect(0).height());
}

TEST(TabCtrlTest, RightTabsPaintTheirTextTurnedAndThePageFrameBesideThem)
{
    uitest::App();
    Tabs right(kRightTabs, QSize(300, 200), {"Diagramm", "Optionen"});
    const QImage picture = right.tab.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect selected = right.tab.GetItemRect(0);
    ASSERT_GT(selected.height(), selected.width());
    // The selected tab's black text reads top to bottom: taller than wide, inside its tab.
    const QRect text = PixelsOf(picture, selected, qRgb(0, 0, 0));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GT(text.height(), 2 * text.width());
    EXPECT_TRUE(selected.contains(text));
    // Tab edges: lit on top (the selected tab stands out 2 pixels at both ends), dark on the outer side.
    EXPECT_EQ(uitest::PixelAt(picture, selected.center().x(), selected.top() - 2), (uitest::Rgb{255, 255, 255}));
    EXPECT_EQ(uitest::PixelAt(picture, selected.right(), selected.center().y()), (uitest::Rgb{64, 64, 64}));
    // The page frame's right line runs beside the tabs, below the last one.
    const int frameRight = right.tab.DisplayRect().right() + 4;
    const int below = right.tab.GetItemRect(1).bottom() + 10;
    EXPECT_EQ(uitest::PixelAt(picture, frameRight, below), (uitest::Rgb{64, 64, 64}));
    EXPECT_EQ(uitest::PixelAt(picture, frameRight - 20, 0), (uitest::Rgb{255, 255, 255}));
    // Nothing of a tab is painted across the top of the page area.
    EXPECT_TRUE(PixelsOf(picture, QRect(10, 1, frameRight - 20, 20), qRgb(0, 0, 0)).isEmpty());
}
