// What the value range dialog reads and changes of the shown result's legend range:
// the range mode per quantity and the show-outside-range flag of the display settings,
// the user range of the result data, and the redraw of the result.
#pragma once

class LegendRangeModel {
public:
    virtual ~LegendRangeModel() = default;
    virtual int CurrentQuantity() const = 0;
    // 0 preset, 1 automatic, 2 user-defined.
    virtual int RangeMode(int quantity) const = 0;
    virtual void SetRangeMode(int quantity, int mode) = 0;
    virtual bool ShowOutsideRange() const = 0;
    virtual void SetShowOutsideRange(bool show) = 0;
    // The current quantity's range by its mode, and its preset range, in display units.
    virtual void GetLegendRange(float& minimum, float& maximum) = 0;
    virtual void GetPresetRange(float& minimum, float& maximum) = 0;
    // A display value in internal units stored as the current quantity's user bound.
    virtual void SetUserMaximum(double displayValue) = 0;
    virtual void SetUserMinimum(double displayValue) = 0;
    virtual void RedrawResult() = 0;
};
