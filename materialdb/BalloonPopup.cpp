/*
 * Drives a balloon hint from creation to self-deletion through timers and mouse input. Show sizes
 * and places the window, then fades it in or displays it at once; the time-out starts when the
 * balloon is fully opaque. Time-out, clicks, mouse distance, a close request and Escape all lead
 * to StartClosing, whose timer lowers m_alpha until Destroy hides the window and schedules its
 * deletion. The list of open balloons, its mutex and the Escape filter are shared by the whole
 * process.
 */
#include "BalloonPopup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

constexpr int kMargin = 8;
constexpr int kTail = 20;
constexpr int kCloseBox = 16;
constexpr int kFadeStep = 25;
constexpr int kFadeInterval = 25;

// Closes every open balloon on Escape while one is open.
class KeyboardHook : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// The lock guards both fields. The constructor makes the hook when there is none, and the
// destructor removes it with the last balloon.
struct OpenBalloons {
    std::mutex lock;
    std::vector<BalloonPopup*> list;
    KeyboardHook* hook = nullptr;
};

OpenBalloons& Open()
{
    static OpenBalloons open;
    return open;
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // The list is copied so that the closing calls run without the mutex, which is not
        // recursive and which the constructor, destructor and OpenCount also take.
        std::vector<BalloonPopup*> balloons;
        {
            std::lock_guard<std::mutex> guard(Open().lock);
            balloons = Open().list;
        }
        for (BalloonPopup* b : balloons)
            b->StartClosing();
        // Returning true stops the key here, so the focused widget does not see an Escape that
        // closed balloons.
        return !balloons.empty();
    }
    return QObject::eventFilter(watched, e);
}

QColor Tint(QColor c)
{
    return QColor(c.red() / 3 + 170, c.green() / 3 + 170, c.blue() / 3 + 170);
}

QColor Mix(QColor border, QColor background)
{
    return QColor((border.red() + 2 * background.red()) / 3, (border.green() + 2 * background.green()) / 3,
                  (border.blue() + 2 * background.blue()) / 3);
}

}  // namespace

std::function<void(const QString&)> BalloonPopup::openLink = [](const QString& link) {
    QDesktopServices::openUrl(QUrl::fromUserInput(link));
};

BalloonPopup::BalloonPopup()
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setMouseTracking(true);
    std::lock_guard<std::mutex> guard(Open().lock);
    Open().list.push_back(this);
    if (!Open().hook && QCoreApplication::instance()) {
        Open().hook = new KeyboardHook;
        QCoreApplication::instance()->installEventFilter(Open().hook);
    }
}

BalloonPopup::~BalloonPopup()
{
    std::lock_guard<std::mutex> guard(Open().lock);
    std::erase(Open().list, this);
    if (Open().list.empty() && Open().hook) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(Open().hook);
        delete Open().hook;
        Open().hook = nullptr;
    }
}

int BalloonPopup::OpenCount()
{
    std::lock_guard<std::mutex> guard(Open().lock);
    return static_cast<int>(Open().list.size());
}

BalloonPopup* BalloonPopup::Show(const QString& title, const QString& text, QPoint anchor, unsigned options,
                                 int timeoutMs, const QString& link)
{
    auto* b = new BalloonPopup;
    b->m_title = title;
    b->m_text = text;
    b->m_options = options;
    b->m_anchor = anchor;
    b->m_moveStart = anchor;
    b->m_link = link;
    b->m_timeout = timeoutMs;

    // Size from the text; the tail points at the anchor from above or below.
    const QFontMetrics fm(b->font());
    QRect textRect = fm.boundingRect(QRect(0, 0, 300, 1000), Qt::TextWordWrap, text);
    const int titleHeight = title.isEmpty() ? 0 : fm.height() + 4;
    const int closeWidth = (options & kShowCloseButton) ? kCloseBox + 4 : 0;
    const int width = std::max(textRect.width(), fm.horizontalAdvance(title) + closeWidth) + 2 * kMargin + 8;
    const int height = textRect.height() + titleHeight + 2 * kMargin + kTail + 8;
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // An anchor in the upper half of the screen puts the body below it, otherwise above. Set
    // before setGeometry, since resizeEvent builds the mask from it.
    b->m_tailOnTop = anchor.y() < desktop.center().y();
    // Keeps the balloon on the screen horizontally: with a desktop of 0..1919, width 300 and
    // anchor 1900, 1876 is limited to 1619. The inner max keeps the upper bound from falling below
    // the lower one on a narrow screen, as std::clamp requires.
    const int x = std::clamp(anchor.x() - 24, desktop.left(), std::max(desktop.left(), desktop.right() - width));
    b->setGeometry(x, b->m_tailOnTop ? anchor.y() : anchor.y() - height, width, height);

    b->m_alpha = (options & kDisableFadeIn) ? 255 : 0;
    b->SetOpacity();
    b->show();
    if (options & kDisableFadeIn)
        b->SetTimeout(timeoutMs);
    else
        b->SetTimer(kFadeInTimer, kFadeInterval);
    return b;
}

void BalloonPopup::SetTimeout(int milliseconds)
{
    // Stored because OnTimer passes it in again when the fade-in ends. Zero or less stops a
    // running time-out.
    m_timeout = milliseconds;
    if (m_timeout > 0)
        SetTimer(kTimeoutTimer, m_timeout);
    else
        KillTimer(kTimeoutTimer);
}

void BalloonPopup::SetColors(QColor background, QColor border)
{
    m_background = background;
    m_border = border;
    update();
}

// Begins the fade-out; the window stays until OnTimer has counted m_alpha down. 250 is ten steps
// of 25, and as it is below 255, the distance check in MouseMove does not start the closing over
// again.
void BalloonPopup::StartClosing()
{
    m_alpha = 250;
    SetTimer(kFadeOutTimer, kFadeInterval);
}

void BalloonPopup::SetOpacity()
{
    setWindowOpacity(m_alpha / 255.0);
}

// Runs once, guarded by m_destroyed. The timers are stopped so that no tick reaches a balloon
// awaiting deletion, and deleteLater is used because the call comes from the balloon's own
// OnTimer.
void BalloonPopup::Destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    for (int id : {kFadeInTimer, kFadeOutTimer, kTimeoutTimer, kTrackTimer})
        KillTimer(id);
    hide();
    deleteLater();
}

void BalloonPopup::OnTimer(int id)
{
    switch (id) {
    case kFadeInTimer:
        m_alpha += kFadeStep;
        // From 0, ten ticks reach 250 and the eleventh gives 275, which is capped at 255. The
        // time-out is started afresh here, so the fade-in does not shorten it.
        if (m_alpha >= 256 || (m_options & kDisableFadeIn)) {
            m_alpha = 255;
            KillTimer(kFadeInTimer);
            SetTimeout(m_timeout);
        }
        SetOpacity();
        break;
    case kFadeOutTimer:
        // A balloon closed during its fade-in still has that timer, which would add back the 25
        // taken off here.
        KillTimer(kFadeInTimer);
        m_alpha -= kFadeStep;
        // Zero is not yet the end: from 250 the tenth tick shows 0, and the eleventh goes negative
        // and destroys the balloon. With kDisableFadeOut the first tick does.
        if (m_alpha < 0 || (m_options & kDisableFadeOut)) {
            m_alpha = 0;
            KillTimer(kFadeOutTimer);
            Destroy();
        } else {
            SetOpacity();
        }
        break;
    case kTimeoutTimer:
        KillTimer(kTimeoutTimer);
        StartClosing();
        break;
    case kTrackTimer:
        KillTimer(kTrackTimer);
        // Once the pointer has left the window, move events may stop, so the real cursor position
        // is fed in to reset the hot box or notice the distance.
        MouseMove(mapFromGlobal(QCursor::pos()));
        break;
    default: break;
    }
}

QRect BalloonPopup::ClientRect() const
{
    QRect r = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (m_tailOnTop)
        r.setTop(r.top() + kTail);
    else
        r.setBottom(r.bottom() - kTail);
    r.setWidth(std::max(0, r.width()));
    r.setHeight(std::max(0, r.height()));
    return r;
}

QRect BalloonPopup::CloseBoxRect() const
{
    const QRect c = ClientRect();
    // QRect::right() is the last column inside, hence the + 1: a client area spanning 8..107 gives
    // a box spanning 92..107.
    return QRect(c.right() + 1 - kCloseBox, c.top(), kCloseBox, kCloseBox);
}

void BalloonPopup::SetCloseBox(CloseBoxState state)
{
    if (state == m_closeBox)
        return;
    m_closeBox = state;
    update(CloseBoxRect());
}

void BalloonPopup::MouseMove(QPoint point)
{
    if (m_options & kShowCloseButton) {
        if (CloseBoxRect().contains(point)) {
            SetCloseBox(m_closePressed ? CloseBoxState::Pressed : CloseBoxState::Hot);
            SetTimer(kTrackTimer, 500);
        } else {
            SetCloseBox(CloseBoxState::Normal);
        }
        m_closePressed = m_closePressed && CloseBoxRect().contains(point);
    }
    if (m_options & kCloseOnMouseMove) {
        const QPoint screen = mapToGlobal(point);
        // Each axis is checked by itself: with a distance of 20, a shift of 20 pixels keeps the
        // balloon and 21 closes it. Otherwise the position is checked again after 100 ms.
        if (m_alpha == 255 && (std::abs(screen.x() - m_moveStart.x()) > m_distance ||
                               std::abs(screen.y() - m_moveStart.y()) > m_distance))
            StartClosing();
        else
            SetTimer(kTrackTimer, 100);
    }
}

void BalloonPopup::LeftButtonDown(QPoint point)
{
    if ((m_options & kShowCloseButton) && CloseBoxRect().contains(point)) {
        m_closePressed = true;
        grabMouse();
        SetCloseBox(CloseBoxState::Pressed);
    }
}

void BalloonPopup::LeftButtonUp(QPoint point)
{
    if ((m_options & kShowCloseButton) && m_closePressed) {
        releaseMouse();
        m_closePressed = false;
        SetCloseBox(CloseBoxRect().contains(point) ? CloseBoxState::Hot : CloseBoxState::Normal);
        if (CloseBoxRect().contains(point))
            StartClosing();
    } else if (m_options & kCloseOnLButtonUp) {
        releaseMouse();
        StartClosing();
    } else if (!m_link.isEmpty()) {
        StartClosing();
        if (openLink)
            openLink(m_link);
    }
}

void BalloonPopup::RightButtonUp()
{
    if (m_options & kCloseOnRButtonUp) {
        releaseMouse();
        StartClosing();
    }
}

void BalloonPopup::mouseMoveEvent(QMouseEvent* e) { MouseMove(e->position().toPoint()); }

void BalloonPopup::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        LeftButtonDown(e->position().toPoint());
}

void BalloonPopup::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        LeftButtonUp(e->position().toPoint());
    else if (e->button() == Qt::RightButton)
        RightButtonUp();
}

void BalloonPopup::closeEvent(QCloseEvent* e)
{
    // The event is refused so that the window stays visible for the fade-out; Destroy hides it at
    // the end.
    e->ignore();
    if (!m_destroyed)
        StartClosing();
}

QRegion BalloonPopup::Outline() const
{
    const QRect body = ClientRect().adjusted(-kMargin + 1, -kMargin + 1, kMargin - 1, kMargin - 1);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    // The anchor in window coordinates, kept clear of the rounded corners. Away from the screen
    // edges it is 24, as Show places the window 24 pixels left of the anchor.
    const int tx = std::clamp(m_anchor.x() - x(), body.left() + 10, std::max(body.left() + 10, body.right() - 20));
    QPolygon tail;
    if (m_tailOnTop)
        tail << QPoint(tx, body.top() + 1) << QPoint(tx, 0) << QPoint(tx + 16, body.top() + 1);
    else
        tail << QPoint(tx, body.bottom() - 1) << QPoint(tx, height() - 1) << QPoint(tx + 16, body.bottom() - 1);
    path.addPolygon(tail);
    return QRegion(path.simplified().toFillPolygon().toPolygon());
}

void BalloonPopup::resizeEvent(QResizeEvent* e)
{
    Wnd::resizeEvent(e);
    setMask(Outline());
}

void BalloonPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRegion outline = Outline();
    p.fillRect(rect(), m_background);
    const auto frame = [&](const QRegion& region, QColor colour, int width) {
        QPainterPath path;
        path.addRegion(region);
        p.setPen(QPen(colour, width));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path.simplified());
    };
    // Drawn first, so that the thin border below goes over the wider shifted highlight and shade.
    if (m_options & kDraw3dBorder) {
        frame(outline.translated(1, 1), Tint(m_background), 2);
        frame(outline, Mix(m_border, m_background), 2);
    }
    frame(outline, m_border, 1);

    const QRect client = ClientRect();
    QRect textArea = client;
    p.setPen(Qt::black);
    if (!m_title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignTop, m_title);
        textArea.setTop(textArea.top() + QFontMetrics(bold).height() + 4);
        p.setFont(font());
    }
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    if (m_options & kShowCloseButton) {
        const QRect box = CloseBoxRect();
        p.setPen(m_closeBox == CloseBoxState::Normal ? Mix(m_border, m_background) : m_border);
        p.setBrush(m_closeBox == CloseBoxState::Pressed ? m_background.darker(130)
                   : m_closeBox == CloseBoxState::Hot   ? m_background.lighter(110)
                                                        : Qt::NoBrush);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawLine(box.topLeft() + QPoint(4, 4), box.bottomRight() - QPoint(4, 4));
        p.drawLine(box.topRight() + QPoint(-4, 4), box.bottomLeft() + QPoint(4, -4));
    }
}
