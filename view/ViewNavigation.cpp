// The camera of ViewCore: extents and fit, standard views, animations, the
// navigation modes and the mouse.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "PartModel.h"
#include "ResultData.h"
#include "BSplineSurface.h"
#include "DisplayRecords.h"
#include "DisplaySettings.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <cmath>

namespace view {

namespace {

// The largest absolute coordinate of a box (lo, hi): the view's depth is 2.5
// times it, so that a part far from the origin stays inside the depth range
// turned about its centre.
double Reach(const double* lo, const double* hi)
{
    // A box from -50 to 400 in x and smaller in y and z gives 400, and so a view depth of 1000 on
    // either side.
    double reach = 0.0;
    for (int k = 0; k < 3; ++k) reach = std::max({reach, std::fabs(lo[k]), std::fabs(hi[k])});
    return reach;
}

// Bounding box of the part mesh's nodes: centre and largest absolute coordinate.
void MeshBox(const DisplayMesh& mesh, std::array<double, 3>& centre, double& reach)
{
    // Starts turned inside out, so the first node sets both ends. Nodes are numbered from 1.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int i = 1; i <= mesh.GetNodeCount(); ++i) {
        const double* p = mesh.NodeCoords(i);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    // Without nodes the box is still inside out; zeros keep its huge start values from the caller.
    reach = mesh.GetNodeCount() > 0 ? Reach(lo, hi) : 0.0;
    for (int k = 0; k < 3; ++k) centre[k] = mesh.GetNodeCount() > 0 ? (lo[k] + hi[k]) / 2.0 : 0.0;
}

// The centre and largest absolute coordinate of the surface geometry's box
// (shown before the part is meshed); false without geometry.
bool GeometryBox(const SurfaceModel& geometry, std::array<double, 3>& centre, double& reach)
{
    const float* b = geometry.box;
    // The first three numbers are the low corner and the last three the high one. A box inside out
    // counts as no geometry, and the negated test also turns away values that are not numbers.
    if (!(b[0] <= b[3] && b[1] <= b[4] && b[2] <= b[5])) return false;
    const double lo[3] = {b[0], b[1], b[2]}, hi[3] = {b[3], b[4], b[5]};
    reach = Reach(lo, hi);
    for (int k = 0; k < 3; ++k) centre[static_cast<std::size_t>(k)] = (lo[k] + hi[k]) / 2.0;
    return true;
}

// The points of the surfaces' boundary loops, of the free curves and the free
// points of the surface geometry.
void AddGeometry(ExtentAccumulator& acc, const Matrix4& m, const SurfaceModel& geometry)
{
    auto addCurve = [&](const ModelCurve& curve) {
        for (const ModelPoint* p = curve.first; p; p = p->next) acc.Add(m, p->x, p->y, p->z);
    };
    for (const BSplineSurface* s = geometry.firstSurface; s; s = s->next)
        for (const ModelCurve* loop = s->firstLoop; loop; loop = loop->next) addCurve(*loop);
    for (const ModelCurve* c = geometry.firstCurve; c; c = c->next) addCurve(*c);
    for (const ModelPoint* p = geometry.firstPoint; p; p = p->next) acc.Add(m, p->x, p->y, p->z);
}

// Adds element by element, so an animation runs in a straight line between two matrices; those in
// between need not be pure rotations.
Matrix4 AddStep(const Matrix4& a, const Matrix4& step)
{
    Matrix4 r;
    for (int i = 0; i < 16; ++i) r[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)] + step[static_cast<std::size_t>(i)];
    return r;
}

}  // namespace

// The four sides come from points turned by m, but the depth comes from the untransformed
// coordinates, so it is the same for every direction of view. Surface geometry, when displayed,
// takes the place of the part mesh.
OrthoBox ViewCore::ComputeViewExtents(const Matrix4& m) const
{
    ExtentAccumulator acc;
    double reach = 0.0;
    const PartModel* model = Model();
    const DisplaySettings& settings = Settings();
    std::array<double, 3> centre{};
    if (model && settings.geometryDisplay && model->m_geometry) {
        AddGeometry(acc, m, *model->m_geometry);
        // A false result leaves reach at 0, which is replaced by 1 further down.
        GeometryBox(*model->m_geometry, centre, reach);
    } else if (model && model->m_mesh) {
        // The curved binder where it is drawn: with the part, and of the
        // results only with the part alone.
        const bool result = settings.resultQuantity >= 0;
        if (model->m_binderMesh && settings.binderShown && (!result || settings.displayType == kTypePart)) {
            const DisplayMesh& binder = *model->m_binderMesh;
            for (int i = 1; i <= binder.GetNodeCount(); ++i) {
                const double* p = binder.NodeCoords(i);
                acc.Add(m, p[0], p[1], p[2]);
            }
        }
        const DisplayMesh& mesh = *model->m_mesh;
        for (int i = 1; i <= mesh.GetNodeCount(); ++i) {
            const double* p = mesh.NodeCoords(i);
            acc.Add(m, p[0], p[1], p[2]);
        }
        // The depth is set by the part's nodes alone; the binder's nodes have only widened the
        // sides.
        MeshBox(mesh, centre, reach);
    }
    // The blank displays take in the standard cut around the blank, and the
    // blank laid onto the curved binder where it is drawn so.
    const int type = settings.displayType;
    const bool blankShown = settings.resultQuantity >= 0 &&
                            (type == kTypeBlank || type == kTypePartAndBlank || type == kTypeBlankOutline);
    if (model && model->m_standardCutDisplay && blankShown)
        for (const BlankPoint& c : model->m_standardCutDisplay->corners) acc.Add(m, c.x, c.y, c.z);
    if (model && blankShown && model->m_binderMesh && settings.binderShown && model->m_results) {
        const ResultData& results = *model->m_results;
        for (const auto& node : results.nodes) {
            const std::array<double, 3> p = results.BlankDrawnPosition(*node, true);
            acc.Add(m, p[0], p[1], p[2]);
        }
    }
    // With nothing to show, a box from -1 to 1 avoids a projection of zero width.
    if (acc.Empty()) acc = ExtentAccumulator{-1.0, 1.0, -1.0, 1.0};
    if (reach <= 0.0) reach = 1.0;
    // A reach of 400 gives near 1000 and far -1000.
    const double nearZ = 2.5 * reach;
    return {acc.left, acc.right, acc.bottom, acc.top, nearZ, -nearZ};
}

// Computes extents only when the document's are empty in both directions; otherwise it keeps them,
// such as those of a zoom, and fits them to the viewport.
void ViewCore::FitProjection()
{
    // A reference, so the projection below uses the extents just stored when they had to be
    // computed.
    const auto& e = doc_.m_viewExtents;
    if (e[1] <= e[0] && e[3] <= e[2]) {
        const OrthoBox box = ComputeViewExtents(modelView_);
        doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
    }
    projection_ = view::FitProjection({e[0], e[1], e[2], e[3], e[4], e[5]}, viewport_.width, viewport_.height);
}

// Prepares the target matrices of view k for ShowStandardView without changing the current ones.
// It does change the model's rotation centre and the document's extents, which the caller must put
// right if the view isn't shown.
void ViewCore::ComputeStandardView(int k)
{
    if (k < 0 || k > 6) return;
    PartModel* model = Model();
    std::array<double, 3> centre{};
    double extent = 0.0;
    if (model && model->m_mesh) {
        MeshBox(*model->m_mesh, centre, extent);
        model->m_rotationCentre = QZVPoint3D(centre[0], centre[1], centre[2]);
    } else if (model && model->m_geometry && GeometryBox(*model->m_geometry, centre, extent)) {
        model->m_rotationCentre = QZVPoint3D(centre[0], centre[1], centre[2]);
    }
    StandardView& v = views_[static_cast<std::size_t>(k)];
    v.targetM = StandardViewMatrix(k, centre);
    const OrthoBox box = ComputeViewExtents(v.targetM);
    doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
    v.targetP = view::FitProjection(box, viewport_.width, viewport_.height);
}

// Each standard view leaves its own extents in the document, so those of the current matrix are
// computed again at the end.
void ViewCore::ComputeStandardViews()
{
    const Matrix4 m = modelView_;
    for (int k = 0; k < 7; ++k) ComputeStandardView(k);
    const OrthoBox box = ComputeViewExtents(m);
    doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
}

void ViewCore::LoadIdentityMatrices()
{
    modelView_ = IdentityMatrix();
    projection_ = IdentityMatrix();
}

void ViewCore::ClearRotationAndPan()
{
    rotationAxis_ = {};
    rotationAngle_ = 0.0f;
    pan_ = {0.0f, 0.0f};
}

void ViewCore::EndMeasuring()
{
    if (measureAngle_ || measureDistance_) doc_.SetSelectionMode(doc_.GetSelectionMode());
    doc_.ResetPickBuffer();
    measureAngle_ = measureDistance_ = 0;
}

// Returns to standard view 6 without animation: with the view pending and the animation marked
// done, ApplyPendingView takes its target at once.
void ViewCore::ResetNavigation()
{
    ClearRotationAndPan();
    // Must come before the modes are cleared, since it asks whether one was on.
    if (panMode_ || zoomMode_ || rotateMode_) bakeRequest_ = 1;
    panMode_ = zoomMode_ = rotateMode_ = 0;
    measureAngle_ = measureDistance_ = 0;
    pendingView_ = 6;
    animationDone_ = 1;
    fitted_ = 1;
    stepCount_ = 0;
    pickCount_ = 0;
}

void ViewCore::OnFitView()
{
    // fitted_ is 0 while a fit animation runs, so a second command during one jumps straight to
    // the end. With animations off the fit is always immediate.
    if (doc_.m_animationOff == 1 || !fitted_) {
        fitted_ = 1;
        const OrthoBox box = ComputeViewExtents(modelView_);
        doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
        projection_ = view::FitProjection(box, viewport_.width, viewport_.height);
    } else {
        fitted_ = 0;
        StartFitAnimation();
    }
    EndMeasuring();
    panMode_ = zoomMode_ = rotateMode_ = 0;
    pan_ = {0.0f, 0.0f};
    bakeRequest_ = 1;
    Invalidate();
}

// Only the projection moves: the current model view is passed as its own target, which makes its
// steps zero. fitted_ must be 0 beforehand, or nothing starts.
void ViewCore::StartFitAnimation()
{
    if (fitted_) return;
    stepCount_ = 0;
    runningProjection_ = projection_;
    const OrthoBox box = ComputeViewExtents(modelView_);
    doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
    fittedProjection_ = view::FitProjection(box, viewport_.width, viewport_.height);
    ComputeAnimationSteps(modelView_, fittedProjection_);
    Invalidate();
}

void ViewCore::ShowStandardView(int k)
{
    if (k < 0 || k > 6) return;
    surface_.MakeCurrent();
    // Display type 5 allows view 4 alone.
    if (k != 4 && Settings().displayType == 5) return;
    // Set before the animation starts, because ComputeAnimationSteps changes it to 7 when the
    // target is already on show.
    pendingView_ = k;
    if (doc_.m_animationOff != 1) StartViewAnimation(k);
    doc_.UpdateAllViews(99);
    EndMeasuring();
    bakeRequest_ = 1;
    panMode_ = zoomMode_ = rotateMode_ = 0;
    pan_ = {0.0f, 0.0f};
    Invalidate();
}

// Starts from the matrices on show, so a view chosen during another animation goes on from there.
// The targets must already have been computed by ComputeStandardView.
void ViewCore::StartViewAnimation(int k)
{
    animationDone_ = 0;
    stepCount_ = 0;
    StandardView& v = views_[static_cast<std::size_t>(k)];
    v.runningM = modelView_;
    v.runningP = projection_;
    ComputeAnimationSteps(v.targetM, v.targetP);
}

void ViewCore::ComputeAnimationSteps(const Matrix4& targetM, const Matrix4& targetP)
{
    if (MatricesEqual(modelView_, targetM) && MatricesEqual(projection_, targetP)) {
        // 7 lies outside the views 0 to 6 and so means that none is pending.
        pendingView_ = 7;
        animationDone_ = 1;
        fitted_ = 1;
        return;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        // A tenth of the way for each tick: an element going from 0 to 5 gets a step of 0.5.
        modelViewStep_[i] = (targetM[i] - modelView_[i]) * 0.1;
        projectionStep_[i] = (targetP[i] - projection_[i]) * 0.1;
    }
}

// Moves the running matrices one step; those of a standard view reach the camera through
// ApplyPendingView, those of a fit through AdvanceAnimation.
void ViewCore::OnTimer()
{
    if (doc_.m_animationOff == 1) return;
    if (!animationDone_ && pendingView_ >= 0 && pendingView_ <= 6) {
        StandardView& v = views_[static_cast<std::size_t>(pendingView_)];
        v.runningM = AddStep(v.runningM, modelViewStep_);
        v.runningP = AddStep(v.runningP, projectionStep_);
        AdvanceAnimation();
    }
    if (!fitted_) {
        runningProjection_ = AddStep(runningProjection_, projectionStep_);
        AdvanceAnimation();
    }
}

void ViewCore::AdvanceAnimation()
{
    ++stepCount_;
    bakeRequest_ = 1;
    Invalidate();
    // Ten ticks cover the way, and the eleventh puts the exact target in place, which removes the
    // rounding of the added steps. The running value has gone one step too far by then, but is no
    // longer used.
    if (stepCount_ >= 11) {
        animationDone_ = 1;
        // Must precede setting fitted_, which tells here that a fit was running and below that its
        // running matrix is no longer wanted.
        if (!fitted_) projection_ = fittedProjection_;
        fitted_ = 1;
    }
    if (!fitted_) projection_ = runningProjection_;
}

// Copies the pending view's matrices into the camera: the running ones during an animation, the
// target once it is done.
void ViewCore::ApplyPendingView()
{
    if (pendingView_ < 0 || pendingView_ > 6) return;
    const StandardView& v = views_[static_cast<std::size_t>(pendingView_)];
    if (animationDone_) {
        modelView_ = v.targetM;
        projection_ = v.targetP;
    } else {
        modelView_ = v.runningM;
        projection_ = v.runningP;
    }
    ProjectDisplayObjects(modelView_, projection_);
    rotationAxis_ = {};
    rotationAngle_ = 0.0f;
    // Released only at the end; a view left pending would overwrite the camera again at every
    // call, undoing a later rotation or zoom.
    if (animationDone_) pendingView_ = 7;
}

void ViewCore::OnPan() { ToggleDragMode(panMode_); }

void ViewCore::OnZoom()
{
    surface_.MakeCurrent();
    if (Settings().displayType == 5) return;
    if (zoomMode_) {
        zoomMode_ = 0;
    } else {
        EndMeasuring();
        ClearRotationAndPan();
        panMode_ = rotateMode_ = 0;
        zoomMode_ = 1;
        press_[2] = press_[3] = 0;
        // The recorded height may still be 0 before the first press, and SetZoomExtents takes it
        // as the scale of the drag when positive.
        press_[1] = std::max(press_[1], 1);
        SetZoomExtents(0);
    }
    doc_.UpdateAllViews(99);
    Invalidate();
}

void ViewCore::OnRotate() { ToggleDragMode(rotateMode_); }

// mode refers to one of the view's own mode flags. Switching it off leaves the rest alone;
// switching it on ends measuring and the other modes.
void ViewCore::ToggleDragMode(int& mode)
{
    surface_.MakeCurrent();
    if (Settings().displayType == 5) return;
    if (mode) {
        mode = 0;
        return;
    }
    EndMeasuring();
    ClearRotationAndPan();
    // This clears mode as well, so it can only be set afterwards.
    panMode_ = zoomMode_ = rotateMode_ = 0;
    mode = 1;
}

// Changes the document's extents and leaves projection_ alone. The drag is taken relative to the
// pressed height, and to the viewport's when no press has recorded one.
void ViewCore::SetZoomExtents(int drag)
{
    const int height = press_[1] > 0 ? press_[1] : std::max(viewport_.height, 1);
    const OrthoBox box = ZoomExtents(projection_, drag, press_[3], height);
    doc_.m_viewExtents = {box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ};
}

std::array<double, 2> ViewCore::ModelDepthRange() const
{
    // Without nodes the low end stays above the high end, which UpdateRotationCentre reads as an
    // empty range.
    double lo = 3.4028234663852886e38, hi = -3.4028234663852886e38;
    if (const PartModel* model = Model(); model && model->m_mesh)
        for (int i = 1; i <= model->m_mesh->GetNodeCount(); ++i) {
            const double d = model->m_mesh->GetNodeWindow(i)[2];
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    return {lo, hi};
}

// Takes the point under the middle of the window at the nodes' mean depth as the new centre, for
// this view and for the model alike.
void ViewCore::UpdateRotationCentre()
{
    PartModel* model = Model();
    if (!model) return;
    const auto range = ModelDepthRange();
    // Brings the mean window depth to the range 0 to 1: a mean of 0 gives 0.5, and -1073741823.5
    // gives 0. An empty range takes the middle.
    const double depth = range[0] > range[1] ? 0.5 : ((range[0] + range[1]) / 2.0 + 1073741823.5) * 4.656612875245797e-10;
    const auto c = gl::UnProject((viewport_.x + viewport_.width) / 2.0, (viewport_.y + viewport_.height) / 2.0, depth,
                                 modelView_, projection_, viewport_);
    // If the matrices can't be inverted, the previous centre stays.
    if (!c) return;
    rotationCentre_ = *c;
    model->m_rotationCentre = QZVPoint3D((*c)[0], (*c)[1], (*c)[2]);
}

void ViewCore::SetPressRecord(int x, int yGL)
{
    // Size of the viewport first, then the point with y counted from the bottom. Drags are
    // measured against this record, so they don't depend on the moves in between.
    press_ = {viewport_.width, viewport_.height, x, yGL};
}

void ViewCore::OnLButtonDown(int x, int y, bool ctrl)
{
    // Ctrl turns the press into a zoom, whichever mode was on, and ends measuring.
    if (ctrl) {
        zoomMode_ = 1;
        panMode_ = rotateMode_ = 0;
        measureAngle_ = measureDistance_ = 0;
        ClearRotationAndPan();
    }
    lastMouseX_ = x;
    lastMouseY_ = y;
    captured_ = true;
    const int yGL = WindowY(y);
    SetPressRecord(x, yGL);
    if (x == viewport_.width / 2 && y == viewport_.height / 2) return;
    if (panMode_ || zoomMode_ || rotateMode_) {
        // A turn or shift left from an earlier drag must not be added to the new one.
        ClearRotationAndPan();
        ProjectDisplayObjects(modelView_, projection_);
        if (rotateMode_) UpdateRotationCentre();
        return;
    }
    ClickPick(x, yGL);
}

void ViewCore::OnLButtonUp(int x, int y)
{
    if (panMode_ || zoomMode_ || rotateMode_ || measureAngle_ || measureDistance_) {
        const int cx = std::clamp(x, 0, viewport_.width);
        const int yGL = viewport_.height - std::clamp(y, 0, viewport_.height);
        // A release where the press was is a plain click and needs no redraw. The position is
        // clamped and flipped as in OnMouseMove, so both see the same end point.
        if (cx != press_[2] || yGL != press_[3]) {
            lastMouseX_ = lastMouseY_ = 0;
            bakeRequest_ = 1;
            Invalidate();
        }
    }
    captured_ = false;
}

void ViewCore::OnMButtonDown(int x, int y, bool ctrl)
{
    // The middle button acts only with Ctrl, as a shortcut to rotation from any mode.
    if (!ctrl) return;
    lastMouseX_ = x;
    lastMouseY_ = y;
    captured_ = true;
    SetPressRecord(x, WindowY(y));
    ClearRotationAndPan();
    rotateMode_ = 1;
    panMode_ = zoomMode_ = 0;
    measureAngle_ = measureDistance_ = 0;
    // The centre is fixed at the press, so the whole drag turns about one point.
    UpdateRotationCentre();
}

void ViewCore::OnMButtonUp(int x, int y, bool ctrl)
{
    if (ctrl && rotateMode_) {
        if (!(x == press_[2] && WindowY(y) == press_[3])) {
            bakeRequest_ = 1;
            Invalidate();
        }
    }
    lastMouseX_ = lastMouseY_ = 0;
    captured_ = false;
}

// With Ctrl it starts a pan; without, it drops the modes and the current picks, and may open the
// colour bar's menu.
void ViewCore::OnRButtonDown(int x, int y, bool ctrl)
{
    if (ctrl) {
        SetPressRecord(x, WindowY(y));
        lastMouseX_ = x;
        lastMouseY_ = y;
        panMode_ = 1;
        zoomMode_ = rotateMode_ = 0;
        measureAngle_ = measureDistance_ = 0;
        captured_ = true;
        return;
    }
    // Leaves the picks alone while the thickness is being measured.
    if (doc_.IsSet(CDrevantoDoc::kThicknessMeasuring)) return;
    panMode_ = zoomMode_ = rotateMode_ = 0;
    pan_ = {0.0f, 0.0f};
    const int panel = Panel();
    if (HolesMode()) {
        // Toggling a selected hole through its first node deselects it; holes not selected must be
        // skipped, or they would become selected.
        for (int h = 0; h < doc_.GetHoleCount(); ++h)
            if (doc_.IsHoleSelected(h)) doc_.ToggleHoleOfNode(doc_.GetHoleNode(h, 0));
    } else if (doc_.m_geometryPanel) {
        doc_.SetSelectionMode(doc_.GetSelectionMode());
    } else if (panel == 4 || panel == 5 || panel == 6 || panel == 9 || panel == 10) {
        if (doc_.m_activeEntity) doc_.m_pickMode = 5;
    }
    if (PartModel* model = Model()) model->ClearPickedGeometry();
    doc_.ResetPickBuffer();
    lasso_.Reset();
    const int mode = doc_.GetSelectionMode();
    doc_.SetSelectionMode(mode);
    // The geometry panel matters for mode 9 only; mode 10 sets the pick kind on any panel.
    if ((doc_.m_geometryPanel && mode == 9) || mode == 10) doc_.SetPickKind(7);
    lassoOn_ = 0;
    pickCount_ = 0;
    doc_.ClearStatusText();
    doc_.UpdateAllViews(0);
    // A right click on the colour bar opens its menu (not on the zone legends).
    const PartModel* model = Model();
    if (model && model->m_results && doc_.m_resultQuantity != 13 && doc_.m_resultQuantity != 14 &&
        IsPointOnLegend(x, WindowY(y), viewport_.width, viewport_.height) && legendMenu_)
        legendMenu_(x, y);
    Invalidate();
}

void ViewCore::OnRButtonUp(int, int, bool ctrl)
{
    if (ctrl && panMode_) {
        // A pan ends without a turn, so no rotation from before may go along with the requested
        // bake.
        rotationAxis_ = {};
        rotationAngle_ = 0.0f;
        bakeRequest_ = 1;
        Invalidate();
    }
    lastMouseX_ = lastMouseY_ = 0;
    captured_ = false;
}

void ViewCore::OnMouseMove(int x, int y)
{
    // Without a pressed button the move is a hover, which picks or measures instead of dragging.
    if (!captured_) {
        HoverPick(x, y, WindowY(y));
        return;
    }
    if (!(panMode_ || zoomMode_ || rotateMode_)) return;
    // Held inside the viewport, so a drag beyond the window's edge stops there.
    const int cx = std::clamp(x, 0, viewport_.width);
    const int yGL = viewport_.height - std::clamp(y, 0, viewport_.height);
    if (zoomMode_) {
        SetZoomExtents(yGL);
    } else if (panMode_) {
        const OrthoBox b = ExtractOrthoBox(projection_);
        // Pixels become model units by the width of the projection: 400 units across 800 pixels
        // make a drag of 100 pixels a shift of 50. Measured from the press, so moves don't add up.
        pan_[0] = static_cast<float>((b.right - b.left) * (cx - press_[2]) / std::max(press_[0], 1));
        pan_[1] = static_cast<float>((b.top - b.bottom) * (yGL - press_[3]) / std::max(press_[1], 1));
    } else {
        const TrackballTurn turn =
            ComputeTrackballRotation(press_[2], press_[3], cx, yGL, std::max(press_[0], 1), std::max(press_[1], 1),
                                     modelView_);
        // A move that gives no turn keeps the axis and angle of the last one that did.
        if (turn.turned) {
            rotationAxis_ = turn.axis;
            rotationAngle_ = static_cast<float>(turn.degrees);
        }
    }
    lastMouseX_ = x;
    lastMouseY_ = y;
    Invalidate();
}

void ViewCore::OnActivateView(bool active)
{
    // A view that loses activation in the middle of a drag drops its unfinished turn or shift; a
    // zoom is not affected.
    if (!active && (rotateMode_ || panMode_)) ClearRotationAndPan();
}

}  // namespace view
