/*
 * Finds nodes of a loop by position or by address and measures the loop's closed length.
 */
#include "QZVBoundary.h"

#include "QZVException.h"
#include "QZVNode.h"

#include <algorithm>

QZVNode* QZVBoundary::GetNode(int i) const
{
    if (i < 0 || i >= GetNodeCount())
        throw QZVExceptionOutOfRange();
    return m_nodes[static_cast<size_t>(i)];
}

bool QZVBoundary::Contains(const QZVNode* node) const
{
    return IndexOf(node) >= 0;
}

int QZVBoundary::IndexOf(const QZVNode* node) const
{
    auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    return it == m_nodes.end() ? -1 : static_cast<int>(it - m_nodes.begin());
}

double QZVBoundary::GetPerimeter() const
{
    double length = 0.0;
    const size_t n = m_nodes.size();
    // The modulo pairs the last node with node 0 to close the loop. Fewer than two nodes give 0,
    // and two nodes count their distance twice.
    for (size_t i = 0; i < n && n > 1; ++i)
        length += m_nodes[i]->DistanceTo(*m_nodes[(i + 1) % n]);
    return length;
}
