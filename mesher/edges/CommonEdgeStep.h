// The common-edge step's working state: the boundary pieces of the selected surfaces
// linked into chains, and the phases that match, place and grade their nodes.  Its
// members are defined by phase: CommonEdgeStep.cpp (the run), EdgeChains.cpp (the
// pieces and chains), EdgeMatch.cpp (a neighbour's nodes taken over),
// SectionNodes.cpp (new nodes along a section), EdgeGrading.cpp (graded sizes) and
// EdgeFixedPoints.cpp (given fixed points and small patches).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/MesherState.h"
#include "edges/CommonEdge.h"
#include "geom/EdgeGeom.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

namespace pellum::edgestep {

constexpr int kNil = -1;
constexpr int kMaxChains = 10000;
// Working capacities of one edge: section points, the nodes a section makes, candidates.
constexpr int kMaxSectionNodes = 5000;
constexpr int kMaxSectionPoints = 5000;
constexpr int kMaxCandidates = 5000;
// At most this many samples of a chord for the place of a node on it.
constexpr int kMaxChordSamples = 2500;
// NEAREST_UV_SEG narrows its search down around the best sample only beyond this distance
// (times the step's length unit).
constexpr float kSearchNarrows = 0.1f;
// A turn of an edge's points above this (radians) is a corner, not a curve.
constexpr float kCornerTurn = 0.5236f;

// The place w (0 to 1) along a (u, v) segment whose surface point is nearest, by the
// distance distAt(w) of that point: `samples` samples (ten unless given), then the best
// one's neighbourhood narrowed down to a millionth of the segment.  bestD is the distance
// there.
template <class Dist>
double nearestAlong(Dist distAt, float& bestD, int samples = 10) {
  const int n = std::max(samples, 1);
  int best = 0;
  bestD = distAt(0);
  for (int i = 1; i <= n; ++i) {
    const float di = distAt(static_cast<double>(i) / n);
    if (di < bestD) bestD = di, best = i;
  }
  double lo = std::max(0, best - 1) / double(n), hi = std::min(n, best + 1) / double(n);
  double w = best / double(n);
  // Golden-section search between the best sample's neighbours.
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double wa = hi - g * (hi - lo), wb = lo + g * (hi - lo);
  float fa = distAt(wa), fb = distAt(wb);
  while (hi - lo > 1e-6) {
    if (fa < fb) {
      hi = wb, wb = wa, fb = fa;
      wa = hi - g * (hi - lo);
      fa = distAt(wa);
    } else {
      lo = wa, wa = wb, fa = fb;
      wb = lo + g * (hi - lo);
      fb = distAt(wb);
    }
  }
  if (std::min(fa, fb) < bestD) bestD = std::min(fa, fb), w = fa < fb ? wa : wb;
  return w;
}

// The matching tolerances of the uniform size h, finest to widest.
void uniformTolerances(float h, float& t1, float& t2, float& t3, float& t4);
// The finest matching tolerance: two boundary points nearer than it are one place to
// the common-edge step (at the uniform size h, or at graded sizes from smallest up).
float finestTolerance(bool uniform, float h, float smallest);

// One point of an edge: pt_id >= 0 is a boundary point (index into the point table),
// a negative value is minus a node id.  sagAfter: how far the curve the surface's
// boundary points were taken from may stand off the chord from this point on (set when
// the edge is built; a point put in later inherits the chord it splits).  off: how far
// the point or node may stand off that curve: a boundary point as far as the chords on
// either side of it (it may be a loop's point on a chord, as where a cut ends), a node
// made on a chord of a coarse boundary by that chord's sag, a neighbour's point or node
// as far as it does on its own surface.
struct edge_pt {
  int pt_id = 0;
  float u = 0, v = 0, dist = 0;
  int connect_flag = 0;
  int next = kNil;
  float sagAfter = 0, off = 0;
  // A neighbour's node taken over: how far it lies from this surface's boundary curve
  // (negative: not known).
  float fromCurve = -1;
  // The sag of the chord from this boundary point on, up to the element size under the
  // graded sizes too (sagAfter holds it there up to the minimum size): how far the place
  // where a neighbour's edge begins, on the curve, may lie off this chord.  0 for points
  // put in later.
  float sagToSize = 0;
};

// One edge: a kept boundary piece, linked into its chain.  gapBefore: a piece too short
// for an edge was left out between it and the chain's previous edge.
struct edge_list {
  float box[6] = {};  // xmin, xmax, ymin, ymax, zmin, zmax
  int head = kNil, tail = kNil;
  int next = kNil;
  bool gapBefore = false;
};

struct Fixed {
  int count = 0;
};

class CommonEdgeStep {
 public:
  CommonEdgeStep(Mesher& m, int nsel, bool uniform, FixedPoints& fixed)
      : m_(m), nsel_(nsel), uniform_(uniform), fix_(fixed) {}

  void run(int& err, int& status);

 private:
  // ---- records ----
  int newPt(int pt_id, float u, float v, float dist = 0, int connect = 0) {
    pts_.push_back(edge_pt{pt_id, u, v, dist, connect, kNil});
    return static_cast<int>(pts_.size()) - 1;
  }
  int newEdge() {
    edges_.push_back(edge_list{});
    return static_cast<int>(edges_.size()) - 1;
  }
  const float* coord(int pt_id) {
    if (pt_id >= 0) return m_.lin.PTS[pt_id + 1].data();
    return m_.nod.XYZ[-pt_id].data();
  }
  const float* coordOf(int p) { return coord(pts_[static_cast<std::size_t>(p)].pt_id); }
  edge_pt& P(int p) { return pts_[static_cast<std::size_t>(p)]; }
  edge_list& E(int e) { return edges_[static_cast<std::size_t>(e)]; }
  bool isNode(int p) { return P(p).pt_id < 0; }
  int pointAt(int e, int s) {
    int p = E(e).head;
    for (int k = 0; k < s && p != kNil; ++k) p = P(p).next;
    return p;
  }
  int lastOf(int e) {
    int p = E(e).head;
    if (p == kNil) return kNil;
    while (P(p).next != kNil) p = P(p).next;
    return p;
  }

  // ---- phase 1 ----
  bool buildEdges();  // false on overflow
  float narrow_piece_width(const EdgeLines& e, int k, float reach);
  // Clears tooShort (per piece of e, with its length) for the short pieces a loop keeps
  // as edges all the same.
  void keepShortPieces(const EdgeLines& e, const std::vector<float>& length, std::vector<char>& tooShort) const;
  // Points f..l of surface K's pieces lie, more than half of them, along the boundary of
  // another selected surface (within tol).
  bool runsAlongAnother(const std::vector<EdgeLines>& lines, int K, int f, int l, float tol) const;

  // ---- phase 2 ----
  void processSurface(int K, int pass);
  void match_edge_nodes(int K, int x, int J, int e2, int pairClass, int single, float cw, int chainHead);

  // A neighbour's node n (at point q of the neighbour's edge e2 of surface J) as
  // match_edge_nodes weighs it for edge x of surface K: its distance d from x (t its place
  // along x's chords, sag how far the curve stands off the nearest of them), the
  // tolerances W (to take it), T (to put it on a point of x or in between) and onCurve
  // (off the surface), and its distance from x's boundary curve, measured once when a rule
  // first asks for it.  Then, for the placement: x's points s and xs around the node's
  // place, its distances d1 and d2 from them, the end within T that is nearer (kNil:
  // neither), and whether the node lies across a sliver of the neighbour's own (farSide).
  struct NodeAtEdge {
    int K, x, J, e2, q, n, prevMatched, chainHead, pairClass;
    float cw, mt1, mt2, mt3, mt4;
    float d = 0, t = 0, sag = 0, W = 0, T = 0, onCurve = 0;
    bool curveKnown = false;
    float fromCurve = 0, normalOff = -1;
    int s = kNil, xs = kNil, nearer = kNil;
    float d1 = 0, d2 = 0, rounding = 0;
    bool farSide = false;
  };
  float fromCurveOf(NodeAtEdge& a);
  // How a node's distance and tolerances are measured, in the order they are applied;
  // each states what it does:
  //   a node of x's own chords where a node taken before bent the chord nearest it;
  void onOwnChords(NodeAtEdge& a);
  //   the tolerances of the pair's class, the wider one after a matched node;
  void byPairClass(NodeAtEdge& a);
  //   under the graded sizes, at least a third of the neighbour's narrowest corner, at
  //   most half the node's local size;
  void byNeighboursCorner(NodeAtEdge& a);
  //   under the graded sizes, at least the uniform tolerances at the neighbour's spacing
  //   there;
  void byNeighboursSpacing(NodeAtEdge& a);
  //   beyond the sags of x's chord and of the neighbour's own.
  void beyondChordSags(NodeAtEdge& a);
  struct MeasureRule {
    const char* name;
    void (CommonEdgeStep::*apply)(NodeAtEdge&);
  };
  static const MeasureRule kMeasures[5];
  // Rules that refuse a neighbour's node for edge x, in the order they are asked; the
  // first that refuses decides, and a node none refuses is placed within its tolerance.
  // Each states what it refuses, and the cause tests that fail without it:
  //   it stands off x's surface along its normal further than the tolerance on the curve
  //   (EdgeNodes.CornerOfALowWallOffThePlatesSurfaceIsNotTaken);
  bool offTheSurface(NodeAtEdge& a);
  //   it is the last of the neighbour's run that only the wider tolerance after a taken
  //   node admits, beside x's curve where the neighbour's edge leaves it
  //   (PellumCadCauses.TubeFootRunningPastItsFlangesRoundedCornerMeshesWhole);
  bool pastTheCurve(NodeAtEdge& a);
  //   it lies on the edge of a third surface's sliver between x and the neighbour
  //   (PellumCadCauses.SliverClosedAlongAStretchBeforeItsTipMeshesWhole,
  //   PellumCadCauses.FaceKeepsItsCornerBeyondASmallCornerPatch).
  bool onAThirdSurfacesSliver(NodeAtEdge& a);
  //   it is a node of a layer of one fold whose place on the layers' surface is not x's
  //   place there, told apart at the fold's tolerance at most: x follows another layer, or
  //   is one (EdgeNodes.EachPassOfAFoldKeepsItsOwnNodes,
  //   EdgeNodes.AWallShortOfAFoldsCornerMeetsItMeshedFirstOrLast);
  bool onAnotherLayerOfAFold(NodeAtEdge& a);
  //   it is a node of a layer of one fold that x's loop holds on another of its passes
  //   (EdgeNodes.EachPassOfAFoldKeepsItsOwnNodes).
  bool passedBeforeOverAFold(NodeAtEdge& a);
  //   x is a layer of one fold and the node lies clearly nearer another layer of it
  //   (EdgeNodes.EachPassOfAFoldKeepsItsOwnNodes);
  bool nearerAnotherLayerOfAFold(NodeAtEdge& a);
  //   it is a layer's node and x runs clearly nearer another layer of the fold there
  //   (EdgeNodes.EachPassOfAFoldKeepsItsOwnNodes);
  bool alongAnotherLayerOfAFold(NodeAtEdge& a);
  //   the neighbour's side runs along x in the other sense than a surface and the layers
  //   of one fold met before (EdgeNodes.EachPassOfAFoldKeepsItsOwnNodes).
  bool againstAFoldsSense(NodeAtEdge& a);
  //   one of x's surface and the neighbour is a layer of one fold and the other no layer,
  //   and the two run on from the node the same way: the one lies on the other there
  //   (EdgeNodes.ASheetRunningOnFromAFoldLiesOnItsLayers);
  bool lyingOnAFoldsLayer(NodeAtEdge& a);
  //   it lies clearly nearer a way back that a cut along a fold took out of x's loop than
  //   x (EdgeNodes.ASheetRunningOnFromAFoldLiesOnItsLayers).
  bool onAWayBackACutDropped(NodeAtEdge& a);
  struct NodeRule {
    const char* name;
    bool (CommonEdgeStep::*refuses)(NodeAtEdge&);
  };
  static const NodeRule kRefusedNodes[10];
  // Where a node none refuses goes on x: rules asked in order, the first that decides
  // setting the placement.  A node no rule places is not matched.
  struct Placement {
    enum Kind {
      kNone,     // not matched
      kForget,   // not matched, and the previous matched node is forgotten
      kMatch,    // matches x's node at `at`, which stays
      kReplace,  // takes the place of x's point `at`
      kInsert,   // is put in after s
    } kind = kNone;
    int at = kNil;
  };
  //   under the graded sizes, it lies across a strip of the neighbour's own from the
  //   neighbour's side that x's chord already follows: forgotten;
  bool acrossNeighboursStrip(NodeAtEdge& a, Placement& p);
  //   a node of x at s or xs stands for the same point, further off: replaced (the nearer
  //   of two);
  bool standsForANode(NodeAtEdge& a, Placement& p);
  //   under the graded sizes, the node at the nearer end is one the neighbour joins this
  //   node to, further along x than this node lies off it: put in beside it;
  bool besideAJoinedNode(NodeAtEdge& a, Placement& p);
  //   the node at the nearer end is one the neighbour holds itself, on another pass of
  //   its boundary through the same place: matched, and it stays
  //   (EdgeNodes.FoldedStripTakesOneNodeForEachPlaceOfItsNeighboursFold);
  bool neighboursOwnNode(NodeAtEdge& a, Placement& p);
  //   the node at the nearer end is a third surface's that x closed a sliver of its own
  //   on and the neighbour kept its own node beside: replaced;
  bool keptBesideTheSliver(NodeAtEdge& a, Placement& p);
  //   the nearer end is a node: matched, and it stays;
  bool atANode(NodeAtEdge& a, Placement& p);
  //   the nearer end is a boundary point: the node takes its place;
  bool atABoundaryPoint(NodeAtEdge& a, Placement& p);
  //   between two nodes of x on its curve, clearly further off the curve than they are:
  //   on the far edge of a sliver, not matched;
  bool offTheCurveBetweenNodes(NodeAtEdge& a, Placement& p);
  //   within T of x's chord and on x's side of any sliver: put in between s and xs.
  bool onTheChord(NodeAtEdge& a, Placement& p);
  struct PlaceRule {
    const char* name;
    bool (CommonEdgeStep::*decides)(NodeAtEdge&, Placement&);
  };
  static const PlaceRule kPlacements[9];
  // x's point p, a node, holds one for the neighbour's node a.n's point that lies
  // further off (dd: their distance) and gives way to it.
  bool replaceable(NodeAtEdge& a, int p, float dd);
  // x's point p holds a node a third surface gave x's two edges along a sliver of x's own,
  // which the neighbour's edge does not hold.
  bool keptBeside(NodeAtEdge& a, int p);
  // The node the neighbour joins to its node at point q of its edge e: the one before q
  // on e (before = true), or the one after it (on e, else on the edge after e); 0 for none.
  int joinedTo(int q, int e, bool before);
  // The neighbour's next node after point p of its edge e (on e, else on the edge after
  // e) lies within w of edge xe.
  bool nextNodeWithin(int p, int e, int xe, float w);
  // Node n (a negative id) lies inside another edge of surface J than e2 as well: J's two
  // edges along a sliver of its own share it, and J's sliver ends there.
  bool insideAnother(int n, int J, int e2);
  // Node n (a negative id) is a point of one of surface J's edges.
  bool holdsNode(int J, int n);
  // Chain c's nodes in loop order, a closed loop's first node not again at its end.
  std::vector<int> chainNodeIds(int c);
  // Surface J's node loops pass nodes a and b (negative ids) one right after the other.
  bool joinedByLoop(int J, int a, int b);
  // Edge x's chord at t (point index plus fraction) joins two nodes of surface J, at least
  // one of them on an edge of J other than e2 only: that edge, which x follows there (else
  // kNil).
  int followedEdge(int J, int e2, int x, float t);
  // Keeps edge e's points as they are before any neighbour's node is taken onto it: the
  // surface's boundary curve for curveDist.
  void keepCurve(int e);
  // How far q lies from the surface's boundary curve kept by keepCurve: from the surface
  // within its parameter box and, across the curve, from the nearest chord's place on the
  // surface less the chord's sag.  normalOff, when given, is how far q stands off the
  // surface along its normal at that place (-1 when not known).
  float curveDist(const float* q, float* normalOff = nullptr);
  // q's nearest place on the boundary curve kept by keepCurve lies between the curve's ends.
  bool alongCurve(const float* q);
  // How far q lies from the current surface within its parameter box, searched from (u, v).
  float surfaceDist(const float* q, float u, float v);
  // The same search, leaving (u, v) at the nearest place found.
  float nearestOnSurface(const float* q, float& u, float& v);
  // A boundary piece other than x and not of surface J (x's own surface's others
  // included) runs clearly nearer to q, which lies d off x, away from the piece's ends:
  // q sits on that piece's edge, not on x's.  A piece that runs along another edge of J
  // than q's own edge e2 does not count (a sliver of J's own lies between it and q).  At an
  // end of the piece q is taken for the corner the surfaces share, unless the piece is short
  // and runs from there across to x.
  bool onOtherEdge(const float* q, float d, int J, int e2, int x);
  // A node of an already processed surface other than K stands at q, and edge x did not
  // take it over when it matched that surface's nodes.
  bool heldBeside(const float* q, int K, int x);
  // Rule of the candidates: q, a point of neighbour j that lies dq off x (at x's point t),
  // lies on an edge of a third surface clearly nearer than x, away from that edge's ends,
  // and the third surface's next edge runs along x at q's foot: q is beyond the third
  // surface's narrow corner, not on x (EdgeNodes.NeighboursCornerUnderAThirdSurfacesTip).
  bool beyondAThirdSurfacesCorner(const float* q, float dq, float t, int K, int j, int x);
  // ---- layers of one fold (FoldLayers.cpp) ----
  // Selected surfaces a and b are pieces of one surface of the model: the same id, net and
  // parameters (their loops differ).
  bool sameSurface(int a, int b);
  // Between (uq, vq), q's place on the loaded surface, and (uw, vw) the surface leaves q by
  // more than tol: the two are other places of the surface that lie on each other.
  bool otherPlace(const float* q, float uq, float vq, float uw, float vw, float tol);
  // A boundary point of piece a lies within tol of piece b's boundary at another place of
  // their surface (loaded): the two are layers of one fold.
  bool lieOnEachOther(int a, int b, float tol);
  // Groups the pieces of one surface of the model that lie on each other as layers of one
  // fold: foldGroup_ per selected surface, the group's first surface (-1: none).
  void findFoldLayers();
  // q lies within tol of the boundary of surface L.
  bool nearBoundary(int L, const float* q, float tol);
  // q lies within tol of the boundary of a layer of some fold group.
  bool nearLayers(const float* q, float tol);
  // The loops of the surfaces that are no layers, where they go out and back along the
  // layers of a fold within tol of themselves (a spike narrower than the tolerance, following
  // the fold's passes): the spike is cut, the loop running from its base on along the way
  // back.
  void cutSpikesAlongFolds(float tol);
  // The unit direction in which surface K runs on from point p of its chain, across the
  // chain, at a corner the mean of its two sides': each chain has its surface on its left
  // in (u, v).  False where the chain has no length there.
  bool inwardAt(int K, int p, double* dir);
  // The same at the place t (point index plus fraction) of edge x of surface K.
  bool inwardAlong(int K, int x, float t, double* dir);
  // One of surfaces K and J is a layer of a fold group and the other is no layer, and the
  // two run on the same way from x's place t and J's point q (within 60 degrees): the one
  // lies on the other there, as a surface that continues a layer beyond the fold lies on
  // the layers it passes, and x and J's edge are no common edge there.
  bool lyingOnALayer(int K, int x, float t, int J, int q);
  // q, dq off edge x of surface K, lies clearly nearer (within half of dq) a way back that a
  // cut along a fold took out of K's loop: the neighbour met K's loop on that way back,
  // and x, the way out kept beside it, is another pass.
  bool onADroppedWayBack(int K, const float* q, float dq);
  // Rule of the cuts along a fold: a corner of a layer (the first point of one of its
  // edges) lies within tol of q, a cut's base; corner: the nearest
  // (EdgeNodes.AWallShortOfAFoldsCornerMeetsItMeshedFirstOrLast).
  bool layersCornerNear(const float* q, float tol, int& corner);
  // The base p0 of a cut of surface K's loop takes the place of a layer's corner: its point
  // and its (u, v) on K's surface.
  void baseAtCorner(int K, int p0, int corner);
  // (u, v) of node id on a surface of fold group g that holds it.
  bool layerPlace(int id, int g, float& u, float& v);
  // The fold group of a surface holding node id (-1: none) and its (u, v) there.
  int layerGroupOf(int id, float& u, float& v);
  // q, at (uq, vq) on the surface of fold group g, lies on another layer than edge x of
  // surface K at its place t: K is a layer of g itself, or x's chord there joins nodes of
  // g's layers; the surface between q's place and x's leaves q by more than tol.
  bool onAnotherLayer(int K, int x, float t, const float* q, int g, float uq, float vq, float tol);
  // K is a layer of a fold group and q lies within half of d (its distance from K's edge)
  // of another layer's boundary.
  bool nearerAnotherLayer(int K, const float* q, float d);
  // Node n of a layer of one fold lies within W of edge x (of K, not a layer) at t, and x's
  // chain (from chainHead)
  // left the layer's side on an earlier edge and comes back to n within W of it: it held n
  // there and went out to a tip and back (each half within W of the other), or it held one
  // of ms, the layer's nodes beside n, and stayed within W of the side from there to n.  Such a stretch
  // follows the fold's passes within the tolerance: it is cut, the chain running from that
  // node to n and on along x.  Returns whether it was cut.
  bool spikeBackTo(int K, int x, int n, const std::vector<int>& ms, float t, float W, int chainHead);
  // The nodes surface J's loops pass right before or after node n.
  std::vector<int> loopNeighbours(int J, int n);
  // Edge x of surface K runs at t within half of dq of the boundary of a layer of fold group
  // g other than K, own (a surface index, -1 for none) and those holding id (a node id when
  // negative): x follows that layer there, not the one q lies on.
  bool alongAnotherLayer(int K, int x, float t, int g, int id, int own, float dq);
  // Surface K's loops hold node n on another edge than x, not at an end x shares with it.
  bool heldOnAnotherPass(int K, int x, int n);
  // The unit direction in which edge e runs at its point p, where the chords into p and out
  // of it run one way (within kSenseCos); false at an end of e or a corner.
  bool runAt(int e, int p, double* dir);
  // Where one of surfaces K and J is a layer of a fold group and the other is not: the
  // group (g), the other surface, and whether J's edge e2 at its point q runs along x at t
  // the same way (1) or the other way (-1); 0 where they cross at more than kSenseCos.
  int senseAlong(int K, int x, float t, int J, int e2, int q, int& g, int& other);
  // The sense senseAlong finds differs from the one noted for that surface and group.
  bool againstTheFoldsSense(int K, int x, float t, int J, int e2, int q);
  // Notes the sense of a match between a surface and a group's layer, the first one only.
  void noteFoldSense(int K, int x, float t, int J, int e2, int q);
  // chainHead: the first edge of x's chain.
  void candidates(int K, int x, int pass, float M, int chainHead);
  void placeNodes(int K, int chainIdx, int x, int edgeNo, int nEdges, bool lastEdge,
                  bool firstChainOfSurface);
  void placeSection(int K, int x, int S, int p, std::vector<int>& buf, float Ls, bool singleHole);
  // Rule of the loop's close: a piece left out between the loop's last point and its first
  // parts them by more than the narrowest matching tolerance, two corners each holding a
  // node (EdgeNodes.FilletBetweenTwoWallsKeepsTheWallsCornerNodes).
  bool loopEndsApart() const;
  // Halves the chords of surface K's node loops that another side of the loops crosses in
  // (u, v), at most four times over: a sliver narrower than a chord's sag.
  void splitCrossedChords(int K);
  void grade_edge_nodes(int chainHead);
  void cornerWidth(int K);
  // Distance of q from the chords of edge e; t the position along them (point index plus
  // fraction); sag, when given, how far the curve may stand off the nearest chord.
  float pt_edge_dist(const float* q, int e, float& t, float* sag = nullptr);
  // Sets sagAfter along edge e of chain c (every chain built, so that a chord its end cuts
  // is followed into the boundary on the end's other side).
  void setChordSags(int e, int c);
  // The turn (radians) of chain c's loop at point `end` of one of its edges, coming from
  // the edge's point `inner`: -1 where the loop ends there or does not pass the point.
  float loopTurnAt(int c, const float* end, const float* inner);
  // The boundary points of every chain in loop order, filed by position.
  void fileLoopPoints();
  // Boundary points going on from an edge's end: the points of a chain that continue the
  // edge's last step straight on beyond the end (dir, a unit vector, points out of the
  // edge), up to the end of the run after that one or a corner, in order away from the end;
  // farTurn, when given, the turn where they stop (-1 where the boundary ends or none go on).
  // Where they come to a corner of their loop that is a corner of another chain's loop too,
  // they go on once along that loop where it turns from them by less than a corner (a cut
  // ending on a point of a coarse round: the round goes on in the piece on the cut's other
  // side, and the chord the edge ends in shows its turn there), where no third loop turns
  // by a corner at that point and the loop taken turns alike at its next point.
  std::vector<std::array<float, 3>> continuation(const float* end, const double* dir, float* farTurn = nullptr);
  // Sets off for the boundary points of the chain (its edges' sags set).
  void setPointOffsets(int chainHead);
  // The node off its curve by the sag of the chord of the section's points buf nearest
  // to it, for each of the nodes.
  std::vector<float> nodeOffsets(const std::vector<int>& buf, const std::vector<int>& nodes);
  // The (u, v) on the chord from (u1, v1) to (u2, v2) of surface ns (its ends a and b)
  // whose point is nearest q: NEAREST_UV_SEG with the samples given, and where that leaves
  // the point further than tol from q but within the distance beyond which that search
  // narrows down itself (on a small part it never does), the chord searched again with a
  // sample every two tol and narrowed down.
  void placeOnChord(int ns, const float* a, const float* b, float u1, float v1, float u2, float v2,
                    const float* q, int samples, float tol, float& u, float& v);
  int classOfPair(int a, int b) { return std::max(fine_[static_cast<std::size_t>(a)], fine_[static_cast<std::size_t>(b)]); }
  float classTol(int cls);
  void toolmesh_section_pts(int ns, std::vector<float>& xyz, std::vector<float>& u, std::vector<float>& v,
                  std::vector<float>& size, bool final, std::vector<int>& outIds,
                  std::vector<float>& outU, std::vector<float>& outV);
  int addNodeChk(const float* xyz) {
    int id = 0, st = 0;
    ADD_NODE_CHK(m_, xyz, id, st);
    if (st != 0) {
      status_ = 2;
      return 0;
    }
    return id;
  }

  // ---- fixed points ----
  void moveCursors(int K);
  void insert_fixed_points(int chainHead);
  void add_small_patch_points();
  float polyLength(int e) {
    float L = 0;
    for (int p = E(e).head; p != kNil && P(p).next != kNil; p = P(p).next)
      L += DIST3F(coordOf(p), coordOf(P(p).next));
    return L;
  }
  // Trace output, printed only while the trace switch is 1.
  void print_edge(int e);
  void print_bdy(int head, int loop);

  // ---- phase 3/4 ----
  bool writeOutput();

  Mesher& m_;
  int nsel_;
  bool uniform_;
  FixedPoints& fix_;
  std::size_t curA_ = 0, curB_ = 0, curSmall_ = 0;
  std::size_t usedFixed_ = 0;
  int err_ = 0, status_ = 0;
  std::vector<edge_pt> pts_;
  std::vector<edge_list> edges_;
  std::vector<int> chainHead_, chainSurface_;
  std::vector<int> lastChain_, fine_;
  std::vector<float> cornerW_, shortest_;
  // Every chain's boundary points in loop order (a closed loop without its last point
  // again), and per point its cell of a grid (chain, position in it), ordered by cell.
  struct FiledPoint {
    std::array<long long, 3> cell;
    int loop, pos;
  };
  std::vector<std::vector<int>> loopPoints_;
  std::vector<char> loopClosed_;
  std::vector<FiledPoint> filed_;
  float fileCell_ = 0;
  std::vector<char> processed_;
  std::vector<int> foldGroup_;
  bool anyFold_ = false;
  // Per selected surface, the ways back the cuts along a fold took out of its loops.
  std::vector<std::vector<std::vector<std::array<float, 3>>>> dropped_;
  // The sense in which a surface meets the layers of a fold group, as first matched.
  struct FoldSense {
    int surface, group, sense;
  };
  std::vector<FoldSense> foldSense_;
  // Sides running along each other within this angle's cosine have a sense.
  static constexpr double kSenseCos = 0.7;
  // Two surfaces that run on from one place within this angle's cosine (60 degrees) lie on
  // each other there; at a corner of one beside a straight side of the other the two run
  // 45 degrees apart, at a common edge or a wall 90 degrees and more.
  static constexpr double kLyingOnCos = 0.5;
  // The boundary curve of the edge being matched (keepCurve).
  struct CurvePoint {
    float xyz[3];
    float u, v, sag;
  };
  std::vector<CurvePoint> curve_;
  int level_ = 3;
  // Tolerances.
  float tol1_ = 0, tol2_ = 0, tol3_ = 0, tol4_ = 0, thin_ = 0;
  // The factor on the step's fixed lengths (partLengthUnit of the element size).
  float unit_ = 1;
  float h_ = 0, smin_ = 0, emax_ = 0, chord_ = 0;
  // Chain state of the node placement.
  int U_ = 0, V_ = 0;
  // The node count when the chain being placed began (nodes above it are the chain's
  // own) and where the chain's first and last points lay.
  int chainNodes_ = 0;
  float chainStart_[3] = {0, 0, 0}, chainEnd_[3] = {0, 0, 0};
  float Uu_ = 0, Uv_ = 0, Ud_ = 0, Vu_ = 0, Vv_ = 0, Vd_ = 0;
  int prevNode_ = 0;
  float prevSpacing_ = 100000.0f;
  int progressNext_ = 1, done_ = 0;
  // The boundary curve between two neighbouring nodes that the surface being placed made
  // on a divided section: its points (x, y, z each), their (u, v), keyed by the point of
  // the first node.
  struct Stretch {
    int to = kNil;
    std::vector<float> xyz, u, v;
  };
  std::vector<std::pair<int, Stretch>> stretches_;
  float mxmax_ = 0;
  int depth_ = 0;
};

}  // namespace pellum::edgestep
