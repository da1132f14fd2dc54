// The geometry panel's editing tools: choosing a tool with its prompt, the
// candidate picks and their forwarders to the selection set, applying a tool
// and taking it back.
#include "CDrevantoDoc.h"

#include "DocumentUi.h"
#include "GeometryEdit.h"
#include "GeometryEditSelectionAdapter.h"
#include "PartModel.h"
#include "SelectionSet.h"
#include "ShellStrings.h"
#include "SurfaceModel.h"

namespace {

// The frame's pick-choice dialog as the selection set runs it.
class UiPickChoice : public PickChoicePrompt {
public:
    explicit UiPickChoice(DocumentUi* ui) : m_ui(ui) {}
    void Run(SelectionSet& set, int candidateCount) override
    {
        // Without a frame no choice is run and the set stays as it was when it asked.
        if (m_ui)
            m_ui->RunPickChoice(set, candidateCount);
    }

private:
    // Borrowed from the document, not owned, and may be null.
    DocumentUi* m_ui;
};

// Null when there is no part or the part has no selection set, so callers need a single test for
// both.
SelectionSet* SetOf(const std::unique_ptr<PartModel>& model)
{
    return model ? model->m_selection : nullptr;
}

}  // namespace

// Switches the tool, empties the pick buffer, fills the selection for the tools that select by
// themselves (1, 3, 9 and 10) and shows the prompt. Choosing the tool already active changes
// nothing, so its picks are kept.
void CDrevantoDoc::SetEditTool(int mode)
{
    SelectionSet* set = SetOf(m_partModel);
    if (!set || set->GetMode() == mode)
        return;
    set->SetMode(mode);
    set->GetPickBuffer().Reset();
    const SurfaceModel* geometry = m_partModel->m_geometry;
    const bool hasPoints = geometry && geometry->pointCount > 0;
    const bool hasLines = geometry && geometry->curveCount > 0;
    int prompt = 0;
    switch (mode) {
    case 0: prompt = hasPoints ? 62888 : 62889; break;
    case 1:
        set->SelectAllPoints(geometry);
        prompt = hasPoints ? 62890 : 62889;
        break;
    case 2: prompt = hasLines ? 62891 : 62892; break;
    case 3:
        set->SelectAllLines(geometry);
        prompt = hasLines ? 62893 : 62892;
        break;
    case 4: prompt = 62894; break;
    case 5: prompt = 62895; break;
    case 6: prompt = m_polygonSelection ? kStrPolygonSelection : 62896; break;
    case 7: prompt = m_polygonSelection ? kStrPolygonSelection : 62897; break;
    case 8: prompt = 62898; break;
    case 9:
    case 10: {
        float thickness = 0.0f;
        // A nonzero result means that no thickness was obtained, and without it as tolerance there
        // is nothing to search with.
        if (GetMaterialThickness(thickness) != 0)
            return;
        if (mode == 9)
            SelectEdgeSurfaces(thickness);
        else
            SelectSkinSurfaces(thickness);
        // The edge search leaves its finds in the surface selection, the skin search in two side
        // lists. Sides of 0 and 3 surfaces count as found, since their sum is 3.
        const bool found = mode == 9 ? set->GetSurfaceCount() > 0 : set->GetSideCount(0) + set->GetSideCount(1) > 0;
        prompt = !found ? 62825 : mode == 9 ? 62899 : 62900;
        break;
    }
    case 15: prompt = 62901; break;
    default: break;
    }
    // Prompt 0 stands for no prompt and clears the status text.
    SetStatusText(prompt ? ShellString(prompt) : std::string(), 0);
    UpdateAllViews(0);
}

void CDrevantoDoc::SelectEdgeSurfaces(double tolerance)
{
    if (SelectionSet* set = SetOf(m_partModel)) {
        set->SelectEdgeSurfaces(tolerance, m_partModel->m_geometry);
        set->SetPickKind(7);
    }
}

// Finds the surfaces of both sheet sides, lets the user choose a side and then has the set select
// it. The order matters: SelectSkinSide works on the side that is set by then.
void CDrevantoDoc::SelectSkinSurfaces(double tolerance)
{
    SelectionSet* set = SetOf(m_partModel);
    if (!set)
        return;
    set->FindSkinSurfaces(tolerance, m_partModel->m_geometry);
    set->SetSheetSide(0);
    set->SetChanged(2);
    // The user is asked only when a side has surfaces. An answer other than 0 or 1 leaves side 0,
    // set above.
    if (set->GetSideCount(0) + set->GetSideCount(1) > 0 && m_ui) {
        int side = set->GetSheetSide();
        m_ui->RunSheetSideChoice(side);
        if (side == 0 || side == 1)
            set->SetSheetSide(side);
    }
    set->SelectSkinSide();
    set->SetPickKind(7);
    set->SetChanged(0);
}

std::vector<QZVObject*> CDrevantoDoc::GetSkinSurfaces() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetSkinSideList() : std::vector<QZVObject*>();
}

int CDrevantoDoc::GetSkinSurfaceCount() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetSkinSideCount() : 0;
}

// Sets the side only; SelectSkinSide is a separate call, as in SelectSkinSurfaces. The same holds
// for SelectLowerSkin.
void CDrevantoDoc::SelectUpperSkin()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->SetSheetSide(0);
}

void CDrevantoDoc::SelectLowerSkin()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->SetSheetSide(1);
}

// Without a selection set both this and IsLowerSkinSelected are false, so one being false does not
// imply the other.
bool CDrevantoDoc::IsUpperSkinSelected() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set && set->GetSheetSide() == 0;
}

bool CDrevantoDoc::IsLowerSkinSelected() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set && set->GetSheetSide() == 1;
}

void CDrevantoDoc::SelectSkinSide()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->SelectSkinSide();
}

// Sets what the next click picks, and the prompt for it, from the tool and what is selected so
// far. Tools that are neither in the table nor 6 or 7 keep their pick kind and get an empty status
// text.
void CDrevantoDoc::AdvancePickPrompt()
{
    SelectionSet* set = SetOf(m_partModel);
    if (!set)
        return;
    // Mode, next pick kind and prompt of the tools that go on picking one kind.
    static constexpr int kNext[][3] = {{0, 10, 62909}, {2, 8, 62910}, {4, 7, 62911}, {5, 7, 62895},
        {8, 7, 62898}, {9, 7, 62915}, {10, 7, 62916}, {15, 7, 62917}};
    const int mode = set->GetMode();
    int prompt = 0;
    for (const auto& next : kNext)
        if (next[0] == mode) {
            set->SetPickKind(next[1]);
            prompt = next[2];
        }
    // Tools 6 and 7 work on a single surface: more than one gives the message about too many, none
    // leaves the status text empty.
    if ((mode == 6 || mode == 7) && set->GetSurfaceCount() > 1) {
        prompt = kStrTooManySurfaces;
    } else if ((mode == 6 || mode == 7) && set->GetSurfaceCount() == 1) {
        // The split starts with two points on the surface's edge; the trim picks inside at once.
        const bool edge = mode == 6 && set->GetPointCount() < 2;
        // With tool 6 and one point selected the kind is 12 and the prompt 62912; the second point
        // turns them into 13 and 62913. Tool 7 gets 13 from the start.
        set->SetPickKind(edge ? 12 : 13);
        prompt = edge ? 62912 : 62913;
        // Polygon selection does not go with these picks: the user gets a message box in place of
        // the prompt.
        if (m_polygonSelection) {
            ShowMessage(kStrPolygonSelection, DocumentUi::kError);
            prompt = 0;
        }
    }
    SetStatusText(prompt ? ShellString(prompt) : std::string(), 0);
    UpdateAllViews(0);
}

// Picks with a kind of its own and then puts the former kind back, so the running tool is not
// disturbed. The return value is 0 in every case; what was picked is to be read from the selection
// set.
int CDrevantoDoc::PickCandidatesAt(int x, int y, int kind)
{
    SelectionSet* set = SetOf(m_partModel);
    if (!set || (kind != 7 && kind != 8 && kind != 10))
        return 0;
    const int previous = set->GetPickKind();
    set->SetPickKind(kind);
    UiPickChoice choice(m_ui);
    set->PickAt(x, y, m_partModel->m_geometry, choice);
    set->SetPickKind(previous);
    return 0;
}

// The polygon is a flat list of x, y pairs: six numbers are three corners, and an odd last number
// is dropped by the division.
void CDrevantoDoc::SelectInPolygon(const std::vector<int>& polygon)
{
    SelectionSet* set = SetOf(m_partModel);
    if (!set || polygon.size() < 2)
        return;
    // The geometry's screen positions must match the present view before they are compared with
    // the polygon, which is in screen coordinates.
    m_partModel->ProjectGeometryToScreen(m_viewState);
    set->SelectInPolygon(0, 0, polygon.data(), static_cast<int>(polygon.size() / 2), m_partModel->m_geometry);
    UpdateAllViews(0);
}

// A negative index leaves the candidate as it is, but the views are redrawn all the same.
void CDrevantoDoc::SetCandidate(int index)
{
    if (SelectionSet* set = SetOf(m_partModel); set && index >= 0)
        set->SetCandidateIndex(index);
    UpdateAllViews(0);
}

void CDrevantoDoc::ShowPickChoice(int count)
{
    if (SelectionSet* set = SetOf(m_partModel)) {
        UiPickChoice choice(m_ui);
        set->RunCandidateChoice(choice, count);
    }
}

void CDrevantoDoc::ToggleCandidate()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->ToggleCandidate();
}

void CDrevantoDoc::ResetCandidate()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->ResetCandidate();
}

QZVObject* CDrevantoDoc::GetCurrentCandidate() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetCurrentCandidate() : nullptr;
}

// Like the two searches after it, gives 0 without a selection set, the same as for nothing found.
int CDrevantoDoc::FindPointsAt(int x, int y)
{
    SelectionSet* set = SetOf(m_partModel);
    return set ? set->FindPointsAt(x, y, m_partModel->m_geometry) : 0;
}

int CDrevantoDoc::FindLinesAt(int x, int y)
{
    SelectionSet* set = SetOf(m_partModel);
    return set ? set->FindLinesAt(x, y, m_partModel->m_geometry) : 0;
}

int CDrevantoDoc::FindSurfacesAt(int x, int y)
{
    SelectionSet* set = SetOf(m_partModel);
    return set ? set->FindSurfacesAt(x, y, m_partModel->m_geometry) : 0;
}

void CDrevantoDoc::SelectAllPoints()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->SelectAllPoints(m_partModel->m_geometry);
}

void CDrevantoDoc::SelectAllLines()
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->SelectAllLines(m_partModel->m_geometry);
}

void CDrevantoDoc::SetCursorPoint(int x, int y)
{
    if (SelectionSet* set = SetOf(m_partModel))
        set->SetCursorPoint(x, y);
}

std::vector<QZVObject*> CDrevantoDoc::GetSelection(int kind) const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetSelection(kind) : std::vector<QZVObject*>();
}

int CDrevantoDoc::GetSelectedPointCount() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetPointCount() : 0;
}

int CDrevantoDoc::GetSelectedLineCount() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetLineCount() : 0;
}

int CDrevantoDoc::GetSelectedSurfaceCount() const
{
    const SelectionSet* set = SetOf(m_partModel);
    return set ? set->GetSurfaceCount() : 0;
}

// Without a selection set the result is 1 and the message stays untouched; PickSplitLine does the
// same.
int CDrevantoDoc::PickTrimCurve(int x, int y, std::string& message)
{
    SelectionSet* set = SetOf(m_partModel);
    return set ? set->PickTrimCurve(x, y, message) : 1;
}

int CDrevantoDoc::PickSplitLine(int x, int y, std::string& message)
{
    SelectionSet* set = SetOf(m_partModel);
    return set ? set->PickSplitLine(x, y, m_viewState, message) : 1;
}

// Runs the tool on the geometry in place and keeps a copy from before for UndoGeometryEdit. True
// only when something was selected and the edit gave no message.
bool CDrevantoDoc::ApplyEditTool()
{
    if (!m_partModel)
        return false;
    PartModel& m = *m_partModel;
    if (!m.m_geometry || !m.m_selection)
        return false;
    // Must be taken before the edit, which changes this same object.
    auto copy = std::make_unique<SurfaceModel>(*m.m_geometry);
    GeometryEditSelectionAdapter selection(*m.m_selection);
    // Read before the edit, as the edit is given the selection too and may change it.
    const bool anything =
        !selection.GetPoints().empty() || !selection.GetLines().empty() || !selection.GetSurfaces().empty();
    std::string message;
    ApplyGeometryEdit(*m.m_geometry, selection, message);
    SetStatusText(message, 0);
    // On this way out the new copy is dropped, and the earlier backup and undo state stay as they
    // were.
    if (!anything || !message.empty())
        return false;
    m_viewRefitRequest = 1;
    // Only one step can be undone: the geometry backup takes the place of the mesh backup, and
    // m_undoKind 1 tells the undo which of them holds.
    DeleteMeshBackup();
    m_geometryBackup = std::move(copy);
    // The value from Edit is kept for UndoGeometryEdit, which hands it to Restore.
    m_geometryBackupVersion = m_geometryState.Edit();
    m_undoKind = 1;
    EnableUndo();
    NoteGeometryArea();
    m.ComputeGeometryBoundingBox();
    // The element sizes belonged to the geometry before the edit; the undo resets them in the same
    // way.
    m.m_maxElementSize = -1.0;
    m.m_elementSize = -1.0;
    return true;
}

// Puts the backup in place of the edited geometry and recomputes what is derived from it. False
// when the last undoable step was not a geometry edit or no backup is left.
bool CDrevantoDoc::UndoGeometryEdit()
{
    if (!m_partModel || !m_partModel->m_geometry || !m_geometryBackup || m_undoKind != 1)
        return false;
    PartModel& m = *m_partModel;
    // The selection refers to objects of the geometry that goes.
    if (m.m_selection)
        m.m_selection->SetMode(m.m_selection->GetMode());
    // The part holds its geometry by a raw pointer, so the old one is deleted by hand and release
    // passes ownership on. This also empties the backup, so a second undo returns false.
    delete m.m_geometry;
    m.m_geometry = m_geometryBackup.release();
    NoteGeometryArea();
    m.ComputeGeometryBoundingBox();
    m.ComputeCentre();
    m.m_maxElementSize = -1.0;
    m.m_elementSize = -1.0;
    // The geometry before the edit is back: the file's again when it was not written since.
    m_geometryState.Restore(m_geometryBackupVersion);
    m_viewRefitRequest = 1;
    UpdateAllViews(0);
    return true;
}
