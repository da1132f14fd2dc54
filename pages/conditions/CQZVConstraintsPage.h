// The page of one nodal constraint: prescribed displacements, a restricted
// movement in a direction, or a movement normal to the edge, on a line of
// nodes picked point by point, as an edge or as a cut-out.
#pragma once

#include "CQZVBCPropertyPage.h"

class QZVConstraint;

class CQZVConstraintsPage : public CQZVBCPropertyPage {
public:
    explicit CQZVConstraintsPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void OnEnable(bool enable) override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;
    void SetDefaults() override;

    SkinButton m_selectEdgeButton;
    SkinButton m_selectCutoutButton;
    SkinButton m_activeBox;
    SkinButton m_nodesAtPointsBox;
    SkinButton m_restrictedBox;
    SkinButton m_axisBoxes[3];
    SkinButton m_kindButtons[3];
    int m_kind = 0;  // 0 displacement, 1 restricted movement, 2 normal to edge
    int m_axisFlags[3] = {0, 0, 0};
    int m_restricted = 0;
    int m_nodesAtPoints = 0;
    // X, Y, Z, direction, magnitude, normal magnitude: texts and values (inch, radians).
    QString m_texts[6];
    float m_values[6] = {0, 0, 0, 0, 0, 0};

private:
    QZVConstraint* Constraint() const;
    void EnableValueGroups(bool on);
    void UpdateEnabling(bool enable);
    void StoreValues();
    void FinishEdit();
    void OnValueChanged();
    void OnAxisClicked(int axis);
    void OnKind(int kind);
    void OnRestricted();
    void OnNodesAtPoints();
    void OnSelectEdge();
    void OnSelectCutout();
    void OnActive();
    void OnDeleteAll();
    void SetKindButtons();
    void ApplyModeAndMap();
    bool m_parsed = false;
};
