/*
 * Gives an owner-drawn button its preset looks through the base class's setters for images,
 * alignment, pressed style and colours. Each setup sets only the traits its look needs and does
 * not itself reset the others, so the order matters when one look is applied over another. After
 * an icon setup, OnEnable exchanges the icons whenever the enabled state changes, working from the
 * icon id the base class remembers.
 */
#include "SkinButton.h"

#include "SkinColor.h"
#include "UiResources.h"

#include <QPainter>

#include <algorithm>

using namespace ui;

SkinButton::SkinButton(QWidget* parent) : SkinOwnerDrawButton(parent) {}

void SkinButton::SetupBitmap(int bitmapId)
{
    SetBitmaps(bitmapId, RGB(255, 0, 255), 0, 0);
    SetAlign(ST_ALIGN_OVERLAP);
    SetPressedStyle(BTNST_PRESSED_LEFTRIGHT);
    SetColor(BTNST_COLOR_FG_IN, RGB(52, 52, 120));
    SetColor(BTNST_COLOR_FG_OUT, RGB(0, 0, 0));
    SetDrawFlatFocus(true);
    SizeToContent();
    SetTransparent();
}

void SkinButton::SetupBitmapWidth(int bitmapId, int width)
{
    SetupBitmap(bitmapId);
    const QImage face = ui::LoadBitmapResource(bitmapId);
    // The ends are at most 6 pixels and at most half the face. For a face 80 wide and a width of
    // 120, both ends keep 6 pixels and the middle 68 are stretched to 108.
    const int end = std::min(6, face.width() / 2);
    // With no face, or no room for a middle, the button keeps the look SetupBitmap has just given
    // it.
    if (face.isNull() || width <= 2 * end)
        return;
    QImage sized(width, face.height(), face.format());
    QPainter p(&sized);
    p.drawImage(QPoint(0, 0), face, QRect(0, 0, end, face.height()));
    p.drawImage(QRect(end, 0, width - 2 * end, face.height()), face,
                QRect(end, 0, face.width() - 2 * end, face.height()));
    p.drawImage(QPoint(width - end, 0), face, QRect(face.width() - end, 0, end, face.height()));
    p.end();
    SetBitmapImages(sized, RGB(255, 0, 255), QImage(), 0);
    // Needed a second time, since SetupBitmap sized the button to the original face.
    SizeToContent();
}

void SkinButton::SetupBitmapFrameless(int bitmapId)
{
    SetBitmaps(bitmapId, RGB(255, 0, 255), 0, 0);
    SetAlign(ST_ALIGN_OVERLAP);
    SetPressedStyle(BTNST_PRESSED_NONE);
    SetColor(BTNST_COLOR_FG_IN, RGB(0, 0, 0));
    SetColor(BTNST_COLOR_FG_OUT, RGB(0, 0, 0));
    SizeToContent();
    SetDrawBorder(false);
    // The flag is written directly here, so the repaint is requested by hand.
    transparent_ = false;
    update();
}

void SkinButton::SetupIconFrameless(int iconId)
{
    LoadIcons(iconId, iconId);
    ShiftColor(BTNST_COLOR_BK_IN, 30);
    SetAlign(ST_ALIGN_OVERLAP);
    SetPressedStyle(BTNST_PRESSED_NONE);
    SetColor(BTNST_COLOR_FG_IN, RGB(0, 0, 0));
    SetTransparent();
    SetDrawBorder(false);
}

void SkinButton::SetupIconGreenText(int iconId)
{
    LoadIcons(iconId, iconId);
    ShiftColor(BTNST_COLOR_BK_IN, 30);
    SetAlign(ST_ALIGN_HORIZ_RIGHT);
    SetColor(BTNST_COLOR_FG_IN, RGB(0, 128, 0));
    SetTransparent();
}

void SkinButton::SetupIconLeftGreenText(int iconId)
{
    LoadIcons(iconId, iconId);
    ShiftColor(BTNST_COLOR_BK_IN, 30);
    SetAlign(ST_ALIGN_HORIZ);
    SetColor(BTNST_COLOR_FG_IN, RGB(0, 128, 0));
    SetTransparent();
}

void SkinButton::SetupTextFrameless()
{
    ShiftColor(BTNST_COLOR_BK_IN, 30);
    SetAlign(ST_ALIGN_OVERLAP_LEFT);
    SetColor(BTNST_COLOR_FG_IN, RGB(0, 0, 0));
    SetPressedStyle(BTNST_PRESSED_NONE);
    SetDrawBorder(false);
    SetTransparent();
}

void SkinButton::SetupIconPair(int inIconId, int outIconId)
{
    LoadIcons(inIconId, outIconId);
    ShiftColor(BTNST_COLOR_BK_IN, 30);
    SetAlign(ST_ALIGN_HORIZ);
    SetColor(BTNST_COLOR_FG_IN, RGB(0, 0, 0));
    SetTransparent();
}

void SkinButton::SetupIconPairFrameless(int inIconId, int outIconId)
{
    SetupIconPair(inIconId, outIconId);
    SetDrawBorder(false);
}

void SkinButton::ShowDisabledIcons()
{
    if (!iconIn_.isNull()) {
        const QImage greyIn = GreyIconCopy(iconIn_);
        // Without a separate out icon, the in icon's grey copy serves both states.
        const QImage greyOut = GreyIconCopy(iconOut_.isNull() ? iconIn_ : iconOut_);
        SetIconHandles(greyIn, greyOut, 1);
    }
    SetPressedStyle(BTNST_PRESSED_NONE);
    SetDrawBorder(false);
}

void SkinButton::ShowEnabledIcons(int inIconId, int outIconId)
{
    // Loads from the resources again, as the grey copies cannot give the colours back. The border
    // is switched on too, even if the earlier look was frameless.
    LoadIcons(inIconId, outIconId);
    SetPressedStyle(BTNST_PRESSED_NONE);
    SetDrawBorder(true);
}

void SkinButton::SetFocusAsDefault()
{
    // Both flags are set before the focus moves, so a repaint caused by the move already sees
    // them.
    default_ = true;
    focused_ = true;
    setFocus(Qt::OtherFocusReason);
}

void SkinButton::OnEnable(bool enabled)
{
    SkinOwnerDrawButton::OnEnable(enabled);
    if (iconIn_.isNull() || checkBox_ || radio_ || RememberedInIcon() == 0)
        return;
    // Both branches start from the remembered id, so repeated switching does not build on an
    // already altered picture.
    if (enabled)
        LoadIcons(RememberedInIcon(), 0);
    else
        LoadIcons(RememberedInIcon(), -2);
}
