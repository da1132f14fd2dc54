#pragma once

#include "QZVProcessEntity.h"

#include <vector>

class QZVElement;

// Entity that holds the elements inside its closed line (welded blanks, trim areas).
class QZVElementSetEntity : public QZVProcessEntity {
public:
    explicit QZVElementSetEntity(QZVFEModel* model);
    ~QZVElementSetEntity() override;

    // Valid with at least one element.
    bool IsValid() const override;
    void Reset() override;

    // Replaces the element list (the elements belong to the part).
    void SetElements(const std::vector<QZVElement*>& elements);
    const std::vector<QZVElement*>& GetElementList() const { return m_elements; }
    bool ContainsElement(const QZVElement* element) const;

    std::vector<QZVElement*> m_elements;
};
