/*
 * Cuts a private copy of a trimmed surface in two by rebuilding its trim loops in the (u, v)
 * plane. SetIsoLine or SetSplitLine comes first and fixes the copy and the cut's two ends on it;
 * SplitAlongLine or Split then does the cutting, and the Take methods hand the pieces over. In
 * between, the cut becomes a linked chain of crossings from start to end. That chain is walked
 * once from each end to give the two outer loops, and the holes it left alone are shared out
 * between them. One splitter serves one cut.
 */
#include "SurfaceSplitter.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The largest finite float, used as the starting value of a nearest-distance search so that an
// ordinary distance replaces it.
constexpr double kFloatMax = 3.4028234663852886e38;

// The position is evaluated from (u, v), so the point lies on the surface even where the loop's
// chord beside it does not. The caller owns the point until it is linked into a curve.
ModelPoint* new_surface_point(float u, float v, const BSplineSurface* surface) {
    auto* p = new ModelPoint;
    p->u = u;
    p->v = v;
    float S[3];
    bspline_surface_eval(u, v, S, surface);
    p->x = S[0];
    p->y = S[1];
    p->z = S[2];
    return p;
}

void append_point(ModelCurve* curve, ModelPoint* p) {
    model_curve_append_point(p, curve);
    ++curve->pointCount;
}

double parameter_distance(const ModelPoint* a, const ModelPoint* b) {
    return distance2d(a->u, a->v, b->u, b->v);
}

// Twice the signed area of the loop in the parameter plane: positive where it runs
// counterclockwise in (u, v).
double parameter_area(const ModelCurve* loop) {
    // Sums the cross product of each pair of neighbours. The unit square (0,0), (1,0), (1,1),
    // (0,1) gives 0 + 1 + 1 and a closing term of 0: 2, twice its area.
    double area = 0.0;
    for (const ModelPoint* p = loop ? loop->first : nullptr; p && p->next; p = p->next)
        area += double(p->u) * p->next->v - double(p->next->u) * p->v;
    // The closing side from last to first; it adds nothing where the last point repeats the first.
    if (loop && loop->first && loop->last)
        area += double(loop->last->u) * loop->first->v - double(loop->first->u) * loop->last->v;
    return area;
}

// A hole the cut crosses runs against the outer loop, as the pieces' loops walk it:
// from the crossing nearer the cut's start onwards, round the side that piece keeps.
// A hole given running the outer loop's way was walked round the other piece's side,
// and each piece held the other's half of the hole: the hole was meshed over twice.
void run_against(ModelCurve* hole, const ModelCurve* outer) {
    const double a = parameter_area(hole), b = parameter_area(outer);
    // Only loops running the same way have a positive product. A loop of zero area has no
    // direction and is left as it is.
    if (!(a * b > 0.0)) return;
    // Only links are swapped and no point is replaced, so pointers to crossings already found on
    // the hole stay valid.
    for (ModelPoint* p = hole->first; p;) {
        ModelPoint* next = p->next;
        std::swap(p->next, p->prev);
        p = next;
    }
    std::swap(hole->first, hole->last);
}

void delete_loop_chain(ModelCurve* first) {
    while (first) {
        ModelCurve* next = first->next;
        delete first;
        first = next;
    }
}

}  // namespace

SurfaceSplitter::SurfaceSplitter() = default;

// Pieces still held go with the splitter. The side chains are non-empty here only if loops were
// built but not yet handed to a piece. The path array is the caller's and is not freed.
SurfaceSplitter::~SurfaceSplitter() {
    delete work_;
    delete first_;
    delete second_;
    delete_loop_chain(side1_.first);
    delete_loop_chain(side2_.first);
    DeleteChain();
}

// Clearing the member passes ownership on: a second call returns null, and the destructor no
// longer deletes the piece.
BSplineSurface* SurfaceSplitter::TakeFirstPiece() {
    BSplineSurface* piece = first_;
    first_ = nullptr;
    return piece;
}

BSplineSurface* SurfaceSplitter::TakeSecondPiece() {
    BSplineSurface* piece = second_;
    second_ = nullptr;
    return piece;
}

int SurfaceSplitter::SetIsoLine(BSplineSurface* surface, int isoMode, double fraction) {
    if (!surface || (isoMode != 1 && isoMode != 2) || work_) return 1;
    work_ = new BSplineSurface(*surface);
    isoMode_ = isoMode;
    // The fraction is of the surface's whole range, not of its trim loop's box: a range of 2 to 6
    // at 0.25 gives 3.
    isoValue_ = isoMode == 1 ? surface->umin + fraction * (surface->umax - surface->umin)
                             : surface->vmin + fraction * (surface->vmax - surface->vmin);
    return InsertIsoCrossings() == 2 ? 0 : 1;
}

int SurfaceSplitter::InsertIsoCrossings() {
    const std::vector<ModelPoint*> found = InsertIsoLineCrossings(work_, isoMode_, isoValue_);
    if (!found.empty()) start_ = found.front();
    if (found.size() > 1) end_ = found.back();
    return int(found.size());
}

std::vector<ModelPoint*> SurfaceSplitter::InsertIsoLineCrossings(BSplineSurface* surface, int isoMode, double value) {
    std::vector<ModelPoint*> found;
    ModelCurve* outer = surface ? surface->firstLoop : nullptr;
    if (!outer || (isoMode != 1 && isoMode != 2)) return found;
    ModelPoint* p = outer->first;
    while (p && p->next) {
        ModelPoint* n = p->next;
        const double pc = isoMode == 1 ? p->u : p->v;
        const double nc = isoMode == 1 ? n->u : n->v;
        // Half open, so a loop point exactly on the line counts once, with the segment leaving it:
        // for u of 0.2, 0.5, 0.8 and the value 0.5 only the second segment passes. A segment
        // running along the line has pc equal to nc and never counts, which also keeps the
        // division below from being by zero.
        if ((pc <= value && value < nc) || (pc >= value && value > nc)) {
            // On the whole iso line: loop points on the edges of the parameter range
            // (the usual case for a closed surface) lie exactly at the ends of the
            // range's segment, where a segment test may miss them by rounding.
            const double f = (value - pc) / (nc - pc);
            const double x = isoMode == 1 ? value : p->u + f * (double(n->u) - p->u);
            const double y = isoMode == 1 ? p->v + f * (double(n->v) - p->v) : value;
            // A crossing on a loop point (in single precision) is that point.
            ModelPoint* crossing = nullptr;
            // Points store floats, so the comparison is made in floats; otherwise a new point
            // could land on its neighbour and leave a segment of no length.
            if (p->u == float(x) && p->v == float(y))
                crossing = p;
            else if (n->u == float(x) && n->v == float(y))
                crossing = n;
            if (!crossing) {
                crossing = new_surface_point(float(x), float(y), surface);
                model_curve_insert_after(p, crossing, &outer->first, &outer->last);
                ++outer->pointCount;
            }
            found.push_back(crossing);
        }
        p = n;  // the new point's own segment is not tested again
    }
    return found;
}

// The path array is kept by pointer and its interior points are read again by Split, so both must
// outlive that call. An end not found on the loops stays null, and the cut is then refused.
BSplineSurface* SurfaceSplitter::SetSplitLine(BSplineSurface* surface, ModelPoint** path, int length) {
    if (!surface || !path || length < 2 || work_) return nullptr;
    path_ = path;
    pathLength_ = length;
    work_ = new BSplineSurface(*surface);
    // The cut's ends become the working copy's points at the same places.
    const ModelCurve* from = surface->firstLoop;
    // The two loop lists are walked in step, which relies on the copy keeping the order of loops
    // and points.
    for (ModelCurve* to = work_->firstLoop; from && to; from = from->next, to = to->next) {
        const ModelPoint* a = from->first;
        for (ModelPoint* b = to->first; a && b; a = a->next, b = b->next) {
            if (a == path[0]) start_ = b;
            if (a == path[1]) end_ = b;
        }
    }
    return work_;
}

SurfaceSplitter::Crossing* SurfaceSplitter::NewCrossing(ModelPoint* point, ModelCurve* loop) {
    auto* node = new Crossing;
    node->point = point;
    node->loop = loop;
    return node;
}

void SurfaceSplitter::Append(Crossing* node) {
    node->prev = tail_;
    node->next = nullptr;
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
}

// A null position means the end of the chain. Inserting two nodes before the same position leaves
// them in the order of the calls, which the callers use to put nearest ahead of farthest.
void SurfaceSplitter::InsertBefore(Crossing* at, Crossing* node) {
    if (!at) {
        Append(node);
        return;
    }
    node->next = at;
    node->prev = at->prev;
    if (at->prev)
        at->prev->next = node;
    else
        head_ = node;
    at->prev = node;
}

// Frees the nodes only; their points belong to the working copy's loops or to the caller's path.
void SurfaceSplitter::DeleteChain() {
    while (head_) {
        Crossing* next = head_->next;
        delete head_;
        head_ = next;
    }
    tail_ = nullptr;
}

// Distances are measured from a, so nearest and farthest follow the cut's direction. With more
// than two crossings those between are inserted but not reported. Farthest stays null when no
// crossing lies away from a, hence the callers' test for it.
int SurfaceSplitter::InsertHoleSegmentCrossings(ModelCurve* hole, const ModelPoint* a, const ModelPoint* b,
                                                ModelPoint** nearest, ModelPoint** farthest) {
    int count = 0;
    double nearestDistance = kFloatMax, farthestDistance = 0.0;
    *nearest = *farthest = nullptr;
    ModelPoint* p = hole->first;
    while (p && p->next) {
        ModelPoint* n = p->next;
        double x = 0.0, y = 0.0;
        if (intersect_segments2d(p->u, p->v, n->u, n->v, a->u, a->v, b->u, b->v, &x, &y)) {
            ModelPoint* crossing = new_surface_point(float(x), float(y), work_);
            model_curve_insert_after(p, crossing, &hole->first, &hole->last);
            ++hole->pointCount;
            ++count;
            const double d = parameter_distance(a, crossing);
            if (d < nearestDistance) {
                nearestDistance = d;
                *nearest = crossing;
            }
            if (d > farthestDistance) {
                farthestDistance = d;
                *farthest = crossing;
            }
        }
        p = n;
    }
    return count;
}

// Builds the chain as start, then a nearest and farthest pair for each hole crossed, ordered by
// distance from the start, then end. With pairs at 5 and 6 present, a hole crossed at 2 and 3 goes
// in ahead of them. BuildSideLoop relies on this alternation.
void SurfaceSplitter::BuildLineCrossings() {
    ModelCurve* outer = work_->firstLoop;
    Append(NewCrossing(start_, outer));
    for (ModelCurve* hole = outer->next; hole; hole = hole->next) {
        ModelPoint *nearest = nullptr, *farthest = nullptr;
        if (InsertHoleSegmentCrossings(hole, start_, end_, &nearest, &farthest) < 2 || !farthest) continue;
        // Marks the hole as used up by the cut, so that DistributeHoles does not also copy it
        // whole.
        hole->id = -1;
        run_against(hole, outer);
        const double d = parameter_distance(start_, nearest);
        Crossing* at = head_;
        while (at && parameter_distance(start_, at->point) < d) at = at->next;
        InsertBefore(at, NewCrossing(nearest, hole));
        InsertBefore(at, NewCrossing(farthest, hole));
    }
    Append(NewCrossing(end_, outer));
}

// The path's ends are its first two entries, so a path A, B, C, D is visited as A, C, D, B. The
// nodes of that route are remembered in `built`, because the chain itself grows while the holes
// crossed by each leg are inserted.
void SurfaceSplitter::BuildPathCrossings() {
    ModelCurve* outer = work_->firstLoop;
    std::vector<Crossing*> built;
    Append(NewCrossing(start_, outer));
    built.push_back(tail_);
    for (int i = 2; i < pathLength_; ++i) {
        Append(NewCrossing(path_[i], nullptr));
        built.push_back(tail_);
    }
    Append(NewCrossing(end_, outer));
    built.push_back(tail_);
    for (std::size_t k = 0; k + 1 < built.size(); ++k) {
        Crossing* s1 = built[k];
        Crossing* s2 = built[k + 1];
        for (ModelCurve* hole = outer->next; hole; hole = hole->next) {
            ModelPoint *nearest = nullptr, *farthest = nullptr;
            if (InsertHoleSegmentCrossings(hole, s1->point, s2->point, &nearest, &farthest) < 2 || !farthest)
                continue;
            hole->id = -1;
            run_against(hole, outer);
            const double d = parameter_distance(s1->point, nearest);
            // The search stays between the leg's own two nodes, since distances from different
            // legs' starts cannot be compared.
            Crossing* at = s1->next;
            while (at != s2 && parameter_distance(s1->point, at->point) <= d) at = at->next;
            InsertBefore(at, NewCrossing(nearest, hole));
            InsertBefore(at, NewCrossing(farthest, hole));
        }
    }
}

// Adds `from` and the points at 1/12 to 11/12 of the way, but not `to`, which the next stretch
// adds. The line is straight in (u, v) only; the points between let the loop follow the surface in
// space.
void SurfaceSplitter::AddStraightPiece(ModelCurve* loop, const ModelPoint* from, const ModelPoint* to) {
    append_point(loop, model_point_copy(from));
    const float du = to->u - from->u, dv = to->v - from->v;
    for (int i = 1; i <= 11; ++i) {
        const float f = float(i) * 0.083333336f;
        append_point(loop, new_surface_point(from->u + du * f, from->v + dv * f, work_));
    }
}

// For a loop P0 to P4, with P4 repeating P0, the stretch from P3 to P1 copies P3 and P4, then
// jumps past P0 and stops at P1. The `wrapped` flag ends the walk when `to` is not on the loop.
bool SurfaceSplitter::CopyLoopStretch(ModelCurve* into, ModelCurve* loop, ModelPoint* from,
                                      const ModelPoint* to) {
    bool wrapped = false;
    for (ModelPoint* n = from; n != to;) {
        append_point(into, model_point_copy(n));
        n = n->next;
        if (n) continue;
        if (wrapped) return false;
        wrapped = true;
        n = loop->first;
        // The first point repeats the last: skipped unless it is sought.
        if (n && n != to) n = n->next;
        if (!n) return false;
    }
    return true;
}

// Forward follows the cut from start to end and returns along the outer loop from end to start;
// backward does the reverse, so the sides share the outer loop between them. Each side also walks
// a crossed hole from opposite crossings and so gets the other part of it.
ModelCurve* SurfaceSplitter::BuildSideLoop(bool forward, bool path) {
    ModelCurve* outer = work_->firstLoop;
    auto* loop = new ModelCurve;
    int pair = 1;
    for (Crossing* x = forward ? head_ : tail_; x; ++pair) {
        Crossing* y = forward ? x->next : x->prev;
        if (!y) {
            ModelPoint* closing = forward ? start_ : end_;
            if (!CopyLoopStretch(loop, outer, x->point, closing)) break;
            append_point(loop, model_point_copy(closing));
            return loop;
        }
        // On a straight cut S, n1, f1, E the pairs alternate: S-n1 is straight, n1-f1 follows the
        // hole, f1-E is straight, and likewise from the other end. Path points break that rhythm,
        // so a path compares loops instead; excluding the outer loop keeps a direct start-to-end
        // leg straight.
        const bool holeWalk =
            path ? x->loop && x->loop == y->loop && x->loop != outer : pair % 2 == 0;
        if (holeWalk) {
            if (!x->loop || !CopyLoopStretch(loop, x->loop, x->point, y->point)) break;
        } else {
            AddStraightPiece(loop, x->point, y->point);
        }
        x = y;
    }
    delete loop;
    return nullptr;
}

// The id is the loop's place in its side, so the outer loop has to be appended first to get 0 and
// to become the piece's first loop.
void SurfaceSplitter::AppendLoop(Side& side, ModelCurve* loop) {
    loop->id = side.count;
    loop->prev = side.last;
    loop->next = nullptr;
    if (side.last)
        side.last->next = loop;
    else
        side.first = loop;
    side.last = loop;
    ++side.count;
}

// Neither side receives a loop unless both could be built.
int SurfaceSplitter::BuildLoops(bool path) {
    ModelCurve* loop1 = BuildSideLoop(true, path);
    if (!loop1) return 1;
    ModelCurve* loop2 = BuildSideLoop(false, path);
    if (!loop2) {
        delete loop1;
        return 1;
    }
    AppendLoop(side1_, loop1);
    AppendLoop(side2_, loop2);
    return 0;
}

// Tests the mean of the hole's points by counting crossings to its right; an odd count is inside.
// For the mean (3, 1), a side from (1, 0) to (5, 4) meets v = 1 at u = 2 and is not counted,
// though its far end lies beyond 3.
bool SurfaceSplitter::HoleInsideLoop(const ModelCurve* hole, const ModelCurve* loop) const {
    double mu = 0.0, mv = 0.0;
    int n = 0;
    for (const ModelPoint* p = hole->first; p; p = p->next, ++n) {
        mu += p->u;
        mv += p->v;
    }
    if (n == 0) return false;
    mu /= n;
    mv /= n;
    // Sides crossing the line v = mv at u >= mu.  A slanted side with only one end beyond
    // mu crosses where it crosses: a cut across a plate parameterised askew left a hole
    // in the piece beside its own, and the next cut lost it.
    int count = 0;
    for (const ModelPoint* p = loop->first; p && p->next; p = p->next) {
        const ModelPoint* q = p->next;
        if (!((p->v >= mv && mv > q->v) || (p->v <= mv && mv < q->v))) continue;
        if (p->u >= mu && q->u >= mu)
            ++count;
        else if ((p->u >= mu || q->u >= mu) && p->u + (mv - p->v) * (q->u - p->u) / (q->v - p->v) >= mu)
            ++count;
    }
    return count % 2 == 1;
}

// Needs side 1's outer loop in place already. A hole not inside it goes to side 2 without a
// further test.
void SurfaceSplitter::DistributeHoles() {
    for (ModelCurve* hole = work_->firstLoop ? work_->firstLoop->next : nullptr; hole; hole = hole->next) {
        if (hole->id < 0) continue;
        auto* copy = new ModelCurve(*hole);
        copy->next = copy->prev = nullptr;
        AppendLoop(HoleInsideLoop(copy, side1_.first) ? side1_ : side2_, copy);
    }
}

BSplineSurface* SurfaceSplitter::MakePiece(Side& side, bool updateBounds) {
    BSplineSurface* piece = bspline_surface_copy(work_, 0);
    piece->umin = work_->umin;
    piece->umax = work_->umax;
    piece->vmin = work_->vmin;
    piece->vmax = work_->vmax;
    piece->trimmed = 1;
    piece->firstLoop = side.first;
    piece->lastLoop = side.last;
    piece->boundaryWord = 2 * side.count;
    // The piece holds the loops now; emptying the side keeps the destructor from deleting them as
    // well.
    side = Side{};
    build_display_curves(piece);
    for (ModelCurve* c = piece->firstDisplay; c; c = c->next)
        for (ModelPoint* p = c->first; p; p = p->next) {
            float S[3];
            bspline_surface_eval(p->u, p->v, S, piece);
            p->x = S[0];
            p->y = S[1];
            p->z = S[2];
        }
    bspline_surface_refine_loops(piece);
    if (updateBounds) piece->UpdateBounds();
    return piece;
}

// Goes straight from start to end, ignoring interior path points. Split also works after
// SetIsoLine: with no path stored it makes a single leg.
int SurfaceSplitter::SplitAlongLine() { return SplitWith(false); }

int SurfaceSplitter::Split() { return SplitWith(true); }

int SurfaceSplitter::SplitWith(bool path) {
    // The chain is kept until destruction, so `head_` blocks a second cut even after the pieces
    // are taken or after a failure; by then the working copy's holes may already have been
    // changed.
    if (!work_ || !work_->firstLoop || !start_ || !end_ || first_ || head_) return 1;
    if (path)
        BuildPathCrossings();
    else
        BuildLineCrossings();
    if (BuildLoops(path) != 0) return 1;
    DistributeHoles();
    // A straight cut's pieces get boxes of their own; a path cut's keep the input's.
    first_ = MakePiece(side1_, !path);
    second_ = MakePiece(side2_, !path);
    return 0;
}
