// The preferences with the strain measure of displayed strains (dialog 305).
#pragma once

#include "CPreferencesDialog.h"

class CPreferencesDialogAdv : public CPreferencesDialog {
public:
    explicit CPreferencesDialogAdv(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    std::array<SkinButton, 2> m_strainButtons;  // 1363, 1364
    SkinGroupBox m_strainGroup;                 // 1362
    int m_strainMeasure = 0;                    // 0 engineering per cent, 1 logarithmic
};
