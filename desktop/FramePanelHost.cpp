/*
 * Passes the task panels' requests on to the application's main frame, which is asked for anew on
 * each call, so no frame pointer is kept here. Without a frame, commands do nothing and queries
 * give a fixed answer: a null document, 0 for flags and 1 for the two result calls. The material
 * folder comes from the application's paths and needs no frame.
 */
#include "FramePanelHost.h"

#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CMainFrame.h"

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
    // FlagOf gives the address of the flag, or null when there is none for this command. The
    // caller then reads 0 and cannot tell that from a cleared flag.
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

int FramePanelHost::ShowResult(int quantity) { return Frame() ? Frame()->ShowResult(quantity) : 1; }

void FramePanelHost::ShowMaterialType() { OnFrame(&CMainFrame::ShowMaterialTypes); }

void FramePanelHost::ShowVectors(int kind)
{
    // The position in this table is the kind: 0 draw-in, 1 lines, 2 principal strains.
    static constexpr void (CMainFrame::*kCommands[])() = {&CMainFrame::OnVectorDrawIn, &CMainFrame::OnVectorLines,
                                                          &CMainFrame::OnVectorPrincipalStrains};
    // The limit 3 is the table's length and must grow with it; other kinds are ignored.
    if (kind >= 0 && kind < 3)
        OnFrame(kCommands[kind]);
}

int FramePanelHost::EnsureSpringbackResults() { return Frame() ? Frame()->EnsureSpringbackResults() : 1; }

void FramePanelHost::ShowSpringbackResultsPanel() { OnFrame(&CMainFrame::OnSpringbackResultsPanel); }
