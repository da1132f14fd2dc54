// "Auswahl": steps through the candidates of one click in the view; OK takes the
// highlighted one.
#pragma once

#include "SelectionChoiceTarget.h"
#include "SkinButton.h"
#include "SkinDialog.h"

class CPickChoiceDialog : public SkinDialog {
public:
    CPickChoiceDialog(SelectionChoiceTarget& target, QSize viewClient, QWidget* parent = nullptr);

    // Candidate 0 becomes current before the modal loop starts.
    int DoModal() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnNext();
    void OnPrevious();

    SkinButton m_next, m_previous, m_ok;
    int m_index = -1;
    int m_count = 0;

private:
    SelectionChoiceTarget& target_;
    QSize viewClient_;
};

// Builds the dialog for count candidates, runs it and destroys it.
int ShowPickChoiceDialog(int count, SelectionChoiceTarget& target, QSize viewClient, QWidget* parent = nullptr);
