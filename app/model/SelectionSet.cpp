/*
 * Turns window clicks, cursor moves and polygons into picked model objects and mesh nodes. Hit
 * tests read the window coordinates that a projection has already stored in each model point, so
 * picking on points that were not projected gives stale hits. SetMode chooses the pick kind and
 * empties the selections; a click then fills the candidate list, and ToggleCandidate moves one
 * candidate into or out of the list of that kind. The trim curve and split line picks instead make
 * new points on the first selected surface. Sheet sides, mesh node picks and holes keep their own
 * state beside these lists and are released by SetMode too.
 */
#include "SelectionSet.h"

#include "BSplineSurface.h"
#include "DisplayMesh.h"
#include "FreeEdgeLoops.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "SurfaceModel.h"
#include "BSplineEval.h"
#include "SheetSideFinder.h"
#include "SurfaceParameterRange.h"
#include "ViewState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Valid only after the model's points have been projected for the current view; element 2 of the
// same triple is the depth.
int WindowX(const ModelPoint& p) { return p.work[0]; }
int WindowY(const ModelPoint& p) { return p.work[1]; }

// Modes 4 to 8 share the surface kind 7. A mode outside the table, 11 included, gives -1, for
// which SelectionOfKind returns null and PickAt does nothing.
int PickKindOfMode(int mode)
{
    switch (mode) {
    case 0: return 10;
    case 1: return 11;
    case 2: return 8;
    case 3: return 9;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return 7;
    case 9: return 15;
    case 10: return 16;
    default: return -1;
    }
}

// Distance of the first segment of a curve within the tolerance, negative when none.
double CurveHit(const ModelCurve* curve, int x, int y, double tolerance)
{
    // The walk stops at the first segment that hits, so the result is not necessarily the smallest
    // distance along the curve. It ends at a null link as well as on coming back to the first
    // point, so open lists and rings both terminate.
    for (const ModelPoint* p = curve->first; p != nullptr; p = p->next) {
        const ModelPoint* q = p->next;
        if (q == nullptr || q == curve->first) break;
        const double d = WindowSegmentDistance(*p, *q, x, y, tolerance);
        if (d >= 0.0) return d;
    }
    return -1.0;
}

// Every point must lie inside; the first one outside decides. Segments are not tested, so a line
// that leaves the polygon between two inside points still counts, and so does a curve without
// points.
bool CurveInside(const ModelCurve* curve, const int* polygon, int n)
{
    int count = 0;
    // The count bounds the walk should the links never lead back to the first point.
    for (const ModelPoint* p = curve->first; p != nullptr && count <= curve->pointCount + 1; p = p->next, ++count) {
        if (!PointInWindowPolygon(WindowX(*p), WindowY(*p), polygon, n)) return false;
        if (p->next == curve->first) break;
    }
    return true;
}

// Display curves and trim loops must both pass, so a surface is taken only when all its drawn
// outline points are enclosed.
bool SurfaceInside(const BSplineSurface* s, const int* polygon, int n)
{
    for (const ModelCurve* c = s->firstDisplay; c != nullptr; c = c->next)
        if (!CurveInside(c, polygon, n)) return false;
    for (const ModelCurve* c = s->firstLoop; c != nullptr; c = c->next)
        if (!CurveInside(c, polygon, n)) return false;
    return true;
}

}  // namespace

// Projects C onto the line P-Q and accepts the foot only between the end points. With P (0,0), Q
// (10,0), C (4,3) and tolerance 5, s is 0.4, the foot is (4,0) and the result 3. sOut is written
// on a hit only, so callers must check the sign before using it.
double WindowSegmentDistance(const ModelPoint& p, const ModelPoint& q, int cx, int cy, double tolerance, double* sOut)
{
    const double dx = static_cast<double>(WindowX(q)) - WindowX(p);
    const double dy = static_cast<double>(WindowY(q)) - WindowY(p);
    const double length = dx * dx + dy * dy;
    // Holds the squared length. Coordinates are integers, so this catches coincident end points,
    // which would otherwise divide by zero below.
    if (length < 0.000001) return -1.0;
    const double s = ((cx - WindowX(p)) * dx + (cy - WindowY(p)) * dy) / length;
    // Written as a negated range test so that a NaN would be rejected as well.
    if (!(s >= 0.0 && s <= 1.0)) return -1.0;
    const double fx = WindowX(p) + s * dx;
    const double fy = WindowY(p) + s * dy;
    const double d = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy));
    if (d > tolerance) return -1.0;
    if (sOut != nullptr) *sOut = s;
    return d;
}

namespace {

// Crossing count against the closed polygon of n (x, y) pairs, the edge from
// the last vertex first, and the polygon's bounding box (bounds included).
template <class T>
bool PointInPolygon(double x, double y, const T* polygon, int n)
{
    if (polygon == nullptr || n <= 0) return false;
    int count = 0;
    double xmin = polygon[0], xmax = polygon[0], ymin = polygon[1], ymax = polygon[1];
    for (int i = 0; i < n; ++i) {
        // Vertex 0 is paired with the last one, which closes the polygon without a repeated end
        // point.
        const int j = i == 0 ? n - 1 : i - 1;
        const double ax = polygon[2 * j] - x, ay = polygon[2 * j + 1] - y;
        const double bx = polygon[2 * i] - x, by = polygon[2 * i + 1] - y;
        // Counts edges that cross the horizontal line through the point to its right, without
        // dividing. Relative ends (5,-2) and (5,2) give (2*5 + 5*2) * 4 = 80, so the edge counts;
        // at x = -5 the product is -80 and it does not. Testing "above" with a strict > makes a
        // vertex exactly at the point's height belong to one side, so a boundary passing through
        // it is counted once.
        if (((ay > 0) != (by > 0)) && (by * ax - bx * ay) * (by - ay) > 0) ++count;
        xmin = std::min<double>(xmin, polygon[2 * i]);
        xmax = std::max<double>(xmax, polygon[2 * i]);
        ymin = std::min<double>(ymin, polygon[2 * i + 1]);
        ymax = std::max<double>(ymax, polygon[2 * i + 1]);
    }
    return count % 2 == 1 && x >= xmin && x <= xmax && y >= ymin && y <= ymax;
}

// Window position and outside flag of a surface point.
struct WindowSample {
    int x = 0, y = 0, depth = 0, outside = 0;
};

// The viewport is used as x, y, width and height; a position exactly on its border still counts as
// inside.
WindowSample ProjectSurfacePoint(const ViewState& view, const float p[3])
{
    WindowSample w;
    int out[3];
    view.ProjectToWindow(p, out);
    w.x = out[0];
    w.y = out[1];
    w.depth = out[2];
    w.outside = (w.x < view.viewport[0] || w.x > view.viewport[0] + view.viewport[2] || w.y < view.viewport[1] ||
                 w.y > view.viewport[1] + view.viewport[3])
                    ? 1
                    : 0;
    return w;
}

// Distance is in window pixels, 0 for the exact pixel; i and j are the grid indices in u and v
// from which the caller recomputes the parameters.
struct GridHit {
    long long distance = 0;
    int i = 0, j = 0;
};

// n x n samples of the box on the surface: the first exact hit, or the first nearest (Manhattan).
GridHit SearchParameterGrid(const BSplineSurface& s, const ViewState& view, int x, int y, int n, double u0, double u1,
                            double v0, double v1)
{
    // Scratch space for the surface evaluation, allocated once here because up to n * n samples
    // use it.
    std::vector<float> workU(static_cast<std::size_t>(s.nu) + 2), workV(static_cast<std::size_t>(s.nv) + 2);
    GridHit best{LLONG_MAX, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Both ends of the box are sampled, hence n - 1 intervals; n must be at least 2.
            const double u = u0 + i * (u1 - u0) / (n - 1);
            const double v = v0 + j * (v1 - v0) / (n - 1);
            float p[3];
            bspline_surface_point(static_cast<float>(u), static_cast<float>(v), workU.data(), workV.data(), p, &s);
            const WindowSample w = ProjectSurfacePoint(view, p);
            if (w.x == x && w.y == y) return {0, i, j};
            // Widened before subtracting so that extreme window positions cannot overflow int.
            const long long d = std::llabs(static_cast<long long>(w.x) - x) + std::llabs(static_cast<long long>(w.y) - y);
            if (d < best.distance) best = {d, i, j};
        }
    return best;
}

// Same crossing test as for window polygons, but in the surface's (u, v) parameter plane. A loop
// without points contains nothing.
bool PointInTrimLoop(const ModelCurve* loop, double u, double v)
{
    std::vector<double> uv;
    int guard = 0;
    for (const ModelPoint* p = loop->first; p != nullptr && guard <= loop->pointCount; p = p->next, ++guard) {
        uv.push_back(p->u);
        uv.push_back(p->v);
        if (p->next == loop->first) break;
    }
    return PointInPolygon(u, v, uv.data(), static_cast<int>(uv.size() / 2));
}

}  // namespace

bool PointInWindowPolygon(int x, int y, const int* polygon, int n) { return PointInPolygon(x, y, polygon, n); }

// The pick buffer is created here and never replaced, so GetPickBuffer and FindNodeAt can
// dereference it without a check.
SelectionSet::SelectionSet() : m_pickBuffer(std::make_unique<PickBuffer>()) {}

// Defaulted here and not in the header, where PickBuffer and ModelPoint are only declared and
// unique_ptr could not delete them.
SelectionSet::~SelectionSet() = default;

void SelectionSet::SetMode(int mode)
{
    m_pickKind = PickKindOfMode(mode);
    // Mode 11 clears everything like the others, but GetMode goes on reporting the mode before it.
    // The points in m_madePoints are not released here, so pointers to them stay valid while the
    // set lives.
    if (mode != 11) m_mode = mode;
    m_points.clear();
    m_lines.clear();
    m_surfaces.clear();
    ClearSkinSideList();
    ReleaseCandidates();
    m_meshPick.reset();
    m_holeNodes.clear();
    m_holeSelected.clear();
    m_pickCount = 0;
    m_cursorX = m_cursorY = 0;
    m_meshPickState = 0;
    m_meshPickSubState = 0;
}

std::vector<QZVObject*> SelectionSet::GetSelection(int kind) const
{
    if (kind == 7) return m_surfaces;
    if (kind == 8) return m_lines;
    if (kind == 10) return m_points;
    return {};
}

// Hands out the live list for editing, whereas GetSelection returns a copy. Null for a kind
// without a list.
std::vector<QZVObject*>* SelectionSet::SelectionOfKind(int kind)
{
    if (kind == 7) return &m_surfaces;
    if (kind == 8) return &m_lines;
    if (kind == 10) return &m_points;
    return nullptr;
}

// Drops pointers only, not the objects. Index -1 makes GetCurrentCandidate return null until
// ResetCandidate or SetCandidateIndex is called.
void SelectionSet::ReleaseCandidates()
{
    m_candidates.clear();
    m_currentCandidate = -1;
}

QZVObject* SelectionSet::GetCandidate(int i) const
{
    return i >= 0 && i < GetCandidateCount() ? m_candidates[static_cast<std::size_t>(i)] : nullptr;
}

// Needs one distance per candidate in the same order. Only the nearest is swapped to the front and
// the rest stays unsorted: distances 4, 2, 3 end up as 2, 4, 3. On a tie the earlier candidate
// wins.
void SelectionSet::PutNearestFirst(const std::vector<double>& distances)
{
    if (m_candidates.size() < 2) return;
    std::size_t best = 0;
    for (std::size_t k = 1; k < distances.size(); ++k)
        if (distances[k] < distances[best]) best = k;
    std::swap(m_candidates[0], m_candidates[best]);
}

int SelectionSet::FindPointsAt(int x, int y, const SurfaceModel* model)
{
    ReleaseCandidates();
    if (model == nullptr) return 0;
    std::vector<double> distances;
    int guard = 0;
    for (ModelPoint* p = model->firstPoint; p != nullptr && guard <= model->pointCount; p = p->next, ++guard) {
        const int dx = std::abs(WindowX(*p) - x);
        const int dy = std::abs(WindowY(*p) - y);
        // The catch area is a square of 7 pixels either way, while ranking uses dx + dy, so a
        // corner hit ranks with 14.
        if (dx <= 7 && dy <= 7) {
            m_candidates.push_back(p);
            distances.push_back(dx + dy);
        }
    }
    PutNearestFirst(distances);
    return GetCandidateCount();
}

int SelectionSet::FindLinesAt(int x, int y, const SurfaceModel* model)
{
    ReleaseCandidates();
    if (model == nullptr) return 0;
    std::vector<double> distances;
    for (ModelCurve* c = model->firstCurve; c != nullptr; c = c->next) {
        const double d = CurveHit(c, x, y, 5.0);
        if (d >= 0.0) {
            m_candidates.push_back(c);
            distances.push_back(d);
        }
    }
    PutNearestFirst(distances);
    return GetCandidateCount();
}

int SelectionSet::FindSurfacesAt(int x, int y, const SurfaceModel* model)
{
    ReleaseCandidates();
    if (model == nullptr) return 0;
    std::vector<double> distances;
    for (BSplineSurface* s = model->firstSurface; s != nullptr; s = s->next) {
        double d = -1.0;
        // Trim loops are tried only when no display curve was hit. The distance kept is that of
        // the first hit, which is enough to rank the surfaces against each other.
        for (const ModelCurve* c = s->firstDisplay; c != nullptr && d < 0.0; c = c->next) d = CurveHit(c, x, y, 3.0);
        for (const ModelCurve* c = s->firstLoop; c != nullptr && d < 0.0; c = c->next) d = CurveHit(c, x, y, 3.0);
        if (d >= 0.0) {
            m_candidates.push_back(s);
            distances.push_back(d);
        }
    }
    PutNearestFirst(distances);
    return GetCandidateCount();
}

void SelectionSet::ToggleCandidate()
{
    std::vector<QZVObject*>* selection = SelectionOfKind(m_pickKind);
    if (selection == nullptr) return;
    QZVObject* candidate = GetCurrentCandidate();
    if (candidate != nullptr) {
        const auto at = std::find(selection->begin(), selection->end(), candidate);
        if (at != selection->end()) selection->erase(at);
        else selection->push_back(candidate);
    }
    // Set even when there was no current candidate, so the view sees a change in that case too.
    m_state = 1;
}

void SelectionSet::SelectInPolygon(int, int, const int* polygon, int n, const SurfaceModel* model)
{
    std::vector<QZVObject*>* selection = SelectionOfKind(m_pickKind);
    if (selection == nullptr || model == nullptr) return;
    // Objects are collected first and toggled afterwards, so the model walk does not depend on the
    // changing selection.
    std::vector<QZVObject*> inside;
    if (m_pickKind == 10) {
        for (ModelPoint* p = model->firstPoint; p != nullptr; p = p->next)
            if (PointInWindowPolygon(WindowX(*p), WindowY(*p), polygon, n)) inside.push_back(p);
    } else if (m_pickKind == 8) {
        for (ModelCurve* c = model->firstCurve; c != nullptr; c = c->next)
            if (CurveInside(c, polygon, n)) inside.push_back(c);
    } else {
        for (BSplineSurface* s = model->firstSurface; s != nullptr; s = s->next)
            if (SurfaceInside(s, polygon, n)) inside.push_back(s);
    }
    ReleaseCandidates();
    // New objects wait in the candidate list so that the search sees the old selection only. With
    // A and B selected and B and C inside, B is erased and C appended, leaving A and C selected
    // and C as the sole candidate.
    for (QZVObject* object : inside) {
        const auto at = std::find(selection->begin(), selection->end(), object);
        if (at != selection->end()) selection->erase(at);
        else m_candidates.push_back(object);
    }
    selection->insert(selection->end(), m_candidates.begin(), m_candidates.end());
    m_currentCandidate = -1;
    m_state = 1;
}

int SelectionSet::PickAt(int x, int y, const SurfaceModel* model, PickChoicePrompt& prompt)
{
    int found = 0;
    if (m_pickKind == 7) found = FindSurfacesAt(x, y, model);
    else if (m_pickKind == 8) found = FindLinesAt(x, y, model);
    else if (m_pickKind == 10) found = FindPointsAt(x, y, model);
    else return 0;
    if (found == 1) {
        // The search leaves the index at -1; without this reset ToggleCandidate would find no
        // candidate.
        ResetCandidate();
        ToggleCandidate();
    } else if (found > 1) {
        RunCandidateChoice(prompt, found);
    }
    return found;
}

void SelectionSet::RunCandidateChoice(PickChoicePrompt& prompt, int candidateCount)
{
    // A paint of the view between the prompt's steps marks the candidate drawn
    // (state 0); the next paint, when the dialog takes the focus, would draw none.
    struct Open {
        explicit Open(CandidateChoice& c) : choice(c) { choice = CandidateChoice::Open; }
        // Running in a destructor, this closes the choice even when the prompt throws; otherwise
        // GetChanged would stay at 2.
        ~Open() { choice = CandidateChoice::Closed; }
        CandidateChoice& choice;
    } open(m_choice);
    prompt.Run(*this, candidateCount);
}

int SelectionSet::PickTrimCurve(int x, int y, std::string& message)
{
    // The cast relies on m_surfaces holding nothing but BSplineSurface objects.
    BSplineSurface* surface = m_surfaces.empty() ? nullptr : static_cast<BSplineSurface*>(m_surfaces.front());
    ModelCurve* loop = surface != nullptr ? surface->firstLoop : nullptr;
    if (loop != nullptr) {
        for (ModelPoint* p = loop->first; p != nullptr; p = p->next) {
            ModelPoint* q = p->next;
            if (q == nullptr || q == loop->first) break;
            double s = 0.0;
            if (WindowSegmentDistance(*p, *q, x, y, 10.0, &s) < 0.0) continue;
            // Linked into the loop below and not entered in m_madePoints, so the set does not
            // delete it, unlike the points of PickSplitLine.
            auto* n = new ModelPoint;
            // Truncated to whole pixels: from 10 to 20 with s = 0.25 gives 12. The same s
            // interpolates the space and parameter coordinates, so the point lies on the chord
            // between its neighbours.
            n->work[0] = static_cast<int>(WindowX(*p) + s * (WindowX(*q) - WindowX(*p)));
            n->work[1] = static_cast<int>(WindowY(*p) + s * (WindowY(*q) - WindowY(*p)));
            const auto lerp = [s](float a, float b) { return static_cast<float>(a + s * (b - a)); };
            n->x = lerp(p->x, q->x);
            n->y = lerp(p->y, q->y);
            n->z = lerp(p->z, q->z);
            n->u = lerp(p->u, q->u);
            n->v = lerp(p->v, q->v);
            n->flag = 1;  // outside until the next projection
            model_curve_insert_point(p, n, &loop->first, &loop->last);
            // Must follow the insertion, because CurveInside and PointInTrimLoop use this count to
            // bound their walks.
            ++loop->pointCount;
            m_candidates.assign(1, n);
            m_currentCandidate = 0;
            m_points.push_back(n);
            return 0;
        }
    }
    message = QZV_TEXT_NO_LINE_NEAR;
    return 1;
}

// Searches for parameters whose projection falls exactly on the clicked pixel. Each better grid
// narrows the box around its best sample; when that stalls, the search samples more densely,
// returns to the best box and restarts once over the full range. A near miss is not accepted.
int SelectionSet::PickSplitLine(int x, int y, const ViewState& view, std::string& message)
{
    BSplineSurface* surface = m_surfaces.empty() ? nullptr : static_cast<BSplineSurface*>(m_surfaces.front());
    if (surface != nullptr && surface->nu > 0 && surface->nv > 0) {
        float uMin, uMax, vMin, vMax;
        GetSurfaceParameterRange(*surface, uMin, uMax, vMin, vMax);
        double box[4] = {uMin, uMax, vMin, vMax};
        double bestBox[4] = {uMin, uMax, vMin, vMax};
        int n = 75;
        long long best = LLONG_MAX;
        int phase = 0;
        bool restarted = false;
        for (int tries = 0;;) {
            const GridHit hit = SearchParameterGrid(*surface, view, x, y, n, box[0], box[1], box[2], box[3]);
            if (hit.distance == 0) {
                const double u = box[0] + hit.i * (box[1] - box[0]) / (n - 1);
                const double v = box[2] + hit.j * (box[3] - box[2]) / (n - 1);
                // A hit outside the trim loop ends the search at once as a failure, with no
                // attempt at another part of the surface.
                if (surface->firstLoop != nullptr && !PointInTrimLoop(surface->firstLoop, u, v)) break;
                auto made = std::make_unique<ModelPoint>();
                float p[3];
                bspline_surface_eval(static_cast<float>(u), static_cast<float>(v), p, surface);
                const WindowSample w = ProjectSurfacePoint(view, p);
                made->x = p[0];
                made->y = p[1];
                made->z = p[2];
                made->u = static_cast<float>(u);
                made->v = static_cast<float>(v);
                made->work[0] = w.x;
                made->work[1] = w.y;
                made->work[2] = w.depth;
                made->flag = w.outside;
                // The raw pointers are stored before ownership moves to m_madePoints; the move
                // does not change the object's address, so they remain valid.
                m_candidates.assign(1, made.get());
                m_currentCandidate = 0;
                m_points.push_back(made.get());
                m_madePoints.push_back(std::move(made));
                return 0;
            }
            // At most ten grids are evaluated, whatever phase the search is in.
            if (++tries >= 10) break;
            if (hit.distance < best) {
                best = hit.distance;
                // Keeps the box as it was before narrowing, so a later denser pass can look again
                // beyond the neighbouring cells.
                std::copy(box, box + 4, bestBox);
                const double du = (box[1] - box[0]) / (n - 1), dv = (box[3] - box[2]) / (n - 1);
                const double u0 = box[0], v0 = box[2];
                // The new box spans one cell on either side of the best sample, clamped to the old
                // box. With n = 75 over 0 to 1, index 37 gives 36/74 to 38/74 and index 0 gives 0
                // to 1/74.
                box[0] = u0 + std::max(hit.i - 1, 0) * du;
                box[1] = u0 + std::min(hit.i + 1, n - 1) * du;
                box[2] = v0 + std::max(hit.j - 1, 0) * dv;
                box[3] = v0 + std::min(hit.j + 1, n - 1) * dv;
                phase = 0;
                continue;
            }
            // Reached when a grid brought no improvement. Before the restart, n goes from 75 to
            // 275 on the best box, then to 250 on the full range. After it, a stall tries 350 on
            // the same box, then 500 on the best box, then gives up. Any improvement sets the
            // phase back to 0 but keeps the larger n.
            if (phase == 0 && restarted) {
                phase = 1;
                n = std::min(n + 100, 400);
            } else if (phase == 0 || phase == 1) {
                std::copy(bestBox, bestBox + 4, box);
                n = std::min(n + 200, 500);
                phase = 2;
            } else if (phase == 2 && !restarted) {
                box[0] = uMin;
                box[1] = uMax;
                box[2] = vMin;
                box[3] = vMax;
                n = 250;
                // Forgetting the old best lets the first grid after the restart count as an
                // improvement and narrow again.
                best = LLONG_MAX;
                restarted = true;
                phase = 3;
            } else {
                break;
            }
        }
    }
    // Reached without a usable surface, after a hit outside the trim loop, or when the search is
    // exhausted. The decrement presumes that the click was counted with CountPick beforehand.
    message = QZV_TEXT_NO_SURFACE_NEAR;
    --m_pickCount;
    return 1;
}

// The pick kind becomes 10 even without a model, while the mode keeps its value; SelectAllLines
// does the same with 8.
void SelectionSet::SelectAllPoints(const SurfaceModel* model)
{
    m_points.clear();
    if (model != nullptr)
        for (ModelPoint* p = model->firstPoint; p != nullptr; p = p->next) m_points.push_back(p);
    m_pickKind = 10;
}

void SelectionSet::SelectAllLines(const SurfaceModel* model)
{
    m_lines.clear();
    if (model != nullptr)
        for (ModelCurve* c = model->firstCurve; c != nullptr; c = c->next) m_lines.push_back(c);
    m_pickKind = 8;
}

namespace {

// The surfaces of a sheet modelled as a solid: skin, the other faces, edge surfaces.
struct SheetSurfaces {
    std::vector<QZVObject*> upper, lower, edges;
};

SheetSurfaces ClassifySheetSurfaces(double tolerance, const SurfaceModel* model)
{
    SheetSurfaces out;
    if (model == nullptr) return out;
    std::vector<BSplineSurface*> skin, rest, edges;
    find_sheet_sides(model->firstSurface, tolerance, skin, rest, edges);
    // Copied element by element because the pointer types differ: a vector of BSplineSurface
    // pointers cannot be assigned to one of QZVObject pointers.
    out.upper.assign(skin.begin(), skin.end());
    out.lower.assign(rest.begin(), rest.end());
    out.edges.assign(edges.begin(), edges.end());
    return out;
}

}  // namespace

// Without a model the classification is empty, so the surface selection ends up empty too.
void SelectionSet::SelectEdgeSurfaces(double tolerance, const SurfaceModel* model)
{
    ClearSkinSideList();
    m_surfaces = ClassifySheetSurfaces(tolerance, model).edges;
}

void SelectionSet::FindSkinSurfaces(double tolerance, const SurfaceModel* model)
{
    // A selection that is the old side's list goes with it.
    if (m_sideIsSelection) m_surfaces.clear();
    // Has to come after the test above, since it resets m_sideIsSelection.
    ClearSkinSideList();
    SheetSurfaces sides = ClassifySheetSurfaces(tolerance, model);
    m_upperSide = std::move(sides.upper);
    m_lowerSide = std::move(sides.lower);
}

void SelectionSet::SelectSkinSide()
{
    if (m_sheetSide < 0 || m_sheetSide > 1 || GetSideCount(m_sheetSide) == 0) return;
    // A copy: the side list itself stays as found, so later toggles change the selection but not
    // GetSideCount.
    m_surfaces = m_sheetSide == 0 ? m_upperSide : m_lowerSide;
    m_sideIsSelection = true;
}

int SelectionSet::GetSideCount(int side) const
{
    if (side == 0) return static_cast<int>(m_upperSide.size());
    if (side == 1) return static_cast<int>(m_lowerSide.size());
    return 0;
}

std::vector<QZVObject*> SelectionSet::GetSkinSideList() const
{
    if (m_sheetSide < 0 || m_sheetSide > 1) return {};
    // Once the side is selected the live selection is returned, so surfaces the user has since
    // added or removed are taken into account.
    if (m_sideIsSelection) return m_surfaces;
    return m_sheetSide == 0 ? m_upperSide : m_lowerSide;
}

int SelectionSet::GetSkinSideCount() const { return static_cast<int>(GetSkinSideList().size()); }

// The chosen side number is kept, yet GetSkinSideList returns nothing until the sides are found
// again.
void SelectionSet::ClearSkinSideList()
{
    m_upperSide.clear();
    m_lowerSide.clear();
    m_sideIsSelection = false;
}

// Three node slots, all 0 for "not picked". The pick states are left alone.
void SelectionSet::CreateMeshPickRecord() { m_meshPick = std::make_unique<std::vector<int>>(3, 0); }

void SelectionSet::FindNodeAt(const NodePickSource& source, int x, int y, int kind)
{
    // Repeated events at an unmoved cursor reuse the stored node. Kind 0 forces a new search,
    // which is needed when the mesh has changed under the same position.
    if (x == m_pickBuffer->lastX && y == m_pickBuffer->lastY && kind != 0) return;
    m_pickBuffer->element = 0;
    m_pickBuffer->node = source.FindNearestNode(x, y);
    m_pickBuffer->lastX = x;
    m_pickBuffer->lastY = y;
}

// The state is the number of nodes recorded so far, 0 to 3; moves preview the next node and clicks
// fix it. Tool 12: click sets node 0, moves rewrite node 1, the next click starts over with node
// 0. Tool 13: after node 0 moves rewrite node 1, a click fixes it, moves rewrite node 2, and a
// further click starts over. Returns 0 only when kind 4 finds no valid node.
int SelectionSet::PickMeshNode(int x, int y, const NodePickSource& source, int kind, bool click, int tool)
{
    FindNodeAt(source, x, y, kind);
    if (kind != 4) return 1;
    const int d = m_pickBuffer->node;
    if (d <= 0 || d > source.GetNodeCount()) return 0;
    if (!m_meshPick) CreateMeshPickRecord();
    std::vector<int>& r = *m_meshPick;
    // References, so the assignments in the switch change the members directly.
    int& s = m_meshPickState;
    int& t = m_meshPickSubState;
    switch (s) {
    case 0:
        s = 1;
        t = 1;
        r[0] = d;
        break;
    case 1:
        if ((!click && (tool == 12 || tool == 14)) || tool == 13) {
            r[1] = d;
            s = 2;
        } else {
            r[0] = d;
        }
        break;
    case 2:
        if (click && tool == 12) {
            r[0] = d;
            s = 1;
        } else if (click && tool == 14) {
            r[1] = d;
        } else if (click && tool == 13) {
            // Substate 2 marks node 1 as fixed by a click; only then does the next move go on to
            // node 2 instead of rewriting node 1.
            r[1] = d;
            t = 2;
        } else if (!click && tool == 13 && t == 2) {
            r[2] = d;
            s = 3;
        } else {
            r[1] = d;
        }
        break;
    default:
        if (click) {
            s = 1;
            t = 1;
            r[0] = d;
        } else {
            r[2] = d;
        }
        break;
    }
    return 1;
}

int SelectionSet::FindHoles(const DisplayMesh& mesh)
{
    FreeEdgeLoops loops;
    try {
        loops = FreeEdgeLoops::Trace(mesh);
    } catch (const QZVException&) {
        return 1;
    }
    // A single loop is the outer edge alone. The old holes are cleared only after this test, so
    // both failure returns leave them intact.
    if (loops.GetLoopCount() <= 1) return 1;
    m_holeNodes.clear();
    m_holeSelected.clear();
    for (int loop = 1; loop <= loops.GetLoopCount(); ++loop) {
        if (loop == loops.GetOuterLoop()) continue;
        std::vector<int> nodes;
        // Loops are numbered from 1, and the start is an index into the node sequence shared by
        // the loops.
        const int start = loops.GetLoopStart(loop);
        for (int j = 0; j < loops.GetLoopSize(loop); ++j) nodes.push_back(loops.GetNode(start + j));
        m_holeNodes.push_back(std::move(nodes));
        m_holeSelected.push_back(1);
    }
    return 0;
}

void SelectionSet::ToggleHoleOfNode(int node)
{
    if (node < 1) return;
    // Runs from the last hole to the first and toggles one hole only, so a node shared by two
    // holes acts on the later one.
    for (std::size_t i = m_holeNodes.size(); i-- > 0;) {
        const std::vector<int>& nodes = m_holeNodes[i];
        if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) {
            m_holeSelected[i] = m_holeSelected[i] ? 0 : 1;
            return;
        }
    }
}

int SelectionSet::SelectAllHoles()
{
    std::fill(m_holeSelected.begin(), m_holeSelected.end(), 1);
    return GetHoleCount();
}

// An index out of range reads as not selected.
int SelectionSet::IsHoleSelected(int i) const
{
    return i >= 0 && i < static_cast<int>(m_holeSelected.size()) ? m_holeSelected[static_cast<std::size_t>(i)] : 0;
}

bool SelectionSet::AnyHoleSelected() const
{
    return std::any_of(m_holeSelected.begin(), m_holeSelected.end(), [](int f) { return f != 0; });
}
