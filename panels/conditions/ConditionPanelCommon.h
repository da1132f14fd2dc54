// The frame's commands as the condition panels send them.
#pragma once

namespace conditionpanels {

// Sends a command to the main window (nothing without one).
void SendFrameCommand(int command);

}  // namespace conditionpanels
