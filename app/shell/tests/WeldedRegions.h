// Welded blanks drawn on a part model as the tests need them: three regions by
// the part's extent in x and y (the quarter of the smallest x, the quarter of
// the largest x, and the top fifth in y between them), each with its own
// material; the rest of the part keeps the base material.
#pragma once

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace weldedregions {

// The regions' materials go to the model (which owns them); false when a
// welded blank could not be made valid. The document is to be told
// (WeldedBlanksChanged).
inline bool WeldThreeRegions(PartModel& model, const std::array<QZVMaterial*, 3>& materials)
{
    for (QZVMaterial* material : materials)
        if (std::find(model.m_materials.begin(), model.m_materials.end(), material) == model.m_materials.end())
            model.m_materials.push_back(material);
    QZVFEModel& part = *model.GetFePart();
    double box[4] = {1e300, -1e300, 1e300, -1e300};
    for (int i = 0; i < part.GetNodeCount(); ++i) {
        const QZVNode& n = *part.GetNode(i);
        box[0] = std::min(box[0], n.GetX());
        box[1] = std::max(box[1], n.GetX());
        box[2] = std::min(box[2], n.GetY());
        box[3] = std::max(box[3], n.GetY());
    }
    std::array<std::vector<QZVElement*>, 3> elements;
    for (int e = 0; e < part.GetElementCount(); ++e) {
        QZVElement* element = part.GetElement(e);
        double x = 0.0, y = 0.0;
        for (int k = 0; k < element->GetNodeCount(); ++k) {
            x += element->GetNode(k)->GetX() / element->GetNodeCount();
            y += element->GetNode(k)->GetY() / element->GetNodeCount();
        }
        const double u = (x - box[0]) / (box[1] - box[0]), w = (y - box[2]) / (box[3] - box[2]);
        if (u < 0.25)
            elements[0].push_back(element);
        else if (u > 0.75)
            elements[1].push_back(element);
        else if (w > 0.8)
            elements[2].push_back(element);
    }
    for (std::size_t k = 0; k < materials.size(); ++k) {
        if (!model.GetEntities()->AddNew(QZV_ENTITY_WELDED_BLANK)) return false;
        auto* blank = static_cast<QZVWeldedBlank*>(model.GetEntities()->FindLast(QZV_ENTITY_WELDED_BLANK));
        blank->SetMaterial(materials[k]);
        blank->SetElements(elements[k]);
        if (!blank->IsValid()) return false;
    }
    return true;
}

}  // namespace weldedregions
