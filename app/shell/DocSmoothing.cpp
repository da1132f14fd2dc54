// The smoothing of the developed blank's outline on the smoothing panel's request.
#include "CDrevantoDoc.h"

#include "PartModel.h"

#include <exception>

int CDrevantoDoc::SmoothBlankOutline()
{
    if (!m_partModel || !m_partModel->m_feBlank)
        return 1;
    PrepareOutlineSmoothing();
    try {
        return m_partModel->SmoothBlankOutline(m_previewSettings.get(), m_outlineSettings.get()) == 0 ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}
