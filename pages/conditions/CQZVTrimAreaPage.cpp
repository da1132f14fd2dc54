/*
 * Edits one trim area through a page that holds copies of its active state and trim flag. A click
 * on either radio button goes through Choose, which writes the flag to the entity at once and
 * raises m_changed. The next idle update then refreshes the page, marks the springback outdated
 * and redraws, provided the entity has a polyline. Toggling the active box or clearing the line
 * marks the springback outdated directly.
 */
#include "CQZVTrimAreaPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "Polyline.h"
#include "QZVTrimArea.h"
#include "UiDataExchange.h"

using namespace conditions;

namespace {

constexpr int kActive = 2202;
constexpr int kPart = 2116;
constexpr int kTrim = 2117;

}  // namespace

CQZVTrimAreaPage::CQZVTrimAreaPage(QZVProcessEntity* entity) : CQZVBCPropertyPage(kTrimAreaPage, entity)
{
    // Area gives null for a missing entity or one of another type; both members then keep the
    // values they started with.
    if (QZVTrimArea* area = Area()) {
        m_active = area->IsActive() ? 1 : 0;
        m_trimFlag = area->m_trimFlag ? 1 : 0;
    }
    // The id is captured by value, because the loop variable is gone when a click runs the
    // handler.
    for (int id : {kAddPoint, kDeletePoint, kMovePoint})
        OnCommand(id, [this, id] {
            id == kAddPoint ? OnAddPoint() : id == kDeletePoint ? OnDeletePoint() : OnMovePoint();
            if (CDrevantoDoc* doc = GetDocument())
                doc->ForceTopView(QZV_ENTITY_TRIM_AREA);
        });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    OnCommand(kActive, [this] {
        ToggleActive();
        MarkSpringbackChanged();
    });
    OnCommand(kTrim, [this] { Choose(1); });
    OnCommand(kPart, [this] { Choose(0); });
}

QZVTrimArea* CQZVTrimAreaPage::Area() const { return dynamic_cast<QZVTrimArea*>(m_entity); }

void CQZVTrimAreaPage::MarkSpringbackChanged()
{
    if (CDrevantoDoc* doc = GetDocument())
        doc->MarkSpringbackOutdated();
}

bool CQZVTrimAreaPage::OnInitDialog()
{
    OnInitPage(true, true, true, true);
    m_activeBox.SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    m_activeBox.SetChecked(m_active != 0, true);
    m_trimButton.SetupIconPair(kIconRadioIn, kIconRadioOut);
    m_partButton.SetupIconPair(kIconRadioIn, kIconRadioOut);
    m_trimButton.SetChecked(m_trimFlag == 1, true);
    m_partButton.SetChecked(m_trimFlag != 1, true);
    for (int id : {kActive, kPart, kTrim})
        CopyParentFont(id);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
    return true;
}

void CQZVTrimAreaPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kActive, m_activeBox);
    ui::DDX_Control(dx, kPart, m_partButton);
    ui::DDX_Control(dx, kTrim, m_trimButton);
}

void CQZVTrimAreaPage::LoadFromEntity()
{
    if (QZVTrimArea* area = Area()) {
        m_active = area->IsActive() ? 1 : 0;
        m_trimFlag = area->m_trimFlag ? 1 : 0;
    }
}

void CQZVTrimAreaPage::SetDefaults()
{
    // Only the page's copy is reset; the entity keeps its flag until Choose writes it.
    m_trimFlag = 0;
    m_changed = 0;
}

void CQZVTrimAreaPage::UpdateControls()
{
    // In pick mode 3 adding is the one point tool left on, and the early return leaves the radio
    // buttons and the loaded values as they are.
    if (m_entity && m_pickMode == 3) {
        EnableDeleteButton(false);
        EnableMoveButton(false);
        EnableItem(kDeleteAllPoints, false);
        EnableAddButton(true);
        return;
    }
    const bool valid = HasValidEntity();
    if (!valid && !m_active)
        EnablePickButtons(false);
    UpdatePickButtons(valid, false, true, true, true);
    EnableItem(kPart, valid);
    EnableItem(kTrim, valid);
    if (valid) {
        LoadFromEntity();
        ShowValues();
    }
}

void CQZVTrimAreaPage::EnableTools(bool enable)
{
    if (!m_active)
        EnablePickButtons(enable);
    UpdatePickButtons(enable, false, true, true, true);
    EnableItem(kPart, enable);
    EnableItem(kTrim, enable);
}

void CQZVTrimAreaPage::OnEnable(bool enable)
{
    CQZVBCPropertyPage::OnEnable(enable);
    EnableTools(enable);
}

void CQZVTrimAreaPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    // Repeated at each idle call, so the tools follow m_active without the toggle having to set
    // them.
    EnableTools(m_active != 0);
    if (!m_changed)
        return;
    if (m_entity && m_entity->GetPolyline()) {
        ShowValues();
        MarkSpringbackChanged();
        RedrawViews();
    }
    // Cleared even when there is no polyline, so a choice made before a line exists is not acted
    // on later.
    m_changed = 0;
}

void CQZVTrimAreaPage::Choose(int trim)
{
    if (m_trimFlag == trim) {
        // The radio button keeps showing the choice it already had.
        (trim ? m_trimButton : m_partButton).SetChecked(true, true);
        return;
    }
    m_trimFlag = trim;
    m_trimButton.SetChecked(trim == 1, true);
    m_partButton.SetChecked(trim == 0, true);
    if (QZVTrimArea* area = Area())
        area->m_trimFlag = static_cast<unsigned char>(trim);
    m_changed = 1;
}

void CQZVTrimAreaPage::OnDeleteAll()
{
    OnDeleteAllPoints();
    // The springback result is marked only if ClearEntityLine reports true.
    if (ClearEntityLine())
        MarkSpringbackChanged();
    LoadFromEntity();
    ShowValues();
}
