// The base of the pages whose entity has two coupled values and a level
// slider (blank holder, draw bead, pressure pad): a typed value is written into
// the entity, which recomputes the other value and the level.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "SkinSliderCtrl.h"

class CQZVLevelPage : public CQZVBCPropertyPage {
public:
    // Control ids of the active box, the slider and the two value fields.
    struct Ids {
        int activeBox, slider, first, second;
    };
    CQZVLevelPage(int templateId, QZVProcessEntity* entity, Ids ids);

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnHScroll(int code, int pos, QWidget* scrollBar) override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;

    SkinButton m_activeBox;
    SkinSliderCtrl m_slider;
    int m_sliderPos = 0;
    float m_values[2] = {0.0f, 0.0f};  // held units
    QString m_texts[2];

protected:
    virtual double TypedToHeld(int k, double typed) const = 0;
    virtual double HeldToShown(int k, double held) const = 0;
    // Values and level from the (valid) entity.
    virtual void ReadEntity() = 0;
    virtual void WriteValue(int k) = 0;
    virtual void WriteLevel(int position) = 0;
    // After a slider move (changed: the level was applied).
    virtual void AfterLevelScroll(bool changed);
    // The common part of OnInitDialog after the page's own looks.
    void InitLevelControls();
    // Field k typed and left: written, the other value and the level shown.
    void ApplyField(int k);
    void ShowField(int k);
    bool m_redrawOnEdit = false;
    Ids m_ids;

private:
    bool m_parsed[2] = {false, false};
};
