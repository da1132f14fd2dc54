// The section lines panel (panel 8): the section-line sheet.
#pragma once

#include "SkinButton.h"
#include "ConditionSheetForm.h"

#include <memory>

class CQZVSectionLineSheet;

class CSectionLinesForm : public ConditionSheetForm {
public:
    CSectionLinesForm();
    ~CSectionLinesForm() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;
    void OnNew();
    void OnDelete();

    // Null until OnInitialUpdate has found a part, so the methods test it before use.
    std::unique_ptr<CQZVSectionLineSheet> m_sheet;
    SkinButton m_buttons[4];  // 2110, 2105, 2108, 2109

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override;

private:
    // Has to follow every change in the number of lines, as it reads the count from the sheet.
    void EnableButtons();
};
