#include "run/MeshSoundness.h"
#include "run/MeshSoundnessRules.h"
#include "run/SideGrid.h"
#include "run/SurfaceTwins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EditFormat.h"
#include "store/VecUtil.h"
#include "base/Messages.h"
#include "base/RunLosses.h"
#include "base/MesherState.h"
#include "store/Nastran.h"
#include "store/NodeStore.h"
#include "geom/BSpline.h"
#include "geom/SurfaceProject.h"

namespace pellum {

namespace {

// An element as written: its record and corners.
struct Elm {
  int e;
  int n;
  int c[4];
};

// One side of an element: the edge (lower id in the high word), the element (index into
// the list) and +1 when the element runs from the lower to the higher node id.
struct Side {
  std::uint64_t key;
  int elm;
  int dir;
};

// The lower and the higher node id of a side's key.
int lowNode(std::uint64_t key) { return static_cast<int>(key >> 32); }
int highNode(std::uint64_t key) { return static_cast<int>(key & 0xffffffffu); }

// Neighbours whose normals lie further apart than 120 degrees within one surface, or 170
// degrees across a surface border, are folded.  A surface border may be a sharp edge of
// the part: a flat cone meets its bottom at 20 degrees (normals 160 degrees apart), while
// an element folded over a neighbour, or a surface lying on another, lies in its plane.
constexpr double kFoldCosInside = -0.5;
constexpr double kFoldCosAcross = -0.985;

enum Fault { kNonManifold = 0, kOverlap = 1, kConflict = 2, kGap = 3, kHole = 4, kFaults = 5 };

// Faults of one surface to be taken out: per kind the count and another surface involved.
struct Tally {
  int count[kFaults] = {};
  int other[kFaults] = {};
};

// Faults found in one step of a pass, each with its elements, before the surface that gives
// way for it is chosen.
using Found = std::vector<std::pair<std::vector<int>, Fault>>;

// Free sides of two surfaces lying side by side (the middle of one within a quarter of
// its length of the other, the two along one line within about 25 degrees) leave a gap
// between the surfaces: one of them went past nodes the other holds.
constexpr double kGapOffset = 0.25;
constexpr double kGapAlong = 0.9;

// A free side whose middle lies on a side of two elements or more within 0.5 % of its
// length is a third element on that edge.
constexpr double kJunctionOffset = 0.005;

// A loop of three free sides of two surfaces or more, every node of it held by two
// surfaces or more, no side of it longer than 1.5 times the mean side of the elements on
// it and all of it no longer than four times that, is a small hole the surfaces left
// between them (one of them passed by a corner node the others share), not the part's
// outline or a hole of it: there a node between two junctions is held by one surface
// alone, and a hole given as three sides at junctions would be smaller than an element.
constexpr double kHoleSide = 1.5;
constexpr double kHoleRound = 4.0;

std::array<double, 3> normalOf(const Mesher& m, const Elm& el) {
  std::array<double, 3> s{0, 0, 0};
  vec::fanCross(el.n, [&](int k) { return m.nod.XYZ[el.c[k]].data(); }, s.data());
  const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (l > 0) s = {s[0] / l, s[1] / l, s[2] / l};
  return s;
}

// Turns element e over: its corners in reverse order after the first.
void turnOver(Mesher& m, int e) {
  ElmRec& r = m.nod.ELM[e];
  int n = ELM7_NNOD(m.nod.ELMDSC[e]);
  if (n > 8) n = 8;
  std::reverse(r.n + 1, r.n + n);
}

class Soundness {
 public:
  explicit Soundness(Mesher& m) : m_(m), turned_(static_cast<std::size_t>(m.ctl.NELEM) + 1, 0) {
    // The driver's order: a surface later in it was meshed later.
    const int nsel = std::min<int>(m.srf.NSURF, static_cast<int>(m.drv.SELSURF.capacity()));
    for (int i = 1; i <= nsel; ++i) {
      const int ns = m.drv.SELSURF[i];
      if (ns >= 1 && ns <= m.srf.NSURF && rank_.count(ns) == 0) rank_[ns] = i;
    }
  }

  // One pass: orients every connected part and gathers the faults; the surfaces to take
  // out with their faults (empty when the mesh is sound).
  std::map<int, Tally> pass() {
    orientAll();
    std::map<int, Tally> out;
    Found found;
    // Folds first: two coincident surfaces also make their common neighbours'
    // edges non-manifold, and taking out the overlapping one mends both.
    overlaps(found);
    settle(found, out);
    if (!out.empty()) return out;
    for (const auto& [i, j] : conflicts_) found.push_back({{i, j}, kConflict});
    settle(found, out);
    if (!out.empty()) return out;
    // More than two elements on an edge.
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) {
      const std::size_t a = groupStart_[g], b = groupStart_[g + 1];
      if (b - a <= 2) continue;
      std::vector<int> elms;
      for (std::size_t k = a; k < b; ++k) elms.push_back(sides_[k].elm);
      if (soundness::keptEdgeRule(edgeElements(g, elms))) continue;
      found.push_back({elms, kNonManifold});
    }
    // The same where a surface's border lies along an edge of two others without
    // sharing its nodes.
    junctions(found);
    settle(found, out);
    if (!out.empty()) return out;
    gaps(out);
    return out;
  }

  // The elements on edge g as the rules that keep an edge see them.
  soundness::EdgeElements edgeElements(std::size_t g, const std::vector<int>& elms) const {
    soundness::EdgeElements e;
    for (int i : elms) e.surfaces.push_back(surfaceOf(i));
    e.twins = m_.drv.TWINS;
    if (!awayFromEdge(g, elms, e.away)) e.away.clear();
    const auto it = takenOut_.find(sides_[groupStart_[g]].key);
    if (it != takenOut_.end())
      for (const auto& [ns, el] : it->second) e.takenOut.push_back(ns);
    return e;
  }

  // Notes the sides of surface ns's elements before they are taken out (run after pass()).
  void noteTakenOut(int ns) {
    for (const Side& x : sides_)
      if (surfaceOf(x.elm) == ns) takenOut_[x.key].push_back({ns, elms_[static_cast<std::size_t>(x.elm)]});
    for (const auto& [key, el] : gapSides_[ns]) besideTakenOut_[key].push_back({ns, el});
    gapSides_.erase(ns);
  }

  // Per element on side g the direction from the side to its centre, across the side;
  // false where the side or an element has no length across.
  bool awayFromEdge(std::size_t g, const std::vector<int>& elms, std::vector<std::array<double, 3>>& away) const {
    for (int i : elms) {
      std::array<double, 3> w;
      if (!across(g, elms_[static_cast<std::size_t>(i)], w)) return false;
      away.push_back(w);
    }
    return true;
  }

  // The unit direction from side g to the centre of element el, across the side; false
  // where the side or the element has no length across.
  bool across(std::size_t g, const Elm& el, std::array<double, 3>& w) const {
    const auto [p, q] = ends(g);
    const double len = length(g);
    if (!(len > 0)) return false;
    std::array<double, 3> d;
    for (int k = 0; k < 3; ++k) d[k] = (q[k] - p[k]) / len;
    w = {0, 0, 0};
    for (int c = 0; c < el.n; ++c)
      for (int k = 0; k < 3; ++k) w[k] += (m_.nod.XYZ[el.c[c]][k] - p[k]) / el.n;
    const double t = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
    for (int k = 0; k < 3; ++k) w[k] -= t * d[k];
    const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (!(l > 0)) return false;
    for (double& x : w) x /= l;
    return true;
  }

  // Free side g as the rules on gaps see it.
  soundness::FreeSide freeSide(std::size_t g) const {
    soundness::FreeSide f;
    f.middle = midOf(g);
    const auto i = static_cast<std::size_t>(sides_[groupStart_[g]].elm);
    const Elm& own = elms_[i];
    f.normal = normalOf(m_, own);
    f.part = part_[i];
    const int id = modelId(surfaceOf(static_cast<int>(i)));
    f.layerOfAFold = id != 0 && std::find(foldedIds_.begin(), foldedIds_.end(), id) != foldedIds_.end();
    if (across(g, own, f.inward)) {
      const auto p = ends(g).first;
      for (int c = 0; c < own.n; ++c) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += f.inward[k] * (m_.nod.XYZ[own.c[c]][k] - p[k]);
        f.reach = std::max(f.reach, d);
      }
    } else {
      f.inward = {0, 0, 0};
    }
    for (const auto* taken : {&takenOut_, &besideTakenOut_}) {
      const auto it = taken->find(sides_[groupStart_[g]].key);
      if (it == taken->end()) continue;
      for (const auto& [ns, el] : it->second) {
        std::array<double, 3> w;
        if (across(g, el, w)) f.takenOut.push_back({ns, w});
      }
    }
    return f;
  }

  // Gaps between surfaces: a free side of one surface lying along a free side of another,
  // other than between pieces of a fold or where a rule on gaps (soundness::kNoGapRules)
  // tells they are none.
  // Of the two surfaces with the most gaps between them one is named, as the rules that
  // choose the surface to give way tell: one not meshed already, else the one whose
  // sides along the gaps are clearly more often the longer ones (it has fewer nodes
  // there), else the one meshed last.
  void gaps(std::map<int, Tally>& out) {
    std::vector<std::size_t> freeSides;
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g)
      if (groupStart_[g + 1] - groupStart_[g] == 1) freeSides.push_back(g);
    if (freeSides.size() < 2) return;
    const SideGrid grid = gridOf(freeSides);
    if (!(grid.cell() > 0)) return;
    std::set<std::pair<std::size_t, std::size_t>> seen;
    // Per pair of surfaces (lower number first): the gaps where each had the longer side.
    std::map<std::pair<int, int>, std::array<int, 2>> pairs;
    for (std::size_t f : freeSides) {
      const int sf = surfaceOf(sides_[groupStart_[f]].elm);
      const double lf = length(f);
      if (!(lf > 0)) continue;
      for (std::size_t g : grid.near(midOf(f), kGapOffset * lf)) {
        const int sg = surfaceOf(sides_[groupStart_[g]].elm);
        if (g == f || sg == sf || !alongside(f, g, kGapOffset * lf, kGapAlong)) continue;
        if (soundness::keptFoldRule(pieces(sf, sg)) || soundness::noGapRule(freeSide(f), freeSide(g))) continue;
        const bool fLonger = lf >= length(g);
        if (!seen.insert(fLonger ? std::make_pair(f, g) : std::make_pair(g, f)).second) continue;
        const int longer = fLonger ? sf : sg;
        pairs[{std::min(sf, sg), std::max(sf, sg)}][longer == std::min(sf, sg) ? 0 : 1] += 1;
      }
    }
    // One surface at a time: taking it out may close the other gaps of its neighbours.
    const auto worst = std::max_element(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
      return x.second[0] + x.second[1] < y.second[0] + y.second[1];
    });
    if (worst == pairs.end()) return;
    const auto [s, t] = worst->first;
    const auto n = worst->second;
    const int culprit = soundness::givesWay(faultSurface(s, n[0]), faultSurface(t, n[1])) ? s : t;
    Tally& tally = out[culprit];
    tally.count[kGap] = n[0] + n[1];
    tally.other[kGap] = culprit == s ? t : s;
    // The other's sides along the gaps, each with the element of the culprit beside it.
    for (const auto& [f, g] : seen) {
      const int sf = surfaceOf(sides_[groupStart_[f]].elm), sg = surfaceOf(sides_[groupStart_[g]].elm);
      if (std::min(sf, sg) != s || std::max(sf, sg) != t) continue;
      const std::size_t kept = sf == culprit ? g : f, gone = sf == culprit ? f : g;
      gapSides_[culprit].push_back(
          {sides_[groupStart_[kept]].key, elms_[static_cast<std::size_t>(sides_[groupStart_[gone]].elm)]});
    }
  }

  // Neighbours folded back onto each other (this includes two elements on the same
  // corners): they overlap.  A wire whose sides are meshed with three elements round it
  // turns by 120 degrees and more at its edges and is no fold.
  void overlaps(Found& found) {
    pieceFolds_.clear();
    foldedIds_.clear();
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) {
      const std::size_t a = groupStart_[g];
      if (groupStart_[g + 1] - a != 2) continue;
      const int i = sides_[a].elm, j = sides_[a + 1].elm;
      if (i == j || sign_[i] * sides_[a].dir == sign_[j] * sides_[a + 1].dir) continue;
      // The two copies of a face given twice lie on each other.
      if (!m_.drv.TWINS.empty() && soundness::faceGivenTwice(edgeElements(g, {i, j}))) continue;
      const auto ni = normalOf(m_, elms_[i]), nj = normalOf(m_, elms_[j]);
      if (!(ni[0] * nj[0] + ni[1] * nj[1] + ni[2] * nj[2] < (surfaceOf(i) == surfaceOf(j) ? kFoldCosInside : kFoldCosAcross)))
        continue;
      if (surfaceOf(i) != surfaceOf(j) && sameModelSurface(surfaceOf(i), surfaceOf(j))) {
        soundness::FoldedPieces p = pieces(surfaceOf(i), surfaceOf(j));
        p.facing = {facing(i, ni), facing(j, nj)};
        p.foldedModelIds = nullptr;
        if (soundness::keptFoldRule(p)) {
          ++pieceFolds_[{std::min(p.surfaces[0], p.surfaces[1]), std::max(p.surfaces[0], p.surfaces[1])}];
          if (std::find(foldedIds_.begin(), foldedIds_.end(), p.modelIds[0]) == foldedIds_.end())
            foldedIds_.push_back(p.modelIds[0]);
          continue;
        }
      }
      found.push_back({{i, j}, kOverlap});
    }
  }

  // Per pair of surfaces (lower number first) the folded pairs of their elements the
  // last pass kept because the model's surface they are pieces of folds there.
  const std::map<std::pair<int, int>, int>& pieceFolds() const { return pieceFolds_; }

  // The surface's id in the file: pieces of one surface of the model share it.
  int modelId(int ns) const { return ns >= 1 && ns <= m_.srf.NSURF ? m_.srf.SURF[ns][11] : 0; }
  bool sameModelSurface(int a, int b) const { return modelId(a) != 0 && modelId(a) == modelId(b); }

  // Surfaces a and b as the rules that keep a fold of the model's surface see them.
  soundness::FoldedPieces pieces(int a, int b) const {
    soundness::FoldedPieces p;
    p.surfaces = {a, b};
    p.modelIds = {modelId(a), modelId(b)};
    p.foldedModelIds = &foldedIds_;
    return p;
  }

  // The cosine between element i's normal n and its surface's normal at the point of the
  // surface nearest the element's centre; 0 where the surface gives none there.
  double facing(int i, const std::array<double, 3>& n) {
    const Elm& el = elms_[static_cast<std::size_t>(i)];
    const int ns = surfaceOf(i);
    float centre[3] = {0, 0, 0}, q[3], uv[2], dist = 0;
    for (int c = 0; c < el.n; ++c)
      for (int k = 0; k < 3; ++k) centre[k] += static_cast<float>(m_.nod.XYZ[el.c[c]][k] / el.n);
    if (!projector_.nearest(ns, centre, q, dist, uv)) return 0.0;
    // The surface's tangents by differences of a thousandth of its box, one-sided at its edges.
    const CurSurf& box = m_.cur;
    auto tangent = [&](bool alongU, double* t) {
      const float x = uv[alongU ? 0 : 1], lo = alongU ? box.UMIN : box.VMIN, hi = alongU ? box.UMAX : box.VMAX;
      const float h = 0.001f * (hi - lo), a = std::max(lo, x - h), b = std::min(hi, x + h);
      float pa[3], pb[3];
      EVAL_SURF(m_, ns, 1, alongU ? a : uv[0], alongU ? uv[1] : a, pa);
      EVAL_SURF(m_, ns, 1, alongU ? b : uv[0], alongU ? uv[1] : b, pb);
      for (int k = 0; k < 3; ++k) t[k] = double(pb[k]) - pa[k];
    };
    double tu[3], tv[3];
    tangent(true, tu);
    tangent(false, tv);
    const double sn[3] = {tu[1] * tv[2] - tu[2] * tv[1], tu[2] * tv[0] - tu[0] * tv[2], tu[0] * tv[1] - tu[1] * tv[0]};
    const double l = std::sqrt(sn[0] * sn[0] + sn[1] * sn[1] + sn[2] * sn[2]);
    return l > 0 ? (n[0] * sn[0] + n[1] * sn[1] + n[2] * sn[2]) / l : 0.0;
  }

  // Free sides lying along a side that two or more elements share: a third element on
  // that edge, joined to it by nothing but position.  The free side's middle lies on the
  // other side within 0.5 % of its length, and the two run along one line.
  void junctions(Found& found) const {
    std::vector<std::size_t> freeSides, sharedSides;
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g)
      (groupStart_[g + 1] - groupStart_[g] == 1 ? freeSides : sharedSides).push_back(g);
    if (freeSides.empty() || sharedSides.empty()) return;
    const SideGrid grid = gridOf(sharedSides);
    if (!(grid.cell() > 0)) return;
    for (std::size_t f : freeSides) {
      const double len = length(f);
      if (!(len > 0)) continue;
      for (std::size_t g : grid.near(midOf(f), kJunctionOffset * len)) {
        if (!alongside(f, g, kJunctionOffset * len, 0.98)) continue;
        std::vector<int> elms{sides_[groupStart_[f]].elm};
        for (std::size_t k = groupStart_[g]; k < groupStart_[g + 1]; ++k) elms.push_back(sides_[k].elm);
        // The layers of a fold of the model's surface lie on each other.
        if (std::any_of(elms.begin() + 1, elms.end(), [&](int i) {
              return soundness::keptFoldRule(pieces(surfaceOf(elms.front()), surfaceOf(i))) != nullptr;
            }))
          continue;
        // Two sides of one element (a sliver in a narrow strip) lying along each other
        // are no third element on an edge.
        if (std::find(elms.begin() + 1, elms.end(), elms.front()) != elms.end()) continue;
        found.push_back({elms, kNonManifold});
        break;
      }
    }
  }

  // The sides of list filed in a grid of cells twice the mean side length of the mesh.
  SideGrid gridOf(const std::vector<std::size_t>& list) const {
    double total = 0;
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) total += length(g);
    SideGrid grid(2.0 * total / double(groupStart_.size() - 1));
    for (std::size_t g : list) {
      const auto [a, b] = ends(g);
      grid.add(g, a, b);
    }
    return grid;
  }
  std::array<double, 3> midOf(std::size_t g) const {
    const auto [a, b] = ends(g);
    return {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
  }
  // Side f lies along side g: f's middle falls between g's ends, within maxOff of g, and f
  // runs along g's line (its projection at least minAlong of its length).
  bool alongside(std::size_t f, std::size_t g, double maxOff, double minAlong) const {
    const auto [a, b] = ends(f);
    const auto mid = midOf(f);
    const double len = length(f), lg = length(g);
    if (!(len > 0) || !(lg > 0)) return false;
    const auto [c, d] = ends(g);
    std::array<double, 3> cd, cm;
    for (int k = 0; k < 3; ++k) cd[k] = (d[k] - c[k]) / lg, cm[k] = mid[k] - c[k];
    const double t = cm[0] * cd[0] + cm[1] * cd[1] + cm[2] * cd[2];
    if (t <= 0 || t >= lg) return false;
    double off = 0, along = 0;
    for (int k = 0; k < 3; ++k) {
      const double o = cm[k] - t * cd[k];
      off += o * o;
      along += (b[k] - a[k]) * cd[k];
    }
    return std::sqrt(off) <= maxOff && std::fabs(along) >= minAlong * len;
  }

  std::pair<std::array<double, 3>, std::array<double, 3>> ends(std::size_t g) const {
    const std::uint64_t key = sides_[groupStart_[g]].key;
    const P3& a = m_.nod.XYZ[lowNode(key)];
    const P3& b = m_.nod.XYZ[highNode(key)];
    return {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
  }
  double length(std::size_t g) const {
    const auto [a, b] = ends(g);
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
  }

  // Turns every connected part to one orientation.
  void orientAll() {
    collect();
    orient();
  }

  // Per surface the free sides with an end that lies inside the surface: a node older
  // than lastOldNode with attribute 0.
  std::map<int, int> freeSidesInside(int lastOldNode) {
    collect();
    std::map<int, int> out;
    auto inside = [&](int node) { return node <= lastOldNode && m_.nod.NODATTR[node] == 0; };
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) {
      const std::size_t a = groupStart_[g];
      if (groupStart_[g + 1] - a != 1) continue;
      const std::uint64_t key = sides_[a].key;
      if (inside(lowNode(key)) || inside(highNode(key)))
        ++out[surfaceOf(sides_[a].elm)];
    }
    return out;
  }

  // Small holes between surfaces (kHoleSide): a hole of three sides is closed by one
  // triangle of the surface of the element on it that lies nearest its plane, named as
  // "SURFACE n: SMALL HOLE CLOSED WITH SURFACE m"; any other goes into out as a fault of the
  // surface meshed last among those on it.  Holes at a node of skipNodes (the rims of
  // surfaces taken out) are left alone.  Run on an oriented mesh (after pass()); the number
  // closed.
  int closeSmallHoles(const std::set<int>& skipNodes, std::map<int, Tally>& out) {
    int closed = 0;
    Found found;
    for (const Hole& h : smallHoles(skipNodes)) {
      int ns = 0, other = 0;
      if (closeHole(h, ns, other)) {
        MSGOUT(m_, "SURFACE " + kestor::fmtI(ns, 5) + ": SMALL HOLE CLOSED WITH SURFACE " + kestor::fmtI(other, 5));
        ++closed;
        continue;
      }
      std::vector<int> elms;
      for (std::size_t g : h.sides) elms.push_back(sides_[groupStart_[g]].elm);
      found.push_back({elms, kHole});
    }
    settle(found, out);
    return closed;
  }

  // Elements turned from the orientation they were made with.
  int turnedCount() const {
    int n = 0;
    for (const Elm& el : elms_) n += turned_[static_cast<std::size_t>(el.e)];
    return n;
  }

 private:
  void collect() {
    // Elements added since (a small hole closed) are not turned.
    turned_.resize(static_cast<std::size_t>(m_.ctl.NELEM) + 1, 0);
    elms_.clear();
    sides_.clear();
    for (int e = 1; e <= m_.ctl.NELEM; ++e) {
      Elm el{e, 0, {0, 0, 0, 0}};
      el.n = WRITTEN_CORNERS(m_, e, el.c);
      if (el.n == 0) continue;
      const int i = static_cast<int>(elms_.size());
      elms_.push_back(el);
      for (int k = 0; k < el.n; ++k) {
        const int a = el.c[k], b = el.c[(k + 1) % el.n];
        if (a == b) continue;
        const auto lo = static_cast<std::uint64_t>(std::min(a, b));
        const auto hi = static_cast<std::uint64_t>(std::max(a, b));
        sides_.push_back({(lo << 32) | hi, i, a < b ? 1 : -1});
      }
    }
    std::sort(sides_.begin(), sides_.end(), [](const Side& x, const Side& y) {
      return x.key != y.key ? x.key < y.key : x.elm < y.elm;
    });
    groupStart_.clear();
    sideGroups_.assign(elms_.size(), {});
    for (std::size_t k = 0; k < sides_.size(); ++k) {
      if (k == 0 || sides_[k].key != sides_[k - 1].key) groupStart_.push_back(k);
      sideGroups_[static_cast<std::size_t>(sides_[k].elm)].push_back(groupStart_.size() - 1);
    }
    groupStart_.push_back(sides_.size());
  }

  // Signs per element (+1 kept, -1 turned) so that every edge between two elements is
  // run once each way; in each connected part the larger share keeps its orientation.
  void orient() {
    const std::size_t n = elms_.size();
    sign_.assign(n, 0);
    part_.assign(n, 0);
    conflicts_.clear();
    std::vector<int> part, stack;
    for (std::size_t s = 0; s < n; ++s) {
      if (sign_[s] != 0) continue;
      part.clear();
      sign_[s] = 1;
      stack.push_back(static_cast<int>(s));
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        part.push_back(i);
        for (std::size_t g : sideGroups_[static_cast<std::size_t>(i)]) {
          const std::size_t a = groupStart_[g];
          if (groupStart_[g + 1] - a != 2) continue;
          const Side& x = sides_[a].elm == i ? sides_[a] : sides_[a + 1];
          const Side& y = sides_[a].elm == i ? sides_[a + 1] : sides_[a];
          const int j = y.elm;
          if (j == i) continue;
          // Run the same way: one of the two is turned.
          const int want = x.dir == y.dir ? -sign_[i] : sign_[i];
          if (sign_[j] == 0) {
            sign_[j] = want;
            stack.push_back(j);
          } else if (sign_[j] != want && i < j) {
            conflicts_.push_back({i, j});
          }
        }
      }
      int against = 0;
      for (int i : part) {
        against += sign_[i] < 0;
        part_[static_cast<std::size_t>(i)] = static_cast<int>(s);
      }
      if (2 * against > static_cast<int>(part.size()))
        for (int i : part) sign_[i] = -sign_[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (sign_[i] > 0) continue;
      const int e = elms_[i].e;
      turnOver(m_, e);
      turned_[static_cast<std::size_t>(e)] ^= 1;
      std::reverse(elms_[i].c + 1, elms_[i].c + elms_[i].n);
    }
    // The sides now run as the turned elements do.
    for (Side& x : sides_) x.dir *= sign_[static_cast<std::size_t>(x.elm)];
    std::fill(sign_.begin(), sign_.end(), 1);
  }

  // A loop of free sides: its nodes in order, side k (a group) running from node k to
  // the next.
  struct Hole {
    std::vector<int> nodes;
    std::vector<std::size_t> sides;
  };

  // The free-side loops that are small holes between surfaces (kHoleSide).
  std::vector<Hole> smallHoles(const std::set<int>& skipNodes) const {
    std::map<int, std::vector<std::size_t>> freeAt;
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g) {
      if (groupStart_[g + 1] - groupStart_[g] != 1) continue;
      const std::uint64_t key = sides_[groupStart_[g]].key;
      freeAt[lowNode(key)].push_back(g);
      freeAt[highNode(key)].push_back(g);
    }
    std::map<int, std::set<int>> heldBy;
    for (std::size_t i = 0; i < elms_.size(); ++i)
      for (int c = 0; c < elms_[i].n; ++c)
        if (freeAt.count(elms_[i].c[c]) != 0) heldBy[elms_[i].c[c]].insert(surfaceOf(static_cast<int>(i)));
    std::vector<Hole> out;
    std::set<std::size_t> traced;
    for (const auto& [start, list] : freeAt) {
      if (list.size() != 2) continue;
      for (std::size_t first : list) {
        if (traced.count(first) != 0) continue;
        // Along the loop while every node on it has two free sides.
        Hole h;
        bool simple = true;
        int node = start;
        std::size_t g = first;
        for (;;) {
          traced.insert(g);
          h.nodes.push_back(node);
          h.sides.push_back(g);
          const std::uint64_t key = sides_[groupStart_[g]].key;
          node = lowNode(key) == node ? highNode(key) : lowNode(key);
          if (node == start) break;
          const std::vector<std::size_t>& at = freeAt.at(node);
          if (at.size() != 2) {
            simple = false;
            break;
          }
          g = at[0] == g ? at[1] : at[0];
        }
        if (simple && smallHole(h, heldBy, skipNodes)) out.push_back(h);
      }
    }
    return out;
  }

  bool smallHole(const Hole& h, const std::map<int, std::set<int>>& heldBy, const std::set<int>& skipNodes) const {
    if (h.sides.size() != 3) return false;
    std::set<int> surfaces, elms;
    for (std::size_t g : h.sides) {
      const int i = sides_[groupStart_[g]].elm;
      surfaces.insert(surfaceOf(i));
      elms.insert(i);
    }
    if (surfaces.size() < 2) return false;
    for (int n : h.nodes)
      if (skipNodes.count(n) != 0 || heldBy.at(n).size() < 2) return false;
    // The mean side of the elements on the hole.
    double total = 0;
    int count = 0;
    for (int i : elms)
      for (std::size_t g : sideGroups_[static_cast<std::size_t>(i)]) total += length(g), ++count;
    const double mean = total / count;
    double round = 0;
    for (std::size_t g : h.sides) {
      if (length(g) > kHoleSide * mean) return false;
      round += length(g);
    }
    return round <= kHoleRound * mean;
  }

  // Closes hole h of three sides by a triangle running each side against its element,
  // given the surface ns of the element on it that lies nearest its plane (other: another
  // surface on the hole); false, adding nothing, where the triangle would fold over an
  // element on it (normals further apart than the check's limits).  It may stand across
  // them, as where one surface took a node that another body's edge holds 0.1 off it.
  bool closeHole(const Hole& h, int& ns, int& other) {
    if (h.sides.size() != 3) return false;
    // The element on side g runs from `from` to `to`.
    auto runs = [&](std::size_t g, int from, int to) { return (sides_[groupStart_[g]].dir > 0) == (from < to); };
    const int a = h.nodes[0], b = h.nodes[1], c = h.nodes[2];
    std::array<int, 3> tri{b, a, c};
    if (!runs(h.sides[0], a, b)) tri = {a, b, c};
    // Each side is run once each way where its element belongs to the first one's
    // connected part (another part is turned to the triangle's way by the next pass), or
    // the triangle folds over an element.
    const int part = part_[static_cast<std::size_t>(sides_[groupStart_[h.sides[0]]].elm)];
    for (int k = 0; k < 3; ++k) {
      const int p = tri[static_cast<std::size_t>(k)], q = tri[static_cast<std::size_t>((k + 1) % 3)];
      for (std::size_t g : h.sides) {
        const Side& x = sides_[groupStart_[g]];
        if (lowNode(x.key) == std::min(p, q) && highNode(x.key) == std::max(p, q) &&
            part_[static_cast<std::size_t>(x.elm)] == part && !runs(g, q, p))
          return false;
      }
    }
    const auto n = normalOf(m_, Elm{0, 3, {tri[0], tri[1], tri[2], 0}});
    int nearest = -1;
    double best = -2;
    std::array<double, 3> dots{};
    for (std::size_t k = 0; k < 3; ++k) {
      const int i = sides_[groupStart_[h.sides[k]]].elm;
      const auto ni = normalOf(m_, elms_[static_cast<std::size_t>(i)]);
      dots[k] = n[0] * ni[0] + n[1] * ni[1] + n[2] * ni[2];
      if (part_[static_cast<std::size_t>(i)] != part) dots[k] = std::fabs(dots[k]);
      if (dots[k] > best) best = dots[k], nearest = i;
    }
    ns = surfaceOf(nearest);
    other = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const int i = sides_[groupStart_[h.sides[k]]].elm;
      if (dots[k] < (surfaceOf(i) == ns ? kFoldCosInside : kFoldCosAcross)) return false;
      if (surfaceOf(i) != ns && other == 0) other = surfaceOf(i);
    }
    const ElmDsc& d = m_.nod.ELMDSC[elms_[static_cast<std::size_t>(nearest)].e];
    int status = 0;
    ADD_ELM_CHK(m_, tri.data(), ELM7_KIND(d), ELM7_PART(d), 3, 0, status);
    if (status != 0) return false;
    m_.nod.ELM[m_.ctl.NELEM].srf = ns;
    return true;
  }

  int surfaceOf(int i) const { return m_.nod.ELM[elms_[static_cast<std::size_t>(i)].e].srf; }
  int rankOf(int ns) const {
    auto it = rank_.find(ns);
    return it == rank_.end() ? 0 : it->second;
  }

  // Surface ns as the rules that choose the surface to give way see it; ownFaults: the
  // surfaces taken out in this step for faults among their own elements.
  soundness::FaultSurface faultSurface(int ns, int longerSides = 0, const std::set<int>& ownFaults = {}) const {
    const auto& lost = m_.lostSurfaces;
    const bool gone = ownFaults.count(ns) != 0 ||
                      std::any_of(lost.begin(), lost.end(), [ns](const LostSurface& x) { return x.surface == ns; });
    return {ns, rankOf(ns), gone, longerSides};
  }

  // The faults found in a step go to their surfaces (blame); found is emptied.  A surface
  // with a fault among its own elements is taken out for it, and its faults with others
  // go to it too.
  void settle(Found& found, std::map<int, Tally>& out) const {
    std::set<int> ownFaults;
    for (const auto& [elms, f] : found) {
      const int ns = surfaceOf(elms.front());
      if (std::all_of(elms.begin(), elms.end(), [&](int i) { return surfaceOf(i) == ns; })) ownFaults.insert(ns);
    }
    for (const auto& [elms, f] : found) blame(out, elms, f, ownFaults);
    found.clear();
  }

  // The fault goes to the surface among those of the elements that gives way to each of
  // the others (kGiveWayRules): one not meshed already, else the one meshed last.
  void blame(std::map<int, Tally>& out, const std::vector<int>& elms, Fault f, const std::set<int>& ownFaults) const {
    int culprit = surfaceOf(elms.front());
    for (int i : elms) {
      const int ns = surfaceOf(i);
      if (ns != culprit && soundness::givesWay(faultSurface(ns, 0, ownFaults), faultSurface(culprit, 0, ownFaults)))
        culprit = ns;
    }
    Tally& t = out[culprit];
    t.count[f] += 1;
    for (int i : elms)
      if (surfaceOf(i) != culprit && t.other[f] == 0) t.other[f] = surfaceOf(i);
  }

  Mesher& m_;
  std::map<int, int> rank_;
  std::vector<Elm> elms_;
  std::vector<Side> sides_;
  std::vector<std::size_t> groupStart_;
  std::vector<std::vector<std::size_t>> sideGroups_;
  std::vector<int> sign_;
  std::vector<int> part_;  // per element its connected part (an element of it)
  std::vector<std::pair<int, int>> conflicts_;
  std::vector<char> turned_;
  // Per side the surfaces taken out that had an element on it, with that element (its
  // nodes stay where they were until the check ends).
  std::map<std::uint64_t, std::vector<std::pair<int, Elm>>> takenOut_;
  // The same per free side that lay along a side of a surface given up for their gaps, with
  // that surface's element there; and, until it is taken out, per surface given up for gaps
  // the sides of the other along them.
  std::map<std::uint64_t, std::vector<std::pair<int, Elm>>> besideTakenOut_;
  std::map<int, std::vector<std::pair<std::uint64_t, Elm>>> gapSides_;
  SurfaceProjector projector_{m_};
  std::map<std::pair<int, int>, int> pieceFolds_;
  std::vector<int> foldedIds_;
};

// Names a surface with its faults ("SURFACE n: k <what>" lines), notes it lost for them and
// takes its elements out.
void dropSurface(Mesher& m, int ns, const std::vector<std::string>& faults) {
  std::string reason;
  for (const std::string& f : faults) {
    const std::size_t at = f.find_first_not_of(' ');
    reason += (reason.empty() ? "" : ";") + (at == std::string::npos ? f : f.substr(at));
  }
  SURFACE_LOST(m, ns, reason);
  for (const std::string& f : faults) SAY_LOST(m, ns, "SURFACE " + kestor::fmtI(ns, 5) + ":" + f);
  SAY_LOST(m, ns, "SKIP SURFACE " + kestor::fmtI(ns, 5) + " NOT MESHED", 60);
  for (int e = 1; e <= m.ctl.NELEM; ++e)
    if (m.nod.ELM[e].lbl != 0 && m.nod.ELM[e].srf == ns) DEL_ELM(m, e, 1);
}

// Nodes off their surface (soundness::offItsSurface), per surface: how many, and the
// farthest one's distance.  Only the nodes inside a surface's mesh are judged: those on
// its border come from its boundary lines, which may stand off it by the model's own
// gaps.  Each node is looked for first by Newton steps from the last one's (u, v), the
// surface's grid searched where those end off it; a node still off is looked for again
// from the (u, v) of each neighbour found on the surface (on a wavy surface the grid's
// nearest points can lead to a trough beside the node), and is off only where none of
// those finds it.
std::map<int, std::pair<int, double>> nodesOffSurfaces(Mesher& m) {
  // Per surface its elements' corners (the fourth 0 for a triangle).
  std::map<int, std::vector<std::array<int, 4>>> bySurface;
  for (int e = 1; e <= m.ctl.NELEM; ++e) {
    std::array<int, 4> c{0, 0, 0, 0};
    const int n = WRITTEN_CORNERS(m, e, c.data());
    if (n < 3) continue;
    if (n == 3) c[3] = 0;
    bySurface[m.nod.ELM[e].srf].push_back(c);
  }
  std::map<int, std::pair<int, double>> out;
  SurfaceProjector projector(m);
  struct Node {
    double side = 0;          // the longest side of the surface's elements at it
    std::set<int> neighbours;  // the other corners of those elements
    float uv[2] = {0, 0};
    float dist = 0;
  };
  for (const auto& [ns, elms] : bySurface) {
    std::map<std::uint64_t, int> sides;
    std::map<int, Node> nodes;
    for (const auto& c : elms) {
      const int n = c[3] == 0 ? 3 : 4;
      for (int k = 0; k < n; ++k) {
        const int a = c[static_cast<std::size_t>(k)], b = c[static_cast<std::size_t>((k + 1) % n)];
        for (int j = 0; j < n; ++j)
          if (c[static_cast<std::size_t>(j)] != a) nodes[a].neighbours.insert(c[static_cast<std::size_t>(j)]);
        if (a == b) continue;
        ++sides[(static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint64_t>(std::max(a, b))];
        const P3& p = m.nod.XYZ[a];
        const P3& q = m.nod.XYZ[b];
        const double l = std::sqrt(double(p[0] - q[0]) * (p[0] - q[0]) + double(p[1] - q[1]) * (p[1] - q[1]) +
                                   double(p[2] - q[2]) * (p[2] - q[2]));
        for (int x : {a, b}) nodes[x].side = std::max(nodes[x].side, l);
      }
    }
    std::set<int> border;
    for (const auto& [key, count] : sides)
      if (count != 2) border.insert({lowNode(key), highNode(key)});
    auto onIt = [](const Node& x) { return x.dist <= 0.01 * x.side; };
    // Every node measured, the border's too: they are starts for their neighbours.
    const float* last = nullptr;
    std::vector<int> off;
    for (auto& [id, x] : nodes) {
      float q[3];
      const bool found = last ? (x.uv[0] = last[0], x.uv[1] = last[1],
                                 projector.nearestFrom(ns, m.nod.XYZ[id].data(), float(0.01 * x.side), q, x.dist, x.uv))
                              : projector.nearest(ns, m.nod.XYZ[id].data(), q, x.dist, x.uv);
      if (!found) break;
      last = x.uv;
      if (border.count(id) == 0 && soundness::offItsSurface({x.dist, x.side})) off.push_back(id);
    }
    // Again from the neighbours on the surface, while that finds more of them.
    for (bool more = true; more && !off.empty();) {
      more = false;
      std::vector<int> still;
      for (int id : off) {
        Node& x = nodes[id];
        for (int k : x.neighbours) {
          const Node& y = nodes[k];
          if (!onIt(y)) continue;
          float q[3], uv[2] = {y.uv[0], y.uv[1]}, d = 0;
          if (projector.nearestFrom(ns, m.nod.XYZ[id].data(), 1e30f, q, d, uv) && d < x.dist)
            x.dist = d, x.uv[0] = uv[0], x.uv[1] = uv[1];
        }
        if (soundness::offItsSurface({x.dist, x.side})) {
          still.push_back(id);
        } else {
          more = true;
        }
      }
      off.swap(still);
    }
    for (int id : off) {
      auto& [count, farthest] = out[ns];
      ++count;
      farthest = std::max(farthest, double(nodes[id].dist));
    }
  }
  return out;
}

void reportTurned(Mesher& m, int turned) {
  if (turned > 0) MSGOUT(m, " ELEMENTS TURNED TO THE ORIENTATION OF THEIR NEIGHBOURS:" + ldInt(turned));
}

}  // namespace

int ORIENT_MESH(Mesher& m) {
  if (m.ctl.NELEM <= 0) return 0;
  Soundness check(m);
  check.orientAll();
  const int turned = check.turnedCount();
  reportTurned(m, turned);
  return turned;
}

std::vector<int> HOLES_INSIDE(Mesher& m, int lastOldNode) {
  std::vector<int> dropped;
  if (m.ctl.NELEM <= 0) return dropped;
  Soundness check(m);
  for (const auto& [ns, count] : check.freeSidesInside(lastOldNode)) {
    dropSurface(m, ns, {kestor::fmtI(count, 6) + " FREE EDGES INSIDE THE SURFACE"});
    dropped.push_back(ns);
  }
  return dropped;
}

SoundnessCounts SOUND_MESH(Mesher& m) {
  SoundnessCounts counts;
  if (m.ctl.NELEM <= 0) return counts;
  Soundness check(m);
  static const char* const kWhat[kFaults] = {" NON-MANIFOLD EDGES", " OVERLAPPING ELEMENT PAIRS",
                                             " ORIENTATION CONFLICTS", " GAPS AT SHARED EDGES",
                                             " HOLES BETWEEN SURFACES"};
  // The nodes of the surfaces taken out: the rims they leave are no small holes.
  std::set<int> rims;
  // Passes until no fault is left.  Each pass takes out at least one surface, so the
  // passes end; small holes are looked for once, in the mesh the other faults left, and
  // the triangles closing them are checked by the passes after.
  bool holesDone = false;
  auto passes = [&] {
    for (;;) {
      std::map<int, Tally> faulty = check.pass();
      if (faulty.empty() && !holesDone) {
        holesDone = true;
        const int closed = check.closeSmallHoles(rims, faulty);
        counts.holesClosed += closed;
        if (closed > 0 && faulty.empty()) continue;
      }
      if (faulty.empty()) break;
      for (const auto& [ns, t] : faulty) {
        std::vector<std::string> lines;
        for (int f = 0; f < kFaults; ++f) {
          if (t.count[f] == 0) continue;
          std::string line = kestor::fmtI(t.count[f], 6) + kWhat[f];
          if (t.other[f] != 0) line += " WITH SURFACE " + kestor::fmtI(t.other[f], 5);
          lines.push_back(line);
        }
        for (int e = 1; e <= m.ctl.NELEM; ++e) {
          int c[4];
          if (m.nod.ELM[e].srf != ns) continue;
          for (int k = 0, n = WRITTEN_CORNERS(m, e, c); k < n; ++k) rims.insert(c[k]);
        }
        check.noteTakenOut(ns);
        dropSurface(m, ns, lines);
        ++counts.surfacesDropped;
      }
    }
  };
  passes();
  if (counts.holesClosed > 0) MSGOUT(m, " SMALL HOLES CLOSED BETWEEN SURFACES:" + ldInt(counts.holesClosed));
  // A surface of the model that folds back over itself is meshed as it is, and named: the
  // fold is a fault of the model the engineer must know of.
  for (const auto& [pair, count] : check.pieceFolds()) {
    const std::string line = "SURFACE " + kestor::fmtI(pair.second, 5) + " FOLDS BACK ONTO SURFACE " +
                             kestor::fmtI(pair.first, 5) + ", BOTH OF SURFACE " +
                             kestor::fmtI(m.srf.SURF[pair.first][11], 1) + " OF THE MODEL: IT FOLDS OVER ITSELF," +
                             kestor::fmtI(count, 6) + " ELEMENT PAIRS LIE ON EACH OTHER";
    MSGOUT(m, line);
    // On the console also where the messages are not echoed there.
    if (m.nod.ECHO != 1) conLine(m, line);
    ++counts.foldsNamed;
  }
  // Of two faces on one place one is written, the other named.  The copies kept need not
  // be of one body: where
  // the face is given in pieces, one piece can keep the copy of one body and the next the
  // copy of the other, turned the other way.  The mesh as written is checked again, and
  // each connected part turned to one orientation.
  const int leftOut = LEAVE_OUT_TWINS(m);
  if (leftOut > 0) passes();
  // Last, every node inside a surface's mesh lies on the surface.
  const auto off = nodesOffSurfaces(m);
  for (const auto& [ns, o] : off) {
    char line[96];
    std::snprintf(line, sizeof line, "%6d NODES OFF THE SURFACE (UP TO %.4g)", o.first, o.second);
    check.noteTakenOut(ns);
    dropSurface(m, ns, {line});
    ++counts.surfacesDropped;
  }
  if (!off.empty()) passes();
  counts.turned = check.turnedCount();
  reportTurned(m, counts.turned);
  // Nodes of the elements taken out go with them.
  if (counts.surfacesDropped > 0 || leftOut > 0) COMPRESS_NODES(m, 1, 1);
  return counts;
}

}  // namespace pellum
