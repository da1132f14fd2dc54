// "Blechseite auswählen": switches between the upper and the lower skin of a sheet while
// the view highlights the chosen one; OK takes it.
#pragma once

#include "SelectionChoiceTarget.h"
#include "SkinButton.h"
#include "SkinDialog.h"

class CSheetSideDialog : public SkinDialog {
public:
    CSheetSideDialog(SelectionChoiceTarget& target, QSize viewClient, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // The other side chosen and highlighted.
    void SwitchSide();

    SkinButton m_ok, m_next, m_previous;

private:
    SelectionChoiceTarget& target_;
    QSize viewClient_;
};
