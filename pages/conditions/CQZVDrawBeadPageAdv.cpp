#include "CQZVDrawBeadPageAdv.h"

#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "Polyline.h"
#include "QZVDrawBead.h"
#include "UiDataExchange.h"

using namespace conditions;

namespace {

constexpr int kActive = 2071;
constexpr int kStrain = 2073;
constexpr int kForce = 2074;
constexpr int kForceUnit = 2075;
constexpr int kSlider = 1331;
constexpr int kForceControls[] = {kForce, kStrain, kSlider, 1317, 1318, 1319, 2072, 2076, kForceUnit};

}  // namespace

CQZVDrawBeadPageAdv::CQZVDrawBeadPageAdv(QZVProcessEntity* entity) : CQZVBCPropertyPage(kDrawBeadPageAdv, entity)
{
    OnControl(ui::EN_KILLFOCUS, kForce, [this] { OnForceChanged(); });
    OnControl(ui::EN_KILLFOCUS, kStrain, [this] { OnStrainChanged(); });
    OnCommand(kActive, [this] {
        ToggleActive();
        MarkConditionsChanged();
    });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    LoadFromEntity();
}

QZVDrawBead* CQZVDrawBeadPageAdv::Bead() const { return dynamic_cast<QZVDrawBead*>(m_entity); }

bool CQZVDrawBeadPageAdv::OnInitDialog()
{
    OnInitPage(true, true, true, true);
    m_activeBox.SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    m_activeBox.SetChecked(m_active != 0, true);
    for (int id : {kActive, 2072, 2076, kForceUnit, 1317, 1318, 1319})
        CopyParentFont(id);
    m_slider.SetRange(0, 100, true);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
    return true;
}

void CQZVDrawBeadPageAdv::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kActive, m_activeBox);
    ui::DDX_Control(dx, kSlider, m_slider);
    QString texts[2] = {m_forceText, m_strainText};
    const int ids[2] = {kForce, kStrain};
    float typed[2];
    const int read = ExchangeNumbers(dx, ids, texts, typed, 2, false);
    m_forceText = texts[0];
    m_strainText = texts[1];
    m_forceParsed = read >= 1;
    m_strainParsed = read >= 2;
    if (read >= 1)
        m_force = static_cast<float>(TypedLineForceToHeld(typed[0], UnitSystem()));
    if (read >= 2)
        m_strain = typed[1];
}

void CQZVDrawBeadPageAdv::LoadFromEntity()
{
    QZVDrawBead* bead = Bead();
    if (!bead || !bead->IsValid()) {
        SetDefaults();
        return;
    }
    m_force = static_cast<float>(bead->GetRestrainingForce());
    m_strain = static_cast<float>(bead->GetStrain());
    m_sliderPos = static_cast<int>(bead->GetForcePercent());
}

void CQZVDrawBeadPageAdv::SetDefaults()
{
    if (!m_entity)
        return;
    m_sliderPos = 50;
    m_force = 0.0f;
    m_strain = 0.0f;
}

void CQZVDrawBeadPageAdv::ShowValues()
{
    if (!HasWindow())
        return;
    ShowField(HeldLineForceToShown(m_force, UnitSystem()), kForce, m_forceText);
    ShowField(m_strain, kStrain, m_strainText);
    m_slider.SetPos(m_sliderPos);
}

void CQZVDrawBeadPageAdv::UpdateUnitLabels()
{
    SetItemTextFromResource(kForceUnit, UnitSystem() == 2 ? kStrNPerMm : kStrLbfPerInch);
    if (HasWindow()) {
        ShowField(HeldLineForceToShown(m_force, UnitSystem()), kForce, m_forceText);
    }
}

void CQZVDrawBeadPageAdv::EnableForceControls(bool enable)
{
    for (int id : kForceControls)
        EnableItem(id, enable);
}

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
    const bool valid = HasValidEntity();
    EnableForceControls(valid);
    if (valid) {
        LoadFromEntity();
        ShowValues();
    }
}

void CQZVDrawBeadPageAdv::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdatePickButtons(m_active != 0, true, true, true, true);
    EnableForceControls(HasValidEntity() && m_active != 0);
}

void CQZVDrawBeadPageAdv::OnForceChanged()
{
    UpdateData(true);
    QZVDrawBead* bead = Bead();
    if (!bead || !bead->IsValid() || !m_forceParsed)
        return;
    bead->SetRestrainingForce(m_force);
    m_strain = static_cast<float>(bead->GetStrain());
    ShowField(m_strain, kStrain, m_strainText);
    m_sliderPos = static_cast<int>(bead->GetForcePercent());
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
}

void CQZVDrawBeadPageAdv::OnStrainChanged()
{
    UpdateData(true);
    QZVDrawBead* bead = Bead();
    if (!bead || !bead->IsValid() || !m_strainParsed)
        return;
    bead->SetStrain(m_strain);
    m_force = static_cast<float>(bead->GetRestrainingForce());
    ShowField(HeldLineForceToShown(m_force, UnitSystem()), kForce, m_forceText);
    m_sliderPos = static_cast<int>(bead->GetForcePercent());
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
}

void CQZVDrawBeadPageAdv::OnHScroll(int code, int pos, QWidget* scrollBar)
{
    CQZVBCPropertyPage::OnHScroll(code, pos, scrollBar);
    const int position = m_slider.GetPos();
    QZVDrawBead* bead = Bead();
    if (position == m_sliderPos || !bead || !bead->IsValid())
        return;
    m_sliderPos = position;
    bead->SetForcePercent(position);
    m_force = static_cast<float>(bead->GetRestrainingForce());
    m_strain = static_cast<float>(bead->GetStrain());
    ShowValues();
    m_pickRequest = 1;
    MarkConditionsChanged();
    UncheckPickButtons();
}

void CQZVDrawBeadPageAdv::OnDeleteAll()
{
    OnDeleteAllPoints();
    if (HasValidEntity()) {
        m_entity->Reset();
        if (Polyline* line = m_entity->GetPolyline())
            line->DeleteAllPoints();
        MarkConditionsChanged();
    }
    SetDefaults();
    ShowValues();
}
