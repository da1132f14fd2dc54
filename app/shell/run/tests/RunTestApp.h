// The application of the run tests: a widget application drawing off screen, the
// framework's application object, and a main window with a status bar of two panes.
#pragma once

#include "UiDocView.h"

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <string>

namespace runtest {

QApplication& App();

// The main window of the framework with its status bar; made for one test.
class MainWindow {
public:
    // width x 24 pixels; pane 0 stretches, pane 1 is 100 pixels wide.
    explicit MainWindow(int width = 600);
    ~MainWindow();
    ui::StatusBar& Bar() { return *bar_; }

private:
    QWidget window_;
    ui::StatusBar* bar_;
};

// Sets STUB_SCRIPT for the children started while it lives.
class StubScript {
public:
    explicit StubScript(const std::string& script) { setenv("STUB_SCRIPT", script.c_str(), 1); }
    ~StubScript() { unsetenv("STUB_SCRIPT"); }
    StubScript(const StubScript&) = delete;
    StubScript& operator=(const StubScript&) = delete;
};

}  // namespace runtest
