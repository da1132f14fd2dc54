// The frame's resources: menu 106, the toolbar resources, the task-pane panel
// table and the string-table texts of the frame and the application.
#pragma once

#include "UiDocView.h"

#include <vector>

// One task-pane panel: its number, the form class placed in the pane, the
// command that opens it (0: opened only by ShowPanel) and its prompt (0 none).
struct PanelInfo {
    int number;
    const char* formClass;
    int command;
    int prompt;
};

inline constexpr int kPanelCount = 15;
// The panels 0..14 in number order.
const PanelInfo& Panel(int number);

// Menu 106, the full edition's menu bar.
const std::vector<ui::MenuItem>& FullEditionMenu();

// Registers the toolbar resources and the string-table texts (once).
void RegisterFrameResources();
