// drevanto on a real X display (Xvfb) with the example deck opened: the
// application in a private program folder and registry, with message boxes and
// file dialogs recorded instead of waiting for a user.
#pragma once

#include "CDrevantoApp.h"
#include "CMainFrame.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiTestEnvironment.h"

#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace frametest {

// Chosen before the test environment makes the application: the X display
// when there is one.
inline const bool kOnDisplay = [] {
    if (!std::getenv("DISPLAY"))
        return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

class DeckOnScreen {
public:
    explicit DeckOnScreen(const char* tag) : dir_(tag)
    {
        uitest::App();
        setenv("QZV_REGISTRY_DIR", dir_.path().c_str(), 1);
    }
    ~DeckOnScreen() { unsetenv("QZV_REGISTRY_DIR"); }
    DeckOnScreen(const DeckOnScreen&) = delete;
    DeckOnScreen& operator=(const DeckOnScreen&) = delete;

    // Starts drevanto on examples/square_cup.zvi; false when start-up failed.
    bool Start()
    {
        const QString deck = QString::fromUtf8(DREVANTO_SOURCE_DIR "/examples/square_cup.zvi");
        app_ = std::make_unique<CDrevantoApp>(QStringList{deck},
                                              ProgramPaths(std::filesystem::path(DREVANTO_BIN_DIR), dir_.path()));
        return app_->InitInstance();
    }
    CMainFrame& Frame() { return *app_->Frame(); }
    const std::filesystem::path& Folder() const { return dir_.path(); }
    ui::MessageBoxRecorder& Boxes() { return boxes_; }
    ui::CommonDialogScript& Dialogs() { return dialogs_; }

private:
    testsupport::TempDir dir_;
    ui::MessageBoxRecorder boxes_;
    ui::CommonDialogScript dialogs_;
    std::unique_ptr<CDrevantoApp> app_;
};

}  // namespace frametest
