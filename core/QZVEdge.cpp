/*
 * Crosses an edge by comparing node addresses with its first and last entries.
 */
#include "QZVEdge.h"

QZVNode* QZVEdge::GetOtherNode(const QZVNode* node) const
{
    if (m_nodes.empty())
        return nullptr;
    if (m_nodes.front() == node)
        return m_nodes.back();
    if (m_nodes.back() == node)
        return m_nodes.front();
    return nullptr;
}
