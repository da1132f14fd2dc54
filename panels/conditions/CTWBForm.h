// The welded blanks panel (panel 10): the welded-blank sheet.
#pragma once

#include "SkinButton.h"
#include "ConditionSheetForm.h"

#include <memory>

class CQZVTWBSheet;
class QZVProcessEntityList;

class CTWBForm : public ConditionSheetForm {
public:
    CTWBForm();
    ~CTWBForm() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;
    void OnNewWeldedBlank();
    void OnDeleteWeldedBlank();
    void OnBack();
    void OnNext();

    SkinButton m_buttons[5];  // 332, 336, 2203, 334, 335
    // Stays null without a part; OnInitialUpdate then makes no sheet.
    QZVProcessEntityList* m_entities = nullptr;
    // Owns the sheet, which is null until OnInitialUpdate has made it.
    std::unique_ptr<CQZVTWBSheet> m_sheet;

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override;

private:
    // Delete is off at a count of 1, New at the panel's limit of 15.
    void EnableButtons();
};
