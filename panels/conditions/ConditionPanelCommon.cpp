#include "ConditionPanelCommon.h"

#include "CDrevantoDoc.h"
#include "CQZVBCPropertySheet.h"
#include "UiDocView.h"

namespace conditionpanels {

void SendFrameCommand(int command)
{
    ui::App* app = ui::App::Get();
    if (auto* frame = app ? dynamic_cast<ui::FrameWnd*>(app->GetMainWnd()) : nullptr)
        frame->SendCommand(command);
}

bool HandOverPick(CDrevantoDoc& doc, CQZVBCPropertySheet& sheet)
{
    if (!sheet.HasPickRequest())
        return false;
    doc.SetActiveEntity(sheet.GetActiveEntity(), sheet.GetPickMode());
    sheet.ResetPickMode();
    return true;
}

void EnableNewAndDelete(ui::Wnd& panel, const CQZVBCPropertySheet* sheet, int newId, int deleteId)
{
    const int count = sheet ? sheet->GetEntityCount() : 0;
    panel.EnableDlgItem(deleteId, count > 1);
    panel.EnableDlgItem(newId, sheet && count < sheet->GetMaxPageCount());
}

}  // namespace conditionpanels
