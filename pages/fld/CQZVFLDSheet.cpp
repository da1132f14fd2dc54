/*
 * Gives the sheet of a material's two pages its skin: once the base class has set up the dialog,
 * the tab control is handed to m_tab, unless it is m_tab already.
 */
#include "CQZVFLDSheet.h"

#include "FldResources.h"
#include "UiControls.h"
#include "UiTabCtrl.h"
#include "UiTypes.h"

CQZVFLDSheet::CQZVFLDSheet() : CQZVSkinPropertySheet(0xE000, nullptr) {}

bool CQZVFLDSheet::OnInitDialog()
{
    const bool result = CQZVSkinPropertySheet::OnInitDialog();
    SetBackgroundBitmap(fldpages::kBackgroundBitmap);
    m_tab.SetBackgroundBitmap(fldpages::kBackgroundBitmap);
    if (ui::TabCtrl* tab = GetTabControl(); tab && tab != &m_tab)
        SubclassDlgItem(ui::ControlId(tab), &m_tab);
    // Tab moves into the pages.
    setFocusPolicy(Qt::TabFocus);
    return result;
}
