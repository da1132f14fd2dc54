// The main frame's result commands: the solver run when results are stale,
// the blank, part and contour displays and the standard-cut drop-down.
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "CQZVTWBSheet.h"
#include "CTWBForm.h"
#include "ConditionsAsChosen.h"
#include "DisplaySettings.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <array>
#include <filesystem>
#include <iterator>
#include <vector>

using namespace frameid;

namespace {

constexpr int kStrResultsSolverFailed = 62821;
constexpr int kNoMaterial = 602;
constexpr int kProcessConditionsPanel = 5;
constexpr int kWeldedBlanksPanel = 10;

// One standard cut: its menu command, its drop-down item (the item index is
// the row's place), its builder and the message when the builder fails.
struct StandardCut {
    int menuCommand;
    int dropDownCommand;
    int (PartModel::*build)();
    int failureMessage;
};
constexpr StandardCut kStandardCuts[] = {
    {kCutRectangles, kCutDropDown, &PartModel::ComputeRectangleCut, 63062},
    {kCutChamfered, 32940, &PartModel::ComputeChamferedCut, 63065},
    {kCutParallelogram, 32936, &PartModel::ComputeParallelogramCut, 63063},
    {kCutTrapezoid, 32939, &PartModel::ComputeTrapezoidCut, 63066},
    {kCutAngle, 32937, &PartModel::ComputeAngleCut, 63064},
};

void RegisterResultStrings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ui::StringTable::Instance().Add({
        {kStrResultsSolverFailed, "Fehler beim Start des Solvers!"},
        {63062, "Fehler beim Erzeugen der Standardzuschnitte"},
        {63065, "Fehler beim Erzeugen desr minimalen abgeschrägten Zuschnitts"},
        {63063, "Fehler beim Erzeugen des minimalen Parallelogrammzuschnitts"},
        {63066, "Fehler beim Erzeugen des minimalen Trapezzuschnitts"},
        {63064, "Fehler beim Erzeugen des minimalen Winkelzuschnitts"},
    });
}

}  // namespace

int CMainFrame::DocRunSolver() { return Document() ? Document()->RunSolver() : 1; }
int CMainFrame::DocShowResult(int quantity) { return Document() ? Document()->ShowResult(quantity) : 1; }
int CMainFrame::DocShowBlank() { return Document() ? Document()->ShowBlank() : 1; }
int CMainFrame::DocShowPartAndBlank() { return Document() ? Document()->ShowPartAndBlank() : 1; }
int CMainFrame::DocLoadResults() { return Document() ? Document()->LoadResults() : 1; }

bool CMainFrame::ShowOrSolve(const std::function<int()>& show)
{
    if (show() == 0)
        return true;
    if (Calculate() != 0)
        return false;
    show();
    return true;
}

int CMainFrame::Calculate()
{
    int result;
    {
        ui::WaitCursor wait;
        m_ready = 0;
        CDrevantoDoc* doc = Document();
        try {
            result = doc ? doc->RunForming([this] { return DocRunSolver(); }) : DocRunSolver();
        } catch (...) {
            if (doc) doc->AfterFormingRun(false);
            result = -1;
        }
        m_ready = 1;
    }
    // The document tells what failed and why; a run that threw could not.
    if (result == -1) {
        RegisterResultStrings();
        ui::AfxMessageBox(kStrResultsSolverFailed, ui::MB_ICONERROR);
        result = 1;
    }
    if (result == kNoMaterial) {
        OnMaterial();
        return kNoMaterial;
    }
    // The refusal named the conditions and sends the user to the panel where
    // they are set: it stays open, or opens, behind the message.
    if (result == CDrevantoDoc::kConditionsLeftOut) {
        if (m_currentPanel != kProcessConditionsPanel)
            ShowPanel(kProcessConditionsPanel);
        return 1;
    }
    // So does a welded blank the deck cannot carry as drawn (no material, no
    // element of the part): the welded blanks, on the page of the first one named.
    if (result == CDrevantoDoc::kWeldedBlanksLeftOut) {
        if (m_currentPanel != kWeldedBlanksPanel)
            ShowPanel(kWeldedBlanksPanel);
        const CDrevantoDoc* doc = Document();
        const std::vector<WeldedBlankLeftOut> named =
            WeldedBlanksLeftOut(doc && doc->m_partModel ? doc->m_partModel->m_entities : nullptr);
        if (auto* form = dynamic_cast<CTWBForm*>(PaneForm()); form && form->m_sheet && !named.empty())
            form->m_sheet->SetActivePageIndex(named.front().number - 1);
        return 1;
    }
    if (result != 0)
        return 1;
    ResetAfterResults();
    if (DrevantoViewBase* view = View3D())
        view->Settings().principalStrainsShown = 0;
    CommandFlags::EnableResultCommands();
    CommandFlags::EnableAfterResults();
    return 0;
}

int CMainFrame::EnsureResults()
{
    CDrevantoDoc* doc = Document();
    if (!doc)
        return 1;
    if (doc->FormingResultsCurrent())
        return 0;
    const int result = Calculate();
    // What failed has been said with its reason (the solver's summary, a
    // missing program, a deck left unwritten, a cancel, no material).
    return result != 0 ? 1 : 0;
}

void CMainFrame::EnableAfterResults()
{
    CommandFlags::EnableAfterResults();
    if (DrevantoViewBase* view = View3D())
        view->EndMeasuring();
}

void CMainFrame::ResetAfterResults()
{
    CommandFlags::ResetAfterResults();
    if (m_currentPanel == 2)
        m_currentPanel = 0;
    if (CDrevantoDoc* doc = Document()) {
        doc->MarkChangesShown();
        doc->m_appliedMeshOffset = 0.0f;
        doc->m_undoKind = 0;
    }
}

void CMainFrame::ResetPicking()
{
    ActivateView();
    if (DrevantoViewBase* view = View3D()) {
        view->ResetModes();
        view->EndMeasuring();
    }
    if (CDrevantoDoc* doc = Document()) {
        doc->SetSelectionMode(doc->GetSelectionMode());
        doc->ResetPickBuffer();
    }
}

int CMainFrame::ShowResult(int quantity)
{
    m_undoEnabled = 0;
    ActivateView();
    if (DrevantoViewBase* view = View3D())
        view->Settings().principalStrainsShown = view->Settings().sectionLinesShown = 0;
    if (CDrevantoDoc* doc = Document())
        doc->ClearStatusText();
    CancelViewMode();
    if (const int ensured = EnsureResults(); ensured != 0)
        return ensured;
    const bool atOnce = DocShowResult(quantity) == 0;
    if (!atOnce) {
        if (const int calculated = Calculate(); calculated != 0)
            return calculated;
        DocShowResult(quantity);
    }
    EnableAfterResults();
    CancelViewMode();
    ResetAfterResults();
    // With the curved binder shown the view is fitted to part and binder.
    const CDrevantoDoc* doc = Document();
    DrevantoViewBase* view = View3D();
    if (atOnce && doc && doc->m_partModel && doc->m_partModel->m_binderMesh && view && view->Settings().binderShown) {
        ActivateView();
        view->FitView();
    }
    return 0;
}

void CMainFrame::OnPart()
{
    ActivateView();
    CancelViewMode();
    ClosePanel();
    ResetPicking();
    if (CDrevantoDoc* doc = Document()) {
        doc->ClearStatusText();
        doc->ShowPart();
        if (doc->m_partModel && doc->m_partModel->m_binderMesh)
            FitView();
    }
}

void CMainFrame::OnBlank() { ShowBlankDisplay(false); }

void CMainFrame::OnPartAndBlank() { ShowBlankDisplay(true); }

void CMainFrame::ShowBlankDisplay(bool withPart)
{
    m_undoEnabled = 0;
    const int shownPanel = m_currentPanel;
    ClosePanel();
    ResetPicking();
    // The user kept the files the project had not written, so nothing was
    // solved: the panel the command came from stays where it was.
    const auto keepPanel = [this, shownPanel] {
        if (const CDrevantoDoc* doc = Document(); doc && doc->DeckKept() && m_currentPanel == 0 && shownPanel != 0)
            ShowPanel(shownPanel);
    };
    if (EnsureResults() != 0) {
        keepPanel();
        return;
    }
    if (withPart && Document())
        Document()->ClearStatusText();
    if (!ShowOrSolve([this, withPart] { return withPart ? DocShowPartAndBlank() : DocShowBlank(); })) {
        keepPanel();
        return;
    }
    CancelViewMode();
    EnableAfterResults();
    ResetAfterResults();
    if (!withPart)
        ClosePanel();
}

void CMainFrame::OnStandardCut(int command)
{
    for (int item = 0; item < static_cast<int>(std::size(kStandardCuts)); ++item) {
        const StandardCut& cut = kStandardCuts[item];
        if (cut.menuCommand != command && cut.dropDownCommand != command)
            continue;
        OnBlank();
        if (CDrevantoDoc* doc = Document(); doc && doc->m_partModel && (doc->m_partModel.get()->*cut.build)() != 0)
            ui::AfxMessageBox(cut.failureMessage, ui::MB_ICONERROR);
        m_wndToolBarResults->SelectItem(1, item);
        UpdateAllViews(0);
        return;
    }
}

void CMainFrame::RegisterResultCommands()
{
    RegisterResultStrings();
    RegisterResultPanelCommands();
    OnCommand(kBlank, [this] { OnBlank(); });
    OnCommand(kPart, [this] { OnPart(); });
    OnCommand(kPartAndBlank, [this] { OnPartAndBlank(); });
    const std::pair<int, int> contours[] = {
        {kThinning, 10}, {kMajorStrain, 2}, {kFormability, 14}, {kFormingZones, 13}, {kThickness, 0}};
    for (const auto& [id, quantity] : contours)
        OnCommand(id, [this, quantity = quantity] {
            ClosePanel();
            // A failed solve leaves open the panel it points to.
            if (ShowResult(quantity) == 0 && quantity == 10)
                ClosePanel();
        });
    for (const StandardCut& cut : kStandardCuts)
        for (int id : {cut.menuCommand, cut.dropDownCommand})
            OnCommand(id, [this, id] { OnStandardCut(id); });
    OnCommand(kMoreResults, [this] {
        ActivateView();
        CancelViewMode();
        if (EnsureResults() != 0)
            return;
        if (!ShowOrSolve([this] { return DocLoadResults(); }))
            return;
        if (CDrevantoDoc* doc = Document())
            doc->ShowPart();
        EnableAfterResults();
        CancelViewMode();
        ResetAfterResults();
        OnMoreResults();
    });
}
