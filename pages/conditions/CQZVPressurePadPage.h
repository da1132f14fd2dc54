// The reduced page of one pressure pad: the pick buttons and the level slider;
// outline points are edited in the top view.
#pragma once

#include "CQZVSliderPage.h"

class QZVPressurePad;

class CQZVPressurePadPage : public CQZVSliderPage {
public:
    explicit CQZVPressurePadPage(QZVProcessEntity* entity);

    void OnEnable(bool enable) override;

protected:
    void ReadEntity() override;
    void WriteLevel(int position) override;
    void AfterLevelScroll(bool changed) override;

private:
    QZVPressurePad* Pad() const;
    void InTopView();
};
