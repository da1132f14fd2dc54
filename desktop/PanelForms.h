// The task-pane forms: the run-time classes of the panels that are not built
// yet are registered as plain forms that name their panel.
#pragma once

// Registers a placeholder form under every panel class that has no record yet.
void RegisterPlaceholderPanels();
