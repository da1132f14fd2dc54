// The base of the pages whose entity has a level slider (blank holder, draw
// bead, pressure pad): the slider written into the entity, which recomputes
// its values. By itself it is the reduced page: the four pick buttons and the
// slider, no fields and no active box; its active flag follows its sheet's
// enable state.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "SkinSliderCtrl.h"

#include <vector>

class CQZVSliderPage : public CQZVBCPropertyPage {
public:
    // labels: the slider's captions (reduced pages); kind: the document's
    // last-edited-condition indicator a change sets (1 draw beads, 2 pressure
    // pads; 0 none).
    CQZVSliderPage(int templateId, QZVProcessEntity* entity, int sliderId, std::vector<int> labels = {}, int kind = 0);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnHScroll(int code, int pos, QWidget* scrollBar) override;
    void OnIdleUpdateCmdUI() override;
    void UpdateControls() override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;

    SkinSliderCtrl m_slider;
    int m_sliderPos = 0;

protected:
    // The level (and the page's values) from the valid entity.
    virtual void ReadEntity() = 0;
    virtual void WriteLevel(int position) = 0;
    // After a slider scroll (changed: the level was applied); unchecks the pick buttons on a change.
    virtual void AfterLevelScroll(bool changed);
    // The end of OnInitDialog: the slider's range, the entity loaded and shown, the unit captions.
    void InitSlider();
    // The pick buttons and the slider by the page's active flag or enable state.
    void UpdateEnabling(bool enable);
    void EnableLevelControls(bool enable);
    void MarkEdited();
    void OnDeleteAll();

private:
    int m_sliderId;
    std::vector<int> m_labels;
    int m_kind;
};
