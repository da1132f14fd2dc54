#include "CQZVLevelPage.h"

#include "ConditionResources.h"
#include "QZVProcessEntity.h"
#include "UiDataExchange.h"

using namespace conditions;

CQZVLevelPage::CQZVLevelPage(int templateId, QZVProcessEntity* entity, Ids ids)
    : CQZVBCPropertyPage(templateId, entity), m_ids(ids)
{
    OnControl(ui::EN_KILLFOCUS, ids.first, [this] { ApplyField(0); });
    OnControl(ui::EN_KILLFOCUS, ids.second, [this] { ApplyField(1); });
    OnCommand(ids.activeBox, [this] {
        ToggleActive();
        MarkConditionsChanged();
    });
}

void CQZVLevelPage::InitLevelControls()
{
    m_activeBox.SetupIconPairFrameless(kIconCheckIn, kIconCheckOut);
    m_activeBox.SetChecked(m_active != 0, true);
    m_slider.SetRange(0, 100, true);
    LoadFromEntity();
    ShowValues();
    UpdateUnitLabels();
}

void CQZVLevelPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, m_ids.activeBox, m_activeBox);
    ui::DDX_Control(dx, m_ids.slider, m_slider);
    const int ids[2] = {m_ids.first, m_ids.second};
    float typed[2];
    const int read = ExchangeNumbers(dx, ids, m_texts, typed, 2, false);
    for (int k = 0; k < 2; ++k) {
        m_parsed[k] = dx.m_bSaveAndValidate && read > k;
        if (m_parsed[k])
            m_values[k] = static_cast<float>(TypedToHeld(k, typed[k]));
    }
}

void CQZVLevelPage::LoadFromEntity()
{
    if (HasValidEntity())
        ReadEntity();
    else
        SetDefaults();
}

void CQZVLevelPage::SetDefaults()
{
    if (!m_entity)
        return;
    m_sliderPos = 50;
    m_values[0] = m_values[1] = 0.0f;
}

void CQZVLevelPage::ShowField(int k)
{
    CQZVBCPropertyPage::ShowField(HeldToShown(k, m_values[k]), k == 0 ? m_ids.first : m_ids.second, m_texts[k]);
}

void CQZVLevelPage::ShowValues()
{
    if (!HasWindow())
        return;
    ShowField(0);
    ShowField(1);
    m_slider.SetPos(m_sliderPos);
}

void CQZVLevelPage::ApplyField(int k)
{
    UpdateData(true);
    if (!HasValidEntity() || !m_parsed[k])
        return;
    WriteValue(k);
    ReadEntity();
    ShowField(1 - k);
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
    if (m_redrawOnEdit)
        RedrawViews();
}

void CQZVLevelPage::OnHScroll(int code, int pos, QWidget* scrollBar)
{
    CQZVBCPropertyPage::OnHScroll(code, pos, scrollBar);
    if (scrollBar && scrollBar != &m_slider && scrollBar != GetDlgItem(m_ids.slider))
        return;
    const int position = m_slider.GetPos();
    const bool changed = position != m_sliderPos && HasValidEntity();
    if (changed) {
        m_sliderPos = position;
        WriteLevel(position);
        ReadEntity();
        m_sliderPos = position;
        ShowValues();
        m_pickRequest = 1;
        MarkConditionsChanged();
    }
    AfterLevelScroll(changed);
}

void CQZVLevelPage::AfterLevelScroll(bool changed)
{
    if (changed)
        UncheckPickButtons();
}
