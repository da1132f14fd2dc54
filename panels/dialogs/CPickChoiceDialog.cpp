/*
 * Walks through a numbered set of candidates and reports each step to the target. DoModal makes
 * the first step itself, and the two buttons then move m_index round in a circle. Button 1226
 * toggles the current candidate and ends the dialog with IDOK.
 */
#include "CPickChoiceDialog.h"

#include "ChoiceDialogLook.h"
#include "DialogResources.h"
#include "UiDataExchange.h"

using namespace dialogs;

CPickChoiceDialog::CPickChoiceDialog(SelectionChoiceTarget& target, QSize viewClient, QWidget* parent)
    : SkinDialog(147, parent), target_(target), viewClient_(viewClient)
{
    RegisterDialogResources();
    OnCommand(146, [this] { OnNext(); });
    OnCommand(145, [this] { OnPrevious(); });
    OnCommand(1226, [this] {
        target_.ToggleCandidate();
        EndDialog(ui::IDOK);
    });
}

int CPickChoiceDialog::DoModal()
{
    OnNext();
    return SkinDialog::DoModal();
}

void CPickChoiceDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 146, m_next);
    ui::DDX_Control(dx, 145, m_previous);
    ui::DDX_Control(dx, 1226, m_ok);
}

bool CPickChoiceDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetupChoiceDialog(*this, viewClient_, m_next, IDS_NEXT_OBJECT, m_previous, IDS_PREVIOUS_OBJECT, m_ok);
    return true;
}

void CPickChoiceDialog::OnNext()
{
    if (m_count <= 0)
        return;
    // Wraps past the end: with 3 candidates, index 2 goes to 0. The initial -1 becomes 0 by the
    // same rule.
    m_index = m_index + 1 >= m_count ? 0 : m_index + 1;
    target_.SetCandidate(m_index);
}

void CPickChoiceDialog::OnPrevious()
{
    if (m_count <= 0)
        return;
    // Wraps the other way: with 3 candidates, index 0 goes to 2.
    m_index = m_index - 1 < 0 ? m_count - 1 : m_index - 1;
    target_.SetCandidate(m_index);
}

int ShowPickChoiceDialog(int count, SelectionChoiceTarget& target, QSize viewClient, QWidget* parent)
{
    CPickChoiceDialog dialog(target, viewClient, parent);
    // The count must be set before DoModal, whose first step returns without choosing a candidate
    // while it is 0.
    dialog.m_count = count;
    return dialog.DoModal();
}
