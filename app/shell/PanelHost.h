// What the task panels ask of the main frame: the document, the task-pane
// steps, the command enable flags, the view, the material-database folder
// and the result displays. The application installs its frame's host; a
// test installs a recorder.
#pragma once

#include <filesystem>

class CDrevantoDoc;

class PanelHost {
public:
    virtual ~PanelHost() = default;

    // The document of the active view; null when none.
    virtual CDrevantoDoc* Document() = 0;
    // Shows task-pane panel n as the frame's panel commands do.
    virtual void ShowPanel(int panel) = 0;
    // The panel shown before the current one.
    virtual void GoBack() = 0;
    // The flag that enables a frame command; 0 for a command without one.
    virtual int CommandFlag(int command) = 0;
    virtual void SetCommandFlag(int command, int value) = 0;
    // The result, blank and diagram commands on.
    virtual void EnableResultCommands() = 0;
    // The frame's offset flag: set after a mesh offset, cleared by a new mesh.
    virtual int OffsetFlag() = 0;
    virtual void SetOffsetFlag(int value) = 0;
    // The 3-D view active again.
    virtual void ActivateView() = 0;
    // The view's picking back to its start.
    virtual void ResetPicking() = 0;
    // The application's material-database folder.
    virtual std::filesystem::path MaterialFolder() = 0;
    // The contour of a result quantity (the solver runs first when results are outdated); 0 when shown.
    virtual int ShowResult(int quantity) = 0;
    // The material colours of the part (quantity 9) without a solver run.
    virtual void ShowMaterialType() = 0;
    // The vector displays: 0 draw-in, 1 lines, 2 principal strain directions.
    virtual void ShowVectors(int kind) = 0;
    // Runs the springback solver when its results are outdated; 0 when they are current.
    virtual int EnsureSpringbackResults() = 0;
    virtual void ShowSpringbackResultsPanel() = 0;
};

// The installed host; without one, a host with no frame: no document, nothing
// shown, every flag 0.
PanelHost& CurrentPanelHost();
// Installs the host (null removes it); it must outlive its installation.
void InstallPanelHost(PanelHost* host);
