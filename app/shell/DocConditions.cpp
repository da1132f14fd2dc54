// Editing of the process conditions by clicks on the part, the switches of
// whole entity kinds, and the one-step undo of the document.
#include "CDrevantoDoc.h"

#include "BoundaryPolylines.h"
#include "ConditionMapping.h"
#include "DisplayMesh.h"
#include "DocMessages.h"
#include "DocumentUi.h"
#include "SceneRenderer.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "SelectionSet.h"
#include "ShellStrings.h"
#include "ViewState.h"

#include <cmath>
#include <exception>
#include <limits>

namespace {

// The task-pane panels whose entity kinds are highlighted while shown.
constexpr int kProcessConditionsPanel = 5;
constexpr int kOrientationPanel = 4;
constexpr int kConstraintsPanel = 6;
constexpr int kSectionLinesPanel = 8;
constexpr int kSpringbackPanel = 9;
constexpr int kWeldedBlankPanel = 10;

// Gives the task-pane panel an entity kind belongs to, or -1 for a kind without one, such as a
// trim area. RefreshEntityHighlights skips the kinds that answer -1, so a new kind gets no
// highlight until it has a case here.
int PanelOfKind(int type)
{
    switch (type) {
    case QZV_ENTITY_BLANK_HOLDER:
    case QZV_ENTITY_DRAW_BEAD:
    case QZV_ENTITY_PRESSURE_PAD: return kProcessConditionsPanel;
    case QZV_ENTITY_WELDED_BLANK: return kWeldedBlankPanel;
    case QZV_ENTITY_SYMMETRY: return kOrientationPanel;
    case QZV_ENTITY_CONSTRAINT: return kConstraintsPanel;
    case QZV_ENTITY_SPRINGBACK_CONSTRAINT: return kSpringbackPanel;
    default: return -1;
    }
}

bool IsConstraintKind(int type)
{
    return type == QZV_ENTITY_CONSTRAINT || type == QZV_ENTITY_SPRINGBACK_CONSTRAINT;
}

// The boundary node nearest to a point, over every boundary loop.
QZVNode* NearestBoundaryNode(QZVFEModel& part, const QZVPoint3D& p)
{
    // Compares squared distances, which gives the same order as true distances without a square
    // root. On a tie the node met first wins. The result stays null when the part has no boundary
    // loop, so the caller has to test it.
    QZVNode* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    std::vector<QZVNode*> nodes;
    // There is no loop count here: the first index that GetBoundaryLoopNodes refuses with a
    // nonzero answer ends the walk.
    for (int loop = 0; part.GetBoundaryLoopNodes(loop, nodes) == 0; ++loop)
        for (QZVNode* n : nodes) {
            const double dx = n->GetX() - p.GetX(), dy = n->GetY() - p.GetY(), dz = n->GetZ() - p.GetZ();
            const double d = dx * dx + dy * dy + dz * dz;
            if (d < bestDistance) {
                bestDistance = d;
                best = n;
            }
        }
    return best;
}

// The boundary nodes along an entity's line, or none when they cannot be collected.
std::vector<QZVNode*> LineBoundaryNodes(const Polyline* line, QZVFEModel& part)
{
    std::vector<QZVNode*> nodes;
    try {
        GetPolylineBoundaryNodes(line, &part, nodes);
    } catch (...) {
        // A failure halfway may leave some nodes collected; they are dropped so that the caller
        // gets either the full set or nothing.
        nodes.clear();
    }
    return nodes;
}

// The edited line onto the part: a pressure pad picked by a boundary node
// follows the boundary of that node's element region; every other line is
// mapped. An entity whose mapping fails holds no mesh data.
void MapEntityLine(PartModel& model, QZVProcessEntity& entity, Polyline& line, const QZVNode* padNode)
{
    try {
        if (padNode) {
            // A pad node without an element has no region to follow, so the entity's mapping is
            // left as it was.
            if (const QZVElement* first = padNode->GetFirstElement())
                model.SetEntityLineToBoundary(first->GetPropertyID(), &entity, &line);
            return;
        }
        model.MapEntityToMesh(&line, &entity);
    } catch (const std::exception&) {
        // A failed mapping must not leave data of the earlier line behind. A blank holder loses
        // just its nodes, while another kind is reset as a whole.
        if (auto* holder = dynamic_cast<QZVBlankHolder*>(&entity))
            holder->SetNodes({});
        else
            entity.Reset();
    }
}

}  // namespace

// Reads entries 2, 6 and 10 of the modelview matrix. Components smaller than 0.00001 in size
// become exactly 0, so (0.000004, 0, 1) gives (0, 0, 1). The vector is not scaled to unit length
// afterwards.
void CDrevantoDoc::GetViewDirection(double view[3]) const
{
    const double* mv = m_viewState.modelview;
    for (int k = 0; k < 3; ++k)
        view[k] = std::abs(mv[4 * k + 2]) < 0.00001 ? 0.0 : mv[4 * k + 2];
}

void CDrevantoDoc::EnableUndo()
{
    if (m_ui)
        m_ui->SetUndoAvailable(true);
}

void CDrevantoDoc::DisableUndo()
{
    if (m_ui)
        m_ui->SetUndoAvailable(false);
}

void CDrevantoDoc::CancelViewMode()
{
    if (m_ui)
        m_ui->CancelViewMode();
}

// The entity and the pick mode are stored before the highlights are refreshed, because
// RefreshEntityHighlights reads the active entity. EditEntityLineAt later uses both to decide what
// a click does.
void CDrevantoDoc::SetActiveEntity(QZVProcessEntity* entity, int pickMode)
{
    m_activeEntity = entity;
    m_pickMode = pickMode;
    CancelViewMode();
    RefreshEntityHighlights();
}

// Pick mode 4 lays the blank holder along the whole outer boundary at once, without a click.
// Another mode, a null entity or a missing part falls through to SetActiveEntity.
void CDrevantoDoc::SetActiveBlankHolder(QZVProcessEntity* entity, int pickMode)
{
    if (pickMode != 4 || !entity || !m_partModel) {
        SetActiveEntity(entity, pickMode);
        return;
    }
    m_activeEntity = entity;
    CancelViewMode();
    // The backups are taken before the line is created or emptied, so Undo can bring back the
    // state before the automatic outline.
    m_partModel->DeleteSectionLineBackup();
    m_partModel->BackupEntities();
    m_partModel->BackupConditionLines();
    // Mode 4 is stored as 5, which EditEntityLineAt treats neither as adding nor as deleting or
    // moving, so later clicks do not alter the points of the outline.
    m_pickMode = 5;
    QZVFEModel& part = *m_partModel->GetFePart();
    Polyline* line = entity->GetPolyline();
    if (!line)
        line = m_partModel->CreateEntityPolyline(entity);
    if (!line)
        return;
    // The old points go first, so the boundary replaces the line and is not appended to it.
    line->DeleteAllPoints();
    FillPolylineFromOuterBoundary(part, *line, entity->GetType());
    // A closed part (a body, a capped cylinder) has no free edge: nothing to hold.
    if (line->GetPointCount() == 0 && part.GetBoundaryCount() == 0)
        ShowDocMessage(*this, kMsgNoOpenBoundary, DocumentUi::kError);
    // The nodes are collected from the freshly filled line, so this has to follow the filling. If
    // they cannot be collected the holder gets an empty set.
    if (auto* holder = dynamic_cast<QZVBlankHolder*>(entity))
        holder->SetNodes(LineBoundaryNodes(line, part));
    entity->SetDefaults();
    RefreshEntityHighlights();
    UpdateAllViews(0);
    MarkConditionsChanged();
    EnableUndo();
}

void CDrevantoDoc::SetActiveSectionLine(Polyline* line, int pickMode)
{
    m_activeSectionLine = line;
    m_pickMode = pickMode;
    CancelViewMode();
    RefreshEntityHighlights();
}

// Highlights an active line only while the panel of its kind is shown, and clears the other lines
// of the same group. Without an active entity the entity lines keep their state, and the same
// holds for section lines without an active one.
void CDrevantoDoc::RefreshEntityHighlights()
{
    if (!m_partModel)
        return;
    // Without a user interface the panel is -1, which matches no kind, so the lines visited are
    // cleared.
    const int panel = m_ui ? m_ui->ShownPanel() : -1;
    if (m_activeEntity) {
        for (QZVProcessEntity* e : m_partModel->GetEntities()->GetEntities()) {
            Polyline* line = e ? e->GetPolyline() : nullptr;
            const int kindPanel = e ? PanelOfKind(e->GetType()) : -1;
            if (!line || kindPanel < 0)
                continue;
            if (e == m_activeEntity && panel == kindPanel)
                line->SetHighlight();
            else
                line->ClearHighlight();
        }
    }
    if (m_activeSectionLine) {
        for (std::vector<Polyline*>* lines : {&m_partModel->m_sectionLines, &m_partModel->m_blankSectionLines})
            for (Polyline* line : *lines) {
                // A null entry ends the walk through this list; the other list is still visited.
                if (!line)
                    break;
                if (line == m_activeSectionLine && panel == kSectionLinesPanel)
                    line->SetHighlight();
                else
                    line->ClearHighlight();
            }
    }
    UpdateAllViews(99);
}

// Handles one click on the part: it picks the surface point, backs up the conditions, checks the
// pick against the entity kind, then adds, deletes or moves a point by pick mode and maps the line
// again. A click rejected on the way returns before the change flags are set.
void CDrevantoDoc::EditEntityLineAt(int x, int y)
{
    // The active entity must still be in the model's list, since the edit writes through that
    // pointer.
    if (!m_partModel || !m_partModel->m_fePart || !m_partModel->m_mesh || !m_activeEntity ||
        m_partModel->GetEntities()->IndexOf(m_activeEntity) < 0)
        return;
    PartModel& model = *m_partModel;
    QZVFEModel& part = *model.m_fePart;
    QZVProcessEntity& entity = *m_activeEntity;
    const int type = entity.GetType();
    double view[3];
    GetViewDirection(view);
    // Undo restores whichever backups exist, so those of earlier mesh and section line edits are
    // dropped. Otherwise one undo would also take back an older step.
    DeleteMeshBackup();
    model.DeleteSectionLineBackup();
    DisplayMesh& mesh = *model.m_mesh;
    // The mesh is projected with the current view state before the pick, so that the click and the
    // mesh refer to the same view.
    mesh.ProjectToScreen(m_viewState);
    double point[3] = {0.0, 0.0, 0.0};
    int element = mesh.PickSurfacePoint(x, y, m_viewState, point);
    const bool onPart = element > 0;
    model.BackupEntities();
    model.BackupConditionLines();

    // Kinds that work on nodes: the click snaps to one.
    QZVNode* node = nullptr;
    const QZVPoint3D picked(point[0], point[1], point[2]);
    // A blank holder takes boundary nodes in every pick mode. A constraint does so in mode 7,
    // takes a cutout in mode 6, and takes free surface points in mode 0.
    const bool boundaryPick = type == QZV_ENTITY_BLANK_HOLDER || (IsConstraintKind(type) && m_pickMode == 7);
    const bool cutoutPick = IsConstraintKind(type) && m_pickMode == 6;
    const bool padBoundary = type == QZV_ENTITY_PRESSURE_PAD && m_pickMode == 8;
    if (boundaryPick || cutoutPick || type == QZV_ENTITY_SYMMETRY || padBoundary) {
        if (!onPart)
            return;
        // A symmetry click snaps straight to the boundary, however far inside it landed. The other
        // kinds take the nearest node of the whole part, so a click nearest to an inner node fails
        // the boundary test below.
        node = type == QZV_ENTITY_SYMMETRY ? NearestBoundaryNode(part, picked) : part.FindNearestNode(picked);
        if (!node)
            return;
        if (boundaryPick && !part.IsBoundaryNode(node)) {
            ShowMessage(kStrPickOnBoundary, DocumentUi::kError);
            return;
        }
        // Loop 0 is the outer boundary, so a node there or on no loop is refused; a node on loop 2
        // selects the second cutout.
        if (cutoutPick && part.FindBoundaryLoopOf(node) <= 0) {
            ShowMessage(kStrPickOnCutout, DocumentUi::kError);
            return;
        }
    }

    // Modes 0, 6, 7 and 8 add to the line; 1 deletes and 2 moves.
    const bool adding = m_pickMode == 0 || (m_pickMode >= 6 && m_pickMode <= 8);
    Polyline* line = entity.GetPolyline();
    if (adding) {
        if (!line)
            line = model.CreateEntityPolyline(&entity);
        if (!line)
            return;
        // A cutout click takes the whole loop at once, whereas a boundary click extends the line
        // along the boundary to the node.
        if (cutoutPick) {
            FillPolylineFromBoundary(part, part.FindBoundaryLoopOf(node), *line, type);
        } else if (boundaryPick) {
            ExtendPolylineAlongBoundary(*line, part, node);
        } else if (type == QZV_ENTITY_SYMMETRY) {
            AddBoundaryNodeToPolyline(*line, part, node);
        } else {
            if (type == QZV_ENTITY_PRESSURE_PAD)
                SetStatusTextId(kStrPressurePadArea, 0);
            else if (type == QZV_ENTITY_WELDED_BLANK)
                SetStatusTextId(kStrWeldedBlankArea, 0);
            else if (type == QZV_ENTITY_TRIM_AREA)
                SetStatusTextId(kStrTrimArea, 0);
            // Mode 8 adds no picked point. For a pressure pad, MapEntityLine sets the line from
            // the region of the picked node further down.
            if (m_pickMode != 8) {
                if (!onPart || line->AddPickedPoint(&element, point[0], point[1], point[2], view, part) != 0) {
                    ShowMessage(kStrConditionOffPart, DocumentUi::kError);
                    // A single point left after a refused click makes no line, so it is removed.
                    if (line->GetPointCount() == 1)
                        line->DeleteAllPoints();
                    ClearStatusText();
                    return;
                }
                line->RemoveLoosePoints();
            }
        }
    } else if (line && m_pickMode == 1) {
        if (type == QZV_ENTITY_BLANK_HOLDER) {
            const int at = line->FindPoint(point[0], point[1], point[2]);
            if (onPart && at >= 0)
                line->DeletePoint(at);
            // After a delete click the outline counts as open, whether or not a point was found at
            // the pick.
            line->SetClosedFlag(false);
        } else if (type == QZV_ENTITY_SYMMETRY) {
            RemoveBoundaryNodeFromPolyline(*line, part, node);
        } else if (onPart) {
            line->DeletePickedVertex(point[0], point[1], point[2], view, part);
        }
    } else if (line && m_pickMode == 2 && onPart) {
        line->MovePickedVertex(&element, point[0], point[1], point[2], view, part);
    }

    // Reached in every pick mode once the entity has a line. The springback results no longer fit
    // the changed conditions, so they are marked outdated and not loaded.
    if (Polyline* edited = entity.GetPolyline()) {
        m_state[kSpringbackOutdated] = 1;
        m_state[kSpringbackResultsLoaded] = 0;
        m_docFlags[kEntityChanged] = 1;
        // The springback deck holds the others.
        if (type != QZV_ENTITY_SPRINGBACK_CONSTRAINT && type != QZV_ENTITY_TRIM_AREA)
            MarkConditionsChanged();
        else
            MarkDeckEdited();
        if (type == QZV_ENTITY_SYMMETRY)
            m_state[kSymmetryChanged] = 1;
        else if (type == QZV_ENTITY_BLANK_HOLDER)
            m_state[kBlankHolderChanged] = 1;
        else if (type == QZV_ENTITY_PRESSURE_PAD)
            m_state[kPressurePadChanged] = 1;
        EnableUndo();
        RefreshEntityHighlights();
        edited->HighlightVertices();
        MapEntityLine(model, entity, *edited, padBoundary ? node : nullptr);
    }
    if (type == QZV_ENTITY_WELDED_BLANK)
        WeldedBlanksChanged();
    ClearStatusText();
}

// Marks conditions and material as changed even without a part. The materials are applied before
// the legend is built, because the legend lists what the regions now use.
void CDrevantoDoc::WeldedBlanksChanged()
{
    m_state[kDeckConditions] = 1;
    MarkConditionsChanged();
    MarkMaterialChanged();
    if (!m_partModel)
        return;
    m_partModel->ApplyMaterials();
    // Each welded blank brings its own material: the legend lists them.
    m_partModel->BuildMaterialColorLegend(m_units);
}

QZVProcessEntity* CDrevantoDoc::GetBlankHolder()
{
    return m_partModel ? m_partModel->GetEntities()->GetNth(QZV_ENTITY_BLANK_HOLDER, 0) : nullptr;
}

static void SetKindActive(PartModel* model, int type, bool active)
{
    if (!model || model->GetEntities()->Count(type) == 0)
        return;
    if (active)
        model->GetEntities()->ActivateAll(type);
    else
        model->GetEntities()->DeactivateAll(type);
}

void CDrevantoDoc::SetBlankHoldersActive(bool active)
{
    SetKindActive(m_partModel.get(), QZV_ENTITY_BLANK_HOLDER, active);
}

void CDrevantoDoc::SetDrawBeadsActive(bool active)
{
    SetKindActive(m_partModel.get(), QZV_ENTITY_DRAW_BEAD, active);
}

void CDrevantoDoc::SetPressurePadsActive(bool active)
{
    SetKindActive(m_partModel.get(), QZV_ENTITY_PRESSURE_PAD, active);
}

// Makes the present conditions the single undo step by dropping the mesh and section line backups
// first.
void CDrevantoDoc::BackupConditions()
{
    if (!m_partModel)
        return;
    DeleteMeshBackup();
    m_partModel->DeleteSectionLineBackup();
    m_partModel->BackupEntities();
    m_partModel->BackupConditionLines();
    EnableUndo();
}

void CDrevantoDoc::DeleteEntity(QZVProcessEntity* entity)
{
    if (!m_partModel || !entity)
        return;
    BackupConditions();
    if (entity == m_activeEntity)
        m_activeEntity = nullptr;
    // Asked before the removal, because the entity is not touched again once it has left the list.
    const bool welded = entity->IsWeldedBlank();
    m_partModel->RemoveEntityDisplay(entity);
    m_partModel->GetEntities()->Remove(entity);
    if (welded)
        WeldedBlanksChanged();
}

// The active pointers are cleared first so that none refers to an object of the earlier part. The
// caller must have checked that a part model exists.
void CDrevantoDoc::RebuildPartFromMesh()
{
    m_activeEntity = nullptr;
    m_activeSectionLine = nullptr;
    m_partModel->RebuildFromMesh();
}

// A geometry edit is undone first and, if there was one, the condition backups are left alone.
// Otherwise mesh, entities, condition lines and section lines are each restored where a backup
// exists, and the displays are rebuilt from the result.
void CDrevantoDoc::Undo()
{
    if (!m_partModel)
        return;
    PartModel& m = *m_partModel;
    const bool undidGeometry = UndoGeometryEdit();
    if (!undidGeometry && m.m_mesh && !m_state[kResultDisplayOn]) {
        // The plain part without a result display.
        if (m_meshBackup) {
            // The live mesh is deleted and the backup's ownership passes to the model, which
            // leaves m_meshBackup empty. The renderer is reset because it was built for the
            // deleted mesh.
            delete m.m_mesh;
            m.m_mesh = m_meshBackup.release();
            m.m_orientationMatrix = m_meshBackupOrientation;
            m_renderer.reset();
            // Kind 3 also takes back the mesh offset: with an offset of 1.5 of which 0.5 was
            // applied, 1.0 remains. The applied part is zeroed so that it is not subtracted twice.
            if (m_undoKind == 3) {
                m.m_meshParameters.offset -= m_appliedMeshOffset;
                m_appliedMeshOffset = 0.0f;
            }
            RebuildPartFromMesh();
            UpdateAllViews(0);
        }
        // The restored copies replace the live entities: none of the live ones stays active.
        const bool weldedBefore = m.GetEntities()->Count(QZV_ENTITY_WELDED_BLANK) > 0;
        if (m.m_entityBackup) {
            m_activeEntity = nullptr;
            m.RestoreEntities();
        }
        if (m.m_conditionLinesBackedUp)
            m.RestoreConditionLines();
        if (!m.m_sectionLineBackup.empty()) {
            m_activeSectionLine = m.RestoreSectionLines(m_activeSectionLine);
            m_state[kSectionLinesChanged] = 1;
        }
        // The display objects are derived from entities and lines, so they are rebuilt after all
        // the restores.
        m.DeleteAllDisplayObjects();
        m.RebuildEntityDisplays();
        // The welded blanks given back (or taken) bring their materials to their regions.
        if (weldedBefore || m.GetEntities()->Count(QZV_ENTITY_WELDED_BLANK) > 0)
            WeldedBlanksChanged();
    }
    m_undoKind = 0;
    // An undo of the set-up is a change of it: the deck holds what was undone
    // when it was written in between. Whether the part is the file's again
    // (an edit undone before any save), the comparison with the deck says.
    if (!undidGeometry)
        MarkDeckEdited();
    // The mesh may have been exchanged, so the holes are searched again on the one now in place.
    if (m.m_mesh && m.m_selection)
        m.m_selection->FindHoles(*m.m_mesh);
    UpdateAllViews(99);
}

// Closes all cutouts or the selected ones; returns 0 on success and 1 without a part or on
// failure. The mesh is backed up before the closing starts, and the part is rebuilt only when the
// mesh really changed.
int CDrevantoDoc::CloseHoles(bool selectedOnly)
{
    if (!m_partModel)
        return 1;
    BackupMesh();
    bool changed = false;
    if (m_partModel->CloseCutouts(selectedOnly, changed) != 0)
        return 1;
    if (changed)
        RebuildPartFromMesh();
    EnableUndo();
    m_undoKind = 2;
    m_renderer.reset();
    UpdateAllViews(0);
    ClearStatusText();
    return 0;
}
