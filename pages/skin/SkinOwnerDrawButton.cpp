/*
 * Draws push buttons, check boxes and radio buttons with an icon or keyed bitmap, a title, own
 * colours and an optional see-through background. Setters store state, return 0 or an error number
 * and mostly ask for a repaint. PreSubclassWindow reads the kind from the control style before
 * replacing it with the owner-drawn one; mouse, focus and click handlers then change the hover,
 * check and menu flags. paintEvent derives the pressed, focused and disabled flags from these
 * first, because its drawing helpers read them, then paints background, edge, image, title and
 * focus mark in that order.
 */
#include "SkinOwnerDrawButton.h"

#include "SkinBackground.h"
#include "SkinColor.h"
#include "UiResources.h"
#include "UiStringTable.h"
#include "UiWnd.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QUrl>

using namespace ui;

namespace {

// A rectangle with an exclusive right and bottom, as the drawing code reasons in.
struct Box {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    // QRect::right() is left + width - 1, so the edges are built from the sizes: a rectangle 75
    // wide at 0 gives right 75, not 74.
    static Box From(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
};

// The top and left lines stop one pixel short, which leaves the top-right and bottom-left corners
// to the second colour. In a 10 by 6 rectangle at 0 the top line covers x 0 to 8 and the right
// line fills x 9 over the full height.
void Draw3dRect(QPainter& dc, const QRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    const int x = r.left(), y = r.top(), cx = r.width(), cy = r.height();
    dc.fillRect(QRect(x, y, cx - 1, 1), ToQColor(topLeft));
    dc.fillRect(QRect(x, y, 1, cy - 1), ToQColor(topLeft));
    dc.fillRect(QRect(x + cx - 1, y, 1, cy), ToQColor(bottomRight));
    dc.fillRect(QRect(x, y + cy - 1, cx, 1), ToQColor(bottomRight));
}

}  // namespace

SkinOwnerDrawButton::SkinOwnerDrawButton(QWidget* parent) : QAbstractButton(parent)
{
    SetDefaultColors(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
}

SkinOwnerDrawButton::~SkinOwnerDrawButton()
{
    FreeResources();
}

// Drops icons and bitmaps together. Both image setters call it first, so a button holds one kind
// at a time and a failed load leaves it with no image.
void SkinOwnerDrawButton::FreeResources(bool)
{
    iconIn_ = iconOut_ = QImage();
    bitmapIn_ = bitmapOut_ = maskIn_ = maskOut_ = QImage();
}

// An out id of -2 asks for a grey copy of the in icon as the resting picture, 0 for no resting
// picture, and other values name an icon that must load. With -2 the stored out id keeps its
// former value.
int SkinOwnerDrawButton::LoadIcons(int inIconId, int outIconId)
{
    iconIdIn_ = inIconId;
    if (outIconId != -2)
        iconIdOut_ = outIconId;
    const QImage in = LoadIconResource(inIconId);
    QImage out;
    if (outIconId != 0 && outIconId != -2)
        out = LoadIconResource(outIconId);
    return SetIconHandles(in, out, outIconId == -2 ? -2 : (outIconId == 0 ? 0 : 1));
}

// outMode tells a missing out icon from an unwanted one: with 0 a null outIcon is ignored, with -2
// the grey copy is made, and with other values a null outIcon clears everything and returns 1.
int SkinOwnerDrawButton::SetIconHandles(const QImage& inIcon, const QImage& outIcon, int outMode)
{
    FreeResources();
    if (inIcon.isNull()) {
        update();
        return 1;
    }
    iconIn_ = inIcon.convertToFormat(QImage::Format_ARGB32);
    if (outMode == -2) {
        iconOut_ = GreyIconCopy(iconIn_);
    } else if (outMode != 0) {
        if (outIcon.isNull()) {
            FreeResources();
            update();
            return 1;
        }
        iconOut_ = outIcon.convertToFormat(QImage::Format_ARGB32);
    }
    update();
    return 0;
}

int SkinOwnerDrawButton::SetBitmaps(int inBitmapId, COLORREF inKey, int outBitmapId, COLORREF outKey)
{
    const QImage in = LoadBitmapResource(inBitmapId);
    QImage out;
    if (outBitmapId != 0) {
        out = LoadBitmapResource(outBitmapId);
        // Caught here because SetBitmapImages takes a null out image to mean that no second bitmap
        // is wanted, and would report success.
        if (out.isNull()) {
            FreeResources();
            update();
            return 1;
        }
    }
    return SetBitmapImages(in, inKey, out, outKey);
}

int SkinOwnerDrawButton::SetBitmapImages(const QImage& in, COLORREF inKey, const QImage& out, COLORREF outKey)
{
    FreeResources();
    if (in.isNull()) {
        update();
        return 1;
    }
    bitmapIn_ = in;
    keyIn_ = inKey;
    // MakeKeyMask also blackens the key-coloured pixels, so it works on the member and the
    // caller's image stays unchanged. Bitmap and mask belong together and are replaced as a pair.
    maskIn_ = MakeKeyMask(bitmapIn_, inKey);
    if (maskIn_.isNull()) {
        FreeResources();
        return 2;
    }
    if (!out.isNull()) {
        bitmapOut_ = out;
        keyOut_ = outKey;
        maskOut_ = MakeKeyMask(bitmapOut_, outKey);
        if (maskOut_.isNull()) {
            FreeResources();
            return 2;
        }
    }
    update();
    return 0;
}

int SkinOwnerDrawButton::SetAlign(int align, bool repaint)
{
    if (align < 0 || align > 4)
        return 4;
    align_ = align;
    if (repaint)
        update();
    return 0;
}

// The style becomes an offset in pixels that the image and the title take while a push button is
// down: 1 right and 1 down, none, or 2 down. An unknown style returns 6 and changes nothing.
int SkinOwnerDrawButton::SetPressedStyle(int style, bool repaint)
{
    switch (style) {
    case BTNST_PRESSED_LEFTRIGHT: pressedX_ = 1; pressedY_ = 1; break;
    case BTNST_PRESSED_NONE: pressedX_ = 0; pressedY_ = 0; break;
    case BTNST_PRESSED_TOPBOTTOM: pressedX_ = 0; pressedY_ = 2; break;
    default: return 6;
    }
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetColor(int index, COLORREF color, bool repaint)
{
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return 3;
    colors_[index] = color;
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::GetColor(int index, COLORREF& color) const
{
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return 3;
    color = colors_[index];
    return 0;
}

// Adds one amount to the three channels and cuts it to what the tightest channel allows, so their
// differences, and with them the tint, survive. (200, 100, 50) shifted by 80 is limited to 55 and
// becomes (255, 155, 105); shifted by -80 it is limited to -50 and becomes (150, 50, 0).
int SkinOwnerDrawButton::ShiftColor(int index, int amount, bool repaint)
{
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return 3;
    if (amount < -255 || amount > 255)
        return 5;
    const COLORREF c = colors_[index];
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int a = amount;
    if (a > 0)
        a = std::min({a, 255 - r, 255 - g, 255 - b});
    else if (a < 0)
        a = std::max({a, -r, -g, -b});
    colors_[index] = RGB(r + a, g + a, b + a);
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetDefaultColors(bool repaint)
{
    colors_[BTNST_COLOR_BK_IN] = GetSysColor(COLOR_BTNFACE);
    colors_[BTNST_COLOR_FG_IN] = GetSysColor(COLOR_BTNTEXT);
    colors_[BTNST_COLOR_BK_OUT] = GetSysColor(COLOR_BTNFACE);
    colors_[BTNST_COLOR_FG_OUT] = GetSysColor(COLOR_BTNTEXT);
    colors_[BTNST_COLOR_BK_FOCUS] = GetSysColor(COLOR_BTNFACE);
    colors_[BTNST_COLOR_FG_FOCUS] = GetSysColor(COLOR_BTNTEXT);
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetFlat(bool flat, bool repaint)
{
    flat_ = flat;
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetDrawBorder(bool draw, bool repaint)
{
    drawBorder_ = draw;
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetDrawFlatFocus(bool draw, bool repaint)
{
    drawFlatFocus_ = draw;
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetAlwaysTrack(bool always)
{
    alwaysTrack_ = always;
    return 0;
}

int SkinOwnerDrawButton::SetChecked(bool checked, bool repaint)
{
    // A plain push button has no check state; the call is ignored and still returns 0.
    if (checkBox_ || radio_) {
        checked_ = checked;
        if (repaint)
            update();
    }
    return 0;
}

void SkinOwnerDrawButton::SetCheck(int check)
{
    // Both 1 (checked) and 2 (indeterminate) draw as checked, as the button has two states.
    SetChecked(check == 1 || check == 2, true);
}

void SkinOwnerDrawButton::SetTooltipText(const QString& text, bool activate)
{
    if (text.isNull())
        return;
    tooltip_ = text;
    ActivateTooltip(activate);
}

void SkinOwnerDrawButton::SetTooltip(int stringId, bool activate)
{
    QString text;
    if (TryLoadString(stringId, text) && !text.isEmpty())
        SetTooltipText(text, activate);
}

// The text stays in tooltip_ while the tip is off, so it can be switched on again without being
// set anew. Before a text has been set the call does nothing.
void SkinOwnerDrawButton::ActivateTooltip(bool activate)
{
    if (tooltip_.isNull())
        return;
    tooltipActive_ = activate;
    setToolTip(activate ? tooltip_ : QString());
}

// Dropping the old copy makes the next paint fetch the parent's background again, so a repeated
// call serves as a refresh.
int SkinOwnerDrawButton::SetTransparent(bool repaint)
{
    transparent_ = true;
    background_ = QImage();
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::CaptureBackground(const QImage* parentPicture)
{
    if (!transparent_ || !parentPicture || parentPicture->isNull())
        return 5;
    QImage part(size(), QImage::Format_ARGB32);
    part.fill(Qt::transparent);
    QPainter p(&part);
    // geometry() is in the parent's coordinates, so it picks the part of the picture that lies
    // under the button: at (40, 30) with size 80 by 24, x 40 to 119 and y 30 to 53.
    p.drawImage(QPoint(0, 0), *parentPicture, geometry());
    p.end();
    background_ = part;
    update();
    return 0;
}

// The margins become 0 because PrepareImageRect would otherwise push a titled button's image off
// the exact fit. Without an image, size and margins stay as they are.
int SkinOwnerDrawButton::SizeToContent()
{
    if (!iconIn_.isNull()) {
        marginX_ = marginY_ = 0;
        resize(iconIn_.size());
    } else if (!bitmapIn_.isNull()) {
        marginX_ = marginY_ = 0;
        resize(bitmapIn_.size());
    }
    return 0;
}

int SkinOwnerDrawButton::SetBtnCursor(int cursorId, bool repaint)
{
    // The old cursor goes first, so id 0 simply removes it, and an id that cannot be loaded leaves
    // the button with the inherited cursor.
    cursorId_ = 0;
    unsetCursor();
    if (cursorId != 0) {
        const QImage image = LoadIconResource(cursorId);
        if (image.isNull())
            return 1;
        cursorId_ = cursorId;
        setCursor(QCursor(QPixmap::fromImage(image)));
    }
    if (repaint)
        update();
    return 0;
}

int SkinOwnerDrawButton::SetURL(const QString& url)
{
    // Cut to 260 characters. A click opens it only on a button that is neither check box nor radio
    // button and has no menu.
    url_ = url.left(260);
    return 0;
}

int SkinOwnerDrawButton::SetSound(const QString& name, bool click, bool)
{
    // Sounds are kept for the record; the desktop program plays none on Linux.
    (click ? clickSound_ : hoverSound_) = name.left(260);
    return 0;
}

int SkinOwnerDrawButton::SetMenu(QMenu* menu, QWidget* commandTarget, bool repaint)
{
    menu_ = menu;
    menuTarget_ = commandTarget;
    if (repaint)
        update();
    return 0;
}

// The number is registered on the first call and kept, so sender and receiver compare the same
// event type for the whole run.
QEvent::Type SkinMenuCallbackEvent::Type()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

int SkinOwnerDrawButton::SetMenuCallback(QWidget* window, int message, long parameter)
{
    callbackWindow_ = window;
    callbackMessage_ = message;
    callbackParameter_ = parameter;
    return 0;
}

// The low five style bits hold the button kind. A default push button is remembered as an ordinary
// one plus the default_ flag, which paintEvent turns into the black outer frame.
void SkinOwnerDrawButton::PreSubclassWindow()
{
    const unsigned style = ControlStyle(this);
    int kind = static_cast<int>(style & 0x1F);
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX)
        checkBox_ = true;
    else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
        radio_ = true;
    else if (kind == BS_DEFPUSHBUTTON) {
        default_ = true;
        kind = BS_PUSHBUTTON;
    }
    buttonKind_ = kind;
    // The control is drawn by the program from now on; the group walk still knows it
    // by its remembered kind.
    SetControlStyle(this, (style & ~0x1Fu) | BS_OWNERDRAW);
    setProperty("ui.buttonKind", kind);
}

// The first matching role wins: check box, radio button, menu, then URL. The result is false in
// every case, so it does not tell the caller whether the click had an effect here.
bool SkinOwnerDrawButton::OnChildNotify(int code)
{
    if (code != BN_CLICKED)
        return false;
    setFocus(Qt::MouseFocusReason);
    if (checkBox_) {
        checked_ = !checked_;
        update();
    } else if (radio_) {
        if (auto wnd = dynamic_cast<Wnd*>(parentWidget()))
            for (QWidget* other : wnd->GroupMembers(this))
                if (other != this)
                    SetControlCheck(other, 0);
        checked_ = !checked_;
        update();
    } else if (menu_) {
        // Keeps the button drawn pressed while the menu is open, since exec does not return before
        // the menu closes. The flag is cleared before the command goes out, so the target's
        // handler does not see a button that still looks pressed.
        menuShown_ = true;
        update();
        if (callbackWindow_) {
            SkinMenuCallbackEvent told(callbackMessage_, menu_, callbackParameter_);
            // sendEvent delivers at once, so the window can still adapt the menu before it opens,
            // and the event may live on the stack.
            QCoreApplication::sendEvent(callbackWindow_.data(), &told);
        }
        QAction* chosen = menu_->exec(mapToGlobal(QPoint(0, height())));
        menuShown_ = false;
        update();
        // Nothing is chosen when the menu is dismissed, and an action without data carries no
        // command number; neither sends a command.
        if (chosen && chosen->data().isValid())
            if (auto target = dynamic_cast<CmdTarget*>(menuTarget_.data()))
                target->SendCommand(chosen->data().toInt());
    } else if (!url_.isEmpty()) {
        QDesktopServices::openUrl(QUrl(url_));
    }
    return false;
}

void SkinOwnerDrawButton::CancelHover()
{
    if (!hover_)
        return;
    hover_ = false;
    update();
}

QSize SkinOwnerDrawButton::sizeHint() const
{
    return QSize(75, 23);
}

// Hover is kept for enabled flat buttons, which show their edge only while hovered or pressed.
// Entering with the left button held, as in a drag that began elsewhere, does not start it.
// Without alwaysTrack_ a window of the application must also be active.
void SkinOwnerDrawButton::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    if (!flat_ || !isEnabled())
        return;
    if ((QApplication::mouseButtons() & Qt::LeftButton) && !hover_)
        return;
    if (alwaysTrack_ || QApplication::activeWindow()) {
        if (!hover_) {
            hover_ = true;
            update();
        }
    }
}

void SkinOwnerDrawButton::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    CancelHover();
}

void SkinOwnerDrawButton::focusOutEvent(QFocusEvent* e)
{
    QAbstractButton::focusOutEvent(e);
    // Hover ends with the focus even if the mouse is still over the button; it returns with the
    // next enter event.
    CancelHover();
}

// Disabling ends hover at once, so the highlight does not stay on a button that no longer reacts.
// A palette change overwrites colours set with SetColor or ShiftColor, so callers with own colours
// have to set them again afterwards.
void SkinOwnerDrawButton::changeEvent(QEvent* e)
{
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            CancelHover();
        OnEnable(isEnabled());
    } else if (e->type() == QEvent::PaletteChange) {
        // System colours changed (the application's palette reaches every button that
        // sets none of its own): defaults again, and the background copy is dropped.
        SetDefaultColors(false);
        background_ = QImage();
        update();
    }
}

void SkinOwnerDrawButton::OnEnable(bool) {}

void SkinOwnerDrawButton::keyPressEvent(QKeyEvent* e)
{
    QAbstractButton::keyPressEvent(e);
}

// Not called for a transparent button. Hover and press come before focus, so a focused button
// under the mouse takes the in colour.
void SkinOwnerDrawButton::OnDrawBackground(QPainter& dc, const QRect& rect)
{
    COLORREF c;
    if (hover_ || pressed_)
        c = colors_[BTNST_COLOR_BK_IN];
    else if (focused_)
        c = colors_[BTNST_COLOR_BK_FOCUS];
    else
        c = colors_[BTNST_COLOR_BK_OUT];
    dc.fillRect(rect, ToQColor(c));
}

// Swapping the two colours makes the same edge look sunken while pressed and raised otherwise.
void SkinOwnerDrawButton::OnDrawBorder(QPainter& dc, const QRect& rect)
{
    if (pressed_)
        Draw3dRect(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        Draw3dRect(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// Returns the image's place and narrows title to the room left for the text, so it has to run
// before the text is placed. Only the image gets the pressed offset here, because DrawTheText
// moves the title itself. Alignments without a case of their own keep the image at the item's
// corner and leave the title untouched, so the two overlap.
QRect SkinOwnerDrawButton::PrepareImageRect(bool hasTitle, const QRect& item, QRect& title, bool pressed, int w,
                                            int h) const
{
    Box image = Box::From(item);
    Box t = Box::From(title);
    const Box client = Box::From(rect());
    switch (align_) {
    case ST_ALIGN_HORIZ:
        if (!hasTitle) {
            image.left += (image.Width() - w) / 2;
        } else {
            // For a button 100 by 30 with an image of 16 by 16 and a margin of 4, the image goes
            // to (4, 7) and the title keeps x 20 to 100.
            image.left += marginX_;
            t.left += w + marginX_;
        }
        image.top += (image.Height() - h) / 2;
        break;
    case ST_ALIGN_HORIZ_RIGHT:
        if (!hasTitle) {
            image.left += (image.Width() - w) / 2;
        } else {
            // The right edge comes first, since Width() still needs the old left edge. With 100,
            // 16 and 4 as above the title runs from 4 to 80 and the image starts at 80.
            t.right = t.Width() - w - marginX_;
            t.left = marginX_;
            image.left = client.right - w - marginX_;
            image.top += (image.Height() - h) / 2;
        }
        break;
    case ST_ALIGN_VERT:
        image.left += (image.Width() - w) / 2;
        if (!hasTitle) {
            image.top += (image.Height() - h) / 2;
        } else {
            // The image sits at the top margin and the title gets the height below h, in which
            // TextPlace centres it.
            image.top = marginY_;
            t.top += h;
        }
        break;
    default:
        break;
    }
    if (pressed && !checkBox_ && !radio_) {
        image.left += pressedX_;
        image.top += pressedY_;
    }
    title = t.ToQRect();
    return QRect(image.left, image.top, w, h);
}

void SkinOwnerDrawButton::DrawTheIcon(QPainter& dc, bool hasTitle, const QRect& item, QRect& title, bool pressed, bool)
{
    // The in icon serves for pressed, checked and hovered states, and for rest as well when there
    // is no out icon. Check boxes and radio buttons ignore hover here, so their icon shows nothing
    // but the check or press.
    const bool useIn = pressed || (!checkBox_ && !radio_ && hover_) || iconOut_.isNull();
    const QImage& icon = useIn ? iconIn_ : iconOut_;
    // Measured with the in icon even when the out icon is drawn, so the corner does not jump as
    // the two alternate.
    const QRect place = PrepareImageRect(hasTitle, item, title, pressed, iconIn_.width(), iconIn_.height());
    dc.drawImage(place.topLeft(), icon);
}

void SkinOwnerDrawButton::DrawTheBitmap(QPainter& dc, bool hasTitle, const QRect& item, QRect& title, bool pressed,
                                        bool)
{
    const bool useIn = pressed || (!checkBox_ && !radio_ && hover_) || bitmapOut_.isNull();
    const QImage& bitmap = useIn ? bitmapIn_ : bitmapOut_;
    const QImage& mask = useIn ? maskIn_ : maskOut_;
    const QRect place = PrepareImageRect(hasTitle, item, title, pressed, bitmapIn_.width(), bitmapIn_.height());
    // Mask and bitmap: key-coloured pixels show what is under them.
    dc.drawImage(place.topLeft(), TransparentCopy(bitmap, mask));
}

// Measures the wrapped text and centres its box in the title's height. Across, it is centred too,
// or put 5 pixels from the left for check boxes, radio buttons and the left overlap alignment. A
// text 40 wide in a title from 20 to 100 starts at 20 + (80 - 40) / 2 = 40.
QRect SkinOwnerDrawButton::TextPlace(const QFontMetrics& metrics, const QString& text, const QRect& title) const
{
    const bool left = checkBox_ || radio_ || align_ == ST_ALIGN_OVERLAP_LEFT;
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | (left ? Qt::AlignLeft : Qt::AlignHCenter);
    const QRect measured =
        metrics.boundingRect(QRect(title.left(), title.top(), std::max(1, title.width()), 10000), flags, text);
    const int x = left ? title.left() + 5 : title.left() + (title.width() - measured.width()) / 2;
    const int y = title.top() + (title.height() - measured.height()) / 2;
    return QRect(x, y, measured.width(), measured.height());
}

// Repeats the layout steps of paintEvent for the unpressed state without drawing. The images come
// first because they narrow the title that TextPlace works on.
SkinOwnerDrawButton::Placement SkinOwnerDrawButton::PlaceContents() const
{
    Placement placed;
    QRect title = rect();
    const bool hasTitle = !text().isEmpty();
    if (!iconIn_.isNull())
        placed.icon = PrepareImageRect(hasTitle, rect(), title, false, iconIn_.width(), iconIn_.height());
    if (!bitmapIn_.isNull())
        PrepareImageRect(hasTitle, rect(), title, false, bitmapIn_.width(), bitmapIn_.height());
    if (hasTitle)
        placed.text = TextPlace(QFontMetrics(font()), text(), title);
    return placed;
}

void SkinOwnerDrawButton::DrawTheText(QPainter& dc, const QString& text, const QRect&, QRect& title, bool pressed,
                                      bool disabled)
{
    if (pressed && !checkBox_ && !radio_)
        title.translate(pressedX_, pressedY_);
    const QRect place = TextPlace(dc.fontMetrics(), text, title);
    const int drawFlags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignTop;
    if (disabled) {
        // The light copy one pixel down and right goes first and the shadow copy covers it, which
        // gives the engraved look of a disabled title.
        dc.setPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
        dc.drawText(place.translated(1, 1), drawFlags, text);
        dc.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        dc.drawText(place, drawFlags, text);
        return;
    }
    dc.setPen(ToQColor((hover_ || pressed) ? colors_[BTNST_COLOR_FG_IN] : colors_[BTNST_COLOR_FG_OUT]));
    dc.drawText(place, drawFlags, text);
}

void SkinOwnerDrawButton::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.setFont(font());
    // A checked box or radio button counts as pressed, so it keeps the sunken edge and the in
    // image. A push button also counts as pressed while its menu is open.
    pressed_ = (checkBox_ || radio_) ? (isDown() || checked_) : (isDown() || menuShown_);
    focused_ = hasFocus();
    disabled_ = !isEnabled();
    const QRect item = rect();
    QRect r = item;
    if (!flat_ && (focused_ || default_)) {
        dc.setPen(Qt::black);
        dc.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, hence the
        // -1. The edge and a plain background then move inside the black frame.
        dc.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (transparent_) {
        // The copy is taken at the first paint that needs it and then reused until SetTransparent,
        // CaptureBackground or a palette change replaces or drops it.
        if (background_.isNull())
            background_ = CaptureParentBackground(this);
        if (!background_.isNull())
            dc.drawImage(0, 0, background_);
    } else {
        OnDrawBackground(dc, r);
    }
    if (!pressed_) {
        if (!flat_) {
            const Box b = Box::From(r);
            // The raised edge has two rings: highlight and dark shadow outside, light and shadow
            // inside. The light lines stop short of the corners that the dark ones fill; in a 75
            // wide button the inner light line covers x 1 to 72 and the inner shadow column stands
            // at 73.
            dc.fillRect(QRect(b.left, b.top, b.Width() - 1, 1), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
            dc.fillRect(QRect(b.left, b.top, 1, b.Height() - 1), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
            dc.fillRect(QRect(b.left + 1, b.top + 1, b.Width() - 3, 1), ToQColor(GetSysColor(COLOR_3DLIGHT)));
            dc.fillRect(QRect(b.left + 1, b.top + 1, 1, b.Height() - 3), ToQColor(GetSysColor(COLOR_3DLIGHT)));
            dc.fillRect(QRect(b.left, b.bottom - 1, b.Width(), 1), ToQColor(GetSysColor(COLOR_3DDKSHADOW)));
            dc.fillRect(QRect(b.right - 1, b.top, 1, b.Height()), ToQColor(GetSysColor(COLOR_3DDKSHADOW)));
            dc.fillRect(QRect(b.left + 1, b.bottom - 2, b.Width() - 2, 1), ToQColor(GetSysColor(COLOR_BTNSHADOW)));
            dc.fillRect(QRect(b.right - 2, b.top + 1, 1, b.Height() - 2), ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        } else if (hover_ && drawBorder_) {
            OnDrawBorder(dc, r);
        }
    } else {
        if (!flat_) {
            dc.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
            dc.setBrush(Qt::NoBrush);
            dc.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (drawBorder_) {
            OnDrawBorder(dc, r);
        }
    }
    const QString title = text();
    // Image and title are laid out in the whole button, not in the reduced r, so they do not shift
    // when the black frame comes or goes.
    QRect titleRect = item;
    const bool hasTitle = !title.isEmpty();
    if (!iconIn_.isNull())
        DrawTheIcon(dc, hasTitle, item, titleRect, pressed_, disabled_);
    if (!bitmapIn_.isNull())
        DrawTheBitmap(dc, hasTitle, item, titleRect, pressed_, disabled_);
    if (hasTitle)
        DrawTheText(dc, title, item, titleRect, pressed_, disabled_);
    if (focused_ && (!flat_ || drawFlatFocus_)) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        dc.setPen(pen);
        dc.setBrush(Qt::NoBrush);
        // Leaves 3 pixels free on each side: in a button of 75 by 23 the dotted line runs from 3
        // to 71 across and from 3 to 19 down.
        dc.drawRect(item.adjusted(3, 3, -4, -4));
    }
}
