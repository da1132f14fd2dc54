// "Einheiten": inch or millimetre.
#pragma once

#include "SkinButton.h"
#include "SkinDialog.h"
#include "SkinRadioGroup.h"

class CUnitsDialog : public SkinDialog {
public:
    explicit CUnitsDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    int m_selection = 0;  // 0 inch, 1 mm
    SkinButton m_inch, m_mm, m_ok;

private:
    // Declared after m_selection, so the member it is constructed with already has its initial
    // value at that point.
    SkinRadioGroup radios_;
};
