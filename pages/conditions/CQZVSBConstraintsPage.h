// The page of one springback constraint: the six displacement and rotation
// components fixed along a line, an edge or a cut-out of the part.
#pragma once

#include "CQZVBCPropertyPage.h"

class QZVConstraint;

class CQZVSBConstraintsPage : public CQZVBCPropertyPage {
public:
    explicit CQZVSBConstraintsPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void OnEnable(bool enable) override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;
    void EnableValueControls(bool on);

    SkinButton m_selectEdgeButton;
    SkinButton m_selectCutoutButton;
    SkinButton m_activeBox;
    SkinButton m_nodesAtPointsBox;
    SkinButton m_axisBoxes[6];
    int m_axisFlags[6] = {0, 0, 0, 0, 0, 0};
    int m_nodesAtPoints = 0;
    // Displacement X, Y, Z (inch), rotation X, Y, Z (radians).
    QString m_texts[6];
    float m_values[6] = {0, 0, 0, 0, 0, 0};

private:
    QZVConstraint* Constraint() const;
    void SpringbackEnding();
    void OnValueChanged(int k);
    void OnAxisClicked(int k);
    void OnNodesAtPoints();
    void OnActive();
    void OnDeleteAll();
    bool m_parsed = false;
};
