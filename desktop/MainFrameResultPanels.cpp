// The main frame's springback and punch-force commands, and what the result
// panels ask of it: the springback results, the material-type display and the
// vector displays (result lines, draw-in lines, principal strain directions).
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "CPunchForceDialog.h"
#include "DisplaySettings.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"
#include "LightingOptions.h"
#include "SceneRenderer.h"
#include "PartModel.h"
#include "ResultFEModel.h"
#include "UiMessageBox.h"

using namespace frameid;

namespace {

// The plain wireframe drawing with the switches of the three vector displays.
void SelectVectorDisplay(DisplaySettings& settings, int drawIn, int strains, int lines)
{
    settings.displayStyle = kStyleWireframe;
    settings.drawInLinesShown = drawIn;
    settings.principalStrainsShown = strains;
    settings.sectionLinesShown = lines;
}

}  // namespace

int CMainFrame::DocRunSpringbackSolver() { return Document() ? Document()->RunSpringbackSolver() : 1; }
int CMainFrame::DocLoadSpringbackResults() { return Document() ? Document()->LoadSpringbackResults() : 1; }

int CMainFrame::EnsureSpringbackResults()
{
    if (const int ensured = EnsureResults(); ensured != 0)
        return ensured;
    CDrevantoDoc* doc = Document();
    if (!doc)
        return 1;
    int result = 0;
    if (!doc->SpringbackResultsCurrent()) {
        try {
            ui::WaitCursor wait;
            result = DocRunSpringbackSolver();
        } catch (...) {
            result = 1;
        }
        doc->MarkSpringbackResultsUnloaded();
    }
    if (result == 0)
        result = DocLoadSpringbackResults();
    // The document has named what failed (the program missing, the deck, the
    // run, the result file); a second box would only repeat it. The forming
    // results stay as they are.
    return result != 0 ? 1 : 0;
}

void CMainFrame::OnSpringback()
{
    m_undoEnabled = 0;
    ActivateView();
    CancelViewMode();
    if (DrevantoViewBase* view = View3D())
        view->Settings().principalStrainsShown = 0;
    CDrevantoDoc* doc = Document();
    if (!doc)
        return;
    if (doc->IsSet(CDrevantoDoc::kSpringbackOutdated) && EnsureSpringbackResults() != 0)
        return;
    // The panel opens only over springback results that could be read (the document named the fault).
    if (DocLoadSpringbackResults() != 0)
        return;
    EnableAfterResults();
    ResetAfterResults();
    OnSpringbackResultsPanel();
}

void CMainFrame::OnPunchForce()
{
    ActivateView();
    CDrevantoDoc* doc = Document();
    double force = 0.0;
    if (doc && doc->m_partModel)
        if (const auto* result = dynamic_cast<const ResultFEModel*>(doc->m_partModel->m_resultModel))
            force = result->m_punchForce;
    CPunchForceDialog dialog(force, doc ? doc->m_units : 1, this);
    dialog.DoModal();
}

void CMainFrame::ShowMaterialTypes()
{
    CDrevantoDoc* doc = Document();
    DrevantoViewBase* view = View3D();
    if (!doc || !view)
        return;
    // The materials of the welded blanks as a result display; nothing is solved for it.
    DisplaySettings& settings = view->Settings();
    settings.resultQuantity = 9;
    settings.displayType = kTypeContour;
    settings.drawInLinesShown = settings.principalStrainsShown = settings.sectionLinesShown = 0;
    doc->m_resultQuantity = 9;
    doc->m_displaySettings->displayType = kTypeContour;
    doc->m_renderer.reset();
    if (PartModel* model = doc->m_partModel.get()) {
        if (model->m_displayObjects.empty())
            model->RebuildEntityDisplays();
        model->BuildMaterialColorLegend(doc->m_units);
    }
    settings.Lighting().Reset(1);
    settings.Lighting().lightingOn = 1;
    UpdateAllViews(0);
}

void CMainFrame::OnVectorLines()
{
    CDrevantoDoc* doc = Document();
    DrevantoViewBase* view = View3D();
    if (!doc || !view || !doc->m_partModel)
        return;
    // The weld lines and section lines on part and blank over the wireframe.
    doc->m_resultQuantity = 40;
    DisplaySettings& settings = view->Settings();
    settings.displayType = kTypePartAndBlank;
    SelectVectorDisplay(settings, 0, 0, 1);
    PartModel& model = *doc->m_partModel;
    model.EnsureSectionLines();
    model.EnsureBlankSectionLines();
    model.MapSectionLinesToBlank(doc->m_sectionLineSide);
    model.MapSectionLinesToPart(doc->m_sectionLineSide);
    if (doc->TakeDeckConditions())
        model.CollectResultLines();
    doc->SetDisplayType(kTypePartAndBlank);
}

void CMainFrame::OnVectorDrawIn()
{
    CDrevantoDoc* doc = Document();
    DrevantoViewBase* view = View3D();
    if (!doc || !view)
        return;
    DisplaySettings& settings = view->Settings();
    settings.resultQuantity = doc->m_resultQuantity = 40;
    SelectVectorDisplay(settings, 1, 0, 0);
    if (doc->m_partModel && !doc->m_partModel->m_drawInDisplay)
        doc->m_partModel->BuildDrawInDisplay();
    if (DocShowPartAndBlank() != 0)
        return;
    EnableAfterResults();
    CancelViewMode();
    ResetAfterResults();
}

void CMainFrame::OnVectorPrincipalStrains()
{
    CDrevantoDoc* doc = Document();
    DrevantoViewBase* view = View3D();
    if (!doc || !view)
        return;
    // Without results there are no directions to show (the document named why).
    if (DocLoadResults() != 0)
        return;
    DisplaySettings& settings = view->Settings();
    settings.resultQuantity = doc->m_resultQuantity = 40;
    SelectVectorDisplay(settings, 0, 1, 0);
    if (doc->m_partModel && !doc->m_partModel->m_strainDirectionDisplay)
        doc->m_partModel->BuildStrainDirectionDisplay();
    if (doc->SetDisplayType(kTypePart) != 0)
        return;
    EnableAfterResults();
    CancelViewMode();
    ResetAfterResults();
}

void CMainFrame::RegisterResultPanelCommands()
{
    OnCommand(kSpringback, [this] { OnSpringback(); });
    OnCommand(kPunchForce, [this] { OnPunchForce(); });
}
