// The main window on a real X display (Xvfb): maximised, titled, menu 106's
// top menus in order, the task pane collapsed and opened at 229 pixels by the
// Material command; the menu and toolbar strip against a reference picture;
// the colour reset and the legend-format command on the OpenGL view; the pick
// choice's highlighted candidate.
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CPickChoiceDialog.h"
#include "PartModel.h"
#include "PlateSolid.h"
#include "SkinButton.h"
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

// A click on the edge of a plate solid where two faces meet opens "Auswahl";
// while it is open, the view shows its current candidate in red, also in the
// pictures after the first (the dialog taking the focus draws the view again),
// and after a step to the next candidate.
TEST(DrevantoScreenTest, ThePickChoiceShowsItsCandidateWhileOpen)
{
    if (!frametest::kOnDisplay)
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    frametest::ExampleOnScreen screen("drevanto-pick-choice", "square_cup.zvi", {".zvi"});
    ASSERT_TRUE(screen.Start());
    CMainFrame& frame = screen.Frame();
    CDrevantoDoc& doc = screen.Doc();
    PartModel& model = *doc.m_partModel;
    delete model.m_geometry;
    model.m_geometry = new SurfaceModel;
    fixtures::append_plate_solid(*model.m_geometry);
    model.m_geometry->UpdateBounds();
    model.ComputeGeometryBoundingBox();
    frame.ShowPanel(2);
    doc.SetEditTool(4);  // delete surfaces: a click picks surfaces
    ASSERT_FALSE(screen.Picture().isNull());

    // The middle of the edge between the face y = 0 and the top face, in the view's window.
    double wx = 0.0, wy = 0.0, wz = 0.0;
    ASSERT_TRUE(doc.m_viewState.Project(50.0, 0.0, 2.0, wx, wy, wz));
    const QPoint at(static_cast<int>(wx), doc.m_viewState.viewport[3] - static_cast<int>(wy));
    const auto redPixels = [](const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                n += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
            }
        return n;
    };
    int candidates = 0, first = 0, later = 0, stepped = 0;
    QTimer::singleShot(0, [&] {
        if (!uitest::RunUntil([] {
                auto* dialog = dynamic_cast<CPickChoiceDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->isVisible();
            }, kLimitMs))
            return;
        auto* dialog = dynamic_cast<CPickChoiceDialog*>(QApplication::activeModalWidget());
        candidates = dialog->m_count;
        first = redPixels(screen.Picture());
        later = redPixels(screen.Picture());
        dialog->GetDlgItemAs<SkinButton>(146)->click();
        stepped = redPixels(screen.Picture());
        dialog->EndDialog(ui::IDCANCEL);
    });
    QMouseEvent press(QEvent::MouseButtonPress, at, screen.View().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&screen.View(), &press);
    ASSERT_GE(candidates, 2);
    EXPECT_GT(first, 20);
    EXPECT_GT(later, 20);
    EXPECT_GT(stepped, 20);
    frame.close();
}
