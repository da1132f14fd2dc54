#include "CSheetSideDialog.h"

#include "CornerPlacement.h"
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
    PlaceAtViewCorner(*this, viewClient_);
    SetBackgroundBitmap(kBackgroundBitmap);
    const int icons[2] = {kNextIcon, kPreviousIcon};
    const int tips[2] = {IDS_NEXT_SKIN, IDS_PREVIOUS_SKIN};
    SkinButton* buttons[2] = {&m_next, &m_previous};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->SetupIconFrameless(icons[i]);
        buttons[i]->ShiftColor(SkinOwnerDrawButton::BTNST_COLOR_BK_IN, 30);
        buttons[i]->SetTooltip(tips[i]);
        buttons[i]->SetTransparent();
    }
    m_ok.SetupBitmap(kPickOkBitmap);
    m_ok.SetTooltip(IDS_TAKE_SKIN);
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
