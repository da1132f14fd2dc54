#include "QZVWeldedBlank.h"

#include "QZVElement.h"
#include "QZVMaterial.h"

QZVObject* QZVWeldedBlank::GetFirstItem() const
{
    return m_material;
}

void QZVWeldedBlank::ApplyMaterial()
{
    // Without a material of its own the region keeps the part's: a null would drop it from the deck.
    if (m_material == nullptr)
        return;
    for (QZVElement* element : m_elements) {
        if (element != nullptr)
            element->SetMaterial(m_material);
    }
}
