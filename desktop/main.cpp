// drevanto: the desktop program. With DREVANTO_SCRIPTED_UI=1 no box or dialog
// is shown: message boxes are written to standard error and answered with
// their default button, file dialogs are cancelled. DREVANTO_SCREENSHOT=file
// saves the main window into that PNG file and ends the program, once the
// start-up (two seconds at least, the splash screen gone) and the command are
// over and no mesher or solver runs any more (exit code 1 when the picture
// could not be written or that state did not come within three minutes);
// DREVANTO_SCREENSHOT_COMMAND=id runs that menu command first, as the user
// would (for instance 32843 "Teil und Platine").
#include "CDrevantoApp.h"
#include "CMainFrame.h"
#include "SplashWindow.h"
#include "UiCmdTarget.h"
#include "UiFileDialog.h"
#include "UiDocView.h"
#include "UiLook.h"
#include "UiMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    ui::InitDesktopLook();
    std::unique_ptr<ui::MessageBoxRecorder> boxes;
    std::unique_ptr<ui::CommonDialogScript> dialogs;
    if (const char* scripted = std::getenv("DREVANTO_SCRIPTED_UI"); scripted && std::string(scripted) == "1") {
        boxes = std::make_unique<ui::MessageBoxRecorder>();
        boxes->onBox = [](const ui::MessageBoxRecord& box) {
            std::fprintf(stderr, "drevanto message: %s\n", box.text.toUtf8().constData());
        };
        dialogs = std::make_unique<ui::CommonDialogScript>();
    }
    // The command to run before the screenshot, checked before anything opens.
    long screenshotCommand = 0;
    if (const char* command = std::getenv("DREVANTO_SCREENSHOT_COMMAND"); command && *command) {
        char* end = nullptr;
        screenshotCommand = std::strtol(command, &end, 10);
        if (*end != '\0' || screenshotCommand <= 0 || screenshotCommand > 0xFFFF) {
            std::fprintf(stderr, "drevanto: DREVANTO_SCREENSHOT_COMMAND \"%s\" is no command number\n", command);
            return 1;
        }
    }
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CDrevantoApp app(arguments, ProgramPaths::ForRunningProgram());
    if (!app.InitInstance())
        return app.StartFailure();
    if (const char* shot = std::getenv("DREVANTO_SCREENSHOT"); shot && *shot) {
        const QString file = QString::fromLocal8Bit(shot);
        auto commandDone = std::make_shared<bool>(screenshotCommand == 0);
        if (screenshotCommand != 0)
            QTimer::singleShot(0, [screenshotCommand, commandDone] {
                auto* frame = dynamic_cast<ui::CmdTarget*>(ui::AfxGetMainWnd());
                if (!frame || !frame->SendCommand(static_cast<int>(screenshotCommand)))
                    std::fprintf(stderr, "drevanto: command %ld before the screenshot was not run\n", screenshotCommand);
                *commandDone = true;
            });
        // Looks every tenth of a second whether the window shows what it is to show.
        auto* poll = new QTimer(&qtApp);
        QElapsedTimer started;
        started.start();
        QObject::connect(poll, &QTimer::timeout, [poll, file, commandDone, started] {
            auto* frame = dynamic_cast<CMainFrame*>(ui::AfxGetMainWnd());
            const bool ready = started.elapsed() >= 2000 && *commandDone && frame && frame->isVisible() &&
                               !SplashWindow::Current() && frame->m_childProcess == 0;
            const bool late = started.elapsed() > 180000;
            if (!ready && !late)
                return;
            poll->stop();
            if (!ready)
                std::fprintf(stderr, "drevanto: the window was not ready for the screenshot within three minutes\n");
            const bool saved = ready && frame->grab().save(file, "PNG");
            if (ready && !saved)
                std::fprintf(stderr, "drevanto: screenshot %s not written\n", file.toLocal8Bit().constData());
            QApplication::exit(saved ? 0 : 1);
        });
        poll->start(100);
    }
    return app.Run();
}
