// The units switch of the document (command 32778 "&Einheiten").
#include "CDrevantoDoc.h"

#include "DocumentUi.h"
#include "PartModel.h"

namespace {
constexpr int kMaterialPanel = 1;
constexpr int kMeshPanel = 3;
}  // namespace

void CDrevantoDoc::OnUnits()
{
    m_unitIndex = m_units - 1;
    if (m_ui)
        m_ui->RunUnitsDialog(m_unitIndex);
    SetUnitSystem(m_unitIndex == 0 ? 1 : 2);
}

void CDrevantoDoc::SetUnitSystem(int units)
{
    m_units = units == 1 ? 1 : 2;
    m_unitIndex = m_units - 1;
    UpdateAllViews(100);
    WriteUnitsFile();
    if (!m_partModel)
        return;
    // A shown contour is drawn again, its legend in the new units.
    RedrawResult();
    // The panels that show lengths or stresses take the new units.
    if (m_ui && m_ui->ShownPanel() == kMeshPanel)
        m_ui->ReopenMeshPanel();
    else if (m_ui && m_ui->ShownPanel() == kMaterialPanel)
        m_ui->ReopenMaterialPanel();
    m_partModel->BuildMaterialColorLegend(m_units);
}
