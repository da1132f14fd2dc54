// The boundary-conditions panel (panel 6): the constraints sheet.
#pragma once

#include "SkinButton.h"
#include "ConditionSheetForm.h"

#include <memory>

class CQZVConstraintsSheet;
class QZVProcessEntityList;

class CConstraintsForm : public ConditionSheetForm {
public:
    CConstraintsForm();
    // Defined in the .cpp, where CQZVConstraintsSheet is a complete type, as unique_ptr needs in
    // order to delete it.
    ~CConstraintsForm() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;
    void OnNew();
    void OnDelete();
    void OnBack();

    std::unique_ptr<CQZVConstraintsSheet> m_sheet;
    SkinButton m_buttons[4];  // 1394, 1402, 1406, 2101
    // Borrowed from the part model and not deleted here; fetched again in OnInitialUpdate, because
    // the list can be replaced.
    QZVProcessEntityList* m_entities = nullptr;

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override;

private:
    void EnableButtons();
};
