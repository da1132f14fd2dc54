// A started application in a private program folder, with message boxes
// recorded and file dialogs scripted.
#pragma once

#include "CDrevantoApp.h"
#include "CMainFrame.h"
#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"
#include "UiTestEnvironment.h"

#include "TempDir.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

// Runs check on the modal dialog of type D once it shows (waiting for it up to a
// minute); shown says whether one showed.
template <class D, class Check>
void WhenShown(bool& shown, Check check)
{
    QTimer::singleShot(0, [&shown, check] {
        uitest::RunUntil([] {
            auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        }, 60000);
        if (auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget())) {
            shown = true;
            check(*dialog);
        }
    });
}

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        std::filesystem::create_directories(dir.path() / "bin");
        std::filesystem::create_directories(dir.path() / "registry");
        setenv("QZV_REGISTRY_DIR", (dir.path() / "registry").c_str(), 1);
    }
    void TearDown() override
    {
        app.reset();
        unsetenv("QZV_REGISTRY_DIR");
    }
    // Starts with the arguments; false when start-up failed.
    bool Start(const QStringList& arguments = {})
    {
        app = std::make_unique<CDrevantoApp>(arguments, ProgramPaths(dir.path() / "bin", dir.path() / "bin"));
        return app->InitInstance();
    }
    CMainFrame& Frame() { return *app->Frame(); }
    int BoxesWith(int stringId) const
    {
        int n = 0;
        for (const auto& box : boxes.Boxes())
            n += box.text == ui::LoadString(stringId);
        return n;
    }

    testsupport::TempDir dir{"shellframe"};
    ui::MessageBoxRecorder boxes;
    ui::CommonDialogScript dialogs;
    std::unique_ptr<CDrevantoApp> app;
};
