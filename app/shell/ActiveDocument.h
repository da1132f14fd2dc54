// The document of the main frame's active view, as the task panels and the
// condition pages reach it. The frame installs the source once; without one
// (or without a frame) there is no document.
#pragma once

#include <functional>

class CDrevantoDoc;

CDrevantoDoc* ActiveDocument();
// Installs the source (an empty function removes it).
void SetActiveDocumentSource(std::function<CDrevantoDoc*()> source);
