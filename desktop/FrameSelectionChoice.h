// The pick choice and sheet side dialogs working on the document's selection
// set: the candidate and the sheet side they step through are the set's, the
// views are the frame's.
#pragma once

#include "SelectionChoiceTarget.h"

class DocumentUi;
class SelectionSet;

class FrameSelectionChoice : public SelectionChoiceTarget {
public:
    FrameSelectionChoice(SelectionSet& set, DocumentUi& ui) : set_(set), ui_(ui) {}

    void SetCandidate(int index) override;
    void ToggleCandidate() override;
    bool IsUpperSkinSelected() const override;
    void SelectUpperSkin() override;
    void SelectLowerSkin() override;
    void SetSelectionState(int state) override;
    void UpdateAllViews(long hint) override;

private:
    SelectionSet& set_;
    DocumentUi& ui_;
};
