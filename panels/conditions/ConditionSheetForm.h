// The base of the panels that host one condition sheet at a time: the sheet
// placed over its placeholder, the pick hand-over at idle, the unit relabelling
// and the enabling of "Neu" and "Löschen".
#pragma once

#include "SkinFormViewWithSheet.h"

class CDrevantoDoc;
class CQZVBCPropertySheet;

class ConditionSheetForm : public SkinFormViewWithSheet {
public:
    explicit ConditionSheetForm(int templateId);

    // Hint 99 is ignored; hint 100 relabels the active page's units.
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;

protected:
    virtual CQZVBCPropertySheet* ActiveConditionSheet() const = 0;
    static CDrevantoDoc* Doc();
    // Creates the sheet as a visible child over the placeholder (once).
    void ShowSheet(CQZVBCPropertySheet& sheet, int placeholderId);
    // The display object of the active sheet's active entity.
    void AddActiveEntityDisplay();
    // A pick request of the active sheet: its active entity becomes the
    // document's active one with the sheet's mode; true when there was one.
    bool HandOverPick();
    // "Löschen" while the sheet holds more than one entity, "Neu" below its maximum.
    void EnableNewAndDelete(int newId, int deleteId);
};
