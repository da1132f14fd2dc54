// Legend ranges of the current result quantity in display units, the preset
// strain and thickness ranges, the material colour legend of the welded
// blanks and the texts of force levels.

#include "PartModel.h"

#include "EntityDisplayRecord.h"
#include "GeometryUtilities.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"
#include "ResultData.h"
#include "ThicknessEntry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInch = 1;
constexpr int kMillimetre = 2;
constexpr double kMmPerInch = 25.4;

bool IsLength(int q) { return q == 0 || (q >= 19 && q <= 27); }
bool IsPercentStrain(int q) { return q == 1 || q == 2 || q == 10; }

// ln(1 + e/100), bounded below at -3.91 from -98 per cent on.
double PresetTrueStrain(double e) { return e > -98.0 ? std::log(1.0 + e * 0.01) : -3.91; }

float ToDisplay(int q, float v, int units, int strainMode)
{
    if (IsPercentStrain(q)) return strainMode != 0 ? static_cast<float>(percent_to_true_strain(v)) : v;
    if (q == 4) return strainMode == 0 ? static_cast<float>(true_strain_to_percent(v)) : v;
    return static_cast<float>(v * ResultDisplayFactor(q, units));
}

}  // namespace

int PartModel::GetLegendRange(float& min, float& max, int units, int strainMode) const
{
    const int q = m_currentQuantity;
    if (q < 0 || q >= kResultQuantities) return 1;
    const int mode = m_rangeMode[static_cast<std::size_t>(q)];
    if (m_results && (mode == 1 || mode == 2)) {
        const ResultRange& lo = mode == 1 ? m_results->dataMin : m_results->displayMin;
        const ResultRange& hi = mode == 1 ? m_results->dataMax : m_results->displayMax;
        if (static_cast<std::size_t>(q) < lo.values.size() && static_cast<std::size_t>(q) < hi.values.size()) {
            min = lo.values[static_cast<std::size_t>(q)];
            max = hi.values[static_cast<std::size_t>(q)];
        }
    }
    min = ToDisplay(q, min, units, strainMode);
    max = ToDisplay(q, max, units, strainMode);
    return 0;
}

double PartModel::ConvertLegendValue(double value, int units, int strainMode) const
{
    const int q = m_currentQuantity;
    if (q == 3) return value * (units == kMillimetre ? 145.033 : 1000.0);
    if (q == 4 && strainMode == 0) return percent_to_true_strain(value);
    if (IsPercentStrain(q) && strainMode == 1) return true_strain_to_percent(value);
    if (IsLength(q) && units == kMillimetre) return value * 0.03937007874015748;
    return value;
}

void PartModel::ComputeThicknessRange()
{
    double thickest = -3.4028234663852886e38, thinnest = 3.4028234663852886e38;
    for (const QZVMaterial* m : m_materials)
        if (m) {
            thickest = std::max(thickest, m->m_thickness);
            if (m->m_thickness > 0.0) thinnest = std::min(thinnest, m->m_thickness);
        }
    // The sheets of a welded blank lie in one range: from the thinnest sheet
    // thinned by the low preset to the thickest thickened by the high one (the
    // thickest alone put a thinner sheet below the range, all of it in the
    // legend's lowest colour). Equal presets (0..0 when none are set) leave an
    // empty range, which the contour takes as none.
    const double low = m_thicknessStrainRange[0] == m_thicknessStrainRange[1] || thinnest > thickest ? thickest : thinnest;
    m_thicknessRange[0] = low * std::exp(PresetTrueStrain(m_thicknessStrainRange[0]));
    m_thicknessRange[1] = thickest * std::exp(PresetTrueStrain(m_thicknessStrainRange[1]));
}

void PartModel::GetPresetStrainRange(double& min, double& max, int units, int strainMode)
{
    const int q = m_currentQuantity;
    if (q == 0) {
        ComputeThicknessRange();
        const double f = units == kMillimetre ? kMmPerInch : 1.0;
        min = m_thicknessRange[0] * f;
        max = m_thicknessRange[1] * f;
    } else if (q == 10 || q == 2) {
        const std::array<double, 2>& r = q == 10 ? m_thicknessStrainRange : m_majorStrainRange;
        min = strainMode != 0 ? PresetTrueStrain(r[0]) : r[0];
        max = strainMode != 0 ? PresetTrueStrain(r[1]) : r[1];
    }
}

void PartModel::GetContourRange(float& min, float& max, int units, int strainMode)
{
    const int q = m_currentQuantity;
    if (q < 0 || q >= kResultQuantities) return;
    if (m_rangeMode[static_cast<std::size_t>(q)] != 0) {
        GetLegendRange(min, max, units, strainMode);
        return;
    }
    double lo = 0.0, hi = 0.0;
    GetPresetStrainRange(lo, hi, units, strainMode);
    min = static_cast<float>(lo);
    max = static_cast<float>(hi);
    if (min != max || !m_results) return;
    const auto k = static_cast<std::size_t>(q);
    const ResultRange& dataLo = m_results->dataMin;
    const ResultRange& dataHi = m_results->dataMax;
    // Without data of the quantity its range stays reversed: the preset is kept.
    if (k >= dataLo.values.size() || k >= dataHi.values.size() || dataLo.values[k] > dataHi.values[k]) return;
    min = ToDisplay(q, dataLo.values[k], units, strainMode);
    max = ToDisplay(q, dataHi.values[k], units, strainMode);
}

void PartModel::BuildMaterialColorLegend(int units)
{
    if (m_materials.empty() || !m_entities) return;
    delete m_materialLegend;
    m_materialLegend = nullptr;
    m_materialLegend = new MaterialLegend;
    const auto entry = [&](const QZVMaterial* m, const EntityDisplayRecord::Colour& colour) {
        std::string name = m->m_name.ToStdString();
        name.erase(name.find_last_not_of(' ') + 1);
        // The gauge to the digits its thickness field shows (0.027559 in, not 0.028).
        std::string gauge = thickness::ThicknessText(m->m_thickness, units == kMillimetre ? kMillimetre : kInch);
        if (gauge.empty()) gauge = "0.000";
        m_materialLegend->entries.push_back({name + " " + gauge + " " + UnitText(units), colour});
    };
    if (m_materials.front()) entry(m_materials.front(), {216, 216, 216});
    const int n = m_entities->Count(QZV_ENTITY_WELDED_BLANK);
    if (n == 0) return;
    int colour[3] = {36, 86, 106};
    const int step[3] = {(166 - 36) / n, (236 - 86) / n, (236 - 106) / n};
    for (int k = 0; k < n; ++k) {
        auto* blank = static_cast<QZVWeldedBlank*>(m_entities->GetNth(QZV_ENTITY_WELDED_BLANK, k));
        if (blank->GetElementList().empty()) continue;
        for (int c = 0; c < 3; ++c) colour[c] += step[c];
        const QZVMaterial* material = blank->GetMaterial();
        if (!material) continue;
        const EntityDisplayRecord::Colour rgb{static_cast<unsigned char>(colour[0]), static_cast<unsigned char>(colour[1]),
                                        static_cast<unsigned char>(colour[2])};
        entry(material, rgb);
        if (EntityDisplayRecord* d = FindEntityDisplay(blank)) d->fillColour = rgb;
    }
}

std::string UnitText(int units)
{
    if (units == kInch) return "in";
    if (units == kMillimetre) return "mm";
    return "";
}

std::string ForceLevelText(int level)
{
    if (level < 25) return "gering";
    if (level < 49) return "gering bis mittel";
    if (level < 51) return "mittel";
    if (level < 75) return "mittel bis hoch";
    return "hoch";
}
