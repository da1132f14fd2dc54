// The lines and quantities offered by the result diagram.

#include "PartModel.h"

#include "DiagramData.h"
#include "Polyline.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"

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
