// A solved part small enough to check by hand, for the vector-display tests.
#pragma once

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ResultData.h"

#include <memory>

// 2 x 2 unit quadrilaterals at z = 1 (node 4, 0-based, is the only inner
// node) with node and element records: the initial positions are the part
// stretched by 1.2 at z = -3, every element has major strain 10 at angle 0;
// the blank display level is 1 - 0.25. With the blank: the part stretched by
// 1.5 in z = 0.
inline void MakeSmallResultPart(PartModel& model, bool withBlank)
{
    model.m_fePart = QZVFEModel::Create();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) model.m_fePart->CreateNode(1 + 3 * j + i, i, j, 1.0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int a = 1 + 3 * j + i;
            const int q[4] = {a, a + 1, a + 4, a + 3};
            model.m_fePart->CreateElement(QZV_ELEMENT_QUAD4, 1 + 2 * j + i, q);
        }
    model.m_results = new ResultData();
    model.m_results->lowestZ = 1.0f;
    model.m_results->blankOffset = 0.25f;
    for (int n = 0; n < 9; ++n) {
        auto record = std::make_unique<NodeResult>();
        const QZVNode& p = *model.m_fePart->GetNode(n);
        record->initial[0] = static_cast<float>(1.2 * p.GetX());
        record->initial[1] = static_cast<float>(1.2 * p.GetY());
        record->initial[2] = -3.0f;
        model.m_results->nodes.push_back(std::move(record));
    }
    model.m_results->elementCount = 4;
    for (int e = 0; e < 4; ++e) {
        auto record = std::make_unique<ElementResult>();
        record->points.resize(1);
        record->pointCount = 1;
        record->points[0].values[2] = 10.0f;
        model.m_results->elements.push_back(std::move(record));
    }
    if (!withBlank) return;
    model.m_feBlank = QZVFEModel::CreateCopy(*model.m_fePart);
    for (int n = 0; n < 9; ++n) {
        QZVNode& b = *model.m_feBlank->GetNode(n);
        b.Set(1.5 * b.GetX(), 1.5 * b.GetY(), 0.0);
    }
}

// Results whose developed blank is the part mesh shrunk by the factor in x and y,
// flat in z = 0 and drawn half a unit below the part.
inline void MakeShrunkBlank(PartModel& model, float factor)
{
    model.m_results = new ResultData;
    model.m_results->Build(*model.m_mesh);
    for (auto& node : model.m_results->nodes) {
        node->blank[0] = factor * node->part[0];
        node->blank[1] = factor * node->part[1];
        node->blank[2] = 0.0f;
    }
    model.m_results->lowestZ = 0.0f;
    model.m_results->blankOffset = 0.5f;
}
