/*
 * Runs the section lines panel, a single sheet of section-line pages with buttons for New, Delete
 * and Back. OnInitialUpdate first prepares the part model, in a fixed order, and then makes the
 * sheet on which the other methods work. New and Delete change the sheet and then refresh the
 * buttons, which bar going below 1 or above 15 lines. The idle handler passes a pick request from
 * the sheet on to the document.
 */
#include "CSectionLinesForm.h"

#include "CDrevantoDoc.h"
#include "CQZVSectionLineSheet.h"
#include "ConditionPanelResources.h"
#include "ConditionResources.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "QZVFEModel.h"

using namespace conditionpanels;

namespace {

constexpr int kPlaceholder = 2107;
constexpr int kNew = 2108;
constexpr int kDelete = 2109;
constexpr int kButtonIds[4] = {2110, 2105, kNew, kDelete};
constexpr int kMaxLines = 15;

}  // namespace

CSectionLinesForm::CSectionLinesForm() : ConditionSheetForm(kSectionLinesForm)
{
    setObjectName(QStringLiteral("CSectionLinesForm"));
    RegisterConditionPanelResources();
    OnCommand(kNew, [this] { OnNew(); });
    OnCommand(kDelete, [this] { OnDelete(); });
    OnCommand(2110, [] { CurrentPanelHost().GoBack(); });
}

CSectionLinesForm::~CSectionLinesForm() { m_sheet.reset(); }

void CSectionLinesForm::OnInitialUpdate()
{
    ConditionSheetForm::OnInitialUpdate();
    for (int k = 0; k < 4; ++k)
        SubclassDlgItem(kButtonIds[k], &m_buttons[k]);
    SetBackgroundBitmap(conditions::kBackgroundBitmap);
    m_buttons[0].SetupIconLeftGreenText(kIconBack);
    m_buttons[1].SetupIconFrameless(kIconSectionLines);
    m_buttons[2].SetupBitmap(kBitmapButton);
    // This string reads "Hinzufügen einer neuen Schnittlinie"; the welded blanks panel uses it
    // too, so a new wording shows in both.
    m_buttons[2].SetTooltip(kStrNewWeldedBlank);
    m_buttons[3].SetupBitmap(kBitmapButton);
    m_buttons[3].SetTooltip(kStrDeleteWeldedBlank);
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel)
        return;
    PartModel& model = *doc->m_partModel;
    // Only an FE part with 0 nodes is rebuilt, and only if there is a mesh. This comes before the
    // section lines are ensured.
    if (model.m_mesh && model.GetFePart() && model.GetFePart()->GetNodeCount() == 0)
        model.RebuildFromMesh();
    model.EnsureSectionLines();
    // The blank part is built only when it is missing and results exist, ahead of the call for the
    // blank's own section lines.
    if (!model.m_feBlank && model.m_results)
        model.BuildBlankPart();
    model.EnsureBlankSectionLines();
    m_sheet = std::make_unique<CQZVSectionLineSheet>(kPlaceholder, kMaxLines, this);
    ShowSheet(*m_sheet, kPlaceholder);
    EnableButtons();
    if (Polyline* line = m_sheet->GetActiveLine())
        model.FindOrAddLineDisplay(line, 0);
}

CQZVBCPropertySheet* CSectionLinesForm::ActiveConditionSheet() const { return m_sheet.get(); }

void CSectionLinesForm::EnableButtons()
{
    const int count = m_sheet ? m_sheet->GetSectionLineCount() : 0;
    // With a count of 1 Delete is off, so the last line stays; with 15 New is off.
    EnableDlgItem(kDelete, m_sheet && count != 1);
    EnableDlgItem(kNew, m_sheet && count != kMaxLines);
}

void CSectionLinesForm::OnNew()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !doc->m_partModel || !m_sheet)
        return;
    // The backup comes first, so that it is taken without the new line.
    doc->BackupSectionLines();
    m_sheet->AddLinePage();
    if (Polyline* line = m_sheet->GetActiveLine())
        doc->m_partModel->FindOrAddLineDisplay(line, doc->m_sectionLineSide);
    EnableButtons();
}

void CSectionLinesForm::OnDelete()
{
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_sheet)
        return;
    // The sheet has the document delete the line once, with its display and an undo copy.
    m_sheet->RemoveActiveLine();
    EnableButtons();
    doc->UpdateAllViews(99);
}

void CSectionLinesForm::OnIdleUpdateCmdUI()
{
    ConditionSheetForm::OnIdleUpdateCmdUI();
    CDrevantoDoc* doc = Doc();
    if (!doc || !m_sheet || !m_sheet->HasPickRequest())
        return;
    doc->SetActiveSectionLine(m_sheet->GetActiveLine(), m_sheet->GetPickMode());
    // Without this the request would still stand at the next idle call and be handed over again.
    m_sheet->ResetPickMode();
}
