#pragma once

#include <memory>
#include <string>
#include <vector>

class BSplineSurface;
class DisplayMesh;
class ModelCurve;
class ModelPoint;
class PickBuffer;
class QZVObject;
class SurfaceModel;
struct ViewState;

// Where the node search of a mesh pick looks: the part model answers with
// the part mesh or the developed blank, by what it shows.
class NodePickSource {
public:
    virtual ~NodePickSource() = default;
    // Node nearest to the window point (1-based), 0 for none.
    virtual int FindNearestNode(int x, int y) const = 0;
    // Node count of the part's display mesh.
    virtual int GetNodeCount() const = 0;
};

// The modal choice among several candidates under the cursor (dialog 147
// "Auswahl"): the GUI runs the dialog, tests script it. It calls the set's
// SetCandidateIndex while the user steps and ToggleCandidate on "OK".
class PickChoicePrompt {
public:
    virtual ~PickChoicePrompt() = default;
    virtual void Run(class SelectionSet& set, int candidateCount) = 0;
};

// Everything the user has picked for the geometry-editing and node-picking
// tools: the editing mode and its pick kind, the selected points, lines and
// surfaces of the surface model, the candidates of the last click, the
// mesh node pick record and the holes of the part mesh. Window positions of
// model points are their work triple (x, y, depth), written by the part
// model's projection before picking. Never deletes model objects.
class SelectionSet {
public:
    SelectionSet();
    SelectionSet(const SelectionSet&) = delete;
    SelectionSet& operator=(const SelectionSet&) = delete;
    virtual ~SelectionSet();

    // Pick kind from the mode; the mode is kept unless it is 11; every
    // selection, the candidates, the mesh pick record and the holes are released.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    int GetPickKind() const { return m_pickKind; }
    void SetPickKind(int kind) { m_pickKind = kind; }
    // The state word: 1 a selection changed, 2 a candidate is shown for
    // confirmation, 3 and 4 the view's polygon, 0 when drawn. While the pick
    // choice runs it stays 2, whatever each paint of the view sets.
    int GetChanged() const { return m_choice == CandidateChoice::Open ? 2 : m_state; }
    void SetChanged(int state) { m_state = state; }
    void SetCursorPoint(int x, int y)
    {
        m_cursorX = x;
        m_cursorY = y;
    }
    void CountPick() { ++m_pickCount; }
    int GetPickCount() const { return m_pickCount; }
    PickBuffer& GetPickBuffer() { return *m_pickBuffer; }

    // Selected surfaces (7), lines (8) or points (10) as object pointers; empty otherwise.
    std::vector<QZVObject*> GetSelection(int kind) const;
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    int GetSurfaceCount() const { return static_cast<int>(m_surfaces.size()); }

    // Rebuild the candidates at a window point (nearest first); their number.
    int FindPointsAt(int x, int y, const SurfaceModel* model);
    int FindLinesAt(int x, int y, const SurfaceModel* model);
    int FindSurfacesAt(int x, int y, const SurfaceModel* model);
    int GetCandidateCount() const { return static_cast<int>(m_candidates.size()); }
    QZVObject* GetCandidate(int i) const;
    void ResetCandidate() { m_currentCandidate = 0; }
    void SetCandidateIndex(int i)
    {
        m_currentCandidate = i;
        m_state = 2;
    }
    int GetCurrentCandidateIndex() const { return m_currentCandidate; }
    QZVObject* GetCurrentCandidate() const { return GetCandidate(m_currentCandidate); }
    // Adds the current candidate to the selection of the pick kind, or removes it.
    void ToggleCandidate();
    // Toggles every object of the pick kind inside the window polygon.
    void SelectInPolygon(int x, int y, const int* polygon, int n, const SurfaceModel* model);
    // A click of pick kind 7, 8 or 10: one candidate is toggled at once,
    // several go to the prompt; their number.
    int PickAt(int x, int y, const SurfaceModel* model, PickChoicePrompt& prompt);
    // The prompt's choice among candidateCount candidates; its current
    // candidate stays highlighted for as long as it runs.
    void RunCandidateChoice(PickChoicePrompt& prompt, int candidateCount);

    // A point on the first trim loop of the first selected surface, within 10
    // pixels of the click: a new loop point there, selected. 0, or 1 with
    // message 62902 in message when no segment is near.
    int PickTrimCurve(int x, int y, std::string& message);
    // A point of the first selected surface under the click, found by a
    // refined parameter-grid search in the view: a new point, selected. 0, or
    // 1 with message 62903 in message (the pick count drops by one). The new
    // point is owned by the caller's model from then on (see PickedPoints).
    int PickSplitLine(int x, int y, const ViewState& view, std::string& message);
    // Points made by PickSplitLine; the set owns them.
    int GetMadePointCount() const { return static_cast<int>(m_madePoints.size()); }

    void SelectAllPoints(const SurfaceModel* model);
    void SelectAllLines(const SurfaceModel* model);

    // Sheet sides of a sheet modelled as a solid, sorted with the sheet
    // thickness as tolerance: the skin is side 0 (upper), every face that is
    // neither skin nor edge surface side 1 (lower).
    // The selected surfaces become the edge surfaces; both side lists go.
    void SelectEdgeSurfaces(double tolerance, const SurfaceModel* model);
    // Both side lists anew; the edge surfaces are not kept.
    void FindSkinSurfaces(double tolerance, const SurfaceModel* model);
    // The chosen side's list becomes the selected surfaces; nothing when no
    // side is chosen or its list is empty.
    void SelectSkinSide();
    // The chosen sheet side: -1 none, 0 upper, 1 lower.
    int GetSheetSide() const { return m_sheetSide; }
    void SetSheetSide(int side) { m_sheetSide = side; }
    int GetSideCount(int side) const;
    // List and count of the chosen side (the selected surfaces once the side
    // was selected); empty and 0 without a chosen side.
    std::vector<QZVObject*> GetSkinSideList() const;
    int GetSkinSideCount() const;
    // After a tool used the chosen side: both side lists go; the selected
    // surfaces stay until the next SetMode.
    void ClearSkinSideList();

    // Mesh node picks (tools 12 distance, 13 angle, 14 two nodes).
    void CreateMeshPickRecord();
    const int* GetMeshPick() const { return m_meshPick ? m_meshPick->data() : nullptr; }
    int GetMeshPickState() const { return m_meshPickState; }
    void FindNodeAt(const NodePickSource& source, int x, int y, int kind);
    int PickMeshNode(int x, int y, const NodePickSource& source, int kind, bool click, int tool);

    // Holes of the part mesh: every free-edge loop but the outer one. 0 when
    // there are holes, 1 otherwise (previous holes kept).
    int FindHoles(const DisplayMesh& mesh);
    void ToggleHoleOfNode(int node);
    int SelectAllHoles();
    int IsHoleSelected(int i) const;
    bool AnyHoleSelected() const;
    int GetHoleCount() const { return static_cast<int>(m_holeNodes.size()); }
    const std::vector<int>& GetHoleNodes(int i) const { return m_holeNodes[static_cast<std::size_t>(i)]; }

private:
    void ReleaseCandidates();
    void PutNearestFirst(const std::vector<double>& distances);
    std::vector<QZVObject*>* SelectionOfKind(int kind);

    // Whether the pick choice ("Auswahl") runs.
    enum class CandidateChoice { Closed, Open };

    std::unique_ptr<PickBuffer> m_pickBuffer;
    int m_pickKind = -1;
    int m_state = 0;
    CandidateChoice m_choice = CandidateChoice::Closed;
    int m_meshPickState = 0;
    std::vector<QZVObject*> m_points;
    std::vector<QZVObject*> m_lines;
    std::vector<QZVObject*> m_surfaces;
    std::vector<QZVObject*> m_candidates;
    std::vector<QZVObject*> m_upperSide;
    std::vector<QZVObject*> m_lowerSide;
    int m_sheetSide = -1;
    // The selected surfaces are the chosen side's list.
    bool m_sideIsSelection = false;
    int m_mode = -1;
    int m_pickCount = 0;
    int m_currentCandidate = -1;
    int m_cursorX = 0;
    int m_cursorY = 0;
    std::unique_ptr<std::vector<int>> m_meshPick;
    int m_meshPickSubState = 0;
    std::vector<int> m_holeSelected;
    std::vector<std::vector<int>> m_holeNodes;
    std::vector<std::unique_ptr<ModelPoint>> m_madePoints;
};

// Window distance of the segment P-Q of model points to C, or a negative
// value when the segment gives no hit within the tolerance; s receives the
// segment parameter of the foot.
double WindowSegmentDistance(const ModelPoint& p, const ModelPoint& q, int cx, int cy, double tolerance,
                             double* s = nullptr);
// Crossing-count test of a window point against a closed window polygon of
// n (x, y) points, within the polygon's bounding box.
bool PointInWindowPolygon(int x, int y, const int* polygon, int n);

inline constexpr int QZV_MSG_NO_LINE_NEAR = 62902;
inline constexpr const char* QZV_TEXT_NO_LINE_NEAR =
    "Keine Aktion ausgeführt. Versuchen Sie näher an der Linie zu Picken.";
inline constexpr int QZV_MSG_NO_SURFACE_NEAR = 62903;
inline constexpr const char* QZV_TEXT_NO_SURFACE_NEAR =
    "Keine Flächen in Cursornähe innerhalb Toleranz: Bitte erneut versuchen.";
