#include "QZVWeldedBlank.h"

#include "QZVElement.h"
#include "QZVMaterial.h"

QZVObject* QZVWeldedBlank::GetFirstItem() const
{
    return m_material;
}

void QZVWeldedBlank::ApplyMaterial()
{
    for (QZVElement* element : m_elements) {
        if (element != nullptr)
            element->SetMaterial(m_material);
    }
}
