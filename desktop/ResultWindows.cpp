#include "ResultWindows.h"

#include "CDiagramDialog.h"
#include "CDrevantoDoc.h"
#include "CFormingLimitDialog.h"
#include "CMainFrame.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "ViewStrings.h"

void RegisterResultWindowCommands(CMainFrame& frame)
{
    CMainFrame* f = &frame;
    f->OnCommand(frameid::kDiagram, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        if (!doc || !doc->m_partModel || f->EnsureResults() != 0 || doc->m_partModel->BuildDiagramData() != 0)
            return;
        CDiagramDialog dialog(doc->m_partModel->m_diagramData, doc->m_units, doc->m_deckPath.string(), nullptr, f);
        dialog.DoModal();
        f->ActivateView();
    });
    f->OnCommand(frameid::kFormingLimitDiagram, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        if (!doc || !doc->m_partModel || f->EnsureResults() != 0 || !doc->BuildFldData())
            return;
        CFormingLimitDialog dialog(*doc, nullptr, f);
        dialog.DoModal();
        f->ActivateView();
        doc->RedrawResult();
        doc->UpdateAllViews(0);
    });
    // The lasso for the diagram's region on or off; the view takes the clicks while a result is shown.
    f->OnCommand(frameid::kFldRegion, [f] {
        f->ActivateView();
        CDrevantoDoc* doc = f->Document();
        if (!doc || !doc->m_partModel)
            return;
        const bool on = !doc->IsFldLassoOn();
        doc->SetFldLasso(on);
        if (on)
            doc->SetStatusText(view::ViewString(view::kStrFldLassoPrompt), 0);
        else
            doc->ClearStatusText();
    });
}
