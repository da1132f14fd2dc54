#pragma once

#include <string>
#include <vector>

class Polyline;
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

private:
    const QZVFEModel* m_part;
    const ResultData* m_results;
    std::vector<Polyline*> m_lines;
    std::vector<std::string> m_lineNames;
    std::vector<std::string> m_quantityNames;
};
