/*
 * Connects the value range dialog to the document. Modes and switches are read and written
 * directly in the display settings, while ranges go through the part model, which PrepareModel
 * first brings up to date with the shown quantity and its mode. The document's display settings
 * must exist before any of this is called.
 */
#include "DocLegendRange.h"

#include "CDrevantoDoc.h"
#include "CValueRangeDialog.h"
#include "DisplaySettings.h"
#include "PartModel.h"
#include "ResultData.h"

#include <cstddef>

namespace {

bool Valid(int quantity) { return quantity >= 0 && quantity < kResultQuantities; }

}  // namespace

int DocLegendRange::CurrentQuantity() const { return doc_.m_displaySettings->resultQuantity; }

int DocLegendRange::RangeMode(int quantity) const
{
    // The check comes before the cast, as a negative quantity would turn into a huge index.
    return Valid(quantity) ? doc_.m_displaySettings->rangeMode[static_cast<std::size_t>(quantity)] : 1;
}

void DocLegendRange::SetRangeMode(int quantity, int mode)
{
    if (Valid(quantity)) doc_.m_displaySettings->rangeMode[static_cast<std::size_t>(quantity)] = mode;
}

bool DocLegendRange::ShowOutsideRange() const { return doc_.m_displaySettings->showOutOfRange != 0; }

void DocLegendRange::SetShowOutsideRange(bool show) { doc_.m_displaySettings->showOutOfRange = show ? 1 : 0; }

int DocLegendRange::StrainMode() const { return doc_.m_strainMeasure == 1 ? 1 : 0; }

bool DocLegendRange::PrepareModel() const
{
    const int q = CurrentQuantity();
    if (!doc_.m_partModel || !Valid(q)) return false;
    PartModel& model = *doc_.m_partModel;
    // The model keeps its own copy of quantity and mode, so both are handed over before each range
    // query or conversion; otherwise it could work with those of an earlier display.
    model.m_currentQuantity = q;
    model.m_rangeMode[static_cast<std::size_t>(q)] = RangeMode(q);
    return true;
}

void DocLegendRange::GetLegendRange(float& minimum, float& maximum)
{
    if (!PrepareModel() || !doc_.m_partModel->m_results) return;
    doc_.m_partModel->GetLegendRange(minimum, maximum, doc_.m_units, StrainMode());
}

void DocLegendRange::GetPresetRange(float& minimum, float& maximum)
{
    if (!PrepareModel()) return;
    // The model takes doubles by reference. Starting from the caller's values means a bound it
    // does not write comes back unchanged.
    double lo = minimum, hi = maximum;
    doc_.m_partModel->GetPresetStrainRange(lo, hi, doc_.m_units, StrainMode());
    minimum = static_cast<float>(lo);
    maximum = static_cast<float>(hi);
}

void DocLegendRange::SetUserBound(double displayValue, bool maximum)
{
    if (!PrepareModel()) return;
    ResultData* results = doc_.m_partModel->m_results;
    if (!results) return;
    std::vector<float>& bounds = maximum ? results->displayMax.values : results->displayMin.values;
    const auto q = static_cast<std::size_t>(CurrentQuantity());
    // The bounds vector may be shorter than the number of quantities, and then the value is
    // dropped.
    if (q >= bounds.size()) return;
    bounds[q] = static_cast<float>(doc_.m_partModel->ConvertLegendValue(displayValue, doc_.m_units, StrainMode()));
}

void DocLegendRange::SetUserMaximum(double displayValue) { SetUserBound(displayValue, true); }

void DocLegendRange::SetUserMinimum(double displayValue) { SetUserBound(displayValue, false); }

void DocLegendRange::RedrawResult() { doc_.RedrawResult(); }

int RunLegendFormat(CDrevantoDoc& doc, QWidget* parent)
{
    // The dialog works on this adapter, which is declared first and therefore outlives it.
    DocLegendRange model(doc);
    CValueRangeDialog dialog(model, parent);
    return dialog.DoModal();
}
