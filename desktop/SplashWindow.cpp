/*
 * Puts up a single picture window and takes it down after a timeout or on the first key or mouse
 * press. The static functions share g_splash: ShowSplashScreen sets it, HideSplashScreen clears
 * it, and while it is set no second window is made. The timer and the application-wide event
 * filter set up in the constructor both end in HideSplashScreen.
 */
#include "SplashWindow.h"

#include "CDrevantoApp.h"
#include "FrameIds.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
bool g_enabled = true;
SplashWindow* g_splash = nullptr;
}  // namespace

void SplashWindow::EnableSplashScreen(bool enable) { g_enabled = enable; }

SplashWindow* SplashWindow::Current() { return g_splash; }

void SplashWindow::ShowSplashScreen(QWidget* parent)
{
    if (!g_enabled || g_splash)
        return;
    const std::filesystem::path file = CDrevantoApp::GetProgramFolder() / "splashscreen.bmp";
    const QImage picture(QString::fromStdString(file.string()));
    if (picture.isNull()) {
        ui::AfxMessageBox(frameid::kStrSplashMissing, ui::MB_ICONERROR);
        return;
    }
    g_splash = new SplashWindow(parent, picture);
    g_splash->show();
    g_splash->repaint();
}

void SplashWindow::HideSplashScreen()
{
    if (!g_splash)
        return;
    QWidget* owner = g_splash->parentWidget();
    g_splash->hide();
    // Deletion is deferred because the call may come from this window's own event filter; g_splash
    // is cleared at once, so a second call does nothing.
    g_splash->deleteLater();
    g_splash = nullptr;
    if (owner)
        owner->update();
}

SplashWindow::SplashWindow(QWidget* parent, const QImage& picture)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(picture)
{
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(picture_.size());
    if (parent) {
        const QRect owner = parent->frameGeometry();
        move(owner.center() - QPoint(picture_.width() / 2, picture_.height() / 2));
    }
    QTimer::singleShot(1000, this, [] { HideSplashScreen(); });
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow()
{
    // Covers a splash destroyed along with its parent before HideSplashScreen ran.
    if (g_splash == this)
        g_splash = nullptr;
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

bool SplashWindow::eventFilter(QObject*, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        // The filter stays installed until the deferred deletion; once g_splash is cleared, it
        // lets input through.
        if (g_splash == this) {
            HideSplashScreen();
            return true;
        }
        return false;
    default:
        return false;
    }
}
