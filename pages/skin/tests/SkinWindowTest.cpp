// Skinned windows and controls checked on their grabbed pictures.
#include "UiTestEnvironment.h"

#include "CQZVSkinPropertySheet.h"
#include "SkinBars.h"
#include "SkinButton.h"
#include "SkinColor.h"
#include "SkinDialog.h"
#include "SkinFormView.h"
#include "SkinFormViewWithSheet.h"
#include "SkinGroupBox.h"
#include "SkinPropertyPage.h"
#include "SkinResources.h"
#include "SkinSliderCtrl.h"
#include "SkinTabCtrl.h"
#include "UiDataExchange.h"
#include "UiDialogTemplate.h"
#include "UiResources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPalette>

#include <utility>
#include <vector>

using namespace ui;
using uitest::PixelAt;
using uitest::Rgb;

namespace {

// COLORREF packs red in the lowest byte, unlike QRgb, so system and skin colours are taken apart
// here before they are compared with grabbed pixels.
Rgb ToRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

class SkinTest : public ::testing::Test {
protected:
    // The application object comes first because windows and pictures depend on it. The size check
    // is fatal: with an empty tile TileAt would divide by zero, and a fatal failure in SetUp keeps
    // the test body from running.
    void SetUp() override
    {
        uitest::App();
        RegisterSkinResources();
        RegisterSkinClasses();
        tile = LoadBitmapResource(IDB_SKIN_TILE);
        ASSERT_EQ(tile.size(), QSize(86, 45));
    }
    // The expected background at a window position, for tiles laid from the window's top left
    // corner. With the 86 x 45 tile, (100, 50) falls on tile pixel (14, 5). Pass coordinates of
    // the window that draws the tile, not of a control on it.
    Rgb TileAt(int x, int y) const { return PixelAt(tile, x % tile.width(), y % tile.height()); }
    QImage tile;
};

TEST_F(SkinTest, DialogTilesItsBackgroundAndCutsTheLastTiles)
{
    RegisterDialogTemplate({950, "Kacheln", QSize(200, 100), {}});
    // The first size needs three tiles each way with the last ones cut, as 200 / 86 and 100 / 45
    // both lie between 2 and 3. The second is smaller than a single tile.
    for (QSize size : {QSize(200, 100), QSize(50, 30)}) {
        SkinDialog dialog(950);
        dialog.Create();
        EXPECT_EQ(dialog.SetBackgroundBitmap(IDB_SKIN_TILE), 1);
        dialog.resize(size);
        const QImage picture = dialog.grab().toImage();
        for (int y = 0; y < size.height(); y += 7)
            for (int x = 0; x < size.width(); x += 9)
                ASSERT_EQ(PixelAt(picture, x, y), TileAt(x, y)) << x << "," << y;
        // Id 0 removes the tile and still counts as success, 1. An unknown id gives 0, and the
        // dialog then shows the plain button face.
        EXPECT_EQ(dialog.SetBackgroundBitmap(0), 1);
        EXPECT_FALSE(dialog.Tile().Loaded());
        EXPECT_EQ(dialog.SetBackgroundBitmap(99999), 0);
        EXPECT_EQ(PixelAt(dialog.grab().toImage(), 3, 3), ToRgb(GetSysColor(COLOR_BTNFACE)));
    }
}

TEST_F(SkinTest, ReadOnlyAndDisabledEditsShowTheTile)
{
    RegisterDialogTemplate({948, "Werte", QSize(200, 100),
                            {rc::EditText(5, QRect(10, 10, 80, 22), WS_DISABLED),
                             rc::EditText(6, QRect(10, 40, 80, 22), ES_READONLY),
                             rc::EditText(7, QRect(10, 70, 80, 22))}});
    SkinDialog dialog(948);
    dialog.Create();
    dialog.SetBackgroundBitmap(IDB_SKIN_TILE);
    const QImage picture = dialog.grab().toImage();
    // The sample points lie inside the edits, which have no text. The tile must continue the
    // dialog's pattern, so dialog coordinates are used: (60, 51) is tile pixel (60, 6), not a
    // position counted from the edit's own corner.
    EXPECT_EQ(PixelAt(picture, 60, 21), TileAt(60, 21));
    EXPECT_EQ(PixelAt(picture, 60, 51), TileAt(60, 51));
    // The editable field is the counterexample: it keeps its white background.
    EXPECT_EQ(PixelAt(picture, 60, 81), (Rgb{255, 255, 255}));
}

TEST_F(SkinTest, FormViewPlacesItsImage)
{
    RegisterDialogTemplate({951, "Form", QSize(120, 80), {}});
    // The override records the size of the picture the view hands over, which shows below that it
    // is the client size and not the image size.
    struct Form : public SkinFormView {
        Form() : SkinFormView(951) {}
        void OnDrawBackground(const QImage& picture) override { seen = picture.size(); }
        QSize seen;
    } form;
    form.CreateView(nullptr);
    form.resize(120, 80);
    form.OnInitialUpdate();
    QImage image(160, 100, QImage::Format_ARGB32);
    // Red and green hold the pixel's own coordinates, so a colour read from the view tells which
    // point of the image is shown there.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            image.setPixel(x, y, qRgb(x, y, 7));
    // The form view reports success as 0, whereas the dialog's SetBackgroundBitmap reports it as
    // 1.
    EXPECT_EQ(form.SetBackgroundImage(image), 0);
    // Mode 13 is refused with code 2 and the placement stays at 0.
    EXPECT_EQ(form.SetBackgroundMode(13, true), 2);
    EXPECT_EQ(form.Placement(), 0);
    EXPECT_EQ(form.SetBackgroundMode(1, true), 0);
    // Larger than the client: centred at (-20, -10), its middle part shows.
    QImage picture = form.grab().toImage();
    // (120 - 160) / 2 = -20 and (80 - 100) / 2 = -10, so client (0, 0) shows image pixel (20, 10)
    // and client (119, 79) shows (139, 89).
    EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb{20, 10, 7}));
    EXPECT_EQ(PixelAt(picture, 119, 79), (Rgb{139, 89, 7}));
    EXPECT_EQ(form.seen, QSize(120, 80));
    // In mode 11 the client's last pixel shows the image's last pixel, (159, 99).
    form.SetBackgroundMode(11, true);
    picture = form.grab().toImage();
    EXPECT_EQ(PixelAt(picture, 119, 79), (Rgb{159, 99, 7}));

    EXPECT_EQ(form.SetBackgroundBitmap(IDB_SKIN_TILE), 0);
    // Mode 0 repeats the picture as tiles: (100, 50) is tile pixel (14, 5).
    EXPECT_EQ(form.SetBackgroundMode(0, true), 0);
    picture = form.grab().toImage();
    EXPECT_EQ(PixelAt(picture, 100, 50), TileAt(100, 50));
    // A bitmap that cannot be loaded gives 1. After the next initial update the view has no image,
    // fitting to it still returns 0, and the placement reads 1 although mode 0 was set above.
    EXPECT_EQ(form.SetBackgroundBitmap(99999), 1);
    form.OnInitialUpdate();
    EXPECT_FALSE(form.HasBackgroundImage());
    EXPECT_EQ(form.FitToImage(false), 0);
    EXPECT_EQ(form.Placement(), 1);
}

// A skinned dialog with one button bound as a member.
class ButtonDialog : public SkinDialog {
public:
    ButtonDialog() : SkinDialog(952) {}
    // The ids are those of template 952, which SkinButtonTest registers; the dialog cannot be
    // created without that fixture.
    void DoDataExchange(DataExchange& dx) override
    {
        DDX_Control(dx, 10, button);
        DDX_Control(dx, 11, icon);
        DDX_Control(dx, 12, bitmap);
        DDX_Control(dx, 20, radioA);
        DDX_Control(dx, 21, radioB);
        DDX_Control(dx, 22, check);
    }
    // Gives the buttons their different looks: a coloured flat button, one with an icon, one with
    // a bitmap face, and three with a pair of icons for their two states. The tests rely on the
    // hover colours set here.
    bool OnInitDialog() override
    {
        SkinDialog::OnInitDialog();
        SetBackgroundBitmap(IDB_SKIN_TILE);
        // Raises the hover background by 30 per channel, the source of the lighter colour that the
        // look test expects.
        button.ShiftColor(SkinOwnerDrawButton::BTNST_COLOR_BK_IN, 30);
        button.SetColor(SkinOwnerDrawButton::BTNST_COLOR_FG_IN, RGB(0, 128, 0));
        button.SetAlwaysTrack(true);
        icon.SetupIconGreenText(242);
        bitmap.SetupBitmap(255);
        radioA.SetupIconPairFrameless(264, 265);
        radioB.SetupIconPairFrameless(264, 265);
        check.SetupIconPairFrameless(272, 273);
        return true;
    }
    SkinButton button, icon, bitmap, radioA, radioB, check;
};

class SkinButtonTest : public SkinTest {
protected:
    void SetUp() override
    {
        // The base fixture registers the skin's resources and loads the tile before the dialog
        // template is added.
        SkinTest::SetUp();
        RegisterDialogTemplate({952, "Knöpfe", QSize(260, 140),
                                {rc::PushButton(10, "OK", QRect(20, 20, 75, 23)),
                                 rc::PushButton(11, " Weiter", QRect(110, 20, 90, 36)),
                                 rc::PushButton(12, "Abbrechen", QRect(20, 70, 75, 23)),
                                 rc::RadioButton(20, "A", QRect(110, 70, 50, 20), WS_GROUP),
                                 rc::RadioButton(21, "B", QRect(170, 70, 50, 20)),
                                 rc::CheckBox(22, "C", QRect(110, 100, 60, 20), WS_GROUP)}});
    }
    // Counts the pixels of an area that satisfy a test. Where text or an icon falls exactly
    // depends on font and drawing, so the tests compare such counts with limits instead of naming
    // single pixels. QRect's right and bottom belong to the rectangle, hence the <= in both loops.
    static int CountPixels(const QImage& image, const QRect& area, const std::function<bool(Rgb)>& match)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (match(PixelAt(image, x, y)))
                    ++n;
        return n;
    }
};

TEST_F(SkinButtonTest, NormalHotPressedAndDisabledLooks)
{
    ButtonDialog dialog;
    dialog.Create();
    SkinButton& b = dialog.button;
    // The bound member itself must be the dialog's control 10, otherwise the checks below would
    // examine a button that is not on screen.
    ASSERT_EQ(dialog.GetDlgItem(10), &b);
    const QRect r = b.geometry();
    const Rgb face = ToRgb(GetSysColor(COLOR_BTNFACE));
    // The button face (212, 208, 200) plus the shift of 30 set in OnInitDialog.
    const Rgb lighter{242, 238, 230};
    const Rgb white{255, 255, 255}, shadow{128, 128, 128};
    // A tolerant test for the hover text colour RGB(0, 128, 0), since smoothed letters also
    // contain mixed shades.
    auto isGreen = [](Rgb p) { return p.g > 90 && p.r < 80 && p.b < 80; };

    QImage picture = dialog.grab().toImage();
    // Four pixels in from the corner lies past the border and away from the centred text, so this
    // reads the plain fill.
    EXPECT_EQ(PixelAt(picture, r.left() + 4, r.top() + 4), face);
    EXPECT_EQ(PixelAt(picture, r.left(), r.top()), face);  // flat: no border
    EXPECT_EQ(CountPixels(picture, r, isGreen), 0);

    // The hover is made by a sent event, which is handled before sendEvent returns, so no real
    // pointer is needed.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    ASSERT_TRUE(b.IsHover());
    picture = dialog.grab().toImage();
    EXPECT_EQ(PixelAt(picture, r.left() + 4, r.top() + 4), lighter);
    EXPECT_EQ(PixelAt(picture, r.left(), r.top()), white);
    EXPECT_EQ(PixelAt(picture, r.right(), r.bottom()), shadow);
    EXPECT_GT(CountPixels(picture, r, isGreen), 5);

    // Pressing swaps the two edge colours, dark at the top left and white at the bottom right,
    // while the hover fill stays.
    b.setDown(true);
    picture = dialog.grab().toImage();
    EXPECT_EQ(PixelAt(picture, r.left() + 4, r.top() + 4), lighter);
    EXPECT_EQ(PixelAt(picture, r.left(), r.top()), shadow);
    EXPECT_EQ(PixelAt(picture, r.right(), r.bottom()), white);

    b.setDown(false);
    // Disabling also ends the hover although no leave event was sent; otherwise the button would
    // keep its raised edge and green text.
    b.setEnabled(false);
    EXPECT_FALSE(b.IsHover());
    picture = dialog.grab().toImage();
    EXPECT_EQ(PixelAt(picture, r.left() + 4, r.top() + 4), face);
    EXPECT_EQ(PixelAt(picture, r.left(), r.top()), face);
    // The text twice, in the highlight colour and in the shadow colour over it.
    EXPECT_GT(CountPixels(picture, r, [](Rgb p) { return p.r == p.g && p.g == p.b && p.r < 170; }), 5);
    EXPECT_EQ(CountPixels(picture, r, isGreen), 0);
    // No nearly black pixel may remain, which rules out the ordinary text colour under the
    // disabled drawing.
    EXPECT_EQ(CountPixels(picture, r, [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; }), 0);
}

TEST_F(SkinButtonTest, DisabledIconIsGreyAndTransparentButtonShowsTheTile)
{
    ButtonDialog dialog;
    dialog.Create();
    const QRect iconArea = dialog.icon.geometry();
    // Counts pixels whose green exceeds red by more than 60. Grey has equal channels and never
    // matches, so a count of 0 means the button lost its colour.
    auto colouredIconPixels = [&](const QImage& picture) {
        return CountPixels(picture, iconArea, [](Rgb p) { return p.g > p.r + 60; });
    };
    EXPECT_GT(colouredIconPixels(dialog.grab().toImage()), 20);
    dialog.icon.setEnabled(false);
    EXPECT_EQ(colouredIconPixels(dialog.grab().toImage()), 0);
    const QImage grey = dialog.icon.OutIcon();
    EXPECT_EQ(qRed(grey.pixel(16, 16)), qGreen(grey.pixel(16, 16)));
    // Enabling brings the colours back, so the grey icon must be kept beside the original and not
    // replace it.
    dialog.icon.setEnabled(true);
    EXPECT_GT(colouredIconPixels(dialog.grab().toImage()), 20);

    // The bitmap's key-coloured corner shows the dialog's tile under the button.
    const QRect r = dialog.bitmap.geometry();
    // The face leaves the button at 75 x 23, the size in the template.
    EXPECT_EQ(r.size(), QSize(75, 23));
    EXPECT_EQ(PixelAt(dialog.grab().toImage(), r.left(), r.top()), TileAt(r.left(), r.top()));
    // A picture handed over replaces the copy.
    QImage red(dialog.size(), QImage::Format_ARGB32);
    // The picture is as large as the dialog, so the button's rectangle lies within it wherever the
    // button stands.
    red.fill(qRgb(200, 0, 0));
    EXPECT_EQ(dialog.bitmap.CaptureBackground(&red), 0);
    EXPECT_EQ(PixelAt(dialog.grab().toImage(), r.left(), r.top()), (Rgb{200, 0, 0}));
    // The plain button draws its own opaque face and refuses a background with code 5.
    EXPECT_EQ(dialog.button.CaptureBackground(&red), 5);
}

TEST_F(SkinButtonTest, ABitmapFaceOfAnotherWidthKeepsItsEndsAndKeyedCorners)
{
    ButtonDialog dialog;
    dialog.Create();
    SkinButton& b = dialog.bitmap;
    // The text goes first, since its position changes with the width and would spoil the
    // comparison of the faces.
    dialog.SetDlgItemText(12, QString());
    b.SetupBitmap(255);
    const QImage natural = b.grab().toImage();
    // One width is below and one above the natural 75 pixels, so the face is both shortened and
    // lengthened.
    for (int width : {50, 120}) {
        b.SetupBitmapWidth(255, width);
        ASSERT_EQ(b.size(), QSize(width, natural.height())) << width;
        const QImage picture = b.grab().toImage();
        // The corners show what is under the button, never the key colour.
        EXPECT_EQ(CountPixels(picture, picture.rect(), [](Rgb p) { return p.r > 240 && p.g < 20 && p.b > 240; }), 0)
            << width;
        // Both ends look as on the face of its own width (between the corners,
        // which show the background under the button).
        for (int y = 5; y < natural.height() - 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // The left end is compared from the left edge and the right end from the right
                // edge: at width 120 and x = 0, column 119 must equal column 74 of the natural
                // face. The checks are fatal, so a wrong face reports one pixel instead of
                // hundreds.
                ASSERT_EQ(PixelAt(picture, x, y), PixelAt(natural, x, y)) << width << " " << x << "," << y;
                ASSERT_EQ(PixelAt(picture, width - 1 - x, y), PixelAt(natural, natural.width() - 1 - x, y))
                    << width << " " << x << "," << y;
            }
    }
}

TEST_F(SkinButtonTest, RadioCheckAndSetterCodes)
{
    ButtonDialog dialog;
    dialog.Create();
    EXPECT_TRUE(dialog.radioA.IsRadio());
    EXPECT_TRUE(dialog.check.IsCheckBox());
    // Both radio buttons belong to one group, which starts at 20 with WS_GROUP and ends before the
    // check box, the next control with that style. Checking the second must therefore clear the
    // first.
    dialog.radioA.click();
    EXPECT_TRUE(dialog.radioA.IsChecked());
    dialog.radioB.click();
    EXPECT_TRUE(dialog.radioB.IsChecked());
    EXPECT_FALSE(dialog.radioA.IsChecked());
    dialog.radioB.click();  // a click toggles, also a checked radio
    EXPECT_FALSE(dialog.radioB.IsChecked());
    dialog.check.click();
    // The state is shared in both directions: the dialog sees a click on the button, and the
    // button sees a change made through the dialog.
    EXPECT_EQ(dialog.IsDlgButtonChecked(22), 1);
    dialog.CheckDlgButton(22, 0);
    EXPECT_FALSE(dialog.check.IsChecked());
    dialog.button.SetCheck(1);  // a push button keeps no check state
    EXPECT_FALSE(dialog.button.IsChecked());

    SkinButton& b = dialog.button;
    // Setters return 0 on success and a code for the kind of error otherwise. Colour index 6 is
    // one past the last of the six colours, and a shift of 256 is more than a channel can move.
    EXPECT_EQ(b.SetAlign(5), 4);
    EXPECT_EQ(b.SetPressedStyle(3), 6);
    EXPECT_EQ(b.SetColor(6, 0), 3);
    EXPECT_EQ(b.ShiftColor(0, 256), 5);
    EXPECT_EQ(b.LoadIcons(99999, 0), 1);
    EXPECT_EQ(b.SetBitmaps(99999, 0, 0, 0), 1);
    // The shift is limited for the whole colour, not per channel, which keeps the differences
    // between channels. Red 250 has room for 5, so 30 becomes 5 and 100 goes to 105, not 130.
    b.SetColor(0, RGB(250, 100, 100));
    EXPECT_EQ(b.ShiftColor(0, 30), 0);
    COLORREF c = 0;
    EXPECT_EQ(b.GetColor(0, c), 0);
    EXPECT_EQ(c, RGB(255, 105, 105));
    // The same holds downwards: the smallest channel, 10, limits -30 to -10, giving 0, 90, 90.
    b.SetColor(0, RGB(10, 100, 100));
    b.ShiftColor(0, -30);
    b.GetColor(0, c);
    EXPECT_EQ(c, RGB(0, 90, 90));
}

// A change of the system colours puts the six colours back to their defaults.
TEST_F(SkinButtonTest, SystemColourChangeResetsTheColours)
{
    ButtonDialog dialog;
    dialog.Create();
    SkinButton& b = dialog.button;
    COLORREF c = 0;
    b.GetColor(SkinOwnerDrawButton::BTNST_COLOR_FG_IN, c);
    // The text colour must differ from black at the start, or the wait for 0 below would succeed
    // before any reset.
    ASSERT_EQ(c, RGB(0, 128, 0));
    b.SetColor(SkinOwnerDrawButton::BTNST_COLOR_BK_FOCUS, RGB(1, 2, 3));

    // The palette belongs to the whole application, so the old one is kept to be put back for the
    // tests that follow.
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Button, QColor(10, 20, 30));
    QApplication::setPalette(changed);
    // The change reaches the button as a posted event.
    ASSERT_TRUE(uitest::RunUntil([&] { return b.GetColor(SkinOwnerDrawButton::BTNST_COLOR_FG_IN, c) == 0 && c == 0; },
                                 10000));
    QApplication::setPalette(before);
    // Backgrounds have the even indices and text colours the odd ones, which is why the parity
    // picks the system colour. The loop also covers the colours this dialog did not change.
    for (int i = 0; i < SkinOwnerDrawButton::BTNST_MAX_COLORS; ++i) {
        ASSERT_EQ(b.GetColor(i, c), 0);
        EXPECT_EQ(c, GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT)) << "colour " << i;
    }
}

// A push button with a menu tells the callback's window before the menu opens.
TEST_F(SkinButtonTest, MenuCallbackIsToldBeforeTheMenuOpens)
{
    class CallbackWindow : public QWidget {
    public:
        bool event(QEvent* e) override
        {
            // The type is compared first; the static_cast below is valid for that event type
            // alone, and other events go to QWidget.
            if (e->type() != SkinMenuCallbackEvent::Type()) return QWidget::event(e);
            const auto* told = static_cast<SkinMenuCallbackEvent*>(e);
            // The values are copied out, because the event is gone once it has been handled.
            calls.push_back({told->message, told->parameter});
            menuShown = told->menu;
            // The menu closes again once it runs.
            QMetaObject::invokeMethod(told->menu, &QMenu::close, Qt::QueuedConnection);
            return true;
        }
        std::vector<std::pair<int, long>> calls;
        QMenu* menuShown = nullptr;
    };
    ButtonDialog dialog;
    dialog.Create();
    QMenu menu;
    menu.addAction(QStringLiteral("Eins"))->setData(33001);
    CallbackWindow window;
    dialog.button.SetMenu(&menu, &dialog);
    EXPECT_EQ(dialog.button.SetMenuCallback(&window, 0x8001, 42), 0);
    // The close is queued and not called directly: when the window is told, the menu is not open
    // yet, so a direct close would have no effect and the menu would then stay open. Queued, it
    // runs inside the menu's event loop.
    dialog.button.click();
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0], (std::pair<int, long>{0x8001, 42}));
    // The event carries the very menu given to SetMenu, so a receiver could still change its
    // entries before they are shown.
    EXPECT_EQ(window.menuShown, &menu);
    EXPECT_FALSE(menu.isVisible());
}

class MaterialPage : public SkinPropertyPage {
public:
    explicit MaterialPage(int templateId) : SkinPropertyPage(templateId) {}
    bool OnInitDialog() override
    {
        // The tile is loaded before the base class initialises the page.
        SetBackgroundBitmap(IDB_SKIN_TILE);
        return SkinPropertyPage::OnInitDialog();
    }
};

class SkinnedSheet : public CQZVSkinPropertySheet {
public:
    // Adding pages gives them their order and tabs but no windows; a page gets its window when it
    // is first needed, as the checks on the third page show.
    SkinnedSheet() : first(953), second(954), third(955)
    {
        AddPage(&first);
        AddPage(&second);
        AddPage(&third);
    }
    bool OnInitDialog() override
    {
        CQZVSkinPropertySheet::OnInitDialog();
        tab.SetBackgroundBitmap(IDB_SKIN_TILE);
        // From here on the member tab stands in for the sheet's own tab control with id 0x3020,
        // and GetTabControl returns it.
        SubclassDlgItem(0x3020, &tab);
        SetBackgroundBitmap(IDB_SKIN_TILE);
        return true;
    }
    SkinTabCtrl tab;
    MaterialPage first, second, third;
};

TEST_F(SkinTest, TabControlPaintsFrameAndTabs)
{
    RegisterDialogTemplate({953, "Ja/Nein", QSize(200, 120), {}});
    RegisterDialogTemplate({954, "Verhältnisse", QSize(200, 120), {}});
    RegisterDialogTemplate({955, "Winkel", QSize(200, 120), {}});
    // Frame 57 marks the place for the sheet; the other three templates supply the pages and, by
    // their titles, the tab texts.
    RegisterDialogTemplate({956, "Konfigurieren", QSize(330, 230), {rc::Frame(57, QRect(10, 10, 300, 200))}});
    SkinDialog host(956);
    host.Create();
    host.SetBackgroundBitmap(IDB_SKIN_TILE);
    SkinnedSheet sheet;
    sheet.Create(&host);
    sheet.setGeometry(host.GetDlgItemRect(57));
    ASSERT_EQ(sheet.GetTabControl(), &sheet.tab);
    ASSERT_EQ(sheet.tab.GetItemCount(), 3);
    EXPECT_EQ(sheet.tab.GetItemText(1), QStringLiteral("Verhältnisse"));
    EXPECT_EQ(sheet.tab.GetCurSel(), 0);

    // The tab control is grabbed by itself, so pixels and TileAt both count from its own top left
    // corner.
    const QImage picture = sheet.tab.grab().toImage();
    const QRect display = sheet.tab.DisplayRect();
    // The frame's top line runs two pixels above the display rectangle.
    const int frameTop = display.top() - 2;
    const QRect t0 = sheet.tab.GetItemRect(0), t1 = sheet.tab.GetItemRect(1);
    EXPECT_EQ(PixelAt(picture, 0, display.top() + 10), ToRgb(SkinTabCtrl::FrameLight()));
    EXPECT_EQ(PixelAt(picture, picture.width() - 1, display.top() + 10), ToRgb(SkinTabCtrl::FrameDark()));
    EXPECT_EQ(PixelAt(picture, 10, picture.height() - 1), ToRgb(SkinTabCtrl::FrameDark()));
    // Under a tab that is not selected the frame line stays visible; this is the contrast to the
    // next check.
    EXPECT_EQ(PixelAt(picture, t1.right() - 20, frameTop), ToRgb(SkinTabCtrl::FrameLight()));
    // The selected tab is drawn last and covers the frame line under it with the tile.
    EXPECT_EQ(PixelAt(picture, t0.left() + 5, frameTop), TileAt(t0.left() + 5, frameTop));
    // Edges: selected left white, right Darken(white, 0.75); others right Darken(Darken(face, 0.9), 0.75).
    EXPECT_EQ(PixelAt(picture, t0.left(), t0.top() + 6), (Rgb{255, 255, 255}));
    // 255 * 0.75 = 191.25, cut to 191.
    EXPECT_EQ(PixelAt(picture, t0.right(), t0.top() + 6), (Rgb{191, 191, 191}));
    // The face's red 212 * 0.9 = 190.8 is cut to 190, then 190 * 0.75 = 142.5 to 142. Cutting
    // after both steps matters: a single step of 0.675 would give 143.
    EXPECT_EQ(PixelAt(picture, t1.right(), t1.top() + 6), (Rgb{142, 140, 135}));
    EXPECT_EQ(PixelAt(picture, t1.left(), t1.top() + 6), (Rgb{255, 255, 255}));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(t1.center()), QPointF(t1.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The press sends the control its one message and switches the page. The second page gets its
    // window by that, while the third, not visited yet, still has none.
    QApplication::sendEvent(&sheet.tab, &press);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.tab.CopyDataCount(), 1);
    EXPECT_TRUE(sheet.second.HasWindow());
    EXPECT_FALSE(sheet.third.HasWindow());
}

TEST_F(SkinTest, PlaceSheetLaysOutEveryPageAndKeepsTheActiveOne)
{
    RegisterDialogTemplate({953, "Ja/Nein", QSize(200, 120), {}});
    RegisterDialogTemplate({954, "Verhältnisse", QSize(200, 120), {}});
    RegisterDialogTemplate({955, "Winkel", QSize(200, 120), {}});
    RegisterDialogTemplate({959, "Panel", QSize(240, 300), {rc::Frame(1422, QRect(5, 40, 229, 200))}});
    SkinFormViewWithSheet form(959);
    form.CreateView(nullptr);
    form.resize(240, 300);
    SkinnedSheet sheet;
    ASSERT_TRUE(form.CreateSheet(&form, &sheet));
    // WS_EX_CONTROLPARENT lets the Tab key reach the controls inside the nested window.
    EXPECT_TRUE(ControlExStyle(&form) & WS_EX_CONTROLPARENT);
    sheet.SetActivePage(1);
    // The third page has not been shown, so it proves below that PlaceSheet creates missing page
    // windows.
    EXPECT_FALSE(sheet.third.HasWindow());
    form.PlaceSheet(&sheet, 1422);
    EXPECT_EQ(sheet.geometry(), form.GetDlgItemRect(1422));
    // Laying out the pages must not leave another one active than the page chosen before.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    for (SkinPropertyPage* page : {static_cast<SkinPropertyPage*>(&sheet.first), static_cast<SkinPropertyPage*>(&sheet.second),
                                   static_cast<SkinPropertyPage*>(&sheet.third)}) {
        EXPECT_TRUE(page->HasWindow());
        // Pages share one rectangle of the sheet, including those that are hidden at the moment.
        EXPECT_EQ(page->geometry(), sheet.PageRect());
    }
    form.PlaceSheet(&sheet, 9999);  // no such placeholder: nothing happens
    EXPECT_EQ(sheet.geometry(), form.GetDlgItemRect(1422));
}

TEST_F(SkinTest, CheckNumericTextTakesDigitsPointsAndMinus)
{
    RegisterDialogTemplate({949, "Zahl", QSize(200, 100), {rc::EditText(5, QRect(5, 5, 60, 20))}});
    SkinDialog dialog(949);
    dialog.Create();
    // Starts at a value that none of the texts gives, so a write to it shows.
    float value = -1.0f;
    // The arguments are the new text, the last accepted text, the value to fill and the edit's id.
    // An accepted text is converted into the value.
    EXPECT_TRUE(dialog.CheckNumericText(QStringLiteral("12.5"), QStringLiteral("1"), value, 5));
    EXPECT_FLOAT_EQ(value, 12.5f);
    dialog.SetDlgItemText(5, QStringLiteral("12a"));
    // A refused text is replaced in the edit by the last accepted one, and the value keeps its
    // 12.5.
    EXPECT_FALSE(dialog.CheckNumericText(QStringLiteral("12a"), QStringLiteral("12"), value, 5));
    EXPECT_EQ(dialog.GetDlgItemText(5), QStringLiteral("12"));
    EXPECT_FLOAT_EQ(value, 12.5f);
    dialog.SetDlgItemText(5, QString());
    // An empty text is refused as well but not replaced, so the user can clear the field and type
    // anew.
    EXPECT_FALSE(dialog.CheckNumericText(QString(), QStringLiteral("12"), value, 5));
    EXPECT_EQ(dialog.GetDlgItemText(5), QString());
    // The character test alone: a lone minus converts to 0, "1.2.3" to 1.2.
    EXPECT_TRUE(dialog.CheckNumericText(QStringLiteral("-"), QString(), value, 5));
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_TRUE(dialog.CheckNumericText(QStringLiteral("1.2.3"), QString(), value, 5));
    EXPECT_FLOAT_EQ(value, 1.2f);
}

TEST_F(SkinTest, SliderChannelShowsTheTileAndKeepsItsCopy)
{
    RegisterDialogTemplate({957, "Schieber", QSize(200, 80), {rc::Slider(70, QRect(20, 20, 120, 30))}});
    struct SliderDialog : public SkinDialog {
        SliderDialog() : SkinDialog(957) {}
        void DoDataExchange(DataExchange& dx) override { DDX_Control(dx, 70, slider); }
        bool OnInitDialog() override
        {
            SkinDialog::OnInitDialog();
            SetBackgroundBitmap(IDB_SKIN_TILE);
            slider.SetRange(0, 100);
            // The position at the end of the range moves the thumb to the right, away from the
            // sample points at the left.
            slider.SetPos(100);
            return true;
        }
        SkinSliderCtrl slider;
    } dialog;
    dialog.Create();
    QImage picture = dialog.grab().toImage();
    EXPECT_TRUE(dialog.slider.HasBackgroundCopy());
    // The points lie near the corners of the slider's rectangle, clear of channel and thumb, and
    // are given in dialog coordinates: the copy must continue the dialog's pattern.
    for (QPoint p : {QPoint(21, 21), QPoint(30, 22), QPoint(22, 48)})
        EXPECT_EQ(PixelAt(picture, p.x(), p.y()), TileAt(p.x(), p.y())) << p.x() << "," << p.y();
    // The copy is not renewed when the window changes; the slider keeps its picture.
    dialog.SetBackgroundBitmap(0);
    picture = dialog.grab().toImage();
    EXPECT_EQ(PixelAt(picture, 21, 21), TileAt(21, 21));
    // The dialog itself has lost its tile, so the slider's pixel above can come from nowhere but
    // its copy.
    EXPECT_EQ(PixelAt(picture, 5, 5), ToRgb(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(SkinTest, GroupBoxLeavesTheGapOfItsTextAndStatusBarShowsLockKeys)
{
    // Box 80 tests an empty text, box 81 a text wider than its 60 pixels.
    RegisterDialogTemplate({958, "Gruppe", QSize(200, 120),
                            {rc::GroupBox(80, "", QRect(10, 10, 150, 80)),
                             rc::GroupBox(81, "Sehr lange Überschrift", QRect(10, 95, 60, 20), BS_RIGHT)}});
    struct GroupDialog : public SkinDialog {
        GroupDialog() : SkinDialog(958) {}
        void DoDataExchange(DataExchange& dx) override
        {
            DDX_Control(dx, 80, empty);
            DDX_Control(dx, 81, right);
        }
        SkinGroupBox empty, right;
    } dialog;
    dialog.Create();
    EXPECT_EQ(dialog.empty.TextLeft(), 10);
    const int blanks = dialog.fontMetrics().horizontalAdvance(QStringLiteral("  "));
    const QImage picture = dialog.empty.grab().toImage();
    const int top = dialog.empty.TopLine();
    // Left and right of the gap the top line is drawn in the shadow colour. An empty text still
    // leaves a gap from 10 on, about as wide as two blanks.
    EXPECT_EQ(PixelAt(picture, 5, top), (Rgb{128, 128, 128}));
    EXPECT_EQ(PixelAt(picture, 10 + blanks + 3, top), (Rgb{128, 128, 128}));
    EXPECT_NE(PixelAt(picture, 10 + blanks / 2, top), (Rgb{128, 128, 128}));
    // Aligned to the right, the text ends inside the box and is too long for it, so it starts left
    // of the box's own edge.
    EXPECT_LT(dialog.right.TextLeft(), 0);

    SkinStatusBar bar;
    // Pane 0 is the separator, so the Caps Lock indicator examined below is pane 1.
    const int ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    ASSERT_TRUE(bar.SetIndicators(ids, 3));
    EXPECT_EQ(bar.SetBackgroundBitmap(IDB_SKIN_TILE), 1);
    bar.resize(400, 22);
    EXPECT_EQ(bar.sizeHint().height() >= 20, true);
    // Two pixels are taken off on each side to leave the pane's border out of the count.
    const QRect cap = bar.GetItemRect(1).adjusted(2, 2, -2, -2);
    auto darkPixels = [&](const QImage& image) {
        int n = 0;
        for (int y = cap.top(); y <= cap.bottom(); ++y)
            for (int x = cap.left(); x <= cap.right(); ++x)
                if (qGray(image.pixel(x, y)) < 90)
                    ++n;
        return n;
    };
    // The state is set explicitly, so the result does not hang on the real keyboard. It is shared
    // by the process, which is why the test switches it off again at the end.
    SetLockKeyState(LOCK_CAPS, false);
    QImage shot = bar.grab().toImage();
    EXPECT_EQ(darkPixels(shot), 0);
    EXPECT_EQ(PixelAt(shot, bar.GetItemRect(1).left(), bar.GetItemRect(1).top()), (Rgb{128, 128, 128}));
    SetLockKeyState(LOCK_CAPS, true);
    EXPECT_GT(darkPixels(bar.grab().toImage()), 5);
    SetLockKeyState(LOCK_CAPS, false);
}

TEST_F(SkinTest, DropDownToolBarTakesTheChosenItem)
{
    // The 0 stands for a separator: it takes position 2 among the items but no picture, so three
    // images serve this bar.
    RegisterToolBarResource(500, {10, 11, 0, 12});
    RegisterToolBarResource(501, {20, 21, 22});
    // Builds a strip of 24 x 24 cells, one per colour from left to right, in the form
    // ImageList::Add cuts up.
    auto strip = [](std::initializer_list<QColor> colours) {
        QImage image(24 * static_cast<int>(colours.size()), 24, QImage::Format_ARGB32);
        int i = 0;
        for (const QColor& c : colours) {
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    image.setPixelColor(24 * i + x, y, c);
            ++i;
        }
        return image;
    };
    // The disabled list gets no images, so the choice below also runs with a list that has nothing
    // to replace.
    ImageList normal(QSize(24, 24)), hot(QSize(24, 24)), disabled(QSize(24, 24));
    normal.Add(strip({Qt::gray, Qt::gray, Qt::gray}));
    hot.Add(strip({Qt::gray, Qt::gray, Qt::gray}));
    ImageList pn(QSize(24, 24)), ph(QSize(24, 24)), pd(QSize(24, 24));
    pn.Add(strip({Qt::red, Qt::green, Qt::blue}));
    ph.Add(strip({Qt::red, Qt::green, Qt::blue}));
    pd.Add(strip({Qt::red, Qt::green, Qt::blue}));

    SkinDropDownToolBar bar;
    ASSERT_TRUE(bar.LoadToolBarWithDropDowns(500));
    EXPECT_FALSE(bar.LoadToolBar(99999));
    // The bar works on the caller's lists through these pointers: they must outlive their use by
    // the bar, and a chosen item changes them directly, as the check on normal shows.
    bar.SetImageList(&normal);
    bar.SetHotImageList(&hot);
    bar.SetDisabledImageList(&disabled);
    bar.SetBackgroundBitmap(IDB_SKIN_TILE);
    bar.AddDropDown(1, 501, IDB_SKIN_TILE, 0x401, &pn, &ph, &pd);
    EXPECT_EQ(bar.PaletteOf(11), 501);
    // Takes the third item of palette 501: button 1 gets id 22 and the blue image, and PaletteOf
    // finds the palette under the new id.
    bar.SelectItem(1, 2);
    EXPECT_EQ(bar.GetItemID(1), 22);
    EXPECT_EQ(bar.PaletteOf(22), 501);
    const QImage image = normal.Image(1);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue));
    // The palette image is blue throughout, yet the lower right corner of the button's copy comes
    // out red.
    EXPECT_EQ(image.pixelColor(23, 23), QColor(255, 0, 0));
    bar.SelectItem(1, 7);  // no such item: nothing changes
    EXPECT_EQ(bar.GetItemID(1), 22);
    // The drop-down button is wider by its arrow part.
    EXPECT_EQ(bar.GetItemRect(1).width(), bar.GetItemRect(0).width() + 14);

    // Painting: hot frame, lifted image, separator line, drop-down arrow and split line.
    bar.resize(200, 40);
    bar.SetHotItem(0);
    const QImage shot = bar.ButtonArea()->grab().toImage();
    const QRect r0 = bar.GetItemRect(0), r1 = bar.GetItemRect(1);
    // The hot button has its frame at the outer edge, tile up to three pixels in, and its image
    // from the fourth.
    EXPECT_EQ(PixelAt(shot, r0.left(), r0.top()), (Rgb{128, 128, 128}));
    EXPECT_EQ(PixelAt(shot, r0.left() + 3, r0.top() + 3), TileAt(r0.left() + 3, r0.top() + 3));
    EXPECT_EQ(PixelAt(shot, r0.left() + 4, r0.top() + 4), (Rgb{160, 160, 164}));  // Qt::gray, lifted
    const QRect sep = bar.GetItemRect(2);
    // The separator is drawn in the middle of its item, in the button-face colour with luminance
    // lowered by 15 percent.
    EXPECT_EQ(PixelAt(shot, (sep.left() + sep.right() + 1) / 2 - 1, sep.top() + 5),
              ToRgb(AdjustHls(GetSysColor(COLOR_BTNFACE), -15, 0)));
    // QRect's right() is left + width - 1; the drawing counts from the edge one past it, so the
    // edge is computed from the width.
    const int right = r1.left() + r1.width(), mid = (r1.top() + r1.top() + r1.height()) / 2;
    // The arrow is centred in the 14 pixels of the arrow part, 7 from the edge.
    EXPECT_EQ(PixelAt(shot, right - 7, mid + 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(shot, right - 7, mid - 1), (Rgb{0, 0, 0}));
    bar.SetHotItem(1);
    const QImage hotShot = bar.ButtonArea()->grab().toImage();
    // The split line stands where the arrow part begins, 14 pixels from the edge, and is read here
    // while the button is hot.
    EXPECT_EQ(PixelAt(hotShot, right - 14, mid + 3), (Rgb{128, 128, 128}));

    SkinDockBar top(IDB_SKIN_TILE, true);
    EXPECT_GE(top.sizeHint().height(), 32);
}

}  // namespace
