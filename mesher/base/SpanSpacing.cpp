#include "SpanSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pellum {

double SpanMap::operator()(double t) const {
  if (from.size() < 2) return t;
  const auto it = std::upper_bound(from.begin() + 1, from.end() - 1, t);
  const std::size_t k = static_cast<std::size_t>(it - from.begin()) - 1;
  return to[k] + (t - from[k]) * (to[k + 1] - to[k]) / (from[k + 1] - from[k]);
}

SpanMap spacePiecesByLength(const std::vector<double>& knots, int degree,
                            const std::vector<std::vector<std::array<float, 3>>>& rows) {
  SpanMap none;
  const int p = degree;
  if (p < 1 || rows.empty()) return none;
  const int n = static_cast<int>(rows.front().size());
  if (n < p + 1 || static_cast<int>(knots.size()) != n + p + 1) return none;
  for (const auto& r : rows)
    if (static_cast<int>(r.size()) != n) return none;
  const double lo = knots[static_cast<std::size_t>(p)], hi = knots[static_cast<std::size_t>(n)];
  if (!(hi > lo)) return none;

  // The pieces' ends: the range's and every knot inside it repeated degree times or more.
  std::vector<double> ends{lo};
  for (int i = p + 1; i < n;) {
    int j = i;
    while (j < n && knots[static_cast<std::size_t>(j)] == knots[static_cast<std::size_t>(i)]) ++j;
    if (j - i >= p && knots[static_cast<std::size_t>(i)] > lo) ends.push_back(knots[static_cast<std::size_t>(i)]);
    i = j;
  }
  ends.push_back(hi);
  const std::size_t pieces = ends.size() - 1;
  if (pieces < 2) return none;

  // The control points of a piece: those whose Greville abscissa lies within it (the
  // point the surface passes through at a piece's end belongs to both pieces).
  const double eps = 1e-9 * (hi - lo);
  std::vector<double> greville(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = 1; k <= p; ++k) sum += knots[static_cast<std::size_t>(i + k)];
    greville[static_cast<std::size_t>(i)] = sum / p;
  }
  std::vector<double> length(pieces, 0.0);
  for (const auto& r : rows)
    for (int i = 0; i + 1 < n; ++i) {
      const double a = greville[static_cast<std::size_t>(i)], b = greville[static_cast<std::size_t>(i + 1)];
      const std::array<float, 3>& P = r[static_cast<std::size_t>(i)];
      const std::array<float, 3>& Q = r[static_cast<std::size_t>(i + 1)];
      const double d = std::sqrt(double(Q[0] - P[0]) * (Q[0] - P[0]) + double(Q[1] - P[1]) * (Q[1] - P[1]) +
                                 double(Q[2] - P[2]) * (Q[2] - P[2]));
      // The piece holding the side's middle, when it holds the whole side.
      const auto at = std::upper_bound(ends.begin() + 1, ends.end() - 1, 0.5 * (a + b));
      const std::size_t k = static_cast<std::size_t>(at - ends.begin()) - 1;
      if (a >= ends[k] - eps && b <= ends[k + 1] + eps) length[k] += d / static_cast<double>(rows.size());
    }
  double total = 0;
  for (double l : length) total += l;
  if (!(total > 0)) return none;

  double fastest = 0, slowest = HUGE_VAL;
  int counted = 0;
  for (std::size_t k = 0; k < pieces; ++k) {
    if (length[k] < 0.01 * total) continue;
    const double speed = length[k] / (ends[k + 1] - ends[k]);
    fastest = std::max(fastest, speed);
    slowest = std::min(slowest, speed);
    ++counted;
  }
  if (counted < 2 || !(fastest > kPieceSpeedRatio * slowest)) return none;

  SpanMap map;
  map.from = ends;
  double shares = 0;
  for (double l : length) shares += std::max(l, 1e-3 * total);
  map.to.push_back(lo);
  double at = 0;
  for (std::size_t k = 0; k < pieces; ++k) {
    at += std::max(length[k], 1e-3 * total);
    map.to.push_back(k + 1 == pieces ? hi : lo + (hi - lo) * at / shares);
  }
  return map;
}

std::vector<std::array<double, 2>> spaceSide(const SpanMap& u, const SpanMap& v, const std::array<double, 2>& from,
                                             const std::array<double, 2>& to) {
  // Where the side crosses a piece end: its place t along the side, the coordinate (0 u,
  // 1 v) and the end, which the point takes exactly.
  struct Crossing {
    double t;
    int c;
    double end;
  };
  std::vector<Crossing> crossings;
  const SpanMap* maps[2] = {&u, &v};
  for (int c = 0; c < 2; ++c) {
    const std::vector<double>& ends = maps[c]->from;
    const double a = from[static_cast<std::size_t>(c)], b = to[static_cast<std::size_t>(c)];
    for (std::size_t k = 1; k + 1 < ends.size(); ++k)
      if ((a < ends[k] && ends[k] < b) || (b < ends[k] && ends[k] < a))
        crossings.push_back({(ends[k] - a) / (b - a), c, ends[k]});
  }
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
  std::vector<std::array<double, 2>> points;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    const Crossing& x = crossings[i];
    std::array<double, 2> p{from[0] + x.t * (to[0] - from[0]), from[1] + x.t * (to[1] - from[1])};
    p[static_cast<std::size_t>(x.c)] = x.end;
    // A side through a corner of four pieces crosses both ends there, at one point.
    if (i + 1 < crossings.size() && crossings[i + 1].t == x.t) {
      p[static_cast<std::size_t>(crossings[i + 1].c)] = crossings[i + 1].end;
      ++i;
    }
    points.push_back(p);
  }
  points.push_back(to);
  for (auto& p : points) p = {u(p[0]), v(p[1])};
  return points;
}

}  // namespace pellum
