// The main window on a real X display (Xvfb): maximised, titled, menu 106's
// top menus in order, the task pane collapsed and opened at 229 pixels by the
// Material command; the menu and toolbar strip against a reference picture;
// the colour reset and the legend-format command on the OpenGL view.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "PartModel.h"
#include "CValueRangeDialog.h"
#include "ExampleOnScreen.h"
#include "FrameIds.h"
#include "ReferencePicture.h"
#include "SplashWindow.h"
#include "UiStringTable.h"
#include "UiTestEnvironment.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using frametest::kLimitMs;

}  // namespace

TEST(DrevantoScreenTest, MainWindowOnTheDisplay)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("drevanto-screen", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    // The splash screen's second over and the window maximised.
    uitest::RunUntil([&] { return !SplashWindow::Current() && frame.isMaximized(); }, kLimitMs);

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
    uitest::RunUntil([&] { return frame.m_currentPanel == 0 && frame.TaskPaneWidth() == 0; }, kLimitMs);
    EXPECT_EQ(frame.m_currentPanel, 0);
    EXPECT_EQ(frame.TaskPaneWidth(), 0);
    frame.SendCommand(frameid::kMaterial);
    uitest::RunUntil([&] { return std::abs(frame.Splitter()->width() - frame.Column0Width() - 229) <= 8; }, kLimitMs);
    EXPECT_NEAR(frame.Splitter()->width() - frame.Column0Width(), 229, 8);
    frame.SendCommand(frameid::kMaterial);
    uitest::RunUntil([&] { return frame.TaskPaneWidth() == 0; }, kLimitMs);
    EXPECT_EQ(frame.TaskPaneWidth(), 0);

    // The menu and toolbar strip.
    const QImage shot = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int stripHeight = frame.centralWidget()->geometry().top();
    ASSERT_GT(stripHeight, 20);
    const QImage strip = shot.copy(0, 0, std::min(shot.width(), 800), stripHeight);
    const uitest::PictureDifference diff = uitest::CompareWithReference(
        strip, QString::fromUtf8(DREVANTO_SOURCE_DIR "/desktop/tests/data/menu_strip.png"), 48);
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    EXPECT_LT(diff.meanChannel, 6.0);

    // The colour reset of the Farben menu puts the document's default background back.
    CDrevantoDoc& doc = *frame.Document();
    for (int gradient : {0, 1}) {
        doc.m_gradientBackground = gradient;
        for (int i = 0; i < 3; ++i)
            doc.m_backgroundTop[i] = doc.m_backgroundBottom[i] = 0.9f;
        frame.SendCommand(frameid::kResetColours);
        EXPECT_FLOAT_EQ(doc.m_backgroundTop[2], 120.0f / 255.0f) << gradient;
        EXPECT_FLOAT_EQ(doc.m_backgroundBottom[2], gradient ? 215.0f / 255.0f : 120.0f / 255.0f) << gradient;
    }

    // The colour bar's "Format Legende" opens the value range dialog over the view.
    auto* gl = frame.findChild<view::CDrevantoView*>();
    ASSERT_NE(gl, nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = dynamic_cast<CValueRangeDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->SendCommand(2384);
        }
    });
    gl->Core().OnLegendFormat();
    EXPECT_TRUE(shown);
    frame.close();
}

// "Vorschau Bericht" clicked in the "Datei" menu: when the preview shows, the
// menu is closed and the menu bar shows no menu as open (the preview's own loop
// must not run inside the menu's click).
TEST(DrevantoScreenTest, APreviewChosenInTheFileMenuOpensAfterTheMenuClosed)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("drevanto-preview", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    frame.SendCommand(frameid::kMajorStrain);
    ASSERT_TRUE(uitest::RunUntil([&] { return frame.Document()->m_partModel->m_results != nullptr; }, kLimitMs));
    QMenu* file = frame.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    QAction* preview = nullptr;
    for (QAction* a : file->actions())
        if (a->text() == QStringLiteral("Vorschau Bericht"))
            preview = a;
    ASSERT_NE(preview, nullptr);
    frame.menuBar()->setActiveAction(frame.menuBar()->actions().front());
    ASSERT_TRUE(uitest::RunUntil([&] { return file->isVisible() && preview->isEnabled(); }, kLimitMs));

    bool seen = false, menuShown = true, barActive = true, clickOver = false, openedAfterClick = false;
    // Looks for the preview from whichever loop runs, the menu's or the preview's own.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (seen || !dialog || !dialog->isVisible())
            return;
        seen = true;
        openedAfterClick = clickOver;
        menuShown = file->isVisible() || QApplication::activePopupWidget() != nullptr;
        barActive = frame.menuBar()->activeAction() != nullptr;
        dialog->close();
    });
    poll.start(20);
    // The entry clicked, as the user does.
    const QPoint at = file->actionGeometry(preview).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, file->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, file->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(file, &press);
    QApplication::sendEvent(file, &release);
    clickOver = true;
    ASSERT_TRUE(uitest::RunUntil([&] { return seen; }, kLimitMs));
    EXPECT_TRUE(openedAfterClick);
    EXPECT_FALSE(menuShown);
    EXPECT_FALSE(barActive);
    frame.close();
}

// The colour bar's menu, opened by a right click on the bar: its item shows the
// command's prompt in the message pane while hovered, and the idle message comes
// back when the menu closes.
TEST(DrevantoScreenTest, TheColourBarsMenuShowsItsPromptWhileHovered)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("drevanto-legend-prompt", "square_cup.zvi", frametest::kSolvedDeck);
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    frame.SendCommand(frameid::kMajorStrain);
    ASSERT_TRUE(uitest::RunUntil([&] { return frame.Document()->m_partModel->m_results != nullptr; }, kLimitMs));
    auto* gl = frame.findChild<view::CDrevantoView*>();
    ASSERT_NE(gl, nullptr);
    bool opened = false;
    QString hovered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->actions().isEmpty())
            return;
        opened = true;
        menu->actions().front()->hover();
        hovered = frame.m_wndStatusBar->GetPaneText(0);
        menu->close();
    });
    gl->Core().OnRButtonDown(gl->width() - 15, gl->height() / 2, false);
    ASSERT_TRUE(opened);
    EXPECT_EQ(hovered, QStringLiteral("Ergebnisbereich"));
    EXPECT_EQ(frame.m_wndStatusBar->GetPaneText(0), ui::LoadString(ui::AFX_IDS_IDLEMESSAGE));
}
