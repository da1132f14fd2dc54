/*
 * Keeps two number fields and a level slider in step with one entity. Leaving a field runs
 * ApplyField: the text is read and converted to held units, written through the derived page's
 * WriteValue, and both values and the level are read back. Derived pages supply the conversions
 * and the access to the entity.
 */
#include "CQZVLevelPage.h"

#include "ConditionResources.h"
#include "QZVProcessEntity.h"
#include "UiDataExchange.h"

using namespace conditions;

CQZVLevelPage::CQZVLevelPage(int templateId, QZVProcessEntity* entity, Ids ids)
    : CQZVSliderPage(templateId, entity, ids.slider), m_ids(ids)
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
    InitSlider();
}

void CQZVLevelPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVSliderPage::DoDataExchange(dx);
    ui::DDX_Control(dx, m_ids.activeBox, m_activeBox);
    const int ids[2] = {m_ids.first, m_ids.second};
    float typed[2];
    // The result is used as a count of leading fields read: with 1, field 0 is taken while
    // m_values[1] keeps its old number and ApplyField(1) stops before writing.
    const int read = ExchangeNumbers(dx, ids, m_texts, typed, 2, false);
    for (int k = 0; k < 2; ++k) {
        m_parsed[k] = dx.m_bSaveAndValidate && read > k;
        if (m_parsed[k])
            m_values[k] = static_cast<float>(TypedToHeld(k, typed[k]));
    }
}

void CQZVLevelPage::SetDefaults()
{
    if (!m_entity)
        return;
    CQZVSliderPage::SetDefaults();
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
    CQZVSliderPage::ShowValues();
}

void CQZVLevelPage::ApplyField(int k)
{
    UpdateData(true);
    if (!HasValidEntity() || !m_parsed[k])
        return;
    // A value typed in changes the conditions as the slider does: the results
    // of the value it replaced are no longer current. A field left as it was
    // (or a value the entity refuses) changes nothing.
    const float typed = m_values[k];
    // ReadEntity overwrites m_values, which is why the typed number was set aside; the state read
    // here is compared with the one read after the write.
    ReadEntity();
    const float before[2] = {m_values[0], m_values[1]};
    const int levelBefore = m_sliderPos;
    m_values[k] = typed;
    WriteValue(k);
    ReadEntity();
    if (m_values[0] != before[0] || m_values[1] != before[1] || m_sliderPos != levelBefore)
        MarkConditionsChanged();
    // Only the other field is rewritten: for k = 0 that is field 1, and the typed text stays as
    // entered.
    ShowField(1 - k);
    m_slider.SetPos(m_sliderPos);
    m_pickRequest = 1;
    if (m_redrawOnEdit)
        RedrawViews();
}
