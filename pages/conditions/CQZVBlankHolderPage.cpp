/*
 * Supplies the blank holder's part of a level page: value 0 is the force, value 1 the edge force,
 * and the slider position the force percentage. Values are kept in the holder's units and
 * converted by the document's unit system when typed or shown. UpdateControls sets the controls
 * for the current pick mode, and the idle update then enables them again from the holder's state
 * and the page's active flag.
 */
#include "CQZVBlankHolderPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "UiDataExchange.h"

using namespace conditions;

namespace {

constexpr int kSelectEdge = 2023;
constexpr int kForceUnit = 2025;
constexpr int kEdgeForceUnit = 2028;
constexpr CQZVLevelPage::Ids kIds{2024, 1315, 2026, 2027};
constexpr int kForceControls[] = {2026, 2027, 1315, 1332, 1333, 1334, 2038, 2039, kForceUnit, kEdgeForceUnit};

}  // namespace

CQZVBlankHolderPage::CQZVBlankHolderPage(QZVProcessEntity* entity) : CQZVLevelPage(kBlankHolderPage, entity, kIds)
{
    m_redrawOnEdit = true;
    OnCommand(kSelectEdge, [this] { OnSelectEdge(); });
    LoadFromEntity();
}

QZVBlankHolder* CQZVBlankHolderPage::Holder() const { return dynamic_cast<QZVBlankHolder*>(m_entity); }

bool CQZVBlankHolderPage::OnInitDialog()
{
    OnInitPage(true, true, false, true);
    SetupToolButton(m_selectEdgeButton, kIconSelectEdge, kStrSelectBoundary);
    for (int id : {kIds.activeBox, 2038, 2039, kForceUnit, kEdgeForceUnit, 1332, 1333, 1334})
        CopyParentFont(id);
    InitLevelControls();
    return true;
}

void CQZVBlankHolderPage::DoDataExchange(ui::DataExchange& dx)
{
    ui::DDX_Control(dx, kSelectEdge, m_selectEdgeButton);
    CQZVLevelPage::DoDataExchange(dx);
}

double CQZVBlankHolderPage::TypedToHeld(int k, double typed) const
{
    return k == 0 ? TypedTonnesToLbf(typed, UnitSystem()) : TypedLineForceToHeld(typed, UnitSystem());
}

double CQZVBlankHolderPage::HeldToShown(int k, double held) const
{
    return k == 0 ? LbfToShownTonnes(held, UnitSystem()) : HeldLineForceToShown(held, UnitSystem());
}

void CQZVBlankHolderPage::ReadEntity()
{
    // Needs a blank holder as the page's entity, since the result of the cast is used directly.
    // The slider takes whole percents: 42.7 would give 42.
    const QZVBlankHolder* holder = Holder();
    m_values[0] = static_cast<float>(holder->GetForce());
    m_values[1] = static_cast<float>(holder->GetEdgeForce());
    m_sliderPos = static_cast<int>(holder->GetForcePercent());
}

void CQZVBlankHolderPage::WriteValue(int k)
{
    if (k == 0)
        Holder()->SetForce(m_values[0]);
    else
        Holder()->SetEdgeForce(m_values[1]);
}

void CQZVBlankHolderPage::WriteLevel(int position) { Holder()->SetForcePercent(position); }

void CQZVBlankHolderPage::UpdateUnitLabels()
{
    const bool metric = UnitSystem() == 2;
    SetItemTextFromResource(kForceUnit, metric ? kStrTonneMetric : kStrTonUs);
    SetItemTextFromResource(kEdgeForceUnit, metric ? kStrNPerMm : kStrLbfPerInch);
    // Shown again so that the numbers match the new unit labels.
    ShowValues();
}

void CQZVBlankHolderPage::EnableForceControls(bool enable)
{
    for (int id : kForceControls)
        EnableItem(id, enable);
}

void CQZVBlankHolderPage::UpdateControls()
{
    if (m_pickMode == 3 && m_entity) {
        EnableDeleteButton(false);
        EnableItem(kDeleteAllPoints, false);
        EnableAddButton(true);
        EnableItem(kSelectEdge, true);
        EnableForceControls(false);
        return;
    }
    // Mode 4 is set by OnSelectEdge. The force controls keep their state here until the next idle
    // update.
    if (m_pickMode == 4 && m_entity) {
        EnableItem(kSelectEdge, false);
        EnableAddButton(false);
        LoadFromEntity();
        ShowValues();
        return;
    }
    EnableForceControls(ReloadIfValid());
}

void CQZVBlankHolderPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdatePickButtons(m_active != 0, false, true, false, true);
    QZVBlankHolder* holder = Holder();
    const bool whole = holder && holder->CoversWholeBoundary();
    // A holder on the whole boundary is offered neither the edge pick nor the add button. The add
    // button is set after UpdatePickButtons so that this case decides.
    EnableItem(kSelectEdge, !whole && m_active != 0);
    EnableAddButton(!whole && m_active != 0);
    EnableForceControls(HasValidEntity() && m_active != 0);
}

void CQZVBlankHolderPage::OnSelectEdge()
{
    if (!m_entity)
        return;
    // The sheet copies this mode and the request at idle, while the document is told the same mode
    // 4 at once.
    m_pickMode = 4;
    m_deleteButton.SetChecked(false, true);
    m_addButton.SetChecked(false, true);
    m_pickRequest = 1;
    if (CDrevantoDoc* doc = GetDocument())
        doc->SetActiveBlankHolder(m_entity, 4);
}
