/*
 * Copies mesh nodes and maintains their element lists.
 */
#include "QZVNode.h"

#include <algorithm>

QZVNode::QZVNode(const QZVNode& other)
    : QZVPoint3D(other), m_id(other.m_id), m_label(other.m_label), m_normal(other.m_normal)
{
}

void QZVNode::AddElement(QZVElement* element)
{
    if (element != nullptr)
        m_elements.push_back(element);
}

// Removes only the first occurrence, since AddElement accepts duplicates; an absent element
// changes nothing.
void QZVNode::RemoveElement(QZVElement* element)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it != m_elements.end())
        m_elements.erase(it);
}
