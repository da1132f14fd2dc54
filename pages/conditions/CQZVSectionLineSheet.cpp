/*
 * Keeps one page per section line in step with the line lists of the part model. The lists hold
 * the lines and the pages only point at them, so removing a page leaves its line in the model. A
 * side change arrives as a flag on the document, which the idle handler turns into a rebuild;
 * PollActivePage carries pick requests and the completion of a line from the active page up to the
 * sheet.
 */
#include "CQZVSectionLineSheet.h"

#include "CDrevantoDoc.h"
#include "CQZVSectionLinePage.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVException.h"

#include <algorithm>

CQZVSectionLineSheet::CQZVSectionLineSheet(int placeholderId, int maxLines, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, maxLines, parent)
{
    CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    if (!doc || !doc->m_partModel)
        throw QZVExceptionNullPointer(std::string("section-line sheet without a part model"));
    SetActivePageIndex(0);
}

std::vector<Polyline*>& CQZVSectionLineSheet::SideLines() const
{
    CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    PartModel& model = *doc->m_partModel;
    // Side 2 takes the blank list just as side 1 does. The document and model are used untested
    // here, relying on the check in the constructor.
    return doc->m_sectionLineSide == 0 ? model.EnsureSectionLines() : model.EnsureBlankSectionLines();
}

int CQZVSectionLineSheet::GetSectionLineCount() const
{
    const CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    return doc && doc->m_partModel ? doc->m_partModel->GetSectionLineCount() : 0;
}

Polyline* CQZVSectionLineSheet::GetActiveLine() const
{
    const auto* page = dynamic_cast<const CQZVSectionLinePage*>(GetActiveBCPage());
    return page ? page->GetLine() : nullptr;
}

void CQZVSectionLineSheet::AddLinePage()
{
    if (GetSectionLineCount() >= m_maxPages)
        return;
    auto* line = new Polyline;
    SideLines().push_back(line);
    AddPage(std::make_unique<CQZVSectionLinePage>(line));
    SetActivePage(GetPageCount() - 1);
    RelabelTabs();
}

void CQZVSectionLineSheet::RebuildPages()
{
    RemoveAllPages();
    CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    std::vector<Polyline*>& lines = SideLines();
    // Read once before the loop, so lines appended below don't move its end: with a count of 3 and
    // a blank list of 1, i = 1 and i = 2 each append an empty line and the list ends at 3.
    const int count = GetSectionLineCount();
    for (int i = 0; i < count; ++i) {
        if (i >= static_cast<int>(lines.size()))
            lines.push_back(new Polyline);  // a blank list shorter than the part's gets empty lines
        Polyline* line = lines[static_cast<std::size_t>(i)];
        AddPage(std::make_unique<CQZVSectionLinePage>(line));
        SetActivePage(GetPageCount() - 1);
        doc->m_partModel->FindOrAddLineDisplay(line, doc->m_sectionLineSide);
    }
}

void CQZVSectionLineSheet::DeleteActiveEntity()
{
    // The document deletes the line once, with its partner on the other side and an undo copy.
    if (CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument())
        doc->DeleteSectionLine(GetActiveLine());
}

void CQZVSectionLineSheet::PollActivePage()
{
    CQZVBCPropertyPage* page = GetActiveBCPage();
    if (!page)
        return;
    if (page->m_pickRequest) {
        m_pickRequest = 1;
        m_pickMode = page->m_pickMode;
        return;
    }
    const CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    const Polyline* active = doc ? doc->m_activeSectionLine : nullptr;
    // Only a line the model still holds (a side change replaces the lines).
    if (active && doc->m_partModel) {
        const auto& part = doc->m_partModel->m_sectionLines;
        const auto& blank = doc->m_partModel->m_blankSectionLines;
        // Compares addresses only, so a pointer to a line no longer in either list is dropped
        // before HasEnoughVertices would read through it.
        if (std::find(part.begin(), part.end(), active) == part.end() &&
            std::find(blank.begin(), blank.end(), active) == blank.end())
            active = nullptr;
    }
    // m_lineComplete lets this fire once per completed line; the page's OnDeleteAll clears it
    // again.
    if (!page->m_lineComplete && active && active->HasEnoughVertices()) {
        m_pickRequest = 1;
        page->m_lineComplete = 1;
    }
}

void CQZVSectionLineSheet::OnIdleUpdateCmdUI()
{
    CQZVBCPropertySheet::OnIdleUpdateCmdUI();
    CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    if (!doc || !doc->m_partModel || !doc->IsSet(CDrevantoDoc::kSectionPagesOutdated))
        return;
    doc->SetSectionPagesOutdated(false);
    // RebuildPages leaves the last page active, so the index is saved first: with three lines and
    // page 1 active, the rebuild ends on page 2 and the sheet then returns to 1.
    const int active = GetActiveIndex();
    if (GetSectionLineCount() > 0)
        RebuildPages();
    else
        AddLinePage();
    if (active >= 0 && active < GetPageCount())
        SetActivePage(active);
    RelabelTabs();
}
