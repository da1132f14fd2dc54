/*
 * Builds one Qt application per test process, before the first test, and main windows that
 * register with the framework while they live.
 */
#include "RunTestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace runtest {

QApplication& App()
{
    static QApplication* app = [] {
        // The 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static because QApplication keeps referring to argc and argv.
        static int argc = 1;
        static char name[] = "runtest";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        new ui::App("Drevanto");
        return a;
    }();
    return *app;
}

namespace {
class Environment : public ::testing::Environment {
public:
    void SetUp() override { App(); }
};
// MainWindow's window_ member is constructed before its constructor body calls App(), so the
// application must exist by then.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);
}  // namespace

MainWindow::MainWindow(int width)
{
    App();
    bar_ = new ui::StatusBar(&window_);
    const int ids[] = {ui::ID_SEPARATOR, ui::ID_SEPARATOR};
    bar_->SetIndicators(ids, 2);
    bar_->SetPaneInfo(1, ui::ID_SEPARATOR, ui::SBPS_NORMAL, 100);
    bar_->setGeometry(0, 0, width, 24);
    ui::AfxGetApp()->SetMainWnd(&window_);
}

// Runs before window_ is destroyed, so no dangling pointer stays registered.
MainWindow::~MainWindow() { ui::AfxGetApp()->SetMainWnd(nullptr); }

}  // namespace runtest
