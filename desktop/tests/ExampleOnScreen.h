// drevanto on the X display (Xvfb) with a copy of an example file opened: the
// application in a folder of the test (the solver writes beside the deck), with
// a private registry, its message boxes recorded and its file dialogs scripted
// (until a test shows them).
#pragma once

#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CDrevantoView.h"
#include "CMainFrame.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "SplashWindow.h"
#include "TempDir.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiTestEnvironment.h"
#include "UiWnd.h"

#include <QImage>
#include <QOpenGLWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string>

namespace frametest {

// Chosen before the test environment makes the application: the X display
// when there is one.
inline const bool kOnDisplay = [] {
    if (!std::getenv("DISPLAY"))
        return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

// The example deck with its results, as the solver left them beside it.
inline constexpr std::initializer_list<const char*> kSolvedDeck = {".zvi", ".spi", ".zvo", ".sum", ".jad"};

// The upper limit of each wait: the steps take seconds on an idle machine, but
// the test must hold on a loaded one too.
inline constexpr int kLimitMs = 120000;

// drevanto on a copy of an example file in a folder of the test (the solver
// writes beside the deck), with a private registry.
class ExampleOnScreen {
public:
    ExampleOnScreen(const char* tag, const std::string& file, std::initializer_list<const char*> extensions) : dir_(tag)
    {
        for (const char* ext : extensions)
            std::filesystem::copy_file(std::filesystem::path(DREVANTO_SOURCE_DIR "/examples/square_cup") += ext,
                                       dir_.path() / (std::string("square_cup") + ext));
        uitest::App();
        setenv("QZV_REGISTRY_DIR", dir_.path().c_str(), 1);
        app_ = std::make_unique<CDrevantoApp>(QStringList{QString::fromStdString((dir_.path() / file).string())},
                                              ProgramPaths(std::filesystem::path(DREVANTO_BIN_DIR), dir_.path()));
    }
    ~ExampleOnScreen()
    {
        if (app_ && app_->Frame()) app_->Frame()->close();
        app_.reset();
        unsetenv("QZV_REGISTRY_DIR");
    }
    ExampleOnScreen(const ExampleOnScreen&) = delete;
    ExampleOnScreen& operator=(const ExampleOnScreen&) = delete;

    // Started with the model open and the splash screen gone.
    bool Start()
    {
        if (!app_->InitInstance()) return false;
        return uitest::RunUntil(
            [&] { return !SplashWindow::Current() && Frame().Document() && Frame().Document()->m_partModel; }, kLimitMs);
    }
    CMainFrame& Frame() { return *app_->Frame(); }
    // The convex curved binder made in the binder panel ("autom. optimiert",
    // "konvex", "Erzeugen"); false when it was not made in time.
    bool MakeConvexBinder()
    {
        Frame().SendCommand(frameid::kCurvedBinder);
        auto* panel = dynamic_cast<ui::Wnd*>(Frame().PaneForm());
        if (!panel || !uitest::RunUntil([&] { return panel->isVisible(); }, kLimitMs)) return false;
        for (const int button : {2012, 2014, 2006}) panel->SendCommand(button);
        return uitest::RunUntil(
            [&] { return Doc().m_partModel->m_binderMesh != nullptr && Frame().m_childProcess == 0; }, kLimitMs);
    }
    CDrevantoDoc& Doc() { return *Frame().Document(); }
    view::CDrevantoView& View() { return *Frame().Splitter()->GetPane(0, 0)->findChild<view::CDrevantoView*>(); }
    const std::filesystem::path& Folder() const { return dir_.path(); }
    ui::MessageBoxRecorder& Boxes() { return boxes_; }
    ui::CommonDialogScript& Dialogs() { return *dialogs_; }
    // From now on the file, folder and colour dialogs show as the user sees them.
    void ShowCommonDialogs() { dialogs_.reset(); }

    // The view's next picture after everything asked for so far was drawn.
    QImage Picture()
    {
        bool drawn = false;
        const auto connection =
            QObject::connect(&View(), &QOpenGLWidget::frameSwapped, &View(), [&drawn] { drawn = true; });
        View().update();
        const bool ok = uitest::RunUntil([&] { return drawn; }, kLimitMs);
        QObject::disconnect(connection);
        if (!ok) return {};
        return View().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

private:
    testsupport::TempDir dir_;
    ui::MessageBoxRecorder boxes_;
    std::optional<ui::CommonDialogScript> dialogs_{std::in_place};
    std::unique_ptr<CDrevantoApp> app_;
};

}  // namespace frametest
