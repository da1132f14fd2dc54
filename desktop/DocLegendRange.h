// The legend range of the document's shown result, as the value range dialog
// reads and changes it: range modes and the outside-range switch in the
// display settings, the user range in the result data (internal units), the
// preset and data ranges of the part model in the document's display units.
#pragma once

#include "LegendRangeModel.h"

class CDrevantoDoc;
class QWidget;

class DocLegendRange : public LegendRangeModel {
public:
    explicit DocLegendRange(CDrevantoDoc& doc) : doc_(doc) {}

    int CurrentQuantity() const override;
    // A quantity outside 0..36 has no mode of its own: automatic, not stored.
    int RangeMode(int quantity) const override;
    void SetRangeMode(int quantity, int mode) override;
    bool ShowOutsideRange() const override;
    void SetShowOutsideRange(bool show) override;
    // Without a part model, results or a shown quantity both stay as given.
    void GetLegendRange(float& minimum, float& maximum) override;
    void GetPresetRange(float& minimum, float& maximum) override;
    void SetUserMaximum(double displayValue) override;
    void SetUserMinimum(double displayValue) override;
    void RedrawResult() override;

private:
    // The shown quantity and its mode handed to the part model; false when
    // there is no part model or no valid quantity.
    bool PrepareModel() const;
    int StrainMode() const;
    void SetUserBound(double displayValue, bool maximum);

    CDrevantoDoc& doc_;
};

// The legend-format command: the value range dialog on the document, modal.
int RunLegendFormat(CDrevantoDoc& doc, QWidget* parent);
