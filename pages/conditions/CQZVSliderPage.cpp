/*
 * Ties a slider from 0 to 100 to the level of an entity. A scroll stores the level through
 * WriteLevel and reads the entity back through ReadEntity, both supplied by the derived page, then
 * raises a pick request and marks the conditions changed. Each idle pass sets the enabling again
 * from the page's active flag.
 */
#include "CQZVSliderPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "UiDataExchange.h"

using namespace conditions;

CQZVSliderPage::CQZVSliderPage(int templateId, QZVProcessEntity* entity, int sliderId, std::vector<int> labels,
                               int kind)
    : CQZVBCPropertyPage(templateId, entity), m_sliderId(sliderId), m_labels(std::move(labels)), m_kind(kind)
{
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
}

bool CQZVSliderPage::OnInitDialog()
{
    OnInitPage(true, true, true, true);
    for (int id : m_labels)
        CopyParentFont(id);
    InitSlider();
    return true;
}

void CQZVSliderPage::InitSlider()
{
    // The range comes before ShowValues, which sets a position inside it.
    m_slider.SetRange(0, 100, true);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
}

void CQZVSliderPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, m_sliderId, m_slider);
}

void CQZVSliderPage::LoadFromEntity()
{
    if (HasValidEntity())
        ReadEntity();
    else
        SetDefaults();
}

void CQZVSliderPage::SetDefaults()
{
    // 50 is the middle of the slider's range; without an entity the position stays as it was.
    if (m_entity)
        m_sliderPos = 50;
}

void CQZVSliderPage::ShowValues()
{
    if (HasWindow())
        m_slider.SetPos(m_sliderPos);
}

void CQZVSliderPage::MarkEdited()
{
    CDrevantoDoc* doc = GetDocument();
    if (doc && m_kind != 0)
        doc->m_conditionSelectors[0] = m_kind;
}

void CQZVSliderPage::OnHScroll(int code, int pos, QWidget* scrollBar)
{
    CQZVBCPropertyPage::OnHScroll(code, pos, scrollBar);
    if (scrollBar && scrollBar != &m_slider && scrollBar != GetDlgItem(m_sliderId))
        return;
    const int position = m_slider.GetPos();
    // A repeated position is no change: moving from 50 to 63 writes the level once, and a second
    // scroll message at 63 writes nothing. Without a valid entity m_sliderPos also keeps its old
    // value.
    const bool changed = position != m_sliderPos && HasValidEntity();
    if (changed) {
        WriteLevel(position);
        ReadEntity();
        // ReadEntity may have set m_sliderPos from the entity; the position the user chose wins.
        m_sliderPos = position;
        ShowValues();
        m_pickRequest = 1;
        MarkConditionsChanged();
        MarkEdited();
    }
    AfterLevelScroll(changed);
}

void CQZVSliderPage::AfterLevelScroll(bool changed)
{
    if (changed)
        UncheckPickButtons();
}

void CQZVSliderPage::EnableLevelControls(bool enable)
{
    EnableItem(m_sliderId, enable);
    for (int id : m_labels)
        EnableItem(id, enable);
}

void CQZVSliderPage::UpdateEnabling(bool enable)
{
    UpdatePickButtons(enable, true, true, true, true);
    // The pick buttons get the flag as it is, while the slider also needs a valid entity.
    if (m_entity)
        EnableLevelControls(HasValidEntity() && enable);
}

void CQZVSliderPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdateEnabling(m_active != 0);
}

void CQZVSliderPage::UpdateControls()
{
    if (m_pickMode == 3) {
        if (m_entity) {
            EnableDeleteButton(false);
            EnableItem(kDeleteAllPoints, false);
            EnableLevelControls(false);
        }
        return;
    }
    if (!m_entity)
        return;
    EnableLevelControls(ReloadIfValid());
}

void CQZVSliderPage::OnDeleteAll()
{
    DeleteAllToDefaults(true);
}
