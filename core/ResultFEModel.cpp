/*
 * Builds a result model as a copy of a part's mesh, resets it, and answers thickness queries per
 * node, falling back from node values to the mean of the adjoining elements.
 */
#include "ResultFEModel.h"

#include "QZVElement.h"
#include "QZVException.h"
#include "QZVNode.h"

#include <new>

ResultFEModel::ResultFEModel(const QZVFEModel& part) : QZVFEModel(part)
{
}

ResultFEModel::~ResultFEModel() = default;

ResultFEModel* ResultFEModel::Create(const QZVFEModel& part)
{
    try {
        return new ResultFEModel(part);
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory();
    }
}

void ResultFEModel::Clear()
{
    // The unit code is not among the values reset here, so it survives a Clear.
    QZVFEModel::Clear();
    m_binderNodes.clear();
    m_elementThickness.clear();
    m_nodeThickness.clear();
    m_energy = 0.0;
    m_punchForce = 0.0;
}

double ResultFEModel::GetNodeThickness(int i) const
{
    if (i < 0 || i >= GetNodeCount())
        throw QZVExceptionOutOfRange("node " + std::to_string(i));
    if (static_cast<size_t>(i) < m_nodeThickness.size())
        return m_nodeThickness[static_cast<size_t>(i)];
    const QZVNode* node = m_nodes[static_cast<size_t>(i)];
    double sum = 0.0;
    int count = 0;
    for (const QZVElement* element : node->GetElements()) {
        // Element IDs count from 1, so ID 1 reads entry 0. An ID without an entry is left out of
        // the mean, not counted as 0; 0.04 and 0.06 give 0.05.
        const int e = element->GetID() - 1;
        if (e >= 0 && static_cast<size_t>(e) < m_elementThickness.size()) {
            sum += m_elementThickness[static_cast<size_t>(e)];
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}
