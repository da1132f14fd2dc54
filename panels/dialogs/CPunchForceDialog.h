// Shows the estimated punch force of the forming result in tons of the unit system.
#pragma once

#include "SkinButton.h"
#include "SkinDialog.h"

class CPunchForceDialog : public SkinDialog {
public:
    // force in lbf; units 1 inch (US tons), 2 millimetre (metric tonnes).
    CPunchForceDialog(double force, int units, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    // "%.2f %s": the force in tons with the unit's name; unconverted without a unit
    // for any other unit system.
    static QString ForceText(double force, int units);

    QString m_forceText;
    SkinButton m_close;
};
