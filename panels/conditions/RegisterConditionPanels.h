// The run-time classes of the process-condition panels and the empty panel.
#pragma once

#include <functional>

// goBack is the frame's return to the panel shown before.
void RegisterConditionPanels(std::function<void()> goBack);
