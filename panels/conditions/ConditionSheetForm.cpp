/*
 * Carries what panels with one condition sheet at a time have in common. Each operation asks
 * ActiveConditionSheet() afresh, so a derived panel may switch sheets or have none. Entities and
 * pick modes pass from the sheet to the document.
 */
#include "ConditionSheetForm.h"

#include "CDrevantoDoc.h"
#include "CQZVBCPropertySheet.h"
#include "PanelHost.h"
#include "PartModel.h"

ConditionSheetForm::ConditionSheetForm(int templateId) : SkinFormViewWithSheet(templateId) {}

CDrevantoDoc* ConditionSheetForm::Doc() { return CurrentPanelHost().Document(); }

void ConditionSheetForm::OnUpdate(ui::View* sender, long hint, QObject* hintObject)
{
    if (hint == 99)
        return;
    // Handled completely here: the base class does not see this hint, even when no sheet is
    // active.
    if (hint == 100) {
        if (CQZVBCPropertySheet* sheet = ActiveConditionSheet())
            sheet->UpdateActivePageUnits();
        return;
    }
    SkinFormViewWithSheet::OnUpdate(sender, hint, hintObject);
}

void ConditionSheetForm::ShowSheet(CQZVBCPropertySheet& sheet, int placeholderId)
{
    // Makes repeated calls harmless; a created sheet is neither placed nor relabelled again.
    if (sheet.IsCreated())
        return;
    CreateSheet(this, &sheet);
    PlaceSheet(&sheet, placeholderId);
    sheet.RelabelTabs();
    sheet.setEnabled(true);
    sheet.show();
}

void ConditionSheetForm::AddActiveEntityDisplay()
{
    CDrevantoDoc* doc = Doc();
    CQZVBCPropertySheet* sheet = ActiveConditionSheet();
    if (doc && doc->m_partModel && sheet)
        if (QZVProcessEntity* entity = sheet->GetActiveEntity())
            doc->m_partModel->AddEntityDisplay(entity);
}

bool ConditionSheetForm::HandOverPick()
{
    CDrevantoDoc* doc = Doc();
    CQZVBCPropertySheet* sheet = ActiveConditionSheet();
    if (!doc || !sheet || !sheet->HasPickRequest())
        return false;
    // The mode has to be read before the reset on the next line clears the request.
    doc->SetActiveEntity(sheet->GetActiveEntity(), sheet->GetPickMode());
    sheet->ResetPickMode();
    return true;
}

void ConditionSheetForm::EnableNewAndDelete(int newId, int deleteId)
{
    const CQZVBCPropertySheet* sheet = ActiveConditionSheet();
    // No sheet counts as zero entities, which leaves both buttons off. With a maximum of 15, one
    // entity allows only "Neu", 15 only "Löschen".
    const int count = sheet ? sheet->GetEntityCount() : 0;
    EnableDlgItem(deleteId, count > 1);
    EnableDlgItem(newId, sheet && count < sheet->GetMaxPageCount());
}
