// The base of the full pages whose entity has two coupled values beside its
// level slider (blank holder, draw bead, pressure pad): a typed value is
// written into the entity, which recomputes the other value and the level.
#pragma once

#include "CQZVSliderPage.h"

class CQZVLevelPage : public CQZVSliderPage {
public:
    // Control ids of the active box, the slider and the two value fields.
    struct Ids {
        int activeBox, slider, first, second;
    };
    CQZVLevelPage(int templateId, QZVProcessEntity* entity, Ids ids);

    void DoDataExchange(ui::DataExchange& dx) override;
    void ShowValues() override;
    void SetDefaults() override;

    SkinButton m_activeBox;
    float m_values[2] = {0.0f, 0.0f};  // held units
    QString m_texts[2];

protected:
    virtual double TypedToHeld(int k, double typed) const = 0;
    virtual double HeldToShown(int k, double held) const = 0;
    virtual void WriteValue(int k) = 0;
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
