/*
 * Connects the result panels and two modal result windows to the main frame. The panels call one
 * FrameResultHost, which finds the frame through the running ui::App at each call and falls back
 * to null, 1 or no action when there is none. The window commands are lambdas kept by the frame:
 * each makes sure the results exist, builds its data and only then opens its dialog.
 */
#include "ResultWindows.h"

#include "CDiagramDialog.h"
#include "CDrevantoDoc.h"
#include "CFormingLimitDialog.h"
#include "CMainFrame.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "ResultPanelHost.h"
#include "ResultPanels.h"
#include "UiDocView.h"

namespace {

CMainFrame* MainFrame()
{
    // Null without an application, without a main window, or when that window is not a CMainFrame.
    ui::App* app = ui::App::Get();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

// The result panels' way to the main frame of the application.
class FrameResultHost : public ResultPanelHost {
public:
    CDrevantoDoc* Document() override { return MainFrame() ? MainFrame()->Document() : nullptr; }
    int ShowResult(int quantity) override { return MainFrame() ? MainFrame()->ShowResult(quantity) : 1; }
    void ShowMaterialType() override
    {
        CDrevantoDoc* doc = Document();
        if (!doc || !doc->m_partModel)
            return;
        doc->ShowResult(9);
        doc->UpdateAllViews(0);
    }
    // The vector displays have no display objects yet.
    void ShowVectors(int) override {}
    int EnsureSpringbackResults() override
    {
        CDrevantoDoc* doc = Document();
        if (!doc)
            return 1;
        if (!doc->m_state[CDrevantoDoc::kSpringbackOutdated])
            return 0;
        if (doc->RunSpringbackSolver() != 0)
            return 1;
        // The mark goes only when the solver returned 0; until then each call tries the run again.
        doc->m_state[CDrevantoDoc::kSpringbackOutdated] = 0;
        return 0;
    }
    void ShowSpringbackResultsPanel() override
    {
        if (CMainFrame* frame = MainFrame())
            frame->OnSpringbackResultsPanel();
    }
    void GoBack() override
    {
        if (CMainFrame* frame = MainFrame())
            frame->GoBack();
    }
    void ActivateView() override
    {
        if (CMainFrame* frame = MainFrame())
            frame->ActivateView();
    }
};

}  // namespace

void RegisterResultWindows()
{
    // Static, so the host is still there when the panels use it after this function has returned.
    static FrameResultHost host;
    RegisterResultPanels(host);
}

void RegisterResultWindowCommands(CMainFrame& frame)
{
    // The lambdas copy this pointer, so they must not be called once the frame is gone.
    CMainFrame* f = &frame;
    f->OnCommand(frameid::kDiagram, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        // The order matters: the document and model are tested before use, and the results are
        // ensured before the diagram data is built from the model. Both calls report success as 0.
        if (!doc || !doc->m_partModel || f->EnsureResults() != 0 || doc->m_partModel->BuildDiagramData() != 0)
            return;
        CDiagramDialog dialog(doc->m_partModel->m_diagramData, doc->m_units, doc->m_deckPath.string(), nullptr, f);
        dialog.DoModal();
        f->ActivateView();
    });
    f->OnCommand(frameid::kFormingLimitDiagram, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        // BuildFldData reports success as true, unlike EnsureResults, whose success is 0; hence
        // the mixed tests.
        if (!doc || !doc->m_partModel || f->EnsureResults() != 0 || !doc->BuildFldData())
            return;
        CFormingLimitDialog dialog(*doc, nullptr, f);
        dialog.DoModal();
        f->ActivateView();
        doc->RedrawResult();
        doc->UpdateAllViews(0);
    });
}
