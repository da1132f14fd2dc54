#include "SurfaceSubdivider.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "LoopEdges.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceAreaEvaluator.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceBoundary.h"
#include "SurfaceModel.h"
#include "SurfacePtrList.h"
#include "SurfaceSplitter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A cut point taken onto the outer loop of a piece: the segment's end for code 2,
// its start for code 1, the nearer end for a foot inside (the end on a tie).
ModelPoint* loop_point_of(const ModelPoint* p, int code, ModelPoint* start, ModelPoint* end) {
    if (code == 1) return start;
    if (code == 2) return end;
    return point_distance3f(p, start) < point_distance3f(p, end) ? start : end;
}

// Whether the outer loop of the piece passes within 1e-6 of both points; they are
// then taken onto its points.
bool loop_holds(BSplineSurface* q, ModelPoint*& a, ModelPoint*& b) {
    if (!q->firstLoop) return false;
    double da = 0.0, db = 0.0, out[3];
    ModelPoint *sa = nullptr, *ea = nullptr, *sb = nullptr, *eb = nullptr;
    const int ca = closest_point_on_polyline(a, q->firstLoop, &da, out, &sa, &ea);
    const int cb = closest_point_on_polyline(b, q->firstLoop, &db, out, &sb, &eb);
    if (ca < 0 || da > 1e-6 || cb < 0 || db > 1e-6) return false;
    a = loop_point_of(a, ca, sa, ea);
    b = loop_point_of(b, cb, sb, eb);
    return true;
}

// The piece of the list whose outer loop passes within 1e-6 of both points.
BSplineSurface* piece_holding(SurfacePtrList& pieces, ModelPoint*& a, ModelPoint*& b) {
    for (SurfacePtrList::Position pos = pieces.GetHeadPosition(); pos;) {
        BSplineSurface* q = pieces.GetNext(pos);
        if (loop_holds(q, a, b)) return q;
    }
    return nullptr;
}

void evaluate_area(BSplineSurface* piece) {
    SurfaceAreaEvaluator evaluator;
    evaluator.SetFirstSurface(piece);
    evaluator.Evaluate();
}

// Both pieces of a cut hold part of the area of what was cut, or the cut went nowhere.
bool both_hold_area(const BSplineSurface* first, const BSplineSurface* second, const BSplineSurface* cut) {
    return first->area > 0.0 && second->area > 0.0 && first->area < cut->area && second->area < cut->area;
}

// The (u, v) box of the surface's outer loop: u from, u to, v from, v to.
struct ParameterBox {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
};
ParameterBox outer_loop_box(const BSplineSurface* s) {
    ParameterBox b{1e300, -1e300, 1e300, -1e300};
    for (const ModelPoint* p = s->firstLoop ? s->firstLoop->first : nullptr; p; p = p->next) {
        b.u0 = std::min<double>(b.u0, p->u), b.u1 = std::max<double>(b.u1, p->u);
        b.v0 = std::min<double>(b.v0, p->v), b.v1 = std::max<double>(b.v1, p->v);
    }
    return b;
}

// Length on the surface of the line across the box along u (mode 1) or along v
// (mode 2), at the fraction `at` of the other parameter's span (a half: through the middle).
double box_line_length(const BSplineSurface* s, const ParameterBox& b, int mode, double at = 0.5) {
    constexpr int kSteps = 16;
    double length = 0.0;
    float prev[3] = {};
    for (int i = 0; i <= kSteps; ++i) {
        const double f = double(i) / kSteps;
        const double u = mode == 1 ? b.u0 + f * (b.u1 - b.u0) : b.u0 + at * (b.u1 - b.u0);
        const double v = mode == 1 ? b.v0 + at * (b.v1 - b.v0) : b.v0 + f * (b.v1 - b.v0);
        float p[3];
        bspline_surface_eval(float(u), float(v), p, s);
        if (i > 0)
            length += std::sqrt(double(p[0] - prev[0]) * (p[0] - prev[0]) + double(p[1] - prev[1]) * (p[1] - prev[1]) +
                                double(p[2] - prev[2]) * (p[2] - prev[2]));
        std::copy(p, p + 3, prev);
    }
    return length;
}

// Iso lines of u (mode 1) or v (mode 2) across the box run together at one of its
// ends, as the meridians of a dome do at its pole: the line along the box's side
// there is short against the line through the middle. Pieces cut along such lines
// all end in a sliver at that place, narrower than any element, and do not mesh.
bool iso_lines_converge(const BSplineSurface* s, const ParameterBox& b, int mode) {
    const double middle = box_line_length(s, b, mode);
    return box_line_length(s, b, mode, 0.0) < 0.1 * middle || box_line_length(s, b, mode, 1.0) < 0.1 * middle;
}

// The parameter range [a, b] lies so far from zero that the model's floats step
// across it in fewer than 100000 steps (CAD systems write a small face's u from
// 1437351.88, where they step by 0.125).
bool far_from_zero(double a, double b) {
    const float m = float(std::max(std::fabs(a), std::fabs(b)));
    return b > a && double(std::nextafter(m, HUGE_VALF) - m) * 1e5 > b - a;
}

// Moves the surface's parameters by -du and -dv: knots, ranges and the (u, v) of
// both loop lists. Exact in floats for a shift by the first knot of a range far from
// zero (every value lies within a factor of two of it), and so undone exactly.
void shift_parameters(BSplineSurface* s, float du, float dv) {
    for (float& k : s->knotsU) k -= du;
    for (float& k : s->knotsV) k -= dv;
    s->umin -= du, s->umax -= du, s->vmin -= dv, s->vmax -= dv;
    for (ModelCurve* list : {s->firstLoop, s->firstDisplay})
        for (ModelCurve* loop = list; loop; loop = loop->next)
            for (ModelPoint* p = loop->first; p; p = p->next) p->u -= du, p->v -= dv;
}

// Pieces one surface may be cut into for the node table: a piece still too large then
// is left as it is and the mesher names it.
constexpr std::size_t kMaxNodeTablePieces = 256;

}  // namespace

SurfaceSubdivider::SurfaceSubdivider(SurfaceModel* model, double elementSize)
    : model_(model), elementSize_(elementSize) {
    try {
        for (BSplineSurface* s = model ? model->firstSurface : nullptr; s; s = s->next) AddBoundary(s);
    } catch (...) {
        for (SurfaceBoundary* r : records_) delete r;
        throw;
    }
}

SurfaceSubdivider::~SurfaceSubdivider() {
    for (SurfaceBoundary* r : records_) delete r;
}

void SurfaceSubdivider::AddBoundary(BSplineSurface* surface) {
    records_.reserve(records_.size() + 1);
    records_.push_back(new SurfaceBoundary(surface));
}

void SurfaceSubdivider::RemoveSurface(BSplineSurface* surface) {
    surface_list_unlink(&model_->firstSurface, &model_->lastSurface, surface);
}

bool SurfaceSubdivider::NeedsSplit(const SurfaceBoundary* record) const {
    const LoopEdges* outer = record->GetLoop(0);
    const double length = outer ? outer->TotalLength() : 0.0;
    const double area = record->Surface() ? record->Surface()->area : 0.0;
    if (std::sqrt(area) / length >= 0.08) return false;
    const double elements = std::trunc(length / elementSize_);
    return elements > kSlenderElements;
}

int SurfaceSubdivider::SplitAcrossLongAxis(SurfaceBoundary* record, SurfacePtrList& pieces) {
    LoopEdges* edges = record->GetLoop(0);
    if (!edges) return -1;
    ModelCurve* loop = edges->Loop();
    if (!loop) return 1;
    pieces.RemoveAll();

    double c[3];
    if (polyline_centroid(loop, c) != 0) return 1;
    double tensor[3][3];
    polyline_inertia(loop, c, tensor);
    double rows[4][4] = {}, vectors[4][4] = {}, values[4] = {};
    double* a[4] = {nullptr, rows[1], rows[2], rows[3]};
    double* v[4] = {nullptr, vectors[1], vectors[2], vectors[3]};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) a[i][j] = tensor[i - 1][j - 1];
    int rotations = 0;
    if (jacobi_eigen(a, 3, values, v, &rotations) != 0) return 1;
    int h = 1, e = 1;
    for (int i = 2; i <= 3; ++i) {
        if (values[i] < values[h]) h = i;
        if (values[i] > values[e]) e = i;
    }
    if (h == e) e = h % 3 + 1;
    const int m = 6 - h - e;
    const double axis[3] = {v[1][h], v[2][h], v[3][h]};
    const double across[3] = {v[1][m], v[2][m], v[3][m]};

    ModelPoint** raw = nullptr;
    int k = 0;
    if (cut_polyline_by_plane(loop, c, axis, &raw, &k) != 0) return 1;
    const std::unique_ptr<ModelPoint*, decltype(&std::free)> cuts(raw, &std::free);
    if (k > 2) {
        auto coordinate = [&](const ModelPoint* p) {
            return (p->x - c[0]) * across[0] + (p->y - c[1]) * across[1] + (p->z - c[2]) * across[2];
        };
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j)
                if (coordinate(raw[i]) > coordinate(raw[j])) std::swap(raw[i], raw[j]);
    }
    for (int i = 0; i + 1 < k; i += 2) {
        ModelPoint* path[2] = {raw[i], raw[i + 1]};
        BSplineSurface* surface = record->Surface();
        BSplineSurface* held = nullptr;
        if (i > 0) {
            held = piece_holding(pieces, path[0], path[1]);
            if (!held) continue;
            surface = held;
        }
        if (path[0]->u == path[1]->u && path[0]->v == path[1]->v) continue;
        SurfaceSplitter splitter;
        if (!splitter.SetSplitLine(surface, path, 2) || splitter.Split() != 0) continue;
        // Each piece's outer loop is shorter than the one cut, or the cut went nowhere
        // and would be made again and again.
        const double cutLength = surface->firstLoop->Length();
        std::unique_ptr<BSplineSurface> first(splitter.TakeFirstPiece()), second(splitter.TakeSecondPiece());
        if (!(first->firstLoop->Length() < cutLength) || !(second->firstLoop->Length() < cutLength)) continue;
        evaluate_area(first.get());
        evaluate_area(second.get());
        if (held) {
            for (SurfacePtrList::Position pos = pieces.GetHeadPosition(); pos; pos = pos->next)
                if (pos->item == held) {
                    pieces.RemoveAt(pos);
                    break;
                }
            delete held;
        }
        pieces.AddTail(first.get());
        first.release();
        pieces.AddTail(second.get());
        second.release();
    }
    return 0;
}

bool SurfaceSubdivider::TooLargeForNodeTable(const BSplineSurface* surface, double elementSize) {
    if (!surface || !(elementSize > 0.0) || !std::isfinite(elementSize)) return false;
    const double nodes = 2.0 * surface->area / (elementSize * elementSize);
    return nodes > kNodeTableShare * kNodeTable;
}

namespace {

// The points of each of the surface's loops, the outer loop first, a point repeated at
// once (or the last repeating the first) once.
std::vector<std::vector<const ModelPoint*>> loop_points(const BSplineSurface* s) {
    std::vector<std::vector<const ModelPoint*>> loops;
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) {
        std::vector<const ModelPoint*> loop;
        for (const ModelPoint* p = c->first; p; p = p->next)
            if (loop.empty() || point_distance3f(p, loop.back()) > 0.0) loop.push_back(p);
        if (loop.size() > 1 && point_distance3f(loop.front(), loop.back()) == 0.0) loop.pop_back();
        loops.push_back(std::move(loop));
    }
    return loops;
}

// The turn (radians) of a polyline at b from a to c; 0 where a side has no length.
double turn_at(const ModelPoint* a, const ModelPoint* b, const ModelPoint* c) {
    const double d1[3] = {double(b->x) - a->x, double(b->y) - a->y, double(b->z) - a->z};
    const double d2[3] = {double(c->x) - b->x, double(c->y) - b->y, double(c->z) - b->z};
    const double angle = angle_between3d(d1, d2);
    return angle > M_PI ? 0.0 : angle;
}

// A turn of more than 30 degrees: a corner of a loop, not a chord of a curve.
constexpr double kCornerTurn = M_PI / 6;

// The iso line of u (mode 1) or v (mode 2) at `value` meets the outer loop within
// `reach` of one of the loop's corners (a turn of more than 30 degrees): the cut would
// leave a side shorter than an element between its end and the corner, on which the
// mesher's rows stall (a flange parameterised askew, its cut ending 0.34 from a corner).
bool cut_ends_near_corner(const std::vector<std::vector<const ModelPoint*>>& loops, int mode, double value,
                          double reach) {
    if (loops.empty()) return false;
    const std::vector<const ModelPoint*>& loop = loops.front();
    const std::size_t n = loop.size();
    if (n < 3) return false;
    std::vector<const ModelPoint*> corners;
    for (std::size_t i = 0; i < n; ++i)
        if (turn_at(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]) > kCornerTurn) corners.push_back(loop[i]);
    for (std::size_t i = 0; i < n; ++i) {
        const ModelPoint* a = loop[i];
        const ModelPoint* b = loop[(i + 1) % n];
        const double pa = mode == 1 ? a->u : a->v, pb = mode == 1 ? b->u : b->v;
        if ((pa - value) * (pb - value) > 0.0 || pa == pb) continue;
        const double t = (value - pa) / (pb - pa);
        const double x = a->x + t * (b->x - a->x), y = a->y + t * (b->y - a->y), z = a->z + t * (b->z - a->z);
        for (const ModelPoint* c : corners)
            if (std::hypot(x - c->x, y - c->y, z - c->z) < reach) return true;
    }
    return false;
}

// Places in space: the corners of other surfaces' loops beside a surface being cut.
using Places = std::vector<std::array<double, 3>>;

// The corners of every loop of the surface (turns of more than 30 degrees).
Places loop_corners(const BSplineSurface* s) {
    Places corners;
    for (const auto& loop : loop_points(s)) {
        const std::size_t n = loop.size();
        for (std::size_t i = 0; n >= 3 && i < n; ++i)
            if (turn_at(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]) > kCornerTurn)
                corners.push_back({double(loop[i]->x), double(loop[i]->y), double(loop[i]->z)});
    }
    return corners;
}

// The iso line of u (mode 1) or v (mode 2) at `value` meets one of the surface's loops
// within `reach` of one of the places: where another surface's corner lies on the edge
// the cut ends on (the seam between two pieces of a fillet beside a flange's hole), the
// cut would leave the mesher two ends on that edge closer than an element, the one on
// the chord off the curve the other lies on (a flange's cut ending 0.17 from the seam of
// the fillet meeting it tangentially: the fillet's loops crossed, and it was given up).
bool cut_ends_near_places(const std::vector<std::vector<const ModelPoint*>>& loops, int mode, double value,
                          double reach, const Places& places) {
    if (places.empty()) return false;
    for (const auto& loop : loops) {
        const std::size_t n = loop.size();
        for (std::size_t i = 0; n >= 3 && i < n; ++i) {
            const ModelPoint *a = loop[i], *b = loop[(i + 1) % n];
            const double pa = mode == 1 ? a->u : a->v, pb = mode == 1 ? b->u : b->v;
            if (!((pa <= value && value < pb) || (pa >= value && value > pb))) continue;
            const double t = (value - pa) / (pb - pa);
            const double x = a->x + t * (b->x - a->x), y = a->y + t * (b->y - a->y), z = a->z + t * (b->z - a->z);
            for (const auto& c : places)
                if (std::hypot(x - c[0], y - c[1], z - c[2]) < reach) return true;
        }
    }
    return false;
}

// A cut's end on a chord of a curved stretch of a loop keeps this share of the chord at
// least from either of its ends (see IsoCrossings).
constexpr double kChordEndShare = 0.15;

// The crossings of an iso line with a surface's loops, as the cuts along it see them.
struct IsoCrossings {
    // Those with each loop, the outer loop first.
    std::vector<int> counts;
    // How far they may stand off the curves the loops are chords of: a crossing at the
    // fraction t along a chord of a curved stretch lies inside the curve by 4 t (1 - t)
    // times the chord's sag, L * theta / 8 (theta the mean turn at its ends, a corner
    // counting for nothing); on a straight stretch by nothing. The largest. A crossing at a
    // loop point, or within kChordEndShare of one, counts the chord's whole sag: the
    // mesher follows the chord a cut's end lies on into the piece beyond, and where that
    // turns at once, an edge of two chords of a coarse round between two cuts looked like
    // two sides of a polygon to it, with no sag.
    double offset = 0.0;
    // The smallest angle (radians) at which the line crosses a loop's side in space: a
    // line crossing a round's side at a slant runs beside it, and leaves a sliver between
    // them narrower than an element for a stretch longer than one.
    double slant = M_PI / 2;
};

IsoCrossings iso_crossings(const BSplineSurface* s, const std::vector<std::vector<const ModelPoint*>>& loops,
                           int mode, double value) {
    auto at = [mode](const ModelPoint* p) { return double(mode == 1 ? p->u : p->v); };
    auto turn = [](const ModelPoint* a, const ModelPoint* b, const ModelPoint* c) {
        const double angle = turn_at(a, b, c);
        return angle > kCornerTurn ? 0.0 : angle;
    };
    IsoCrossings found;
    for (const auto& loop : loops) {
        const std::size_t n = loop.size();
        int crossings = 0;
        for (std::size_t i = 0; n >= 3 && i < n; ++i) {
            const ModelPoint *a = loop[i], *b = loop[(i + 1) % n];
            const double pa = at(a), pb = at(b);
            if (!((pa <= value && value < pb) || (pa >= value && value > pb))) continue;
            ++crossings;
            const double t = (value - pa) / (pb - pa);
            const double theta = 0.5 * (turn(loop[(i + n - 1) % n], a, b) + turn(a, b, loop[(i + 2) % n]));
            const double sag = point_distance3f(a, b) * theta / 8.0;
            const bool nearEnd = t < kChordEndShare || t > 1.0 - kChordEndShare;
            found.offset = std::max(found.offset, nearEnd ? sag : 4.0 * t * (1.0 - t) * sag);
            // The line's way in space there: a step along the other parameter.
            const float u = mode == 1 ? float(value) : float(a->u + t * (double(b->u) - a->u));
            const float v = mode == 1 ? float(a->v + t * (double(b->v) - a->v)) : float(value);
            const float step = 1e-3f * std::max(1.0f, std::fabs(mode == 1 ? v : u));
            float p0[3], p1[3];
            bspline_surface_eval(mode == 1 ? u : u - step, mode == 1 ? v - step : v, p0, s);
            bspline_surface_eval(mode == 1 ? u : u + step, mode == 1 ? v + step : v, p1, s);
            const double way[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
            const double side[3] = {double(b->x) - a->x, double(b->y) - a->y, double(b->z) - a->z};
            const double angle = angle_between3d(way, side);
            if (angle <= M_PI) found.slant = std::min(found.slant, std::min(angle, M_PI - angle));
        }
        found.counts.push_back(crossings);
    }
    return found;
}

// The value near `value` at which the iso line's crossings with the loops stand off the
// curves least (IsoCrossings::offset): `value`, or one between `low` and `high` at which
// the line crosses a loop's chord kChordEndShare from its end, crossing each loop as
// often, where that lessens the offset and `clear` holds for it. A cut ending in the
// middle of a chord of a round hole, 0.29 inside the circle that the fillet beside it
// follows, left the mesher a gap or a third element at that edge.
template <class Clear>
double iso_value_near_chord_ends(const BSplineSurface* s, const std::vector<std::vector<const ModelPoint*>>& loops,
                                 int mode, double value, double low, double high, Clear clear) {
    auto at = [mode](const ModelPoint* p) { return double(mode == 1 ? p->u : p->v); };
    // The places nearest to the value first, kMaxCandidates of them at most.
    std::vector<double> candidates;
    for (const auto& loop : loops)
        for (std::size_t i = 0, n = loop.size(); n >= 3 && i < n; ++i)
            for (const ModelPoint* q : {loop[(i + 1) % n], loop[(i + n - 1) % n]})
                if (const double c = at(loop[i]) + kChordEndShare * (at(q) - at(loop[i])); c > low && c < high)
                    candidates.push_back(c);
    std::sort(candidates.begin(), candidates.end(),
              [value](double a, double b) { return std::fabs(a - value) < std::fabs(b - value); });
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    constexpr std::size_t kMaxCandidates = 64;
    if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);
    const IsoCrossings given = iso_crossings(s, loops, mode, value);
    double best = value, bestOffset = given.offset;
    for (const double candidate : candidates) {
        const IsoCrossings there = iso_crossings(s, loops, mode, candidate);
        if (there.counts == given.counts && there.offset < bestOffset && clear(candidate)) {
            best = candidate;
            bestOffset = there.offset;
        }
    }
    return best;
}

// The iso line of u (mode 1) or v (mode 2) at `value` passes within `reach` of a loop's
// turning point, one farthest along the line's parameter from both its neighbours (the
// side of a round hole, the end of a straight side running along the line): between the
// line and the loop there it leaves a sliver narrower than an element, on one piece or
// the other (a flange cut 0.2 beside its hole, the mesher filling the sliver over the
// fillet beside it).
bool passes_near_turning_point(const BSplineSurface* s, const std::vector<std::vector<const ModelPoint*>>& loops,
                               int mode, double value, double reach) {
    auto at = [mode](const ModelPoint* p) { return double(mode == 1 ? p->u : p->v); };
    for (const auto& loop : loops) {
        const std::size_t n = loop.size();
        for (std::size_t i = 0; n >= 3 && i < n; ++i) {
            const ModelPoint* p = loop[i];
            const double a = at(loop[(i + n - 1) % n]) - at(p), b = at(loop[(i + 1) % n]) - at(p);
            if (!(a * b > 0.0 || (a == 0.0) != (b == 0.0))) continue;
            float q[3];
            bspline_surface_eval(mode == 1 ? float(value) : p->u, mode == 1 ? p->v : float(value), q, s);
            if (std::hypot(double(q[0]) - p->x, double(q[1]) - p->y, double(q[2]) - p->z) < reach) return true;
        }
    }
    return false;
}

// Cuts the surface along the iso line of u (mode 1) or v (mode 2) at `value` where the
// line crosses its outer loop four times or more: along each of the line's stretches
// inside the loop (between the first crossing along it and the second, the third and
// the fourth, ...), one after another, each in the piece that holds it, into at most
// maxPieces pieces. The pieces are appended to `made`; their number, 0 where the line
// does not cut the surface so into two pieces at least.
int cut_at_iso_stretches(const BSplineSurface* s, int mode, double value, std::size_t maxPieces,
                         std::vector<std::unique_ptr<BSplineSurface>>& made) {
    BSplineSurface whole(*s);
    std::vector<ModelPoint*> at = SurfaceSplitter::InsertIsoLineCrossings(&whole, mode, value);
    if (at.size() < 4 || at.size() % 2 != 0) return 0;
    std::sort(at.begin(), at.end(),
              [mode](const ModelPoint* a, const ModelPoint* b) { return mode == 1 ? a->v < b->v : a->u < b->u; });
    std::vector<std::unique_ptr<BSplineSurface>> pieces;
    for (std::size_t i = 0; i + 1 < at.size() && pieces.size() < maxPieces; i += 2) {
        ModelPoint* path[2] = {at[i], at[i + 1]};
        if (path[0]->u == path[1]->u && path[0]->v == path[1]->v) continue;
        // The piece that holds the stretch: the surface, until its first cut.
        BSplineSurface* cut = &whole;
        auto holder = pieces.end();
        if (!pieces.empty()) {
            holder = std::find_if(pieces.begin(), pieces.end(),
                                  [&](const std::unique_ptr<BSplineSurface>& q) { return loop_holds(q.get(), path[0], path[1]); });
            if (holder == pieces.end()) continue;
            cut = holder->get();
        }
        SurfaceSplitter splitter;
        if (!splitter.SetSplitLine(cut, path, 2) || splitter.SplitAlongLine() != 0) continue;
        std::unique_ptr<BSplineSurface> first(splitter.TakeFirstPiece()), second(splitter.TakeSecondPiece());
        if (!first || !second) continue;
        evaluate_area(first.get());
        evaluate_area(second.get());
        if (!both_hold_area(first.get(), second.get(), cut)) continue;
        if (holder != pieces.end()) pieces.erase(holder);
        pieces.push_back(std::move(first));
        pieces.push_back(std::move(second));
    }
    if (pieces.size() < 2) return 0;
    for (auto& piece : pieces) made.push_back(std::move(piece));
    return int(pieces.size());
}

// The lines a node-table cut tries. kFirst: those that cross the outer loop twice, those
// whose ends keep an element size from its corners first; the cut every surface is given
// first. kClearest: the clearest lines first, a line crossing the outer loop four times or
// more cut along its stretches; for a surface the first way leaves beyond the node table.
enum class IsoCutWay { kFirst, kClearest };

// Cuts the surface along an iso line of u (mode 1) or v (mode 2) near the middle of its
// outer loop into at most maxPieces (2 at least) pieces, appended to `made`; their number,
// 0 where no such line cuts it.
int cut_at_iso_line(const BSplineSurface* s, int mode, double elementSize, std::size_t maxPieces, IsoCutWay way,
                    const Places& others, std::vector<std::unique_ptr<BSplineSurface>>& made) {
    // The splitter takes the iso line's place as a fraction of the surface's range.
    const ParameterBox b = outer_loop_box(s);
    const double from = mode == 1 ? b.u0 : b.v0, to = mode == 1 ? b.u1 : b.v1;
    const double range0 = mode == 1 ? s->umin : s->vmin, range1 = mode == 1 ? s->umax : s->vmax;
    if (!(range1 > range0) || !(to > from) || maxPieces < 2) return 0;
    const auto loops = loop_points(s);
    // Lines near the middle, the clearest first: those whose ends keep an element size from
    // the outer loop's corners and the other surfaces' corners (`others`), that cross the
    // loops at 30 degrees at least and pass no loop's turning point within an element size;
    // then those that pass none; then the rest. Of one kind, a line that cuts the surface
    // in two before one along stretches.
    auto kind = [&](double value) {
        if (passes_near_turning_point(s, loops, mode, value, elementSize)) return 2;
        return cut_ends_near_corner(loops, mode, value, elementSize) ||
                       cut_ends_near_places(loops, mode, value, elementSize, others) ||
                       iso_crossings(s, loops, mode, value).slant < kCornerTurn
                   ? 1
                   : 0;
    };
    std::vector<double> values[3];
    for (const double share : {0.5, 0.4, 0.6, 0.3, 0.7}) {
        const double value = from + share * (to - from);
        values[kind(value)].push_back(value);
    }
    // The value moved to where its ends keep closer to the curves the loops follow, the
    // line there as clear.
    auto onChords = [&](double value) {
        const int k = kind(value);
        const double slant = std::min(kCornerTurn, iso_crossings(s, loops, mode, value).slant);
        return iso_value_near_chord_ends(s, loops, mode, value, from + 0.25 * (to - from), from + 0.75 * (to - from),
                                         [&](double other) {
                                             return kind(other) <= k &&
                                                    iso_crossings(s, loops, mode, other).slant >= slant;
                                         });
    };
    // A line crossing the outer loop twice: two pieces.
    auto cutInTwo = [&](double value) {
        const double fraction = (value - range0) / (range1 - range0);
        SurfaceSplitter splitter;
        if (splitter.SetIsoLine(const_cast<BSplineSurface*>(s), mode, fraction) != 0 || splitter.SplitAlongLine() != 0)
            return 0;
        std::unique_ptr<BSplineSurface> first(splitter.TakeFirstPiece()), second(splitter.TakeSecondPiece());
        if (!first || !second) return 0;
        evaluate_area(first.get());
        evaluate_area(second.get());
        if (!both_hold_area(first.get(), second.get(), s)) return 0;
        made.push_back(std::move(first));
        made.push_back(std::move(second));
        return 2;
    };
    if (way == IsoCutWay::kFirst) {
        std::vector<double> values;
        for (const double share : {0.5, 0.4, 0.6, 0.3, 0.7})
            if (!cut_ends_near_corner(loops, mode, from + share * (to - from), elementSize))
                values.push_back(from + share * (to - from));
        for (const double share : {0.5, 0.4, 0.6, 0.3, 0.7})
            if (cut_ends_near_corner(loops, mode, from + share * (to - from), elementSize))
                values.push_back(from + share * (to - from));
        for (const double value : values)
            if (const int n = cutInTwo(value); n > 0) return n;
        return 0;
    }
    // A line crossing it more often is cut along its stretches inside (a flange round a
    // hole, halved across the hole, is a C whose every line across its open side runs
    // through both arms), its ends on the loops' chords where they keep closer to the curves.
    auto cutAlongStretches = [&](double value) {
        return cut_at_iso_stretches(s, mode, onChords(value), maxPieces, made);
    };
    for (const auto& some : values) {
        for (const double value : some)
            if (const int n = cutInTwo(value); n > 0) return n;
        for (const double value : some)
            if (const int n = cutAlongStretches(value); n > 0) return n;
    }
    return 0;
}

}  // namespace

namespace {

// The piece needs more nodes than the mesher's whole node table, by the estimate the cut
// brings pieces within kNodeTableShare of it by.
bool beyond_node_table(const BSplineSurface* s, double elementSize) {
    return 2.0 * s->area / (elementSize * elementSize) > SurfaceSubdivider::kNodeTable;
}

// Cuts the surface the given way until each piece is within the node table's share or no
// line cuts it, within kMaxNodeTablePieces pieces: the pieces made (`made`), those left
// (`kept`, pointing into `made`; none where no line cuts it). False where a piece left,
// or the surface left uncut, is beyond the whole node table.
bool cut_to_fit(BSplineSurface* surface, double elementSize, IsoCutWay way, const Places& others,
                std::vector<std::unique_ptr<BSplineSurface>>& made, std::vector<BSplineSurface*>& kept) {
    // Every cut of one surface is an iso line of one parameter: across the longer
    // way unless those lines run together at a side (a pole) and the others do not,
    // or the other way when no line of that one cuts the surface.
    const ParameterBox box = outer_loop_box(surface);
    int mode = box_line_length(surface, box, 1) >= box_line_length(surface, box, 2) ? 1 : 2;
    if (iso_lines_converge(surface, box, mode) && !iso_lines_converge(surface, box, 3 - mode)) mode = 3 - mode;
    int n = cut_at_iso_line(surface, mode, elementSize, kMaxNodeTablePieces, way, others, made);
    if (n == 0) {
        mode = 3 - mode;
        n = cut_at_iso_line(surface, mode, elementSize, kMaxNodeTablePieces, way, others, made);
        if (n == 0) return !beyond_node_table(surface, elementSize);
    }
    bool within = true;
    std::vector<BSplineSurface*> todo;
    for (auto& piece : made) todo.push_back(piece.get());
    while (!todo.empty()) {
        BSplineSurface* s = todo.back();
        todo.pop_back();
        const bool tooLarge = SurfaceSubdivider::TooLargeForNodeTable(s, elementSize);
        // The first way counts every piece it made against the bound, the clearest the
        // pieces the surface is in now, this one among them.
        const std::size_t pieces = todo.size() + kept.size() + 1;
        if (way == IsoCutWay::kFirst)
            n = tooLarge && made.size() + 2 <= kMaxNodeTablePieces
                    ? cut_at_iso_line(s, mode, elementSize, 2, way, others, made)
                    : 0;
        else
            n = tooLarge && pieces < kMaxNodeTablePieces
                    ? cut_at_iso_line(s, mode, elementSize, kMaxNodeTablePieces - pieces + 1, way, others, made)
                    : 0;
        if (n == 0) {
            kept.push_back(s);
            within = within && !beyond_node_table(s, elementSize);
        }
        for (std::size_t k = made.size() - std::size_t(n); k < made.size(); ++k) todo.push_back(made[k].get());
    }
    return within;
}

}  // namespace

void SurfaceSubdivider::CutToFitNodeTable(BSplineSurface* surface, double elementSize,
                                          const std::vector<std::array<double, 3>>& others, SurfacePtrList& pieces) {
    pieces.RemoveAll();
    if (!surface || !surface->firstLoop) return;
    // The first way where it leaves no piece beyond the node table (or leaves the surface
    // uncut within it): a surface it served keeps the pieces, and the mesh, it had. Else
    // the clearest lines, from the start.
    std::vector<std::unique_ptr<BSplineSurface>> made;
    std::vector<BSplineSurface*> kept;
    if (!cut_to_fit(surface, elementSize, IsoCutWay::kFirst, others, made, kept)) {
        made.clear();
        kept.clear();
        cut_to_fit(surface, elementSize, IsoCutWay::kClearest, others, made, kept);
    }
    for (BSplineSurface* s : kept)
        for (auto& piece : made)
            if (piece.get() == s) {
                pieces.AddTail(piece.release());
                break;
            }
}

int SurfaceSubdivider::CutForNodeTable(SurfaceModel* model, double elementSize) {
    if (!model || !(elementSize > 0.0) || !std::isfinite(elementSize)) return 0;
    SurfaceAreaEvaluator areas;
    areas.SetModel(model);
    areas.Evaluate();
    std::vector<BSplineSurface*> large;
    for (BSplineSurface* s = model->firstSurface; s; s = s->next)
        if (TooLargeForNodeTable(s, elementSize)) large.push_back(s);
    // The corners of every surface's loops, as the surfaces are cut: a surface's cuts are
    // kept clear of the corners of the surfaces beside it.
    std::vector<std::pair<const BSplineSurface*, Places>> corners;
    if (!large.empty())
        for (const BSplineSurface* s = model->firstSurface; s; s = s->next) corners.emplace_back(s, loop_corners(s));
    int cut = 0;
    SurfacePtrList pieces;
    for (BSplineSurface* split : large) {
        // Those within an element size of the surface's box.
        const std::vector<std::vector<const ModelPoint*>> loops = loop_points(split);
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const auto& loop : loops)
            for (const ModelPoint* p : loop)
                for (int k = 0; k < 3; ++k) {
                    const double c = k == 0 ? p->x : k == 1 ? p->y : p->z;
                    lo[k] = std::min(lo[k], c - elementSize), hi[k] = std::max(hi[k], c + elementSize);
                }
        Places others;
        for (const auto& [s, places] : corners)
            if (s != split)
                for (const auto& c : places)
                    if (c[0] >= lo[0] && c[0] <= hi[0] && c[1] >= lo[1] && c[1] <= hi[1] && c[2] >= lo[2] && c[2] <= hi[2])
                        others.push_back(c);
        // A surface whose parameters lie far from zero is cut with its parameters
        // starting at zero: the points of a cut made there fell on the floats' coarse
        // steps, off the cut's line, and the pieces' loops folded over themselves
        // (the mesher gave them up, "BOUNDARY LOOPS CROSS"). The surface is the same.
        const float du = far_from_zero(split->umin, split->umax) && !split->knotsU.empty() ? split->knotsU.front() : 0.0f;
        const float dv = far_from_zero(split->vmin, split->vmax) && !split->knotsV.empty() ? split->knotsV.front() : 0.0f;
        if ((du != 0.0f || dv != 0.0f)) shift_parameters(split, du, dv);
        CutToFitNodeTable(split, elementSize, others, pieces);
        if (pieces.GetCount() == 0) {
            if ((du != 0.0f || dv != 0.0f)) shift_parameters(split, -du, -dv);
            continue;
        }
        const int32_t id = split->id;
        corners.erase(std::remove_if(corners.begin(), corners.end(), [split](const auto& c) { return c.first == split; }),
                      corners.end());
        while (BSplineSurface* piece = pieces.RemoveHead()) {
            surface_model_append_surface(piece, model);
            piece->id = id;
            corners.emplace_back(piece, loop_corners(piece));
        }
        surface_list_unlink(&model->firstSurface, &model->lastSurface, split);
        --model->surfaceCount;
        delete split;
        ++cut;
    }
    return cut;
}

int SurfaceSubdivider::SlenderPiecesAllowed(double loopLength, double elementSize) {
    const double needed = std::ceil(loopLength / (kSlenderElements * elementSize));
    // Also a length or a size that is no number, or none at all.
    if (!(needed <= kMaxSlenderLengths)) return 1;
    return int(std::max(2.0, kSlenderSpread * needed));
}

void SurfaceSubdivider::Run() {
    if (!model_ || !(elementSize_ > 0.0) || !std::isfinite(elementSize_)) return;
    // Each surface's pieces are counted against what its outer loop allows: `from` the
    // surface a record's piece was cut from, `made` and `allowed` by surface.
    std::vector<std::size_t> from(records_.size());
    std::vector<int> made(records_.size(), 1), allowed(records_.size(), 1);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        from[i] = i;
        const LoopEdges* outer = records_[i] ? records_[i]->GetLoop(0) : nullptr;
        allowed[i] = SlenderPiecesAllowed(outer ? outer->TotalLength() : 0.0, elementSize_);
    }
    SurfacePtrList pieces;
    for (int i = 0; i < int(records_.size()); ++i) {
        SurfaceBoundary* record = records_[std::size_t(i)];
        const std::size_t whole = from[std::size_t(i)];
        if (!record || made[whole] >= allowed[whole] || !NeedsSplit(record) ||
            SplitAcrossLongAxis(record, pieces) != 0 || pieces.GetCount() == 0)
            continue;
        if (made[whole] - 1 + pieces.GetCount() > allowed[whole]) {
            while (BSplineSurface* piece = pieces.RemoveHead()) delete piece;
            continue;
        }
        made[whole] += pieces.GetCount() - 1;
        BSplineSurface* split = record->Surface();
        const int32_t id = split->id;
        bool firstPiece = true;
        while (BSplineSurface* piece = pieces.RemoveHead()) {
            surface_model_append_surface(piece, model_);
            piece->id = id;
            if (firstPiece) {
                records_[std::size_t(i)] = new SurfaceBoundary(piece);
                firstPiece = false;
            } else {
                AddBoundary(piece);
                from.push_back(whole);
            }
        }
        RemoveSurface(split);
        --model_->surfaceCount;
        delete split;
        delete record;
        --i;
    }
}

namespace {

// The angle in degrees between two chords; 0 where one has no length.
double turn_degrees(const double a[3], const double b[3]) {
    const double angle = angle_between3d(a, b);
    return angle > M_PI ? 0.0 : angle * 180.0 / M_PI;
}

// The interior knot line of the surface with the largest turn past kKinkTurn inside its
// outer loop: mode (1 u, 2 v) and knot; mode 0 when there is none.
std::pair<int, float> sharpest_kink(const BSplineSurface* s) {
    std::pair<int, float> best{0, 0.0f};
    double bestTurn = SurfaceSubdivider::kKinkTurn;
    for (const int mode : {1, 2}) {
        const std::vector<float>& knots = mode == 1 ? s->knotsU : s->knotsV;
        for (std::size_t i = 1; i < knots.size(); ++i) {
            if (knots[i] == knots[i - 1]) continue;
            const double turn = SurfaceSubdivider::KnotLineTurn(s, mode, knots[i]);
            if (turn > bestTurn) bestTurn = turn, best = {mode, knots[i]};
        }
    }
    return best;
}

}  // namespace

double SurfaceSubdivider::KnotLineTurn(const BSplineSurface* s, int mode, float knot) {
    if (!s || !s->firstLoop || (mode != 1 && mode != 2)) return 0.0;
    const std::vector<float>& knots = mode == 1 ? s->knotsU : s->knotsV;
    const int degree = mode == 1 ? s->degreeU : s->degreeV;
    const int poles = mode == 1 ? s->nu : s->nv;
    if (degree < 1 || poles <= degree || int(knots.size()) != poles + degree + 1) return 0.0;
    // An interior knot whose multiplicity reaches the degree, with the spans on both sides.
    if (!(knot > knots[std::size_t(degree)]) || !(knot < knots[std::size_t(poles)])) return 0.0;
    const int multiplicity = int(std::count(knots.begin(), knots.end(), knot));
    if (multiplicity < degree) return 0.0;
    float before = knots.front(), after = knots.back();
    for (const float k : knots) {
        if (k < knot) before = k;
        if (k > knot) after = std::min(after, k);
    }
    const ParameterBox b = outer_loop_box(s);
    const double from = mode == 1 ? b.v0 : b.u0, to = mode == 1 ? b.v1 : b.u1;
    const double lo = mode == 1 ? b.u0 : b.v0, hi = mode == 1 ? b.u1 : b.v1;
    const double margin = 1e-6 * (hi - lo);
    if (!(knot > lo + margin) || !(knot < hi - margin) || !(to > from)) return 0.0;
    // One-sided chords of a thousandth of the neighbouring spans: their directions are
    // the one-sided tangents where these vanish (a side collapsed into a twice-repeated pole).
    const double h = 0.001 * std::min(double(knot) - before, double(after) - knot);
    constexpr int kSamples = 16;
    double largest = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        const double w = from + (i + 0.5) / kSamples * (to - from);
        const double u = mode == 1 ? double(knot) : w, v = mode == 1 ? w : double(knot);
        if (!point_in_loop_uv(s->firstLoop, u, v)) continue;
        double p0[3], p1[3], p2[3];
        bspline_surface_point_d(mode == 1 ? u - h : u, mode == 1 ? v : v - h, p0, s);
        bspline_surface_point_d(u, v, p1, s);
        bspline_surface_point_d(mode == 1 ? u + h : u, mode == 1 ? v : v + h, p2, s);
        const double in[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double out[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        largest = std::max(largest, turn_degrees(in, out));
    }
    return largest;
}

namespace {

// Cuts each surface of the model at the lines `next` gives it, one at a time (mode 1 a
// line of u, 2 of v; mode 0 when there is none left), up to `maxPieces` pieces a surface.
// `next` is given the surface or piece and the surface being cut (nullptr while the
// surfaces to cut are looked for).
// A cut whose pieces have no area is not made. The pieces keep the surface's id and take
// its place in the model, each given to `settle` first. Returns the number of surfaces cut.
template <typename NextLine, typename Settle>
int cut_along_lines(SurfaceModel* model, int maxPieces, NextLine next, Settle settle) {
    if (!model) return 0;
    std::vector<BSplineSurface*> candidates;
    for (BSplineSurface* s = model->firstSurface; s; s = s->next)
        if (next(s, nullptr).first != 0) candidates.push_back(s);
    int cut = 0;
    for (BSplineSurface* whole : candidates) {
        const float du = far_from_zero(whole->umin, whole->umax) && !whole->knotsU.empty() ? whole->knotsU.front() : 0.0f;
        const float dv = far_from_zero(whole->vmin, whole->vmax) && !whole->knotsV.empty() ? whole->knotsV.front() : 0.0f;
        if (du != 0.0f || dv != 0.0f) shift_parameters(whole, du, dv);
        std::vector<std::unique_ptr<BSplineSurface>> made;
        std::vector<BSplineSurface*> todo{whole}, kept;
        while (!todo.empty()) {
            BSplineSurface* s = todo.back();
            todo.pop_back();
            const auto [mode, at] = next(s, whole);
            const double range0 = mode == 1 ? s->umin : s->vmin, range1 = mode == 1 ? s->umax : s->vmax;
            std::unique_ptr<BSplineSurface> first, second;
            if (mode != 0 && range1 > range0 && int(kept.size() + todo.size()) + 2 <= maxPieces) {
                SurfaceSplitter splitter;
                if (splitter.SetIsoLine(s, mode, (at - range0) / (range1 - range0)) == 0 &&
                    splitter.SplitAlongLine() == 0) {
                    first.reset(splitter.TakeFirstPiece());
                    second.reset(splitter.TakeSecondPiece());
                }
            }
            bool pieces = first && second;
            for (BSplineSurface* piece : {first.get(), second.get()}) {
                if (!pieces) break;
                evaluate_area(piece);
                pieces = piece->area > 0.0;
            }
            if (!pieces) {
                kept.push_back(s);
                continue;
            }
            todo.push_back(second.get());
            todo.push_back(first.get());
            made.push_back(std::move(first));
            made.push_back(std::move(second));
        }
        if (made.empty()) {
            if (du != 0.0f || dv != 0.0f) shift_parameters(whole, -du, -dv);
            continue;
        }
        // The pieces in the surface's place, in the order of the cuts.
        for (BSplineSurface* s : kept)
            for (auto& piece : made)
                if (piece.get() == s) {
                    BSplineSurface* p = piece.release();
                    settle(p);
                    surface_list_insert_before(&model->firstSurface, whole, p);
                    p->id = whole->id;
                    ++model->surfaceCount;
                    break;
                }
        surface_list_unlink(&model->firstSurface, &model->lastSurface, whole);
        --model->surfaceCount;
        delete whole;
        ++cut;
    }
    return cut;
}

// The surface's normal at (u, v), not normalised, from central differences of a
// hundred-thousandth of the box: zero where the surface has none.
void normal_at(const BSplineSurface* s, const ParameterBox& b, double u, double v, double n[3]) {
    const double hu = 1e-5 * (b.u1 - b.u0), hv = 1e-5 * (b.v1 - b.v0);
    double u0[3], u1[3], v0[3], v1[3];
    bspline_surface_point_d(u - hu, v, u0, s);
    bspline_surface_point_d(u + hu, v, u1, s);
    bspline_surface_point_d(u, v - hv, v0, s);
    bspline_surface_point_d(u, v + hv, v1, s);
    const double su[3] = {u1[0] - u0[0], u1[1] - u0[1], u1[2] - u0[2]};
    const double sv[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
    n[0] = su[1] * sv[2] - su[2] * sv[1];
    n[1] = su[2] * sv[0] - su[0] * sv[2];
    n[2] = su[0] * sv[1] - su[1] * sv[0];
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

int SurfaceSubdivider::CutAtKinks(SurfaceModel* model) {
    return cut_along_lines(
        model, kMaxKinkPieces,
        [](const BSplineSurface* s, const BSplineSurface*) {
            const auto [mode, knot] = sharpest_kink(s);
            return std::pair<int, double>{mode, double(knot)};
        },
        [](BSplineSurface*) {});
}

bool SurfaceSubdivider::NormalTurnsOver(const double before[3], const double after[3]) {
    const double lengths = std::sqrt(dot3(before, before) * dot3(after, after));
    return lengths > 0.0 && dot3(before, after) < kFoldCos * lengths;
}

std::vector<double> SurfaceSubdivider::FoldLines(const BSplineSurface* s, int mode) {
    std::vector<double> lines;
    if (!s || !s->firstLoop || (mode != 1 && mode != 2)) return lines;
    const ParameterBox b = outer_loop_box(s);
    if (!(b.u1 > b.u0) || !(b.v1 > b.v0)) return lines;
    // w runs across the fold lines (u for mode 1), c along them.
    const double w0 = mode == 1 ? b.u0 : b.v0, w1 = mode == 1 ? b.u1 : b.v1;
    const double c0 = mode == 1 ? b.v0 : b.u0, c1 = mode == 1 ? b.v1 : b.u1;
    const double step = (w1 - w0) / kFoldSamples;
    // A turn within kFoldSpan samples of the whole parameter range, however small the box.
    const double range = mode == 1 ? s->umax - s->umin : s->vmax - s->vmin;
    const int span = int(std::clamp(std::ceil(kFoldSpan * range / (w1 - w0) - 1e-9), double(kFoldSpan), double(kFoldSamples)));
    // Where each crossing line's normal turns over: (w, crossing line).
    std::vector<std::pair<double, int>> turns;
    for (int line = 0; line < kFoldCrossLines; ++line) {
        const double c = c0 + (line + 0.5) / kFoldCrossLines * (c1 - c0);
        auto normal = [&](double w, double n[3]) {
            normal_at(s, b, mode == 1 ? w : c, mode == 1 ? c : w, n);
        };
        auto inside = [&](double w) {
            return point_in_loop_uv(s->firstLoop, mode == 1 ? w : c, mode == 1 ? c : w);
        };
        std::vector<std::array<double, 3>> normals(kFoldSamples);
        std::vector<char> in(kFoldSamples);
        for (int k = 0; k < kFoldSamples; ++k) {
            const double w = w0 + (k + 0.5) * step;
            normal(w, normals[std::size_t(k)].data());
            in[std::size_t(k)] = inside(w);
        }
        for (int k = 0; k < kFoldSamples; ++k) {
            for (int j = 1; j <= span && k + j < kFoldSamples && in[std::size_t(k)] && in[std::size_t(k + j)]; ++j) {
                const double* a = normals[std::size_t(k)].data();
                const double* b = normals[std::size_t(k + j)].data();
                if (!NormalTurnsOver(a, b)) continue;
                // The middle of the turn, where the normal lies as far from the one before as
                // from the one after: by halving.
                const double la = std::sqrt(dot3(a, a)), lb = std::sqrt(dot3(b, b));
                const double apart[3] = {a[0] / la - b[0] / lb, a[1] / la - b[1] / lb, a[2] / la - b[2] / lb};
                double lo = w0 + (k + 0.5) * step, hi = lo + j * step;
                for (int i = 0; i < 48; ++i) {
                    const double mid = 0.5 * (lo + hi);
                    double m[3];
                    normal(mid, m);
                    (dot3(apart, m) > 0.0 ? lo : hi) = mid;
                }
                turns.emplace_back(0.5 * (lo + hi), line);
                k += j - 1;
                break;
            }
        }
    }
    // Turns within a few samples of each other on different crossing lines make one fold
    // line; it is taken at their median.
    std::sort(turns.begin(), turns.end());
    const double margin = 1e-6 * ((mode == 1 ? s->umax - s->umin : s->vmax - s->vmin));
    for (std::size_t i = 0; i < turns.size();) {
        std::size_t j = i + 1;
        while (j < turns.size() && turns[j].first - turns[j - 1].first <= kFoldJoin * step) ++j;
        std::vector<int> crossing;
        for (std::size_t k = i; k < j; ++k) crossing.push_back(turns[k].second);
        std::sort(crossing.begin(), crossing.end());
        const auto distinct = std::unique(crossing.begin(), crossing.end()) - crossing.begin();
        const double at = turns[i + (j - i) / 2].first;
        const double lo = mode == 1 ? s->umin : s->vmin, hi = mode == 1 ? s->umax : s->vmax;
        if (distinct >= 2 && at > lo + margin && at < hi - margin) lines.push_back(at);
        i = j;
    }
    return lines;
}

int SurfaceSubdivider::CutAtFolds(SurfaceModel* model) {
    // The fold lines are found on the whole surface and each piece is cut at those within
    // its own range: found again on a piece, a fold line that runs aslant of the iso lines
    // would leave a sliver at the piece's end, to be cut again and again.
    auto all_lines = [](const BSplineSurface* s) {
        std::vector<std::pair<int, double>> lines;
        for (const int mode : {1, 2})
            for (const double at : FoldLines(s, mode)) lines.emplace_back(mode, at);
        return lines;
    };
    const BSplineSurface* foundOn = nullptr;
    std::vector<std::pair<int, double>> lines;
    return cut_along_lines(
        model, kMaxKinkPieces,
        [&](const BSplineSurface* s, const BSplineSurface* whole) {
            if (!whole) {
                const auto any = all_lines(s);
                return any.empty() ? std::pair<int, double>{0, 0.0} : any.front();
            }
            if (whole != foundOn) lines = all_lines(whole), foundOn = whole;
            // A piece is the surface with its own outer loop: the lines across that loop's box.
            const ParameterBox b = outer_loop_box(s);
            for (const auto& [mode, at] : lines) {
                const double lo = mode == 1 ? b.u0 : b.v0, hi = mode == 1 ? b.u1 : b.v1;
                const double margin = 1e-6 * (hi - lo);
                if (at > lo + margin && at < hi - margin) return std::pair<int, double>{mode, at};
            }
            return std::pair<int, double>{0, 0.0};
        },
        [&](BSplineSurface* piece) {
            for (const auto& [mode, at] : lines) KeepToItsLayer(piece, mode);
        });
}

void SurfaceSubdivider::KeepToItsLayer(BSplineSurface* piece, int mode) {
    // Closed in that parameter, the surface wraps its range round at the seam: it stays whole.
    const int k = piece->typeCode % 10;
    if (mode == 1 ? (k == 2 || k == 4) : (k == 3 || k == 4)) return;
    const ParameterBox b = outer_loop_box(piece);
    double& lo = mode == 1 ? piece->umin : piece->vmin;
    double& hi = mode == 1 ? piece->umax : piece->vmax;
    const double from = mode == 1 ? b.u0 : b.v0, to = mode == 1 ? b.u1 : b.v1;
    if (to > from) lo = std::max(lo, from), hi = std::min(hi, to);
}
