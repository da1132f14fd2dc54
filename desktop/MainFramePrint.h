// Printing in the desktop program: the 3-D view's print commands (report and
// blank, printed or previewed) and the print-scale and report-notes commands.
#pragma once

#include "DrevantoViewBase.h"
#include "PrintHooks.h"

#include <memory>

class CMainFrame;

namespace view {
class ViewCore;
}

// The base of the left pane's views: the print hooks and the four print
// commands, handed to a printer made for the view's document at first use.
class PrintingViewBase : public view::PrintHooks<DrevantoViewBase> {
public:
    PrintingViewBase();
    ~PrintingViewBase() override;

protected:
    // The view on the screen whose camera and display the printouts take;
    // null: the top view in wireframe.
    virtual view::ViewCore* ScreenCore() { return nullptr; }

private:
    view::ViewPrinter* EnsurePrinter();
    void RedrawWindowBeforeModal();

    std::unique_ptr<view::ViewPrinter> printer_;
};

// The frame's commands 32922 "Druckskalierung" and 32907 "Bericht &bearbeiten".
void RegisterPrintSettingsCommands(CMainFrame& frame);
