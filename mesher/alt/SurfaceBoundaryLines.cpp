#include "alt/SurfaceBoundaryLines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "alt/AltConsole.h"
#include "alt/GeomTests.h"
#include "base/SegmentDistance.h"
#include "alt/TrimLineFilter.h"

namespace pellum::alt {

namespace {

constexpr float kDistinct = 0.001f;     // shorter steps give no direction
constexpr float kTurn = -0.86603f;      // a turn above 30 degrees makes a corner
constexpr float kCornerGap = 0.003f;
constexpr float kSplitSpacing = 0.02f;

float dist3(const float* a, const float* b) { return std::sqrt(dist_squared3(a, b)); }

// Points of one sampled side or line, owned.
struct Polyline {
  std::vector<float> xyz, u, v;
  int size() const { return static_cast<int>(u.size()); }
  const float* P(int i) const { return &xyz[3 * i]; }
  float length() const {
    float len = 0;
    for (int i = 1; i < size(); ++i) len += dist3(P(i - 1), P(i));
    return len;
  }
  void reverse() {
    std::reverse(u.begin(), u.end());
    std::reverse(v.begin(), v.end());
    for (int i = 0, j = size() - 1; i < j; ++i, --j)
      for (int k = 0; k < 3; ++k) std::swap(xyz[3 * i + k], xyz[3 * j + k]);
  }
};

// Side 1 at v = VMIN along u, 2 at u = UMAX along v, 3 at v = VMAX along u, 4 at u = UMIN
// along v, each from the low to the high parameter.
Polyline sampleSide(const BoundarySurface& s, int side) {
  const bool alongU = side == 1 || side == 3;
  const int n = side_sample_count(alongU ? s.k1 : s.k2) + 1;
  Polyline p;
  p.xyz.resize(3 * n), p.u.resize(n), p.v.resize(n);
  const float fixed = side == 1 ? s.vmin : side == 2 ? s.umax : side == 3 ? s.vmax : s.umin;
  ISO_LINE_UV(s, alongU ? n : -n, fixed, fixed, p.xyz.data(), p.u.data(), p.v.data());
  return p;
}

// The next point after r at least 0.001 away from it, or -1; d the unit vector to it.
int nextDistinct(const float* xyz, int r, int n, float* d) {
  for (int k = r + 1; k < n; ++k) {
    for (int c = 0; c < 3; ++c) d[c] = xyz[3 * k + c] - xyz[3 * r + c];
    if (normalise3(d, kDistinct) == 1) return k;
  }
  return -1;
}

// Points of a polyline where the path turns by more than 30 degrees; with skipAfter, a
// point walked right after a corner and within 0.003 of it is none.  On a closed
// polyline the start is tested too, across the closure.
std::vector<int> turningPoints(const float* xyz, int n, bool skipAfter, bool closed) {
  std::vector<int> corners;
  if (n <= 2) return corners;
  float f[3], b[3];
  int r = nextDistinct(xyz, 0, n, f);
  if (r < 0) return corners;
  if (closed) {
    for (int i = n - 2; i > r; --i) {
      for (int c = 0; c < 3; ++c) b[c] = xyz[3 * i + c] - xyz[c];
      if (normalise3(b, kDistinct) != 1) continue;
      if (b[0] * f[0] + b[1] * f[1] + b[2] * f[2] > kTurn) corners.push_back(0);
      break;
    }
  }
  for (int c = 0; c < 3; ++c) b[c] = -f[c];
  bool afterCorner = !corners.empty();
  for (;;) {
    const int k = nextDistinct(xyz, r, n, f);
    if (k < 0) break;
    const bool turn = b[0] * f[0] + b[1] * f[1] + b[2] * f[2] > kTurn;
    const bool tooClose = skipAfter && afterCorner && dist3(&xyz[3 * r], &xyz[3 * corners.back()]) < kCornerGap;
    afterCorner = false;
    if (turn && !tooClose) {
      corners.push_back(r);
      afterCorner = true;
    }
    for (int c = 0; c < 3; ++c) b[c] = -f[c];
    r = k;
  }
  return corners;
}

// The path from point i through the point halfway (by index) to point j.
float pathThroughMiddle(const float* xyz, int i, int j) {
  const int h = (i + j) / 2;
  return dist3(&xyz[3 * i], &xyz[3 * h]) + dist3(&xyz[3 * h], &xyz[3 * j]);
}

// Whether point p of a line may follow the split point s.
bool spacingAllows(const float* xyz, int s, int p) {
  if (dist3(&xyz[3 * s], &xyz[3 * p]) >= kSplitSpacing) return true;
  return p - s > 1 && pathThroughMiddle(xyz, s, p) >= kCornerGap;
}

// The split points of a line of n points with these corners: its first point, the
// corners the spacing allows, and its last point (which replaces the last split point
// when the spacing refuses it, the first never).
std::vector<int> splitPoints(const float* xyz, int n, const std::vector<int>& corners) {
  std::vector<int> split{0};
  for (int c : corners)
    if (c > split.back() && c < n && spacingAllows(xyz, split.back(), c)) split.push_back(c);
  if (split.size() == 1 || spacingAllows(xyz, split.back(), n - 1))
    split.push_back(n - 1);
  else
    split.back() = n - 1;
  return split;
}

Polyline linePoints(const BoundaryLineSet& set, int line) {
  const int a = set.lineStart(line), b = set.lineEnds[line];
  Polyline p;
  p.xyz.assign(set.xyz.begin() + 3 * a, set.xyz.begin() + 3 * b);
  p.u.assign(set.u.begin() + a, set.u.begin() + b);
  p.v.assign(set.v.begin() + a, set.v.begin() + b);
  return p;
}

bool closedInUV(const Polyline& p) {
  return p.size() > 2 && std::fabs(p.u.front() - p.u.back()) < 0.0001f && std::fabs(p.v.front() - p.v.back()) < 0.0001f;
}

void addEvaluated(const BoundarySurface& s, float u, float v, BoundaryLineSet& out) {
  float xyz[3];
  surface_point(s, u, v, xyz);
  out.addPoint(xyz, u, v);
}

// Points between i and j of the polyline at these fractions of the (u, v) way.
void addBetween(const BoundarySurface& s, const Polyline& p, int i, int j, std::initializer_list<float> at,
                BoundaryLineSet& out) {
  for (float t : at) addEvaluated(s, p.u[i] + (p.u[j] - p.u[i]) * t, p.v[i] + (p.v[j] - p.v[i]) * t, out);
}

void reportSize(const BoundarySurface& s, const BoundaryLineSet& set) {
  if (set.pointCount() > kMaxLinePoints || set.lineCount() > 500)
    altPrintf("ns,kpt,kln %d %d %d\n", s.number, set.pointCount(), set.lineCount());
}

void fail(BoundaryLineSet& out) {
  out.clear();
  out.error = 1;
}

bool withinCapacity(const char* who, const BoundaryLineSet& set) {
  if (set.pointCount() <= kMaxLinePoints && set.lineCount() <= kMaxLines) return true;
  altPrintf("%s: %d points in %d lines, more than %d or %d\n", who, set.pointCount(), set.lineCount(),
              kMaxLinePoints, kMaxLines);
  return false;
}

// Each (u, v) curve of the surface as one line with its own loop id, its points evaluated
// and, on a curve of few segments, extra points evenly between them.
void sampleCurves(const BoundarySurface& s, int firstLoop, BoundaryLineSet& out) {
  const int c = s.boundaryLines;
  const int extraCap = c > 20 ? 0 : c > 10 ? 1 : INT_MAX;
  int loop = firstLoop;
  for (int l = c % 2 == 0 ? c / 2 : (c + 1) / 2; l < c; ++l) {
    const int a = l == 0 ? 0 : s.lineEnds[l - 1], b = s.lineEnds[l];
    const int segments = b - a - 1;
    if (segments < 1) continue;
    const int extra = segments < 120 ? std::min(120 / segments, extraCap) : 0;
    for (int i = a; i < b; ++i) {
      const float u = s.linePoints[3 * i], v = s.linePoints[3 * i + 1];
      addEvaluated(s, u, v, out);
      if (i + 1 == b) break;
      const float du = s.linePoints[3 * i + 3] - u, dv = s.linePoints[3 * i + 4] - v;
      for (int e = 1; e <= extra; ++e) addEvaluated(s, u + du * e / (extra + 1), v + dv * e / (extra + 1), out);
    }
    out.endLine(loop++);
  }
}

}  // namespace

void BoundaryLineSet::clear() {
  xyz.clear(), u.clear(), v.clear(), lineEnds.clear(), loopIds.clear();
  error = 0;
}

void BoundaryLineSet::addPoint(const float* p, float pu, float pv) {
  xyz.insert(xyz.end(), p, p + 3);
  u.push_back(pu);
  v.push_back(pv);
}

void BoundaryLineSet::endLine(int loopId) {
  lineEnds.push_back(pointCount());
  loopIds.push_back(loopId);
}

int side_sample_count(int k) {
  const int c = k <= 20 ? 5 * k : k <= 25 ? 100 : k >= 50 ? 199 : 4 * k;
  return std::max(c, 25);
}

int ISO_LINE_UV(const BoundarySurface& s, int mode, float u, float v, float* xyz, float* uOut, float* vOut) {
  if (!s.valid() || mode == 0 || mode == -1) return 0;
  if (mode == 1) {
    surface_point(s, u, v, xyz);
    uOut[0] = u, vOut[0] = v;
    return 1;
  }
  const bool alongU = mode > 0;
  const int n = alongU ? mode : -mode;
  const float lo = alongU ? s.umin : s.vmin, hi = alongU ? s.umax : s.vmax;
  const float step = (hi - lo) / (n - 1);
  for (int i = 0; i < n; ++i) {
    const float t = i == n - 1 ? hi : lo + i * step;
    uOut[i] = alongU ? t : u;
    vOut[i] = alongU ? v : t;
    surface_point(s, uOut[i], vOut[i], xyz + 3 * i);
  }
  if (alongU ? s.closedU : s.closedV) std::copy_n(xyz, 3, xyz + 3 * (n - 1));
  return n;
}

std::vector<int> SIDE_CORNERS(const float* xyz, int n) {
  std::vector<int> kept;
  for (int c : turningPoints(xyz, n, false, false)) {
    if (dist3(&xyz[3 * c], xyz) < kCornerGap || dist3(&xyz[3 * c], &xyz[3 * (n - 1)]) < kCornerGap) continue;
    if (!kept.empty() && dist3(&xyz[3 * c], &xyz[3 * kept.back()]) < kCornerGap) continue;
    kept.push_back(c);
  }
  return kept;
}

void APPEND_SIDE(const float* xyz, const float* u, const float* v, int n, const std::vector<int>& corners,
                 BoundaryLineSet& out) {
  std::vector<int> cuts{0};
  cuts.insert(cuts.end(), corners.begin(), corners.end());
  cuts.push_back(n - 1);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    for (int i = cuts[k]; i <= cuts[k + 1]; ++i) out.addPoint(&xyz[3 * i], u[i], v[i]);
    out.endLine(1);
  }
}

void UNTRIMMED_SIDES(const BoundarySurface& s, BoundaryLineSet& out) {
  out.clear();
  if (!s.valid()) return;
  for (int side = 1; side <= 4; ++side) {
    Polyline p = sampleSide(s, side);
    const float len = p.length();
    if (len <= 0.1f && (len < 0.01f || (dist3(p.P(0), p.P(p.size() - 1)) < 0.001f && len < 0.05f))) continue;
    // Sides 3 and 4 run backwards, so that the four go around the box.
    if (side >= 3) p.reverse();
    APPEND_SIDE(p.xyz.data(), p.u.data(), p.v.data(), p.size(), SIDE_CORNERS(p.xyz.data(), p.size()), out);
  }
}

void BOX_OUTLINE(const BoundarySurface& s, BoundaryLineSet& out) {
  if (!s.valid()) return;
  bool firstKept = false;
  for (int side = 1; side <= 4; ++side) {
    Polyline p = sampleSide(s, side);
    if (p.length() < 0.01f) continue;
    if (side >= 3) p.reverse();
    const int from = side == 1 || (side == 2 && !firstKept) ? 0 : 1;
    for (int i = from; i < p.size(); ++i) out.addPoint(p.P(i), p.u[i], p.v[i]);
    if (side == 1) firstKept = true;
  }
}

LineCorners LINE_CORNERS(const BoundaryLineSet& lines) {
  LineCorners all(lines.lineCount());
  for (int l = 0; l < lines.lineCount(); ++l) {
    const int start = lines.lineStart(l), n = lines.lineEnds[l] - start;
    if (n <= 0) continue;  // an empty line has no corners
    const float* xyz = &lines.xyz[3 * static_cast<std::size_t>(start)];
    std::vector<int>& kept = all[l];
    const bool closed = n > 3 && dist3(xyz, &xyz[3 * (n - 1)]) < kDistinct;
    for (int c : turningPoints(xyz, n, true, closed)) {
      if (!kept.empty() && dist3(&xyz[3 * c], &xyz[3 * kept.back()]) < kCornerGap &&
          (c - kept.back() <= 2 || pathThroughMiddle(xyz, kept.back(), c) < kCornerGap))
        continue;
      kept.push_back(c);
    }
    if (kept.size() < 2 || dist3(&xyz[3 * kept.back()], &xyz[3 * kept.front()]) >= kCornerGap) continue;
    const bool lastLine = l + 1 == lines.lineCount();
    if (!lastLine || (n - 1 - kept.back() > 2 && pathThroughMiddle(xyz, kept.back(), n - 1) < kCornerGap))
      kept.pop_back();
  }
  return all;
}

void ROTATE_TO_CORNER(int boundaryLines, BoundaryLineSet& lines, LineCorners& corners) {
  for (int l = boundaryLines % 2 == 0 ? 0 : 1; l < lines.lineCount(); ++l) {
    const int start = lines.lineStart(l), n = lines.lineEnds[l] - start;
    if (corners[l].empty()) continue;
    const int k = corners[l].front();
    Polyline p = linePoints(lines, l);
    if (k <= 0 || k >= n - 1 || !closedInUV(p)) continue;
    // From the corner to the end, then from after the old start up to the corner.
    for (int i = 0; i < n; ++i) {
      const int from = i <= n - 1 - k ? k + i : i - (n - 1 - k);
      std::copy_n(p.P(from), 3, &lines.xyz[3 * (start + i)]);
      lines.u[start + i] = p.u[from];
      lines.v[start + i] = p.v[from];
    }
    for (int& c : corners[l]) c = c >= k ? c - k : c + (n - 1 - k);
    std::sort(corners[l].begin(), corners[l].end());
  }
}

bool SPLIT_AND_FILTER_LINES(const BoundarySurface& s, float tolerance, const BoundaryLineSet& lines,
                            const LineCorners& corners, BoundaryLineSet& out) {
  out.clear();
  if (lines.lineCount() > kMaxLines) {
    altPrintf("SPLIT_AND_FILTER_LINES: %d lines, more than %d\n", lines.lineCount(), kMaxLines);
    out.error = 1;
    return false;
  }
  const SurfacePoint surface = [&s](float u, float v, float* xyz) { surface_point(s, u, v, xyz); };
  Polyline f;
  f.xyz.resize(3 * kMaxLinePoints), f.u.resize(kMaxLinePoints), f.v.resize(kMaxLinePoints);
  for (int l = 0; l < lines.lineCount(); ++l) {
    const Polyline p = linePoints(lines, l);
    if (p.size() < 2) continue;
    std::vector<int> starts = splitPoints(p.xyz.data(), p.size(), corners[l]);
    for (int& i : starts) ++i;
    int count = 0, changed = 0, error = 0;
    filter_trimming_lines(surface, p.xyz.data(), p.u.data(), p.v.data(), starts.data(),
                          static_cast<int>(starts.size()), tolerance, f.xyz.data(), f.u.data(), f.v.data(),
                          kMaxLinePoints, count, changed, error);
    if (error != 0) {
      fail(out);
      return false;
    }
    Polyline kept;
    kept.xyz.assign(f.xyz.begin(), f.xyz.begin() + 3 * count);
    kept.u.assign(f.u.begin(), f.u.begin() + count);
    kept.v.assign(f.v.begin(), f.v.begin() + count);
    if (count >= 2 && dist3(kept.P(0), kept.P(count - 1)) <= kDistinct) {
      const int sense = uv_loop_sense(kept.u.data(), kept.v.data(), count);
      if ((l == 0 && sense == 2) || (l > 0 && sense == 1)) kept.reverse();
    }
    for (int i = 0; i < count; ++i) out.addPoint(kept.P(i), kept.u[i], kept.v[i]);
    out.endLine(lines.loopIds[l]);
    if (!withinCapacity("SPLIT_AND_FILTER_LINES", out)) {
      fail(out);
      return false;
    }
  }
  return true;
}

void TRIMMED_LINES(const BoundarySurface& s, float tolerance, BoundaryLineSet& out) {
  out.clear();
  if (!s.valid()) return;
  const int c = s.boundaryLines;
  const bool curves = s.paramCurves > 0 && c >= 2;
  BoundaryLineSet sampled;
  if (c < 2 || s.paramCurves <= 0 || c % 2 == 1) {
    BOX_OUTLINE(s, sampled);
    sampled.endLine(1);
  }
  if (curves) sampleCurves(s, sampled.lineCount() + 1, sampled);
  reportSize(s, sampled);
  if (sampled.pointCount() > kMaxLinePoints) {
    withinCapacity("TRIMMED_LINES", sampled);
    fail(out);
    return;
  }
  LineCorners corners = LINE_CORNERS(sampled);
  if (curves) ROTATE_TO_CORNER(c, sampled, corners);
  BoundaryLineSet filtered;
  if (!SPLIT_AND_FILTER_LINES(s, tolerance, sampled, corners, filtered)) {
    fail(out);
    return;
  }
  corners = LINE_CORNERS(filtered);
  if (curves) ROTATE_TO_CORNER(c, filtered, corners);
  // Every piece between split points becomes a line of at least four segments.
  for (int l = 0; l < filtered.lineCount(); ++l) {
    const Polyline p = linePoints(filtered, l);
    if (p.size() < 2) continue;
    const std::vector<int> split = splitPoints(p.xyz.data(), p.size(), corners[l]);
    for (std::size_t k = 0; k + 1 < split.size(); ++k) {
      const int a = split[k], b = split[k + 1];
      if (b <= a) continue;
      out.addPoint(p.P(a), p.u[a], p.v[a]);
      if (b - a == 1) {
        addBetween(s, p, a, b, {0.25f, 0.5f, 0.75f}, out);
      } else if (b - a == 2) {
        addBetween(s, p, a, a + 1, {0.5f}, out);
        out.addPoint(p.P(a + 1), p.u[a + 1], p.v[a + 1]);
        addBetween(s, p, a + 1, b, {0.5f}, out);
      } else {
        for (int i = a + 1; i < b; ++i) out.addPoint(p.P(i), p.u[i], p.v[i]);
      }
      out.addPoint(p.P(b), p.u[b], p.v[b]);
      out.endLine(filtered.loopIds[l]);
    }
  }
  reportSize(s, out);
  if (!withinCapacity("TRIMMED_LINES", out)) fail(out);
}

int FIND_SPIKE(const float* xyz, const int* points, int n) {
  if (n <= 4) return 0;
  constexpr float kSpikeStep = 0.02f;     // shorter steps give no direction
  constexpr float kTurnBack = 0.984808f;  // the path turns back by more than 170 degrees
  constexpr float kSpikeWidth = 0.1f;
  constexpr float kSpikeSide = 0.3f;
  auto P = [&](int k) { return &xyz[3 * (points[k - 1] - 1)]; };
  // The nearest position from k in direction step whose point lies kSpikeStep or more
  // away, with the unit vector to it; 0 when there is none.
  auto distinct = [&](int k, int step, float* d) {
    for (int j = k + step; j >= 1 && j <= n; j += step) {
      for (int c = 0; c < 3; ++c) d[c] = P(j)[c] - P(k)[c];
      if (normalise3(d, kSpikeStep) == 1) return j;
    }
    return 0;
  };
  // Distance from a point to the polyline through positions from..to.
  auto toSide = [&](const float* q, int from, int to) {
    float best = dist3(q, P(from));
    for (int j = from; j < to; ++j) best = std::min(best, point_segment_distance3d(q, P(j), P(j + 1)));
    return best;
  };
  for (int k = 2; k < n; ++k) {
    float b[3], f[3];
    const int kb = distinct(k, -1, b), kf = distinct(k, 1, f);
    if (kb == 0 || kf == 0) continue;
    if (b[0] * f[0] + b[1] * f[1] + b[2] * f[2] <= kTurnBack) continue;
    if (dist3(P(kb), P(kf)) >= kSpikeWidth) continue;
    bool thin = true;
    for (int j = kb; j < k && thin; ++j) thin = toSide(P(j), k, kf) < kSpikeSide;
    for (int j = k + 1; j <= kf && thin; ++j) thin = toSide(P(j), kb, k) < kSpikeSide;
    if (thin) return k;
  }
  return 0;
}

}  // namespace pellum::alt
