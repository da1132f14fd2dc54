// The page of one pressure pad: pressure (value 0) and force (value 1), the
// level slider, the active box and the outline taken from a surface of the part.
#pragma once

#include "CQZVLevelPage.h"

class QZVPressurePad;

class CQZVPressurePadPageAdv : public CQZVLevelPage {
public:
    explicit CQZVPressurePadPageAdv(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void UpdateEnabling(bool enable);

    SkinButton m_selectSurfaceButton;

protected:
    double TypedToHeld(int k, double typed) const override;
    double HeldToShown(int k, double held) const override;
    void ReadEntity() override;
    void WriteValue(int k) override;
    void WriteLevel(int position) override;
    void AfterLevelScroll(bool changed) override;

private:
    QZVPressurePad* Pad() const;
    void EnableValueControls(bool enable);
    void OnSelectSurface();
    void OnDeleteAll();
};
