#include "results/BlankOutline.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

#include "OutlineCrossing.h"
#include "element/Shape.h"

namespace kolvex {

namespace {

// One side of the outline between two perimeter nodes of an element.
struct OutlineSide {
  int element = 0;
  int from = 0, to = 0;  // nodes
};

// A loop of the outline in its order round, and whether it closes.
struct OutlineLoop {
  std::vector<OutlineSide> sides;
  bool closed = true;
};

// The perimeter nodes of a free side from its first corner to its second.
std::vector<int> sideNodes(const Solver& s, const FreeSide& f) {
  const ElementType& t = element_type(s.ltype(f.iel));
  std::vector<int> nodes;
  for (int j = f.k1;; j = j == t.nperim ? 1 : j + 1) {
    const int p = std::abs(s.lnods(j, f.iel));
    if (p >= 1 && p <= s.npoin) nodes.push_back(p);
    if (j == f.k2 || nodes.size() > static_cast<std::size_t>(t.nperim)) break;
  }
  return nodes;
}

// The free sides in loops: each side goes on with a free side that starts at
// its end node, the one the side table links to where that is still free.
// Where no side goes on (a node where more free sides end than start) the
// chain stays open.
std::vector<OutlineLoop> loopsOf(const Solver& s) {
  const std::size_t count = s.fside.size();
  std::multimap<int, std::size_t> startingAt;
  for (std::size_t i = 0; i < count; ++i) startingAt.emplace(s.fside[i].nfrom, i);
  std::vector<char> taken(count, 0);
  const auto take = [&](std::size_t i) {
    taken[i] = 1;
    auto range = startingAt.equal_range(s.fside[i].nfrom);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == i) {
        startingAt.erase(it);
        break;
      }
    }
  };
  std::vector<OutlineLoop> loops;
  for (std::size_t first = 0; first < count; ++first) {
    if (taken[first]) continue;
    OutlineLoop loop;
    std::size_t i = first;
    for (;;) {
      take(i);
      const FreeSide& f = s.fside[i];
      const std::vector<int> nodes = sideNodes(s, f);
      for (std::size_t n = 0; n + 1 < nodes.size(); ++n) loop.sides.push_back({f.iel, nodes[n], nodes[n + 1]});
      if (f.nto == s.fside[first].nfrom && (f.next <= 0 || static_cast<std::size_t>(f.next - 1) == first ||
                                            startingAt.find(f.nto) == startingAt.end()))
        break;
      std::size_t after = count;
      if (f.next > 0 && static_cast<std::size_t>(f.next) <= count && !taken[static_cast<std::size_t>(f.next - 1)] &&
          s.fside[static_cast<std::size_t>(f.next - 1)].nfrom == f.nto)
        after = static_cast<std::size_t>(f.next - 1);
      else if (const auto it = startingAt.find(f.nto); it != startingAt.end())
        after = it->second;
      if (after == count) {
        loop.closed = false;
        break;
      }
      i = after;
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

double signedArea(const std::vector<PolygonVertex>& points) {
  double twice = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PolygonVertex &a = points[i], &b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

std::string number(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Where a loop crosses itself, in words: which outline, near which node, where
// in the blank and between which elements.
struct Place {
  std::string outline;  // "its outer outline", "the outline of a hole in it"
  std::string words;    // "near node ... cross)"
};

Place placeOf(const Solver& s, const OutlineLoop& loop, bool outer, const OutlineOverlap& o) {
  const OutlineSide& a = loop.sides[static_cast<std::size_t>(o.first)];
  const OutlineSide& b = loop.sides[static_cast<std::size_t>(o.second)];
  // The end node of the two sides nearest the crossing.
  int near = a.from;
  double best = -1.0;
  for (const int p : {a.from, a.to, b.from, b.to}) {
    const double d = std::hypot(s.cflat(1, p) - o.at.x, s.cflat(2, p) - o.at.y);
    if (best < 0.0 || d < best) {
      best = d;
      near = p;
    }
  }
  const auto element = [&](int e) { return std::to_string(s.elmlab.allocated() ? s.elmlab(e) : e); };
  const auto node = [&](int p) { return std::to_string(s.nodlab.allocated() ? s.nodlab(p) : p); };
  return {outer ? "its outer outline" : "the outline of a hole in it",
          "near node " + node(near) + " (at x " + number("%.4g", o.at.x) + ", y " + number("%.4g", o.at.y) +
              " in the blank, where sides of elements " + element(a.element) + " and " + element(b.element) +
              " cross)"};
}

// How far the outline runs over the blank there, and along how long a region:
// " by 0.04948 in. along 2.008 in." (a loop too tangled to measure: nothing).
std::string reach(const OutlineOverlap& o) {
  if (!std::isfinite(o.depth)) return "";
  return " by " + number("%.4g", o.depth) + " in. along " + number("%.4g", o.length) + " in.";
}

}  // namespace

BlankOutlineJudgement judge_blank_outline(const Solver& s) {
  BlankOutlineJudgement judged;
  try {
    const std::vector<OutlineLoop> loops = loopsOf(s);
    std::vector<std::vector<PolygonVertex>> points(loops.size());
    std::vector<double> area(loops.size(), 0.0);
    for (std::size_t l = 0; l < loops.size(); ++l) {
      for (const OutlineSide& side : loops[l].sides) {
        const PolygonVertex p(s.cflat(1, side.from), s.cflat(2, side.from));
        // A position that is no number is no blank's; the volume check takes it.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return judged;
        points[l].push_back(p);
      }
      if (!loops[l].closed && !loops[l].sides.empty())
        points[l].push_back(PolygonVertex(s.cflat(1, loops[l].sides.back().to), s.cflat(2, loops[l].sides.back().to)));
      area[l] = signedArea(points[l]);
    }
    // The outer outline is the loop of the largest area; the others go round
    // holes, the other way round.
    std::size_t outer = 0;
    for (std::size_t l = 1; l < loops.size(); ++l) {
      if (std::fabs(area[l]) > std::fabs(area[outer])) outer = l;
    }
    const bool counterclockwise = loops.empty() || area[outer] >= 0.0;
    // The worst overlap of all loops, and how many there are.
    std::size_t deepestLoop = 0, overlaps = 0;
    OutlineOverlap deepest;
    bool found = false;
    for (std::size_t l = 0; l < loops.size(); ++l) {
      const LoopWay way = !loops[l].closed                     ? LoopWay::Own
                          : (l == outer) == counterclockwise ? LoopWay::Counterclockwise
                                                             : LoopWay::Clockwise;
      const LoopCrossing c =
          JudgeLoopCrossing(points[l], way, loops[l].closed ? LoopEnds::Closed : LoopEnds::Open);
      overlaps += c.overlaps.size();
      if (c.overlaps.empty()) continue;
      const OutlineOverlap& o = c.overlaps.front();
      if (!found || Worse(o, deepest)) {
        deepest = o;
        deepestLoop = l;
        found = true;
      }
    }
    if (!found) return judged;
    const Place place = placeOf(s, loops[deepestLoop], deepestLoop == outer, deepest);
    if (overlapKind(deepest) == OverlapKind::Fold) {
      judged.state = BlankOutlineJudgement::State::Folded;
      judged.words = "The developed blank is wrong: " + place.outline + " crosses itself " + place.words +
                     reach(deepest) +
                     ", so that the blank lies over itself there, as where the part folds back over a bend or the "
                     "edges of a slit come to overlap; develop the folded-back portion on its own, tip the part so "
                     "that no portion of it folds back over another, or cut the slit wider; the result is not "
                     "written";
      return judged;
    }
    judged.state = BlankOutlineJudgement::State::Pinched;
    judged.words = kPinchedOutline + place.outline + " crosses itself " + place.words + reach(deepest) +
                   ", as where the edges of a slit or of a hole come to lie on each other; edges that pass each "
                   "other by less than a tenth of the length along which they lie over each other, or by less than "
                   "a thousandth of the outline's size (" + number("%.4g", deepest.extent) +
                   " in.), are within the development's approximation, and the blank is taken as developed";
    if (overlaps > 1)
      judged.words += " (it crosses itself so in " + std::to_string(overlaps) +
                      " places, the others less deep against their length)";
    return judged;
  } catch (const std::bad_alloc&) {
    judged.state = BlankOutlineJudgement::State::Folded;
    judged.words =
        "The developed blank's outline could not be checked against itself: memory ran out; the result is not "
        "written";
    return judged;
  }
}

}  // namespace kolvex
