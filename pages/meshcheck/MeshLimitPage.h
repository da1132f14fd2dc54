// The common part of the ratios and angles pages: rows of a check box (the enable flag of
// a mesh check) and an edit (its threshold), the range check of the edits and the hand-over
// of flags and thresholds to the mesh-check settings.
#pragma once

#include "MeshRepairSettings.h"
#include "SkinButton.h"
#include "SkinPropertyPage.h"

#include <QString>

#include <memory>
#include <vector>

struct MeshLimitRow {
    int checkId;
    int editId;
    double lower;  // accepted range, both bounds included
    double upper;
    int messageId;  // "... zwischen %.1f und %.1f ..."
    unsigned char MeshRepairSettings::*flag;
    double MeshRepairSettings::*value;
    int (MeshRepairSettings::*setter)(double);
};

class MeshLimitPage : public SkinPropertyPage {
public:
    MeshLimitPage(int templateId, MeshRepairSettings& settings, std::vector<MeshLimitRow> rows);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // Row by row: the enable flag from the check state, then the text as a decimal number
    // through the setter (which keeps its threshold for a value outside its open range).
    void ApplyToSettings();

    // Refuses an empty text, a character other than digits and '.', or a value outside
    // [lower, upper]: the row's message, the member back to previous, the focus on the
    // edit; false. Accepted: the edit shows the value with one decimal; true.
    bool ValidateLimit(QString& text, const QString& previous, double lower, double upper, int controlId,
                       int messageId);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    SkinButton& CheckBox(int row) { return *checks_[row]; }
    const QString& LimitText(int row) const { return texts_[row]; }

protected:
    MeshRepairSettings& settings_;

private:
    void OnCheckClicked(int row);

    std::vector<MeshLimitRow> rows_;
    std::vector<std::unique_ptr<SkinButton>> checks_;
    std::vector<QString> texts_;
};
