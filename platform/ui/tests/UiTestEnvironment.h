// The application object of the widget tests: made once per test program, drawing off
// screen unless a platform is chosen, with the program's fixed look.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace uitest {

QApplication& App();

// Runs the event loop until done() holds or the time is up; returns done().
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 2000);

// Pixel of an image as (r, g, b).
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb PixelAt(const QImage& image, int x, int y);

}  // namespace uitest
