#pragma once

#include <string>
#include <utility>
#include <vector>

class Polyline;
class QZVPoint3D;
class QZVFEModel;
class ResultData;

// What the result diagram shows: the part and its results, the lines a curve
// can be drawn along (shared, not owned) with their names, paired by
// position, and the names of the quantities offered.
class DiagramData {
public:
    DiagramData(const QZVFEModel* part, const ResultData* results) : m_part(part), m_results(results) {}

    void SetLines(std::vector<Polyline*> lines, const std::vector<std::string>& names)
    {
        m_lines = std::move(lines);
        m_lineNames = names;
    }
    void SetQuantityNames(const std::vector<std::string>& names) { m_quantityNames = names; }

    const QZVFEModel* GetPart() const { return m_part; }
    const ResultData* GetResults() const { return m_results; }
    const std::vector<Polyline*>& GetLines() const { return m_lines; }
    const std::vector<std::string>& GetLineNames() const { return m_lineNames; }
    const std::vector<std::string>& GetQuantityNames() const { return m_quantityNames; }

    // One (running length, value) pair per point of the line: each point adds
    // the length of its stretch inside its element (both ends on the element)
    // before its value is taken. Lengths are scaled to millimetres for unit
    // system 2, the value as the result read-out scales it (ResultDisplayFactor:
    // thickness and displacements in mm, the stress in MPa or ksi). A point
    // whose element is not on the part adds nothing and reads 0.
    void ComputeSectionCurve(int units, int quantity, const Polyline& line,
                             std::vector<std::pair<float, float>>& points) const;
    // The same with the stretches measured in the x-y plane.
    void ComputeProjectedCurve(int units, int quantity, const Polyline& line,
                               std::vector<std::pair<float, float>>& points) const;

private:
    void ComputeCurve(int units, int quantity, const Polyline& line, bool projected,
                      std::vector<std::pair<float, float>>& points) const;
    // The first element of the part's node nearest to p and that node's corner
    // in it; false without one.
    bool NearestNodeCorner(const QZVPoint3D& p, int& element, double& xi, double& eta) const;

    const QZVFEModel* m_part;
    const ResultData* m_results;
    std::vector<Polyline*> m_lines;
    std::vector<std::string> m_lineNames;
    std::vector<std::string> m_quantityNames;
};
