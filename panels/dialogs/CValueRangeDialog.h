// "Wertebereich": the legend range of the shown result quantity: preset, automatic or
// typed by the user, and whether values outside it are drawn. Changes take effect while
// the dialog is open; OK redraws the result.
#pragma once

#include "LegendRangeModel.h"
#include "SkinButton.h"
#include "SkinDialog.h"

class CValueRangeDialog : public SkinDialog {
public:
    explicit CValueRangeDialog(LegendRangeModel& model, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Texts of the edits into the floats; a text with a character other than digits,
    // '.' and '-' gets its previous text back, an empty one converts nothing.
    void DoDataExchange(ui::DataExchange& dx) override;

    int m_outOfRange;
    QString m_maximumText;
    QString m_minimumText;
    SkinButton m_cancel, m_ok, m_preset, m_automatic, m_user;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;

private:
    void ChooseMode(int mode);
    void ShowRange(bool preset);
    void SetControlStates();
    void OnEditChanged(bool maximum);
    void TakeText(QString& text, const QString& previous, float& value, int editId);

    LegendRangeModel& model_;
};
