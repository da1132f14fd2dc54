#include "ReportData.h"

#include "QZVMaterial.h"
#include "ResultData.h"
#include "EditFormat.h"
#include "UnitFactors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

void ReportData::SetMaterial(const QZVMaterial& material, float offset)
{
    m_materialName = material.m_name.ToStdString().substr(0, 255);
    m_thickness = static_cast<float>(material.m_thickness);
    m_offset = offset;
}

std::string ReportData::MaterialNameOf(std::size_t index, const QZVMaterial* material) const
{
    std::string name = material ? material->m_name.ToStdString() : std::string();
    if (name.empty() && index == 0 && material) name = m_materialName;
    return name;
}

namespace {

// The number of a summary's area line, 22 characters after its words, behind
// ":", " ", "*" or tabs; 0 where none can be read.
double AreaOfLine(const std::string& line, std::size_t words)
{
    std::size_t p = words + 22;
    while (p < line.size() && (line[p] == ':' || line[p] == ' ' || line[p] == '*' || line[p] == '\t'))
        ++p;
    std::size_t end = p;
    while (end < line.size() && line[end] != ':' && line[end] != ' ' && line[end] != '*' && line[end] != '\t' &&
           line[end] != '\r')
        ++end;
    double area = 0.0;
    const char* first = line.data() + p;
    if (p < end && *first == '+')
        ++first;
    std::from_chars(first, line.data() + end, area);
    return area;
}

}  // namespace

bool ReportData::ReadSummary(const std::filesystem::path& summaryPath, const QZVMaterial& material)
{
    std::ifstream in(summaryPath, std::ios::binary);
    if (!in) {
        m_blankArea = -1.0;
        m_blankWeight = -1.0f;
        return false;
    }
    // A run with the step-file option writes the figures of every step, one
    // block after the other: the blank is the last one's, the final step's. A
    // run that failed ("merror=", the solver's last line of a failure) or
    // solved no step (its figures are those of the part laid flat) developed
    // no blank, whatever figures of its steps it wrote before.
    double area = 0.0;
    bool developed = true;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find("blank  size");
        if (at != std::string::npos) {
            area = AreaOfLine(line, at);
            continue;
        }
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        if (line.compare(first, 7, "merror=") == 0 || line.compare(first, 18, "No step was solved") == 0)
            developed = false;
    }
    m_blankArea = developed ? area : 0.0;
    m_blankWeight = static_cast<float>(m_blankArea * material.m_density * material.m_thickness);
    return true;
}

void ReportData::ComputePerimeter(const ResultData& results)
{
    double sum = 0.0;
    for (const ResultEdge* edge : results.boundaryEdges) {
        const std::size_t a = static_cast<std::size_t>(edge->first - 1);
        const std::size_t b = static_cast<std::size_t>(edge->second - 1);
        if (a >= results.nodes.size() || b >= results.nodes.size())
            continue;
        const float* p = results.nodes[a]->blank;
        const float* q = results.nodes[b]->blank;
        sum += std::sqrt(double(q[0] - p[0]) * (q[0] - p[0]) + double(q[1] - p[1]) * (q[1] - p[1]) +
                         double(q[2] - p[2]) * (q[2] - p[2]));
    }
    m_perimeter = static_cast<float>(sum);
}

std::string ReportData::GetLine(int i) const
{
    return i >= 0 && static_cast<std::size_t>(i) < m_lines.size() ? m_lines[static_cast<std::size_t>(i)]
                                                                    : std::string();
}

ReportData::Shown ReportData::InUnits(int units) const
{
    const bool mm = units == 2;
    const double length = mm ? kestor::kMillimetresPerInch : 1.0;
    Shown s;
    s.thickness = m_thickness * length;
    s.offset = m_offset * length;
    s.area = m_blankArea * length * length;
    s.perimeter = m_perimeter * length;
    return s;
}

std::string ReportData::WeightText(double weight, int units, int decimals)
{
    // Pound-force to newtons, then 1 / 9.81 kilogram a newton.
    const double shown = units == 2 ? weight * kestor::kNewtonsPerPoundForce * 0.1019367991845056 : weight;
    if (!(shown > 0.0)) return std::string();
    if (!std::isfinite(shown)) return kestor::fmtRounded(shown, decimals, 7);
    // A light blank is not "0.000" nor "0.0001": as many decimals as its first
    // three digits need. The weight was kept as a float: rounded on the digits
    // a float carries, a half of the last decimal shown goes up whichever side
    // of it the binary lies.
    const int needed = 2 - static_cast<int>(std::floor(std::log10(shown)));
    return kestor::fmtRounded(shown, std::max(decimals, needed), 7);
}
