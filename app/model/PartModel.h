#pragma once

#include "AnalysisControl.h"
#include "DisplayRecords.h"
#include "MeshPiece.h"
#include "LocalFrame.h"
#include "PtrVector.h"
#include "QZVPoint3D.h"
#include "QZVZviData.h"
#include "ResultRecords.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BinderLine;
class BinderModel;
class DiagramData;
class DisplayMesh;
class EntityDisplayRecord;
class MaterialList;
class MeshCheckCounts;
class MeshRepairSettings;
class Polyline;
class QZVFEModel;
class QZVMappedPointTable;
class QZVMaterial;
class QZVNode;
class QZVElement;
class QZVProcessEntity;
class QZVProcessEntityList;
class QZVZviData;
class QZVZvoData;
class ResultData;
struct RunInfo;
class SelectionSet;
class SmoothResultChain;
class SmoothingSettings;
class SurfaceModel;
struct ViewState;

// Message ids and texts of the part model.
inline constexpr int kMsgResultsUnreadable = 62867;
inline constexpr const char* kTextResultsUnreadable =
    "Fehler beim Einlesen der Ergebnisse. Ergebnisse können nicht dargestellt werden!";

inline constexpr int kMsgMeshRepairFailed = 62819;
inline constexpr const char* kTextMeshRepairFailed = "Fehler bei Netzreparatur!";

inline constexpr int kMsgBinderLinesInvalid = 63032;
inline constexpr const char* kTextBinderLinesInvalid =
    "Niederhalterlinien sind ungültig, bitte selektieren Sie noch einmal!";

// The desktop program's model of one part: the part mesh and its
// finite-element twin, the deck materials, the process entities with their
// condition lines, the orientation, the analysis control, the results of the
// last solver run and the developed blank. Owns every pointer member.
class PartModel {
public:
    PartModel();
    PartModel(const PartModel&) = delete;
    PartModel& operator=(const PartModel&) = delete;
    virtual ~PartModel();

    // Members made on first use.
    QZVFEModel* GetFePart();
    QZVProcessEntityList* GetEntities();
    std::vector<Polyline*>& GetConditionLines() { return m_conditionLines; }

    // Reads a forming deck (mesh, materials, entities, lines, orientation,
    // control and mesh-generation values). 0 done; 1 failed with the model
    // unchanged and the reason in GetLastError().
    int LoadDeck(const std::filesystem::path& path);
    // Writes the forming deck of the model (atomically); 0 done, 1 failed.
    int WriteDeck(const std::filesystem::path& path);
    // Completes the analysis control before a deck is written.
    void PrepareAnalysisControl();
    // From the plain contents of a deck: the run info, the control, the mesh
    // (oriented consistently), the head material record, the orientation and
    // the mesh-generation values. 0 done; 1 out of memory, or the elements
    // cannot be oriented consistently (the new mesh stays).
    int LoadFromZviData(const QZVZviData* data);
    // The springback deck's mesh becomes m_feSpringback; its trim areas and
    // constraints become trim areas and springback constraints of the part.
    // 0 done, 1 failed (the reason in GetLastError()).
    int ReadDeckConditions(const std::filesystem::path& path);
    void CreateRunInfo();
    // The deck the next run reads (the first one is kept as well); 0, 1 out of memory.
    int SetRunFileName(const std::string& name);
    // The head material record has friction, thickness, tensile strength and
    // yield stress of at least 0.00001.
    bool HasValidMaterial() const;
    // What the head material record lacks of those four values, as the
    // material-database editor names them ("Dicke", "Zugfestigkeit (oder K
    // und n)", "Streckgrenze", "Reibung"); all four without a material record,
    // none when it is valid.
    std::vector<std::string> MissingMaterialValues() const;
    // Moves the nodes of the existing blank to the blank positions of the results.
    void UpdateBlankPart();

    // Lists made on first use (the lists always exist) and their deletion.
    std::vector<Polyline*>& EnsureConditionLines() { return m_conditionLines; }
    std::vector<Polyline*>& EnsureSectionLines() { return m_sectionLines; }
    std::vector<Polyline*>& EnsureBlankSectionLines() { return m_blankSectionLines; }
    int GetSectionLineCount() const { return static_cast<int>(m_sectionLines.size()); }
    void DeleteEntities();
    void DeleteConditionLines();
    void DeleteOrientationLines() { SetOrientationLines({}); }
    void DeleteBlankSectionLines();

    // Bounding box of what is shown and its centre.
    void ResetBoundingBox();
    // Requires m_mesh.
    void ComputeMeshBoundingBox();
    void SetBoundingBox(const QZVPoint3D& min, const QZVPoint3D& max);
    // Requires m_geometry.
    void ComputeGeometryBoundingBox();
    // The automatic element sizes of the surface model (auto_element_size with
    // the estimate type) into m_elementSize and m_maxElementSize, in inches like
    // every mesh size the model keeps; the estimate measures the surface model,
    // which holds millimetres whatever the unit of the file it was read from.
    // 0 done; 1 without surfaces or when the estimate fails (sizes unchanged).
    int EstimateElementSizes(int estimateType);
    double GetMaxExtent() const;
    void ComputeCentre();

    // Reads the result file of a run on the model's deck; 0 done, else the
    // reader's status (the model's results unchanged) with the reason in GetLastError().
    int LoadResults(const std::filesystem::path& path);
    // Copies the result-file values into m_results; 1 without result data.
    int CopyResultsFromReader(const QZVZvoData* reader);
    // Rebuilds the developed blank from the part and the results; node count.
    int BuildBlankPart();

    // Fills the holes of the part mesh (all, or those selected in m_selection)
    // with triangles; every filled hole gets its own property id. 0 done or
    // nothing to do, 1 failed (message 62819, the mesh unchanged).
    int CloseCutouts(bool selectedOnly, bool& changed);

    // Range of the current quantity (its range mode 1 data, 2 display range;
    // else min and max as given) in display units: unit system 1 inch, 2
    // millimetre; strain mode 0 engineering per cent, else true strain.
    int GetLegendRange(float& min, float& max, int units, int strainMode) const;
    // A displayed value of the current quantity in internal units.
    double ConvertLegendValue(double value, int units, int strainMode) const;
    // Preset range of thickness (0), thickness strain (10) or major strain (2).
    void GetPresetStrainRange(double& min, double& max, int units, int strainMode);
    // Range the contour of the current quantity shows, in display units: by
    // its range mode as GetLegendRange, the preset range in mode 0; an empty
    // range there (minimum equals maximum, as with the default presets 0..0
    // or for a quantity without a preset) falls back to the data range.
    void GetContourRange(float& min, float& max, int units, int strainMode);
    void ComputeThicknessRange();

    // One-step undo of the process conditions: copies of the entities and of
    // the condition lines, the copied entities linked to the copied lines.
    void BackupEntities();
    void BackupConditionLines();
    void RestoreEntities();
    void RestoreConditionLines();
    void DeleteEntityBackup();
    void DeleteConditionLineBackup();

    // Section lines: part side and blank side paired by position; a point
    // moves between them by its element number and local coordinates. The
    // blank is drawn at GetBlankDisplayLevel (lowest part z - blank offset).
    // New pairs get a line display with the tag (the display side they show on).
    void MapSectionLinesToBlank(int tag = 0);
    void MapSectionLinesToPart(int tag = 0);
    void DeleteSectionLines();
    double GetBlankDisplayLevel() const;

    // Rebuilds m_diagramData: the force and constraint lines and the section
    // lines, numbered, and the quantity names. Returns 0.
    int BuildDiagramData();

    // m_fePart rebuilt from m_mesh (first material on every element, free
    // edge and free node displays); the entities, condition and section
    // lines, their backups and the displays of the old part are discarded. A
    // part without free boundary leaves m_fePart null. Nothing without mesh.
    void RebuildFromMesh();
    // Node coordinates of m_mesh into m_fePart (normals, centres and boundary
    // normals follow); false without either or when the node counts differ.
    bool UpdatePartFromMesh();
    // Checks and repairs m_mesh, which the repaired mesh replaces; the
    // analysis control takes its node and element counts, dropped the pieces
    // of the mesh the repair deleted (inches). 0 done, 1 failed (the mesh
    // unchanged, none dropped, the reason in GetLastError() when one was given).
    int RepairMesh(const MeshRepairSettings& settings, MeshCheckCounts& counts,
                   std::vector<MeshPiece>& dropped);
    // Counts the defects of m_mesh without changing it; 0 done, 1 failed.
    int CheckMesh(const MeshRepairSettings& settings, MeshCheckCounts& counts);
    // RepairMesh on m_binderMesh, its counts dropped and the control untouched.
    int RepairBinderMesh(const MeshRepairSettings& settings);

    // Result values the solver does not write, for the nodes of m_fePart:
    // the safety margin against the forming-limit curve (12) and the forming
    // displacements from the initial position (19..23). Both return the node
    // count of m_fePart (0 without it).
    int ComputeSafetyMargins();
    int ComputeFormingDisplacements();
    // A copy of the developed blank with node i at the initial position of
    // node record i; null without blank or results.
    std::unique_ptr<QZVFEModel> BuildInitialPositionPart() const;
    // One segment per element of m_fePart along its principal strain
    // direction (result quantity 5), half as long as 1 model unit times its
    // major strain over the largest one; the element count, 0 without results
    // (the display then stays as it was).
    int BuildStrainDirectionDisplay();
    // One red segment per boundary node of m_fePart from where the blank edge
    // started to the part node: the initial position with a curved binder,
    // else the developed-blank node at the blank display level. Nothing
    // without binder and blank.
    void BuildDrawInDisplay();

    // The springback working copy m_feSpringback against the part: values
    // 24..27 of the results are the working copy's node minus the part's.
    // The moves return 0, or 1 when a model or the display mesh is missing
    // or the display mesh does not match.
    // Moves the working copy by the loaded displacements (one per node).
    void ApplySpringbackDisplacements(const std::vector<QZVPoint3D>& displacements);
    void UpdateSpringbackValues();
    // Display node i + 1 at p + scale (q - p), p on the part, q on the working copy.
    void ScaleSpringbackMesh(float scale);
    // Angles in degrees about m_rotationCentre; moves below 0.00001
    // (sum of squares) are skipped, the values are recomputed.
    int RotateSpringbackPart(double ax, double ay, double az);
    int TranslateSpringbackPart(double dx, double dy, double dz);
    // Lays the working copy onto the part by the three alignment points.
    int AlignSpringbackByPoints();
    // The working copy again as loaded; false when that or the display copy failed.
    bool ResetSpringbackPart();
    // NASTRAN bulk data of the working copy, written atomically; 1 without
    // it or when the write failed (reason in GetLastError()).
    int ExportSpringbackNastran(const std::filesystem::path& path, int unitCode);
    // At most 3 points, none within 0.00001 of another; the model owns an
    // added point, the caller keeps a refused one (return 1).
    int AddAlignmentPoint(QZVPoint3D* point);
    bool HasAlignmentPointAt(double x, double y, double z) const;
    // Deletes every point within 0.00001; 1 on an empty entry.
    int RemoveAlignmentPointAt(double x, double y, double z);
    void ClearAlignmentPoints();

    QZVMaterial* GetMaterial(int index) const;
    // Puts the material at the index in place of the old one, which is
    // deleted: the caller then moves the elements over with AssignMaterial.
    bool ReplaceMaterial(int index, QZVMaterial* material);
    // Elements of the old material (every element when null: the first
    // material) take the new one.
    void AssignMaterial(const QZVMaterial* oldMaterial, QZVMaterial* newMaterial);

    // Process entities and their lines.
    // A new empty line for the entity in the condition lines, attached to it.
    Polyline* CreateEntityPolyline(QZVProcessEntity* entity);
    // Takes the entity's line out of the condition lines with its displays and
    // deletes it; the entity no longer refers to it. Nothing without a line.
    void DeleteEntityPolyline(QZVProcessEntity* entity);
    // Maps the line onto the part and hands the mesh data to the entity (an
    // entity not in m_entities is left alone); an empty line resets it.
    void MapEntityToMesh(Polyline* line, QZVProcessEntity* entity);
    // The line follows the first boundary loop of the elements with the
    // property id; without such elements it is emptied and the entity reset.
    void SetEntityLineToBoundary(int propertyId, QZVProcessEntity* entity, Polyline* line);
    // Slider positions 0..100 of the n-th (0-based) blank holder, draw bead, pressure pad.
    int GetBinderForceLevel(int n) const;
    int GetDrawbeadLevel(int n) const;
    int GetPressurePadLevel(int n) const;
    // The first symmetry entity, made with its display when there is none.
    QZVProcessEntity* GetSymmetryEntity();
    void RemoveEntityDisplay(const QZVProcessEntity* entity);
    // Side 0: the line is a part section line, 1: a blank section line; the
    // line and its partner on the other side go.
    void RemoveSectionLineDisplay(Polyline* line, int side);
    void DeleteSectionLine(Polyline* line, int side);
    // Condition lines of no entity become section lines (last first).
    void MoveFreeLinesToSectionLines();

    // Condition lines, entity displays and deck selections.
    void AddEntityDisplay(QZVProcessEntity* entity);
    void RebuildEntityDisplays();
    EntityDisplayRecord* FindOrAddLineDisplay(Polyline* line, int tag);
    EntityDisplayRecord* FindEntityDisplay(const QZVProcessEntity* entity) const;
    QZVProcessEntity* FindEntityOfLine(const Polyline* line) const;
    bool IsLineFree(const Polyline* line) const { return FindEntityOfLine(line) == nullptr; }
    void DeleteAllDisplayObjects();
    // Shared lists (the model keeps owning the lines) for the forming deck,
    // the springback deck and the diagram.
    std::vector<Polyline*> CollectFreeLines(const std::vector<Polyline*>* lines) const;
    std::vector<Polyline*> CollectEntityLines(const std::vector<Polyline*>* lines) const;
    std::vector<Polyline*> CollectNonSymmetryLines(const std::vector<Polyline*>* lines) const;
    // m_materials: the part material, then the material of each welded blank numbered by position.
    void CollectMaterials();
    void ApplyMaterials();
    void ResetEntityMaterials();
    void AddWeldedBlanksFromLines();
    // Returns the number of condition lines.
    int AddTrimAreasFromLines();
    bool HasActiveForceEntity();
    // Every condition line traced again over the part between its vertices
    // (blank-holder and symmetry lines keep their points).
    void RetraceConditionLines();

    // Picks, binder lines and forming-limit points.
    void SetPickedNodePoints();
    void AddPickMarker();
    void AddPickedNode();
    void BuildBinderLines();
    void ComputeBinderLines(PtrVector<QZVPoint3D>& lineA, PtrVector<QZVPoint3D>& lineB, const QZVPoint3D& p1,
                            const QZVPoint3D& p2) const;
    void ClearPickedGeometry();
    void FindPickObjectsAt(double x, double y);
    // Matrices as OpenGL hands them out (column-major), with the viewport.
    void ProjectPickObjects(const ViewState& view);
    // Window positions of the surface geometry's free points and curves and of
    // every surface's trim loops and iso-lines, for the geometry tools' picks.
    void ProjectGeometryToScreen(const ViewState& view);
    void GetNodeStrains(std::vector<std::array<float, 2>>& strains) const;
    bool FindNodeByStrains(float minor, float major);
    int CountNodesInRect() const;
    void GetNodeStrainsInRect(std::vector<std::array<float, 2>>& strains) const;
    // The developed blank as the view draws it, for picks on it: the part
    // mesh's elements on the blank positions of the results at the blank
    // display level; and the same blank as a finite-element part numbered as
    // m_feBlank, on which the lines of the blank are traced. Null without
    // mesh, blank or results.
    std::unique_ptr<DisplayMesh> MakeBlankDisplayMesh() const;
    std::unique_ptr<QZVFEModel> MakeBlankTracePart() const;

    // Undo of the section lines and the mesh backup. The backup holds the
    // lines of one side (0 the part, 1 the developed blank); the restore puts
    // them back on that side, paired again by position with the other side,
    // and returns the restored line at the place of the given one.
    void BackupSectionLines(int side = 0);
    Polyline* RestoreSectionLines(Polyline* line);
    void DeleteSectionLineBackup();
    void DeleteMeshBackup();

    // Result lines (the weld lines on part and blank) and mapped geometry points.
    void CollectResultLines();
    void MapResultLines();
    void SplitResultLines();
    void RebuildResultLineDisplays();
    void DeleteResultLineDisplays();
    int RemapResultLines();
    void MapGeometryPoints();
    void MapPointsToBlank();
    void UpdateMappedPoints();

    // The "Material Color" legend of the welded blanks; their displays take its colours.
    void BuildMaterialColorLegend(int units);

    // Standard cut (0 rectangle .. 4 trapezoid) around the blank: 0 done, 1
    // without blank or when the cut failed.
    int ComputeStandardCut(int type);
    int ComputeRectangleCut() { return ComputeStandardCut(0); }
    int ComputeParallelogramCut() { return ComputeStandardCut(1); }
    int ComputeAngleCut() { return ComputeStandardCut(2); }
    int ComputeChamferedCut() { return ComputeStandardCut(3); }
    int ComputeTrapezoidCut() { return ComputeStandardCut(4); }
    StandardCutDisplay* RebuildStandardCutDisplay();
    // Outline smoothing: -1 without blank, 1 no memory, 2 the preliminary
    // chain failed, 3 the smoothing failed, 4 no display, else 0.
    int SmoothBlankOutlineDxf(const SmoothingPreviewSettings* preview, const SmoothingSettings* settings);
    int SmoothBlankOutline(const SmoothingPreviewSettings* preview, const SmoothingSettings* settings);
    void SetOutlinePreviewOptions(const SmoothingPreviewSettings* preview);
    void FreeSmoothedChains();
    void FreeLoopNodeLists();
    void FreeSmoothing();

    // Edge displays, binder, orientation and result state.
    void RebuildEdgeDisplays();
    void BuildFreeEdgeDisplay();
    void BuildFreeNodeDisplay();
    void ResetFreeEdgeDisplay();
    void ResetFreeNodeDisplay();
    void DeleteEdgeDisplays();
    void DeleteBinder();
    void UseLoadedOrientation();
    void ResetOrientation();
    QZVFEModel* CreateResultModel();
    void DeleteResultModel();
    void DeleteConditionsAndDisplays();
    // The orientation panel's copy of the condition lines (the model takes them over).
    void SetOrientationLines(std::vector<Polyline*> lines);

    const std::string& GetLastError() const { return m_lastError; }

    DisplayMesh* m_mesh = nullptr;
    QZVFEModel* m_fePart = nullptr;
    QZVFEModel* m_feBlank = nullptr;
    std::vector<QZVMaterial*> m_materials;
    QZVProcessEntityList* m_entities = nullptr;
    std::vector<Polyline*> m_conditionLines;
    QZVProcessEntityList* m_entityBackup = nullptr;
    std::vector<Polyline*> m_sectionLines;
    std::vector<Polyline*> m_blankSectionLines;
    std::map<Polyline*, Polyline*> m_lineMap;
    std::vector<Polyline*> m_conditionLineBackup;
    // Whether the copy was taken (a copy of no lines too: the undo then takes
    // back the lines made since, the first pick's line of an entity).
    bool m_conditionLinesBackedUp = false;
    std::vector<QZVMappedPointTable*> m_mappedPoints;
    std::array<double, 16> m_orientationMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 16> m_loadedMatrix = m_orientationMatrix;
    AnalysisControl m_analysisControl;
    bool m_hasMeshParameters = false;
    ZviMeshGeneration m_meshParameters;
    double m_maxElementSize = -1.0;
    double m_elementSize = -1.0;
    std::vector<ZviBendLine> m_bendLines;
    bool m_hasBinder = false;
    std::unique_ptr<DisplayMesh> m_binderMesh;
    ResultData* m_results = nullptr;
    QZVFEModel* m_feSpringback = nullptr;
    QZVFEModel* m_feSpringbackResult = nullptr;
    DisplayMesh* m_springbackMesh = nullptr;
    std::vector<QZVPoint3D*> m_alignmentPoints;
    QZVPoint3D m_rotationCentre;
    SelectionSet* m_selection = nullptr;
    DiagramData* m_diagramData = nullptr;
    // The shown result quantity and each quantity's range mode.
    int m_currentQuantity = 0;
    std::array<int, kResultQuantities> m_rangeMode{};
    std::array<double, 2> m_thicknessStrainRange{0.0, 0.0};
    std::array<double, 2> m_thicknessRange{0.0, 0.0};
    std::array<double, 2> m_majorStrainRange{0.0, 0.0};

    RunInfo* m_runInfo = nullptr;
    MaterialList* m_materialList = nullptr;
    std::array<float, 3> m_boundsMin{0, 0, 0};
    std::array<float, 3> m_boundsMax{0, 0, 0};
    std::array<double, 3> m_centre{0, 0, 0};
    std::array<float, 3> m_centreF{0, 0, 0};
    // Geometry, displays and picks of the view.
    SurfaceModel* m_geometry = nullptr;
    DisplayMesh* m_meshBackup = nullptr;
    std::vector<EntityDisplayRecord*> m_displayObjects;
    std::vector<EntityDisplayRecord*> m_resultLineDisplays;
    std::vector<Polyline*> m_resultLines;
    std::vector<Polyline*> m_sectionLineBackup;
    int m_sectionLineBackupSide = 0;  // the side m_sectionLineBackup was taken of
    std::vector<Polyline*> m_orientationLines;
    std::vector<QZVMappedPointTable*> m_blankMappedPoints;
    PtrVector<QZVPoint3D> m_binderPickPoints;
    PtrVector<QZVPoint3D> m_pickMarkers;
    PtrVector<QZVPoint3D> m_pickedPoints;
    std::vector<BinderLine*> m_binderLines;
    std::vector<int> m_binderLineHits;
    // The curved binder's settings as chosen in its panel: type (0 doubly
    // curved, 1 developable, 2 optimised), source (0 generated, 1 imported)
    // and shape (0 rectangular, 1 convex).
    int m_binderType = 0;
    int m_binderSource = 0;
    int m_binderShape = 0;
    // The curved binder: its finite-element part, its geometry, its surface and
    // (above) its display mesh, owned by the part model.
    std::unique_ptr<QZVFEModel> m_feBinder;
    std::unique_ptr<SurfaceModel> m_binderGeometry;
    std::unique_ptr<BinderModel> m_binderSurface;
    int m_fldNode = -1;
    // The window rectangle (x min, y min, x max, y max; y from the bottom)
    // whose mesh nodes are the forming-limit diagram's selected points: the
    // view's viewport as it last projected the mesh.
    std::array<int, 4> m_fldRect{0, 0, 0, 0};
    NodeMarkerDisplay* m_freeEdgeDisplay = nullptr;
    NodeMarkerDisplay* m_freeNodeDisplay = nullptr;
    StandardCutDisplay* m_standardCutDisplay = nullptr;
    std::unique_ptr<LineSetDisplay> m_drawInDisplay;
    std::unique_ptr<StrainDirectionDisplay> m_strainDirectionDisplay;
    MaterialLegend* m_materialLegend = nullptr;
    LocalFrame m_loadedOrientation;
    LocalFrame m_orientation;
    QZVFEModel* m_resultModel = nullptr;
    // Outline smoothing: the whole outline, then one chain set per boundary loop.
    SmoothedOutlineDisplay* m_outlineDisplay = nullptr;
    const SmoothingPreviewSettings* m_previewOptions = nullptr;
    const SmoothingSettings* m_smoothingSettings = nullptr;
    SmoothResultChain* m_outlineChain = nullptr;
    SmoothResultChain* m_outlinePreliminaryChain = nullptr;
    std::vector<QZVNode*>* m_outlineNodes = nullptr;
    std::vector<SmoothResultChain*> m_loopChains;
    std::vector<SmoothResultChain*> m_loopPreliminaryChains;
    std::vector<std::vector<QZVNode*>> m_loopNodes;
    int m_loopCount = 0;

private:
    void DeleteDeckMembers();
    void ReplaceSectionLines();
    // The deck's first material (kind 0 or 1) with the deck friction as the
    // head of a new material list.
    void TakeDeckMaterialRecord(const QZVZviData& data);
    // Deletes the displays (entity and result-line displays) of the lines.
    void DropLineDisplays(const std::vector<Polyline*>& lines);
    // Materials taken out of the deck list; the model still owns them.
    std::vector<QZVMaterial*> m_spareMaterials;
    std::string m_lastError;
};

// Entity lists for the decks: new lists that share the entities of the given
// list (null gives an empty list); deleting one takes the entities out first.
struct EntityListDetacher {
    void operator()(QZVProcessEntityList* list) const;
};
using SharedEntityList = std::unique_ptr<QZVProcessEntityList, EntityListDetacher>;
// Valid entities but trim areas and springback constraints (forming deck).
SharedEntityList CopyWritableEntities(const QZVProcessEntityList* list);
// Valid trim areas, springback constraints and symmetry entities.
SharedEntityList CopySpringbackEntities(const QZVProcessEntityList* list);
SharedEntityList CopyValidEntities(const QZVProcessEntityList* list);
SharedEntityList CopyNonSymmetryEntities(const QZVProcessEntityList* list);
// Vertex points of the entity's line; 0 for a null entity or one without line.
int GetEntityVertexCount(const QZVProcessEntity* entity);

// The mesh of a deck's contents with property ids 0 (the caller owns it); 0
// done, 1 out of memory or when the orientation cannot be made consistent
// (the mesh is handed out all the same).
int CreateMeshFromZvi(const QZVZviData* data, DisplayMesh*& mesh);

// Unit text of a unit system (1 "in", 2 "mm", else empty).
std::string UnitText(int units);
// Text naming a force level 0..100 of a slider.
std::string ForceLevelText(int level);
// A deep copy of a polyline; the caller owns it.
Polyline* CopyPolyline(const Polyline& line);
// The non-empty polylines of a and then of b (either may be null), shared.
std::vector<Polyline*> MergeLineLists(const std::vector<Polyline*>* a, const std::vector<Polyline*>* b);
// In-plane direction of the element at the angle (radians) from its first
// edge: 0 with the direction, 1 for a null element, fewer than 3 nodes, a
// missing node or a degenerate corner triangle.
int ComputeElementDirection(const QZVElement* element, double angle, QZVPoint3D& direction);
