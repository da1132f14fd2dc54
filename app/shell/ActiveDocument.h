// The document of the main frame's active view: the installed panel host's
// (PanelHost.h). Code tested without a frame gives its document through a
// source; without a host or a source there is no document.
#pragma once

#include <functional>

class CDrevantoDoc;

CDrevantoDoc* ActiveDocument();
// The document of the host without a frame (an empty function removes it).
void SetActiveDocumentSource(std::function<CDrevantoDoc*()> source);
