/*
 * Decides which oddities of a mesh are kept and which surface of a fault gives way, by small
 * predicates over the plain structs of the header. keptEdgeRule, keptFoldRule and noGapRule walk
 * their tables and return the first entry that holds, or null, so the order of a table settles
 * which rule is returned, not whether one is. givesWay instead asks each rule in both directions
 * before it goes on. faceGivenTwice runs the edge table again on a completed copy of its edge. No
 * state is kept between calls.
 */
#include "run/MeshSoundnessRules.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>

namespace pellum::soundness {

namespace {

// An even number of entries, no surface twice.
bool oneOfEachEven(std::vector<int> surfaces) {
  std::sort(surfaces.begin(), surfaces.end());
  // Sorting puts equal numbers side by side, which adjacent_find needs: {3,8,5,9} passes,
  // {3,5,9,5} does not. An empty list passes too.
  return surfaces.size() % 2 == 0 && std::adjacent_find(surfaces.begin(), surfaces.end()) == surfaces.end();
}

// Elements per surface on the edge.
std::map<int, int> heldBySurface(const EdgeElements& e) {
  std::map<int, int> held;
  for (int s : e.surfaces) ++held[s];
  return held;
}

// Elements i and j of two surfaces lie on each other.
bool onEachOther(const EdgeElements& e, std::size_t i, std::size_t j) {
  const auto& a = e.away[i];
  const auto& b = e.away[j];
  // Both directions are unit vectors, so the sum is the cosine between them. Elements of one
  // surface are refused, so an element cannot be its own partner when i equals j.
  return e.surfaces[j] != e.surfaces[i] && a[0] * b[0] + a[1] * b[1] + a[2] * b[2] > kFaceOnFaceCos;
}

// Every surface holds `count` elements of the edge, and there are two surfaces or more
// whose directions across it are known.
bool eachHolds(const EdgeElements& e, int count) {
  const std::map<int, int> held = heldBySurface(e);
  // The size test comes before any use of away, which may be empty; onEachOther indexes it without
  // a check.
  if (held.size() < 2 || e.away.size() != e.surfaces.size()) return false;
  for (const auto& h : held)
    if (h.second != count) return false;
  return true;
}

}  // namespace

bool bodiesMeet(const EdgeElements& e) { return oneOfEachEven(e.surfaces); }

bool facesAlike(const EdgeElements& e) {
  if (!eachHolds(e, 2)) return false;
  for (std::size_t i = 0; i < e.surfaces.size(); ++i) {
    bool partner = false;
    for (std::size_t j = 0; j < e.surfaces.size() && !partner; ++j) partner = onEachOther(e, i, j);
    if (!partner) return false;
  }
  return true;
}

bool doubledFace(const EdgeElements& e) {
  if (!eachHolds(e, 1)) return false;
  // Sheets: each element joined to those lying on it.
  const std::size_t n = e.surfaces.size();
  // A union-find forest: an entry that points to itself is the root of its sheet.
  std::vector<std::size_t> sheet(n);
  for (std::size_t i = 0; i < n; ++i) sheet[i] = i;
  auto root = [&](std::size_t i) {
    while (sheet[i] != i) i = sheet[i];
    return i;
  };
  // Joining roots makes the relation run through chains: with directions at 0, 20 and 40 degrees
  // the outer two are too far apart to match (cosine 0.77), yet the middle one (0.94 to each) puts
  // all three in one sheet.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (onEachOther(e, i, j)) sheet[root(j)] = root(i);
  std::set<std::size_t> sheets;
  for (std::size_t i = 0; i < n; ++i) sheets.insert(root(i));
  return sheets.size() == 2;
}

bool bodiesMetBefore(const EdgeElements& e) {
  if (e.takenOut.empty()) return false;
  std::vector<int> surfaces = e.surfaces;
  // Surfaces {4,7,9} with 2 taken out count as four again and pass; a surface that is in both
  // lists makes a duplicate and fails.
  surfaces.insert(surfaces.end(), e.takenOut.begin(), e.takenOut.end());
  return oneOfEachEven(std::move(surfaces));
}

bool faceGivenTwice(const EdgeElements& e) {
  auto on = [&](int s) { return std::find(e.surfaces.begin(), e.surfaces.end(), s) != e.surfaces.end(); };
  // Elements on the edge with the copies counted once.
  std::size_t once = e.surfaces.size();
  EdgeElements given = e;
  const bool known = e.away.size() == e.surfaces.size();
  for (const auto& [a, b] : e.twins) {
    if (on(a) && on(b)) {
      // Both copies are here, so b's elements are uncounted: {3,5,8} with twins (3,5) leaves two.
      once -= static_cast<std::size_t>(std::count(e.surfaces.begin(), e.surfaces.end(), b));
    } else if (on(a) != on(b)) {
      const int there = on(a) ? a : b;
      // Only one copy is here, so the other is added with the direction of the first element of
      // its twin: {3,5,8} with twins (8,9) becomes {3,5,8,9}, which bodiesMeet accepts. Adding to
      // both lists keeps them the same length, as eachHolds demands.
      given.surfaces.push_back(on(a) ? b : a);
      if (known)
        given.away.push_back(e.away[static_cast<std::size_t>(std::find(e.surfaces.begin(), e.surfaces.end(), there) -
                                                             e.surfaces.begin())]);
    }
  }
  // The first test demands that a copy was really uncounted; without it an edge of two elements
  // with no twins would pass.
  if (once < e.surfaces.size() && once <= 2) return true;
  if (given.surfaces.size() == e.surfaces.size()) return false;
  // Skipping this rule itself leaves the completed edge to the other rules alone.
  for (const KeptEdgeRule& r : kKeptEdgeRules)
    if (r.holds != faceGivenTwice && r.holds(given)) return true;
  return false;
}

const KeptEdgeRule* keptEdgeRule(const EdgeElements& e) {
  for (const KeptEdgeRule& r : kKeptEdgeRules)
    if (r.holds(e)) return &r;
  return nullptr;
}

bool notMeshedAlready(const FaultSurface& a, const FaultSurface& b) { return a.notMeshed && !b.notMeshed; }

// Cross-multiplied to stay in integers: 7 against 5 holds (35 > 30), 6 against 5 does not (30 >
// 30), and 0 against 0 leaves the choice to the next rule.
bool fewerNodesAlong(const FaultSurface& a, const FaultSurface& b) { return 5 * a.longerSides > 6 * b.longerSides; }

bool meshedLater(const FaultSurface& a, const FaultSurface& b) {
  return a.rank > b.rank || (a.rank == b.rank && a.surface > b.surface);
}

const GiveWayRule* givesWay(const FaultSurface& a, const FaultSurface& b) {
  // A rule that favours b ends the search: if b is not meshed and a is, the answer is null even
  // where a was meshed later.
  for (const GiveWayRule& r : kGiveWayRules) {
    if (r.holds(a, b)) return &r;
    if (r.holds(b, a)) return nullptr;
  }
  return nullptr;
}

bool surfaceFoldsBetweenPieces(const FoldedPieces& p) {
  if (p.surfaces[0] == p.surfaces[1] || p.modelIds[0] == 0 || p.modelIds[0] != p.modelIds[1]) return false;
  const double a = p.facing[0], b = p.facing[1];
  // The signs must agree, so 0.95 with -0.95 fails, and an unknown facing of 0 fails both halves.
  return (a >= kFacingCos && b >= kFacingCos) || (a <= -kFacingCos && b <= -kFacingCos);
}

bool layersOfOneFold(const FoldedPieces& p) {
  if (p.surfaces[0] == p.surfaces[1] || p.modelIds[0] == 0 || p.modelIds[0] != p.modelIds[1] || !p.foldedModelIds)
    return false;
  const auto& folded = *p.foldedModelIds;
  // The list must already hold the ids found through surfaceFoldsBetweenPieces; a null list was
  // refused above.
  return std::find(folded.begin(), folded.end(), p.modelIds[0]) != folded.end();
}

const KeptFoldRule* keptFoldRule(const FoldedPieces& p) {
  for (const KeptFoldRule& r : kKeptFoldRules)
    if (r.holds(p)) return &r;
  return nullptr;
}

bool rimOfSurfaceTakenOut(const FreeSide& f, const FreeSide& g) {
  // Surface ns had an element on side a reaching towards side b.
  auto towards = [](const FreeSide& a, const FreeSide& b, int ns) {
    for (const auto& [taken, away] : a.takenOut) {
      double d = 0;
      for (int k = 0; k < 3; ++k) d += away[k] * (b.middle[k] - a.middle[k]);
      // Only the sign of d counts, and the same surface must pass from both sides: with f at x = 0
      // reaching +x and g at x = 2 reaching -x, d is 2 each way.
      if (taken == ns && d > 0) return true;
    }
    return false;
  };
  for (const auto& t : f.takenOut)
    if (towards(f, g, t.first) && towards(g, f, t.first)) return true;
  return false;
}

bool bordersOfAWedge(const FreeSide& f, const FreeSide& g) {
  // The test on part keeps two sides with the default -1 from matching; normals are comparable
  // only within one part.
  return f.part >= 0 && f.part == g.part && f.normal[0] * g.normal[0] + f.normal[1] * g.normal[1] + f.normal[2] * g.normal[2] < 0;
}

bool bordersOfOneElement(const FreeSide& f, const FreeSide& g) {
  auto reachesTo = [](const FreeSide& a, const FreeSide& b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += a.inward[k] * (b.middle[k] - a.middle[k]);
    // Only the distance along inward counts: with a reach of 2, b must lie at least 1 that way. A
    // reach of 0 never holds.
    return a.reach > 0 && d >= 0.5 * a.reach;
  };
  return reachesTo(f, g) || reachesTo(g, f);
}

bool sheetOnAFoldsLayer(const FreeSide& f, const FreeSide& g) {
  return (f.layerOfAFold || g.layerOfAFold) &&
         f.inward[0] * g.inward[0] + f.inward[1] * g.inward[1] + f.inward[2] * g.inward[2] > kFaceOnFaceCos;
}

const NoGapRule* noGapRule(const FreeSide& f, const FreeSide& g) {
  for (const NoGapRule& r : kNoGapRules)
    if (r.holds(f, g)) return &r;
  return nullptr;
}

// Equal lengths still count as on the surface: with a longest side of 4, a distance of 4 passes
// and 4.1 is off.
bool offItsSurface(const NodeOnSurface& n) { return n.longestSide > 0 && n.distance > n.longestSide; }

}  // namespace pellum::soundness
