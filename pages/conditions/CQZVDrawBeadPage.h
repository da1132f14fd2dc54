// The reduced page of one draw bead: the pick buttons and the force slider.
#pragma once

#include "CQZVSliderPage.h"

class QZVDrawBead;

class CQZVDrawBeadPage : public CQZVSliderPage {
public:
    explicit CQZVDrawBeadPage(QZVProcessEntity* entity);

protected:
    void ReadEntity() override;
    void WriteLevel(int position) override;

private:
    QZVDrawBead* Bead() const;
};
