// What the pick choice and sheet side dialogs change: the document's candidate and
// sheet-side selection and its views.
#pragma once

class SelectionChoiceTarget {
public:
    virtual ~SelectionChoiceTarget() = default;
    // Makes candidate i the current (highlighted) one and updates the views.
    virtual void SetCandidate(int index) = 0;
    // Adds the current candidate to the selection or removes it.
    virtual void ToggleCandidate() = 0;
    virtual bool IsUpperSkinSelected() const = 0;
    virtual void SelectUpperSkin() = 0;
    virtual void SelectLowerSkin() = 0;
    // 2 candidate shown, 0 done.
    virtual void SetSelectionState(int state) = 0;
    virtual void UpdateAllViews(long hint) = 0;
};
