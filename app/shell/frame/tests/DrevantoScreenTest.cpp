// The main window on a real X display (Xvfb): maximised, titled, menu 106's
// top menus in order, the task pane collapsed and opened at 229 pixels by the
// Material command; the menu and toolbar strip against a reference picture.
#include "CDrevantoApp.h"
#include "CMainFrame.h"
#include "FrameIds.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiTestEnvironment.h"

#include "TempDir.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Before the test environment makes the application: a real display when there is one.
const bool kOnDisplay = [] {
    if (!std::getenv("DISPLAY"))
        return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

bool RunFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

// Mean absolute difference per channel (0..255) of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

}  // namespace

TEST(DrevantoScreenTest, MainWindowOnTheDisplay)
{
    if (!kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    uitest::App();
    testsupport::TempDir dir("drevanto-screen");
    setenv("QZV_REGISTRY_DIR", dir.path().c_str(), 1);
    ui::MessageBoxRecorder boxes;
    ui::CommonDialogScript dialogs;
    const std::filesystem::path bin(DREVANTO_BIN_DIR);
    const QString deck = QString::fromUtf8(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi");
    CDrevantoApp app({deck}, ProgramPaths(bin, dir.path()));
    ASSERT_TRUE(app.InitInstance());
    CMainFrame& frame = *app.Frame();
    RunFor(1500);  // the splash screen's second

    EXPECT_TRUE(frame.isMaximized());
    EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" - TORSANE ADVANCED"))) << frame.windowTitle().toStdString();
    QStringList menus;
    for (QAction* a : frame.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&Datei", "&Optionen", "&Ansicht", "&Modell", "&Hilfsmittel", "&Berechnungsoptionen",
                                  "&Ergebisse", "&Hilfe"}));

    // File Open reopens the material panel; the Material command then toggles it.
    if (frame.m_currentPanel == 1)
        frame.SendCommand(frameid::kMaterial);
    RunFor(100);
    EXPECT_EQ(frame.m_currentPanel, 0);
    EXPECT_EQ(frame.TaskPaneWidth(), 0);
    frame.SendCommand(frameid::kMaterial);
    RunFor(100);
    EXPECT_NEAR(frame.Splitter()->width() - frame.Column0Width(), 229, 8);
    frame.SendCommand(frameid::kMaterial);
    RunFor(100);
    EXPECT_EQ(frame.TaskPaneWidth(), 0);

    // The menu and toolbar strip.
    const QImage shot = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int stripHeight = frame.centralWidget()->geometry().top();
    ASSERT_GT(stripHeight, 20);
    const QImage strip = shot.copy(0, 0, std::min(shot.width(), 800), stripHeight);
    const QString reference = QString::fromUtf8(DREVANTO_SOURCE_DIR "/app/shell/frame/tests/data/menu_strip.png");
    if (std::getenv("DREVANTO_UPDATE_REFERENCES"))
        strip.save(reference);
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "reference picture missing: " << reference.toStdString();
    ASSERT_EQ(expected.size(), strip.size());
    EXPECT_LT(MeanDifference(strip, expected), 6.0);
    frame.close();
    unsetenv("QZV_REGISTRY_DIR");
}
