#include "ProbeThinning.h"

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "ResultData.h"

#include <algorithm>

double SheetThicknessAtNode(const PartModel& model, int i)
{
    if (!model.m_fePart || !model.m_results) return 0.0;
    const int common = std::min(model.m_fePart->GetNodeCount(), static_cast<int>(model.m_results->nodes.size()));
    if (i < 0 || i >= common) return 0.0;
    const QZVNode* node = model.m_fePart->GetNode(i);
    const QZVElement* element = node ? node->GetFirstElement() : nullptr;
    const QZVMaterial* material = element ? element->GetMaterial() : nullptr;
    return material && material->m_thickness > 0.0 ? material->m_thickness : 0.0;
}

double ThicknessStrainOfThickness(double t, double sheet)
{
    return t > 0.0 && sheet > 0.0 ? (t / sheet - 1.0) * 100.0 : 0.0;
}
