// A balloon-style hint: a borderless popup that points at an anchor position with
// a tail, fades in, and closes itself after a time-out, on a click, when the mouse
// moves away or by its close box, fading out. Every open balloon of the process is
// in one shared list; while the list is not empty, the Escape key closes them all.
#pragma once

#include "UiWnd.h"

#include <QColor>
#include <QPoint>
#include <QRegion>
#include <QString>

#include <functional>

class BalloonPopup : public ui::Wnd {
public:
    enum Option : unsigned {
        kCloseOnLButtonUp = 0x1,
        kCloseOnRButtonUp = 0x2,
        kCloseOnMouseMove = 0x4,
        kShowCloseButton = 0x20,
        kDraw3dBorder = 0x40,
        kDisableFadeIn = 0x100,
        kDisableFadeOut = 0x200,
    };
    enum TimerId { kFadeInTimer = 3333, kFadeOutTimer = 3334, kTimeoutTimer = 3335, kTrackTimer = 3336 };
    enum class CloseBoxState { Normal, Hot, Pressed };

    BalloonPopup();
    ~BalloonPopup() override;

    // Shows a new balloon pointing at the anchor (screen pixels); it deletes itself
    // once it has faded out. A time-out of 0 keeps it open until it is closed.
    static BalloonPopup* Show(const QString& title, const QString& text, QPoint anchor, unsigned options,
                              int timeoutMs = 0, const QString& link = QString());

    void SetTimeout(int milliseconds);
    void SetColors(QColor background, QColor border);
    // Distance in pixels beyond which a mouse move closes the balloon.
    void SetMouseMoveDistance(int pixels) { m_distance = pixels; }
    void StartClosing();

    int Alpha() const { return m_alpha; }
    unsigned Options() const { return m_options; }
    CloseBoxState CloseBox() const { return m_closeBox; }
    // The client area: the window less 8 pixels a side and the 20 pixels of the tail.
    QRect ClientRect() const;
    QRect CloseBoxRect() const;
    bool TailOnTop() const { return m_tailOnTop; }

    // Open balloons of the process.
    static int OpenCount();
    // Opens a balloon's link; the desktop's default handler unless replaced (tests).
    static std::function<void(const QString&)> openLink;

    void OnTimer(int id) override;
    // Mouse handling in client coordinates of the widget.
    void MouseMove(QPoint point);
    void LeftButtonDown(QPoint point);
    void LeftButtonUp(QPoint point);
    void RightButtonUp();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetOpacity();
    QRegion Outline() const;
    void SetCloseBox(CloseBoxState state);
    void Destroy();

    unsigned m_options = 0;
    QPoint m_anchor;
    QPoint m_moveStart;
    int m_distance = 20;
    int m_alpha = 0;
    int m_timeout = 0;
    QColor m_background = QColor(255, 255, 225);
    QColor m_border = QColor(0, 0, 0);
    QString m_title;
    QString m_text;
    QString m_link;
    CloseBoxState m_closeBox = CloseBoxState::Normal;
    bool m_closePressed = false;
    bool m_tailOnTop = true;
    bool m_destroyed = false;
};
