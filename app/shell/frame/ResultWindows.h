// The result panels and the two result windows in the frame: the host the
// panels reach the frame through, and the commands of the diagram dialog
// (32914) and the forming-limit window (32913).
#pragma once

class CMainFrame;

// Registers the result panels' form classes (before the placeholders).
void RegisterResultWindows();
// The diagram and forming-limit-diagram commands of the frame.
void RegisterResultWindowCommands(CMainFrame& frame);
