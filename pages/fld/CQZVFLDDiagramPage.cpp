/*
 * Hosts the forming-limit chart and refills the document's data for the current material each time
 * the page is activated. The document owns material list, data list and current index; the page
 * only picks the matching pair and has the document fill the one from the other.
 */
#include "CQZVFLDDiagramPage.h"

#include "CDrevantoDoc.h"
#include "FldResources.h"
#include "PartModel.h"
#include "QZVFLDData.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"

#include <new>

using namespace fldpages;

// The comma expression registers the dialog templates before the base class is given the id of one
// of them.
CQZVFLDDiagramPage::CQZVFLDDiagramPage(CDrevantoDoc& doc) : SkinPropertyPage((RegisterFldResources(), 295)), m_doc(doc) {}

bool CQZVFLDDiagramPage::OnInitDialog()
{
    SkinPropertyPage::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    return true;
}

void CQZVFLDDiagramPage::OnSize(int cx, int cy)
{
    SkinPropertyPage::OnSize(cx, cy);
    m_chart.setGeometry(0, 0, cx, cy);
}

void CQZVFLDDiagramPage::DoDataExchange(ui::DataExchange& dx)
{
    SkinPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kChartControl, m_chart);
}

bool CQZVFLDDiagramPage::OnSetActive()
{
    RebuildData();
    return SkinPropertyPage::OnSetActive();
}

bool CQZVFLDDiagramPage::RebuildData()
{
    PartModel* model = m_doc.m_partModel.get();
    if (!model)
        return false;
    const int count = static_cast<int>(model->m_materials.size());
    int index = m_doc.m_fldMaterial;
    // With no materials the index becomes 0 as well, and the next test, 0 >= 0, returns false
    // before any list is accessed.
    if (index < 0 || index >= count)
        index = 0;
    // An index beyond the data list is a mismatch of the lists, not a crash.
    if (index >= count || index >= static_cast<int>(m_doc.m_fldData.size()) || !model->m_materials[index] ||
        !m_doc.m_fldData[static_cast<std::size_t>(index)])
        return false;
    try {
        m_doc.FillFldData(*m_doc.m_fldData[static_cast<std::size_t>(index)], *model->m_materials[index]);
    } catch (const std::bad_alloc&) {
        ui::AfxMessageBox(QStringLiteral("Nicht genügend Speicher."), ui::MB_ICONSTOP);
    }
    return true;
}
