/*
 * Makes the single QApplication that the widget tests share, created before the first test by a
 * gtest environment or by an earlier App() call, and helps tests wait on the event loop and read
 * pixels.
 */
#include "UiTestEnvironment.h"

#include "UiLook.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace uitest {

namespace {
QApplication* g_app = nullptr;

class Environment : public ::testing::Environment {
public:
    void SetUp() override { App(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);
}  // namespace

QApplication& App()
{
    if (!g_app) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps using argc and argv for its whole life, so both are static.
        static int argc = 1;
        static char name[] = "uitest";
        static char* argv[] = {name, nullptr};
        g_app = new QApplication(argc, argv);
        ui::InitDesktopLook();
    }
    return *g_app;
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QTimer timeout;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { loop.quit(); });
    poll.start(5);
    timeout.setSingleShot(true);
    timeout.start(timeoutMs);
    // A condition that already holds skips the loop, so nothing is waited for.
    if (!done())
        loop.exec();
    return done();
}

Rgb PixelAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

}  // namespace uitest
