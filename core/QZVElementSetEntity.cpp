/*
 * Keeps a list of element pointers that counts as valid while it is not empty; Reset and
 * SetElements change the list without deleting elements, and ContainsElement compares pointers.
 */
#include "QZVElementSetEntity.h"

#include <algorithm>

QZVElementSetEntity::QZVElementSetEntity(QZVFEModel* model) : QZVProcessEntity(model)
{
}

QZVElementSetEntity::~QZVElementSetEntity() = default;

bool QZVElementSetEntity::IsValid() const
{
    return !m_elements.empty();
}

void QZVElementSetEntity::Reset()
{
    m_elements.clear();
}

void QZVElementSetEntity::SetElements(const std::vector<QZVElement*>& elements)
{
    m_elements = elements;
}

bool QZVElementSetEntity::ContainsElement(const QZVElement* element) const
{
    return std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end();
}
