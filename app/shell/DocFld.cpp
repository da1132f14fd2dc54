// The forming-limit-diagram data of the document: per material the strain
// points of the nodes and the twelve zone curves.
#include "CDrevantoDoc.h"

#include "DocumentUi.h"
#include "FormingLimit.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "QZVMaterial.h"
#include "ResultData.h"

#include <array>
#include <exception>

namespace {

// The curve index is a fixed contract in FillFldData: the rows of x, the switch that finds the
// major strain and the list handed to SetCurves all use the same numbers, so a new curve needs a
// place in each.
constexpr int kCurves = 12;
constexpr int kPoints = 26;
// Marks a point that is not to be drawn. It is assigned as this very constant and never calculated
// with, which is why the exact comparison further down works.
constexpr double kHidden = 10000.0;

}  // namespace

// BuildFldData refills the entries it finds; after this call it has to make them anew.
void CDrevantoDoc::ClearFldData()
{
    m_fldData.clear();
}

// False means only that there is no part or no results. An exception on the way is shown to the
// user and still gives true, with the materials before it filled in.
bool CDrevantoDoc::BuildFldData()
{
    if (!m_partModel || !m_partModel->m_results)
        return false;
    try {
        const ResultData& results = *m_partModel->m_results;
        const std::vector<QZVMaterial*>& materials = m_partModel->m_materials;
        for (std::size_t i = 0; i < materials.size(); ++i) {
            // Entry i belongs to material i; a list built before is reused.
            if (i >= m_fldData.size())
                m_fldData.push_back(std::make_unique<QZVFLDData>());
            QZVFLDData& data = *m_fldData[i];
            // The limits go in with component 2 (major strain) ahead of component 1 (minor), while
            // the points in FillFldData are built minor first. They are set before FillFldData,
            // which takes the diagram's range from data.
            data.SetAxisLimits(results.dataMin.values[2], results.dataMax.values[2], results.dataMin.values[1],
                               results.dataMax.values[1]);
            // Every value other than 1 counts as 0; only 1 makes FillFldData convert to true
            // strain at its end.
            data.m_strainMeasure = m_strainMeasure == 1 ? 1 : 0;
            // A null material still has its entry, so that the indices of the two lists stay in
            // step, but its points and curves are not touched here.
            if (materials[i])
                FillFldData(data, *materials[i]);
        }
    } catch (const std::exception& e) {
        if (m_ui)
            m_ui->MessageBox(e.what(), DocumentUi::kError);
    }
    return true;
}

// Works in two passes: the first lays out the minor strains of each curve in x, the second
// evaluates the matching formula for the major strain at each of them. Curves 2 and 3 go the other
// way, from major to minor.
void CDrevantoDoc::FillFldData(QZVFLDData& data, const QZVMaterial& material)
{
    std::vector<QZVFLDData::Point> points;
    if (m_partModel && m_partModel->m_results) {
        const ResultData& results = *m_partModel->m_results;
        points.reserve(results.nodes.size());
        for (const auto& node : results.nodes)
            points.emplace_back(node->values.values[1], node->values.values[2]);
    }
    data.SetElementPoints(std::move(points));
    // The selected points: the nodes inside the view's rectangle.
    std::vector<QZVFLDData::Point> selected;
    // With no node in the rectangle the empty list is still handed over, so a selection from an
    // earlier build does not stay.
    if (m_partModel && m_partModel->CountNodesInRect() > 0) {
        std::vector<std::array<float, 2>> strains;
        m_partModel->GetNodeStrainsInRect(strains);
        selected.reserve(strains.size());
        for (const auto& s : strains)
            selected.emplace_back(s[0], s[1]);
    }
    data.SetSelectedPoints(std::move(selected));

    const double maxMajor = data.m_maxMajor, minMajor = data.m_minMajor;
    const double maxMinor = data.m_maxMinor, minMinor = data.m_minMinor;
    double x[kCurves][kPoints] = {};
    // These are the minor strains at which each line reaches the top of the diagram; they serve as
    // end points for the spacing below.
    const double wLimit = FldLimitCurveMinorAt(material, maxMajor);
    const double wMargin = FldMarginCurveMinorAt(material, maxMajor);
    const double wUniaxial = FldUniaxialLineMinorAt(material, maxMajor);
    const double wShear = FldPureShearLineMinorAt(maxMajor);
    // A limit of zero means that the material sets none: the thinning curves, and likewise the
    // shear curves, then get 0 for both strains instead of a formula's value.
    const bool thinning = material.m_maxThinning != 0.0;
    const double wThinning = thinning ? FldThinningLineMinorAt(material, maxMajor) : 0.0;
    const double wThinningTol = thinning ? FldThinningToleranceLineMinorAt(material, maxMajor) : 0.0;
    const bool shear = material.m_maxShear != 0.0;
    double planeStrainMajor[kPoints];
    for (int j = 0; j < kPoints; ++j) {
        const double t = j / 26.0;
        // The limit curve starts on the left where it leaves the top of the diagram and runs
        // towards maxMinor. With wLimit -0.2 and maxMinor 0.4, point 13 has t = 0.5 and lies at
        // 0.1. A crossing that is not left of zero hides the whole curve.
        x[0][j] = wLimit >= 0.0 ? kHidden : wLimit + (maxMinor - wLimit) * t;
        x[1][j] = wMargin >= 0.0 ? kHidden : wMargin + (maxMinor - wMargin) * t;
        // The major strain is kept because this line is spaced along it; the switch below reads it
        // back for curves 2 and 3, which mirror each other about minor strain 0.
        planeStrainMajor[j] = (maxMajor - minMajor) * t;
        x[2][j] = FldPlaneStrainLine(material, planeStrainMajor[j]);
        x[3][j] = -x[2][j];
        x[4][j] = maxMinor * t;
        x[5][j] = minMinor * t;
        x[6][j] = wUniaxial * t;
        x[7][j] = wShear * t;
        x[8][j] = thinning ? maxMinor + (wThinning - maxMinor) * t : 0.0;
        x[9][j] = thinning ? maxMinor + (wThinningTol - maxMinor) * t : 0.0;
    }
    // The shear lines run from where they cross major strain 0, or from the
    // left end of the diagram, to where they reach the top.
    auto shearMinors = [&](int curve, double (*upper)(const QZVMaterial&, double),
                           double (*lower)(const QZVMaterial&, double)) {
        // The lower function gives the minor strain for a major one, the upper function the major
        // strain for a minor one; so u and m are minor strains and atLeft is a major strain.
        const double u = lower(material, maxMajor);
        const double m = lower(material, 0.0);
        const double atLeft = upper(material, minMinor);
        for (int j = 0; j < kPoints; ++j) {
            const double t = j / 26.0;
            // A negative atLeft means the line is below zero at the left edge, so it starts at m.
            // Otherwise it starts at the edge itself: with minMinor -0.5 and u -0.3, point 13 lies
            // at -0.4. A line already above the top at the edge is hidden.
            if (atLeft < 0.0)
                x[curve][j] = shear ? m + (u - m) * t : 0.0;
            else if (minMinor < u)
                x[curve][j] = shear ? minMinor + (u - minMinor) * t : 0.0;
            else if (atLeft >= maxMajor)
                x[curve][j] = kHidden;
        }
    };
    shearMinors(10, FldShearLineUpper, FldShearLineLower);
    shearMinors(11, FldShearToleranceLineUpper, FldShearToleranceLineLower);

    std::vector<std::vector<QZVFLDData::Point>> curves(kCurves, std::vector<QZVFLDData::Point>(kPoints));
    for (int c = 0; c < kCurves; ++c)
        for (int j = 0; j < kPoints; ++j) {
            const double minor = x[c][j];
            // A hidden point keeps its default-constructed entry, so each curve has kPoints
            // entries whatever is hidden.
            if (minor == kHidden)
                continue;
            double major = 0.0;
            switch (c) {
            case 0: major = FldLimitCurve(material, minor); break;
            case 1: major = FldMarginCurve(material, minor); break;
            case 2:
            case 3: major = planeStrainMajor[j]; break;
            case 4: major = FldEquibiaxialLine(minor); break;
            case 5: major = FldRLine(material, minor); break;
            case 6: major = FldUniaxialLine(material, minor); break;
            case 7: major = FldPureShearLine(minor); break;
            case 8: major = thinning ? FldThinningLine(material, minor) : 0.0; break;
            case 9: major = thinning ? FldThinningToleranceLine(material, minor) : 0.0; break;
            case 10: major = shear ? FldShearLineUpper(material, minor) : 0.0; break;
            case 11: major = shear ? FldShearToleranceLineUpper(material, minor) : 0.0; break;
            }
            curves[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] = {static_cast<float>(minor),
                                                                                 static_cast<float>(major)};
        }
    data.SetCurves(std::move(curves));
    // Comes last, so that the formulas above work on unconverted strains and the points and curves
    // are already in data.
    if (data.m_strainMeasure == 1)
        data.ConvertToTrueStrain();
}
