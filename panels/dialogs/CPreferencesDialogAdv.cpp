/*
 * Extends the preferences dialog by a strain-measure radio pair, laid out in template 305. The
 * pair joins the base's list of radio groups in the constructor; its controls are bound and
 * dressed after the base has handled its own.
 */
#include "CPreferencesDialogAdv.h"

#include "DialogResources.h"
#include "UiDataExchange.h"

using namespace dialogs;

CPreferencesDialogAdv::CPreferencesDialogAdv(QWidget* parent) : CPreferencesDialog(305, parent)
{
    AddRadioGroup({1363, 1364}, {0, 1}, m_strainMeasure, 0);
}

void CPreferencesDialogAdv::DoDataExchange(ui::DataExchange& dx)
{
    CPreferencesDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 1363, m_strainButtons[0]);
    ui::DDX_Control(dx, 1364, m_strainButtons[1]);
}

bool CPreferencesDialogAdv::OnInitDialog()
{
    CPreferencesDialog::OnInitDialog();
    for (SkinButton& b : m_strainButtons)
        b.SetupIconPair(kRadioIconIn, kRadioIconOut);
    // back() is the strain pair as long as no group is added after the one from the constructor.
    radioGroups_.back()->ShowMember(0);
    SubclassDlgItem(1362, &m_strainGroup);
    return true;
}
