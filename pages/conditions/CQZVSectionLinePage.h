// The page of one section line: its points edited on the part, and the side
// the lines are shown on (part, blank, or both).
#pragma once

#include "CQZVBCPropertyPage.h"

class Polyline;

class CQZVSectionLinePage : public CQZVBCPropertyPage {
public:
    // QZVExceptionNullPointer without a line.
    explicit CQZVSectionLinePage(Polyline* line);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    void UpdateControls() override;
    void ActivateForPick(int mode) override;
    bool HasTarget() const override { return m_line != nullptr; }

    void UpdateLineButtons();
    void OnShowOnPart();
    void OnShowOnBlank();
    void OnShowOnPartAndBlank();
    Polyline* GetLine() const { return m_line; }

    SkinButton m_partButton;
    SkinButton m_blankButton;
    SkinButton m_partAndBlankButton;
    int m_side = 0;  // 0 part, 1 blank, 2 part and blank
    Polyline* m_line = nullptr;

private:
    void SetSideButtons();
    // The common steps of a side change; false when the side is already shown.
    bool BeginSideChange(int side, int displayType);
    void EnableEditing(bool enable);
    void OnDeleteAll();
};
