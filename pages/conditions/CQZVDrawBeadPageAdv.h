// The page of one draw bead: restraining force and bead strain, kept in step
// by the bead, the force slider and the active box.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "SkinSliderCtrl.h"

class QZVDrawBead;

class CQZVDrawBeadPageAdv : public CQZVBCPropertyPage {
public:
    explicit CQZVDrawBeadPageAdv(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void OnHScroll(int code, int pos, QWidget* scrollBar) override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;

    SkinButton m_activeBox;
    QString m_forceText;
    QString m_strainText;
    float m_force = 0.0f;  // lbf/in
    float m_strain = 0.0f;
    SkinSliderCtrl m_slider;
    int m_sliderPos = 0;

private:
    QZVDrawBead* Bead() const;
    void EnableForceControls(bool enable);
    void OnForceChanged();
    void OnStrainChanged();
    void OnDeleteAll();
    bool m_forceParsed = false;
    bool m_strainParsed = false;
};
