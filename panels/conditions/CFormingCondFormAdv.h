// The process-conditions panel (panel 5): blank holders, draw beads and
// pressure pads, one kind at a time on its sheet.
#pragma once

#include "SkinButton.h"
#include "ConditionSheetForm.h"

#include <memory>

class CDrevantoDoc;
class CQZVBCPropertySheet;
class CQZVBlankHolderSheet;
class CQZVDrawBeadSheetAdv;
class CQZVPressurePadSheetAdv;
class QZVProcessEntityList;

class CFormingCondFormAdv : public ConditionSheetForm {
public:
    CFormingCondFormAdv();
    ~CFormingCondFormAdv() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;

    void SelectBlankHolders() { SelectKind(0); }
    void SelectDrawBeads() { SelectKind(1); }
    void SelectPressurePads() { SelectKind(2); }
    void OnNew();
    void OnDelete();
    void OnBack();
    void OnNext();
    void UpdateSelectorTexts();

    CQZVBCPropertySheet* ActiveSheet() const { return m_activeSheet; }
    int SelectedKind() const { return m_selectedKind; }

    // Not owning: points to one of the three sheets below and is null until OnInitialUpdate has
    // made one. Move or clear it before resetting the sheet it points to.
    CQZVBCPropertySheet* m_activeSheet = nullptr;
    // Once a selection is done, at most one of these three is set, since SelectKind deletes the
    // other two.
    std::unique_ptr<CQZVBlankHolderSheet> m_blankHolderSheet;
    std::unique_ptr<CQZVDrawBeadSheetAdv> m_drawBeadSheet;
    std::unique_ptr<CQZVPressurePadSheetAdv> m_pressurePadSheet;
    SkinButton m_buttons[8];  // 280, 2033, 2034, 2035, 2032, 2031, 1300, 1301
    // 0 blank holders, 1 draw beads, 2 pressure pads; the same number indexes the radio ids and
    // entity types.
    int m_selectedKind = 0;
    // Obtained from the part model and fetched again when the panel is initialised with a part.
    QZVProcessEntityList* m_entities = nullptr;

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override { return m_activeSheet; }

private:
    void SelectKind(int kind);
    CQZVBCPropertySheet* SheetOf(int kind) const;
    CQZVBCPropertySheet* MakeSheet(int kind);
    void SetupLooks();
    void EnableButtons();
};
