/*
 * Offers inch or millimetre as a radio pair tied to m_selection, where button 1002 stands for 0
 * and 1003 for 1. The buttons get their icons first, then the group shows the current value.
 */
#include "CUnitsDialog.h"

#include "DialogResources.h"
#include "UiDataExchange.h"

using namespace dialogs;

CUnitsDialog::CUnitsDialog(QWidget* parent) : SkinDialog(118, parent), radios_(*this, {1002, 1003}, {0, 1}, m_selection)
{
    RegisterDialogResources();
}

void CUnitsDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 1002, m_inch);
    ui::DDX_Control(dx, 1003, m_mm);
    ui::DDX_Control(dx, ui::IDOK, m_ok);
}

bool CUnitsDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    for (SkinButton* b : {&m_inch, &m_mm}) {
        b->SetupIconPair(kRadioIconIn, kRadioIconOut);
        b->SetAlign(SkinOwnerDrawButton::ST_ALIGN_HORIZ);
    }
    m_ok.SetupBitmap(kButtonBitmap);
    radios_.ShowMember(0);
    return true;
}
