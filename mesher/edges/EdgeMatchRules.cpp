// The rules by which the common-edge step weighs a neighbour's node for an edge: how its
// distance and tolerances are measured, which rules refuse it, and where it goes on the
// edge.  Each list is asked in its order; match_edge_nodes (EdgeMatch.cpp) applies the
// outcome.
#include <algorithm>
#include <cmath>

#include "base/FloatToInt.h"
#include "edges/CommonEdgeStep.h"
#include "store/VecUtil.h"

namespace pellum::edgestep {

void uniformTolerances(float h, float& t1, float& t2, float& t3, float& t4) {
  t1 = h > 10 ? 0.7f : (h > 5 ? 0.5f : 0.1f * h);
  t3 = std::max(std::min(0.1f * h, 5.0f), t1);
  t4 = std::max(std::min(0.2f * h, 7.0f), t1);
  t2 = std::max(std::min(0.05f * h, t3), t1);
}

float finestTolerance(bool uniform, float h, float smallest) {
  if (!uniform) return std::min(0.7f, 0.8f * smallest);
  float t1 = 0, t2 = 0, t3 = 0, t4 = 0;
  uniformTolerances(h, t1, t2, t3, t4);
  return t1;
}

float CommonEdgeStep::fromCurveOf(NodeAtEdge& a) {
  if (!a.curveKnown) {
    a.fromCurve = a.d < a.W ? curveDist(coord(a.n), &a.normalOff) : 0.0f;
    a.curveKnown = true;
  }
  return a.fromCurve;
}

int CommonEdgeStep::joinedTo(int q, int e, bool before) {
  if (before) {
    int id = 0;
    for (int r = E(e).head; r != kNil && r != q; r = P(r).next)
      if (isNode(r)) id = P(r).pt_id;
    return id;
  }
  int r = P(q).next;
  for (int pass = 0; pass < 2; ++pass) {
    for (; r != kNil; r = P(r).next)
      if (isNode(r)) return P(r).pt_id;
    const int following = E(e).next;
    if (following == kNil || E(following).head == kNil) break;
    r = P(E(following).head).next;
  }
  return 0;
}

// ---- distance and tolerances ----

const CommonEdgeStep::MeasureRule CommonEdgeStep::kMeasures[5] = {
    {"on the edge's own chords", &CommonEdgeStep::onOwnChords},
    {"by the pair's class", &CommonEdgeStep::byPairClass},
    {"by the neighbour's corner", &CommonEdgeStep::byNeighboursCorner},
    {"by the neighbour's spacing", &CommonEdgeStep::byNeighboursSpacing},
    {"beyond the chords' sags", &CommonEdgeStep::beyondChordSags},
};

// A node on the edge's own chords lies on the edge, where the chord nearest it now was
// bent away from it by a neighbour's node taken before that stands off the curve as far
// (one to be replaced by this node).  Only a node taken off the curve can have bent a
// chord.
void CommonEdgeStep::onOwnChords(NodeAtEdge& a) {
  const int s = pointAt(a.x, clampToInt(a.t, 0, kMaxBdyPts));
  const int xs = s == kNil ? kNil : P(s).next;
  auto offCurve = [&](int p) { return p != kNil && isNode(p) && P(p).fromCurve > 0; };
  if (!offCurve(s) && !offCurve(xs)) return;
  float own = 1e30f;
  for (std::size_t i = 0; i + 1 < curve_.size(); ++i) {
    float dc = 0, tc = 0;
    DIST_PT_SEG(curve_[i].xyz, curve_[i + 1].xyz, coord(a.n), dc, tc, 0.001f * unit_);
    own = std::min(own, dc);
  }
  auto bent = [&](int p) { return offCurve(p) && P(p).fromCurve > own && P(p).fromCurve >= a.d - own; };
  if (own < a.d && (bent(s) || bent(xs))) a.d = own;
}

void CommonEdgeStep::byPairClass(NodeAtEdge& a) {
  a.W = a.prevMatched != 0 ? a.mt4 : a.mt3;
  if (a.pairClass == 0) a.T = a.W;
  else if (a.pairClass == 1) a.T = a.mt3;
  else if (a.pairClass == 2) a.T = uniform_ ? a.mt2 : a.mt1;
  else a.T = a.mt1;
}

void CommonEdgeStep::byNeighboursCorner(NodeAtEdge& a) {
  if (uniform_ || !(a.T < a.cw / 3.0f)) return;
  a.T = std::min(a.cw / 3.0f, a.mt4);
  const float ls = m_.nod.NODVAL[-a.n];
  if (a.T > 0.5f * ls && ls > 0.1f) a.T = 0.5f * ls;
}

// Under the graded sizes the tolerances come from the minimum size and the neighbour's
// narrowest corner, whatever its elements' size here.  Two faces' boundary curves of one
// edge may part by more (a ball's blend and sphere, 0.02 to 0.045 apart, nodes 0.19 apart,
// against 0.024 from a corner 0.07 wide): the node is taken at least within the
// tolerances of the uniform size at the neighbour's spacing here (its longer element side
// at the node, the maximum size at most).
void CommonEdgeStep::byNeighboursSpacing(NodeAtEdge& a) {
  if (uniform_) return;
  float h = 0;
  for (bool before : {true, false})
    if (const int j = joinedTo(a.q, a.e2, before); j != 0) h = std::max(h, DIST3F(coord(j), coord(a.n)));
  float u1, u2, u3, u4;
  uniformTolerances(std::min(h, emax_), u1, u2, u3, u4);
  const float uW = a.prevMatched != 0 ? u4 : u3;
  a.W = std::max(a.W, uW);
  a.T = std::max(a.T, a.pairClass == 0 ? uW : (a.pairClass == 1 ? u3 : (a.pairClass == 2 ? u2 : u1)));
}

// The edge's points are chords of the curve, and the node stands on the curve or, made
// on a chord of the neighbour's points, off it by that chord's sag: neither sag is a
// distance between the two.
void CommonEdgeStep::beyondChordSags(NodeAtEdge& a) {
  a.onCurve = a.W + P(a.q).off;
  a.W += a.sag + P(a.q).off;
  a.T += a.sag + P(a.q).off;
}

// ---- refused nodes ----

const CommonEdgeStep::NodeRule CommonEdgeStep::kRefusedNodes[10] = {
    {"lying on a fold's layer", &CommonEdgeStep::lyingOnAFoldsLayer},
    {"on a way back a cut along a fold dropped", &CommonEdgeStep::onAWayBackACutDropped},
    {"on another layer of a fold", &CommonEdgeStep::onAnotherLayerOfAFold},
    {"passed before over a fold", &CommonEdgeStep::passedBeforeOverAFold},
    {"nearer another layer of a fold", &CommonEdgeStep::nearerAnotherLayerOfAFold},
    {"along another layer of a fold", &CommonEdgeStep::alongAnotherLayerOfAFold},
    {"against a fold's sense", &CommonEdgeStep::againstAFoldsSense},
    {"off the surface", &CommonEdgeStep::offTheSurface},
    {"past the curve", &CommonEdgeStep::pastTheCurve},
    {"on a third surface's sliver", &CommonEdgeStep::onAThirdSurfacesSliver},
};

// The edge's own sag lets a node stand off its chords across the curve, within the
// surface (a node on a coarse round's curve may lie beyond the parameter box of the
// surface's chords); a node further off the surface along its normal than the tolerance
// and the node's own offset (the top corner of a low wall standing on a plate whose
// outline turns there by less than a corner) is not on this edge.
bool CommonEdgeStep::offTheSurface(NodeAtEdge& a) {
  if (!(a.d < a.W)) return false;
  fromCurveOf(a);
  return a.normalOff > a.onCurve;
}

// The wider tolerance after a matched node follows a neighbour's edge whose chords
// stand off this edge's.  The last node of the neighbour's run along this edge that
// only the wider one takes, further off this edge's curve itself than the narrower
// one, stands beside the curve where the neighbour's edge leaves it: a neighbour's
// straight edge running on past the start of a round (a tube's foot past its
// flange's rounded corner), which the surface on the round's other side does not
// take either.  Where the chords stand off the curve by half the narrower tolerance
// or more, their sag gives the distance from the curve too roughly to tell.
bool CommonEdgeStep::pastTheCurve(NodeAtEdge& a) {
  const float off = P(a.q).off;
  return a.d < a.W && a.prevMatched != 0 && a.d >= a.mt3 + a.sag + off && a.sag + off < 0.5f * a.mt3 &&
         fromCurveOf(a) > a.mt3 + off && !nextNodeWithin(a.q, a.e2, a.x, a.W);
}

// A sliver of another surface between x and the neighbour's edge, narrower than the
// tolerance: the node lies on the sliver's edge, and x keeps nodes of its own there.
// A node on the curve itself lies on no sliver, however far x's chords stand off; a
// node the neighbour put on two of its own edges closes a sliver of the neighbour's,
// and x follows the neighbour there.  Under the graded sizes a node within half the
// finest tolerance of the curve lies on it, though a third surface's boundary pass
// nearer: where an end plane's outline crosses the seam of a wire's halves, the
// halves' and the plane's curves meet within a few thousandths, and the plane left
// the halves' common node beside its outline for a node of its own.
bool CommonEdgeStep::onAThirdSurfacesSliver(NodeAtEdge& a) {
  return a.d < a.W && a.d >= a.mt1 && (uniform_ || fromCurveOf(a) >= 0.5f * a.mt1) &&
         onOtherEdge(coord(a.n), std::min(a.d, fromCurveOf(a)), a.J, a.e2, a.x) && !insideAnother(a.n, a.J, a.e2);
}


// ---- placement ----

const CommonEdgeStep::PlaceRule CommonEdgeStep::kPlacements[9] = {
    {"across the neighbour's own strip", &CommonEdgeStep::acrossNeighboursStrip},
    {"stands for a node of the edge", &CommonEdgeStep::standsForANode},
    {"beside a node the neighbour joins it to", &CommonEdgeStep::besideAJoinedNode},
    {"a node of the neighbour's own", &CommonEdgeStep::neighboursOwnNode},
    {"kept beside the sliver", &CommonEdgeStep::keptBesideTheSliver},
    {"at a node", &CommonEdgeStep::atANode},
    {"at a boundary point", &CommonEdgeStep::atABoundaryPoint},
    {"off the curve between nodes", &CommonEdgeStep::offTheCurveBetweenNodes},
    {"on the chord", &CommonEdgeStep::onTheChord},
};

// The two stand for one point where they lie within the tolerance of each other along
// the curve: a node taken over that stands off the curve (the seam of a wire's halves
// rising from a ground end, beside the end face's outline) is as far from the node on the
// curve below it as it stands off.  Distances from the curve that differ by less than the
// rounding are none: a node on the curve stays where it is, and the node nearer the curve
// by that alone takes the boundary point it lies on (two bodies' vertices on one curve 0.7
// apart, at the ends of a chord of the edge, each kept its place only by chance).
bool CommonEdgeStep::replaceable(NodeAtEdge& a, int pp, float dd) {
  if (!isNode(pp) || a.farSide) return false;
  const float across = P(pp).fromCurve > a.fromCurve ? P(pp).fromCurve : 0.0f;
  if (!(dd * dd - across * across < a.W * a.W)) return false;
  if (!(P(pp).fromCurve >= 0 ? P(pp).fromCurve > a.fromCurve + a.rounding : P(pp).dist > a.d)) return false;
  // Under the graded sizes a node the neighbour's edge holds as well, lying along the
  // curve, is another point of the stretch the two share, not a second node for this
  // one's point (a body's corner rounded wider than the block's it stands on: the body's
  // wall took a node of the block's top 0.1 off its curve, swapped it for the body's
  // bottom's node 0.2 from it, and the bottom held both).  A node beyond an end of the
  // curve (taken by the tolerance where a neighbour's straight side runs on past a round's
  // end) gives way.
  if (uniform_ || !alongCurve(coordOf(pp))) return true;
  for (int r = E(a.e2).head; r != kNil; r = P(r).next)
    if (P(r).pt_id == P(pp).pt_id) return false;
  return true;
}

// A node x took from a third surface that x's own two edges share there (x closed a
// sliver of its own on it), and that the neighbour does not hold although it lies within
// the tolerance of this node: the neighbour kept its own node beside x's sliver.
bool CommonEdgeStep::keptBeside(NodeAtEdge& a, int pp) {
  const int c = P(pp).pt_id;
  if (!isNode(pp) || a.farSide || c == a.n || !insideAnother(c, a.K, a.x)) return false;
  for (int r = E(a.e2).head; r != kNil; r = P(r).next)
    if (P(r).pt_id == c) return false;
  return true;
}

// The chord nearest the node joins two nodes the neighbour's own loop joins: the chord is
// a side of the neighbour, which x already borders there.  A node from another stretch of
// the neighbour's loop lies across a strip of the neighbour's own narrower than the
// tolerance (a wire's half between its seam and an end plane meeting it almost
// tangentially); taken, it would put the neighbour's two sides into x by turns.
bool CommonEdgeStep::acrossNeighboursStrip(NodeAtEdge& a, Placement& p) {
  const int s = a.s, xs = a.xs;
  if (uniform_ || !(a.fromCurve >= a.mt1) || xs == kNil || !isNode(s) || !isNode(xs) || P(s).pt_id == a.n ||
      P(xs).pt_id == a.n || !joinedByLoop(a.J, P(s).pt_id, P(xs).pt_id) || joinedByLoop(a.J, a.n, P(s).pt_id) ||
      joinedByLoop(a.J, a.n, P(xs).pt_id))
    return false;
  p.kind = Placement::kForget;
  return true;
}

bool CommonEdgeStep::standsForANode(NodeAtEdge& a, Placement& p) {
  if (a.xs == kNil) {
    // At the edge's last point only that point is asked, within T of the node.
    if (!(a.d < a.T) || !replaceable(a, a.s, a.d1)) return false;
    p = {Placement::kReplace, a.s};
    return true;
  }
  const bool rs = replaceable(a, a.s, a.d1), rx = replaceable(a, a.xs, a.d2);
  if (!rs && !rx) return false;
  p = {Placement::kReplace, (rs && rx) ? (a.d1 < a.d2 ? a.s : a.xs) : (rs ? a.s : a.xs)};
  return true;
}

// Under the graded sizes the tolerance may exceed the neighbour's spacing.  A node of x
// that stays where it is and that the neighbour joins directly to this node is another
// point of the neighbour's edge: where this node lies further along the edge from it than
// off the edge, it is put in beside it.  Taken for it, the neighbour's side between the
// two stayed free (a floor that took a wall's corner 0.045 off its own outline, its next
// node 0.085 from that corner and 0.026 off the wall's edge).
bool CommonEdgeStep::besideAJoinedNode(NodeAtEdge& a, Placement& p) {
  const int at = a.nearer;
  if (uniform_ || at == kNil || a.xs == kNil || !isNode(at) || a.farSide || !(a.d < a.T) || keptBeside(a, at))
    return false;
  const float along = at == a.s ? a.d1 : a.d2;
  const int held = P(at).pt_id;
  if (!(along * along > 2 * a.d * a.d) || (joinedTo(a.q, a.e2, true) != held && joinedTo(a.q, a.e2, false) != held))
    return false;
  p = {Placement::kInsert, kNil};
  return true;
}

// A neighbour whose boundary passes one place twice (a strip folded back over itself, or
// a plate whose outline follows such a strip out and back) holds a node of its own there
// on each pass, a few thousandths apart.  x holds one of them already: it stays, and the
// other pass's node matches it, so that x's loop passes the place with one node each
// time.  Taken for a third surface's node beside a sliver, the one x held gave way to the
// other pass's node, and x's loop held both: the strip was given up for its loop.
bool CommonEdgeStep::neighboursOwnNode(NodeAtEdge& a, Placement& p) {
  if (a.nearer == kNil || !isNode(a.nearer) || !holdsNode(a.J, P(a.nearer).pt_id)) return false;
  p = {Placement::kMatch, a.nearer};
  return true;
}

// x's edge along the neighbour takes the neighbour's node in place of the third surface's,
// as the neighbour's stretch there has it; x's other edge keeps the third surface's node.
bool CommonEdgeStep::keptBesideTheSliver(NodeAtEdge& a, Placement& p) {
  if (a.nearer == kNil || !keptBeside(a, a.nearer)) return false;
  p = {Placement::kReplace, a.nearer};
  return true;
}

bool CommonEdgeStep::atANode(NodeAtEdge& a, Placement& p) {
  if (a.nearer == kNil || !isNode(a.nearer)) return false;
  p = {Placement::kMatch, a.nearer};
  return true;
}

bool CommonEdgeStep::atABoundaryPoint(NodeAtEdge& a, Placement& p) {
  if (a.nearer == kNil) return false;
  p = {Placement::kReplace, a.nearer};
  return true;
}

// Between two nodes of the edge that lie on its curve, a node clearly further off
// (tenfold) lies on the far edge of a sliver running along it.  Distances within the last
// place of the node's coordinates are rounding, no sliver: at 35 m a node on the curve
// stood 0.002 off it, the edge kept a node of its own beside the neighbour's, and the two
// surfaces were left with a gap.
bool CommonEdgeStep::offTheCurveBetweenNodes(NodeAtEdge& a, Placement& p) {
  const int s = a.s, xs = a.xs;
  if (xs == kNil || !isNode(s) || !isNode(xs) || !(P(s).fromCurve >= 0) || !(P(xs).fromCurve >= 0) ||
      !(a.fromCurve > 10 * std::max({P(s).fromCurve, P(xs).fromCurve, a.rounding})))
    return false;
  p = {Placement::kNone, kNil};
  return true;
}

// A node across the neighbour's sliver (farSide) is not put in; it only matches a node.
bool CommonEdgeStep::onTheChord(NodeAtEdge& a, Placement& p) {
  if (a.xs == kNil || !(a.d < a.T) || a.farSide) return false;
  p = {Placement::kInsert, kNil};
  return true;
}

}  // namespace pellum::edgestep
