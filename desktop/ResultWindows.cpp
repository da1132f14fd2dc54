#include "ResultWindows.h"

#include "CDiagramDialog.h"
#include "ChartServer.h"
#include "CDrevantoDoc.h"
#include "CFormingLimitDialog.h"
#include "CMainFrame.h"
#include "FrameIds.h"
#include "PartModel.h"

// Both windows show the results of the deck: results solved before the project
// was opened are loaded first (each step says itself why it failed).
void RegisterResultWindowCommands(CMainFrame& frame)
{
    CMainFrame* f = &frame;
    f->OnCommand(frameid::kDiagram, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        if (!doc || !doc->m_partModel || f->EnsureResults() != 0 || doc->LoadResults() != 0 ||
            doc->m_partModel->BuildDiagramData() != 0)
            return;
        CDiagramDialog dialog(doc->m_partModel->m_diagramData, doc->m_units, doc->m_deckPath.string(),
                              &ResultChartLoader(doc->GetProgramPaths().programFolder), f);
        dialog.DoModal();
        f->ActivateView();
    });
    f->OnCommand(frameid::kFormingLimitDiagram, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        if (!doc || !doc->m_partModel || f->EnsureResults() != 0 || doc->LoadResults() != 0 || !doc->BuildFldData())
            return;
        CFormingLimitDialog dialog(*doc, nullptr, f);
        dialog.DoModal();
        f->ActivateView();
        doc->RedrawResult();
        doc->UpdateAllViews(0);
    });
}
