// The page of one pressure pad: pressure and force, the level slider, the
// active box and the outline taken from a surface of the part.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "SkinSliderCtrl.h"

class QZVPressurePad;

class CQZVPressurePadPageAdv : public CQZVBCPropertyPage {
public:
    explicit CQZVPressurePadPageAdv(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void OnHScroll(int code, int pos, QWidget* scrollBar) override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;
    void UpdateEnabling(bool enable);

    SkinButton m_selectSurfaceButton;
    SkinButton m_activeBox;
    QString m_pressureText;
    QString m_forceText;
    float m_pressure = 0.0f;  // psi
    float m_force = 0.0f;     // lbf
    SkinSliderCtrl m_slider;
    int m_sliderPos = 0;

private:
    QZVPressurePad* Pad() const;
    void EnableValueControls(bool enable);
    void ShowPadValues();
    void OnPressureChanged();
    void OnForceChanged();
    void OnSelectSurface();
    void OnDeleteAll();
    bool m_pressureParsed = false;
    bool m_forceParsed = false;
};
