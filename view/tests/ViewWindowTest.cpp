// The view's window on the X display gives the picture of the headless view.
#include "CDrevantoView.h"
#include "HeadlessView.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

using namespace view;

TEST(ViewWindow, SamePictureAsHeadless)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    // The window needs the X display's GL, not the offscreen platform.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "view_window_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    PlateDocument plate;
    CDrevantoView window(*plate.doc);
    window.resize(800, 600);
    window.show();
    // Shown, its GL context made and a first picture swapped (within a minute,
    // however loaded the machine is).
    bool drawn = false;
    QObject::connect(&window, &QOpenGLWidget::frameSwapped, &window, [&drawn] { drawn = true; });
    QElapsedTimer t;
    t.start();
    while (!(window.ContextReady() && drawn) && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    window.makeCurrent();
    ASSERT_TRUE(window.ContextReady());
    ASSERT_TRUE(window.Core().Fonts().Built());
    window.Core().Settings().displayStyle = kStyleWireframe;
    window.Core().ShowStandardView(4);
    const QImage shown = window.grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(shown.width(), 800);
    ASSERT_EQ(shown.height(), 600);

    PlateDocument twin;
    HeadlessView headless(*twin.doc, 800, 600);
    ASSERT_TRUE(headless.Valid()) << headless.Error();
    headless.Core().Settings().displayStyle = kStyleWireframe;
    headless.Core().ShowStandardView(4);
    headless.Paint();
    const Pixels rgb = headless.Pixels();
    int differing = 0;
    for (int row = 0; row < 600; ++row) {
        const uchar* line = shown.constScanLine(row);
        for (int x = 0; x < 800; ++x) {
            const auto p = PixelAt(rgb, 800, x, row);
            for (int k = 0; k < 3; ++k)
                if (std::abs(p[k] - line[3 * x + k]) > 2) {
                    ++differing;
                    break;
                }
        }
    }
    EXPECT_EQ(differing, 0);

    // The report's picture goes through the window's exporter.
    const std::filesystem::path jpg = plate.dir.path() / "report.jpg";
    EXPECT_TRUE(window.Pictures().WritePicture(jpg, PictureSource::kJpeg)) << window.Pictures().Error();
    EXPECT_TRUE(std::filesystem::exists(jpg));
}
