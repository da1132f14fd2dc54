// The result panels' form classes in the frame's class records.
#pragma once

// Registers "CResultsForm", "CSpringBackResultsForm" and "CSmoothingOptionsForm";
// the panels reach the frame through the installed panel host (PanelHost.h).
void RegisterResultPanels();
