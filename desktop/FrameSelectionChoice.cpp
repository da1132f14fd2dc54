/*
 * Lets the pick choice and sheet side dialogs work directly on a selection set: a step in a dialog
 * changes the set at once, and the views are updated through the frame. CMainFrame creates the
 * adapter as a local object for one dialog run, so a dialog must not keep it afterwards.
 */
#include "FrameSelectionChoice.h"

#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "CPickChoiceDialog.h"
#include "CSheetSideDialog.h"
#include "DrevantoViewBase.h"
#include "PartModel.h"
#include "SelectionSet.h"

void FrameSelectionChoice::SetCandidate(int index)
{
    // A negative index keeps the current candidate, but the views are still updated.
    if (index >= 0)
        set_.SetCandidateIndex(index);
    ui_.UpdateAllViews(0);
}

void FrameSelectionChoice::ToggleCandidate() { set_.ToggleCandidate(); }

// Side 0 is the upper skin and side 1 the lower.
bool FrameSelectionChoice::IsUpperSkinSelected() const { return set_.GetSheetSide() == 0; }

void FrameSelectionChoice::SelectUpperSkin() { set_.SetSheetSide(0); }

void FrameSelectionChoice::SelectLowerSkin() { set_.SetSheetSide(1); }

void FrameSelectionChoice::SetSelectionState(int state) { set_.SetChanged(state); }

void FrameSelectionChoice::UpdateAllViews(long hint) { ui_.UpdateAllViews(hint); }

// ---------------------------------------------------------------- the frame's dialogs

QSize CMainFrame::ViewClientSize() const
{
    const DrevantoViewBase* view = View3D();
    return view ? view->size() : size();
}

void CMainFrame::RunPickChoice(SelectionSet& set, int candidateCount)
{
    // With nothing to choose from, no dialog appears.
    if (candidateCount <= 0)
        return;
    FrameSelectionChoice target(set, *this);
    ShowPickChoiceDialog(candidateCount, target, ViewClientSize(), this);
}

void CMainFrame::RunSheetSideChoice(int& side)
{
    CDrevantoDoc* doc = Document();
    // Without a document, part model or selection set, the caller's side stays unchanged.
    SelectionSet* set = doc && doc->m_partModel ? doc->m_partModel->m_selection : nullptr;
    if (!set)
        return;
    // The dialog steps the set's side; a dialog closed without OK leaves the side as given.
    const int given = side;
    // The set must hold the caller's side before the dialog opens, because the dialog reads its
    // starting state from the set.
    set->SetSheetSide(side);
    FrameSelectionChoice target(*set, *this);
    CSheetSideDialog dialog(target, ViewClientSize(), this);
    if (dialog.DoModal() == ui::IDOK)
        side = set->GetSheetSide();
    else
        set->SetSheetSide(given);
}
