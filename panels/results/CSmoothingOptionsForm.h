// "Optionen Glättung": how the developed blank's outline is smoothed (B-splines,
// lines, or lines and arcs, tangency, tolerance band, arc radii) and which parts
// of the result the view shows.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"

#include <array>


class CSmoothingOptionsForm : public SkinFormView {
public:
    CSmoothingOptionsForm();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    bool PreTranslateKey(QKeyEvent* event) override;

    void LoadFromDocument();
    void OnBSpline();
    void OnLines();
    void OnLinesAndArcs();
    void OnApply();
    void OnDefaults();

    // Tolerance plus, tolerance minus, minimum radius, maximum radius, in the display unit.
    std::array<QString, 4> m_texts;
    std::array<SkinButton, 11> m_buttons;  // 2361 .. 2343 as kButtonIds
    SkinButton m_title, m_back;
    static const std::array<int, 11> kButtonIds;

private:
    double UnitFactor() const;
    void SetUnitLabels();
    void SetPreview(int id, bool on, bool enable);
    void OnPreviewSwitch(int id);
    void EnableGroups(bool tangency, bool tolerance, bool radius);
    SkinButton& Button(int id);

};
