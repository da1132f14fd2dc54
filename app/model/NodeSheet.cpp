/*
 * Corrects the nodal thickness where elements of different gauges meet. Each node gets one
 * reference sheet, from its first element; the thicknesses at the elements' nodal points are then
 * summed per node without those of another gauge, and the mean is written back only where one was
 * left out.
 */
#include "NodeSheet.h"

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "ThicknessEntry.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// 0 stands for an unknown sheet: no element, no material or a thickness that is not positive.
double SheetOf(const QZVElement* element)
{
    const QZVMaterial* material = element ? element->GetMaterial() : nullptr;
    return material && material->m_thickness > 0.0 ? material->m_thickness : 0.0;
}

}  // namespace

double SheetThicknessAtNode(const PartModel& model, int i)
{
    if (!model.m_fePart || !model.m_results) return 0.0;
    const int common = std::min(model.m_fePart->GetNodeCount(), static_cast<int>(model.m_results->nodes.size()));
    if (i < 0 || i >= common) return 0.0;
    const QZVNode* node = model.m_fePart->GetNode(i);
    return SheetOf(node ? node->GetFirstElement() : nullptr);
}

void AverageThicknessWithinSheets(PartModel& model)
{
    if (!model.m_fePart || !model.m_results) return;
    ResultData& results = *model.m_results;
    const int nodes = std::min(model.m_fePart->GetNodeCount(), static_cast<int>(results.nodes.size()));
    const int elements = std::min(model.m_fePart->GetElementCount(), static_cast<int>(results.elements.size()));
    std::vector<double> sheet(static_cast<std::size_t>(std::max(nodes, 0)), 0.0);
    for (int i = 0; i < nodes; ++i) sheet[static_cast<std::size_t>(i)] = SheetThicknessAtNode(model, i);
    struct Sum {
        double thickness = 0.0;
        int count = 0;
        bool mixed = false;
    };
    std::vector<Sum> sums(sheet.size());
    for (int e = 0; e < elements; ++e) {
        const double own = SheetOf(model.m_fePart->GetElement(e));
        const ElementResult& element = *results.elements[static_cast<std::size_t>(e)];
        for (int k = 0; k < element.nodeCount && k < static_cast<int>(element.nodes.size()); ++k) {
            const int v = element.nodes[static_cast<std::size_t>(k)];
            const ResultRange* point = NodalPoint(element, k);
            // Node numbers in the element records are 1-based, the sheet and sums tables 0-based.
            if (v < 1 || v > nodes || !point) continue;
            const double nodeSheet = sheet[static_cast<std::size_t>(v - 1)];
            Sum& sum = sums[static_cast<std::size_t>(v - 1)];
            // An element without a known sheet counts with every sheet, as before.
            if (own > 0.0 && nodeSheet > 0.0 && !thickness::SameThickness(own, nodeSheet)) {
                sum.mixed = true;
                continue;
            }
            sum.thickness += point->values[0];
            ++sum.count;
        }
    }
    for (int i = 0; i < nodes; ++i) {
        const Sum& sum = sums[static_cast<std::size_t>(i)];
        // Own sheet 0.04 with points 0.038 and 0.036 beside a 0.08 sheet with 0.07 gives 0.037,
        // not 0.048. A node left with no contribution keeps its value.
        if (sum.mixed && sum.count > 0)
            results.nodes[static_cast<std::size_t>(i)]->values.values[0] = static_cast<float>(sum.thickness / sum.count);
    }
}
