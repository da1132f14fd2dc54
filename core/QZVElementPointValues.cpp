/*
 * Holds one int slot per integration point, with the slot count taken from the element at
 * construction and again in SetAllInside. Access to a single slot checks the index and throws,
 * while SetValues copies only what fits. CountInside reads the result back as a number of points.
 */
#include "QZVElementPointValues.h"

#include "QZVElement.h"
#include "QZVException.h"

QZVElementPointValues::QZVElementPointValues(QZVElement* element) : m_element(element)
{
    if (element != nullptr)
        m_values.assign(static_cast<size_t>(element->GetIntegrationPointCount()), 0);
}

int QZVElementPointValues::GetValue(int i) const
{
    if (i < 0 || i >= GetIntegrationPointCount())
        throw QZVExceptionOutOfRange("integration point " + std::to_string(i));
    return m_values[static_cast<size_t>(i)];
}

void QZVElementPointValues::SetValue(int i, int value)
{
    if (i < 0 || i >= GetIntegrationPointCount())
        throw QZVExceptionOutOfRange("integration point " + std::to_string(i));
    m_values[static_cast<size_t>(i)] = value;
}

void QZVElementPointValues::SetAllInside()
{
    m_values.clear();
    if (m_element != nullptr)
        m_values.assign(static_cast<size_t>(m_element->GetIntegrationPointCount()), 1);
}

void QZVElementPointValues::SetValues(const std::vector<int>& values)
{
    for (size_t i = 0; i < values.size() && i < m_values.size(); ++i)
        m_values[i] = values[i];
}

int QZVElementPointValues::CountInside() const
{
    int count = 0;
    // Only an exact 1 counts, so slots 1, 2, 0, 1 give 2.
    for (int v : m_values)
        count += v == 1 ? 1 : 0;
    return count;
}
