// The two result windows in the frame: the commands of the diagram dialog
// (32914) and the forming-limit window (32913).
#pragma once

class CMainFrame;

// The diagram and forming-limit-diagram commands of the frame.
void RegisterResultWindowCommands(CMainFrame& frame);
