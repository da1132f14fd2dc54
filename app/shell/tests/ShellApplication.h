// The application objects the document's monitored runs need (their progress
// bar is a widget): made once for the test program, off screen.
#pragma once

#include "UiDocView.h"

#include <QApplication>

#include <cstdlib>

inline void EnsureApplication()
{
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "appshell_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    new ui::App("Drevanto");
}
