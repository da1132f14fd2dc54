/*
 * Toggles a sheet's selected skin, applying each choice to the target at once and updating the
 * views. As there are just two sides, next and previous run the same switch. The choice lives in
 * the target, which must outlive the dialog; OK only resets the selection state and closes.
 */
#include "CSheetSideDialog.h"

#include "ChoiceDialogLook.h"
#include "DialogResources.h"
#include "UiDataExchange.h"

using namespace dialogs;

namespace {
constexpr long kRedrawHint = 99;
}

CSheetSideDialog::CSheetSideDialog(SelectionChoiceTarget& target, QSize viewClient, QWidget* parent)
    : SkinDialog(396, parent), target_(target), viewClient_(viewClient)
{
    RegisterDialogResources();
    OnCommand(2338, [this] { SwitchSide(); });
    OnCommand(2339, [this] { SwitchSide(); });
    OnCommand(2340, [this] {
        // Undoes the state 2 set by SwitchSide, and does so before the update so that the views
        // redraw with state 0.
        target_.SetSelectionState(0);
        target_.UpdateAllViews(kRedrawHint);
        EndDialog(ui::IDOK);
    });
}

void CSheetSideDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 2340, m_ok);
    ui::DDX_Control(dx, 2339, m_next);
    ui::DDX_Control(dx, 2338, m_previous);
}

bool CSheetSideDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetupChoiceDialog(*this, viewClient_, m_next, IDS_NEXT_SKIN, m_previous, IDS_PREVIOUS_SKIN, m_ok);
    m_ok.SetTooltip(IDS_TAKE_SKIN);
    // Sets the selection state and redraws, so a side is highlighted as soon as the dialog opens.
    // It is the opposite of the one selected before: a target on the upper skin opens on the
    // lower.
    SwitchSide();
    return true;
}

void CSheetSideDialog::SwitchSide()
{
    if (target_.IsUpperSkinSelected())
        target_.SelectLowerSkin();
    else
        target_.SelectUpperSkin();
    target_.SetSelectionState(2);
    target_.UpdateAllViews(kRedrawHint);
}
