// "Ergebnisse": the task-pane chooser of the result shown in the 3-D view.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"

#include <array>


class CResultsForm : public SkinFormView {
public:
    CResultsForm();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;

    // The buttons in the order of their ids in kButtonIds.
    static const std::array<int, 20> kButtonIds;
    std::array<SkinButton, 20> m_buttons;

private:
    void OnSpringbackDisplacement(int quantity);
    void OnMore();
    void OnMaterialType();
    void EnableSpringbackButtons(bool enable);
    // What the loaded results lack, below the buttons (empty for whole results).
    void ShowCautions();

};
