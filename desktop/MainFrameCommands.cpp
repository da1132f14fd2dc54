// The main frame's command table: the panel commands, the tool, settings and
// bar commands, help and the predefined-view drop-down.
#include "CDrevantoApp.h"
#include "CDrevantoDoc.h"
#include "CMainFrame.h"
#include "CMaterialFolderDialog.h"
#include "CPreferencesDialogAdv.h"
#include "DisplaySettings.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"
#include "MainFramePrint.h"
#include "PartModel.h"
#include "ProgramPaths.h"
#include "ResultWindows.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include "Registry.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include <fstream>

using namespace frameid;

namespace {

// A stored backup is what undo needs, so the panel commands set m_undoEnabled from this test. Some
// panels also accept the entity backup below.
bool HasMeshBackup(const CDrevantoDoc* doc) { return doc && doc->m_meshBackup != nullptr; }
bool HasEntityBackup(const CDrevantoDoc* doc)
{
    return doc && doc->m_partModel && doc->m_partModel->m_entityBackup != nullptr;
}

// The refusal of a material without the values the solve needs, naming them.
QString MaterialIncompleteText(const PartModel& model)
{
    // If the model names no missing value, the message is the general sentence alone. With the
    // names A and B it continues "Es fehlen: A, B.".
    QStringList names;
    for (const std::string& name : model.MissingMaterialValues())
        names << QString::fromStdString(name);
    QString text = ui::LoadString(kStrMaterialIncomplete);
    if (!names.isEmpty())
        text += ui::LoadString(kStrMissingValues).arg(names.join(QStringLiteral(", ")));
    return text;
}

// The resets most panel commands share: the geometry panel and holes-found
// flags and the prompt panes.
void CommonResets(CDrevantoDoc* doc)
{
    if (!doc)
        return;
    doc->m_geometryPanel = 0;
    doc->SetHolesFound(false);
    doc->ClearStatusText();
}

// The view's orientation switch (elements facing down outlined) and its
// principal-strain directions off.
void ClearViewSwitches(DrevantoViewBase* view, bool orientation, bool strains)
{
    if (!view)
        return;
    // Each argument says whether its switch is cleared; false leaves the switch as it is, not on.
    if (orientation)
        view->Settings().undercutHighlight = 0;
    if (strains)
        view->Settings().principalStrainsShown = 0;
}

// With a mesh: the wireframe mesh again, the surface geometry hidden, the view refitted.
void ShowMeshDisplay(DrevantoViewBase* view, CDrevantoDoc* doc)
{
    // Without a mesh nothing changes, so the surface geometry is not hidden when there is no mesh
    // to show in its place.
    if (!doc || !doc->IsSet(CDrevantoDoc::kMeshPresent))
        return;
    // Only a request stored in the document, so it is made even when there is no 3-D view.
    doc->m_viewRefitRequest = 1;
    if (view) {
        view->Settings().displayStyle = kStyleWireframe;
        view->Settings().geometryDisplay = 0;
    }
}

}  // namespace

void CMainFrame::OnMaterial()
{
    CDrevantoDoc* doc = Document();
    if (doc) {
        // m_geometryPanel is left alone here, which is why CommonResets is not used.
        doc->SetHolesFound(false);
        doc->ClearStatusText();
    }
    ClearViewSwitches(View3D(), true, true);
    // TogglePanel takes one callback for opening the panel and one for closing it, and returns
    // true when it opened. The command can run without a document, so the callbacks test the
    // pointer themselves.
    const bool opened = TogglePanel(1, [doc] { if (doc) doc->m_polygonSelection = 0; },
                                    [doc] { if (doc) doc->ClearStatusText(); });
    // Here undo is only switched on, and only on opening. The mesh, orientation and condition
    // panels assign the flag either way and so can also switch it off.
    if (opened && HasMeshBackup(doc))
        m_undoEnabled = 1;
    UpdateAllViews(0);
}

void CMainFrame::OnGeometry()
{
    CDrevantoDoc* doc = Document();
    if (doc) {
        doc->SetHolesFound(false);
        doc->ClearStatusText();
    }
    DrevantoViewBase* view = View3D();
    TogglePanel(
        2,
        [doc, view] {
            if (!doc)
                return;
            // Opening shows the surface geometry and starts with the selection mode and pick
            // buffer reset. Closing goes back to the wireframe mesh through ShowMeshDisplay, which
            // does nothing without a mesh, so the geometry then stays shown.
            doc->m_geometryPanel = 1;
            if (view)
                view->Settings().geometryDisplay = 1;
            doc->m_viewRefitRequest = 1;
            doc->SetSelectionMode(-1);
            doc->ResetPickBuffer();
            doc->m_polygonSelection = 0;
        },
        [doc, view] {
            if (!doc)
                return;
            doc->m_geometryPanel = 0;
            ShowMeshDisplay(view, doc);
            doc->ClearStatusText();
        });
    // This command leaves the views as they are.
}

void CMainFrame::OnMesh()
{
    CDrevantoDoc* doc = Document();
    CommonResets(doc);
    ClearViewSwitches(View3D(), true, true);
    ShowMeshDisplay(View3D(), doc);
    // The hole search runs when the panel opens. CommonResets has already cleared the flag, so it
    // ends up set only if FindHolesInMesh returns more than 0.
    TogglePanel(3, [doc] { if (doc && doc->m_partModel) doc->SetHolesFound(doc->FindHolesInMesh() > 0); },
                [doc] {
                    if (!doc)
                        return;
                    doc->SetHolesFound(false);
                    doc->ClearStatusText();
                });
    // Evaluated after the toggle, so a backup made or dropped while the panel opens or closes
    // counts.
    m_undoEnabled = HasMeshBackup(doc);
    UpdateAllViews(0);
}

void CMainFrame::OnOrientation()
{
    CDrevantoDoc* doc = Document();
    DrevantoViewBase* view = View3D();
    CommonResets(doc);
    // The orientation switch is left out here because the callbacks below own it: opening the
    // panel sets undercutHighlight to 1, closing it sets it back to 0.
    ClearViewSwitches(view, false, true);
    ShowMeshDisplay(view, doc);
    TogglePanel(
        4, [view] { if (view) view->Settings().undercutHighlight = 1; },
        [doc, view] {
            ClearViewSwitches(view, true, false);
            if (doc)
                doc->ClearStatusText();
        });
    m_undoEnabled = HasMeshBackup(doc);
    UpdateAllViews(0);
}

void CMainFrame::OnProcessConditions()
{
    CDrevantoDoc* doc = Document();
    // The material is checked only when panel 5 is not the current one, so the command can still
    // close the panel after the material has become incomplete.
    if (doc && doc->m_partModel && m_currentPanel != 5) {
        const PartModel& model = *doc->m_partModel;
        QString message;
        // An empty list asks the user to choose a material; a material that is present but
        // incomplete gets the text naming its missing values.
        if (model.m_materials.empty())
            message = ui::LoadString(kStrNoMaterial);
        else if (!model.HasValidMaterial())
            message = MaterialIncompleteText(model);
        if (!message.isEmpty()) {
            ui::AfxMessageBox(message, ui::MB_ICONERROR);
            // OnMaterial toggles panel 1. If that panel were current, the command would close it;
            // with 5 entered as current, it opens and the user can complete the material.
            m_currentPanel = 5;
            OnMaterial();
            return;
        }
    }
    CommonResets(doc);
    // The principal-strain directions are kept for this panel, unlike in ConditionPanelCommand,
    // which clears both switches.
    ClearViewSwitches(View3D(), true, false);
    TogglePanel(5, [doc] { if (doc) doc->ShowPart(); }, [doc] { if (doc) doc->ClearStatusText(); });
    // Undo is also offered for an entity backup here, while the mesh and orientation panels look
    // at the mesh backup alone.
    m_undoEnabled = HasMeshBackup(doc) || HasEntityBackup(doc);
    UpdateAllViews(0);
}

// Common body of the condition panels and the springback results panel. With pickPanel true, as
// for panels 7 and 10, the selection mode and pick buffer are reset and measuring is ended before
// the panel is toggled.
void CMainFrame::ConditionPanelCommand(int panel, bool pickPanel)
{
    CDrevantoDoc* doc = Document();
    CommonResets(doc);
    ClearViewSwitches(View3D(), true, true);
    if (pickPanel && doc) {
        doc->SetSelectionMode(-1);
        doc->ResetPickBuffer();
        if (DrevantoViewBase* view = View3D())
            view->EndMeasuring();
    }
    TogglePanel(
        panel, [doc] { if (doc) doc->ShowPart(); },
        [this, doc, pickPanel] {
            // A pick panel forgets the previous panel when it closes, while the others clear the
            // status text once more.
            if (pickPanel)
                m_previousPanel = 0;
            else if (doc)
                doc->ClearStatusText();
        });
    m_undoEnabled = HasMeshBackup(doc) || HasEntityBackup(doc);
    UpdateAllViews(0);
}

void CMainFrame::OnBoundaryConditions() { ConditionPanelCommand(6, false); }
void CMainFrame::OnCurvedBinder() { ConditionPanelCommand(7, true); }
void CMainFrame::OnSectionLines() { ConditionPanelCommand(8, false); }
void CMainFrame::OnSpringbackConditions() { ConditionPanelCommand(9, false); }
void CMainFrame::OnWeldedBlanks() { ConditionPanelCommand(10, true); }
// Panel 12 has no command number; the task panels reach this method through
// FramePanelHost::ShowSpringbackResultsPanel.
void CMainFrame::OnSpringbackResultsPanel() { ConditionPanelCommand(12, false); }

void CMainFrame::OnMoreResults()
{
    CommonResets(Document());
    ClearViewSwitches(View3D(), true, true);
    // No callbacks, because this panel needs no document work on opening or closing. Undo also
    // keeps its state, as m_undoEnabled is not assigned here.
    TogglePanel(11, nullptr, nullptr);
    UpdateAllViews(0);
}


void CMainFrame::OnAdvancedMesh()
{
    CDrevantoDoc* doc = Document();
    CommonResets(doc);
    ClearViewSwitches(View3D(), true, true);
    ShowMeshDisplay(View3D(), doc);
    // Opening searches for holes just as OnMesh does; closing resets only the holes flag and
    // leaves the status text.
    TogglePanel(13, [doc] { if (doc && doc->m_partModel) doc->SetHolesFound(doc->FindHolesInMesh() > 0); },
                [doc] { if (doc) doc->SetHolesFound(false); });
    m_undoEnabled = HasMeshBackup(doc);
    UpdateAllViews(0);
}

void CMainFrame::OnSmoothingOptions()
{
    CommonResets(Document());
    ClearViewSwitches(View3D(), true, true);
    TogglePanel(14, nullptr, nullptr);
    m_undoEnabled = HasMeshBackup(Document()) || HasEntityBackup(Document());
    UpdateAllViews(0);
}

void CMainFrame::OnHelp()
{
    const std::filesystem::path help = CDrevantoApp::GetProgramFolder() / kHelpFileName;
    // Opening the file tests more than its presence: a help file that exists but cannot be read
    // gives the same message. The desktop then opens it with the program registered for its type.
    std::ifstream probe(help, std::ios::binary);
    if (!probe) {
        ui::AfxMessageBox(kStrHelpMissing, ui::MB_ICONERROR);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help.string())));
}

void CMainFrame::OnBinderDisplay()
{
    DrevantoViewBase* view = View3D();
    if (!view)
        return;
    // A reference into the view, so the toggle below takes effect in the view itself. A negative
    // resultQuantity means that no result is shown, and the display type is then not set again.
    DisplaySettings& settings = view->Settings();
    settings.binderShown = settings.binderShown ? 0 : 1;
    ActivateView();
    view->FitView();
    // A result shown is drawn anew with or without the binder. The plain part
    // of a condition panel stays the plain part: the display type set again
    // would bring back the last result over the regions and lines edited.
    if (CDrevantoDoc* doc = Document(); doc && doc->m_partModel && doc->m_partModel->m_results &&
                                        settings.resultQuantity >= 0)
        doc->SetDisplayType(doc->m_displaySettings->displayType);
    UpdateAllViews(99);
}

void CMainFrame::RegisterCommands()
{
    // Most commands that toggle a panel are listed here with their methods. A new one needs a row
    // here and its enabling in RegisterUpdateHandlers.
    const std::pair<int, void (CMainFrame::*)()> panels[] = {
        {kMaterial, &CMainFrame::OnMaterial},
        {kGeometry, &CMainFrame::OnGeometry},
        {kMesh, &CMainFrame::OnMesh},
        {kOrientation, &CMainFrame::OnOrientation},
        {kProcessConditions, &CMainFrame::OnProcessConditions},
        {kBoundaryConditions, &CMainFrame::OnBoundaryConditions},
        {kCurvedBinder, &CMainFrame::OnCurvedBinder},
        {kSectionLines, &CMainFrame::OnSectionLines},
        {kSpringbackConditions, &CMainFrame::OnSpringbackConditions},
        {kWeldedBlanks, &CMainFrame::OnWeldedBlanks},
        {kSmoothing, &CMainFrame::OnSmoothingOptions},
        {kHelp, &CMainFrame::OnHelp},
        {kBinderDisplay, &CMainFrame::OnBinderDisplay},
    };
    // The handler is copied into the lambda because the table is local and gone by the time a
    // command runs.
    for (const auto& [id, handler] : panels)
        OnCommand(id, [this, handler = handler] { (this->*handler)(); });

    RegisterResultCommands();
    RegisterPrintSettingsCommands(*this);
    RegisterResultWindowCommands(*this);

    const std::pair<int, ui::ToolBar*> bars[] = {{kToolBarStandard, m_wndToolBarStandard},
                                                 {kToolBarInput, m_wndToolBarInput},
                                                 {kToolBarResults, m_wndToolBarResults},
                                                 {kToolBarTools, m_wndToolBarTools}};
    // The toolbar pointer is copied at registration, so the toolbars must exist before this method
    // runs. The prompt bar below is read from the frame each time its command runs.
    for (const auto& [id, bar] : bars)
        OnCommand(id, [this, bar = bar] { ShowControlBar(bar, !bar->isVisible()); });
    OnCommand(kStatusBar, [this] { ShowControlBar(m_wndPromptBar, !m_wndPromptBar->isVisible()); });
    OnCommand(kAppExit, [this] { OnClose(); });

    OnCommand(kMaterialDatabase, [this] {
        CDrevantoApp* app = CDrevantoApp::Get();
        if (!app)
            return;
        // "Verzeichnis Materialdatenbasis": the folder typed or browsed.
        CMaterialFolderDialog dialog(QString::fromStdString(app->Paths().materialDatabaseFolder.string()), this);
        // A result of 0 leaves the folder unchanged. After a change, the material panel is
        // reopened only if it is the one shown, so that it works with the new folder.
        if (dialog.DoModal() != 0) {
            app->Paths().materialDatabaseFolder = dialog.m_folder.toStdString();
            if (m_currentPanel == 1)
                ReopenMaterialPanel();
        }
        // Written whatever the dialog returned; after a dismissed dialog this stores the folder
        // already in use.
        WriteRegistryString(kMaterialDatabaseKey, kMaterialDatabaseValue, app->Paths().materialDatabaseFolder.string(),
                            RegistryRoot::CurrentUser);
    });
    OnCommand(kUnits, [this] { if (CDrevantoDoc* doc = Document()) doc->OnUnits(); });
    // The background colours of the 3-D view: its colour dialog and the reset.
    OnCommand(kBackgroundColour, [this] {
        ActivateView();
        if (DrevantoViewBase* view = View3D())
            view->OnBackgroundColour();
    });
    OnCommand(kResetColours, [this] {
        ActivateView();
        if (DrevantoViewBase* view = View3D())
            view->ResetColours();
    });
    OnCommand(kPreferences, [this] { OnPreferences(); });
    OnCommand(kSaveReport, [this] { if (CDrevantoDoc* doc = Document()) doc->SaveReport(); });
    // Undo is switched off after one step, until a panel command finds a backup again. The
    // orientation command is enabled once more, and the current panel is shown again so that it
    // reflects the restored state.
    OnCommand(kUndo, [this] {
        ActivateView();
        if (CDrevantoDoc* doc = Document()) {
            doc->Undo();
            m_enableOrientation = 1;
            m_undoEnabled = 0;
        }
        ShowPanel(m_currentPanel);
    });
}

void CMainFrame::OnPreferences()
{
    ActivateView();
    CancelViewMode();
    CDrevantoDoc* doc = Document();
    if (!doc)
        return;
    // The dialog works on copies of the document's values, which are written back below. m_active
    // is a bool in the document but an int in the dialog, hence the conversions in both
    // directions.
    CPreferencesDialogAdv dialog(this);
    dialog.m_exportFormat = doc->m_exportFormat;
    dialog.m_exportOrientation = doc->m_exportOrientation;
    dialog.m_backgroundGradient = doc->m_gradientBackground;
    dialog.m_animationOff = doc->m_animationOff;
    dialog.m_smoothedCut = doc->m_smoothingOptions.m_active ? 1 : 0;
    dialog.m_strainMeasure = doc->m_strainMeasure;
    dialog.m_includeStandardCut = doc->m_includeStandardCut;
    dialog.m_smoothShading = doc->m_smoothShading;
    dialog.DoModal();
    // Both OK and Cancel hand the values back: the radio choices change at once.
    doc->m_exportFormat = dialog.m_exportFormat;
    doc->m_exportOrientation = dialog.m_exportOrientation;
    doc->m_gradientBackground = dialog.m_backgroundGradient;
    doc->m_animationOff = dialog.m_animationOff;
    doc->m_strainMeasure = dialog.m_strainMeasure;
    doc->m_includeStandardCut = dialog.m_includeStandardCut;
    doc->m_smoothShading = dialog.m_smoothShading;
    // The order matters: this redraw still sees the old smoothing state, and ApplyPreferences is
    // the first call here to run with the new one.
    doc->RedrawResult();
    doc->m_smoothingOptions.m_active = dialog.m_smoothedCut != 0;
    doc->ApplyPreferences();
}

// ---------------------------------------------------------------- command enabling

void CMainFrame::UpdatePanelCheck(ui::CmdUI& cmd, int panel, bool needsModel)
{
    // The check mark follows m_currentPanel. With needsModel, a part model and an active 3-D view
    // are required too: for panel 3 without a model the mark is off even while the panel is shown.
    // The active view is tested, not just the presence of a 3-D view.
    const CDrevantoDoc* doc = Document();
    const bool present = doc && doc->m_partModel && dynamic_cast<DrevantoViewBase*>(GetActiveView());
    cmd.SetCheck((!needsModel || present) && m_currentPanel == panel ? 1 : 0);
}

void CMainFrame::RegisterUpdateHandlers()
{
    // Commands enabled by their flag alone.
    const int plain[] = {kFileSave, kFileSaveAs, kSavePicture, kFit, kWireframe, kHiddenLines, kThinning, kMajorStrain,
                         kThickness, kThicknessAlt, kFormingZones, kFormability, kBlank, kPart, kPartAndBlank,
                         kPrintReport, kReportPreview, kReportNotes, kSaveReport, kPrintBlank, kBlankPreview,
                         kExportBlank, kExportResults, kPunchForce, kMoreResults, kFormingLimitDiagram, kDiagram,
                         kSpringback, kCutRectangles, kCutChamfered, kCutParallelogram, kCutAngle, kCutTrapezoid,
                         kCutDropDown, kViewFront, kViewLeft, kViewRight, kViewTop, kViewBottom, kViewIso, kViewBack,
                         kViewsDropDown, kUndo};
    // The flag is read at each update, so changing it is enough to change the button. FlagOf must
    // know each number in the list, because its result is used directly.
    for (int id : plain)
        OnUpdateCommand(id, [this, id](ui::CmdUI& cmd) { cmd.Enable(*FlagOf(id) != 0); });

    // Shaded and binder display: checked while the view's lighting or binder switch is on.
    const std::pair<int, bool (*)(DisplaySettings&)> switches[] = {
        {kShaded, [](DisplaySettings& s) { return s.LightingOn(); }},
        {kBinderDisplay, [](DisplaySettings& s) { return s.binderShown != 0; }}};
    for (const auto& [id, isOn] : switches)
        OnUpdateCommand(id, [this, id = id, isOn = isOn](ui::CmdUI& cmd) {
            cmd.Enable(*FlagOf(id) != 0);
            const CDrevantoDoc* doc = Document();
            auto* view = dynamic_cast<DrevantoViewBase*>(GetActiveView());
            // The mark needs a document with a part model and an active 3-D view; otherwise the
            // command shows unchecked, whatever its switch says.
            cmd.SetCheck(doc && doc->m_partModel && view && isOn(view->Settings()) ? 1 : 0);
        });

    // View modes with their check marks.
    const std::pair<int, bool (DrevantoViewBase::*)() const> modes[] = {
        {kPan, &DrevantoViewBase::InPanMode},
        {kZoom, &DrevantoViewBase::InZoomMode},
        {kRotate, &DrevantoViewBase::InRotateMode},
        {kMeasureDistance, &DrevantoViewBase::InDistanceMode},
        {kMeasureAngle, &DrevantoViewBase::InAngleMode}};
    for (const auto& [id, mode] : modes)
        OnUpdateCommand(id, [this, id = id, mode = mode](ui::CmdUI& cmd) {
            cmd.Enable(*FlagOf(id) != 0);
            // When the active view is not a 3-D view, the check mark is not touched at all, in
            // contrast to the switches above.
            if (auto* view = dynamic_cast<DrevantoViewBase*>(GetActiveView()))
                cmd.SetCheck((view->*mode)() ? 1 : 0);
        });

    // Panel commands: enabled by their flag, checked while their panel is shown.
    const std::tuple<int, int, bool> panelChecks[] = {
        {kMaterial, 1, true},  {kGeometry, 2, false},        {kMesh, 3, true},           {kOrientation, 4, true},
        {kProcessConditions, 5, true}, {kBoundaryConditions, 6, true}, {kCurvedBinder, 7, true},
        {kSectionLines, 8, true}, {kSpringbackConditions, 9, true}};
    // Only the geometry panel has needsModel false, so it is checked whenever panel 2 is current,
    // even with no part model.
    for (const auto& [id, panel, needsModel] : panelChecks)
        OnUpdateCommand(id, [this, id = id, panel = panel, needsModel = needsModel](ui::CmdUI& cmd) {
            cmd.Enable(*FlagOf(id) != 0);
            UpdatePanelCheck(cmd, panel, needsModel);
        });
    OnUpdateCommand(kWeldedBlanks, [this](ui::CmdUI& cmd) {
        const CDrevantoDoc* doc = Document();
        // This flag is derived from the model at each update: at least one material and a mesh
        // must be present. Setting m_enableWeldedBlanks elsewhere therefore lasts only until the
        // next update.
        m_enableWeldedBlanks = doc && doc->m_partModel && !doc->m_partModel->m_materials.empty() &&
                               doc->m_partModel->m_mesh ? 1 : 0;
        cmd.Enable(m_enableWeldedBlanks != 0);
        UpdatePanelCheck(cmd, 10, true);
    });
    OnUpdateCommand(kSmoothing, [this](ui::CmdUI& cmd) {
        const CDrevantoDoc* doc = Document();
        // m_active is the smoothed-cut choice of OnPreferences, so switching it off there also
        // disables this command.
        cmd.Enable(m_enableSmoothing != 0 && doc && doc->m_smoothingOptions.m_active);
    });

    const std::pair<int, QWidget**> bars[] = {
        {kToolBarStandard, reinterpret_cast<QWidget**>(&m_wndToolBarStandard)},
        {kToolBarInput, reinterpret_cast<QWidget**>(&m_wndToolBarInput)},
        {kToolBarResults, reinterpret_cast<QWidget**>(&m_wndToolBarResults)},
        {kToolBarTools, reinterpret_cast<QWidget**>(&m_wndToolBarTools)},
        {kStatusBar, reinterpret_cast<QWidget**>(&m_wndPromptBar)}};
    for (const auto& [id, bar] : bars)
        OnUpdateCommand(id, [bar = bar](ui::CmdUI& cmd) {
            cmd.Enable(true);
            // The bar is looked up at each update, and a null pointer shows as unchecked.
            cmd.SetCheck(*bar && (*bar)->isVisible() ? 1 : 0);
        });
}
