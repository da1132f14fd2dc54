/*
 * Edits a pressure pad through pressure, force and a percentage slider, and lets its outline come
 * either from picked points or from a surface of the part. Typed numbers take CQZVLevelPage's
 * route through TypedToHeld, WriteValue and ReadEntity. The two outline sources exclude each
 * other: starting one releases or disables the other's button, and UpdateEnabling repeats that
 * decision at idle time. OnSelectSurface and OnDeleteAll share the document's m_meshDisplay[3],
 * which one sets and the other clears.
 */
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

constexpr int kPressureUnit = 2063;
constexpr int kForceUnit = 2067;
constexpr int kSelectSurface = 2375;
constexpr CQZVLevelPage::Ids kIds{2061, 1335, 2064, 2065};
constexpr int kValueControls[] = {1335, 1359, 1360, 1361, 2062, 2066, kPressureUnit, kForceUnit, 2064, 2065};

}  // namespace

CQZVPressurePadPageAdv::CQZVPressurePadPageAdv(QZVProcessEntity* entity)
    : CQZVLevelPage(kPressurePadPageAdv, entity, kIds)
{
    // Lets ApplyField redraw the views after each number it takes, even if the entity ends up
    // unchanged.
    m_redrawOnEdit = true;
    // After the base's handlers: the top view for editing outline points.
    OnCommand(kAddPoint, [this] {
        OnAddPoint();
        // The surface button closes as soon as point picking starts; icons and enabled state are
        // switched together, as in UpdateEnabling.
        if (IsDlgItemEnabled(kSelectSurface)) {
            m_selectSurfaceButton.ShowDisabledIcons();
            EnableDlgItem(kSelectSurface, false);
        }
        if (CDrevantoDoc* doc = GetDocument())
            doc->ForceTopView(QZV_ENTITY_PRESSURE_PAD);
    });
    OnCommand(kDeletePoint, [this] {
        OnDeletePoint();
        if (CDrevantoDoc* doc = GetDocument())
            doc->ForceTopView(QZV_ENTITY_PRESSURE_PAD);
    });
    OnCommand(kSelectSurface, [this] { OnSelectSurface(); });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    LoadFromEntity();
}

QZVPressurePad* CQZVPressurePadPageAdv::Pad() const { return dynamic_cast<QZVPressurePad*>(m_entity); }

bool CQZVPressurePadPageAdv::OnInitDialog()
{
    OnInitPage(true, true, false, true);
    SetupToolButton(m_selectSurfaceButton, kIconSurface, kStrSelectSurface);
    for (int id : {kIds.activeBox, 1359, 1360, 1361, 2062, 2066, kPressureUnit, kForceUnit})
        CopyParentFont(id);
    InitLevelControls();
    return true;
}

void CQZVPressurePadPageAdv::DoDataExchange(ui::DataExchange& dx)
{
    ui::DDX_Control(dx, kSelectSurface, m_selectSurfaceButton);
    CQZVLevelPage::DoDataExchange(dx);
}

// Pressure is held in psi and force in lbf in either unit system; a typed 2 under the ksi label
// stands for 2000 psi.
double CQZVPressurePadPageAdv::TypedToHeld(int k, double typed) const
{
    return k == 0 ? TypedPressureToPsi(typed, UnitSystem()) : TypedTonnesToLbf(typed, UnitSystem());
}

double CQZVPressurePadPageAdv::HeldToShown(int k, double held) const
{
    return k == 0 ? PsiToShown(held, UnitSystem()) : LbfToShownTonnes(held, UnitSystem());
}

void CQZVPressurePadPageAdv::ReadEntity()
{
    const QZVPressurePad* pad = Pad();
    m_values[0] = static_cast<float>(pad->GetPressure());
    m_values[1] = static_cast<float>(pad->GetForce());
    m_sliderPos = static_cast<int>(pad->GetPressurePercent());
}

void CQZVPressurePadPageAdv::WriteValue(int k)
{
    if (k == 0)
        Pad()->SetPressure(m_values[0]);
    else
        Pad()->SetTotalForce(m_values[1]);
}

void CQZVPressurePadPageAdv::WriteLevel(int position) { Pad()->SetPressurePercent(position); }

void CQZVPressurePadPageAdv::AfterLevelScroll(bool)
{
    // Every slider move ends point picking.
    m_addButton.SetChecked(false, true);
    m_deleteButton.SetChecked(false, true);
}

void CQZVPressurePadPageAdv::UpdateUnitLabels()
{
    const bool metric = UnitSystem() == 2;
    SetItemTextFromResource(kPressureUnit, metric ? kStrMPa : kStrKsi);
    SetItemTextFromResource(kForceUnit, metric ? kStrTonneMetric : kStrTonUs);
    // The held values do not depend on the unit system, so showing both fields again is enough to
    // convert their text.
    if (HasWindow()) {
        ShowField(0);
        ShowField(1);
    }
}

void CQZVPressurePadPageAdv::EnableValueControls(bool enable)
{
    for (int id : kValueControls)
        EnableItem(id, enable);
}

// Mode 3 offers a new outline by points or by surface and disables deletion. Mode 8, set by
// OnSelectSurface, closes both ways in and reloads the values. In other modes ReloadIfValid's
// result decides whether the value controls are usable.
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
    EnableValueControls(ReloadIfValid());
}

void CQZVPressurePadPageAdv::UpdateEnabling(bool enable)
{
    // While the surface button is checked the pick buttons get a fixed pattern, whatever enable
    // says.
    if (m_selectSurfaceButton.IsChecked())
        UpdatePickButtons(true, false, true, false, true);
    else
        UpdatePickButtons(enable, true, true, true, true);
    CDrevantoDoc* doc = GetDocument();
    const bool noVertex = !doc || !doc->m_partModel || GetEntityVertexCount(m_entity) == 0;
    const bool surfaces = doc && doc->m_partModel && doc->m_partModel->m_geometry;
    // A surface can be chosen only for an active pad without vertices: with 4 outline points
    // noVertex is false and the button stays off until they are deleted. A missing document or
    // model also makes noVertex true, but surfaces is then false.
    const bool surfaceOn = m_entity && m_entity->IsActive() && noVertex && enable && !m_addButton.IsChecked() && surfaces;
    // This runs at idle time, so icons and state are touched only when the answer differs from the
    // button's present state.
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
    // Conditions are marked changed only if ClearEntityLine returns true; the defaults are set
    // before ShowValues so that the fields show the zeroed values.
    if (ClearEntityLine())
        MarkConditionsChanged();
    SetDefaults();
    ShowValues();
    if (CDrevantoDoc* doc = GetDocument())
        doc->m_meshDisplay[3] = 0;
    RedrawViews();
}
