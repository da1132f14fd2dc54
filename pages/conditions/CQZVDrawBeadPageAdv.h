// The page of one draw bead: restraining force (value 0) and bead strain
// (value 1), kept in step by the bead, the force slider and the active box.
#pragma once

#include "CQZVLevelPage.h"

class QZVDrawBead;

class CQZVDrawBeadPageAdv : public CQZVLevelPage {
public:
    explicit CQZVDrawBeadPageAdv(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void OnIdleUpdateCmdUI() override;
    void UpdateControls() override;
    void UpdateUnitLabels() override;

protected:
    double TypedToHeld(int k, double typed) const override;
    double HeldToShown(int k, double held) const override;
    void ReadEntity() override;
    void WriteValue(int k) override;
    void WriteLevel(int position) override;

private:
    QZVDrawBead* Bead() const;
    void EnableForceControls(bool enable);
    void OnDeleteAll();
};
