// The document of the main frame's active view: the installed panel host's
// (PanelHost.h); without a host there is no document.
#pragma once

class CDrevantoDoc;

CDrevantoDoc* ActiveDocument();
