#include "results/BlankOutline.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "OutlineCrossing.h"
#include "element/Shape.h"

namespace kolvex {

namespace {

// One side of the outline between two perimeter nodes of an element.
struct OutlineSide {
  int element = 0;
  int from = 0, to = 0;  // nodes
  int loop = 0;          // the loop of its free side
};

// The free sides in loops: each side's loop (0-based) and each loop's signed
// area at the flat positions; a side follows the one whose end node it starts from.
std::vector<int> loopsOf(const Solver& s, std::vector<double>& area) {
  const std::size_t count = s.fside.size();
  std::vector<int> loop(count, -1);
  for (std::size_t i = 0; i < count; ++i) {
    if (loop[i] >= 0) continue;
    const int id = static_cast<int>(area.size());
    double twice = 0.0;
    for (std::size_t k = i; k < count && loop[k] < 0;) {
      loop[k] = id;
      const FreeSide& f = s.fside[k];
      twice += s.cflat(1, f.nfrom) * s.cflat(2, f.nto) - s.cflat(1, f.nto) * s.cflat(2, f.nfrom);
      if (f.next <= 0) break;
      k = static_cast<std::size_t>(f.next - 1);
    }
    area.push_back(0.5 * twice);
  }
  return loop;
}

std::string coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

}  // namespace

std::string crossed_outline(const Solver& s) {
  std::vector<OutlineSide> sides;
  std::vector<PolygonVertex> ends;
  std::vector<double> area;
  try {
    const std::vector<int> loop = loopsOf(s, area);
    for (std::size_t i = 0; i < s.fside.size(); ++i) {
      const FreeSide& f = s.fside[i];
      const ElementType& t = element_type(s.ltype(f.iel));
      // The perimeter nodes from the side's first corner to its second.
      std::vector<int> nodes;
      for (int j = f.k1;; j = j == t.nperim ? 1 : j + 1) {
        const int p = std::abs(s.lnods(j, f.iel));
        if (p >= 1 && p <= s.npoin) nodes.push_back(p);
        if (j == f.k2 || nodes.size() > static_cast<std::size_t>(t.nperim)) break;
      }
      for (std::size_t n = 0; n + 1 < nodes.size(); ++n) {
        sides.push_back({f.iel, nodes[n], nodes[n + 1], loop[i]});
        ends.emplace_back(s.cflat(1, nodes[n]), s.cflat(2, nodes[n]));
        ends.emplace_back(s.cflat(1, nodes[n + 1]), s.cflat(2, nodes[n + 1]));
      }
    }
    for (const PolygonVertex& p : ends) {
      // A position that is no number is no blank's; the volume check takes it.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    }
    // Each loop against itself: a loop that crosses another is no fold of one
    // sheet but pieces not joined to each other (a seam whose nodes are not
    // shared, parts that share no node), which the mesh check names.
    // The sides of each loop, gathered once (a mesh of many pieces has as many loops).
    std::vector<std::vector<std::size_t>> ofLoop(area.size());
    for (std::size_t k = 0; k < sides.size(); ++k) ofLoop[static_cast<std::size_t>(sides[k].loop)].push_back(k);
    SegmentCrossing c;
    std::size_t first = 0;
    for (std::size_t l = 0; l < ofLoop.size() && c.first < 0; ++l) {
      const std::vector<std::size_t>& index = ofLoop[l];
      std::vector<PolygonVertex> own;
      own.reserve(2 * index.size());
      for (const std::size_t k : index) {
        own.push_back(ends[2 * k]);
        own.push_back(ends[2 * k + 1]);
      }
      c = FindSegmentCrossing(own);
      if (c.first >= 0) {
        first = index[static_cast<std::size_t>(c.first)];
        c.second = static_cast<int>(index[static_cast<std::size_t>(c.second)]);
      }
    }
    if (c.first < 0) return {};
    const OutlineSide& a = sides[first];
    const OutlineSide& b = sides[static_cast<std::size_t>(c.second)];
    // The end node of the two sides nearest the crossing.
    int near = a.from;
    double best = -1.0;
    for (const int p : {a.from, a.to, b.from, b.to}) {
      const double d = std::hypot(s.cflat(1, p) - c.at.x, s.cflat(2, p) - c.at.y);
      if (best < 0.0 || d < best) {
        best = d;
        near = p;
      }
    }
    // The outer outline is the loop of the largest area; the others go round holes.
    std::size_t outer = 0;
    for (std::size_t l = 1; l < area.size(); ++l) {
      if (std::fabs(area[l]) > std::fabs(area[outer])) outer = l;
    }
    const auto isOuter = [&](int l) { return static_cast<std::size_t>(l) == outer; };
    const std::string which =
        isOuter(a.loop) ? "its outer outline crosses itself" : "the outline of a hole in it crosses itself";
    const auto element = [&](int e) { return std::to_string(s.elmlab.allocated() ? s.elmlab(e) : e); };
    const auto node = [&](int p) { return std::to_string(s.nodlab.allocated() ? s.nodlab(p) : p); };
    return "The developed blank is wrong: " + which + " near node " + node(near) +
           " (at x " + coordinate(c.at.x) + ", y " + coordinate(c.at.y) + " in the blank, where sides of elements " +
           element(a.element) + " and " + element(b.element) +
           " cross), so that the blank lies over itself there, as where the part folds back over a bend or the "
           "edges of a slit come to overlap; develop the folded-back portion on its own, tip the part so that no "
           "portion of it folds back over another, or cut the slit wider; the result is not written";
  } catch (const std::bad_alloc&) {
    return "The developed blank's outline could not be checked against itself: memory ran out; the result is not "
           "written";
  }
}

}  // namespace kolvex
