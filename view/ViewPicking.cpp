// Picking of ViewCore: clicks and hovering handed to the document's picks,
// the lasso, the cut-out choice and the overlays drawn while picking.
#include "ViewCore.h"

#include "BasicMesh.h"
#include "BinderLine.h"
#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DocumentUi.h"
#include "PartModel.h"
#include "ResultData.h"
#include "ViewStrings.h"

#include <memory>
#include <string>
#include <vector>

namespace view {

namespace {

// Turns clicks, cursor moves and keys into picks on the document and draws the overlays that go
// with them. ClickPick and HoverPick share pickCount_, which tells how far a measurement or a pair
// of binder points has come. The lasso takes a longer way: the mouse handlers only set the
// document's selection state and a few flags and ask for a repaint, and DrawPickOverlays then
// calls RegionPick while painting to add the corner or close the polygon. The cut-out mode lives
// as a flag in the document, and while it is on, clicks toggle holes and keys end the choice.
constexpr int kNodeTaken = 603;
// The springback pick mode that picks nothing.
constexpr int kSpringbackPickNone = 3;

// On these panels a click in ClickPick edits the line of the active entity.
bool IsConditionPanel(int panel)
{
    return panel == ViewCore::kPanelOrientation || panel == ViewCore::kPanelProcess ||
           panel == ViewCore::kPanelBoundary || panel == ViewCore::kPanelSpringbackConditions ||
           panel == ViewCore::kPanelWelded;
}

}  // namespace

// Without a UI the answer is -1, so callers can compare panels without a null check of their own.
int ViewCore::Panel() const
{
    const DocumentUi* ui = doc_.GetUi();
    return ui ? ui->ShownPanel() : -1;
}

// Asked of the document each time, with no copy kept in the view, so OnCloseCutouts can test it
// again after changing the flag.
bool ViewCore::HolesMode() const { return doc_.IsSet(CDrevantoDoc::kHolesFound); }

// Goes back from window to model coordinates with the matrices and viewport of the frame, so
// overlays can be drawn under the same transformation as the part. If the inversion fails the
// origin is returned, which a caller can't tell from a real point.
std::array<double, 3> ViewCore::UnprojectWindow(double x, double y, double depth) const
{
    const auto p = gl::UnProject(x, y, depth, frameM_, frameP_, viewport_);
    return p ? *p : std::array<double, 3>{0.0, 0.0, 0.0};
}

// One click serves one purpose, and the first matching branch wins: geometry or thickness tool,
// measuring, cut-outs, line editing on the panels, then probing a shown result. yGL is the row
// after WindowY, not the raw mouse row.
void ViewCore::ClickPick(int x, int yGL)
{
    PartModel* model = Model();
    const bool editing = doc_.m_geometryPanel != 0;
    // Remembered before the pick, because the end of the method still needs to know that this
    // click belonged to the thickness tool.
    const bool thicknessTool = doc_.IsSet(CDrevantoDoc::kThicknessMeasuring);
    const int panel = Panel();
    // A negative selection mode means none is chosen; the click then falls through to the later
    // branches even with the geometry panel open.
    if ((editing || thicknessTool) && doc_.GetSelectionMode() >= 0) {
        ClearRotationAndPan();
        EndNavigation();
        ProjectDisplayObjects(modelView_, projection_);
        // With the polygon lasso nothing is picked here. State 3 makes the next DrawPickOverlays
        // add a corner at the last mouse position.
        if (doc_.m_polygonSelection)
            doc_.SetSelectionState(3);
        else
            doc_.PickAt(x, yGL, 0, -1);
    } else if (measureAngle_ || measureDistance_) {
        doc_.SetPickKind(4);
        ProjectDisplayObjects(modelView_, projection_);
        // The angle goes first if both tools are on. HoverPick uses the same 13 and 12 but passes
        // 0 instead of 1 before them, and the measurement advances here only if a node was really
        // taken.
        if (doc_.PickAt(x, yGL, 1, measureAngle_ ? 13 : 12) == kNodeTaken) UpdateMeasurement(x, yGL, true);
    } else if (HolesMode()) {
        ClearRotationAndPan();
        // A hole is chosen through its rim: the mesh node nearest to the click names the hole to
        // toggle.
        if (model && model->m_mesh) doc_.ToggleHoleOfNode(model->m_mesh->FindNearestNode(x, yGL));
    } else if (doc_.m_resultQuantity < 0 || !doc_.IsSet(CDrevantoDoc::kResultDisplayOn) ||
               doc_.m_resultQuantity == 9 || panel == kPanelSections) {
        // Reached when no result is displayed, for quantity 9, or on the sections panel, where
        // lines stay editable even over a displayed result.
        if (IsConditionPanel(panel)) {
            ClearRotationAndPan();
            if (doc_.m_activeEntity && doc_.m_pickMode != 5) doc_.EditEntityLineAt(x, yGL);
        } else if (panel == kPanelSpringbackResults) {
            ClearRotationAndPan();
            if (doc_.m_springbackPickMode != kSpringbackPickNone) doc_.PickSpringbackPoint(x, yGL);
        } else if (panel == kPanelSections) {
            ClearRotationAndPan();
            if (doc_.m_pickMode != 5) doc_.EditSectionLineAt(x, yGL);
        } else if (panel == kPanelBinder && model && !model->m_binderMesh && !model->m_binderGeometry &&
                   model->m_binderType != 2) {
            // The first click takes the first point; the cursor then carries the
            // second one until the second click takes it and the lines are built.
            if (pickCount_ > 2 || BinderLinesBuilt(*model)) {
                // From here on clicks no longer choose base points but work on the finished lines.
                // A count of 3 is set below once they are built.
                PickBinderLine(*model, x, yGL);
            } else {
                doc_.SetPickKind(4);
                // A second click without a move in between: its node is the cursor's.
                if (pickCount_ == 1) {
                    // Raising the count from 1 to 2 here lets this same click reach the building
                    // step below, as if HoverPick had run in between.
                    doc_.PickAt(x, yGL, 0, 14);
                    pickCount_ = 2;
                }
                const int picked = doc_.PickAt(x, yGL, 1, 14);
                if (pickCount_ == 0) {
                    model->AddPickMarker();
                    doc_.DisableUndo();
                    doc_.DeleteMeshBackup();
                    // If no node was taken the count stays 0, and the next click is again treated
                    // as the first.
                    if (picked == kNodeTaken) pickCount_ = 1;
                } else if (pickCount_ == 2) {
                    model->AddPickedNode();
                    model->SetPickedNodePoints();
                    model->BuildBinderLines();
                    ProjectDisplayObjects(modelView_, projection_);
                    pickCount_ = 3;
                }
            }
        }
    } else if (model && model->m_results) {
        // A click on a shown result is the probe point; the display again with
        // the current type, and the read-out of the point clicked.
        model->m_results->probePoint = {x, yGL};
        doc_.SetDisplayType(Settings().displayType);
        // The flag was on to reach this branch, but SetDisplayType has run since, so it is asked
        // again.
        if (doc_.IsSet(CDrevantoDoc::kResultDisplayOn)) ShowResultAtCursor(x, yGL);
    }
    Invalidate();
    // Does nothing until exactly two surfaces are selected, so it can follow each click of the
    // tool.
    if (thicknessTool) ShowMinimumDistance();
}

// Only the first and last line are looked at; with a single line both are the same one. A null or
// empty line counts as not built.
bool ViewCore::BinderLinesBuilt(const PartModel& model)
{
    const auto hasPoints = [](const BinderLine* line) { return line && !line->Points().empty(); };
    return !model.m_binderLines.empty() && hasPoints(model.m_binderLines.front()) &&
           hasPoints(model.m_binderLines.back());
}

// Projects first, then takes the first entry of m_binderLineHits as an index into the lines. A
// valid index gets a new point at the click; with no hit, an index out of range or a null line,
// the click goes to FindPickObjectsAt.
void ViewCore::PickBinderLine(PartModel& model, int x, int yGL)
{
    if (!BinderLinesBuilt(model)) return;
    ProjectDisplayObjects(modelView_, projection_);
    const int chosen = model.m_binderLineHits.empty() ? -1 : model.m_binderLineHits.front();
    if (chosen >= 0 && chosen < static_cast<int>(model.m_binderLines.size()) &&
        model.m_binderLines[static_cast<std::size_t>(chosen)])
        model.m_binderLines[static_cast<std::size_t>(chosen)]->InsertPointAt(x, yGL);
    else
        model.FindPickObjectsAt(x, yGL);
}

// Ends the lasso. The position is stored because the closing itself happens in DrawPickOverlays,
// which reads it from there when it finds state 3 together with lassoClose_.
void ViewCore::OnLButtonDblClk(int x, int y)
{
    if (!doc_.m_geometryPanel || doc_.GetSelectionMode() < 0 || !doc_.m_polygonSelection) return;
    lastMouseX_ = x;
    lastMouseY_ = y;
    captured_ = true;
    EndNavigation();
    ProjectDisplayObjects(modelView_, projection_);
    doc_.SetSelectionState(3);
    lassoClose_ = 1;
    Invalidate();
}

// The parts below are separate tests, not one chain, so a single move can both stretch the lasso
// and update a read-out.
void ViewCore::HoverPick(int x, int y, int yGL)
{
    PartModel* model = Model();
    const bool navigating = panMode_ || zoomMode_ || rotateMode_;
    if (doc_.m_polygonSelection && doc_.m_geometryPanel && doc_.GetSelectionMode() >= 0 && !navigating) {
        ClearRotationAndPan();
        lassoOn_ = lasso_.lassoState == 1 ? 1 : 0;
        // Despite their names, firstX and firstY hold what RegionPick last copied from lastX and
        // lastY, so the rubber band starts at the latest corner.
        lassoX_ = lasso_.firstX != 0 ? lasso_.firstX : 0;
        lassoY_ = lasso_.firstY != 0 ? lasso_.firstY : 0;
        lastMouseX_ = x;
        lastMouseY_ = y;
        // State 4 makes the repaint draw the rubber band; state 3 would add a corner at the cursor
        // instead.
        if (lassoOn_) doc_.SetSelectionState(4);
        Invalidate();
    }
    if (measureDistance_ && pickCount_ == 1) {
        UpdateMeasurement(x, yGL, false);
        doc_.PickAt(x, yGL, 0, 12);
        Invalidate();
    } else if (measureAngle_ && (pickCount_ == 1 || pickCount_ == 2)) {
        // An angle needs more picks than a distance, so it follows the cursor after the first and
        // the second one.
        UpdateMeasurement(x, yGL, false);
        doc_.PickAt(x, yGL, 0, 13);
        Invalidate();
    }
    if (model && model->m_results && doc_.IsSet(CDrevantoDoc::kResultDisplayOn) && !navigating &&
        !measureAngle_ && !measureDistance_)
        ShowResultAtCursor(x, yGL);
    if (Panel() == kPanelBinder && model && !model->m_binderMesh && !model->m_binderGeometry &&
        model->m_binderType != 2 && !measureAngle_ && !measureDistance_) {
        // Without markers there is no first point left to carry on from, so the count starts over.
        if (model->m_pickMarkers.empty()) pickCount_ = 0;
        // Between the two clicks the second point follows the cursor.
        if ((pickCount_ == 1 || pickCount_ == 2) && !BinderLinesBuilt(*model)) {
            doc_.PickAt(x, yGL, 0, 14);
            model->AddPickedNode();
            // With 2 set, the next click takes the second point and builds the lines.
            pickCount_ = 2;
            Invalidate();
        }
    }
}

// Adds one corner to the lasso and, when closing, selects what lies in the polygon. It runs during
// painting, with y already converted by WindowY.
void ViewCore::RegionPick(int x, int y, bool closing)
{
    DocumentUi* ui = doc_.GetUi();
    if (doc_.GetSelectionMode() < 0) {
        if (ui) ui->MessageBox(ViewString(kStrLassoNeedsMode), DocumentUi::kError);
        return;
    }
    const int kind = doc_.GetPickKind();
    // These are the numbers ClickPick passes for distance and angle, which are picked node by
    // node.
    if (kind == 12 || kind == 13) {
        if (ui) ui->MessageBox(ViewString(kStrLassoNotForTool), DocumentUi::kError);
        return;
    }
    if (kind == 7 || kind == 8 || kind == 10) {
        // Both being 0 stands for a lasso without a corner so far.
        if (lasso_.firstX != 0 || lasso_.firstY != 0) {
            lasso_.firstX = x;
            lasso_.firstY = y;
        }
        if (lasso_.lassoState != 1) lassoOn_ = lasso_.lassoState;
        lasso_.AddPoint(x, y, lassoOn_, closing);
        const int saved[2] = {lasso_.lastX, lasso_.lastY};
        // count counts single coordinates, two for each corner, so 6 means three corners, the
        // smallest polygon with an area.
        if (closing && lasso_.count >= 6) {
            // Taken before the selection so that growth in one of the three shows whether the
            // lasso caught something new.
            const int points = doc_.GetSelectedPointCount(), lines = doc_.GetSelectedLineCount(),
                      surfaces = doc_.GetSelectedSurfaceCount();
            const std::vector<int> polygon(lasso_.points.begin(), lasso_.points.begin() + lasso_.count);
            doc_.SelectInPolygon(polygon);
            // What the lasso added is taken like a click's pick, with the tool's next prompt.
            if (doc_.GetSelectedPointCount() > points || doc_.GetSelectedLineCount() > lines ||
                doc_.GetSelectedSurfaceCount() > surfaces) {
                doc_.CountPick();
                doc_.AdvancePickPrompt();
            }
        }
        lasso_.firstX = saved[0];
        lasso_.firstY = saved[1];
        // HoverPick tests this for 1 to decide whether the rubber band is drawn.
        lasso_.lassoState = lassoOn_;
    }
    doc_.UpdateAllViews(0);
    Invalidate();
}

// Works as a switch: a second call leaves the mode. A failed search returns early, leaving
// navigation and status text as they were.
void ViewCore::OnCloseCutouts()
{
    PartModel* model = Model();
    if (HolesMode()) {
        doc_.SetHolesFound(false);
        doc_.SetSelectionMode(-1);
    } else if (model && model->m_mesh) {
        // Zero is the success value here, not a number of holes.
        if (doc_.FindHolesInMesh() == 0) {
            doc_.SetHolesFound(true);
        } else {
            if (DocumentUi* ui = doc_.GetUi()) ui->MessageBox(ViewString(kStrCutoutsNotFound), DocumentUi::kError);
            return;
        }
    }
    panMode_ = zoomMode_ = rotateMode_ = 0;
    pan_ = {0.0f, 0.0f};
    // Asked anew, since the code above has just switched the mode.
    if (HolesMode())
        doc_.SetStatusText(ViewString(kStrCutoutPrompt), 0);
    else
        doc_.ClearStatusText();
    Invalidate();
}

// Active only in cut-out mode. Enter (13) closes the holes before the mode ends, Escape (27) ends
// it without closing them.
void ViewCore::OnKeyDown(int key)
{
    if (!HolesMode()) return;
    if (key == 13) {
        doc_.CloseHoles(true);
        doc_.SetHolesFound(false);
    } else if (key == 27) {
        doc_.SetSelectionMode(-1);
        doc_.UpdateAllViews(0);
        doc_.SetHolesFound(false);
    }
    Invalidate();
}

void ViewCore::OnLegendFormat()
{
    if (legendFormat_) legendFormat_();
}

void ViewCore::DrawPickOverlays()
{
    // The lasso of the geometry tools, in the order the frame handles its states.
    const int state = doc_.GetSelectionState();
    // Must be tested before the plain state 3 below, which would add the corner without closing
    // the polygon.
    if (state == 3 && lassoClose_) {
        RegionPick(lastMouseX_, WindowY(lastMouseY_), true);
        // Leaving state 3 keeps the next repaint from adding the corner again; with lassoOn_
        // cleared, state 4 draws nothing.
        doc_.SetSelectionState(4);
        lassoClose_ = 0;
        lassoOn_ = 0;
    } else if (state == 4 && lassoOn_) {
        DrawRubberBand();
    } else if (state == 3) {
        RegionPick(lastMouseX_, WindowY(lastMouseY_), false);
    }
    if (lassoOn_) DrawLasso();
    // Read again rather than taken from the local, because the steps above may have changed it.
    if (doc_.GetSelectionState() == 2) DrawCandidate();
    if (doc_.GetSelectedPointCount() > 0 || doc_.GetSelectedLineCount() > 0 || doc_.GetSelectedSurfaceCount() > 0)
        DrawSelection();
    if (HolesMode()) DrawHoles();
    if (doc_.IsSet(CDrevantoDoc::kFldPointShown)) DrawPickedNodeMarker();
    if (Panel() == kPanelBinder) {
        const PartModel* model = Model();
        // Finished lines replace the preview made from the picked points.
        if (model && !model->m_binderLines.empty()) {
            DrawBinderLines();
        } else if (pickCount_ > 0) {
            DrawBinderPickPoints();
            DrawBinderPickLines();
        }
        doc_.SetSelectionState(0);
    }
}

void ViewCore::DrawLasso()
{
    const gl::GlApi& g = gl_;
    g.Enable(GL_DEPTH_TEST);
    g.DepthRange(0.0, 1.0);
    g.PointSize(1.0f);
    g.Color3f(1.0f, 0.0f, 0.0f);
    // Two coordinates make a corner: a count of 8 gives 4 corners, and the loop draws the 3
    // segments between them.
    const int n = lasso_.count / 2;
    g.Begin(GL_LINES);
    for (int i = 0; i + 1 < n; ++i) {
        const auto a = UnprojectWindow(lasso_.points[static_cast<std::size_t>(2 * i)],
                                       lasso_.points[static_cast<std::size_t>(2 * i + 1)], 0.0);
        const auto b = UnprojectWindow(lasso_.points[static_cast<std::size_t>(2 * i + 2)],
                                       lasso_.points[static_cast<std::size_t>(2 * i + 3)], 0.0);
        g.Vertex3d(a[0], a[1], a[2]);
        g.Vertex3d(b[0], b[1], b[2]);
    }
    if (lassoClose_ && n > 1) {
        const auto a = UnprojectWindow(lasso_.points[0], lasso_.points[1], 0.0001);
        const auto b = UnprojectWindow(lasso_.points[static_cast<std::size_t>(2 * n - 2)],
                                       lasso_.points[static_cast<std::size_t>(2 * n - 1)], 0.0001);
        g.Vertex3d(a[0], a[1], a[2]);
        g.Vertex3d(b[0], b[1], b[2]);
    }
    g.End();
    g.DepthRange(1.0, 0.0);
    g.Disable(GL_DEPTH_TEST);
}

void ViewCore::DrawRubberBand()
{
    const int cx = lastMouseX_, cy = WindowY(lastMouseY_);
    // Both sides are in converted rows, so the cursor is compared with the spot where the band was
    // last drawn.
    if (!lassoOn_ || (cx == lasso_.rubberBand[0] && cy == lasso_.rubberBand[1])) return;
    const gl::GlApi& g = gl_;
    g.DepthMask(GL_FALSE);
    g.PointSize(2.0f);
    const auto a = UnprojectWindow(lassoX_, lassoY_, 0.99);
    const auto b = UnprojectWindow(cx, cy, 0.99);
    g.Color3f(1.0f, 1.0f, 1.0f);
    g.Begin(GL_LINES);
    g.Vertex3d(a[0], a[1], a[2]);
    g.Vertex3d(b[0], b[1], b[2]);
    g.End();
    g.DepthMask(GL_TRUE);
    g.Flush();
    // Cursor first, then the starting corner; the first pair is what the next call compares with.
    lasso_.rubberBand = {cx, cy, lassoX_, lassoY_};
}

void ViewCore::DrawHoles()
{
    const PartModel* model = Model();
    if (!model || !model->m_mesh) return;
    const DisplayMesh& mesh = *model->m_mesh;
    const gl::GlApi& g = gl_;
    g.LineWidth(5.0f);
    g.Color3f(1.0f, 0.0f, 1.0f);
    g.Enable(GL_CULL_FACE);
    g.Enable(GL_DEPTH_TEST);
    g.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    auto vertex = [&](int node) {
        // Node numbers start at 1, so the node count itself is still valid.
        if (node < 1 || node > mesh.GetNodeCount()) return false;
        const double* p = mesh.NodeCoords(node);
        g.Vertex3d(p[0], p[1], p[2]);
        return true;
    };
    for (int h = 0; h < doc_.GetHoleCount(); ++h) {
        if (!doc_.IsHoleSelected(h)) continue;
        const int n = doc_.GetHoleNodeCount(h);
        g.Begin(GL_LINES);
        for (int i = 0; i < n; ++i) {
            // The remainder closes the outline: with 4 nodes, the edge at i = 3 runs from node 3
            // back to node 0 of the hole.
            const int a = doc_.GetHoleNode(h, i), b = doc_.GetHoleNode(h, (i + 1) % n);
            // A hole naming a node outside the mesh draws none of that edge.
            if (a < 1 || a > mesh.GetNodeCount() || b < 1 || b > mesh.GetNodeCount()) continue;
            // Both ends were checked before either is sent. GL_LINES takes vertices in pairs, and
            // a single one left over would shift the edges after it.
            vertex(a);
            vertex(b);
        }
        g.End();
    }
    g.Disable(GL_CULL_FACE);
    g.Disable(GL_DEPTH_TEST);
    g.LineWidth(1.0f);
}

// A node number of 0 or beyond the mesh draws no marker.
void ViewCore::DrawPickedNodeMarker()
{
    const PartModel* model = Model();
    if (!model || !model->m_mesh || model->m_fldNode < 1 || model->m_fldNode > model->m_mesh->GetNodeCount()) return;
    const gl::GlApi& g = gl_;
    const double* p = model->m_mesh->NodeCoords(model->m_fldNode);
    g.PointSize(5.0f);
    g.Color3f(1.0f, 0.0f, 0.0f);
    g.Begin(GL_POINTS);
    g.Vertex3d(p[0], p[1], p[2]);
    g.End();
}

void ViewCore::DrawBinderPickPoints()
{
    const PartModel* model = Model();
    if (!model) return;
    const gl::GlApi& g = gl_;
    g.PointSize(4.0f);
    g.Color3f(1.0f, 0.0f, 1.0f);
    g.Begin(GL_POINTS);
    for (const auto* list : {&model->m_pickMarkers, &model->m_pickedPoints})
        for (const QZVPoint3D* p : *list)
            if (p) g.Vertex3d(p->GetX(), p->GetY(), p->GetZ());
    g.End();
}

void ViewCore::DrawBinderPickLines()
{
    PartModel* model = Model();
    if (!model) return;
    const gl::GlApi& g = gl_;
    // Markers come before picked points, so the first click's point is at the front and the one
    // following the cursor comes after it.
    std::vector<const QZVPoint3D*> picks;
    for (const auto* list : {&model->m_pickMarkers, &model->m_pickedPoints})
        for (const QZVPoint3D* p : *list)
            if (p) picks.push_back(p);
    g.Color3f(1.0f, 0.0f, 0.0f);
    g.Begin(GL_LINES);
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < picks.size(); ++i) {
        g.Vertex3d(picks[i]->GetX(), picks[i]->GetY(), picks[i]->GetZ());
        g.Vertex3d(picks[i + 1]->GetX(), picks[i + 1]->GetY(), picks[i + 1]->GetZ());
    }
    g.End();
    if (picks.size() < 2) return;
    // The two binder lines through both base points.
    PtrVector<QZVPoint3D> lineA, lineB;
    // Worked out afresh on each repaint, so the preview follows the second point while it moves.
    model->ComputeBinderLines(lineA, lineB, *picks[0], *picks[1]);
    for (auto* line : {&lineA, &lineB}) {
        g.Begin(GL_LINES);
        for (std::size_t i = 0; i + 1 < line->size(); ++i) {
            g.Vertex3d((*line)[i]->GetX(), (*line)[i]->GetY(), (*line)[i]->GetZ());
            g.Vertex3d((*line)[i + 1]->GetX(), (*line)[i + 1]->GetY(), (*line)[i + 1]->GetZ());
        }
        g.End();
        // The points filled in by ComputeBinderLines are owned here and must be freed after
        // drawing, or each repaint would leak them.
        for (QZVPoint3D* p : *line) delete p;
    }
}

}  // namespace view
