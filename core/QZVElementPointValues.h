#pragma once

#include <vector>

class QZVElement;

// One int per integration point of an element (1 = the point is inside, or loaded).
class QZVElementPointValues {
public:
    // One slot per integration point of the element, all 0 (none without element).
    explicit QZVElementPointValues(QZVElement* element = nullptr);
    virtual ~QZVElementPointValues() = default;

    QZVElement* GetElement() const { return m_element; }
    int GetIntegrationPointCount() const { return static_cast<int>(m_values.size()); }
    // Slot i; QZVExceptionOutOfRange outside.
    int GetValue(int i) const;
    void SetValue(int i, int value);
    // Empties the slots and appends a 1 for each integration point of the element.
    void SetAllInside();
    // Sets slot i from entry i of the list, for i below both lengths.
    void SetValues(const std::vector<int>& values);
    // Number of slots holding 1.
    int CountInside() const;

    QZVElement* m_element = nullptr;
    std::vector<int> m_values;
};
