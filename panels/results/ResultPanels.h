// The result panels' form classes in the frame's class records.
#pragma once

class ResultPanelHost;

// Registers "CResultsForm", "CSpringBackResultsForm" and "CSmoothingOptionsForm"
// with the host the panels reach the frame through (it outlives them).
void RegisterResultPanels(ResultPanelHost& host);
