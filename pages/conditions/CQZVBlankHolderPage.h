// The page of one blank holder: force (value 0) and edge force (value 1), the
// force slider, the active box and the whole-boundary pick.
#pragma once

#include "CQZVLevelPage.h"

class QZVBlankHolder;

class CQZVBlankHolderPage : public CQZVLevelPage {
public:
    explicit CQZVBlankHolderPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void UpdateControls() override;
    void UpdateUnitLabels() override;

    SkinButton m_selectEdgeButton;

protected:
    double TypedToHeld(int k, double typed) const override;
    double HeldToShown(int k, double held) const override;
    void ReadEntity() override;
    void WriteValue(int k) override;
    void WriteLevel(int position) override;

private:
    QZVBlankHolder* Holder() const;
    void EnableForceControls(bool enable);
    void OnSelectEdge();
};
