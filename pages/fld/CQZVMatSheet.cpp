/*
 * Keeps one page per material, owned by m_pages and shown as a tab. The constructor makes the
 * first page and AddMaterialPage the later ones, both raising the document's page counter along
 * with m_pageCount.
 */
#include "CQZVMatSheet.h"

#include "CDrevantoDoc.h"
#include "CQZVMatPage.h"
#include "FldResources.h"
#include "UiControls.h"
#include "UiTabCtrl.h"
#include "UiTypes.h"

namespace {

// Multi-line tabs standing vertically along the right edge.
constexpr unsigned kRightTabs = 0x282;

}  // namespace

CQZVMatSheet::CQZVMatSheet(CDrevantoDoc& doc, QWidget* parent) : CQZVSkinPropertySheet(0xE000, parent), m_doc(doc)
{
    m_pages.push_back(std::make_unique<CQZVMatPage>(doc, 0));
    AddPage(m_pages.back().get());
    m_pageCount = 1;
    ++m_doc.m_fldMaterialPages;
}

// Defined here because the header only declares CQZVMatPage, and the unique_ptrs need the complete
// type to delete it.
CQZVMatSheet::~CQZVMatSheet() = default;

void CQZVMatSheet::AddMaterialPage()
{
    m_pages.push_back(std::make_unique<CQZVMatPage>(m_doc, m_pageCount));
    // The page's number counts from 0 and its title from 1: the second page has number 1 and the
    // title "2".
    m_pages.back()->SetCaption(QString::number(m_pageCount + 1));
    AddPage(m_pages.back().get());
    ++m_doc.m_fldMaterialPages;
    ++m_pageCount;
}

CQZVMatPage* CQZVMatSheet::MaterialPage(int i) const
{
    return i >= 0 && i < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(i)].get() : nullptr;
}

bool CQZVMatSheet::OnInitDialog()
{
    const bool result = CQZVSkinPropertySheet::OnInitDialog();
    SetBackgroundBitmap(fldpages::kBackgroundBitmap);
    m_tab.SetBackgroundBitmap(fldpages::kBackgroundBitmap);
    if (ui::TabCtrl* tab = GetTabControl(); tab && tab != &m_tab)
        SubclassDlgItem(ui::ControlId(tab), &m_tab);
    ui::SetControlStyle(&m_tab, ui::ControlStyle(&m_tab) | kRightTabs);
    setFocusPolicy(Qt::TabFocus);
    return result;
}

void CQZVMatSheet::MoveSheet(int left, int top, int right, int bottom, bool pagesOnly)
{
    // The framework's sheet places its tab control and pages itself.
    if (!pagesOnly)
        setGeometry(left, top, right - left, bottom - top);
    // The pages are laid out first, since the loop passes their new width and height on to the
    // nested sheets.
    LayoutPages();
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CQZVMatPage*>(GetPage(i));
        if (page && page->HasWindow())
            page->ResizeLayout(page->width(), page->height());
    }
}
