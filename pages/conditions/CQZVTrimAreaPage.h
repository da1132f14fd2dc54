// The page of one trim area: its outline and whether it is kept part ("Teil")
// or trimmed material ("Beschnitt").
#pragma once

#include "CQZVBCPropertyPage.h"

class QZVTrimArea;

class CQZVTrimAreaPage : public CQZVBCPropertyPage {
public:
    explicit CQZVTrimAreaPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void OnEnable(bool enable) override;

    void UpdateControls() override;
    void LoadFromEntity() override;
    void SetDefaults() override;

    SkinButton m_activeBox;
    SkinButton m_trimButton;
    SkinButton m_partButton;
    int m_trimFlag = 0;
    int m_changed = 0;

private:
    QZVTrimArea* Area() const;
    void EnableTools(bool enable);
    void Choose(int trim);
    void MarkSpringbackChanged();
    void OnDeleteAll();
};
