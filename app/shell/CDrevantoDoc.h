#pragma once

#include "ChildRunner.h"
#include "FileVersionState.h"
#include "MeshPiece.h"
#include "MeshCheckCounts.h"
#include "MeshRepairSettings.h"
#include "OutlinePreviewOptions.h"
#include "OutlineSmoothingOptions.h"
#include "ProgramPaths.h"
#include "ResultCautions.h"
#include "ViewState.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DisplayMesh;
class DisplaySettings;
class DocumentUi;
class MaterialRecord;
class SceneRenderer;
class PartModel;
class PictureSource;
class Polyline;
class QZVObject;
class QZVFLDData;
class QZVMaterial;
class QZVProcessEntity;
class QZVZviData;
class ReportData;
class SurfaceModel;
namespace projectfiles {
enum class Group;
}
namespace resultstamp {
enum class DeckOwner;
}
class ProjectLock;
class WorkFolder;
struct SmoothingPreviewSettings;
struct DocMessage;
struct LinReadReport;
struct MesherMessages;

// The project document of the desktop program: it owns the current part model
// and whole-mesh renderer, keeps the project's file names, the unit state, the
// display and export options of the settings files, the mesh-check settings and
// the smoothing options, and carries out the program's long operations. The
// frame, the view and the panels read and set its members directly.
//
// Operations report failure by an integer (0 done, non-zero failed); messages
// go to the user through DocumentUi.
class CDrevantoDoc {
public:
    // Kind of the opened model.
    enum InputKind { kInputDeck = 0, kInputNastran = 4, kInputIges = 5, kInputLin = 6, kInputVda = 7, kInputStep = 8,
                     kInputNone = 11 };
    // The one-byte flags of m_docFlags.
    // kEntityChanged: a pick in the view changed a process entity.
    enum DocFlag { kMaterialDatabaseEdited = 0, kHolesFound, kHolesChosen, kDocFlagSpare, kModelReset, kEntityChanged,
                   kDocFlagCount };
    // The model state flags of m_state.
    enum StateFlag {
        kMaterialChanged = 0,     // material panel; the result commands test it
        kDeckConditions,          // also "welded blank changed"; cleared when a deck is read
        kOrientationChanged,
        kConditionsChanged,
        kSpringbackOutdated,      // 1: the springback results must be computed
        kPressurePadChanged,
        kBlankHolderChanged,
        kSymmetryChanged,
        kMeshCheckedOnLoad,
        kSectionLinesChanged,
        kSectionPagesOutdated,
        kWeldedBlanks,
        kFormingResultsLoaded,
        kSpringbackResultsLoaded,
        kStateSpare15,
        kResultDisplayOn,
        kGeometryLoaded,
        kMeshPresent,
        kFormingResultsCurrent,
        kBinderResultsCurrent,
        kStateSpare21,
        kViewFlag22,
        kViewFlag23,
        kViewFlag24,
        kThicknessMeasuring,
        kFldPointShown,
        kStateFlagCount
    };
    // Which of the project's decks and results on disk no longer match the part.
    enum ResultOutdated {
        kFormingDeckOutdated = 0,
        kFormingResultsOutdated,
        kSpringbackDeckOutdated,
        kSpringbackResultsOutdated,
        kBinderDeckOutdated,
        kBinderResultsOutdated,
        kOutdatedCount
    };
    // The run files of m_runFiles, in their order: what the solver, the
    // springback program and the binder's run write beside the deck (nothing
    // of them writes ".err" or ".out").
    enum RunFile { kJad = 0, kSum, kZvo, kSpi, kSpo, kBinderZvi, kBinderJad, kBinderSum, kBinderZvo, kRunFileCount };
    // Longest path a project file name may have.
    static constexpr std::size_t kMaxPath = 999;

    // Reads the settings files and the registry values of the program paths'
    // settings folder. ui and pictures may be null (headless).
    explicit CDrevantoDoc(const ProgramPaths& paths, DocumentUi* ui = nullptr, PictureSource* pictures = nullptr);
    CDrevantoDoc(const CDrevantoDoc&) = delete;
    CDrevantoDoc& operator=(const CDrevantoDoc&) = delete;
    // Writes the result range, deletes the part model, then writes the settings
    // files and the smoothing values.
    ~CDrevantoDoc();

    // The one-byte flags, read by everyone; set only through the operations below.
    bool IsSet(StateFlag flag) const { return m_state[flag] != 0; }
    bool IsSet(DocFlag flag) const { return m_docFlags[flag] != 0; }

    // Whether the results are current after which change (DocResultsState.cpp):
    // the one place that decides it. Panels, pages and the frame report their
    // changes here.
    bool IsOutdated(ResultOutdated which) const { return m_resultOutdated[which]; }
    // Every deck and result of the project is outdated (the part or its conditions changed).
    void InvalidateResults();
    void MarkConditionsChanged();
    void MarkMaterialChanged();
    void MarkOrientationChanged();
    // The orientation panel's reset took the turn back.
    void ClearOrientationChanged();
    void MarkSpringbackOutdated();
    void MarkMaterialDatabaseEdited();
    // What the deck holds changed (every Mark... of a change of the part's
    // set-up comes here, the section lines and an undo too): the closing and
    // the next open compare the decks with their files (DeckChangeSinceFile).
    void MarkDeckEdited() { m_deckState.Edit(); }
    // How the decks the document would write differ from the project's deck
    // files: not at all (an edit undone, a value typed back), in the section
    // lines alone (which no result depends on), or in the part's set-up (what
    // the solver reads: materials, gauges, welded blanks, conditions, the
    // mesh, the turn; a deck not there yet).
    enum class DeckChange { None, SectionLines, SetUp };
    DeckChange DeckChangeSinceFile();
    // The project files whose content the document holds changed: the LIN file
    // of an edited geometry, the deck of a changed set-up of a meshed part, or
    // its section lines alone. What the closing and the next open ask to save,
    // in this order.
    enum class UnsavedFile { Geometry, Deck, SectionLines };
    std::vector<UnsavedFile> UnsavedFiles();
    // The file the question names.
    std::filesystem::path UnsavedPath(UnsavedFile file) const;
    // What a yes to saving the file does beyond writing it: the files it
    // deletes (the results solved from the deck it replaces), and the text
    // that says so for the question, with the welded blanks the deck cannot
    // hold; empty where there is nothing to say.
    struct SaveConsequences {
        std::vector<std::filesystem::path> deleted;
        std::string text;
    };
    SaveConsequences ConsequencesOfSaving(UnsavedFile file);
    // The forming results of the project on disk no longer hold (Save As, a new binder).
    void MarkFormingResultsNotCurrent();
    // The forming results are dropped: neither loaded nor current (a new binder).
    void DiscardFormingResults();
    // True when the forming (and binder) results on disk belong to the part as it is now.
    bool FormingResultsCurrent() const;
    // The forming results loaded, as every place that shows them marks them:
    // none; those of the part as it stands; or out of date, solved before a
    // change of the part's set-up since (material or gauge, conditions,
    // orientation, mesh, binder), so that their contours and the blank's
    // figures are no longer the part's. (Saved under another name, the
    // results are still the part's, though the project has none on disk.)
    enum class ShownResults { None, Current, OutOfDate };
    ShownResults ShownResultsState() const;
    // What a status line says beside the results shown: out of date, then the
    // reasons to confirm them; empty for current whole results and none.
    std::string ShownResultsMark() const;
    // The forming results loaded last laid the blank onto the curved binder
    // (their summary says so).
    bool ResultsOnBinder() const { return m_resultsOnBinder; }
    // What the forming results loaded last lack, as their summary says it
    // (a punch force not computed, results to confirm, a development stopped
    // short); empty for whole results or none loaded.
    const std::vector<ResultCaution>& LoadedResultCautions() const { return m_loadedCautions; }
    // True when the springback results on disk belong to the part as it is now.
    bool SpringbackResultsCurrent() const;
    // After the frame computed and loaded the forming results: the changes are
    // taken in, the springback results are outdated.
    void MarkFormingResultsComputed();
    // After the frame's forming run for the results: every result is outdated
    // until the run succeeded, then the forming (and binder) deck and results hold.
    // A failed or cancelled run unloads the results read before and shows the part.
    void AfterFormingRun(bool succeeded);
    // After results were shown: the material database edit and the orientation change are taken in.
    void MarkChangesShown();
    // A springback run replaced the springback results on disk: they must be read again.
    void MarkSpringbackResultsUnloaded();

    // The other model state flags.
    void SetHolesFound(bool found) { m_docFlags[kHolesFound] = found; }
    void SetHolesChosen(bool chosen) { m_docFlags[kHolesChosen] = chosen; }
    void SetFldPointShown(bool shown) { m_state[kFldPointShown] = shown; }
    void SetThicknessMeasuring(bool on) { m_state[kThicknessMeasuring] = on; }
    void SetSectionPagesOutdated(bool outdated) { m_state[kSectionPagesOutdated] = outdated; }
    void SetWeldedBlanks(bool present) { m_state[kWeldedBlanks] = present; }
    void SetMeshPresent(bool present) { m_state[kMeshPresent] = present; }
    void SetResultDisplayOn(bool on) { m_state[kResultDisplayOn] = on; }
    // Reads and clears a flag that an edit sets for one reader.
    bool TakeSectionLinesChanged() { return Take(m_state[kSectionLinesChanged]); }
    bool TakeEntityChanged() { return Take(m_docFlags[kEntityChanged]); }
    bool TakeDeckConditions() { return Take(m_state[kDeckConditions]); }
    // A blank-holder or pressure-pad line edit ended: both marks are cleared.
    void ClearLineEditMarks() { m_state[kPressurePadChanged] = m_state[kBlankHolderChanged] = 0; }

    void SetUi(DocumentUi* ui) { m_ui = ui; }
    // The door of the child runs (not owned); null: no child program starts.
    void SetChildRunner(ChildRunner* runner) { m_childRunner = runner; }
    ChildRunner* GetChildRunner() const { return m_childRunner; }
    DocumentUi* GetUi() const { return m_ui; }
    void SetPictureSource(PictureSource* pictures) { m_pictures = pictures; }
    // The paths taken at construction, without the material-database folder:
    // that one is the application's alone (PanelHost::MaterialFolder), which the
    // start-up reads after the document exists and "Materialdatenbasis" changes.
    const ProgramPaths& GetProgramPaths() const { return m_paths; }

    // The framework's document part: path name, title and modified flag.
    bool OnNewDocument() { return true; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    // Fills the project's path members from a model path (the names of
    // projectfiles::kProjectNames); 1 (nothing changed) where the names are
    // too long (ProjectNamesTooLongText).
    int SetProjectFileNames(const std::filesystem::path& modelPath);
    // Why the project of a model path cannot be named, one line; empty where
    // it can. A name the project may put beside the part (stamps, files set
    // aside and the atomic writer's temporary names counted) longer than the
    // folder's file system takes: that name, its length, the limit and the
    // longest stem that fits. Else a path the document keeps longer than
    // kMaxPath: its file name, its length and kMaxPath.
    static std::string ProjectNamesTooLongText(const std::filesystem::path& modelPath);
    // Save As: the project takes the new name (SetProjectFileNames) and so does
    // the document, which the report and the exports' proposals name.
    int NameProjectAs(const std::filesystem::path& path);
    // Resets the per-model state when a new part model is installed.
    void ResetModelState();

    // The prompt bar: panes 0 and 1 of the frame's second status bar.
    void SetStatusText(const std::string& text, int pane);
    void SetStatusTextId(int stringId, int pane);
    void ClearStatusText();
    // What pane 0 or 1 of the prompt bar shows, as the document last set it
    // (the blank's figures while the blank is shown).
    const std::string& StatusText(int pane) const { return m_statusTexts[pane == 0 ? 0 : 1]; }
    // Updates all views (through the frame) with a hint.
    void UpdateAllViews(long hint);
    // Shows a message box with the string-table text of the id; the answer.
    int ShowMessage(int stringId, int style);

    // Settings files and registry values.
    void ReadUnitsFile();
    void ReloadUnitsFile();
    void WriteUnitsFile();
    void ReadMeshGenerationFile();
    void WriteMeshGenerationFile();
    void ReadOptionFile();
    void WriteOptionFile();
    void ReadMeshRepairFile();
    void WriteMeshRepairFile();
    void ResetBackgroundColours();
    void ReadResultRange();
    void WriteResultRange();
    void ReadSmoothingOptions();
    void WriteSmoothingOptions();
    void ReadSmoothingPreview();
    void WriteSmoothingPreview();
    void ApplySmoothingPreview();
    // The smoothing panel's "Anwenden": the developed blank's outline smoothed with the
    // current options (0 done; 1 without a blank, or the smoothing failed).
    int SmoothBlankOutline();
    // What the preferences dialog does after it returned its values into the
    // members: equal gradient colours back to the defaults, view update.
    void ApplyPreferences();

    // Units switch (command 32778): the units dialog, "units.cfg", the displays.
    void OnUnits();
    // The unit system switched to 1 inch or 2 millimetre without the dialog.
    void SetUnitSystem(int units);

    // HTML report.
    // Writes the picture beside the report and the report; reportPath empty
    // asks the user (the project name + "_report.html" proposed). 0 written,
    // 1 cancelled or not written.
    int SaveReport(std::string reportPath = std::string());
    // Stores the notes (apostrophes escaped as the notes dialog does) and empties the extra lines.
    void EditReportNotes(const std::string& notes);
    void FillReportData(ReportData& data);
    ReportData& EnsureReportData();
    // The solver's summary the blank's figures are read from: that of the
    // forming results loaded, where they were read (a Save As leaves them
    // there), else the one beside the project's deck.
    std::filesystem::path SummaryPath() const;
    ReportData* GetReportData() const { return m_reportData.get(); }

    // Forming-limit-diagram data.
    bool BuildFldData();
    void FillFldData(QZVFLDData& data, const QZVMaterial& material);
    void ClearFldData();

    // Orientation and springback positioning.
    void OrientToDirection(double x, double y, double z);
    void RotateByAngles(double a, double b, double c);
    void ResetOrientation();
    void SetSpringbackPickMode(int mode);
    void PickSpringbackPoint(int x, int y);
    // The draw direction the last orientation command turned the part into, in
    // the part's coordinates before that turn, and the elements that face away
    // from it (undercuts, UndercutElements.h); found stays false while no
    // command turned the part.
    struct DrawDirection {
        bool found = false;
        double x = 0.0, y = 0.0, z = 1.0;
        int undercuts = 0;
    };
    DrawDirection m_drawDirection;
    // Copies of the mesh and the process entities for one undo step.
    void BackupMesh();
    // Drops the copy of the last undoable mesh or geometry change: the next
    // undo takes back only what was backed up after it.
    void DeleteMeshBackup();

    // Picking on the mesh and the selection set of the editing tools; without
    // a part model the getters give -1 or 0.
    // A click: 603 after a mesh-node pick (pick kinds below 6), 604 when that
    // pick found no node, else 0. flag and code come from the view's measuring.
    int PickAt(int x, int y, int flag, int code);
    // The displayed result at a window point (y from the bottom) as the view
    // shows it: in the element drawn there nearest the viewer, interpolated
    // from its nodes' values with the element's shape functions (a zone or
    // formability code is its nearest corner's), the thickness beside it the
    // same way; or that no element of the part lies there. The window
    // positions are those of the document's view state.
    struct ResultProbe {
        enum class At { NoResults, OffThePart, Element };
        At at = At::NoResults;
        int element = 0;  // 1-based, at an element
        float value = 0.0f, thickness = 0.0f;
    };
    ResultProbe ProbeResultAt(int x, int y) const;
    void SetSelectionMode(int mode);
    int GetSelectionMode() const;
    void ResetPickBuffer();
    int GetPickKind() const;
    void SetPickKind(int kind);
    void CountPick();
    int GetSelectionState() const;
    void SetSelectionState(int state);
    int FindHolesInMesh();
    void ToggleHoleOfNode(int node);
    int SelectAllHoles();
    int GetHoleCount() const;
    int GetHoleNodeCount(int hole) const;
    int GetHoleNode(int hole, int node) const;
    int IsHoleSelected(int hole) const;
    // The pick-choice dialog's step: an index of 0 or more becomes the current candidate.
    void SetCandidate(int index);
    // The pick-choice dialog over the candidates of the last click.
    void ShowPickChoice(int count);
    void ToggleCandidate();
    void ResetCandidate();
    QZVObject* GetCurrentCandidate() const;
    // Candidates at a window point in the surface geometry; their number.
    int FindPointsAt(int x, int y);
    int FindLinesAt(int x, int y);
    int FindSurfacesAt(int x, int y);
    void SelectAllPoints();
    void SelectAllLines();
    void SetCursorPoint(int x, int y);
    // The selected surfaces (7), lines (8) or points (10).
    std::vector<QZVObject*> GetSelection(int kind) const;
    int GetSelectedPointCount() const;
    int GetSelectedLineCount() const;
    int GetSelectedSurfaceCount() const;
    // A point on the trim loop (kind 12) or inside (kind 13) of the selected
    // surface; 0, or 1 with the message in message.
    int PickTrimCurve(int x, int y, std::string& message);
    int PickSplitLine(int x, int y, std::string& message);

    // Geometry editing tools of the geometry panel (modes 0 to 10 and 15).
    void SetEditTool(int mode);
    // Edge surfaces (mode 9) and sheet sides (mode 10) of a sheet modelled as
    // a solid, with the material thickness as tolerance. The sheet-side
    // choice runs the frame's dialog; the chosen side becomes the selection.
    void SelectEdgeSurfaces(double tolerance);
    void SelectSkinSurfaces(double tolerance);
    std::vector<QZVObject*> GetSkinSurfaces() const;
    int GetSkinSurfaceCount() const;
    void SelectUpperSkin();
    void SelectLowerSkin();
    bool IsUpperSkinSelected() const;
    bool IsLowerSkinSelected() const;
    void SelectSkinSide();
    // After a click that added to the selection: the next pick kind and prompt.
    void AdvancePickPrompt();
    // The candidates of kind 10 points, 8 lines or 7 surfaces at a window
    // point: one is toggled at once, several go to the pick-choice dialog. 0.
    int PickCandidatesAt(int x, int y, int kind);
    // Toggles what lies inside a closed window polygon of (x, y) pairs.
    void SelectInPolygon(const std::vector<int>& polygon);
    // The Apply button: the chosen tool on the selection, after an undo copy
    // of the geometry; the tool's message goes to the prompt bar. True when the
    // tool changed the geometry: an empty selection or a refused tool leaves
    // it, the undo copy, the edited flag and the element sizes as they were.
    bool ApplyEditTool();

    // Process-condition editing and undo.
    void SetActiveEntity(QZVProcessEntity* entity, int pickMode);
    // As SetActiveEntity; pick mode 4 puts the line on the whole outer boundary at once.
    void SetActiveBlankHolder(QZVProcessEntity* entity, int pickMode);
    void SetActiveSectionLine(Polyline* line, int pickMode);
    void RefreshEntityHighlights();
    // A click at a window point on the active entity's line, by the pick mode.
    void EditEntityLineAt(int x, int y);
    // A welded blank's region or material changed, or a welded blank was
    // removed: every element takes the part material again and each active
    // welded blank gives its own to its region, so a region shrunk or removed
    // leaves no elements marked; the deck and the "Material Color" legend follow.
    void WeldedBlanksChanged();
    QZVProcessEntity* GetBlankHolder();
    void SetBlankHoldersActive(bool active);
    void SetDrawBeadsActive(bool active);
    void SetPressurePadsActive(bool active);
    void DeleteEntity(QZVProcessEntity* entity);
    void BackupConditions();
    // A click on the active section line (side 0 part, 1 blank), by the pick mode.
    void EditSectionLineAt(int x, int y);
    void DeleteSectionLine(Polyline* line);
    void BackupSectionLines();
    // The top view for picking the points of an entity of the type given (a
    // pressure pad, a welded blank, a trim area): the frame switches; for a
    // pressure pad the prompt says why, and no other kind shows that prompt.
    void ForceTopView(int entityType);
    // Marks the node of a forming-limit point; false when none matches.
    bool FindNodeByStrains(float minor, float major);
    // Command 32901: back to the copies of the last backup.
    void Undo();
    // Fills all holes of the mesh or the selected ones; 1 failed, 0 done.
    int CloseHoles(bool selectedOnly);
    void EnableUndo();
    void DisableUndo();
    void CancelViewMode();

    // Opening, translation, solving, results, display operations and exports

    // Opening a model by its file type. 0 done, 1 failed: the message shown,
    // and the old model, its file names and its files as they were. A relative
    // path is taken from the current folder and kept absolute.
    int OpenModel(const std::filesystem::path& path);
    int OpenGeometry(const std::filesystem::path& path);
    int OpenMeshOrDeck(const std::filesystem::path& path);
    int ReadProjectDeck(const std::filesystem::path& path, PartModel& model);
    int ReadNastranMesh(const std::filesystem::path& path, int unitState, PartModel& model);
    // The springback deck's trim areas and constraints into the model; 0 read, 1 failed.
    int ReadSpringbackDeck(const std::filesystem::path& path, PartModel& model);
    // The binder deck ("-binder.zvi") as the model's binder; 0 read (the binder
    // present), 1 failed (message shown, the model without a binder).
    int ReadBinderDeck(const std::filesystem::path& path, PartModel& model);
    // Whether the result belongs to the deck: its run's stamp names the deck's
    // content (resultstamp); without a stamp, the node and element counts of the
    // deck's control block against the result file's. DecksMatch compares two
    // decks' counts. False when either file is missing or unreadable.
    static bool ResultMatchesDeck(const std::filesystem::path& deck, const std::filesystem::path& result);
    static bool DecksMatch(const std::filesystem::path& deck, const std::filesystem::path& other);
    // Surface records of a LIN file: 0 none, 1 one, 2 two or more, 3 unreadable.
    static int CheckLinFile(const std::filesystem::path& path);

    // Geometry translator runs, the LIN hand-over to the mesher, clean-up.
    int TranslateGeometry(const std::filesystem::path& path, int inputKind);
    // Writes the geometry into the file as it is told (message 62826 when that
    // fails); Save and Save As go through SaveGeometry and SaveGeometryAs.
    int WriteGeometryFile(const std::filesystem::path& path);

    // Saving the geometry model. Results besides 0 (written) and 1 (not
    // written, the message shown):
    static constexpr int kGeometryKept = 3;    // refused, or not let overwrite a file: nothing written
    static constexpr int kGeometrySaveAs = 4;  // refused, and the user asked to save under another name
    // File Save, and the Yes of the save question on open and close: the
    // geometry into the project's LIN file. The file the geometry was read from
    // is never written over when the model lacks some of what it holds (a
    // surface refused, the blank outline): the user is told what it would lose
    // and may save under another name. A file on disk that this document
    // neither read nor wrote (the user's LIN file beside a CAD part translated
    // anew) is written over only when the user says so.
    int SaveGeometry();
    // Save As of a geometry model: the geometry into the LIN file of the
    // project named by the path the user chose, under the same refusals and
    // the same question as SaveGeometry; the project takes the new names
    // (NameProjectAs) once the file is written. Refused, answered no or failed,
    // nothing is written and the project keeps its names.
    int SaveGeometryAs(const std::filesystem::path& path);
    // Save As of a mesh model: the decks of the project named by the path
    // (WriteDecks, which asks before it writes over a deck of another
    // project); once they stand the project has the new names and its forming
    // results on disk count as not current. The results loaded stay loaded,
    // and the figures shown beside them are read from their own summary until
    // the part is solved again. WriteDecks' code; on any but 0 the project
    // keeps its names and its state.
    int SaveDecksAs(const std::filesystem::path& path);
    // The geometry for the mesher, written by the mesh step before the mesher
    // starts: the part's geometry as it stands, edits included (the pieces the
    // mesh step cut, when it cut them), free points and curves written, to
    // MesherGeometryPath. 0 written or no geometry to write; 1 the file could
    // not be written (message shown, no older file left under its name).
    int SaveEditedGeometry();
    // "velt.lin" in the work folder of the mesher's run (empty before a mesh step made one).
    std::filesystem::path MesherGeometryPath() const;
    // The mesher's message file "velt.msg" of the last mesher run (empty when none ran).
    std::filesystem::path MesherMessageFile() const;
    // The mesher's "velt.dat" of its run becomes the part mesh (read in the
    // geometry's units, elements facing up); 0 done, 1 failed (message shown).
    int ReadMesherOutput();
    void PrepareMeshedModel();
    // The work folder of the last mesher run goes with its work files; it stays
    // while its message file is asked to stay (the reasons a box left to it),
    // until the next mesher run or open.
    void DeleteMesherScratchFiles(bool keepMessages = false);

    // Meshing the part (DocMesh.cpp). MeshPart cuts a copy of the part's
    // geometry for the mesher (subdivided at the smaller size), hands it over
    // with SaveEditedGeometry, runs the mesher between the two element sizes on
    // that file alone, reads its mesh and closes all cut-outs when asked; 0 done,
    // 1 failed or cancelled (message shown, the mesher's run files gone; a
    // geometry that could not be written starts no mesher and keeps the mesh).
    int MeshPart(float minSize, float maxSize, bool closeAllCutouts);
    // The new mesh takes the sizes, the wireframe display and the lighting, and
    // loses any offset; ShowNewMesh then draws it and looks for its holes.
    void InstallNewMesh(float minSize, float maxSize, bool closeAllCutouts);
    void ShowNewMesh();
    const std::vector<std::string>& LastMesherCommand() const { return m_lastMesherCommand; }
    // The mesher's message file ("velt.msg") of the last mesh read, kept before
    // the work files go: its reasons for the surfaces it gave up.
    const std::string& LastMesherMessages() const { return m_lastMesherMessages; }
    // Keeps the text of the mesher's message file of the model folder as the
    // last mesher messages (empty when there is none).
    void KeepMesherMessages();
    // A mesher run that wrote no mesh, in the mesher's own words: the surfaces
    // it gave up and why (from its messages), how it ended, and where its
    // messages are.
    static std::string MeshNotMadeText(const std::string& messages, int exitCode,
                                       const std::filesystem::path& messageFile);
    // The mesher's reasons as a box lists them: the first dozen, then a line
    // counting the rest, which are left to the message file.
    static std::vector<std::string> MesherReasonLines(const MesherMessages& said,
                                                      const std::filesystem::path& messageFile);
    static bool MesherReasonsLeftToFile(const MesherMessages& said);
    // The area of the part's surfaces (mm²) that the mesh's area is measured
    // against: the surfaces as translated and prepared at the open, or as the
    // user's geometry edit left them; 0 when it cannot be evaluated.
    double GeometryArea() const { return m_geometryArea; }
    // Evaluates the area of the part's surfaces as they are now (after the open
    // and after a geometry edit).
    void NoteGeometryArea();

    // The curved binder (DocBinder.cpp); the binder panel keeps its controls and
    // messages and calls these. Results besides 0 (done) and 1 (failed, any
    // message of the document shown):
    static constexpr int kBinderFileUnopenable = 2;  // the file to read cannot be opened
    static constexpr int kBinderMeshFailed = 3;      // the mesher did not mesh the binder
    static constexpr int kBinderMeshUnopenable = 4;  // the mesher's binder mesh cannot be opened
    enum class BinderSurface { Done, NeedsTwoPoints, NotCreated, NotWritten, Unreadable };
    // The binder surface of the type and shape around the part (types other than 2
    // need the two picked points), written as the deck's binder LIN file and read
    // back as the binder geometry.
    BinderSurface GenerateBinderSurface(int type, int shape, bool automaticOffset, double offset);
    int ReadBinderGeometry(const std::string& file);
    // The mesher on the binder surface or geometry (every result outdated first).
    int MeshBinder();
    // Why the last binder step above (generating, meshing, reading the mesh)
    // failed, in the user's words; empty after one that did not.
    const std::string& BinderFailureReason() const { return m_binderFailure; }
    // The mesher's binder mesh: as the display mesh (repaired) and as the binder part.
    int ReadBinderMesh();
    int ReadBinderNastranMesh(const std::string& path);
    int ReadBinderFePart();
    int LoadBinderFromLin(const std::string& file);
    // A binder file of the kind: 1 deck, 2 NASTRAN mesh, 3 LIN (the units asked), 4 IGES.
    int ImportBinder(const std::string& file, int kind);
    // The binder's mesh as a deck (kind 1) or a NASTRAN mesh (2), or its surface
    // model as IGES (3) in the geometry unit; 0 written, else the failure shown.
    int ExportBinder(const std::string& file, int kind);
    void RemoveBinder();
    // After a binder that could not be made or read: what the attempt left (its
    // surface, geometry, a mesh without its part) goes, so that nothing stands
    // for a binder and the next one can be picked; a whole binder stays.
    void DiscardUnmadeBinder();
    // A binder mesh and binder part that the forming deck uses.
    bool HasBinderPart() const;
    // The binder deck "-binder.zvi" from the binder part with the first deck
    // material: 0 written, 8 no binder part, 10 no material, 9 no name, 1 not written.
    int WriteBinderDeckFile();
    // The forming results go with their result file (a binder added or removed).
    void DropFormingResults();
    // The last percentage the mesher's progress showed.
    int LastMesherPercent() const { return m_lastMesherPercent; }

    // Decks and the solver and springback runs.
    // The child runs of the document: the translator, the forming solver and the springback program.
    enum class ChildRun { Translation, Forming, Springback };
    int RunSolver();
    // The part's material from a record of the material library at the
    // thickness given (inches), shown under the name given: the record and its
    // kernel material replace the part's first material. 0 applied, 1 no part,
    // 2 the part has this material at this thickness already.
    int ApplyMaterialRecord(const MaterialRecord& record, float thickness, const std::string& name);
    // The forming run of the result commands, desktop and headless alike: the
    // solve (RunSolver: the decks written, the solver run; the frame passes its
    // own step), and when it succeeded every change taken in (the results then
    // count as current); a failed run leaves every result outdated. The solve's
    // code (kNoMaterial without a material).
    int RunForming(const std::function<int()>& solve = {});
    // The forming results brought up to date and read: RunForming when they
    // are not current, then LoadResults. 0 the results are current and loaded; kDeckKept as WriteDecks;
    // kPartInPieces as RunSolver.
    int UpdateFormingResults();
    // WriteDecks' code when the deck on disk was not written by this document
    // and the user did not let it be replaced (without a user: never).
    static constexpr int kDeckKept = 3;
    // The last solve or writing of the decks stopped because the user kept the
    // files on disk that the project had not written ("Nein" to replacing them).
    bool DeckKept() const { return m_deckKept; }
    // RunSolver's code for a part of separate pieces (PartPieces), which it
    // does not develop: the message named the pieces.
    static constexpr int kPartInPieces = 4;
    // RunSolver's code for active process conditions that the deck would leave
    // out (a holder or bead without a line, a pad without elements): the message
    // named them and points to the process conditions, where they are set.
    static constexpr int kConditionsLeftOut = 5;
    // The code of a step that did not start because another run holds the
    // project (the message named it; see HoldProject).
    static constexpr int kProjectInUse = 6;
    // The project taken for a run (ProjectLock, beside the project's files):
    // while this document holds it, another run of the project, in this
    // program or another, on this machine or another sharing the folder, is
    // told the project is in use and writes nothing. The decks and the solver
    // and springback runs take the open project for their time, unless the
    // document holds it already; drevanto_headless holds its part's project
    // through its whole job (HoldProject with the part's path, before the open).
    // 0 held (or no mark can be made there: nothing to keep apart), kProjectInUse
    // with the message shown.
    int HoldProject(const std::filesystem::path& model);
    void ReleaseProject();
    // The open project taken for one run of the document, let go when the run
    // ends: took tells whether this run took it (false where the document or
    // an enclosing run holds it, or no mark can be made). 0, or kProjectInUse
    // with the message shown.
    int TakeProjectForRun(bool& took);
    void EndProjectRun();
    // Whether every project this document and its runs hold is still theirs:
    // 0, or kProjectInUse with the message shown where another run took one
    // over (this run had not renewed its mark for a while: it was stopped, or
    // the folder out of reach). A run checks it before it writes the project's
    // files, and writes none once it failed.
    int ProjectStillHeld();
    // RunSolver's code for an active welded blank the deck cannot carry as
    // drawn (WeldedBlanksLeftOut: a region without material, points on no
    // element of the part): the message named it and points to the welded
    // blanks, where its material and its points are chosen.
    static constexpr int kWeldedBlanksLeftOut = 7;
    // Writes the decks; the results on disk stay when they were solved from a
    // deck of the same content as the one written (resultstamp), else they go.
    int WriteDecks();
    int WriteFormingDeck();
    int WriteSpringbackDeck();
    // What writing the decks now writes as the forming deck, and what becomes
    // of the forming results on disk: they stay (solved from that very
    // content), are stamped for the new deck (solved from the deck on disk,
    // which it repeats but for its section lines; or solved before results had
    // a stamp from a deck that comes out as it was), or go. Throws the deck
    // writer's exceptions.
    struct DeckSave {
        enum class Results { Stay, Restamp, Go };
        std::string formingText;
        Results results = Results::Stay;
    };
    DeckSave PlanDeckSave();
    // The files writing the decks now deletes, of those on disk (the results
    // of another deck, a former binder's files), with the stamps it removes.
    std::vector<std::filesystem::path> FilesWritingTheDecksDeletes();
    // The text of the forming or springback deck as writing it now writes it
    // (the part's materials and analysis control prepared for it), with its
    // data where asked. Throws the deck writer's exceptions.
    std::string FormingDeckText(QZVZviData* data = nullptr);
    std::string SpringbackDeckText(QZVZviData* data = nullptr);
    // Says that a deck could not be written, with the deck writer's reason.
    void ShowDeckUnwritable();
    // The solver on the binder deck when the binder deck or its results are
    // outdated: 0 done or nothing to do, 1 no deck material, else the binder
    // run's code. A failed run keeps the previous binder results (the user is
    // told) and leaves the binder flags outdated.
    int RunBinderPreRun();
    // A monitored child run in its work folder (the current folder without
    // one): 0 the child ended by itself or by a signal, its exit code (256 +
    // signal after a signal) in exitCode; 1 the user cancelled it (its work
    // folder removed, then the cancel said); kRunErrorReported the solver's console reported
    // an error (the child terminated, its work folder kept for the reason in
    // its summary; nothing said yet); -1 it could not be started. The console's
    // last part is kept (TranslatorOutput, SolverOutput).
    int RunChildProgram(const std::vector<std::string>& argv, ChildRun run, int* exitCode = nullptr,
                        WorkFolder* work = nullptr);
    static constexpr int kRunErrorReported = 2;
    // Says that the program (the sentence's subject, "Der Solver") was ended
    // by the signal, named as the system names it ("SIGSEGV").
    static std::string EndedBySignalText(const std::string& program, int signal);
    // "... wurde abgebrochen!" of the run's kind.
    void ShowRunCancelled(ChildRunner::Kind kind) const;
    int RunSpringbackSolver();
    // The results of the forming deck (with the springback result) and the
    // binder's files, as deleting them deletes them.
    std::vector<std::filesystem::path> FormingRunFiles() const;
    std::vector<std::filesystem::path> BinderRunFiles() const;
    void DeleteRunFiles();
    void DeleteBinderRunFiles();

    // The project's files beside the part (DocProjectFiles.cpp). A step writes
    // or deletes a file under the project's names only when the file is not
    // there, is the project's own (the deck by its stamp, any other file by the
    // fingerprint the project recorded in the deck's stamp when it wrote it), or
    // the user let it be replaced: one rule for the deck, the run files, the
    // springback and binder files and the headless program's exports.
    // Every file the runs write or delete under the project's names beside the
    // deck: the run files, the debug file, the steps' results, the binder's LIN file.
    std::vector<std::filesystem::path> ProjectRunFiles() const;
    // The exports drevanto_headless writes beside the part under the project's
    // names: the blank's IGES and DXF, the results' NASTRAN, the HTML report and
    // its picture, the printed report.
    struct HeadlessExports {
        std::filesystem::path blankIges, blankDxf, resultsNastran, report, reportPicture, printedReport;
        std::vector<std::filesystem::path> All() const
        {
            return {blankIges, blankDxf, resultsNastran, report, reportPicture, printedReport};
        }
    };
    HeadlessExports HeadlessExportFiles() const;
    // The files a solve writes or deletes: the decks, the run files, the debug
    // file, the steps' results.
    std::vector<std::filesystem::path> SolveFiles() const;
    // The results of the development's steps the solver writes beside the
    // deck where the deck asks for them (control slot 29): "<stem>Step1.zvo"
    // and "<stem>Step2.zvo", up to "<stem>Step4.zvo" with slot 8 set.
    std::vector<std::filesystem::path> StepFiles() const;
    // Whether the files may be written or deleted: each is absent or the
    // project's own, or the user says yes to the one question naming those that
    // are not (recorded as the project's then). A file an earlier version's
    // runs may have written, kept apart when the project was taken over and
    // unchanged since, is set aside under a name that says so (said once)
    // instead. False: none of them is to be touched; KeptFiles() names those
    // that were not the project's, or could not be set aside.
    bool MayReplaceProjectFiles(const std::vector<std::filesystem::path>& files);
    const std::vector<std::filesystem::path>& KeptFiles() const { return m_keptFiles; }
    // Those of KeptFiles that begin as the program writes such files but have
    // no stamp (neither the deck nor the result has one): nothing shows for
    // which part they were written.
    const std::vector<std::filesystem::path>& KeptUnstampedFiles() const { return m_keptUnstampedFiles; }
    // The files as they now stand are the project's (a file not there is dropped).
    void RecordProjectFiles(const std::vector<std::filesystem::path>& files);

    // Results and the displayed result.
    int LoadResults();
    // The forming results read into the part model go (the blank, the result
    // tables, the result model); the files stay.
    void UnloadFormingResults();
    int SetDisplayType(int type);
    void ShowPart();
    int ShowBlank();
    int ShowPartAndBlank();
    int ShowResult(int quantity);
    int RedrawResult();
    // The springback result (".spo") on the springback working part; 0 loaded
    // (or already), else the reader's status (its message shown).
    int LoadSpringbackResults();
    // Springback display node = part node + scale x (springback node - part node).
    void SetSpringbackScale(float scale);
    // Moves of the springback result part (angles in degrees); 0 done, 1 no
    // part model or the part model refused.
    int MoveSpringbackPart(double dx, double dy, double dz);
    int RotateSpringbackPart(double ax, double ay, double az);
    int AlignSpringbackPart();
    // The springback result part as NASTRAN; 1 without part model or for a name
    // not ending in "nas", else the part model's result.
    int ExportSpringbackMesh(const std::filesystem::path& path);

    // Display rebuilds and mesh operations.
    // The result values that follow from the materials' forming limits
    // (safety margin, forming zone, formability) and the safety margin's data
    // range computed again, after the limits were edited.
    void UpdateFormingLimitResults();
    void UpdateMeshDisplay();
    void UpdateSpringbackDisplay();
    void UpdateBinderDisplay();
    // The prompt for the active entity's line and the pick mode, in pane 0.
    void ShowConditionPrompt();
    void ComputeViewExtents();
    int FindHoles();
    int RepairMesh();
    // The automatic orientation: the part turned into the mean direction of its
    // element normals (kept in an active symmetry plane), as OrientToDirection turns it.
    void OrientOptimal();
    int GetMaterialThickness(float& thickness);

    // Exports: 0 written; otherwise not written (see DocExport.cpp).
    int ExportBlankIges(const std::filesystem::path& path, int formatCode, int orientationCode, int cutCode);
    // With smoothing on, the smoothed outline (3: the smoothing made none);
    // the IGES export writes every loop, the DXF export the outer loop.
    int ExportBlankDxf(const std::filesystem::path& path);
    int ExportResults(const std::filesystem::path& path);
    int SavePicture(const std::filesystem::path& path, int option);

    // The smoothing settings the part model's outline smoothing refers to,
    // made from m_smoothingOptions before each smoothing.
    std::shared_ptr<class SmoothingSettings> m_outlineSettings;
    // The file the current model was opened from: no clean-up deletes it.
    std::filesystem::path m_openedPath;
    // Where the part's file was revised (or removed) since the open read it
    // (a part, not a deck this project writes itself): the caution that the
    // results belong to the part as it was opened, to confirm; else empty.
    std::string PartChangedCaution() const;
    // The cautions of a run's results: the solver's, and the part revised
    // since the open among them.
    std::vector<ResultCaution> RunCautions(const SolverRunNotes& notes) const;

private:
    // The part's file as the open read it (none for a deck opened), and the
    // fingerprint of its content then (DocPartChanged.cpp).
    std::filesystem::path m_partAsOpened;
    std::string m_partPrint;
    // Whether the deck on disk is the project's: the deck this document read or
    // last wrote, or its stamp says it was written from the project's model
    // (m_deckModel).
    bool IsOwnDeckOnDisk();
    // Which model the deck on disk was written from (see resultstamp::OwnerOf):
    // the deck this document read or last wrote is this model's.
    resultstamp::DeckOwner DeckOnDiskOwner();
    // Whether the files the deck's stamp records were written for a part of
    // this name elsewhere (the stamp names it, or the deck on disk is of it).
    bool RecordIsOfModelElsewhere();
    // Moves each file aside beside itself with its stamp ("part.sum" to
    // "part.sum.earlier"), replacing none, and says where (note: its heading
    // with the lines "<file> → <new name>"); false with those that could not be
    // moved in m_keptFiles (said why).
    bool SetAsideFiles(const std::vector<std::filesystem::path>& files,
                       const std::function<std::string(const std::string& lines)>& note);
    // Deletes those of the files that are the project's; a file of the user's stays.
    void DeleteProjectFiles(const std::vector<std::filesystem::path>& files);
    // Those of the files that DeleteProjectFiles deletes: there, and the project's.
    std::vector<std::filesystem::path> OwnProjectFiles(const std::vector<std::filesystem::path>& files);
    // Moves a run's outputs from its work folder to the project's names (the
    // last given last); a file the run did not leave goes from the project, as
    // a file of an earlier run. 0, or 1 with the reason.
    int TakeRunOutputs(const std::filesystem::path& work, const std::vector<std::filesystem::path>& files,
                       std::string& reason);
    // After an open: a project of an earlier version (stamps of the old form,
    // none at all, or run files not recorded) is taken as it stands where its
    // files show it to be the project's, stamped anew, and said once.
    void TakeEarlierProject();
    // A deck and result without stamps are taken once the part is meshed as the
    // deck's mesh is (at the end of each mesh while the open left them waiting).
    void TakeUnstampedProjectOfMesh();
    // The run files and exports beside the deck taken as the project's, stamped
    // anew, and said where `said` names why.
    void TakeProjectFiles(const DocMessage* said);
    // The solver's debug file beside the deck.
    std::filesystem::path DebugFile() const;
    // The files of the table's group (projectfiles::kProjectNames) beside the part, in its order.
    std::vector<std::filesystem::path> ProjectFilesOf(projectfiles::Group group) const;
    std::vector<std::filesystem::path> m_keptFiles, m_keptUnstampedFiles;
    // The last part of the solver's console of the last run.
    std::string m_solverOutput;
    // The model file the project's deck is written from: the model opened, or
    // for a deck opened, the model the deck's stamp names (else the deck).
    std::filesystem::path m_deckModel;
    // The fingerprint of the deck as this document read or last wrote it
    // (empty: the deck on disk, if any, is not the document's).
    std::string m_ownDeckPrint;
    // Where the part's geometry was read from: the named states of a geometry open.
    enum class GeometryOrigin {
        None,              // no geometry model (a mesh or a deck)
        LinFile,           // the LIN file opened
        Twin,              // the LIN file beside the CAD file opened, its translation as the file stands
        TranslationApart,  // a translation of the open's own, read from its work folder: the LIN file
                           // beside the CAD file is the user's (not written by this program for this
                           // file, or changed since) and stays as it is
    };
    struct GeometryFile {
        GeometryOrigin origin = GeometryOrigin::None;
        std::filesystem::path read;               // the LIN file read
        std::vector<std::string> lacks;           // what of it the model lacks, one line each
        std::filesystem::path cad;                // the CAD file opened
        std::string cadPrint;                     // the fingerprint of its content as translated
        std::vector<std::string> translatorCounts;  // the translator's lines counting what it wrote and left out
        bool savedGeometry = false;               // the twin holds geometry the user saved over the translation
        std::string note;                         // names the LIN file beside that was not read
        // What the LIN file read lacks of the part's translation, or holds
        // otherwise, while nothing shows it to be the user's saved geometry.
        std::vector<std::string> losses;
    };
    GeometryFile m_geometryFile;
    // The fingerprint of the project's LIN file as this document read or last
    // wrote it (empty: the file on disk, if any, is not the document's).
    std::string m_ownLinPrint;
    // A CAD file's geometry as LIN (DocTranslate.cpp): the LIN file of its stem
    // beside it while its stamp holds for the file as it stands, else a
    // translation, put beside it where no file of the user's stands there (a
    // STEP file converted to IGES in the work folder first); the source says
    // which, with the translator's count lines. kind becomes IGES for a STEP file
    // converted. 0, or 1 with the message shown.
    int TranslateBeside(const std::filesystem::path& cad, int& kind, GeometryFile& source,
                         std::unique_ptr<WorkFolder>& work,
                         const std::function<bool(const std::filesystem::path&)>& takeIgesUnits);
    // Writes the LIN file's translation stamp for the CAD file of the source,
    // after the file was written (translated, the open's prepared geometry, a Save).
    void StampTwinFor(const GeometryFile& source, const std::filesystem::path& twin);
    int SaveGeometryTo(const std::filesystem::path& target);
    // Whether the target may be written by Save and Save As: it does not
    // exist, it is the file opened or read, this document wrote it last, or
    // the user says so.
    bool MayWriteGeometry(const std::filesystem::path& target);
    // The folder of the last mesher run (the part's or the binder's), its
    // input and work files in it; null when none stands.
    std::unique_ptr<WorkFolder> m_mesherWork;
    // A new work folder for a mesher run, the last one's gone; null with the
    // message shown when it cannot be made.
    WorkFolder* NewMesherWork();
    // The project this document holds (HoldProject), or null; the projects its
    // runs took (TakeProjectForRun), the innermost last.
    std::unique_ptr<ProjectLock> m_projectHold;
    std::vector<std::unique_ptr<ProjectLock>> m_runHolds;
    bool HoldsProject(const std::filesystem::path& folder, const std::string& stem) const;
    // Takes the project of that folder and stem into hold (left null where no
    // mark can be made); 0, or kProjectInUse said.
    int TakeProject(const std::filesystem::path& folder, const std::string& stem, std::unique_ptr<ProjectLock>& hold);
    bool m_deckKept = false;  // the last WriteDecks kept the deck on disk (kDeckKept)
    // Save As: the project under the names of the path while write runs; write's
    // code, and on any but 0 the project's names as they were. 1 with the
    // message unnamed when the path gives names too long.
    int WriteUnderNewName(const std::filesystem::path& path, const DocMessage& unnamed,
                          const std::function<int()>& write);
    // The solver's summary of the forming results loaded (empty: none loaded).
    std::filesystem::path m_loadedSummary;
    // What an open or a Save As changes before it knows whether it succeeds.
    struct ProjectState {
        int inputKind = kInputNone;
        int geometryUnits = 1;
        int meshUnits = 1;
        unsigned char repairOnLoad = 1;
        std::filesystem::path linPath, workLinPath, deckPath, folder, binderLinPath;
        std::string stem, ownDeckPrint;
        std::array<std::filesystem::path, kRunFileCount> runFiles;
    };
    ProjectState SaveProjectState() const;
    void RestoreProjectState(const ProjectState& state);
    // A binder deck's mesh as the model's binder part and binder display mesh;
    // 0 read, 1 not read (the model's binder as it was).
    int LoadBinderDeck(const std::filesystem::path& path, PartModel& model);
    // A binder mesher run that failed with the code (RunMesher's) on the
    // geometry: the mesher missing, or the mesher's own reasons.
    std::string BinderMeshFailureText(int code, const std::filesystem::path& geometry) const;
    // The binder run files of the project go, all but the file imported.
    void ForgetBinderResults(const std::filesystem::path& imported);
    // The solver on the binder deck in a private folder of the project's; the
    // project's binder files are replaced only by a run that left a result.
    int RunBinderSolver();
    void InstallModel(std::unique_ptr<PartModel> model);
    // After an open: condition lines traced again over the mesh, lines of no
    // entity to the section lines, the entity displays rebuilt.
    void RebuildConditionTopology();
    // The outline smoothing's settings from the document's options.
    void PrepareOutlineSmoothing();
    int ExportSmoothedBlankIges(const std::filesystem::path& path, int formatCode, int orientationCode, int cutCode);
    void StoreMeshCounts();
    // After the part mesh changed: the finite-element part follows it with the
    // part material, and the results and blank of the old mesh go.
    void TakeNewMesh();
    void RefreshDisplayOf(DisplayMesh* mesh);
    // A NASTRAN mesh file read in the unit state's length unit; null when it
    // cannot be read (the message shown).
    std::unique_ptr<DisplayMesh> ReadMeshFile(const std::filesystem::path& path, int unitState);

public:

    // Members, in the order the frame, the view and the panels know them.
    int m_geometryPanel = 0;
    // Whether the surface geometry is the one its file holds: the closing and the
    // next open ask to save it only when it differs.
    FileVersionState m_geometryState;
    // Whether the part's set-up (materials and gauges, welded blanks, process
    // and springback conditions, section lines, orientation, mesh) is the one
    // the project's deck holds: read with the deck, written with the decks.
    // Every change of it goes through MarkDeckEdited; an undo is a change too.
    FileVersionState m_deckState;
    int m_polygonSelection = 0;
    int m_inputKind = kInputNone;
    int m_closeCutouts = 0;
    unsigned char m_closing = 0;
    int m_viewRefitRequest = 0;
    int m_viewResetRequest = 0;
    float m_appliedMeshOffset = 0.0f;
    int m_undoKind = 0;  // 0 none, 1 geometry edit, 2 holes closed, 3 mesh offset
    float m_materialThickness = 0.0f;
    // The thickness measured between two picked surfaces (inches); -1.0 when none.
    float m_measuredThickness = -1.0f;
    std::string m_materialName;
    int m_geometryUnits = 1;  // 1 inch, 2 millimetre
    int m_meshUnits = 1;
    int m_units = 1;
    // Display and export options ("QZVOption.cfg"); -1 until read.
    int m_exportFormat = -1;       // 0 surface, 1 outline, 2 both
    int m_includeStandardCut = -1;
    int m_exportOrientation = -1;  // 0 draw direction, 1 as read
    int m_openFileType = -1;       // 0..4
    int m_smoothShading = -1;
    int m_gradientBackground = -1;
    int m_animationOff = -1;
    int m_strainMeasure = -1;      // 0 engineering per cent, 1 logarithmic
    std::array<int, 2> m_spareInts{};
    float m_backgroundTop[3] = {};
    float m_backgroundBottom[3] = {};
    float m_overlayColour[3] = {1.0f, 1.0f, 1.0f};
    int m_printScaleNumerator = -1;
    int m_printScaleDenominator = -1;
    int m_spare23 = 0;
    float m_springbackScale = -1.0f;
    int m_resultQuantity = 0;
    ViewState m_viewState;
    std::array<double, 6> m_viewExtents{};
    int m_unitIndex = 0;  // the units dialog's index: 0 inch, 1 millimetre
    std::filesystem::path m_mesherPath;
    std::filesystem::path m_solverPath;
    std::filesystem::path m_linPath;
    std::filesystem::path m_workLinPath;
    std::filesystem::path m_deckPath;
    std::array<std::filesystem::path, kRunFileCount> m_runFiles;
    std::string m_stem;
    std::filesystem::path m_folder;  // with the trailing separator
    std::filesystem::path m_binderLinPath;
    std::unique_ptr<PartModel> m_partModel;
    std::unique_ptr<SceneRenderer> m_renderer;
    std::array<int, 4> m_viewPointerState{0, 0, -1, -1};
    std::vector<std::unique_ptr<QZVFLDData>> m_fldData;
    // The forming-limit window: its current material, its material pages and node state.
    int m_fldMaterial = 0;
    int m_fldMaterialPages = 0;
    int m_fldNodeState = 0;
    QZVProcessEntity* m_activeEntity = nullptr;
    Polyline* m_activeSectionLine = nullptr;
    int m_spare44 = 0;
    int m_pickMode = 5;
    std::array<int, 2> m_conditionSelectors{};
    int m_sectionLineSide = 0;
    int m_springbackPanelState = 0;
    int m_springbackPickMode = 3;  // 0 add, 1 remove alignment points, 2 pivot, 3 none
    unsigned char m_springbackPanelFlag = 0;
    MeshRepairSettings m_repairSettings;
    MeshCheckCounts m_checkCounts;
    unsigned char m_repairOnLoad = 1;
    std::array<int, 4> m_meshDisplay{1, 1, 1, 1};  // free nodes, free edges, shrink, surfaces
    OutlineSmoothingOptions m_smoothingOptions;
    OutlinePreviewOptions m_smoothingPreview;

    // The report data of the current part model and the mesh copy of the last
    // undoable mesh change; both go with the part model.
    std::unique_ptr<ReportData> m_reportData;
    std::unique_ptr<DisplayMesh> m_meshBackup;
    // The part's turn when the mesh copy was taken: the undo of a turn gives both back.
    std::array<double, 16> m_meshBackupOrientation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The surface geometry before the last applied edit tool.
    std::unique_ptr<SurfaceModel> m_geometryBackup;
    int m_geometryBackupVersion = 0;  // the geometry state's version of the backup
    // The preview switches as the smoothed-outline display reads them.
    std::unique_ptr<SmoothingPreviewSettings> m_previewSettings;
    // What the view shows and how (display type and style, the result item,
    // lighting, colours); made with each part model, read by the view and the
    // report. Never null.
    std::unique_ptr<DisplaySettings> m_displaySettings;

private:
    // The part's set-up changed since the forming results on disk were solved.
    bool FormingSetUpChanged() const;
    // After a rotation of the part model: mesh orientation, finite-element
    // part, display and the view's refit.
    void FinishRotation();
    // The finite-element part again from the changed mesh
    // (PartModel::RebuildFromMesh): the entities and lines go with the old
    // part, and so do the document's pointers to them.
    void RebuildPartFromMesh();
    // The direction the viewer looks along in model coordinates (the
    // model-view matrix's third column); components under 0.00001 count as 0.
    void GetViewDirection(double view[3]) const;
    // The undo-available flag after a section-line backup: on while section lines exist.
    void UpdateSectionLineUndo();
    // Undo of an applied edit tool: the geometry's copy back; false without one.
    bool UndoGeometryEdit();

public:
    // Losses of geometry between the opened file and the mesh.
    // What the last open and mesh read lost of the part's geometry, one line each; empty when nothing was lost.
    const std::vector<std::string>& GetGeometryLosses() const { return m_geometryLosses; }
    // What the last open read otherwise than the part's geometry file says, losing
    // nothing (a record without geometry passed over), in the reader's words.
    const std::vector<std::string>& GetGeometryNotes() const { return m_geometryNotes; }
    // What the solver noted of the forming results loaded, from the summary of
    // their run (a blank whose outline is pinched), each "Kolvex: ..."; none
    // while no forming results are loaded.
    std::vector<std::string> GetResultNotes() const;
    // Each entity the translation of the open left out, named with why in the
    // translator's words (its "LEFT OUT:" lines); the losses count them.
    const std::vector<std::string>& GetTranslatorReasons() const { return m_translatorReasonLines; }
    // The part of the meshed area under which a mesh counts as short of its geometry.
    static constexpr double kMeshAreaShortfall = 0.03;

private:
    // The losses the translator's console names (a translation of the open), or
    // else the hidden surfaces of the LIN file read without one.
    void NoteTranslatorLosses(const std::string& console);
    // The translator's console lines that NoteTranslatorLosses counts, as printed.
    static std::vector<std::string> TranslatorCountLines(const std::string& console);
    // What the model lacks of the LIN file it was read from, one line each: the
    // records and surfaces the reader did not take, and what the model leaves out.
    static std::vector<std::string> WhatTheModelLacks(const LinReadReport& read);
    void NoteHiddenSurfaces(const std::filesystem::path& lin);
    // What the read of the LIN file lost (one line of the losses each) and its notes.
    void NoteLinReading(const LinReadReport& read);
    // The notes of the open in one information box; nothing when none.
    void ShowGeometryNotes();
    // The mesher's notes of its last run in one information box; nothing when none.
    void ShowMesherNotes();
    // Notes in one information box under the heading that says no geometry is
    // missing, or, while a loss of the part stands, under the other.
    void ShowNotes(const std::vector<std::string>& notes, const DocMessage& nothingMissing,
                   const DocMessage& besideLosses);
    // True when every surface the open found is hidden, so nothing is left to read.
    bool AllSurfacesHidden() const;
    // After a mesh read: the mesher's skipped surfaces ("velt.msg") and the meshed
    // area (square inches) against the geometry's; the lines of an earlier mesh go.
    void NoteMesherLosses(double meshArea);
    // After a mesh read: the mesh check on the part's mesh as the mesher wrote
    // it (its counts kept for the mesh panel's list); the places where the mesh
    // is not joined are lines of the losses: nodes lying on another element's
    // side (hanging nodes), edges of more than two elements two of which lie on
    // each other. A check that fails is named as such.
    void NoteMeshCheckFindings();
    // After a mesh repair: each piece of the mesh the repair deleted, with its
    // elements, area and box in the user's units, is a line of the losses.
    void NoteDroppedPieces(const std::vector<MeshPiece>& dropped);
    // The area (mm²) of the surfaces the mesher left out as a second record of
    // a surface it meshed (copiesLeftOut), by the surfaces the mesher read: the
    // pieces the mesh step wrote, or the model's (0 where the LIN file it read
    // holds hidden surfaces the model does not).
    double CopiesLeftOutArea(const MesherMessages& said);
    // The losses from index first on in one message box of the style; nothing when none.
    void ShowGeometryLosses(std::size_t first, int style);

    std::vector<std::string> m_geometryLosses;
    std::vector<std::string> m_geometryNotes;
    // A deck beside the part without any stamp, its result solved from it: the
    // project's only where the part meshes to the deck's mesh.
    enum class UnstampedDeck { None, AwaitingMesh };
    UnstampedDeck m_unstampedDeck = UnstampedDeck::None;
    // The mesher's reasons for the surfaces it could not mesh, shown under
    // the line counting them (at m_notMeshedLine of the losses); headless
    // names them on lines of their own.
    std::vector<std::string> m_mesherReasonLines;
    std::size_t m_notMeshedLine = static_cast<std::size_t>(-1);
    // The translator's names of what it left out, shown under its counts (the
    // losses' line at m_translatorReasonsAfter).
    std::vector<std::string> m_translatorReasonLines;
    std::size_t m_translatorReasonsAfter = static_cast<std::size_t>(-1);
    // What the mesher's last run read otherwise than the geometry it was given
    // says, losing nothing (a loop's ends joined), in its words.
    std::vector<std::string> m_mesherNotes;
    // Some of those reasons stand only in the mesher's message file, which is
    // then kept beside the part.
    bool m_keepMesherMessageFile = false;
    // How many of the losses the open found (the mesh reads' follow).
    std::size_t m_openLosses = 0;
    // Surfaces the open found hidden, and of how many.
    int m_hiddenSurfaces = 0, m_surfacesFound = 0;
    // The console of the last translator run.
    std::string m_translatorOutput;
    // The prompt bar's panes as the document last set them.
    std::array<std::string, 2> m_statusTexts;

    static bool Take(unsigned char& flag)
    {
        const bool was = flag != 0;
        flag = 0;
        return was;
    }

    // The model state flags; tests reach them through DocTestAccess (app/shell/tests).
    friend struct DocTestAccess;
    std::array<unsigned char, kDocFlagCount> m_docFlags{};
    std::array<unsigned char, kStateFlagCount> m_state{};
    // Per part model: a new model starts with none outdated.
    std::array<bool, kOutdatedCount> m_resultOutdated{};

    ProgramPaths m_paths;
    DocumentUi* m_ui = nullptr;
    ChildRunner* m_childRunner = nullptr;
    std::vector<std::string> m_lastMesherCommand;
    std::string m_lastMesherMessages;
    // Why the deck writer failed last (its exception's words); empty when it said nothing.
    std::string m_deckWriteFailure;
    // The mesher's last run read the model's surfaces as the mesh step wrote them.
    bool m_mesherReadModel = false;
    // Those surfaces: the part's geometry cut into the pieces the mesher meshed
    // (its surface numbers count them); null where the mesh step wrote none.
    std::unique_ptr<SurfaceModel> m_meshedGeometry;
    std::string m_binderFailure;
    bool m_resultsOnBinder = false;
    std::vector<ResultCaution> m_loadedCautions;
    double m_geometryArea = 0.0;
    int m_lastMesherPercent = 0;
    PictureSource* m_pictures = nullptr;
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
};
