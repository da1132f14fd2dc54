// Matching of shared boundary stretches between two surfaces and the cuts and
// links that make a shared stretch one edge on each side.
#include "BSplineSurface.h"
#include "BoundaryEdge.h"
#include "GeometryFunctions.h"
#include "LoopEdges.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundary.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceProjector.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Marks "nothing found yet": no edge length comes near it, so LoopTolerance and PairTolerance can
// compare with it exactly to tell that a loop or pair has no unlinked edge.
constexpr double kFloatMax = 3.4028234663852886e38;
using Foot = SurfaceBoundaryProcessor::EdgeFoot;

// True when P lies on the edge (its foot within w), with the foot.
bool lies_on(const ModelPoint* p, const BoundaryEdge* edge, double w, Foot& foot) {
    // The foot is filled in even when it turns out farther than w, so callers read it only after a
    // true result.
    double d = kFloatMax;
    if (closest_point_on_edge(p, edge, foot.at, &foot.a, &foot.b, &d) != 0) return false;
    return d <= w;
}

// The same test on only the part of the edge between from and to. The stages use it to find out
// whether a second foot comes before or after a first one.
bool lies_on_stretch(const ModelPoint* p, const BoundaryEdge* edge, ModelPoint* from, ModelPoint* to, double w,
                     Foot& foot) {
    double d = kFloatMax;
    if (closest_point_on_loop_stretch(p, edge, from, to, foot.at, &foot.a, &foot.b, &d) != 0) return false;
    return d <= w;
}

// Orders two feet only when they share the same a; on different segments the distances have no
// common origin.
double from_segment_start(const Foot& foot) {
    const double dx = foot.at[0] - foot.a->x, dy = foot.at[1] - foot.a->y, dz = foot.at[2] - foot.a->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double foot_distance(const Foot& foot, const ModelPoint* p) {
    const double dx = foot.at[0] - p->x, dy = foot.at[1] - p->y, dz = foot.at[2] - p->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Which of p and q an edge meets first from its start: p or q (p when neither).
ModelPoint* first_along(const BoundaryEdge* edge, ModelPoint* p, ModelPoint* q) {
    // The cap of twice the point count plus 4 ends the walk on a closed loop where the edge's end
    // is never met. An edge without a loop gets 0 steps, and p is returned.
    int guard = edge->loop ? 2 * edge->loop->pointCount + 4 : 0;
    for (ModelPoint* n = edge->start; n && guard-- > 0; n = edge_walk_next(edge, n)) {
        if (n == p) return p;
        if (n == q) return q;
        if (n == edge->end) break;
    }
    return p;
}

// 1 when p comes first, 2 when q does, walking from start to the loop's last point; 0 neither.
int order_to_loop_end(ModelPoint* start, const ModelPoint* p, const ModelPoint* q) {
    // Follows the plain point list, not edge_walk_next, so it does not wrap past the loop's last
    // point. Points that lie before start in the list are not found, and CutBothByOrder treats 0
    // as a refusal.
    for (ModelPoint* n = start; n; n = n->next) {
        if (n == p) return 1;
        if (n == q) return 2;
    }
    return 0;
}

// The running minimum goes in and comes out, so PairTolerance can carry it over all loops of both
// surfaces. Linked edges do not count, as they are not matched again.
double unlinked_shortest(const LoopEdges* loop, double shortest) {
    for (const BoundaryEdge* e = loop->FirstEdge(); e; e = e->next)
        if (e->matchState == 0 && e->length < shortest) shortest = e->length;
    return shortest;
}

}  // namespace

// Keeps the tolerance below the shortest edge still to be matched, so that the two ends of a short
// edge are not taken for one point. With tolerance 0.8 and a shortest edge of 0.5 the result is
// 0.45; with a shortest edge of 2 it stays 0.8.
double SurfaceBoundaryProcessor::LoopTolerance(const LoopEdges* loop) const {
    const double shortest = unlinked_shortest(loop, kFloatMax);
    if (shortest == kFloatMax) return tolerance;
    return std::min(tolerance, 0.9 * shortest);
}

// The same limit taken over both surfaces. It only widens the surface box test; the edge matching
// itself works with the loop tolerances.
double SurfaceBoundaryProcessor::PairTolerance(const SurfaceBoundary* a, const SurfaceBoundary* b) const {
    double shortest = kFloatMax;
    for (const SurfaceBoundary* r : {a, b})
        for (int i = 0; i < r->LoopCount(); ++i) shortest = unlinked_shortest(r->GetLoop(i), shortest);
    if (shortest == kFloatMax) return tolerance;
    return std::min(tolerance, 0.9 * shortest);
}

// Visits each unordered pair once. The tolerance is worked out just before each call because
// earlier pairs have linked and cut edges, which changes the shortest unlinked one.
int SurfaceBoundaryProcessor::MatchAllPairs() {
    for (size_t i = 0; i < records_.size(); ++i)
        for (size_t j = i + 1; j < records_.size(); ++j)
            MatchSurfacePair(records_[i], records_[j], PairTolerance(records_[i], records_[j]));
    return 0;
}

// Sets up the state that the stages and cuts share: e_, loopA_ and projectorA_ belong to a, f_,
// loopB_ and projectorB_ to b. The cuts pick their loop and projector by side, so these must stay
// in step.
int SurfaceBoundaryProcessor::MatchSurfacePair(SurfaceBoundary* a, SurfaceBoundary* b, double pairTolerance) {
    if (!surfaces_boxes_overlap(a->Surface(), b->Surface(), pairTolerance)) return 0;
    auto projectorA = std::make_unique<SurfaceProjector>(a->Surface());
    auto projectorB = std::make_unique<SurfaceProjector>(b->Surface());
    projectorA_ = projectorA.get();
    projectorB_ = projectorB.get();
    modified_ = 0;
    stop_ = 0;
    // stop_ is looked at only between loop pairs: after the first link the current two loops are
    // still worked through to the end, then no further loop pair of these surfaces is tried.
    for (int i = 0; i < a->LoopCount() && !stop_; ++i) {
        loopA_ = a->GetLoop(i);
        double w = LoopTolerance(loopA_);
        for (int j = 0; j < b->LoopCount() && !stop_; ++j) {
            loopB_ = b->GetLoop(j);
            // w only shrinks while j advances, so a short edge in one loop of b also tightens the
            // test for the loops of b after it.
            w = std::min(w, LoopTolerance(loopB_));
            if (!curves_boxes_overlap(loopA_->Loop(), loopB_->Loop(), w)) continue;
            for (e_ = loopA_->FirstEdge(); e_; e_ = e_->next) {
                // A cut alters the edge chain under the walk, so when the walk moves on after a
                // link it goes back to the first edge. Linked edges are passed over by matchState,
                // and unlinked ones get another turn.
                if (modified_) e_ = loopA_->FirstEdge();
                modified_ = 0;
                if (e_->matchState != 0) continue;
                for (f_ = loopB_->FirstEdge(); f_; f_ = f_->next) {
                    if (f_->matchState != 0) continue;
                    // An edge has one partner, so the search over f_ ends with the first link.
                    if (ClassifyPair(w)) break;
                }
            }
        }
    }
    // The projectors die when this method returns, and the cuts reach them only through these
    // members.
    projectorA_ = projectorB_ = nullptr;
    loopA_ = loopB_ = nullptr;
    e_ = f_ = nullptr;
    return 0;
}

namespace {

// The middle point of one edge projects onto the other within 10 w.
bool middle_projects(const BoundaryEdge* from, const BoundaryEdge* onto, double w) {
    if (!from->middle) return true;
    Foot foot;
    return lies_on(from->middle, onto, 10.0 * w, foot);
}

// An edge of two points has nothing between its ends to compare, so only edges of three or more
// points are tested. Two such short edges agree by their ends alone.
bool middles_agree(const BoundaryEdge* e, const BoundaryEdge* f, double w) {
    const bool longE = e->pointCount >= 3, longF = f->pointCount >= 3;
    if (longF && !middle_projects(f, e, w)) return false;
    if (longE && !middle_projects(e, f, w)) return false;
    return true;
}

}  // namespace

// Expects start to meet start and end to meet end within w, which ClassifyPair has tested. Nothing
// is cut; a return of 0 leaves both edges unlinked.
int SurfaceBoundaryProcessor::PairCoincidentEdges(BoundaryEdge* e, BoundaryEdge* f, double w, int& modified,
                                                  int& stop) {
    if (!middles_agree(e, f, w)) return 0;
    Link(e, f, 1);
    modified = stop = 1;
    return 1;
}

int SurfaceBoundaryProcessor::PairCoincidentEdgesReversed(BoundaryEdge* e, BoundaryEdge* f, double w,
                                                          int& modified, int& stop) {
    if (!middles_agree(e, f, w)) return 0;
    Link(e, f, 2);
    modified = stop = 1;
    return 1;
}

// The order matters: whole edges that coincide come first, then pairs sharing one end, then one
// edge lying along the other, and partial overlaps last. The later stages rely on the simpler
// cases having been taken out. True means that e_ and f_ were linked, perhaps after cuts.
bool SurfaceBoundaryProcessor::ClassifyPair(double w) {
    const double a = point_distance3f(e_->start, f_->start), b = point_distance3f(e_->end, f_->end);
    // When both ends meet but the middles disagree, the answer is false at once and the later
    // stages are not tried for this pair.
    if (a <= w && b <= w) return PairCoincidentEdges(e_, f_, w, modified_, stop_) == 1;
    if (StageSameDirection(w)) return true;
    const double ar = point_distance3f(e_->start, f_->end), br = point_distance3f(e_->end, f_->start);
    if (ar <= w && br <= w) return PairCoincidentEdgesReversed(e_, f_, w, modified_, stop_) == 1;
    if (StageOppositeDirection(w)) return true;
    if (StageAlong(w)) return true;
    if (StageFAlongE(w)) return true;
    return StagePartial(w);
}

// One pair of like ends meets and the other does not. If only one far end lies on the other edge,
// that other edge is the longer one and is cut there, keeping the piece next to the common end.
bool SurfaceBoundaryProcessor::StageSameDirection(double w) {
    const double a = point_distance3f(e_->start, f_->start), b = point_distance3f(e_->end, f_->end);
    Foot onF, onE;
    if (a <= w && b > w) {
        // Both far ends can lie on the other edge when the two leave a common start in opposite
        // ways round a closed curve. On a circle, with e from 0 to 250 degrees and f from 0 to
        // -250, the shared arc is 110 to 250: the tail of each, run in opposite directions.
        const bool etOnF = lies_on(e_->end, f_, w, onF), ftOnE = lies_on(f_->end, e_, w, onE);
        if (etOnF && ftOnE) SplitBothTailTail(onF, onE);
        else if (etOnF) SplitSecondKeepHead(onF);
        else if (ftOnE) SplitFirstKeepHead(onE);
        else return false;
        return true;
    }
    if (a > w && b <= w) {
        const bool esOnF = lies_on(e_->start, f_, w, onF), fsOnE = lies_on(f_->start, e_, w, onE);
        if (esOnF && fsOnE) SplitBothHeadHead(onF, onE);
        else if (esOnF) SplitSecondKeepTail(onF);
        else if (fsOnE) SplitFirstKeepTail(onE);
        else return false;
        return true;
    }
    return false;
}

// The counterpart for unlike ends that meet. A single cut links the pieces with state 2; when both
// far ends lie on the other edge, the shared stretch is away from the common end and runs the same
// way, hence state 1.
bool SurfaceBoundaryProcessor::StageOppositeDirection(double w) {
    const double a = point_distance3f(e_->start, f_->end), b = point_distance3f(e_->end, f_->start);
    Foot onF, onE;
    if (a <= w && b > w) {
        const bool etOnF = lies_on(e_->end, f_, w, onF), fsOnE = lies_on(f_->start, e_, w, onE);
        if (etOnF && fsOnE) SplitBothHeadTail(onF, onE);
        else if (etOnF) SplitSecondKeepTailReversed(onF);
        else if (fsOnE) SplitFirstKeepHeadReversed(onE);
        else return false;
        return true;
    }
    if (a > w && b <= w) {
        const bool esOnF = lies_on(e_->start, f_, w, onF), ftOnE = lies_on(f_->end, e_, w, onE);
        if (esOnF && ftOnE) SplitBothTailHead(onF, onE);
        else if (esOnF) SplitSecondKeepHeadReversed(onF);
        else if (ftOnE) SplitFirstKeepTailReversed(onE);
        else return false;
        return true;
    }
    return false;
}

// Handles an e with both ends on f. The box tests avoid projections for edges far apart. The order
// of e's ends along f gives the direction, and whether f's ends lie on e tells one shared stretch
// from two.
bool SurfaceBoundaryProcessor::StageAlong(double w) {
    Foot f1, f2;
    if (!point_in_edge_box(f_, e_->start, w) || !point_in_edge_box(f_, e_->end, w)) return false;
    if (!lies_on(e_->start, f_, w, f1)) return false;
    Foot feetE[2], feetF[2];
    // Looks first at f before the segment holding e's start. With f through 0, 5 and 10 and e from
    // 6 to 3, f1.a is the point at 5 and e's end is found between 0 and 5, so e runs against f and
    // the middle 3 to 6 is linked reversed.
    if (lies_on_stretch(e_->end, f_, f_->start, f1.a, w, f2)) {
        const bool ftOnE = lies_on(f_->end, e_, w, feetE[1]), fsOnE = lies_on(f_->start, e_, w, feetE[0]);
        if (!ftOnE) {
            CutSecondMiddleReversed(f1, f2);
        } else if (!fsOnE) {
            SplitBothTailHead(f1, feetE[1]);
        } else {
            // CutBoth takes its feet by position: index 0 holds the foot of the other edge's start
            // and index 1 that of its end.
            feetF[0] = f1;
            feetF[1] = f2;
            if (f1.a == f2.a && from_segment_start(f2) > from_segment_start(f1)) CutBothCrosswise(feetE, feetF);
            else CutBothAlong(feetE, feetF);
        }
        return true;
    }
    // This stretch begins at f1.a, not at the foot itself, so within one segment e's end may still
    // lie on either side of e's start.
    if (lies_on_stretch(e_->end, f_, f1.a, f_->end, w, f2)) {
        const bool fsOnE = lies_on(f_->start, e_, w, feetE[0]), ftOnE = lies_on(f_->end, e_, w, feetE[1]);
        const bool sameSegment = f1.a == f2.a;
        if (!fsOnE) {
            // In the segment 5 to 10, feet at 6 and 8 mean that e runs along f; feet at 8 and 6
            // mean that it runs against f and are passed swapped, nearer one first.
            if (!sameSegment || from_segment_start(f1) < from_segment_start(f2)) CutSecondMiddle(f1, f2);
            else CutSecondMiddleReversed(f2, f1);
        } else if (!ftOnE) {
            SplitBothHeadHead(f1, feetE[0]);
        } else {
            feetF[0] = f1;
            feetF[1] = f2;
            if (sameSegment && from_segment_start(f2) <= from_segment_start(f1)) CutBothAlong(feetE, feetF);
            else CutBothCrosswise(feetE, feetF);
        }
        return true;
    }
    return false;
}

// StageAlong with the roles exchanged: both ends of f lie on e, so the middle of e is cut out when
// e's start is off f.
bool SurfaceBoundaryProcessor::StageFAlongE(double w) {
    Foot g1, g2;
    if (!point_in_edge_box(e_, f_->start, w) || !point_in_edge_box(e_, f_->end, w)) return false;
    if (!lies_on(f_->start, e_, w, g1)) return false;
    Foot feetE[2], feetF[2];
    feetE[0] = g1;
    if (lies_on_stretch(f_->end, e_, e_->start, g1.a, w, g2)) {
        const bool esOnF = lies_on(e_->start, f_, w, feetF[0]), etOnF = lies_on(e_->end, f_, w, feetF[1]);
        const bool sameSegment = g1.a == g2.a;
        if (!esOnF) {
            if (sameSegment && from_segment_start(g2) > from_segment_start(g1)) CutFirstMiddle(g1, g2);
            else CutFirstMiddleReversed(g2, g1);
        } else if (!etOnF) {
            SplitBothTailHead(feetF[0], g1);
        } else {
            feetE[1] = g2;
            if (!sameSegment || from_segment_start(g2) <= from_segment_start(g1)) CutBothAlong(feetE, feetF);
            else CutBothCrosswise(feetE, feetF);
        }
        return true;
    }
    if (lies_on_stretch(f_->end, e_, g1.a, e_->end, w, g2)) {
        const bool esOnF = lies_on(e_->start, f_, w, feetF[0]), etOnF = lies_on(e_->end, f_, w, feetF[1]);
        const bool sameSegment = g1.a == g2.a;
        if (!esOnF) {
            if (!sameSegment || from_segment_start(g1) < from_segment_start(g2)) CutFirstMiddle(g1, g2);
            else CutFirstMiddleReversed(g2, g1);
        } else if (!etOnF) {
            SplitBothHeadHead(feetF[0], g1);
        } else {
            feetE[1] = g2;
            if (sameSegment && from_segment_start(g2) <= from_segment_start(g1)) CutBothAlong(feetE, feetF);
            else CutBothCrosswise(feetE, feetF);
        }
        return true;
    }
    return false;
}

// Each check takes one end of e and one of f that lie on the other edge. These two ends must be
// more than w apart, since otherwise the stretch between them would have next to no length.
bool SurfaceBoundaryProcessor::StagePartial(double w) {
    Foot fsE, ftE, esF, etF;  // feet: f's start on e, f's end on e, e's start on f, e's end on f
    auto nearOther = [&](const ModelPoint* p, const BoundaryEdge* other) { return point_in_edge_box(other, p, w); };
    // Check 1: f.s on e, e.t on f.
    if (nearOther(f_->start, e_) && nearOther(e_->end, f_) && point_distance3f(e_->end, f_->start) > w &&
        lies_on(f_->start, e_, w, fsE) && lies_on(e_->end, f_, w, etF)) {
        // With e's start off f there is one shared stretch: e from 0 to 5 and f from 3 to 8 share
        // 3 to 5, the tail of e and the head of f.
        if (!lies_on(e_->start, f_, w, esF)) {
            SplitBothHeadTail(etF, fsE);
            return true;
        }
        if (lies_on(f_->end, e_, w, ftE) && CutBothByOrder(fsE, ftE, esF, etF)) return true;
    }
    // Check 2: f.t on e, e.s on f.
    if (nearOther(f_->end, e_) && nearOther(e_->start, f_) && point_distance3f(e_->start, f_->end) > w &&
        lies_on(f_->end, e_, w, ftE) && lies_on(e_->start, f_, w, esF)) {
        if (!lies_on(f_->start, e_, w, fsE)) {
            SplitBothTailHead(esF, ftE);
            return true;
        }
        if (lies_on(e_->end, f_, w, etF) && CutBothByOrder(fsE, ftE, esF, etF)) return true;
    }
    // Check 3: f.t on e, e.t on f.
    if (nearOther(f_->end, e_) && nearOther(e_->end, f_) && point_distance3f(e_->end, f_->end) > w &&
        lies_on(f_->end, e_, w, ftE) && lies_on(e_->end, f_, w, etF)) {
        if (!lies_on(e_->start, f_, w, esF)) {
            SplitBothTailTail(etF, ftE);
            return true;
        }
        if (lies_on(f_->start, e_, w, fsE) && CutBothByOrder(fsE, ftE, esF, etF)) return true;
    }
    // Check 4: f.s on e, e.s on f.
    if (nearOther(f_->start, e_) && nearOther(e_->start, f_) && point_distance3f(e_->start, f_->start) > w &&
        lies_on(f_->start, e_, w, fsE) && lies_on(e_->start, f_, w, esF)) {
        // This check does not require the far ends to be off the other edge; without a double cut
        // it settles for the stretch between the two starts. With e from 3 to 8 and f from 5 to 0
        // that is 3 to 5, run in opposite directions.
        const bool etOnF = lies_on(e_->end, f_, w, etF), ftOnE = lies_on(f_->end, e_, w, ftE);
        if (etOnF && ftOnE && CutBothByOrder(fsE, ftE, esF, etF)) return true;
        SplitBothHeadHead(esF, fsE);
        return true;
    }
    return false;
}

// ---- Cuts and links ----

void SurfaceBoundaryProcessor::Link(BoundaryEdge* p, BoundaryEdge* q, int state) {
    p->partner = q;
    q->partner = p;
    p->matchState = q->matchState = state;
    modified_ = stop_ = 1;
}

// Turns a foot into a new point of the loop. onSecond must name the side on which the foot was
// found, as it picks both the surface for u, v and the list that takes the point.
ModelPoint* SurfaceBoundaryProcessor::PlaceFoot(const Foot& foot, bool onSecond) {
    SurfaceProjector* projector = onSecond ? projectorB_ : projectorA_;
    ModelCurve* loop = (onSecond ? loopB_ : loopA_)->Loop();
    auto* n = new ModelPoint();
    n->x = foot.at[0];
    n->y = foot.at[1];
    n->z = foot.at[2];
    const float uRange[2] = {std::min(foot.a->u, foot.b->u), std::max(foot.a->u, foot.b->u)};
    const float vRange[2] = {std::min(foot.a->v, foot.b->v), std::max(foot.a->v, foot.b->v)};
    // The search starts at the middle of the segment's parameters and is given their range as
    // window: for u of 4 and 2 the window is 2 to 4 and the start 3.
    float uv[2] = {0.5f * (foot.a->u + foot.b->u), 0.5f * (foot.a->v + foot.b->v)};
    projector->ProjectInWindow(foot.at, uRange, vRange, uv);
    n->u = uv[0];
    n->v = uv[1];
    model_curve_insert_after(foot.a, n, &loop->first, &loop->last);
    // The insertion sees only the list ends, so the count is raised here; first_along derives its
    // step limit from it.
    ++loop->pointCount;
    return n;
}

// Reuses an existing point when the foot is within 1 percent of the segment's length from it,
// which avoids sliver segments. On a segment 10 long, a foot 0.05 from a gives a itself, while one
// 0.5 away gets a new point.
ModelPoint* SurfaceBoundaryProcessor::PlaceFootSnapped(const Foot& foot, bool onSecond) {
    const double length = point_distance3f(foot.a, foot.b);
    const double da = foot_distance(foot, foot.a), db = foot_distance(foot, foot.b);
    if (da <= 0.01 * length) return foot.a;
    if (db <= 0.01 * length) return foot.b;
    // The absolute limit matters on tiny segments, where 1 percent is below 1e-6. There the nearer
    // end is taken, b on a tie.
    if (da >= 1e-6 && db >= 1e-6) return PlaceFoot(foot, onSecond);
    return db <= da ? foot.b : foot.a;
}

// For two feet on one segment, x1 must be the one nearer the segment's start.
void SurfaceBoundaryProcessor::PlaceFootPair(const Foot& x1, const Foot& x2, bool onSecond, ModelPoint** p1,
                                             ModelPoint** p2) {
    *p1 = PlaceFoot(x1, onSecond);
    // The first point now splits the segment, so the second goes in after it. On a segment 0 to 10
    // with feet at 3 and 7 this gives 0, 3, 7, 10; inserting both after a would give 0, 7, 3, 10.
    if (x1.a == x2.a && x1.b == x2.b) {
        Foot after = x2;
        after.a = *p1;
        *p2 = PlaceFoot(after, onSecond);
    } else {
        *p2 = PlaceFoot(x2, onSecond);
    }
}

// Cuts one edge and links the kept piece with the whole other edge: which is 1 for the piece from
// the edge's start to the cut, 2 for the piece from the cut to its end. The member must take the
// returned piece before Link reads it.
void SurfaceBoundaryProcessor::SplitOne(bool second, const Foot& foot, int which, int state) {
    ModelPoint* cut = PlaceFootSnapped(foot, second);
    if (second) f_ = loopB_->SplitEdge(f_, cut, which);
    else e_ = loopA_->SplitEdge(e_, cut, which);
    Link(e_, f_, state);
}

// In these names First is e_ and Second is f_, and the foot lies on the edge that is cut.
void SurfaceBoundaryProcessor::SplitSecondKeepHead(const Foot& onF) { SplitOne(true, onF, 1, 1); }
void SurfaceBoundaryProcessor::SplitSecondKeepTail(const Foot& onF) { SplitOne(true, onF, 2, 1); }
void SurfaceBoundaryProcessor::SplitSecondKeepTailReversed(const Foot& onF) { SplitOne(true, onF, 2, 2); }
void SurfaceBoundaryProcessor::SplitSecondKeepHeadReversed(const Foot& onF) { SplitOne(true, onF, 1, 2); }
void SurfaceBoundaryProcessor::SplitFirstKeepHead(const Foot& onE) { SplitOne(false, onE, 1, 1); }
void SurfaceBoundaryProcessor::SplitFirstKeepTail(const Foot& onE) { SplitOne(false, onE, 2, 1); }
void SurfaceBoundaryProcessor::SplitFirstKeepHeadReversed(const Foot& onE) { SplitOne(false, onE, 1, 2); }
void SurfaceBoundaryProcessor::SplitFirstKeepTailReversed(const Foot& onE) { SplitOne(false, onE, 2, 2); }

// Each edge keeps one piece, and the two pieces cover the shared stretch. The feet get new points
// without snapping to existing ones.
void SurfaceBoundaryProcessor::SplitBoth(const Foot& onF, int whichF, const Foot& onE, int whichE, int state) {
    f_ = loopB_->SplitEdge(f_, PlaceFoot(onF, true), whichF);
    e_ = loopA_->SplitEdge(e_, PlaceFoot(onE, false), whichE);
    Link(e_, f_, state);
}

// The names give f's piece first, then e's. A head with a tail runs the same way, state 1; two
// heads or two tails run against each other, state 2.
void SurfaceBoundaryProcessor::SplitBothHeadTail(const Foot& onF, const Foot& onE) { SplitBoth(onF, 1, onE, 2, 1); }
void SurfaceBoundaryProcessor::SplitBothTailHead(const Foot& onF, const Foot& onE) { SplitBoth(onF, 2, onE, 1, 1); }
// With e from 0 to 5 and f from 8 to 3 the tails are 3 to 5 on e and 5 to 3 on f.
void SurfaceBoundaryProcessor::SplitBothTailTail(const Foot& onF, const Foot& onE) { SplitBoth(onF, 2, onE, 2, 2); }
void SurfaceBoundaryProcessor::SplitBothHeadHead(const Foot& onF, const Foot& onE) { SplitBoth(onF, 1, onE, 1, 2); }

// Links the stretch between two feet on one edge with the whole other edge: with e from 0 to 10
// and f from 3 to 6, e is cut at 3 and 6.
void SurfaceBoundaryProcessor::CutMiddle(bool second, const Foot& x1, const Foot& x2, int state) {
    ModelPoint *p1 = nullptr, *p2 = nullptr;
    PlaceFootPair(x1, x2, second, &p1, &p2);
    // A reference, so that the assignment below replaces e_ or f_ itself before Link uses them.
    BoundaryEdge*& edge = second ? f_ : e_;
    LoopEdges* loop = second ? loopB_ : loopA_;
    const bool p1First = first_along(edge, p1, p2) == p1;
    edge = loop->SplitEdgeTwice(edge, p1First ? p1 : p2, p1First ? p2 : p1);
    Link(e_, f_, state);
}

void SurfaceBoundaryProcessor::CutFirstMiddle(const Foot& x1, const Foot& x2) { CutMiddle(false, x1, x2, 1); }
void SurfaceBoundaryProcessor::CutFirstMiddleReversed(const Foot& x1, const Foot& x2) { CutMiddle(false, x1, x2, 2); }
void SurfaceBoundaryProcessor::CutSecondMiddle(const Foot& x1, const Foot& x2) { CutMiddle(true, x1, x2, 1); }
void SurfaceBoundaryProcessor::CutSecondMiddleReversed(const Foot& x1, const Foot& x2) { CutMiddle(true, x1, x2, 2); }

namespace {

// The pair in the order of the segment: the foot nearer the segment's start first.
void order_in_segment(Foot& x1, Foot& x2, bool tieSecondFirst) {
    if (x1.a != x2.a || x1.b != x2.b) return;
    const double d1 = from_segment_start(x1), d2 = from_segment_start(x2);
    if (d2 < d1 || (tieSecondFirst && d2 == d1)) std::swap(x1, x2);
}

}  // namespace

// For edges that share two separate stretches, one at each end, as arcs that together more than
// close a circle. The middle pieces are not shared and stay unlinked here.
void SurfaceBoundaryProcessor::CutBoth(const Foot onE[2], const Foot onF[2], bool crosswise) {
    Foot e1 = onE[0], e2 = onE[1], f1 = onF[0], f2 = onF[1];
    order_in_segment(e1, e2, false);
    order_in_segment(f1, f2, false);
    ModelPoint *pe1, *pe2, *pf1, *pf2;
    PlaceFootPair(f1, f2, true, &pf1, &pf2);
    PlaceFootPair(e1, e2, false, &pe1, &pe2);
    // The order along the edge is found by walking it, so it does not matter that the feet may
    // have been swapped above.
    const bool eOrder = first_along(e_, pe1, pe2) == pe1, fOrder = first_along(f_, pf1, pf2) == pf1;
    BoundaryEdge *eh, *et, *fh, *ft;
    loopA_->SplitEdgeTwiceOut(e_, eOrder ? pe1 : pe2, eOrder ? pe2 : pe1, &eh, nullptr, &et);
    loopB_->SplitEdgeTwiceOut(f_, fOrder ? pf1 : pf2, fOrder ? pf2 : pf1, &fh, nullptr, &ft);
    // Heads belong together when the edges run against each other: e from 0 to 300 degrees and f
    // from 190 down to -110 share 0 to 190 at their heads and 250 to 300 at their tails.
    if (crosswise) {
        Link(eh, fh, 2);
        Link(et, ft, 2);
    } else {
        // Running the same way, the head of one meets the tail of the other: with f from 250 to
        // 550 degrees, e's head 0 to 190 is f's tail 360 to 550, and e's tail 250 to 300 is f's
        // head.
        Link(eh, ft, 1);
        Link(et, fh, 1);
    }
}

void SurfaceBoundaryProcessor::CutBothCrosswise(const Foot onE[2], const Foot onF[2]) { CutBoth(onE, onF, true); }
void SurfaceBoundaryProcessor::CutBothAlong(const Foot onE[2], const Foot onF[2]) { CutBoth(onE, onF, false); }

// t and u are the feet of f's start and end on e, v and w those of e's start and end on f; w is no
// tolerance here. The points are placed before the order is known, so a return of 0 still leaves
// them in both loops.
int SurfaceBoundaryProcessor::CutBothByOrder(const Foot& t, const Foot& u, const Foot& v, const Foot& w) {
    Foot t1 = t, u1 = u, v1 = v, w1 = w;
    order_in_segment(t1, u1, true);
    order_in_segment(v1, w1, true);
    ModelPoint *p1, *p2, *q1, *q2;
    PlaceFootPair(t1, u1, false, &p1, &p2);
    PlaceFootPair(v1, w1, true, &q1, &q2);
    // Back to t, u, v, w.
    ModelPoint* pt = (t1.at[0] == t.at[0] && t1.at[1] == t.at[1] && t1.at[2] == t.at[2]) ? p1 : p2;
    // Swapping leaves the coordinates untouched, so exact equality tells which point came from
    // which foot.
    ModelPoint* pu = pt == p1 ? p2 : p1;
    ModelPoint* pv = (v1.at[0] == v.at[0] && v1.at[1] == v.at[1] && v1.at[2] == v.at[2]) ? q1 : q2;
    ModelPoint* pw = pv == q1 ? q2 : q1;
    // Two shared stretches need the same answer on both edges: 1 when starts come first, so the
    // edges run against each other, 2 when ends come first, so they run the same way. Mixed
    // answers or a 0 fit neither.
    const int noteE = order_to_loop_end(e_->start, pt, pu), noteF = order_to_loop_end(f_->start, pv, pw);
    BoundaryEdge *eh, *et, *fh, *ft;
    if (noteE == 1 && noteF == 1) {
        loopA_->SplitEdgeTwiceOut(e_, pt, pu, &eh, nullptr, &et);
        loopB_->SplitEdgeTwiceOut(f_, pv, pw, &fh, nullptr, &ft);
        Link(eh, fh, 2);
        Link(et, ft, 2);
        return 1;
    }
    if (noteE == 2 && noteF == 2) {
        loopA_->SplitEdgeTwiceOut(e_, pu, pt, &eh, nullptr, &et);
        loopB_->SplitEdgeTwiceOut(f_, pw, pv, &fh, nullptr, &ft);
        Link(eh, ft, 1);
        Link(et, fh, 1);
        return 1;
    }
    // Both edges have gained points without being split, so they are measured again before the
    // caller goes on with them.
    e_->Measure();
    f_->Measure();
    return 0;
}
