#include "CQZVMatPage.h"

#include "FldResources.h"

using namespace fldpages;

CQZVMatPage::CQZVMatPage(CDrevantoDoc& doc, int materialNumber)
    : SkinPropertyPage(303), m_diagramPage(doc), m_optionPage(doc), m_materialNumber(materialNumber)
{
    RegisterFldResources();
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
    const QRect frame = GetDlgItemRect(kMaterialFrame);
    m_sheet.setGeometry(frame.left() - 16, frame.top() - 21, frame.width() + 16, frame.height() + 28);
    m_sheet.SetActivePage(0);
    return true;
}

void CQZVMatPage::ResizeLayout(int width, int height)
{
    if (!HasDlgItem(kMaterialFrame))
        return;
    MoveDlgItem(kMaterialFrame, QRect(11, 11, width - 28, height - 26));
    const QRect frame = GetDlgItemRect(kMaterialFrame);
    m_sheet.setGeometry(frame.left() - 16, frame.top() - 21, frame.width() + 16, frame.height() + 28);
    if (m_diagramPage.HasWindow()) {
        m_diagramPage.setGeometry(10, 29, width - 28, height - 26);
        m_diagramPage.m_chart.setGeometry(0, 0, width - 30, height - 32);
    }
    if (m_optionPage.HasWindow())
        m_optionPage.setGeometry(10, 29, width - 28, height - 30);
}
