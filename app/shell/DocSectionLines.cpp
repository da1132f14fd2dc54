// Editing the section lines by clicks on the part or on the developed blank,
// deleting them, and their step of the document's one-step undo.
#include "CDrevantoDoc.h"

#include "DisplayMesh.h"
#include "DocumentUi.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVFEModel.h"
#include "QZVProcessEntity.h"
#include "ShellStrings.h"

#include <algorithm>
#include <memory>

namespace {

bool Holds(const std::vector<Polyline*>& lines, const Polyline* line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Only one kind of copy is taken back by the next undo: a section-line copy
// replaces those of the mesh, the entities and the condition lines.
void DropOtherBackups(CDrevantoDoc& doc, PartModel& model)
{
    doc.DeleteMeshBackup();
    model.DeleteEntityBackup();
    model.DeleteConditionLineBackup();
}

}  // namespace

void CDrevantoDoc::UpdateSectionLineUndo()
{
    if (m_partModel &&
        !(m_sectionLineSide == 1 ? m_partModel->m_blankSectionLines : m_partModel->m_sectionLines).empty())
        EnableUndo();
    else
        DisableUndo();
}

void CDrevantoDoc::BackupSectionLines()
{
    if (!m_partModel)
        return;
    DropOtherBackups(*this, *m_partModel);
    m_partModel->BackupSectionLines(m_sectionLineSide == 1 ? 1 : 0);
    UpdateSectionLineUndo();
}

void CDrevantoDoc::DeleteSectionLine(Polyline* line)
{
    if (!m_partModel || !line)
        return;
    PartModel& m = *m_partModel;
    const int side = m_sectionLineSide;
    if (!Holds(side == 0 ? m.m_sectionLines : m.m_blankSectionLines, line))
        return;
    DropOtherBackups(*this, m);
    m.BackupSectionLines(side);
    if (line == m_activeSectionLine)
        m_activeSectionLine = nullptr;
    m.RemoveSectionLineDisplay(line, side);
    m.DeleteSectionLine(line, side);
    // The deck holds the section lines: asked about on leaving as what they are,
    // and saving them keeps the results (they show results and change none).
    m_state[kSectionLinesChanged] = 1;
    MarkDeckEdited();
    // The copy holds the deleted line, so the deletion can be taken back even
    // when it was the last one.
    EnableUndo();
    UpdateAllViews(99);
}

void CDrevantoDoc::EditSectionLineAt(int x, int y)
{
    // Side 0 edits the lines on the part, side 1 those on the developed blank
    // as the view draws it; the other side follows them by their pairs when
    // the section-line page switches sides.
    if (!m_partModel || !m_partModel->m_fePart || !m_partModel->m_mesh || !m_activeSectionLine ||
        (m_sectionLineSide != 0 && m_sectionLineSide != 1))
        return;
    PartModel& m = *m_partModel;
    const int side = m_sectionLineSide;
    if (!Holds(side == 0 ? m.m_sectionLines : m.m_blankSectionLines, m_activeSectionLine))
        return;
    std::unique_ptr<DisplayMesh> blankMesh;
    std::unique_ptr<QZVFEModel> blankPart;
    if (side == 1) {
        if (!m.m_feBlank)
            m.BuildBlankPart();
        blankMesh = m.MakeBlankDisplayMesh();
        blankPart = m.MakeBlankTracePart();
        if (!blankMesh || !blankPart)
            return;
    }
    DisplayMesh& mesh = side == 0 ? *m.m_mesh : *blankMesh;
    const QZVFEModel& part = side == 0 ? *m.m_fePart : *blankPart;
    Polyline& line = *m_activeSectionLine;
    double view[3];
    GetViewDirection(view);
    DropOtherBackups(*this, m);
    mesh.ProjectToScreen(m_viewState);
    double point[3] = {0.0, 0.0, 0.0};
    int element = mesh.PickSurfacePoint(x, y, m_viewState, point);
    const bool onPart = element > 0;
    m.BackupSectionLines(side);
    if (m_pickMode == 0) {
        if (!onPart || line.AddPickedPoint(&element, point[0], point[1], point[2], view, part) != 0) {
            ShowMessage(kStrConditionOffPart, DocumentUi::kError);
            line.DeleteAllPoints();
            return;
        }
        line.RemoveLoosePoints();
    } else if (m_pickMode == 1 && onPart) {
        line.DeletePickedVertex(point[0], point[1], point[2], view, part);
    } else if (m_pickMode == 2 && onPart) {
        line.MovePickedVertex(&element, point[0], point[1], point[2], view, part);
    }
    UpdateSectionLineUndo();
    RefreshEntityHighlights();
    line.HighlightVertices();
    // The deck holds the section lines: asked about on leaving as what they are,
    // and saving them keeps the results (they show results and change none).
    m_state[kSectionLinesChanged] = 1;
    MarkDeckEdited();
}

void CDrevantoDoc::ForceTopView(int entityType)
{
    if (m_ui)
        m_ui->ShowTopView();
    if (entityType == QZV_ENTITY_PRESSURE_PAD)
        SetStatusTextId(kStrTopViewOnly, 0);
    else if (StatusText(0) == ShellString(kStrTopViewOnly))
        SetStatusText(std::string(), 0);
}
