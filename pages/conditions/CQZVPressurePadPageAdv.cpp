#include "CQZVPressurePadPageAdv.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVPressurePad.h"
#include "UiDataExchange.h"

using namespace conditions;

namespace {

constexpr int kActive = 2061;
constexpr int kPressureUnit = 2063;
constexpr int kPressure = 2064;
constexpr int kForce = 2065;
constexpr int kForceUnit = 2067;
constexpr int kSlider = 1335;
constexpr int kSelectSurface = 2375;
constexpr int kValueControls[] = {kSlider, 1359, 1360, 1361, 2062, 2066, kPressureUnit, kForceUnit, kPressure, kForce};

}  // namespace

CQZVPressurePadPageAdv::CQZVPressurePadPageAdv(QZVProcessEntity* entity)
    : CQZVBCPropertyPage(kPressurePadPageAdv, entity)
{
    OnControl(ui::EN_KILLFOCUS, kPressure, [this] { OnPressureChanged(); });
    OnControl(ui::EN_KILLFOCUS, kForce, [this] { OnForceChanged(); });
    OnCommand(kActive, [this] {
        ToggleActive();
        MarkConditionsChanged();
    });
    // After the base's handlers: the top view for editing outline points.
    OnCommand(kAddPoint, [this] {
        OnAddPoint();
        if (IsDlgItemEnabled(kSelectSurface)) {
            m_selectSurfaceButton.ShowDisabledIcons();
            EnableDlgItem(kSelectSurface, false);
        }
        if (CDrevantoDoc* doc = GetDocument())
            doc->ForceTopView();
    });
    OnCommand(kDeletePoint, [this] {
        OnDeletePoint();
        if (CDrevantoDoc* doc = GetDocument())
            doc->ForceTopView();
    });
    OnCommand(kSelectSurface, [this] { OnSelectSurface(); });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    LoadFromEntity();
}

QZVPressurePad* CQZVPressurePadPageAdv::Pad() const { return dynamic_cast<QZVPressurePad*>(m_entity); }

bool CQZVPressurePadPageAdv::OnInitDialog()
{
    OnInitPage(true, true, false, true);
    m_activeBox.SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    m_activeBox.SetChecked(m_active != 0, true);
    m_selectSurfaceButton.LoadIcons(kIconSurface, kIconSurface);
    m_selectSurfaceButton.ShiftColor(0, 30, true);
    m_selectSurfaceButton.SetTooltip(kStrSelectSurface, true);
    for (int id : {kActive, 1359, 1360, 1361, 2062, 2066, kPressureUnit, kForceUnit})
        CopyParentFont(id);
    m_slider.SetRange(0, 100, true);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
    return true;
}

void CQZVPressurePadPageAdv::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kSelectSurface, m_selectSurfaceButton);
    ui::DDX_Control(dx, kSlider, m_slider);
    ui::DDX_Control(dx, kActive, m_activeBox);
    QString texts[2] = {m_pressureText, m_forceText};
    const int ids[2] = {kPressure, kForce};
    float typed[2];
    const int read = ExchangeNumbers(dx, ids, texts, typed, 2, false);
    m_pressureText = texts[0];
    m_forceText = texts[1];
    m_pressureParsed = read >= 1;
    m_forceParsed = read >= 2;
    if (read >= 1)
        m_pressure = static_cast<float>(TypedPressureToPsi(typed[0], UnitSystem()));
    if (read >= 2)
        m_force = static_cast<float>(TypedTonnesToLbf(typed[1], UnitSystem()));
}

void CQZVPressurePadPageAdv::LoadFromEntity()
{
    QZVPressurePad* pad = Pad();
    if (!pad || !pad->IsValid()) {
        SetDefaults();
        return;
    }
    m_pressure = static_cast<float>(pad->GetPressure());
    m_force = static_cast<float>(pad->GetForce());
    m_sliderPos = static_cast<int>(pad->GetPressurePercent());
}

void CQZVPressurePadPageAdv::SetDefaults()
{
    if (!m_entity)
        return;
    m_sliderPos = 50;
    m_pressure = 0.0f;
    m_force = 0.0f;
}

void CQZVPressurePadPageAdv::ShowPadValues()
{
    ShowField(PsiToShown(m_pressure, UnitSystem()), kPressure, m_pressureText);
    ShowField(LbfToShownTonnes(m_force, UnitSystem()), kForce, m_forceText);
}

void CQZVPressurePadPageAdv::ShowValues()
{
    if (!HasWindow())
        return;
    ShowPadValues();
    m_slider.SetPos(m_sliderPos);
}

void CQZVPressurePadPageAdv::UpdateUnitLabels()
{
    const bool metric = UnitSystem() == 2;
    SetItemTextFromResource(kPressureUnit, metric ? kStrMPa : kStrKsi);
    SetItemTextFromResource(kForceUnit, metric ? kStrTonneMetric : kStrTonUs);
    if (HasWindow())
        ShowPadValues();
}

void CQZVPressurePadPageAdv::EnableValueControls(bool enable)
{
    for (int id : kValueControls)
        EnableItem(id, enable);
}

void CQZVPressurePadPageAdv::UpdateControls()
{
    if (m_pickMode == 3) {
        if (m_entity) {
            EnableDeleteButton(false);
            EnableItem(kDeleteAllPoints, false);
            EnableAddButton(true);
            m_selectSurfaceButton.ShowEnabledIcons(kIconSurface, kIconSurface);
            EnableItem(kSelectSurface, true);
        }
        return;
    }
    if (m_pickMode == 8) {
        if (m_entity) {
            EnableItem(kSelectSurface, false);
            EnableAddButton(false);
            LoadFromEntity();
            ShowValues();
        }
        return;
    }
    if (!m_entity)
        return;
    const bool valid = HasValidEntity();
    EnableValueControls(valid);
    if (valid) {
        LoadFromEntity();
        ShowValues();
    }
}

void CQZVPressurePadPageAdv::UpdateEnabling(bool enable)
{
    if (m_selectSurfaceButton.IsChecked())
        UpdatePickButtons(true, false, true, false, true);
    else
        UpdatePickButtons(enable, true, true, true, true);
    CDrevantoDoc* doc = GetDocument();
    const bool noVertex = !doc || !doc->m_partModel || GetEntityVertexCount(m_entity) == 0;
    const bool surfaces = doc && doc->m_partModel && doc->m_partModel->m_geometry;
    const bool surfaceOn = m_entity && m_entity->IsActive() && noVertex && enable && !m_addButton.IsChecked() && surfaces;
    if (surfaceOn != IsDlgItemEnabled(kSelectSurface)) {
        if (surfaceOn)
            m_selectSurfaceButton.ShowEnabledIcons(kIconSurface, kIconSurface);
        else
            m_selectSurfaceButton.ShowDisabledIcons();
        EnableDlgItem(kSelectSurface, surfaceOn);
    }
    if (m_entity)
        EnableValueControls(HasValidEntity() && enable);
}

void CQZVPressurePadPageAdv::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdateEnabling(m_active != 0);
}

void CQZVPressurePadPageAdv::OnPressureChanged()
{
    UpdateData(true);
    QZVPressurePad* pad = Pad();
    if (!pad || !pad->IsValid() || !m_pressureParsed)
        return;
    pad->SetPressure(m_pressure);
    m_force = static_cast<float>(pad->GetForce());
    ShowField(LbfToShownTonnes(m_force, UnitSystem()), kForce, m_forceText);
    m_sliderPos = static_cast<int>(pad->GetPressurePercent());
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
    RedrawViews();
}

void CQZVPressurePadPageAdv::OnForceChanged()
{
    UpdateData(true);
    QZVPressurePad* pad = Pad();
    if (!pad || !pad->IsValid() || !m_forceParsed)
        return;
    pad->SetTotalForce(m_force);
    m_pressure = static_cast<float>(pad->GetPressure());
    ShowField(PsiToShown(m_pressure, UnitSystem()), kPressure, m_pressureText);
    m_sliderPos = static_cast<int>(pad->GetPressurePercent());
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
    RedrawViews();
}

void CQZVPressurePadPageAdv::OnHScroll(int code, int pos, QWidget* scrollBar)
{
    CQZVBCPropertyPage::OnHScroll(code, pos, scrollBar);
    if (scrollBar && scrollBar != &m_slider && scrollBar != GetDlgItem(kSlider))
        return;
    const int position = m_slider.GetPos();
    QZVPressurePad* pad = Pad();
    if (position != m_sliderPos && pad && pad->IsValid()) {
        m_sliderPos = position;
        pad->SetPressurePercent(position);
        m_pressure = static_cast<float>(pad->GetPressure());
        m_force = static_cast<float>(pad->GetForce());
        ShowValues();
        m_pickRequest = 1;
        MarkConditionsChanged();
    }
    m_addButton.SetChecked(false, true);
    m_deleteButton.SetChecked(false, true);
}

void CQZVPressurePadPageAdv::OnSelectSurface()
{
    if (!m_entity)
        return;
    m_pickMode = 8;
    m_deleteButton.SetChecked(false, true);
    m_addButton.SetChecked(false, true);
    EnableAddButton(false);
    m_pickRequest = 1;
    if (CDrevantoDoc* doc = GetDocument())
        doc->m_meshDisplay[3] = 1;
}

void CQZVPressurePadPageAdv::OnDeleteAll()
{
    OnDeleteAllPoints();
    m_selectSurfaceButton.SetChecked(false, true);
    if (HasValidEntity())
        m_entity->Reset();
    if (m_entity)
        if (Polyline* line = m_entity->GetPolyline()) {
            line->DeleteAllPoints();
            MarkConditionsChanged();
        }
    SetDefaults();
    ShowValues();
    if (CDrevantoDoc* doc = GetDocument())
        doc->m_meshDisplay[3] = 0;
    RedrawViews();
}
