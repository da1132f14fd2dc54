/*
 * Shows a draw bead's restraining force, strain and force percentage as two fields and a slider
 * that stay coupled through the entity. A typed number passes through TypedToHeld and WriteValue,
 * after which ReadEntity fetches all three again, since the bead may have changed the others.
 * Which controls are usable is settled in UpdateControls and again at idle time.
 */
#include "CQZVDrawBeadPageAdv.h"

#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "Polyline.h"
#include "QZVDrawBead.h"

using namespace conditions;

namespace {

constexpr int kForceUnit = 2075;
constexpr CQZVLevelPage::Ids kIds{2071, 1331, 2074, 2073};
constexpr int kForceControls[] = {2074, 2073, 1331, 1317, 1318, 1319, 2072, 2076, kForceUnit};

}  // namespace

CQZVDrawBeadPageAdv::CQZVDrawBeadPageAdv(QZVProcessEntity* entity) : CQZVLevelPage(kDrawBeadPageAdv, entity, kIds)
{
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    // Loaded here because virtual calls made during a base constructor would not reach this
    // class's ReadEntity.
    LoadFromEntity();
}

QZVDrawBead* CQZVDrawBeadPageAdv::Bead() const { return dynamic_cast<QZVDrawBead*>(m_entity); }

bool CQZVDrawBeadPageAdv::OnInitDialog()
{
    OnInitPage(true, true, true, true);
    for (int id : {kIds.activeBox, 2072, 2076, kForceUnit, 1317, 1318, 1319})
        CopyParentFont(id);
    InitLevelControls();
    return true;
}

// Only the force depends on the unit system; strain passes through unchanged both ways.
double CQZVDrawBeadPageAdv::TypedToHeld(int k, double typed) const
{
    return k == 0 ? TypedLineForceToHeld(typed, UnitSystem()) : typed;
}

double CQZVDrawBeadPageAdv::HeldToShown(int k, double held) const
{
    return k == 0 ? HeldLineForceToShown(held, UnitSystem()) : held;
}

void CQZVDrawBeadPageAdv::ReadEntity()
{
    const QZVDrawBead* bead = Bead();
    m_values[0] = static_cast<float>(bead->GetRestrainingForce());
    m_values[1] = static_cast<float>(bead->GetStrain());
    m_sliderPos = static_cast<int>(bead->GetForcePercent());
}

void CQZVDrawBeadPageAdv::WriteValue(int k)
{
    if (k == 0)
        Bead()->SetRestrainingForce(m_values[0]);
    else
        Bead()->SetStrain(m_values[1]);
}

void CQZVDrawBeadPageAdv::WriteLevel(int position) { Bead()->SetForcePercent(position); }

void CQZVDrawBeadPageAdv::UpdateUnitLabels()
{
    SetItemTextFromResource(kForceUnit, UnitSystem() == 2 ? kStrNPerMm : kStrLbfPerInch);
    if (HasWindow())
        ShowField(0);
}

void CQZVDrawBeadPageAdv::EnableForceControls(bool enable)
{
    for (int id : kForceControls)
        EnableItem(id, enable);
}

// In pick mode 3 the values are not reloaded and adding points is offered; otherwise
// ReloadIfValid's result decides whether the force controls can be used.
void CQZVDrawBeadPageAdv::UpdateControls()
{
    if (m_pickMode == 3 && m_entity) {
        EnableDeleteButton(false);
        EnableMoveButton(false);
        EnableItem(kDeleteAllPoints, false);
        EnableAddButton(true);
        EnableForceControls(false);
        return;
    }
    EnableForceControls(ReloadIfValid());
}

void CQZVDrawBeadPageAdv::OnIdleUpdateCmdUI()
{
    // The base is named directly, so a handler placed in CQZVSliderPage or CQZVLevelPage would be
    // bypassed.
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdatePickButtons(m_active != 0, true, true, true, true);
    EnableForceControls(HasValidEntity() && m_active != 0);
}

void CQZVDrawBeadPageAdv::OnDeleteAll()
{
    DeleteAllToDefaults(false);
}
