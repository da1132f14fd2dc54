// The owner-drawn button of the skinned look: an icon pair or a bitmap with a key
// colour, a title, six colours, five alignments, a flat look with a border under the
// mouse, check-box and radio behaviour, a tooltip, and a transparent mode that paints
// over a copy of the picture under the button. Setters return small codes: 0 done,
// 1 resource not loaded, 2 mask not made, 3 bad colour index, 4 bad alignment,
// 5 bad parameter, 6 bad pressed style.
#pragma once

#include "UiControls.h"
#include "UiTypes.h"

#include <QAbstractButton>
#include <QEvent>
#include <QImage>
#include <QPointer>

class QFontMetrics;
class QMenu;

// Sent to the window of a button's menu callback before the menu opens: the
// message given to SetMenuCallback, the menu and the stored parameter.
class SkinMenuCallbackEvent : public QEvent {
public:
    SkinMenuCallbackEvent(int message, QMenu* menu, long parameter)
        : QEvent(Type()), message(message), menu(menu), parameter(parameter)
    {
    }
    static QEvent::Type Type();

    int message;
    QMenu* menu;
    long parameter;
};

class SkinOwnerDrawButton : public QAbstractButton, public ui::Control, public ui::CheckState {
public:
    enum ColorIndex { BTNST_COLOR_BK_IN = 0, BTNST_COLOR_FG_IN, BTNST_COLOR_BK_OUT, BTNST_COLOR_FG_OUT,
                      BTNST_COLOR_BK_FOCUS, BTNST_COLOR_FG_FOCUS, BTNST_MAX_COLORS };
    enum Align { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT, ST_ALIGN_HORIZ_RIGHT, ST_ALIGN_OVERLAP, ST_ALIGN_OVERLAP_LEFT };
    enum PressedStyle { BTNST_PRESSED_LEFTRIGHT = 0, BTNST_PRESSED_NONE, BTNST_PRESSED_TOPBOTTOM };

    explicit SkinOwnerDrawButton(QWidget* parent = nullptr);
    ~SkinOwnerDrawButton() override;

    int LoadIcons(int inIconId, int outIconId);
    // outMode: 0 none, 1 the given out icon, -2 a grey copy of the in icon.
    int SetIconHandles(const QImage& inIcon, const QImage& outIcon, int outMode);
    int SetBitmaps(int inBitmapId, ui::COLORREF inKey, int outBitmapId, ui::COLORREF outKey);
    int SetBitmapImages(const QImage& in, ui::COLORREF inKey, const QImage& out, ui::COLORREF outKey);
    int SetAlign(int align, bool repaint = true);
    int SetPressedStyle(int style, bool repaint = true);
    int SetColor(int index, ui::COLORREF color, bool repaint = true);
    int GetColor(int index, ui::COLORREF& color) const;
    int ShiftColor(int index, int amount, bool repaint = true);
    int SetDefaultColors(bool repaint = true);
    int SetFlat(bool flat, bool repaint = true);
    int SetDrawBorder(bool draw, bool repaint = true);
    int SetDrawFlatFocus(bool draw, bool repaint = true);
    int SetAlwaysTrack(bool always);
    int SetChecked(bool checked, bool repaint = true);
    bool IsChecked() const { return checked_; }
    bool GetDefault() const { return default_; }
    void SetTooltipText(const QString& text, bool activate = true);
    void SetTooltip(int stringId, bool activate = true);
    void ActivateTooltip(bool activate = true);
    int SetTransparent(bool repaint = true);
    // Copies the picture under the button from the host's finished background picture.
    int CaptureBackground(const QImage* parentPicture);
    int SizeToContent();
    int SetBtnCursor(int cursorId, bool repaint = true);
    int SetURL(const QString& url);
    int SetSound(const QString& name, bool click, bool asynchronous = true);
    // A drop-down menu; the chosen action's data (a command id) goes to the target window.
    int SetMenu(QMenu* menu, QWidget* commandTarget, bool repaint = true);
    // The window is sent a SkinMenuCallbackEvent before the menu opens.
    int SetMenuCallback(QWidget* window, int message, long parameter);

    // Check state (BM_GETCHECK / BM_SETCHECK).
    int GetCheck() const override { return checked_ ? 1 : 0; }
    void SetCheck(int check) override;
    bool IsCheckBox() const { return checkBox_; }
    bool IsRadio() const { return radio_; }
    bool IsHover() const { return hover_; }
    bool IsTransparent() const { return transparent_; }
    bool HasInIcon() const { return !iconIn_.isNull(); }
    const QImage& InIcon() const { return iconIn_; }
    const QImage& OutIcon() const { return iconOut_; }
    int ButtonKind() const { return buttonKind_; }
    QString Url() const { return url_; }

    void PreSubclassWindow() override;
    bool OnChildNotify(int code) override;
    // Ends the hover (mouse leave, lost focus, deactivation, disabling).
    void CancelHover();

    QSize sizeHint() const override;

    // Where the button draws its icon and its text (wrapped at blanks), unpressed;
    // empty rectangles for what it has not.
    struct Placement {
        QRect icon, text;
    };
    Placement PlaceContents() const;

protected:
    virtual void OnDrawBackground(QPainter& dc, const QRect& rect);
    virtual void OnDrawBorder(QPainter& dc, const QRect& rect);
    virtual void DrawTheIcon(QPainter& dc, bool hasTitle, const QRect& item, QRect& title, bool pressed, bool disabled);
    virtual void DrawTheBitmap(QPainter& dc, bool hasTitle, const QRect& item, QRect& title, bool pressed, bool disabled);
    virtual void DrawTheText(QPainter& dc, const QString& text, const QRect& item, QRect& title, bool pressed, bool disabled);
    virtual void OnEnable(bool enabled);

    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void FreeResources(bool checkForNull = true);
    QRect PrepareImageRect(bool hasTitle, const QRect& item, QRect& title, bool pressed, int w, int h) const;
    // The text's place in the title rectangle, as DrawTheText draws it.
    QRect TextPlace(const QFontMetrics& metrics, const QString& text, const QRect& title) const;
    int RememberedInIcon() const { return iconIdIn_; }
    int RememberedOutIcon() const { return iconIdOut_; }

    int marginX_ = 3, marginY_ = 3;
    int pressedX_ = 1, pressedY_ = 1;
    bool flat_ = true;
    bool hover_ = false;
    bool transparent_ = false;
    bool pressed_ = false, focused_ = false, disabled_ = false;
    bool default_ = false;
    bool checkBox_ = false, radio_ = false;
    int align_ = ST_ALIGN_HORIZ;
    bool drawBorder_ = true;
    bool drawFlatFocus_ = false;
    ui::COLORREF colors_[BTNST_MAX_COLORS];
    QPointer<QWidget> menuTarget_;
    bool menuShown_ = false;
    bool checked_ = false;
    int iconIdIn_ = 0, iconIdOut_ = 0;
    QMenu* menu_ = nullptr;
    int cursorId_ = 0;
    QString tooltip_;
    bool tooltipActive_ = false;
    QImage background_;
    bool alwaysTrack_ = false;
    int buttonKind_ = 31;
    QString url_;
    QImage iconIn_, iconOut_;
    QImage bitmapIn_, bitmapOut_, maskIn_, maskOut_;
    ui::COLORREF keyIn_ = 0, keyOut_ = 0;
    QPointer<QWidget> callbackWindow_;
    int callbackMessage_ = 0;
    long callbackParameter_ = 0;
    QString hoverSound_, clickSound_;
};
