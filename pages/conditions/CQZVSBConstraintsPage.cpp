/*
 * Edits one springback constraint: six components, each with a check box and a number, on a line
 * of nodes. Components 0 to 2 are lengths and 3 to 5 are angles, and index k means the same
 * component in the control tables, the page's members and the entity's arrays. A changed number or
 * box is copied to the entity, then Update runs, then SpringbackEnding marks the springback result
 * outdated and redraws. The line tools record their choice in m_lineEditState, m_pickMode and
 * m_pickRequest. Idle time reapplies the enabling.
 */
#include "CQZVSBConstraintsPage.h"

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

constexpr int kSelectEdge = 2370;
constexpr int kSelectCutout = 2371;
constexpr int kActive = 2165;
constexpr int kNodesAtPoints = 1374;
constexpr int kAxisBoxes[6] = {2157, 2159, 2163, 2151, 2149, 2147};
constexpr int kEdits[6] = {2158, 2161, 2164, 1405, 1409, 1412};
constexpr int kLengthUnits[3] = {2155, 2154, 2133};
constexpr int kAngleUnits[3] = {2129, 2137, 2142};
constexpr int kLabels[] = {2156, 2155, 2160, 2154, 2162, 2133, 1393, 2129, 1397, 2137, 1401, 2142, 1388, 1415};
constexpr LineToolIds kTools{kSelectEdge, kSelectCutout, kNodesAtPoints};
// Angles are held in radians and shown in degrees: a typed 90 is held as about 1.5708 and shown as
// 90 again.
constexpr double kDegree = 57.29577951308232;
constexpr double kRadian = 0.017453292519943295;

}  // namespace

CQZVSBConstraintsPage::CQZVSBConstraintsPage(QZVProcessEntity* entity)
    : CQZVBCPropertyPage(kSpringbackConstraintsPage, entity)
{
    // Opening the page puts an existing constraint back to state 0, the point-by-point line,
    // whichever tool was used last.
    if (QZVConstraint* c = Constraint())
        c->m_lineEditState = 0;
    // k is captured by value, so each handler keeps its own component.
    for (int k = 0; k < 6; ++k) {
        OnControl(ui::EN_KILLFOCUS, kEdits[k], [this, k] { OnValueChanged(k); });
        OnCommand(kAxisBoxes[k], [this, k] { OnAxisClicked(k); });
    }
    OnCommand(kNodesAtPoints, [this] { OnNodesAtPoints(); });
    OnCommand(kActive, [this] { OnActive(); });
    OnCommand(kSelectEdge, [this] {
        if (QZVConstraint* c = Constraint()) {
            c->m_lineEditState = 2;
            m_pickMode = 7;
            m_pickRequest = 1;
        }
    });
    OnCommand(kSelectCutout, [this] {
        QZVConstraint* c = Constraint();
        if (!c || !HasCutouts(c))
            return;
        m_pickMode = 6;
        c->m_lineEditState = 3;
        m_pickRequest = 1;
    });
    // After the base's add-point handler: the line is made point by point.
    OnCommand(kAddPoint, [this] {
        OnAddPoint();
        if (QZVConstraint* c = Constraint())
            c->m_lineEditState = 0;
    });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    LoadFromEntity();
}

QZVConstraint* CQZVSBConstraintsPage::Constraint() const { return dynamic_cast<QZVConstraint*>(m_entity); }

bool CQZVSBConstraintsPage::OnInitDialog()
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
    m_activeBox.SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    m_nodesAtPointsBox.SetupIconPair(kIconCheckIn, kIconCheckOut);
    for (SkinButton& b : m_axisBoxes)
        b.SetupIconPair(kIconCheckIn, kIconCheckOut);
    // Closed until OnEnable finds a line with at least one point.
    EnableValueControls(false);
    for (int id : {kActive, kNodesAtPoints, 1388, 2156, 2160, 2162, 1415, 1393, 1397, 1401, 2155, 2154, 2133, 2129,
                   2137, 2142})
        CopyParentFont(id);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
    return true;
}

void CQZVSBConstraintsPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kSelectEdge, m_selectEdgeButton);
    ui::DDX_Control(dx, kSelectCutout, m_selectCutoutButton);
    ui::DDX_Control(dx, kActive, m_activeBox);
    ui::DDX_Control(dx, kNodesAtPoints, m_nodesAtPointsBox);
    for (int k = 0; k < 6; ++k)
        ui::DDX_Control(dx, kAxisBoxes[k], m_axisBoxes[k]);
    float typed[6];
    // All or nothing: m_parsed turns true only after six numbers are read, so one unreadable field
    // leaves m_values as it was and OnValueChanged writes nothing.
    m_parsed = false;
    if (ExchangeNumbers(dx, kEdits, m_texts, typed, 6, true) < 6)
        return;
    for (int k = 0; k < 6; ++k)
        m_values[k] = static_cast<float>(k >= 3 ? typed[k] * kRadian : TypedLengthToHeld(typed[k], UnitSystem()));
    m_parsed = true;
}

void CQZVSBConstraintsPage::LoadFromEntity()
{
    QZVConstraint* c = Constraint();
    if (!c)
        return;
    m_active = c->IsActive() ? 1 : 0;
    m_nodesAtPoints = c->IsVerticesOnly() ? 1 : 0;
    for (int k = 0; k < 6; ++k) {
        m_values[k] = static_cast<float>(c->m_values[k]);
        m_axisFlags[k] = c->m_flags[k] ? 1 : 0;
    }
}

void CQZVSBConstraintsPage::SetDefaults()
{
    m_active = 1;
    if (QZVConstraint* c = Constraint())
        c->m_lineEditState = 0;
    m_nodesAtPoints = 0;
    for (int k = 0; k < 6; ++k) {
        m_axisFlags[k] = 0;
        m_values[k] = 0.0f;
    }
}

void CQZVSBConstraintsPage::ShowValues()
{
    if (!HasWindow())
        return;
    for (int k = 0; k < 6; ++k) {
        ShowField(k >= 3 ? m_values[k] * kDegree : HeldLengthToShown(m_values[k], UnitSystem()), kEdits[k], m_texts[k]);
        m_axisBoxes[k].SetChecked(m_axisFlags[k] != 0, true);
    }
    m_nodesAtPointsBox.SetChecked(m_nodesAtPoints != 0, true);
    m_activeBox.SetChecked(m_active != 0, true);
}

void CQZVSBConstraintsPage::UpdateUnitLabels()
{
    for (int id : kLengthUnits)
        SetItemTextFromResource(id, UnitSystem() == 2 ? kStrMillimetre : kStrInch);
    for (int id : kAngleUnits)
        SetItemTextFromResource(id, kStrDegree);
    ShowValues();
}

void CQZVSBConstraintsPage::EnableValueControls(bool on)
{
    for (int k = 0; k < 6; ++k) {
        EnableItem(kAxisBoxes[k], on);
        // An edit field also needs its own box ticked: with flags 1, 0, 0, 0, 0, 0 all six boxes
        // open but only the first field does.
        EnableItem(kEdits[k], on && m_axisFlags[k] != 0);
    }
    for (int id : kLabels)
        EnableItem(id, on);
}

void CQZVSBConstraintsPage::UpdateControls()
{
    ApplyRequestedMode(*this, Constraint(), kTools, false);
    if (HasValidEntity()) {
        LoadFromEntity();
        ShowValues();
    } else {
        EnableValueControls(false);
    }
}

void CQZVSBConstraintsPage::OnEnable(bool enable)
{
    CQZVBCPropertyPage::OnEnable(enable);
    QZVConstraint* c = Constraint();
    EnableLineTools(*this, c, kTools, enable);
    // With a polyline of 0 points the value controls stay off even when enable is true; without a
    // polyline they are left as they are.
    if (c && c->GetPolyline())
        EnableValueControls(c->GetPolyline()->GetPointCount() > 0 && enable);
}

void CQZVSBConstraintsPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    // Repeated at idle time so that the first picked point opens the value controls without an
    // event of its own.
    OnEnable(m_active != 0);
}

// Callers have already written their change to the entity: UpdateData(true) here rereads the
// fields into the page and copies nothing to the constraint.
void CQZVSBConstraintsPage::SpringbackEnding()
{
    m_pickRequest = 1;
    UpdateData(true);
    if (CDrevantoDoc* doc = GetDocument())
        doc->MarkSpringbackOutdated();
    RedrawViews();
}

void CQZVSBConstraintsPage::OnValueChanged(int k)
{
    if (!m_active)
        return;
    UpdateData(true);
    QZVConstraint* c = Constraint();
    if (!m_parsed || !c || !c->IsValid())
        return;
    // Only component k is copied, and value and flag are both in place before Update runs.
    c->m_values[k] = m_values[k];
    c->m_flags[k] = m_axisFlags[k] == 1 ? 1 : 0;
    c->Update();
    SpringbackEnding();
}

void CQZVSBConstraintsPage::OnAxisClicked(int k)
{
    m_axisFlags[k] = m_axisBoxes[k].IsChecked() ? 1 : 0;
    EnableItem(kEdits[k], m_axisFlags[k] != 0);
    QZVConstraint* c = Constraint();
    if (!c)
        return;
    // Clearing a box keeps its number: the value is still written and only the flag becomes 0, so
    // ticking it again brings the same number back.
    c->m_values[k] = m_values[k];
    c->m_flags[k] = static_cast<unsigned char>(m_axisFlags[k]);
    c->Update();
    SpringbackEnding();
}

void CQZVSBConstraintsPage::OnNodesAtPoints()
{
    m_nodesAtPoints = m_nodesAtPointsBox.IsChecked() ? 1 : 0;
    QZVConstraint* c = Constraint();
    // Set before MapEntityToMesh below, which receives the constraint and so can see the new
    // setting.
    if (c)
        c->m_verticesOnly = static_cast<unsigned char>(m_nodesAtPoints);
    UncheckPickButtons();
    m_pickRequest = 1;
    UpdateData(true);
    CDrevantoDoc* doc = GetDocument();
    if (doc)
        doc->MarkSpringbackOutdated();
    if (c && doc && doc->m_partModel && c->GetPolyline())
        doc->m_partModel->MapEntityToMesh(c->GetPolyline(), c);
    RedrawViews();
}

void CQZVSBConstraintsPage::OnActive()
{
    m_active = m_active ? 0 : 1;
    // The entity must take the new state first: UpdateControls reloads m_active from a valid
    // entity, and in the other order that would undo the toggle.
    if (m_entity)
        m_entity->SetActive(m_active != 0);
    OnEnable(m_active != 0);
    UpdateControls();
    m_pickRequest = 1;
    RedrawViews();
    if (CDrevantoDoc* doc = GetDocument())
        doc->MarkSpringbackOutdated();
}

void CQZVSBConstraintsPage::OnDeleteAll()
{
    OnDeleteAllPoints();
    if (ClearEntityLine())
        if (CDrevantoDoc* doc = GetDocument())
            doc->MarkSpringbackOutdated();
    // Reloaded from the entity instead of reset with SetDefaults, so the page shows what the
    // constraint still holds after its line is cleared.
    LoadFromEntity();
    ShowValues();
    RedrawViews();
}
