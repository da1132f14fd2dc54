// What the condition panels share: the frame's commands, the pick hand-over of
// a sheet at idle and the enabling of "Neu" and "Löschen".
#pragma once

class CDrevantoDoc;
class CQZVBCPropertySheet;
namespace ui {
class Wnd;
}

namespace conditionpanels {

// Sends a command to the main window (nothing without one).
void SendFrameCommand(int command);
// At idle: a pick request of the sheet makes its active entity the document's
// active entity with the sheet's mode, and the sheet ends the request. True when
// there was one.
bool HandOverPick(CDrevantoDoc& doc, CQZVBCPropertySheet& sheet);
// "Löschen" while the sheet holds more than one entity, "Neu" below its maximum.
void EnableNewAndDelete(ui::Wnd& panel, const CQZVBCPropertySheet* sheet, int newId, int deleteId);

}  // namespace conditionpanels
