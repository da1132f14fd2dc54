/*
 * Joins the three settings pages in one tabbed sheet. All pages work on the same
 * MeshRepairSettings by reference, and their edits reach it when ApplyToDocument runs.
 */
#include "CQZVMeshConfigSheet.h"

#include "MeshConfigResources.h"
#include "UiControls.h"
#include "UiTabCtrl.h"

CQZVMeshConfigSheet::CQZVMeshConfigSheet(MeshRepairSettings& settings, QWidget* parent)
    : CQZVSkinPropertySheet(0xE000, parent), m_trueFalsePage(settings), m_ratiosPage(settings), m_anglesPage(settings)
{
    // The order fixes the page indexes: 0 yes/no, 1 ratios, 2 angles.
    AddPage(&m_trueFalsePage);
    AddPage(&m_ratiosPage);
    AddPage(&m_anglesPage);
}

bool CQZVMeshConfigSheet::OnInitDialog()
{
    const bool result = CQZVSkinPropertySheet::OnInitDialog();
    m_tab.SetBackgroundBitmap(meshconfig::kBackgroundBitmap);
    // The sheet's existing tab control is bound to m_tab by its id, unless m_tab already is that
    // control.
    if (ui::TabCtrl* tab = GetTabControl(); tab && tab != &m_tab)
        SubclassDlgItem(ui::ControlId(tab), &m_tab);
    SetBackgroundBitmap(meshconfig::kBackgroundBitmap);
    if (parentWidget()) {
        m_tab.setFont(parentWidget()->font());
        m_tab.update();
    }
    return result;
}

void CQZVMeshConfigSheet::ApplyToDocument()
{
    if (m_trueFalsePage.HasWindow())
        m_trueFalsePage.ApplyToSettings();
    if (m_ratiosPage.HasWindow())
        m_ratiosPage.ApplyToSettings();
    if (m_anglesPage.HasWindow())
        m_anglesPage.ApplyToSettings();
}
