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

// The surface point nearest to p from `from` (its parameters become the result's), with
// pointAt's results.  A projection that stops far off (at a pole, where the steps have no
// direction) is done again by the mesher's own nearest-point search.
bool normalNear(const SurfaceHandles& h, const float* p, float far, Uv& from, float& distance, float* normal,
                bool& hasNormal) {
  float S[3], su[3], sv[3];
  int err = 0;
  surf_point_and_derivs(h, from.u, from.v, S, su, sv, err);
  if (err != 0) return false;
  float point[3];
  project_point_to_surface(h, p, from.u, from.v, S, point, from.u, from.v, err);
  const bool found = pointAt(h, p, from, distance, normal, hasNormal);
  if ((found && distance <= far && hasNormal) || !h.nearestUv) return found;
  Uv again = from;
  h.nearestUv(p, again.u, again.v);
  float d2 = 0, n2[3];
  bool has2 = false;
  if (!pointAt(h, p, again, d2, n2, has2) || (found && d2 >= distance && (hasNormal || !has2))) return found;
  from = again, distance = d2, hasNormal = has2;
  std::copy_n(n2, 3, normal);
  return true;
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
  const bool onSurface = h.shape != nullptr && h.net != nullptr;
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
    float sn[3], distance = 0;
    bool surfaceNormal = false;
    if (!normalNear(h, centre, kOffSurfaceFactor * size, from, distance, sn, surfaceNormal)) return;
    if (surfaceNormal) surfaceNormals[e] = {sn[0], sn[1], sn[2]}, hasSurfaceNormal[e] = 1;
    if (distance > kOffSurfaceFactor * size) {
      ++f.offSurface;
    } else if (surfaceNormal && hasNormal[e] && v3::dot(normals[e].data(), sn) > kTurnedCosine) {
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
