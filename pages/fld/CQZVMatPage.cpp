/*
 * Nests a sheet with the diagram and option pages inside one material's page. The pages are added
 * before the sheet is created, and the sheet then follows the frame control whenever the page is
 * resized.
 */
#include "CQZVMatPage.h"

#include "FldResources.h"

using namespace fldpages;

CQZVMatPage::CQZVMatPage(CDrevantoDoc& doc, int materialNumber)
    : SkinPropertyPage((RegisterFldResources(), 303)), m_diagramPage(doc), m_optionPage(doc), m_materialNumber(materialNumber)
{
    SetCaption(QStringLiteral("1"));
}

bool CQZVMatPage::OnInitDialog()
{
    SkinPropertyPage::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_sheet.AddPage(&m_diagramPage);
    m_sheet.AddPage(&m_optionPage);
    m_sheet.Create(this);
    m_sheet.show();
    m_sheet.setGeometry(GetDlgItemRect(kMaterialFrame));
    m_sheet.SetActivePage(0);
    return true;
}

void CQZVMatPage::OnSize(int cx, int cy)
{
    SkinPropertyPage::OnSize(cx, cy);
    ResizeLayout(cx, cy);
}

// Keeps a margin of 4 pixels: a page of 440 by 420 gives a frame of 432 by 412. Without the frame
// control there is nothing to place the sheet by.
void CQZVMatPage::ResizeLayout(int width, int height)
{
    if (!HasDlgItem(kMaterialFrame))
        return;
    // The sheet fills the frame; the sheet lays out its pages, the diagram page its chart.
    MoveDlgItem(kMaterialFrame, QRect(4, 4, width - 8, height - 8));
    m_sheet.setGeometry(GetDlgItemRect(kMaterialFrame));
    m_sheet.LayoutPages();
}
