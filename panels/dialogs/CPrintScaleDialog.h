// The print scale of the developed blank: numerator "zu" denominator, two whole numbers.
#pragma once

#include "SkinButton.h"
#include "SkinDialog.h"

class CPrintScaleDialog : public SkinDialog {
public:
    CPrintScaleDialog(int numerator, int denominator, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Both edits must hold unsigned whole numbers; an edit that does not gets its
    // previous text back, message 63046 is shown and the exchange fails.
    void DoDataExchange(ui::DataExchange& dx) override;

    SkinButton m_ok, m_cancel;
    QString m_denominatorText;  // edit 2139
    QString m_numeratorText;    // edit 2135
    int m_numerator;
    int m_denominator;
};
