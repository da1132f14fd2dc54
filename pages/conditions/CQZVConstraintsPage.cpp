/*
 * Edits one constraint in one of three kinds, each with its own group of fields. m_values holds
 * the numbers in the constraint's units; DoDataExchange converts them on reading and ShowValues on
 * showing. Typed numbers reach the constraint through StoreValues, while a change of kind or of a
 * mapping option goes through ApplyModeAndMap, which maps the line to the mesh again. Edge and
 * cutout picks just leave a state on the constraint and a request for the sheet to poll.
 */
#include "CQZVConstraintsPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "ConditionUnits.h"
#include "ConstraintLineTools.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVConstraint.h"
#include "UiDataExchange.h"


using namespace conditions;

namespace {

constexpr int kSelectEdge = 2376;
constexpr int kSelectCutout = 2371;
constexpr int kActive = 2079;
constexpr int kNodesAtPoints = 2080;
constexpr int kRestricted = 2098;
constexpr int kAxisBoxes[3] = {2086, 2087, 2088};
// The index in this array is the kind: 0 displacements per axis, 1 direction and magnitude, 2
// normal magnitude.
constexpr int kKindButtons[3] = {2081, 2092, 2097};
// Same order as m_values and m_texts: three displacements, direction, magnitude, normal magnitude.
constexpr int kEdits[6] = {2089, 2090, 2091, 2095, 2096, 2100};
constexpr int kLengthUnits[5] = {2123, 2124, 2126, 2134, 2138};
constexpr LineToolIds kTools{kSelectEdge, kSelectCutout, kNodesAtPoints};
constexpr double kDegree = 57.29577951308232;
constexpr double kRadian = 0.017453292519943295;

}  // namespace

CQZVConstraintsPage::CQZVConstraintsPage(QZVProcessEntity* entity) : CQZVBCPropertyPage(kConstraintsPage, entity)
{
    if (QZVConstraint* c = Constraint())
        c->m_lineEditState = 0;
    // Typed numbers take effect when a field loses the focus, not at each keystroke.
    for (int id : kEdits)
        OnControl(ui::EN_KILLFOCUS, id, [this] { OnValueChanged(); });
    for (int axis = 0; axis < 3; ++axis)
        OnCommand(kAxisBoxes[axis], [this, axis] { OnAxisClicked(axis); });
    for (int kind = 0; kind < 3; ++kind)
        OnCommand(kKindButtons[kind], [this, kind] { OnKind(kind); });
    OnCommand(kRestricted, [this] { OnRestricted(); });
    OnCommand(kNodesAtPoints, [this] { OnNodesAtPoints(); });
    OnCommand(kSelectEdge, [this] { OnSelectEdge(); });
    OnCommand(kSelectCutout, [this] { OnSelectCutout(); });
    OnCommand(kActive, [this] { OnActive(); });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    LoadFromEntity();
}

QZVConstraint* CQZVConstraintsPage::Constraint() const { return dynamic_cast<QZVConstraint*>(m_entity); }

bool CQZVConstraintsPage::OnInitDialog()
{
    OnInitPage(true, true, false, true);
    const struct {
        SkinButton& button;
        int icon;
        int tip;
    } selects[] = {{m_selectEdgeButton, kIconConstraintEdge, kStrSelectEdge},
                   {m_selectCutoutButton, kIconCutout, kStrSelectCutout}};
    for (const auto& s : selects)
        SetupToolButton(s.button, s.icon, s.tip);
    for (SkinButton* b : {&m_activeBox, &m_nodesAtPointsBox, &m_restrictedBox, &m_axisBoxes[0], &m_axisBoxes[1],
                          &m_axisBoxes[2]})
        b->SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    for (SkinButton& b : m_kindButtons)
        b.SetupIconPairFrameless(kIconRadioIn, kIconRadioOut);
    for (int id : {kActive, kNodesAtPoints, kRestricted, 2081, 2092, 2097, 2082, 2093, 2094, 2099, 2086, 2087, 2088,
                   2123, 2124, 2126, 2130, 2134, 2138})
        CopyParentFont(id);
    LoadFromEntity();
    ShowValues();
    SetKindButtons();
    UpdateUnitLabels();
    return true;
}

void CQZVConstraintsPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kSelectEdge, m_selectEdgeButton);
    ui::DDX_Control(dx, kSelectCutout, m_selectCutoutButton);
    ui::DDX_Control(dx, kActive, m_activeBox);
    ui::DDX_Control(dx, kNodesAtPoints, m_nodesAtPointsBox);
    ui::DDX_Control(dx, kRestricted, m_restrictedBox);
    for (int k = 0; k < 3; ++k) {
        ui::DDX_Control(dx, kAxisBoxes[k], m_axisBoxes[k]);
        ui::DDX_Control(dx, kKindButtons[k], m_kindButtons[k]);
    }
    float typed[6];
    // Stays false unless six numbers were read. With the fifth edit empty, ExchangeNumbers returns
    // 4 and m_values keeps its old contents, so a half-read set is not used.
    m_parsed = false;
    if (ExchangeNumbers(dx, kEdits, m_texts, typed, 6, true) < 6)
        return;
    // Edit 3 is an angle typed in degrees: 90 * 0.0174533 = 1.5708 radians. The other five are
    // lengths in the user's units.
    for (int k = 0; k < 6; ++k)
        m_values[k] = static_cast<float>(k == 3 ? typed[k] * kRadian : TypedLengthToHeld(typed[k], UnitSystem()));
    m_parsed = true;
}

void CQZVConstraintsPage::LoadFromEntity()
{
    QZVConstraint* c = Constraint();
    if (!c)
        return;
    m_active = c->IsActive() ? 1 : 0;
    for (int axis = 0; axis < 3; ++axis) {
        m_values[axis] = static_cast<float>(c->GetDisplacement(axis));
        m_axisFlags[axis] = c->IsDisplacementOn(axis) ? 1 : 0;
    }
    m_values[3] = static_cast<float>(c->m_direction);
    m_values[4] = static_cast<float>(c->m_magnitude);
    m_values[5] = static_cast<float>(c->m_normalMagnitude);
    m_nodesAtPoints = c->IsVerticesOnly() ? 1 : 0;
    const int mode = c->GetMode();
    // The reverse of the choice in ApplyModeAndMap: mode 8 is kind 1, modes 12 and 4 are kind 2
    // with 4 the restricted one, and anything else is kind 0. The two must change together.
    m_kind = mode == 8 ? 1 : (mode == 12 || mode == 4) ? 2 : 0;
    m_restricted = mode == 4 ? 1 : 0;
}

void CQZVConstraintsPage::SetDefaults()
{
    m_active = 1;
    if (QZVConstraint* c = Constraint())
        c->m_lineEditState = 0;
    m_kind = 0;
    m_restricted = m_nodesAtPoints = 0;
    for (int& f : m_axisFlags)
        f = 0;
    for (float& v : m_values)
        v = 0.0f;
}

void CQZVConstraintsPage::ShowValues()
{
    if (!HasWindow())
        return;
    const int units = UnitSystem();
    for (int k = 0; k < 6; ++k) {
        // The angle goes back to degrees, 1.5708 showing as about 90. The text kept by ShowField
        // is what a refused entry is put back to.
        ShowField(k == 3 ? m_values[k] * kDegree : HeldLengthToShown(m_values[k], units), kEdits[k], m_texts[k]);
    }
    for (int axis = 0; axis < 3; ++axis)
        m_axisBoxes[axis].SetChecked(m_axisFlags[axis] != 0, true);
    m_restrictedBox.SetChecked(m_restricted != 0, true);
    m_nodesAtPointsBox.SetChecked(m_nodesAtPoints != 0, true);
    m_activeBox.SetChecked(m_active != 0, true);
}

void CQZVConstraintsPage::UpdateUnitLabels()
{
    const int unit = UnitSystem() == 2 ? kStrMillimetre : kStrInch;
    for (int id : kLengthUnits)
        SetItemTextFromResource(id, unit);
    ShowValues();
}

void CQZVConstraintsPage::SetKindButtons()
{
    for (int k = 0; k < 3; ++k)
        m_kindButtons[k].SetChecked(k == m_kind, true);
}

void CQZVConstraintsPage::EnableValueGroups(bool on)
{
    for (int axis = 0; axis < 3; ++axis) {
        EnableItem(kAxisBoxes[axis], on && m_kind == 0);
        // An axis edit needs both kind 0 and its box: with just axis 1 ticked, edit 2090 is the
        // one enabled.
        EnableItem(kEdits[axis], on && m_kind == 0 && m_axisFlags[axis] != 0);
    }
    for (int id : {2093, 2094, kEdits[3], kEdits[4]})
        EnableItem(id, on && m_kind == 1);
    for (int id : {kRestricted, 2099, kEdits[5]})
        EnableItem(id, on && m_kind == 2);
}

void CQZVConstraintsPage::UpdateControls()
{
    ApplyRequestedMode(*this, Constraint(), kTools, true);
    if (HasValidEntity()) {
        LoadFromEntity();
        ShowValues();
    } else {
        // UpdateEnabling leaves the value groups alone for a constraint without a polyline, so the
        // axis controls are turned off here.
        for (int axis = 0; axis < 3; ++axis) {
            EnableItem(kAxisBoxes[axis], false);
            EnableItem(kEdits[axis], false);
        }
    }
}

void CQZVConstraintsPage::UpdateEnabling(bool enable)
{
    for (int id : kKindButtons)
        EnableItem(id, enable);
    QZVConstraint* c = Constraint();
    EnableLineTools(*this, c, kTools, enable);
    // The groups open once the line has a vertex. This also runs at idle, so it overrides the
    // enabling done in the click handlers.
    if (c && c->HasPolyline())
        EnableValueGroups(enable && GetEntityVertexCount(c) > 0);
}

void CQZVConstraintsPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdateEnabling(m_active != 0);
}

void CQZVConstraintsPage::OnEnable(bool enable)
{
    CQZVBCPropertyPage::OnEnable(enable);
    UpdateEnabling(enable);
}

void CQZVConstraintsPage::StoreValues()
{
    // The caller must have checked for a valid constraint. Update comes last, after the values are
    // set.
    QZVConstraint* c = Constraint();
    for (int axis = 0; axis < 3; ++axis)
        c->SetDisplacement(axis, m_values[axis], m_axisFlags[axis] != 0);
    c->m_direction = m_values[3];
    c->m_magnitude = m_values[4];
    c->m_normalMagnitude = m_values[5];
    c->Update();
}

void CQZVConstraintsPage::FinishEdit()
{
    m_pickRequest = 1;
    MarkConditionsChanged();
    RedrawViews();
}

void CQZVConstraintsPage::OnValueChanged()
{
    if (!m_active)
        return;
    // UpdateData runs DoDataExchange, which sets m_parsed. One refused or empty field holds back
    // all six values.
    UpdateData(true);
    if (!HasValidEntity() || !m_parsed)
        return;
    StoreValues();
    FinishEdit();
}

void CQZVConstraintsPage::OnAxisClicked(int axis)
{
    m_axisFlags[axis] = m_axisBoxes[axis].IsChecked() ? 1 : 0;
    EnableItem(kEdits[axis], m_axisFlags[axis] != 0);
    if (!HasValidEntity())
        return;
    Constraint()->SetDisplacement(axis, m_values[axis], m_axisFlags[axis] != 0);
    Constraint()->Update();
    FinishEdit();
}

void CQZVConstraintsPage::ApplyModeAndMap()
{
    QZVConstraint* c = Constraint();
    if (!c)
        return;
    // Kind 2 gives mode 4 when restricted and 12 otherwise; the restricted box has no effect on
    // kinds 0 and 1. The mode is set first so that the mapping receives the constraint with it.
    c->SetMode(m_kind == 1 ? 8 : m_kind == 2 ? (m_restricted ? 4 : 12) : 0);
    CDrevantoDoc* doc = GetDocument();
    if (doc && doc->m_partModel && c->GetPolyline())
        doc->m_partModel->MapEntityToMesh(c->GetPolyline(), c);
    RedrawViews();
}

void CQZVConstraintsPage::OnKind(int kind)
{
    m_kind = kind;
    SetKindButtons();
    EnableValueGroups(true);
    UncheckPickButtons();
    ApplyModeAndMap();
}

void CQZVConstraintsPage::OnRestricted()
{
    m_restricted = m_restrictedBox.IsChecked() ? 1 : 0;
    MarkConditionsChanged();
    ApplyModeAndMap();
}

void CQZVConstraintsPage::OnNodesAtPoints()
{
    m_nodesAtPoints = m_nodesAtPointsBox.IsChecked() ? 1 : 0;
    // Written before ApplyModeAndMap, which passes the constraint to the mapping.
    if (QZVConstraint* c = Constraint())
        c->m_verticesOnly = static_cast<unsigned char>(m_nodesAtPoints);
    UncheckPickButtons();
    MarkConditionsChanged();
    ApplyModeAndMap();
}

void CQZVConstraintsPage::OnSelectEdge()
{
    if (QZVConstraint* c = Constraint()) {
        // State 2 goes with pick mode 7 for an edge, state 3 with mode 6 for a cutout. The sheet
        // collects the request at idle.
        c->m_lineEditState = 2;
        m_pickMode = 7;
        m_pickRequest = 1;
    }
}

void CQZVConstraintsPage::OnSelectCutout()
{
    QZVConstraint* c = Constraint();
    // When HasCutouts says no, nothing changes and the previous pick mode stays.
    if (!c || !HasCutouts(m_entity))
        return;
    m_pickMode = 6;
    c->m_lineEditState = 3;
    m_pickRequest = 1;
}

void CQZVConstraintsPage::OnActive()
{
    m_active = m_active ? 0 : 1;
    // Has to precede UpdateControls, which reloads m_active from a valid entity and would
    // otherwise bring the old flag back. That reload also sets the box to match.
    if (m_entity)
        m_entity->SetActive(m_active != 0);
    UpdateEnabling(m_active != 0);
    UpdateControls();
    FinishEdit();
}

void CQZVConstraintsPage::OnDeleteAll()
{
    DeleteAllToDefaults(true);
    // Replaces the defaults on the page with what the constraint holds after its reset.
    LoadFromEntity();
    ShowValues();
}
