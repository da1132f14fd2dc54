// The task panels' way to the main frame of the application.
#pragma once

#include "PanelHost.h"

class CDrevantoApp;
class CMainFrame;

class FramePanelHost : public PanelHost {
public:
    explicit FramePanelHost(CDrevantoApp& app) : app_(app) {}

    CDrevantoDoc* Document() override;
    void ShowPanel(int panel) override;
    void GoBack() override;
    int CommandFlag(int command) override;
    void SetCommandFlag(int command, int value) override;
    void EnableResultCommands() override;
    int OffsetFlag() override;
    void SetOffsetFlag(int value) override;
    void ActivateView() override;
    void ResetPicking() override;
    std::filesystem::path MaterialFolder() override;
    int ShowResult(int quantity) override;
    void ShowMaterialType() override;
    // The vector displays have no display objects yet.
    void ShowVectors(int kind) override;
    int EnsureSpringbackResults() override;
    void ShowSpringbackResultsPanel() override;

private:
    CMainFrame* Frame() const;
    // The frame's command, when there is a frame.
    void OnFrame(void (CMainFrame::*command)());

    CDrevantoApp& app_;
};
