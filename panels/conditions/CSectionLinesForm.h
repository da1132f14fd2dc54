// The section lines panel (panel 8): the section-line sheet.
#pragma once

#include "SkinButton.h"
#include "ConditionSheetForm.h"

#include <functional>
#include <memory>

class CQZVSectionLineSheet;

class CSectionLinesForm : public ConditionSheetForm {
public:
    explicit CSectionLinesForm(std::function<void()> goBack = {});
    ~CSectionLinesForm() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;
    void OnNew();
    void OnDelete();

    std::unique_ptr<CQZVSectionLineSheet> m_sheet;
    SkinButton m_buttons[4];  // 2110, 2105, 2108, 2109

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override;

private:
    void EnableButtons();
    std::function<void()> m_goBack;
};
