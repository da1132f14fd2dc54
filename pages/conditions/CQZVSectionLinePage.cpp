/*
 * Edits the points of one line on the part and switches the display between part, blank and both.
 * The side is held twice, in m_side of the page and in m_sectionLineSide of the document, which
 * outlives the page. A switch goes through BeginSideChange, which marks the section pages
 * outdated; CQZVSectionLineSheet sees that when idle and builds new pages, which read the side
 * back from the document. On sides 1 and 2 EnableEditing(false) turns the point buttons off.
 */
#include "CQZVSectionLinePage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVException.h"
#include "UiDataExchange.h"

using namespace conditions;

namespace {

constexpr int kPart = 2069;
constexpr int kBlank = 2070;
constexpr int kPartAndBlank = 2369;

}  // namespace

CQZVSectionLinePage::CQZVSectionLinePage(Polyline* line) : CQZVBCPropertyPage(kSectionLinePage)
{
    if (!line)
        throw QZVExceptionNullPointer(std::string("section-line page without a line"));
    m_line = line;
    m_enterAsTab = false;
    if (const CDrevantoDoc* doc = GetDocument())
        m_side = doc->m_sectionLineSide;
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
    OnCommand(kPart, [this] { OnShowOnPart(); });
    OnCommand(kBlank, [this] { OnShowOnBlank(); });
    OnCommand(kPartAndBlank, [this] { OnShowOnPartAndBlank(); });
}

void CQZVSectionLinePage::ActivateForPick(int mode)
{
    if (CDrevantoDoc* doc = GetDocument())
        doc->SetActiveSectionLine(m_line, mode);
}

bool CQZVSectionLinePage::OnInitDialog()
{
    OnInitPage(true, true, true, true);
    for (SkinButton* b : {&m_partButton, &m_blankButton, &m_partAndBlankButton})
        b->SetupIconPair(kIconRadioIn, kIconRadioOut);
    SetSideButtons();
    UpdateLineButtons();
    if (m_side != 0)
        EnableEditing(false);
    return true;
}

void CQZVSectionLinePage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Control(dx, kBlank, m_blankButton);
    ui::DDX_Control(dx, kPart, m_partButton);
    ui::DDX_Control(dx, kPartAndBlank, m_partAndBlankButton);
}

void CQZVSectionLinePage::SetSideButtons()
{
    m_partButton.SetChecked(m_side == 0, true);
    m_blankButton.SetChecked(m_side == 1, true);
    m_partAndBlankButton.SetChecked(m_side == 2, true);
}

void CQZVSectionLinePage::UpdateLineButtons()
{
    // Delete, Move and Delete all need at least one point and side 0. The two views that show the
    // blank need results in the part model instead.
    const bool points = m_line && m_line->GetPointCount() > 0 && m_side == 0;
    EnableDeleteButton(points);
    EnableMoveButton(points);
    EnableItem(kDeleteAllPoints, points);
    const CDrevantoDoc* doc = GetDocument();
    const bool results = doc && doc->m_partModel && doc->m_partModel->m_results;
    EnableItem(kBlank, results);
    EnableItem(kPartAndBlank, results);
}

void CQZVSectionLinePage::EnableEditing(bool enable)
{
    EnableAddButton(enable);
    EnableDeleteButton(enable && m_line && m_line->GetPointCount() > 0);
    EnableMoveButton(enable && m_line && m_line->GetPointCount() > 0);
    EnableItem(kDeleteAllPoints, enable);
}

void CQZVSectionLinePage::UpdateControls()
{
    // Mode 3 is what OnDeleteAll leaves behind: the line has no points, so Add alone stays on. It
    // is tested first and wins over the side.
    if (m_line && m_pickMode == 3) {
        EnableDeleteButton(false);
        EnableMoveButton(false);
        EnableItem(kDeleteAllPoints, false);
        EnableAddButton(true);
    } else if (m_side == 1 || m_side == 2) {
        EnableEditing(false);
    }
}

void CQZVSectionLinePage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    CDrevantoDoc* doc = GetDocument();
    if (doc && doc->TakeSectionLinesChanged())
        UpdateLineButtons();
}

void CQZVSectionLinePage::OnDeleteAll()
{
    m_pickMode = 3;
    m_moveButton.SetChecked(false, true);
    m_deleteButton.SetChecked(false, true);
    m_addButton.SetChecked(false, true);
    if (m_line) {
        m_line->DeleteAllPoints();
        ActivateForPick(3);
    }
    // The sheet's PollActivePage passes this request on with the pick mode; clearing
    // m_lineComplete lets it report the line again once it has enough vertices.
    m_pickRequest = 1;
    m_lineComplete = 0;
}

// Returns false also without a document or a part model, so a caller that gets true uses both
// untested. m_side is overwritten here, so a caller that needs the old side must compare it
// beforehand.
bool CQZVSectionLinePage::BeginSideChange(int side, int displayType)
{
    if (m_side == side) {
        SetSideButtons();
        return false;
    }
    m_side = side;
    SetSideButtons();
    CDrevantoDoc* doc = GetDocument();
    if (doc) {
        doc->m_resultQuantity = 0;
        doc->SetDisplayType(displayType);
        doc->SetSectionPagesOutdated(true);
    }
    UncheckPickButtons();
    return doc && doc->m_partModel;
}

void CQZVSectionLinePage::OnShowOnBlank()
{
    CDrevantoDoc* doc = GetDocument();
    if (doc && m_side != 1) {
        doc->m_sectionLineSide = 1;
        doc->DisableUndo();
    }
    if (!BeginSideChange(1, 1))
        return;
    doc->m_partModel->MapSectionLinesToBlank();
    EnableEditing(false);
    RedrawViews();
}

void CQZVSectionLinePage::OnShowOnPart()
{
    CDrevantoDoc* doc = GetDocument();
    if (doc && m_side != 0)
        doc->m_sectionLineSide = 0;
    if (!BeginSideChange(0, 0))
        return;
    doc->m_partModel->MapSectionLinesToPart();
    EnableEditing(true);
    RedrawViews();
}

void CQZVSectionLinePage::OnShowOnPartAndBlank()
{
    if (!BeginSideChange(2, 2))
        return;
    CDrevantoDoc* doc = GetDocument();
    // The old side of the document picks the mapping: coming from 1 the lines are mapped to the
    // part, from 0 to the blank. The side becomes 2 only after this test, or neither branch would
    // run.
    if (doc->m_sectionLineSide == 1)
        doc->m_partModel->MapSectionLinesToPart();
    else if (doc->m_sectionLineSide == 0)
        doc->m_partModel->MapSectionLinesToBlank();
    doc->m_sectionLineSide = 2;
    EnableEditing(false);
    RedrawViews();
}
