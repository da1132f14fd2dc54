/*
 * Embeds a property sheet in a form: CreateSheet makes its window a child and opens it to keyboard
 * navigation, then PlaceSheet moves it over a placeholder control. The placing itself is a free
 * function, so hosts of other classes can use it.
 */
#include "SkinFormViewWithSheet.h"

#include "UiControls.h"
#include "UiPropertySheet.h"
#include "UiTabCtrl.h"

SkinFormViewWithSheet::SkinFormViewWithSheet(int templateId, QWidget* parent) : SkinFormView(templateId, parent) {}

bool SkinFormViewWithSheet::CreateSheet(QWidget* parent, ui::PropertySheet* sheet, unsigned, unsigned exStyle)
{
    if (!sheet || !parent)
        return false;
    if (!sheet->Create(parent))
        return false;
    sheet->setFocusPolicy(Qt::TabFocus);
    // The style goes on both the sheet and this form because Tab navigation enters a child
    // window's controls only where that window carries it.
    ui::SetControlExStyle(sheet, exStyle | ui::WS_EX_CONTROLPARENT);
    ui::SetControlExStyle(this, ui::ControlExStyle(this) | ui::WS_EX_CONTROLPARENT);
    return true;
}

void SkinFormViewWithSheet::PlaceSheet(ui::PropertySheet* sheet, int placeholderId)
{
    PlaceSheetOver(this, sheet, placeholderId);
}

void PlaceSheetOver(ui::Wnd* host, ui::PropertySheet* sheet, int placeholderId)
{
    if (!host || !sheet || !host->GetDlgItem(placeholderId))
        return;
    const QRect place = host->GetDlgItemRect(placeholderId);
    ui::TabCtrl* tab = sheet->GetTabControl();
    // Both rectangles are read before the sheet moves, as the margins come from them: a sheet 300
    // wide with a tab 280 wide keeps 20, so a place 400 wide gives a tab of 380.
    const QRect oldSheet = sheet->geometry();
    const QRect oldTab = tab ? tab->geometry() : QRect();
    sheet->setGeometry(place);
    if (tab) {
        // Same margins between tab control and sheet as before.
        tab->resize(place.width() - (oldSheet.width() - oldTab.width()),
                    place.height() - (oldSheet.height() - oldTab.height()));
        // Asked for after the tab control has its new size.
        const QRect pageRect = sheet->PageRect();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i)->HasWindow())
                sheet->GetPage(i)->setGeometry(pageRect);
    }
    // Every page gets its window at the new size; then the active one again.
    const int active = sheet->GetActiveIndex();
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        sheet->SetActivePage(i);
    if (active >= 0)
        sheet->SetActivePage(active);
    sheet->update();
}
