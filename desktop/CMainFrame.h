// The desktop program's main window: menu 106, four skinned toolbars with two
// drop-downs, the main status bar and the prompt bar, and a static splitter
// whose left pane holds the 3-D view and whose right pane (the task pane)
// shows one panel form at a time. It is the target of the model, tool and
// result commands and of the runner's progress messages, and fills the
// document's DocumentUi.
#pragma once

#include "CommandFlags.h"
#include "DocumentUi.h"
#include "SkinBars.h"
#include "UiControls.h"
#include "UiDocView.h"

#include <QPointer>

namespace proc {
class EscapeCancel;
}

#include <array>
#include <memory>

class CDrevantoDoc;
class DrevantoViewBase;
class ProcessMessageTarget;
class TaskPane;

class CMainFrame : public ui::FrameWnd, public CommandFlags, public DocumentUi {
public:
    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(ui::CreateContext* context) override;
    bool OnCreateClient(ui::CreateContext* context) override;
    void OnSize(int cx, int cy) override;
    void OnClose() override;
    // A command ends the typing in a field of the frame first (a toolbar
    // button takes no focus): the field reads what was typed before the
    // command reads the document.
    bool OnCmdMsg(ui::CmdMsg& msg) override;

    // Task pane.
    void ShowPanel(int panel);
    void GoBack();
    void ClosePanel();
    void ReopenMaterialPanel() override;
    void ReopenMeshPanel() override;
    void ActivateView();
    // Preferences (command 32909): the extended preferences dialog over the document's settings.
    void OnPreferences();
    void SetMenuAndTitle();

    // Panel commands (menu, toolbar and the panels' Next and Back buttons).
    void OnMaterial();
    void OnGeometry();
    void OnMesh();
    void OnOrientation();
    void OnProcessConditions();
    void OnBoundaryConditions();
    void OnCurvedBinder();
    void OnSectionLines();
    void OnSpringbackConditions();
    void OnWeldedBlanks();
    void OnMoreResults();
    void OnSpringbackResultsPanel();
    // The springback results panel (panel 12) opened or closed; the panels' buttons.
    void ShowSpringbackResultsPanel() { OnSpringbackResultsPanel(); }
    // The material panel opened afresh.
    void ShowMaterialPanel() { ReopenMaterialPanel(); }
    void OnAdvancedMesh();
    void OnSmoothingOptions();

    // The runner's messages (child-run progress in pane 0 of the status bar).
    void OnProcessHandle(qint64 process);
    void OnProcessLine(int percent);
    void OnProcessFinished();
    // The target the runner posts to; the frame listens to it.
    ProcessMessageTarget* MessageTarget() const { return messageTarget_; }

    // Help (32806): the help file beside the program, 62858 when it is missing.
    void OnHelp();
    // The drop-down button of the predefined views (its command is the item chosen last).
    int CurrentViewCommand() const;
    // Ends the pan, zoom or rotate mode of the 3-D view.
    void CancelViewMode() override;
    void FitView();
    // The standard-cut and view drop-downs back to their first items.
    void ResetDropDowns();

    // The document of the active view and the 3-D view; null when none.
    CDrevantoDoc* Document() const;
    DrevantoViewBase* View3D() const;
    ui::SplitterWnd* Splitter() const { return splitter_; }
    int Column0Width() const;
    // Width of the task pane; 0 while it is collapsed.
    int TaskPaneWidth() const;
    // The task pane and the panel form it shows.
    TaskPane* Pane() const;
    QWidget* PaneForm() const;

    // Result commands: 0 success, 602 no material (the material panel opened), 1 other failure.
    int Calculate();
    // 0 when the results are current or were computed, 1 after a failed run.
    int EnsureResults();
    // Shows a result quantity; 0 or the error of EnsureResults or Calculate.
    int ShowResult(int quantity);
    // Forming results first, then the springback program when its results are
    // outdated, then they are loaded: 0, or 1 after a failure (62821 shown).
    int EnsureSpringbackResults();
    // Springback (32927): the springback results and their panel.
    void OnSpringback();
    // Punch force (32915): the punch force of the current results in tons.
    void OnPunchForce();
    // Binder display (32918): the binder shown or hidden.
    void OnBinderDisplay();
    // The results panel's contour buttons.
    void OnResultSafetyMargin() { ShowResult(12); }
    void OnResultMinorStrain() { ShowResult(1); }
    void OnResultEquivalentStrain() { ShowResult(4); }
    void OnResultEquivalentStress() { ShowResult(3); }
    void OnResultXFormingDisplacement() { ShowResult(19); }
    void OnResultYFormingDisplacement() { ShowResult(20); }
    void OnResultZFormingDisplacement() { ShowResult(21); }
    void OnResult2DFormingDisplacement() { ShowResult(22); }
    void OnResult3DFormingDisplacement() { ShowResult(23); }
    // The results panel's material types: the welded blanks' materials in their colours.
    void ShowMaterialTypes();
    // The results panel's result lines: section and weld lines on part and blank.
    void OnVectorLines();
    // The results panel's draw-in lines over part and blank (no solver run).
    void OnVectorDrawIn();
    // The results panel's principal strain directions over the part.
    void OnVectorPrincipalStrains();
    void EnableAfterResults();
    void ResetAfterResults();
    void ResetPicking();
    void OnBlank();
    void OnPart();
    void OnPartAndBlank();
    // A standard cut by its menu or drop-down command.
    void OnStandardCut(int command);

    // DocumentUi.
    void SetPromptText(int pane, const std::string& text) override;
    void UpdateAllViews(long hint) override;
    int MessageBox(const std::string& text, int style) override;
    void RunUnitsDialog(int& unitIndex) override;
    bool PromptSaveFile(std::string& path, const std::string& filter) override;
    int ShownPanel() const override { return m_currentPanel; }
    void SetUndoAvailable(bool on) override { m_undoEnabled = on ? 1 : 0; }
    // The pick choice and sheet side dialogs over the document's selection set.
    void RunPickChoice(SelectionSet& set, int candidateCount) override;
    void RunSheetSideChoice(int& side) override;
    // The view from the top, shown as the current item of the views' drop-down.
    void ShowTopView() override;
    // A wait said in the status bar with the wait cursor; Esc ends it.
    bool Waiting(const std::string& text) override;

    // The wait in progress (Waiting): its Esc watch and cursor.
    std::unique_ptr<proc::EscapeCancel> m_waitCancel;
    std::unique_ptr<ui::WaitCursor> m_waitCursor;

    float m_panelWidth = 229.0f;
    int m_clientCreated = 0;
    int m_currentPanel = 0;
    int m_previousPanel = 0;
    int m_ready = 1;
    int m_imageWidth = 24;
    int m_imageHeight = 24;
    int m_imageCount = 0;
    qint64 m_childProcess = 0;
    std::unique_ptr<ui::ProgressCtrl> m_childProgress;
    SkinStatusBar* m_wndStatusBar = nullptr;
    SkinStatusBar* m_wndPromptBar = nullptr;
    SkinToolBar* m_wndToolBarStandard = nullptr;
    SkinToolBar* m_wndToolBarInput = nullptr;
    SkinDropDownToolBar* m_wndToolBarTools = nullptr;
    SkinDropDownToolBar* m_wndToolBarResults = nullptr;

protected:
    // The document's solver run and displays (tests put stand-ins in their place).
    virtual int DocRunSolver();
    virtual int DocShowResult(int quantity);
    virtual int DocShowBlank();
    virtual int DocShowPartAndBlank();
    virtual int DocLoadResults();
    virtual int DocRunSpringbackSolver();
    virtual int DocLoadSpringbackResults();

private:
    void RegisterResultCommands();
    void RegisterResultPanelCommands();
    // The client size of the 3-D view, by which the choice dialogs place themselves.
    QSize ViewClientSize() const;
    // The condition panels' command: resets, toggle, undo flag; pick panels
    // also end the picking and forget the previous panel when they close.
    void ConditionPanelCommand(int panel, bool pickPanel);
    // The blank (or part and blank) display of the result commands.
    void ShowBlankDisplay(bool withPart);
    // A display step: runs show; when it fails, the solver and show once more.
    // False when the solver failed.
    bool ShowOrSolve(const std::function<int()>& show);
    // Opens or toggles panel n (the pattern of every panel command); true when
    // it opened. onOpen and onClose run the panel's own steps.
    bool TogglePanel(int panel, const std::function<void()>& onOpen, const std::function<void()>& onClose);
    // Places a form of the class in the task pane, replacing the old one.
    void ReplacePaneForm(const char* formClass);
    void SetColumn0(int width);
    // Column 0's width that leaves the task pane m_panelWidth pixels.
    int Column0BesidePanel() const;
    void ArrangeToolBars();
    SkinToolBar* MakeToolBar(SkinToolBar* bar, int resourceId, int titleId, int normal, int hot, int disabled);
    void RegisterCommands();
    void RegisterUpdateHandlers();
    void UpdatePanelCheck(ui::CmdUI& cmd, int panel, bool needsModel);
    void SaveBarState();

    ui::SplitterWnd* splitter_ = nullptr;
    ui::Document* document_ = nullptr;
    ProcessMessageTarget* messageTarget_ = nullptr;
    std::vector<std::unique_ptr<ui::ImageList>> imageLists_;
    int twoRows_ = -1;
};
