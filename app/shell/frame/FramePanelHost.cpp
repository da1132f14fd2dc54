/*
 * Passes the panels' requests on to the application's main frame and its document. The frame is
 * looked up anew for each request, so one that arrives while there is no frame does nothing or
 * returns a fixed value. Commands without arguments or result go through OnFrame as member
 * pointers, while the others test the frame themselves. The material and springback results work
 * on the frame's document directly.
 */
#include "FramePanelHost.h"

#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "PartModel.h"

CMainFrame* FramePanelHost::Frame() const { return app_.Frame(); }

void FramePanelHost::OnFrame(void (CMainFrame::*command)())
{
    if (CMainFrame* frame = Frame())
        (frame->*command)();
}

CDrevantoDoc* FramePanelHost::Document() { return Frame() ? Frame()->Document() : nullptr; }

void FramePanelHost::ShowPanel(int panel)
{
    if (CMainFrame* frame = Frame())
        frame->ShowPanel(panel);
}

void FramePanelHost::GoBack() { OnFrame(&CMainFrame::GoBack); }

int FramePanelHost::CommandFlag(int command)
{
    // A null pointer covers both a missing frame and a command for which FlagOf finds no flag;
    // either reads as 0.
    const int* flag = Frame() ? Frame()->FlagOf(command) : nullptr;
    return flag ? *flag : 0;
}

void FramePanelHost::SetCommandFlag(int command, int value)
{
    if (int* flag = Frame() ? Frame()->FlagOf(command) : nullptr)
        *flag = value;
}

void FramePanelHost::EnableResultCommands() { OnFrame(&CMainFrame::EnableResultCommands); }

int FramePanelHost::OffsetFlag() { return Frame() ? Frame()->m_offsetFlag : 0; }

void FramePanelHost::SetOffsetFlag(int value)
{
    if (CMainFrame* frame = Frame())
        frame->m_offsetFlag = value;
}

void FramePanelHost::ActivateView() { OnFrame(&CMainFrame::ActivateView); }

void FramePanelHost::ResetPicking() { OnFrame(&CMainFrame::ResetPicking); }

std::filesystem::path FramePanelHost::MaterialFolder() { return app_.Paths().materialDatabaseFolder; }

// Without a frame the answer is 1, the value EnsureSpringbackResults also gives on failure.
int FramePanelHost::ShowResult(int quantity) { return Frame() ? Frame()->ShowResult(quantity) : 1; }

void FramePanelHost::ShowMaterialType()
{
    CDrevantoDoc* doc = Document();
    if (!doc || !doc->m_partModel)
        return;
    doc->ShowResult(9);
    doc->UpdateAllViews(0);
}

void FramePanelHost::ShowVectors(int) {}

int FramePanelHost::EnsureSpringbackResults()
{
    CDrevantoDoc* doc = Document();
    if (!doc)
        return 1;
    if (!doc->m_state[CDrevantoDoc::kSpringbackOutdated])
        return 0;
    if (doc->RunSpringbackSolver() != 0)
        return 1;
    // Cleared only after a run that returned 0, so after a failed run the next call solves again.
    doc->m_state[CDrevantoDoc::kSpringbackOutdated] = 0;
    return 0;
}

void FramePanelHost::ShowSpringbackResultsPanel() { OnFrame(&CMainFrame::OnSpringbackResultsPanel); }
