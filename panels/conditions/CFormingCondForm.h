// The reduced process-conditions panel: the blank-holder force on the whole
// part boundary as a slider, and the draw beads and pressure pads each on a
// sheet of its own, switched on and off by a check box.
#pragma once

#include "ConditionSheetForm.h"
#include "SkinButton.h"
#include "SkinSliderCtrl.h"

#include <memory>

class CQZVDrawBeadSheet;
class CQZVPressurePadSheet;
class QZVBlankHolder;
class QZVProcessEntityList;

class CFormingCondForm : public ConditionSheetForm {
public:
    CFormingCondForm();
    ~CFormingCondForm() override;

    void OnInitialUpdate() override;
    void OnIdleUpdateCmdUI() override;
    void OnHScroll(int code, int pos, QWidget* scrollBar) override;

    void OnBlankHolderForce();
    void OnDrawBeads();
    void OnPressurePads();
    void OnNewDrawBead();
    void OnDeleteDrawBead();
    void OnNewPressurePad();
    void OnDeletePressurePad();
    void OnBack();
    void OnNext();

    CQZVBCPropertySheet* ActiveSheet() const { return m_activeSheet; }

    CQZVBCPropertySheet* m_activeSheet = nullptr;
    std::unique_ptr<CQZVDrawBeadSheet> m_drawBeadSheet;
    std::unique_ptr<CQZVPressurePadSheet> m_pressurePadSheet;
    int m_sliderPos = 50;
    SkinSliderCtrl m_slider;
    // 280, 1314, 1316, 1352, 1328, 1330, 1357, 1358, 1301, 1300
    SkinButton m_buttons[10];
    QZVProcessEntityList* m_entities = nullptr;

protected:
    CQZVBCPropertySheet* ActiveConditionSheet() const override { return m_activeSheet; }

private:
    QZVBlankHolder* FirstBlankHolder() const;
    // The slider at the first blank holder's level; false when its force range is not valid.
    bool LoadForceLevel();
    void EnableForceControls(bool enable);
    // The check box of a kind (1 draw beads, 2 pressure pads) ticked or not.
    void SwitchKind(int kind);
    void EnableKind(int kind);
    void AddEntity(CQZVBCPropertySheet& sheet, int kind);
    void DeleteEntity(CQZVBCPropertySheet& sheet, int kind);
    CQZVBCPropertySheet* SheetOf(int kind) const;
};
