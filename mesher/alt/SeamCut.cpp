#include "alt/SeamCut.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// Samples of the seam's length and of a side's collapse to a point.
constexpr int kSeamSamples = 200;
constexpr int kSideSamples = 9;

// One node of a loop in (a, b): a along the closed direction, b across it.
struct LoopNode {
  int node;
  float a, b;
};

// The closed direction's parameter and the other of (u, v), and back.
struct Axes {
  bool alongV;  // the surface is closed in v
  float a(float u, float v) const { return alongV ? v : u; }
  float b(float u, float v) const { return alongV ? u : v; }
  void point(const SurfaceHandles& h, float a, float b, float* p) const {
    if (alongV) h.point(b, a, p);
    else h.point(a, b, p);
  }
};

// The change of a along one side, taken across the seam when shorter that way.
float wrapped(float da, float period) {
  if (da > 0.5f * period) return da - period;
  if (da < -0.5f * period) return da + period;
  return da;
}

// How often loop [first, end) runs round the closed direction (its last node repeats its first).
int winding(const std::vector<LoopNode>& l, float period) {
  float total = 0;
  for (std::size_t k = 0; k + 1 < l.size(); ++k) total += wrapped(l[k + 1].a - l[k].a, period);
  return static_cast<int>(std::lround(total / period));
}

// Whether the side b = at collapses to one point (a pole); its point.
bool isPole(const SurfaceHandles& h, const Axes& ax, float a0, float a1, float at, float tol, float* pole) {
  ax.point(h, a0, at, pole);
  for (int k = 1; k < kSideSamples; ++k) {
    float p[3];
    ax.point(h, a0 + (a1 - a0) * static_cast<float>(k) / (kSideSamples - 1), at, p);
    if (v3::distance(p, pole) > tol) return false;
  }
  return true;
}

// Parameters b between from and to (both left out) spaced by about size along the iso-line a.
std::vector<float> seamSpacing(const SurfaceHandles& h, const Axes& ax, float a, float from, float to, float size) {
  std::vector<float> b(kSeamSamples + 1), length(kSeamSamples + 1, 0.0f);
  float previous[3];
  for (int k = 0; k <= kSeamSamples; ++k) {
    b[static_cast<std::size_t>(k)] = from + (to - from) * static_cast<float>(k) / kSeamSamples;
    float p[3];
    ax.point(h, a, b[static_cast<std::size_t>(k)], p);
    if (k > 0) length[static_cast<std::size_t>(k)] = length[static_cast<std::size_t>(k - 1)] + v3::distance(p, previous);
    std::copy_n(p, 3, previous);
  }
  const float total = length.back();
  const int pieces = std::max(1, static_cast<int>(std::lround(total / size)));
  std::vector<float> out;
  std::size_t k = 0;
  for (int i = 1; i < pieces; ++i) {
    const float want = total * static_cast<float>(i) / static_cast<float>(pieces);
    while (k + 1 < length.size() && length[k + 1] < want) ++k;
    const float span = length[k + 1] - length[k];
    const float t = span > 0 ? (want - length[k]) / span : 0.0f;
    out.push_back(b[k] + t * (b[k + 1] - b[k]));
  }
  return out;
}

// The winding loop cut at its node on the seam and closed along the seam to the pole at
// b = bp; false when it cannot be.
bool cutLoop(const SurfaceHandles& h, const Axes& ax, const AddNodeChk& addNode, float size, float a0, float a1,
             float bp, const float* pole, std::vector<LoopNode>& l) {
  const float period = a1 - a0, tol = 0.001f * period;
  const int w = winding(l, period);
  // A rim node on the seam, where the loop is cut open.
  std::size_t s = l.size();
  for (std::size_t k = 0; k + 1 < l.size() && s == l.size(); ++k)
    if (std::fabs(l[k].a - a0) < tol || std::fabs(l[k].a - a1) < tol) s = k;
  if (s == l.size()) return false;
  const std::size_t n = l.size() - 1;  // distinct entries
  std::vector<LoopNode> out;
  float a = w > 0 ? a0 : a1;
  for (std::size_t i = 0; i <= n; ++i) {
    LoopNode e = l[(s + i) % n];
    if (i > 0) a += wrapped(e.a - out.back().a, period);
    if (a < a0 - tol || a > a1 + tol) return false;  // the rim comes back across the seam
    out.push_back(e);
    out.back().a = std::clamp(a, a0, a1);
  }
  // The last entry is the cut node again, on the other side of the seam.
  const float aStart = out.front().a, aEnd = out.back().a, bSeam = out.front().b;
  if (std::fabs(std::fabs(aEnd - aStart) - period) > tol) return false;
  const std::vector<float> seam = seamSpacing(h, ax, aStart, bSeam, bp, size);
  std::vector<int> ids;
  for (const float b : seam) {
    float p[3];
    ax.point(h, aStart, b, p);
    int id = 0, status = 0;
    addNode(p, id, status);
    if (status != 0) return false;
    ids.push_back(id);
  }
  int poleId = 0, status = 0;
  addNode(pole, poleId, status);
  if (status != 0) return false;
  for (std::size_t k = 0; k < seam.size(); ++k) out.push_back({ids[k], aEnd, seam[k]});
  out.push_back({poleId, aEnd, bp});
  for (std::size_t k = seam.size(); k-- > 0;) out.push_back({ids[k], aStart, seam[k]});
  out.push_back(out.front());
  l = std::move(out);
  return true;
}

}  // namespace

SeamCut cut_loops_at_seam(const SurfaceHandles& h, const BoundarySurface& s, const AddNodeChk& addNode,
                          float size, BoundaryLoops& loops) {
  for (const bool alongV : {false, true}) {
    if (!(alongV ? s.closedV : s.closedU) || !h.point) continue;
    const Axes ax{alongV};
    const float a0 = alongV ? s.v0 : s.u0, a1 = alongV ? s.v1 : s.u1;
    const float b0 = alongV ? s.u0 : s.v0, b1 = alongV ? s.u1 : s.v1;
    if (!(a1 > a0)) continue;
    // The loops in (a, b), and which of them run round the surface.
    std::vector<std::vector<LoopNode>> split;
    std::vector<std::size_t> winders;
    std::size_t first = 0;
    for (const int end : loops.ends) {
      std::vector<LoopNode> l;
      for (std::size_t k = first; k < static_cast<std::size_t>(end); ++k)
        l.push_back({loops.nodes[k], ax.a(loops.u[k], loops.v[k]), ax.b(loops.u[k], loops.v[k])});
      if (l.size() > 2 && winding(l, a1 - a0) != 0) winders.push_back(split.size());
      split.push_back(std::move(l));
      first = static_cast<std::size_t>(end);
    }
    if (winders.empty()) continue;
    if (winders.size() != 1) return SeamCut::Refused;
    // The region runs from the winding loop to the one side that is a pole within the
    // trimmed box (a dome on a whole sphere has a pole at either end).
    const float tol = std::max(0.001f, 0.001f * size), tb = 0.001f * (b1 - b0);
    const float boxMin = alongV ? s.umin : s.vmin, boxMax = alongV ? s.umax : s.vmax;
    float p0[3], p1[3];
    const bool pole0 = b0 >= boxMin - tb && b0 <= boxMax + tb && isPole(h, ax, a0, a1, b0, tol, p0);
    const bool pole1 = b1 >= boxMin - tb && b1 <= boxMax + tb && isPole(h, ax, a0, a1, b1, tol, p1);
    if (pole0 == pole1) return SeamCut::Refused;
    std::vector<LoopNode>& l = split[winders.front()];
    if (!cutLoop(h, ax, addNode, size, a0, a1, pole0 ? b0 : b1, pole0 ? p0 : p1, l)) return SeamCut::Refused;
    // Counter-clockwise in (u, v), as the boundary stage hands outer loops on.
    double area = 0;
    for (std::size_t k = 0; k + 1 < l.size(); ++k) area += double(l[k].a) * l[k + 1].b - double(l[k + 1].a) * l[k].b;
    if ((area < 0) != alongV) std::reverse(l.begin(), l.end());
    loops.ends.clear(), loops.nodes.clear(), loops.u.clear(), loops.v.clear();
    for (const auto& loop : split) {
      for (const LoopNode& e : loop) {
        loops.nodes.push_back(e.node);
        loops.u.push_back(alongV ? e.b : e.a);
        loops.v.push_back(alongV ? e.a : e.b);
      }
      loops.ends.push_back(static_cast<int>(loops.nodes.size()));
    }
    return SeamCut::Cut;
  }
  return SeamCut::None;
}

}  // namespace pellum::alt
