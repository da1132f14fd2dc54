#pragma once

#include <utility>
#include <vector>

// The forming-limit-diagram data of one material, as the chart pages draw it:
// axis limits, the (minor, major) strain pairs of all nodes and of the nodes
// inside the selection rectangle, and the zone curves, all in engineering per
// cent until ConvertToTrueStrain.
class QZVFLDData {
public:
    using Point = std::pair<float, float>;  // (minor, major)

    QZVFLDData() = default;
    virtual ~QZVFLDData() = default;

    // Min major as it comes; max major at least 20, min minor at most -20, max minor at least 20.
    void SetAxisLimits(double minMajor, double maxMajor, double minMinor, double maxMinor);
    void SetElementPoints(std::vector<Point> points) { m_elementPoints = std::move(points); }
    void SetSelectedPoints(std::vector<Point> points) { m_selectedPoints = std::move(points); }
    // curves[c][p]: curve count x points per curve.
    void SetCurves(std::vector<std::vector<Point>> curves) { m_curves = std::move(curves); }
    // Every point and curve value to ln(1 + e/100) (-3.91 at or below -98); the limits stay.
    void ConvertToTrueStrain();
    // Engineering per cent e to true strain: ln(1 + e/100), -3.91 at or below -98; and back.
    static double TrueStrain(double e);
    static double EngineeringStrain(double t);

    int m_strainMeasure = 0;  // 0 engineering per cent, 1 logarithmic
    double m_minMajor = 0.0;
    double m_maxMajor = 0.0;
    double m_minMinor = 0.0;
    double m_maxMinor = 0.0;
    std::vector<Point> m_elementPoints;
    std::vector<Point> m_selectedPoints;
    std::vector<std::vector<Point>> m_curves;
};
