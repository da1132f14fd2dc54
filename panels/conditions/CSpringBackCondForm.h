// The springback conditions panel (panel 9): springback constraints or trim
// areas, one sheet at a time.
#pragma once

#include "SkinButton.h"
#include "ConditionSheetForm.h"

#include <memory>

class CQZVBCPropertySheet;
class CQZVSBConstraintsSheet;
class CQZVTrimAreaSheet;
class QZVProcessEntityList;

class CSpringBackCondForm : public ConditionSheetForm {
public:
    CSpringBackCondForm();
    ~CSpringBackCondForm() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;
    void OnConstraintsChoice() { Choose(0); }
    void OnTrimAreaChoice() { Choose(1); }
    void OnNew();
    void OnDelete();
    void UpdateChoiceTexts();

    // Not owning: points to one of the two sheets below, or is null before the first one is made.
    CQZVBCPropertySheet* m_activeSheet = nullptr;
    // Choose deletes the sheet that is not chosen, so the two are together only during a switch.
    std::unique_ptr<CQZVSBConstraintsSheet> m_constraintsSheet;
    std::unique_ptr<CQZVTrimAreaSheet> m_trimAreaSheet;
    SkinButton m_buttons[6];  // 2112, 2119, 2120, 2121, 2122, 2101
    // 0 for the constraints, 1 for the trim areas.
    unsigned char m_choice = 0;
    QZVProcessEntityList* m_entities = nullptr;

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override { return m_activeSheet; }

private:
    // Does nothing without a part and its entities; choosing the sheet already active only sets
    // the radio buttons again.
    void Choose(int choice);
    CQZVBCPropertySheet* MakeSheet(int choice);
    void EnableButtons();
};
