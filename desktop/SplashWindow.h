// The splash screen: "splashscreen.bmp" of the program folder in a borderless
// window centred over the main frame for one second; a key or a mouse button
// ends it early and is not passed on.
#pragma once

#include <QImage>
#include <QWidget>

class SplashWindow : public QWidget {
public:
    static void EnableSplashScreen(bool enable);
    // Shows the splash over parent when enabled and none is shown; a picture
    // that cannot be loaded gives message 62938 and no window.
    static void ShowSplashScreen(QWidget* parent);
    // The one splash window, null when none.
    static SplashWindow* Current();
    // Ends the splash; the main window is updated.
    static void HideSplashScreen();
    ~SplashWindow() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    SplashWindow(QWidget* parent, const QImage& picture);
    QImage picture_;
};
