#pragma once

#include <string>

class SelectionSet;

// What the document needs of the main frame and the views: the prompt bar,
// view updates, message boxes and the few dialogs it runs. The frame fills it;
// without one (headless runs) the document shows nothing and the dialogs
// keep the values they were given.
class DocumentUi {
public:
    // Message-box styles and answers. kDefaultNo makes "Nein" a question's
    // default button: a question whose yes deletes or writes over a file of
    // the user's is never answered yes by Enter.
    enum Style { kError = 0, kWarning = 1, kInformation = 2, kYesNo = 0x10, kDefaultNo = 0x20 };
    enum Answer { kOk = 1, kYes = 6, kNo = 7, kCancel = 2 };

    virtual ~DocumentUi() = default;

    // Pane 0 or 1 of the prompt bar (the frame's second status bar); nothing
    // when the frame has no status bar yet.
    virtual void SetPromptText(int pane, const std::string& text) = 0;
    // Updates every view with a hint: 0 full update, 99 redraw without
    // erasing, 100 after a change of units.
    virtual void UpdateAllViews(long hint) = 0;
    // Shows a message (style a combination of the enums) and returns the answer.
    virtual int MessageBox(const std::string& text, int style) = 0;
    // The modal units dialog with its unit index (0 inch, 1 millimetre).
    virtual void RunUnitsDialog(int& unitIndex) = 0;
    // A save dialog with a filter ("|"-separated entries), proposing path;
    // false on cancel, else the chosen path is in path.
    virtual bool PromptSaveFile(std::string& path, const std::string& filter) = 0;
    // The panel the task pane shows (-1 none), and its reopening.
    virtual int ShownPanel() const = 0;
    virtual void ReopenMeshPanel() = 0;
    virtual void ReopenMaterialPanel() = 0;
    // Ends the view's pan, zoom and rotate modes.
    virtual void CancelViewMode() = 0;
    // The frame's undo-available flag (its Undo command).
    virtual void SetUndoAvailable(bool) {}
    // The modal pick choice ("Auswahl") over the set's candidates: it steps
    // with SelectionSet::SetCandidateIndex and toggles the chosen one on OK.
    virtual void RunPickChoice(SelectionSet&, int /*candidateCount*/) {}
    // The modal sheet-side choice: side 0 upper, 1 lower; left as given on cancel.
    virtual void RunSheetSideChoice(int& /*side*/) {}
    // The top view, shown as the current item of the view drop-down button.
    virtual void ShowTopView() {}
    // A wait the user is told of while it lasts (a run watching another run's
    // mark on the project): the text says what is waited for. Called again and
    // again while it lasts, about every tenth of a second, and once with an
    // empty text when it has ended. False: the user ends the wait (Esc).
    virtual bool Waiting(const std::string& /*text*/) { return true; }
};
