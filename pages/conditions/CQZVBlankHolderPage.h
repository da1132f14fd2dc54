// The page of one blank holder: force and edge force, the force slider, the
// active box and the whole-boundary pick.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "SkinSliderCtrl.h"

class QZVBlankHolder;

class CQZVBlankHolderPage : public CQZVBCPropertyPage {
public:
    explicit CQZVBlankHolderPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void OnHScroll(int code, int pos, QWidget* scrollBar) override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;

    SkinButton m_selectEdgeButton;
    SkinButton m_activeBox;
    QString m_forceText;
    QString m_edgeForceText;
    float m_force = 0.0f;      // lbf
    float m_edgeForce = 0.0f;  // lbf/in
    SkinSliderCtrl m_slider;
    int m_sliderPos = 0;

private:
    QZVBlankHolder* Holder() const;
    void EnableForceControls(bool enable);
    void OnForceChanged();
    void OnEdgeForceChanged();
    void OnSelectEdge();
    void OnDeleteAll();
    bool m_forceParsed = false;
    bool m_edgeForceParsed = false;
};
