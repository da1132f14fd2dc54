// The section lines panel (panel 8): the section-line sheet.
#pragma once

#include "SkinButton.h"
#include "SkinFormViewWithSheet.h"

#include <functional>
#include <memory>

class CQZVSectionLineSheet;

class CSectionLinesForm : public SkinFormViewWithSheet {
public:
    explicit CSectionLinesForm(std::function<void()> goBack = {});
    ~CSectionLinesForm() override;

    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    void OnIdleUpdateCmdUI() override;
    void OnNew();
    void OnDelete();

    std::unique_ptr<CQZVSectionLineSheet> m_sheet;
    SkinButton m_buttons[4];  // 2110, 2105, 2108, 2109

private:
    void EnableButtons();
    std::function<void()> m_goBack;
};
