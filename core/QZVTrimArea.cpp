/*
 * Lists the elements a trim removes and, from that list, takes away their material; no element is
 * deleted here.
 */
#include "QZVTrimArea.h"

#include "QZVElement.h"
#include "QZVFEModel.h"

void QZVTrimArea::GetElements(std::vector<QZVElement*>& elements) const
{
    elements.clear();
    if (m_trimFlag != 0) {
        elements = m_elements;
        return;
    }
    // Without a model there are no other elements to list, so the result stays empty.
    if (m_model == nullptr)
        return;
    for (QZVElement* element : m_model->GetElements()) {
        if (!ContainsElement(element))
            elements.push_back(element);
    }
}

void QZVTrimArea::ApplyTrim() const
{
    std::vector<QZVElement*> removed;
    GetElements(removed);
    for (QZVElement* element : removed) {
        if (element != nullptr)
            element->SetMaterial(nullptr);
    }
}
