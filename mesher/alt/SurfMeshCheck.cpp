#include "alt/SurfMeshCheck.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// An element counts as turned over when its normal lies within 60 degrees of Su x Sv: a
// coarse element across a narrow feature may stand across its surface, but it does not
// face the other way.
constexpr float kTurnedCosine = 0.5f;

// Samples per direction of the parameter box, the start of a projection that no placed
// neighbour gives.
constexpr int kSamples = 24;

struct Uv {
  float u, v;
};

struct Sample {
  Uv at;
  float p[3];
};

std::vector<Sample> sampleBox(const SurfaceHandles& h) {
  std::vector<Sample> out;
  const NurbsSurface& s = *h.shape;
  for (int i = 0; i <= kSamples; ++i)
    for (int j = 0; j <= kSamples; ++j) {
      Sample a{};
      a.at.u = s.umin + (s.umax - s.umin) * static_cast<float>(i) / kSamples;
      a.at.v = s.vmin + (s.vmax - s.vmin) * static_cast<float>(j) / kSamples;
      float su[3], sv[3];
      int err = 0;
      surf_point_and_derivs(h, a.at.u, a.at.v, a.p, su, sv, err);
      if (err == 0) out.push_back(a);
    }
  return out;
}

const Sample* nearestSample(const std::vector<Sample>& samples, const float* p) {
  const Sample* best = nullptr;
  float dmin = std::numeric_limits<float>::max();
  for (const Sample& s : samples) {
    const float d = v3::distance(s.p, p);
    if (d < dmin) dmin = d, best = &s;
  }
  return best;
}

// The surface point at `at`, its distance from p and the unit normal Su x Sv there
// (normal false at a pole); false when the surface gives no point.
bool pointAt(const SurfaceHandles& h, const float* p, Uv at, float& distance, float* normal, bool& hasNormal) {
  float S[3], su[3], sv[3];
  int err = 0;
  surf_point_and_derivs(h, at.u, at.v, S, su, sv, err);
  if (err != 0) return false;
  distance = v3::distance(S, p);
  int status = 0;
  surf_unit_normal_from_derivs(su, sv, normal, status, 0.0001);
  hasNormal = status == 0;
  return true;
}

// The surface point nearest to p from `at` (its parameters become the result's), with
// pointAt's results.
struct Near {
  Uv at;
  float distance = 0;
  float normal[3] = {0, 0, 0};
  bool hasNormal = false;
  bool found = false;
  // Closer, or as close with a normal.
  bool betterThan(const Near& o) const {
    return found && (!o.found || distance < o.distance || (distance == o.distance && hasNormal && !o.hasNormal));
  }
};

Near projectFrom(const SurfaceHandles& h, const float* p, Uv at) {
  Near r;
  r.at = at;
  float S[3], su[3], sv[3];
  int err = 0;
  surf_point_and_derivs(h, at.u, at.v, S, su, sv, err);
  if (err != 0) return r;
  float point[3];
  project_point_to_surface(h, p, at.u, at.v, S, point, r.at.u, r.at.v, err);
  r.found = pointAt(h, p, r.at, r.distance, r.normal, r.hasNormal);
  return r;
}

// The surface point nearest to p from `from`, which becomes its parameters.  A projection
// that stops far off is tried again across the seam of a closed surface (the steps stop
// at the parameter box), from the nearest sample of the box (at a pole the steps have no
// direction) and last by the mesher's own nearest-point search.
Near nearestPoint(const SurfaceHandles& h, const bool* closed, std::vector<Sample>& samples, const float* p,
                  float far, Uv& from) {
  Near best = projectFrom(h, p, from);
  const auto good = [far](const Near& n) { return n.found && n.distance <= far && n.hasNormal; };
  const NurbsSurface& s = *h.shape;
  const float tu = 0.001f * (s.umax - s.umin), tv = 0.001f * (s.vmax - s.vmin);
  if (!good(best) && best.found) {
    Uv across = best.at;
    if (closed[0] && best.at.u - s.umin < tu) across.u = s.umax;
    if (closed[0] && s.umax - best.at.u < tu) across.u = s.umin;
    if (closed[1] && best.at.v - s.vmin < tv) across.v = s.vmax;
    if (closed[1] && s.vmax - best.at.v < tv) across.v = s.vmin;
    if (across.u != best.at.u || across.v != best.at.v) {
      const Near again = projectFrom(h, p, across);
      if (again.betterThan(best)) best = again;
    }
  }
  if (!good(best)) {
    if (samples.empty()) samples = sampleBox(h);
    if (const Sample* near = nearestSample(samples, p)) {
      const Near again = projectFrom(h, p, near->at);
      if (again.betterThan(best)) best = again;
    }
  }
  if (!good(best) && h.nearestUv) {
    Near again;
    again.at = best.at;
    h.nearestUv(p, again.at.u, again.at.v);
    again.found = pointAt(h, p, again.at, again.distance, again.normal, again.hasNormal);
    if (again.betterThan(best)) best = again;
  }
  if (best.found) from = best.at;
  return best;
}

// Whether the surface meets itself across its parameter box in u, and in v.
void closedDirections(const SurfaceHandles& h, float size, bool* closed) {
  const NurbsSurface& s = *h.shape;
  closed[0] = closed[1] = true;
  for (int k = 0; k <= 2; ++k) {
    const float t = static_cast<float>(k) / 2;
    float a[3], b[3];
    h.point(s.umin, s.vmin + t * (s.vmax - s.vmin), a);
    h.point(s.umax, s.vmin + t * (s.vmax - s.vmin), b);
    if (v3::distance(a, b) > 0.001f * size) closed[0] = false;
    h.point(s.umin + t * (s.umax - s.umin), s.vmin, a);
    h.point(s.umin + t * (s.umax - s.umin), s.vmax, b);
    if (v3::distance(a, b) > 0.001f * size) closed[1] = false;
  }
}

// Unit normal of an element by the right-hand rule (a quad's from its diagonals).
bool elementNormal(const float* const* p, int nn, float* n) {
  float a[3], b[3];
  if (nn == 4) {
    v3::sub(p[2], p[0], a);
    v3::sub(p[3], p[1], b);
  } else {
    v3::sub(p[1], p[0], a);
    v3::sub(p[2], p[0], b);
  }
  v3::cross(a, b, n);
  return normalise3(n, 1e-6f) == 1;
}

std::uint64_t sideKey(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

SurfMeshFaults check_surface_mesh(const SurfaceHandles& h, const NodeCoordinates& xyz,
                                  const std::vector<std::array<int, 4>>& elements,
                                  const std::vector<NodeUv>& known, float size) {
  SurfMeshFaults f;
  const std::size_t ne = elements.size();
  const auto nodesOf = [&](std::size_t e) { return elements[e][3] > 0 ? 4 : 3; };

  // Edges and sides.
  std::vector<std::array<float, 3>> normals(ne, {0, 0, 0});
  std::vector<char> hasNormal(ne, 0);
  std::unordered_map<std::uint64_t, std::size_t> sides;  // directed side to its element
  std::unordered_map<int, std::vector<std::size_t>> elementsAt;
  for (std::size_t e = 0; e < ne; ++e) {
    const int nn = nodesOf(e);
    const float* p[4];
    for (int k = 0; k < nn; ++k) p[k] = xyz(elements[e][static_cast<std::size_t>(k)]);
    for (int k = 0; k < nn; ++k) {
      const int na = elements[e][static_cast<std::size_t>(k)], nb = elements[e][static_cast<std::size_t>((k + 1) % nn)];
      elementsAt[na].push_back(e);
      const float len = v3::distance(p[k], p[(k + 1) % nn]);
      if (len > f.longest) f.longest = len;
      if (len > kLongEdgeFactor * size) ++f.longEdges;
      if (na != nb && !sides.emplace(sideKey(na, nb), e).second) ++f.oneWay;
    }
    hasNormal[e] = elementNormal(p, nn, normals[e].data()) ? 1 : 0;
  }

  // Off the surface and turned over: each element's centre against the surface, walking
  // out from the boundary so every projection starts next to its element.
  const bool onSurface = h.shape != nullptr && h.net != nullptr && h.point;
  bool closed[2] = {false, false};
  if (onSurface) closedDirections(h, size, closed);
  std::unordered_map<int, Uv> start;
  for (const NodeUv& k : known) start.emplace(k.node, Uv{k.u, k.v});
  std::vector<char> judged(ne, 0);
  std::deque<std::size_t> queue;
  for (std::size_t e = 0; e < ne; ++e)
    for (int k = 0; k < nodesOf(e); ++k)
      if (start.count(elements[e][static_cast<std::size_t>(k)]) != 0) {
        queue.push_back(e);
        break;
      }
  std::vector<Sample> samples;
  std::vector<std::array<float, 3>> surfaceNormals(ne, {0, 0, 0});
  std::vector<char> hasSurfaceNormal(ne, 0);
  const auto judge = [&](std::size_t e, Uv from) {
    judged[e] = 1;
    const int nn = nodesOf(e);
    float centre[3] = {0, 0, 0};
    for (int k = 0; k < nn; ++k)
      for (int c = 0; c < 3; ++c) centre[c] += xyz(elements[e][static_cast<std::size_t>(k)])[c] / static_cast<float>(nn);
    const Near near = nearestPoint(h, closed, samples, centre, kOffSurfaceFactor * size, from);
    if (!near.found) return;
    const float* sn = near.normal;
    if (near.hasNormal) surfaceNormals[e] = {sn[0], sn[1], sn[2]}, hasSurfaceNormal[e] = 1;
    if (near.distance > kOffSurfaceFactor * size) {
      ++f.offSurface;
    } else if (near.hasNormal && hasNormal[e] && v3::dot(normals[e].data(), sn) > kTurnedCosine) {
      // The meshers write their elements clockwise about Su x Sv.
      ++f.turned;
    }
    for (int k = 0; k < nn; ++k) {
      const int node = elements[e][static_cast<std::size_t>(k)];
      if (!start.emplace(node, from).second) continue;
      for (std::size_t next : elementsAt[node])
        if (!judged[next]) queue.push_back(next);
    }
  };
  for (std::size_t first = 0; onSurface; ++first) {
    while (!queue.empty()) {
      const std::size_t e = queue.front();
      queue.pop_front();
      if (judged[e]) continue;
      for (int k = 0; k < nodesOf(e); ++k) {
        const auto it = start.find(elements[e][static_cast<std::size_t>(k)]);
        if (it == start.end()) continue;
        judge(e, it->second);
        break;
      }
    }
    // A piece that no boundary node reaches starts from the nearest sample of the box.
    while (first < ne && judged[first]) ++first;
    if (first >= ne) break;
    if (samples.empty()) samples = sampleBox(h);
    const float* p0 = xyz(elements[first][0]);
    const Sample* s = nearestSample(samples, p0);
    if (s == nullptr) break;
    judge(first, s->at);
  }
  // Folded: two elements of a side facing more than 120 degrees apart where the surface
  // under them turns less than 90 degrees (a coarse mesh of a thin wire bends with it).
  for (const auto& [key, e] : sides) {
    const int na = static_cast<int>(key >> 32), nb = static_cast<int>(key & 0xffffffffu);
    const auto other = sides.find(sideKey(nb, na));
    if (na > nb || other == sides.end() || !hasNormal[e] || !hasNormal[other->second]) continue;
    const std::size_t o = other->second;
    if (v3::dot(normals[e].data(), normals[o].data()) >= -0.5f) continue;
    if (hasSurfaceNormal[e] && hasSurfaceNormal[o] && v3::dot(surfaceNormals[e].data(), surfaceNormals[o].data()) <= 0)
      continue;
    ++f.folded;
  }
  return f;
}

}  // namespace pellum::alt
