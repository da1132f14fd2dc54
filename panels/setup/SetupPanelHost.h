// What the set-up panels need of the main frame beyond the active document:
// the task-pane panels, the frame's command enable flags, the view's picking
// and the material-database folder. The frame fills it when it registers
// the panels; a test fills it with its records.
#pragma once

#include "ActiveDocument.h"

#include <filesystem>
#include <functional>

struct SetupPanelHost {
    // Shows task-pane panel n as the frame's panel commands do.
    std::function<void(int panel)> showPanel;
    // The flag that enables a frame command; null for a command without one.
    std::function<int*(int command)> commandFlag;
    // The panel shown before the current one.
    std::function<void()> goBack;
    // The result, blank and diagram commands on.
    std::function<void()> enableResultCommands;
    // The 3-D view active again and its picking reset.
    std::function<void()> resetPicking;
    // The application's material-database folder.
    std::function<std::filesystem::path()> materialFolder;

    // The document of the active view; null when none.
    CDrevantoDoc* Doc() const { return ActiveDocument(); }
    void ShowPanel(int panel) const
    {
        if (showPanel) showPanel(panel);
    }
    void SetCommandFlag(int command, int value) const
    {
        if (int* flag = commandFlag ? commandFlag(command) : nullptr) *flag = value;
    }
    int CommandFlag(int command) const
    {
        const int* flag = commandFlag ? commandFlag(command) : nullptr;
        return flag ? *flag : 0;
    }
    void GoBack() const
    {
        if (goBack) goBack();
    }
    void EnableResultCommands() const
    {
        if (enableResultCommands) enableResultCommands();
    }
    void ResetPicking() const
    {
        if (resetPicking) resetPicking();
    }
};

// The host of the panels made from now on (the frame's, or a test's).
void SetSetupPanelHost(SetupPanelHost host);
const SetupPanelHost& GetSetupPanelHost();
