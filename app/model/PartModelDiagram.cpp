// The lines and quantities offered by the result diagram.

#include "PartModel.h"

#include "DiagramData.h"
#include "Polyline.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "UnitFactors.h"

#include <cmath>

namespace {

// The text of a condition line's first entity that has a force or a constraint; null for none.
const char* ForceLineText(const QZVProcessEntityList* entities, const Polyline* line)
{
    if (!entities) return nullptr;
    for (const QZVProcessEntity* e : entities->GetEntities()) {
        if (e->GetLineObject() != line) continue;
        if (e->IsBlankHolder()) return "Niederhalter";
        if (e->IsDrawBead()) return "Ziehsicke";
        if (e->IsPressurePad()) return "Druck";
        if (e->IsConstraint()) return "Randbedingung";
    }
    return nullptr;
}

}  // namespace

int PartModel::BuildDiagramData()
{
    delete m_diagramData;
    m_diagramData = nullptr;
    m_diagramData = new DiagramData(m_fePart, m_results);
    std::vector<Polyline*> lines;
    std::vector<std::string> names;
    const auto add = [&](Polyline* line, const char* text) {
        lines.push_back(line);
        names.push_back(std::to_string(names.size() + 1) + " " + text);
    };
    for (Polyline* line : m_conditionLines)
        if (line && line->GetPointCount() > 0)
            if (const char* text = ForceLineText(m_entities, line)) add(line, text);
    for (Polyline* line : m_sectionLines)
        if (line && line->GetPointCount() > 0) add(line, "Schnittlinie und Anziehkante");
    m_diagramData->SetLines(std::move(lines), names);
    m_diagramData->SetQuantityNames({"Dicke", "Hauptformänderung", "Nebenformänderung", "Dickendehnung",
                                     "Vergleichsformänderung", "Vergleichsspannung", "3D Umformverschiebung",
                                     "2D Umformverschiebung", "X Umformverschiebung", "Y Umformverschiebung",
                                     "Z Umformverschiebung"});
    return 0;
}

void DiagramData::ComputeSectionCurve(int units, int quantity, const Polyline& line,
                                      std::vector<std::pair<float, float>>& points) const
{
    ComputeCurve(units, quantity, line, false, points);
}

void DiagramData::ComputeProjectedCurve(int units, int quantity, const Polyline& line,
                                        std::vector<std::pair<float, float>>& points) const
{
    ComputeCurve(units, quantity, line, true, points);
}

bool DiagramData::NearestNodeCorner(const QZVPoint3D& p, int& element, double& xi, double& eta) const
{
    const QZVNode* node = m_part ? m_part->FindNearestNode(p) : nullptr;
    const QZVElement* first = node ? node->GetFirstElement() : nullptr;
    const int corner = first ? first->IndexOfNode(node) : -1;
    if (corner < 0) return false;
    element = first->GetID();
    first->GetNodeLocalCoords(corner + 1, xi, eta);
    return true;
}

void DiagramData::ComputeCurve(int units, int quantity, const Polyline& line, bool projected,
                               std::vector<std::pair<float, float>>& points) const
{
    const double factor = units == 2 ? kestor::kMillimetresPerInch : 1.0;
    const int elementCount = m_part ? m_part->GetElementCount() : 0;
    points.assign(static_cast<std::size_t>(line.GetPointCount()), {0.0f, 0.0f});
    // A line made of the part's nodes (a blank holder or a constraint on the
    // boundary) holds one position per point, at its node: its length runs
    // from node to node. A traced line holds the piece of the line in the
    // point's element.
    bool fromNodes = line.GetPointCount() > 0;
    for (int i = 0; i < line.GetPointCount() && fromNodes; ++i)
        fromNodes = line.GetPoint(i)->IsVertex() && !line.GetPoint(i)->IsTraced();
    const auto span = [projected](const QZVPoint3D& a, const QZVPoint3D& b) {
        const double dx = b.GetX() - a.GetX(), dy = b.GetY() - a.GetY(), dz = b.GetZ() - a.GetZ();
        return std::sqrt(dx * dx + dy * dy + (projected ? 0.0 : dz * dz));
    };
    double length = 0.0;
    for (int i = 0; i < line.GetPointCount(); ++i) {
        const PolylinePoint& p = *line.GetPoint(i);
        float value = 0.0f;
        const bool onElement = p.element >= 1 && p.element <= elementCount;
        // A point without its element (-1: a line read back from a deck keeps
        // only its points) runs from the point before and takes its value at
        // the nearest node; a point off the part adds nothing.
        const bool unplaced = p.element == -1;
        if ((fromNodes || unplaced) && i > 0) length += span(*line.GetPoint(i - 1), p);
        int element = p.element;
        double xi = p.local[0], eta = p.local[1];
        if (onElement) {
            const QZVElement& e = *m_part->GetElement(p.element - 1);
            if (!fromNodes) length += span(e.PointAt(p.local[0], p.local[1]), e.PointAt(p.local[2], p.local[3]));
        } else if (!unplaced || !NearestNodeCorner(p, element, xi, eta)) {
            element = 0;
        }
        if (element >= 1 && element <= elementCount && m_results)
            value = m_results->EvaluateAtPoint(quantity, element, xi, eta);
        // The value in the units its axis names, as the read-out and the legend show it.
        const double y = value * ResultDisplayFactor(quantity, units);
        points[static_cast<std::size_t>(i)] = {static_cast<float>(length * factor), static_cast<float>(y)};
    }
}
