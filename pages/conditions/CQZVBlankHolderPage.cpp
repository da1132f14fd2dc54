#include "CQZVBlankHolderPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "UiDataExchange.h"

#include <cmath>

using namespace conditions;

namespace {

constexpr int kSelectEdge = 2023;
constexpr int kActive = 2024;
constexpr int kForceUnit = 2025;
constexpr int kForce = 2026;
constexpr int kEdgeForce = 2027;
constexpr int kEdgeForceUnit = 2028;
constexpr int kSlider = 1315;
constexpr int kForceControls[] = {kForce, kEdgeForce, kSlider, 1332, 1333, 1334, 2038, 2039, kForceUnit, kEdgeForceUnit};

}  // namespace

CQZVBlankHolderPage::CQZVBlankHolderPage(QZVProcessEntity* entity) : CQZVBCPropertyPage(kBlankHolderPage, entity)
{
    OnControl(ui::EN_KILLFOCUS, kForce, [this] { OnForceChanged(); });
    OnControl(ui::EN_KILLFOCUS, kEdgeForce, [this] { OnEdgeForceChanged(); });
    OnCommand(kSelectEdge, [this] { OnSelectEdge(); });
    OnCommand(kActive, [this] {
        ToggleActive();
        MarkConditionsChanged();
    });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    LoadFromEntity();
}

QZVBlankHolder* CQZVBlankHolderPage::Holder() const { return dynamic_cast<QZVBlankHolder*>(m_entity); }

bool CQZVBlankHolderPage::OnInitDialog()
{
    OnInitPage(true, true, false, true);
    m_selectEdgeButton.LoadIcons(kIconSelectEdge, kIconSelectEdge);
    m_selectEdgeButton.ShiftColor(0, 30, true);
    m_selectEdgeButton.SetTooltip(kStrSelectBoundary, true);
    m_activeBox.SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    m_activeBox.SetChecked(m_active != 0, true);
    for (int id : {kActive, 2038, 2039, kForceUnit, kEdgeForceUnit, 1332, 1333, 1334})
        CopyParentFont(id);
    m_slider.SetRange(0, 100, true);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
    return true;
}

void CQZVBlankHolderPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kSelectEdge, m_selectEdgeButton);
    ui::DDX_Control(dx, kActive, m_activeBox);
    ui::DDX_Control(dx, kSlider, m_slider);
    QString texts[2] = {m_forceText, m_edgeForceText};
    const int ids[2] = {kForce, kEdgeForce};
    float typed[2];
    const int read = ExchangeNumbers(dx, ids, texts, typed, 2, false);
    m_forceText = texts[0];
    m_edgeForceText = texts[1];
    m_forceParsed = read >= 1;
    m_edgeForceParsed = read >= 2;
    if (read >= 1)
        m_force = static_cast<float>(TypedTonnesToLbf(typed[0], UnitSystem()));
    if (read >= 2)
        m_edgeForce = static_cast<float>(TypedLineForceToHeld(typed[1], UnitSystem()));
}

void CQZVBlankHolderPage::LoadFromEntity()
{
    QZVBlankHolder* holder = Holder();
    if (!holder || !holder->IsValid()) {
        SetDefaults();
        return;
    }
    m_force = static_cast<float>(holder->GetForce());
    m_edgeForce = static_cast<float>(holder->GetEdgeForce());
    m_sliderPos = static_cast<int>(holder->GetForcePercent());
}

void CQZVBlankHolderPage::SetDefaults()
{
    if (!m_entity)
        return;
    m_sliderPos = 50;
    m_force = 0.0f;
    m_edgeForce = 0.0f;
}

void CQZVBlankHolderPage::ShowValues()
{
    if (!HasWindow())
        return;
    ShowField(LbfToShownTonnes(m_force, UnitSystem()), kForce, m_forceText);
    ShowField(HeldLineForceToShown(m_edgeForce, UnitSystem()), kEdgeForce, m_edgeForceText);
    m_slider.SetPos(m_sliderPos);
}

void CQZVBlankHolderPage::UpdateUnitLabels()
{
    const bool metric = UnitSystem() == 2;
    SetItemTextFromResource(kForceUnit, metric ? kStrTonneMetric : kStrTonUs);
    SetItemTextFromResource(kEdgeForceUnit, metric ? kStrNPerMm : kStrLbfPerInch);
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
    if (m_pickMode == 4 && m_entity) {
        EnableItem(kSelectEdge, false);
        EnableAddButton(false);
        LoadFromEntity();
        ShowValues();
        return;
    }
    const bool valid = HasValidEntity();
    EnableForceControls(valid);
    if (valid) {
        LoadFromEntity();
        ShowValues();
    }
}

void CQZVBlankHolderPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdatePickButtons(m_active != 0, false, true, false, true);
    QZVBlankHolder* holder = Holder();
    const bool whole = holder && holder->CoversWholeBoundary();
    EnableItem(kSelectEdge, !whole && m_active != 0);
    EnableAddButton(!whole && m_active != 0);
    EnableForceControls(HasValidEntity() && m_active != 0);
}

void CQZVBlankHolderPage::OnForceChanged()
{
    UpdateData(true);
    QZVBlankHolder* holder = Holder();
    if (!holder || !holder->IsValid() || !m_forceParsed)
        return;
    holder->SetForce(m_force);
    m_edgeForce = static_cast<float>(holder->GetEdgeForce());
    ShowField(HeldLineForceToShown(m_edgeForce, UnitSystem()), kEdgeForce, m_edgeForceText);
    m_sliderPos = static_cast<int>(holder->GetForcePercent());
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
    RedrawViews();
}

void CQZVBlankHolderPage::OnEdgeForceChanged()
{
    UpdateData(true);
    QZVBlankHolder* holder = Holder();
    if (!holder || !holder->IsValid() || !m_edgeForceParsed)
        return;
    holder->SetEdgeForce(m_edgeForce);
    m_force = static_cast<float>(holder->GetForce());
    ShowField(LbfToShownTonnes(m_force, UnitSystem()), kForce, m_forceText);
    m_sliderPos = static_cast<int>(holder->GetForcePercent());
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
    RedrawViews();
}

void CQZVBlankHolderPage::OnHScroll(int code, int pos, QWidget* scrollBar)
{
    CQZVBCPropertyPage::OnHScroll(code, pos, scrollBar);
    const int position = m_slider.GetPos();
    QZVBlankHolder* holder = Holder();
    if (position == m_sliderPos || !holder || !holder->IsValid())
        return;
    m_sliderPos = position;
    holder->SetForcePercent(position);
    m_force = static_cast<float>(holder->GetForce());
    m_edgeForce = static_cast<float>(holder->GetEdgeForce());
    ShowValues();
    m_pickRequest = 1;
    MarkConditionsChanged();
    UncheckPickButtons();
}

void CQZVBlankHolderPage::OnSelectEdge()
{
    if (!m_entity)
        return;
    m_pickMode = 4;
    m_deleteButton.SetChecked(false, true);
    m_addButton.SetChecked(false, true);
    m_pickRequest = 1;
    if (CDrevantoDoc* doc = GetDocument())
        doc->SetActiveBlankHolder(m_entity, 4);
}

void CQZVBlankHolderPage::OnDeleteAll()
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
    RedrawViews();
}
