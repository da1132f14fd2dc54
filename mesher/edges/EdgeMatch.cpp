// The common-edge step: the nodes a neighbouring surface already placed on a shared edge, matched and taken over.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/FloatToInt.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "edges/CommonEdgeStep.h"
#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "geom/SurfaceChecks.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"
#include "surface/LoopRoutines.h"

namespace pellum::edgestep {

namespace {

// The turn (radians) from the step a-b to the step b-c; -1 when a step has no length.
float turnAt(const float* a, const float* b, const float* c) {
  double d1[3], d2[3];
  for (int k = 0; k < 3; ++k) d1[k] = double(b[k]) - a[k], d2[k] = double(c[k]) - b[k];
  const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
  const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
  if (!(l1 > 0) || !(l2 > 0)) return -1.0f;
  return static_cast<float>(std::acos(std::clamp((d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2), -1.0, 1.0)));
}

}  // namespace

float CommonEdgeStep::classTol(int cls) {
  if (uniform_) {
    if (cls <= 1) return tol3_;
    if (cls == 2) return tol2_;
    return tol1_;
  }
  if (cls == 0) return tol4_;
  if (cls == 1) return tol2_;
  return tol1_;
}

float CommonEdgeStep::pt_edge_dist(const float* q, int e, float& t, float* sag) {
  t = 0;
  if (sag != nullptr) *sag = 0;
  if (e == kNil) return 0;
  int p = E(e).head;
  if (p == kNil) return 0;
  // An edge of one point (a cut along a fold leaves the edges it passes over with its base
  // alone) lies at that point.
  if (P(p).next == kNil) return DIST3F(q, coordOf(p));
  float best = 100000.0f;
  int k = 0, bestP = kNil;
  for (; P(p).next != kNil; p = P(p).next, ++k) {
    float d = 0, tt = 0;
    DIST_PT_SEG(coordOf(p), coordOf(P(p).next), q, d, tt, 0.001f * unit_);
    if (d < best) {
      best = d;
      t = static_cast<float>(k) + tt;
      bestP = p;
    }
  }
  if (sag != nullptr && bestP != kNil) *sag = P(bestP).sagAfter;
  return best;
}

void CommonEdgeStep::fileLoopPoints() {
  loopPoints_.clear();
  loopClosed_.clear();
  filed_.clear();
  // Points closer than this are one point (as the edge's start counts them).
  const float same = 1e-3f * tol1_;
  fileCell_ = 4 * same;
  for (int head : chainHead_) {
    std::vector<int> loop;
    for (int e = head; e != kNil; e = E(e).next)
      for (int p = E(e).head; p != kNil; p = P(p).next)
        if (loop.empty() || !(DIST3F(coordOf(loop.back()), coordOf(p)) < same)) loop.push_back(p);
    const bool closed = loop.size() > 2 && DIST3F(coordOf(loop.front()), coordOf(loop.back())) < same;
    if (closed) loop.pop_back();
    const int l = static_cast<int>(loopPoints_.size());
    for (int i = 0; i < static_cast<int>(loop.size()); ++i) {
      const float* c = coordOf(loop[static_cast<std::size_t>(i)]);
      filed_.push_back({{static_cast<long long>(std::floor(c[0] / fileCell_)), static_cast<long long>(std::floor(c[1] / fileCell_)),
                         static_cast<long long>(std::floor(c[2] / fileCell_))},
                        l, i});
    }
    loopPoints_.push_back(std::move(loop));
    loopClosed_.push_back(closed ? 1 : 0);
  }
  std::sort(filed_.begin(), filed_.end(), [](const FiledPoint& a, const FiledPoint& b) { return a.cell < b.cell; });
}

std::vector<std::array<float, 3>> CommonEdgeStep::continuation(const float* end, const double* dir, float* farTurn) {
  std::vector<std::array<float, 3>> out;
  if (farTurn != nullptr) *farTurn = -1;
  if (!(fileCell_ > 0)) return out;
  const float same = 1e-3f * tol1_;
  auto unit = [](const float* a, const float* b, double* d) {
    for (int k = 0; k < 3; ++k) d[k] = double(b[k]) - a[k];
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l > 0)
      for (int k = 0; k < 3; ++k) d[k] /= l;
    return l;
  };
  auto along = [](const double* a, const double* b) {
    const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] > 0 && std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) < 1e-4;
  };
  auto angle = [](const double* a, const double* b) {
    return std::acos(std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0));
  };
  auto pointOf = [&](int l, int pos) {
    return coordOf(loopPoints_[static_cast<std::size_t>(l)][static_cast<std::size_t>(pos)]);
  };
  // The loop points lying at p: (loop, position).
  auto loopsAt = [&](const float* p) {
    std::vector<std::pair<int, int>> found;
    long long c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<long long>(std::floor(p[k] / fileCell_));
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          const std::array<long long, 3> cell{c[0] + dx, c[1] + dy, c[2] + dz};
          auto it = std::lower_bound(filed_.begin(), filed_.end(), cell,
                                     [](const FiledPoint& f, const std::array<long long, 3>& k) { return f.cell < k; });
          for (; it != filed_.end() && it->cell == cell; ++it)
            if (DIST3F(pointOf(it->loop, it->pos), p) < same) found.emplace_back(it->loop, it->pos);
        }
    return found;
  };
  // The position of loop l's first point apart from its point pos, going by step; -1: none.
  auto apart = [&](int l, int pos, int step) {
    const int n = static_cast<int>(loopPoints_[static_cast<std::size_t>(l)].size());
    const bool closed = loopClosed_[static_cast<std::size_t>(l)] != 0;
    for (int k = 1, j = pos + step; k < n; ++k, j += step) {
      if (j < 0 || j >= n) {
        if (!closed) return -1;
        j = (j + n) % n;
      }
      if (DIST3F(pointOf(l, j), pointOf(l, pos)) >= same) return j;
    }
    return -1;
  };
  // Loop l turns by a corner at its point pos: a cut's side meets the round there.
  auto cornerAt = [&](int l, int pos) {
    const int a = apart(l, pos, -1), b = apart(l, pos, 1);
    return a >= 0 && b >= 0 && turnAt(pointOf(l, a), pointOf(l, pos), pointOf(l, b)) > kCornerTurn;
  };
  // The turn of loop l where its run from its point pos on (by step, along run) ends; -1
  // where the loop ends first.
  auto nextTurn = [&](int l, int pos, int step, const double* run) {
    const int n = static_cast<int>(loopPoints_[static_cast<std::size_t>(l)].size());
    const bool closed = loopClosed_[static_cast<std::size_t>(l)] != 0;
    const float* prev = pointOf(l, pos);
    for (int k = 1, j = pos + step; k < n; ++k, j += step) {
      if (j < 0 || j >= n) {
        if (!closed) break;
        j = (j + n) % n;
      }
      double d[3];
      if (!(unit(prev, pointOf(l, j), d) >= same)) continue;
      if (!along(run, d)) return angle(run, d);
      prev = pointOf(l, j);
    }
    return -1.0;
  };
  // The way on from p, coming in along `way`, on another loop than l that turns by a corner
  // at p and goes on from it within a corner of `way` (the other side of a cut ending on a
  // point of a coarse round): loop, position and step; false where none does.  A cut's end
  // has its two sides alone turning by a corner there: where a third loop turns by a corner
  // at p as well, p is a corner where surfaces meet, and the boundary stops there.  The
  // round's polygon turns alike at its points: the turn at p is taken for the round's only
  // where the other side turns at least half as much at the end of its run from p.
  auto otherSide = [&](const float* p, const double* way, int l, int& toLoop, int& toPos, int& toStep) {
    const auto at = loopsAt(p);
    int cornered = -1;
    for (const auto& [o, pos] : at) {
      if (o == l || !cornerAt(o, pos)) continue;
      if (cornered >= 0 && cornered != o) return false;
      cornered = o;
    }
    double best = kCornerTurn;
    bool found = false;
    for (const auto& [o, pos] : at) {
      if (o == l || !cornerAt(o, pos)) continue;
      for (const int step : {1, -1}) {
        const int q = apart(o, pos, step);
        double d[3];
        if (q < 0 || !(unit(p, pointOf(o, q), d) >= same)) continue;
        const double turn = angle(way, d);
        if (turn > best || !(turn <= 2 * nextTurn(o, q, step, d))) continue;
        best = turn, toLoop = o, toPos = pos, toStep = step, found = true;
      }
    }
    return found;
  };
  // Away from the end: the run going straight on, the run after it, no corner; where the
  // loop turns by a corner, on once on the other side of a cut ending there.
  auto walk = [&](int l, int pos, int step) {
    std::vector<std::array<float, 3>> pts;
    double run[3] = {0, 0, 0}, last[3] = {0, 0, 0};
    int runs = 0;
    float stop = -1;
    bool crossed = false;
    const float* prev = end;
    int n = static_cast<int>(loopPoints_[static_cast<std::size_t>(l)].size());
    bool closed = loopClosed_[static_cast<std::size_t>(l)] != 0;
    for (int k = 1, j = pos; k < n; ++k) {
      j += step;
      if (j < 0 || j >= n) {
        if (!closed) break;
        j = (j + n) % n;
      }
      const float* q = pointOf(l, j);
      double d[3];
      if (!(unit(prev, q, d) >= same)) continue;
      if (runs == 0) {
        if (!along(dir, d)) break;
        std::copy(d, d + 3, run);
        runs = 1;
      } else {
        const double turn = angle(last, d);
        if (turn > kCornerTurn) {
          int other = -1, otherPos = 0, otherStep = 0;
          if (!crossed && cornerAt(l, (j - step + n) % n) && otherSide(prev, last, l, other, otherPos, otherStep)) {
            crossed = true;
            l = other, j = otherPos, step = otherStep, k = 0;
            n = static_cast<int>(loopPoints_[static_cast<std::size_t>(l)].size());
            closed = loopClosed_[static_cast<std::size_t>(l)] != 0;
            continue;
          }
          stop = static_cast<float>(turn);
          break;
        }
        if (!along(run, d)) {
          if (++runs > 2) {
            stop = static_cast<float>(turn);
            break;
          }
          std::copy(d, d + 3, run);
        }
      }
      pts.push_back({q[0], q[1], q[2]});
      std::copy(d, d + 3, last);
      prev = q;
    }
    return std::make_pair(pts, stop);
  };
  // A boundary going straight on from the end.
  for (const auto& [l, pos] : loopsAt(end))
    for (const int step : {1, -1}) {
      auto [pts, stop] = walk(l, pos, step);
      if (pts.empty()) continue;
      if (farTurn != nullptr) *farTurn = stop;
      return pts;
    }
  return out;
}

float CommonEdgeStep::loopTurnAt(int c, const float* end, const float* inner) {
  if (c < 0 || c >= static_cast<int>(loopPoints_.size())) return -1;
  const float same = 1e-3f * tol1_;
  const std::vector<int>& loop = loopPoints_[static_cast<std::size_t>(c)];
  const int n = static_cast<int>(loop.size());
  const bool closed = loopClosed_[static_cast<std::size_t>(c)] != 0;
  for (int i = 0; i < n; ++i) {
    if (!(DIST3F(coordOf(loop[static_cast<std::size_t>(i)]), end) < same)) continue;
    for (const int step : {1, -1}) {
      // The first point on this side apart from the end; the edge's own side is not it.
      const float* q = nullptr;
      for (int k = 1, j = i + step; k < n; ++k, j += step) {
        if (j < 0 || j >= n) {
          if (!closed) break;
          j = (j + n) % n;
        }
        const float* p = coordOf(loop[static_cast<std::size_t>(j)]);
        if (DIST3F(p, end) >= same) {
          q = p;
          break;
        }
      }
      if (q == nullptr || DIST3F(q, inner) < same) continue;
      return turnAt(inner, end, q);
    }
  }
  return -1;
}

// How far the curve an edge's points were taken from may stand off their chords: L * theta
// / 8 for a chord of length L on an arc turning by theta.  A chord here is a straight run
// of the points: a boundary made of few points is filled with points along its straight
// pieces, and those pieces, not the short steps between the points on them, are the chords
// of the curve.  The turn is estimated from the turns at the chord's ends; a turn beyond a
// third of a right angle is a corner of the points rather than a curve, and counts for
// nothing.  Where another piece of boundary (the other side of a cut across a coarse round)
// goes on straight from an end of the edge, the chord and the turns at its end are followed
// there: the edge's end cuts that chord, and its piece of it alone shows neither its length
// nor the turn at its far end.  Where the cut ends on a point of the round, the round goes on
// from that point in the piece on the cut's other side (continuation).
// No sag is taken above the element size: a node further off than that lies on no chord of
// this edge.
void CommonEdgeStep::setChordSags(int e, int c) {
  std::vector<int> own;
  for (int p = E(e).head; p != kNil; p = P(p).next) own.push_back(p);
  if (own.size() < 2) return;
  // A step between points on one spot (as the edge's start counts them) has no direction.
  const float same = 1e-3f * tol1_;
  // The boundary going on beyond the end at own[endAt], away from the edge's point after
  // it (inward: +1 from the head, -1 from the tail).
  const int nOwn = static_cast<int>(own.size());
  auto beyond = [&](int endAt, int inward, float& farTurn) {
    farTurn = -1;
    const float* a = coordOf(own[static_cast<std::size_t>(endAt)]);
    for (int k = endAt + inward; k >= 0 && k < nOwn; k += inward) {
      const float* b = coordOf(own[static_cast<std::size_t>(k)]);
      double d[3] = {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
      const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (!(l >= same)) continue;
      for (double& c : d) c /= l;
      return continuation(a, d, &farTurn);
    }
    return std::vector<std::array<float, 3>>{};
  };
  float headFar = -1, tailFar = -1;
  std::vector<std::array<float, 3>> xyz = beyond(0, 1, headFar);
  std::reverse(xyz.begin(), xyz.end());
  const std::size_t own0 = xyz.size();
  for (int p : own) {
    const float* c = coordOf(p);
    xyz.push_back({c[0], c[1], c[2]});
  }
  const auto after = beyond(nOwn - 1, -1, tailFar);
  xyz.insert(xyz.end(), after.begin(), after.end());
  // Straight runs: each step within a ten-thousandth of a radian of the run's first
  // step.  first[r] is the run's first point, its last point the next run's first.
  std::vector<std::size_t> first;
  double dir[3] = {0, 0, 0};
  bool started = false;
  for (std::size_t i = 0; i + 1 < xyz.size(); ++i) {
    const float* a = xyz[i].data();
    const float* b = xyz[i + 1].data();
    double d[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(l >= same)) {
      if (first.empty()) first.push_back(i);
      continue;
    }
    for (double& c : d) c /= l;
    const double x[3] = {dir[1] * d[2] - dir[2] * d[1], dir[2] * d[0] - dir[0] * d[2], dir[0] * d[1] - dir[1] * d[0]};
    const bool along = started && dir[0] * d[0] + dir[1] * d[1] + dir[2] * d[2] > 0 &&
                       std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) < 1e-4;
    if (!along) {
      if (first.empty() || started) first.push_back(i);
      std::copy(d, d + 3, dir);
      started = true;
    }
  }
  first.push_back(xyz.size() - 1);
  const std::size_t runs = first.size() - 1;
  auto from = [&](std::size_t r) { return xyz[first[r]].data(); };
  auto to = [&](std::size_t r) { return xyz[first[r + 1]].data(); };
  std::vector<float> len(runs);
  for (std::size_t r = 0; r < runs; ++r) len[r] = DIST3F(from(r), to(r));
  // The turn from run r to run r + 1 (0 at a corner), and the share of it that falls on
  // run `on`: the shorter of the two takes the larger share, so that a long straight side
  // running into a finely sampled round takes little of the round's turn, while the
  // chords of an evenly sampled curve take half of the turn at either end.
  auto turn = [&](std::size_t r, std::size_t on) {
    const float* x = from(r);
    const float* y = to(r);
    const float* z = to(r + 1);
    float d1[3], d2[3];
    for (int i = 0; i < 3; ++i) {
      d1[i] = y[i] - x[i];
      d2[i] = z[i] - y[i];
    }
    const float l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    const float l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
    if (!(l1 > 0) || !(l2 > 0)) return 0.0f;
    const float c = (d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2);
    const float theta = std::acos(std::clamp(c, -1.0f, 1.0f));
    if (theta > kCornerTurn) return 0.0f;
    return theta * (on == r ? l2 : l1) / (l1 + l2);
  };
  // The angle between run r and run r + 1; at the edge's ends the turn of the edge's own
  // loop there, or where a boundary goes on straight beyond them, the turn where that
  // boundary stops going on (-1: not known).
  auto firstApart = [&](int endAt, int inward) -> const float* {
    const float* a = coordOf(own[static_cast<std::size_t>(endAt)]);
    for (int k = endAt + inward; k >= 0 && k < nOwn; k += inward)
      if (DIST3F(a, coordOf(own[static_cast<std::size_t>(k)])) >= same) return coordOf(own[static_cast<std::size_t>(k)]);
    return nullptr;
  };
  auto loopEndTurn = [&](int endAt, int inward) {
    const float* inner = firstApart(endAt, inward);
    return inner != nullptr ? loopTurnAt(c, coordOf(own[static_cast<std::size_t>(endAt)]), inner) : -1.0f;
  };
  const float headTurn = own0 == 0 ? loopEndTurn(0, 1) : headFar;
  const float tailTurn = after.empty() ? loopEndTurn(nOwn - 1, -1) : tailFar;
  auto angle = [&](std::ptrdiff_t r) -> float {
    if (r < 0) return headTurn;
    if (r + 1 >= static_cast<std::ptrdiff_t>(runs)) return tailTurn;
    return turnAt(from(static_cast<std::size_t>(r)), to(static_cast<std::size_t>(r)), to(static_cast<std::size_t>(r) + 1));
  };
  // The first turn from junction j on (step -1 back, +1 forward) that is more than the
  // hair by which the runs of one straight side (its points in single precision) may
  // part.
  auto turnFrom = [&](std::ptrdiff_t j, int step) {
    float a = angle(j);
    while (a >= 0 && a < 1e-3f && j + step >= -1 && j + step < static_cast<std::ptrdiff_t>(runs)) {
      j += step;
      a = angle(j);
    }
    return a;
  };
  // A small turn between two runs that each turn by a corner at their other end is a
  // corner of a polygon (a hexagonal plate's sides meeting at 27 degrees), not a chord of
  // a round: the chords of a round turn at each of their ends.
  auto lone = [&](std::size_t r) { return turnFrom(static_cast<std::ptrdiff_t>(r) - 1, -1) > kCornerTurn &&
                                           turnFrom(static_cast<std::ptrdiff_t>(r) + 1, 1) > kCornerTurn; };
  std::vector<float> sag(runs, 0.0f);
  for (std::size_t r = 0; r < runs; ++r) {
    float theta = 0;
    if (r > 0 && !lone(r - 1)) theta += turn(r - 1, r);
    if (r + 1 < runs && !lone(r)) theta += turn(r, r);
    sag[r] = len[r] * theta / 8;
  }
  // The first and the last run may be part of a chord the edge's end cuts (a loop cut
  // across a coarse round ends on such a chord); its point there stands off the curve by
  // up to the sag of a whole chord, which the neighbouring run's gives.
  const float most = uniform_ ? h_ : smin_;
  for (std::size_t r = 0; r < runs; ++r) {
    float s = sag[r];
    if (runs > 1 && r == 0) s = std::max(s, sag[1]);
    if (runs > 1 && r + 1 == runs) s = std::max(s, sag[r - 1]);
    for (std::size_t i = std::max(first[r], own0); i < first[r + 1] && i + 1 < own0 + own.size(); ++i) {
      P(own[i - own0]).sagAfter = std::min(s, most);
      P(own[i - own0]).sagToSize = std::min(s, h_);
    }
  }
}

void CommonEdgeStep::setPointOffsets(int chainHead) {
  // The sag of an edge's last chord.
  auto lastSag = [&](int e) {
    float sag = 0;
    for (int p = E(e).head; p != kNil && P(p).next != kNil; p = P(p).next) sag = P(p).sagAfter;
    return sag;
  };
  int lastEdge = chainHead;
  while (lastEdge != kNil && E(lastEdge).next != kNil) lastEdge = E(lastEdge).next;
  if (lastEdge == kNil) return;
  // The loop is closed: its first point follows the last edge's last point.
  float before = lastSag(lastEdge);
  for (int e = chainHead; e != kNil; e = E(e).next) {
    for (int p = E(e).head; p != kNil; p = P(p).next) {
      const int nextEdge = E(e).next != kNil ? E(e).next : chainHead;
      const float after = P(p).next != kNil ? P(p).sagAfter : P(E(nextEdge).head).sagAfter;
      P(p).off = std::max(before, after);
      before = P(p).sagAfter;
    }
    before = lastSag(e);
  }
}

std::vector<float> CommonEdgeStep::nodeOffsets(const std::vector<int>& buf, const std::vector<int>& nodes) {
  std::vector<float> off(nodes.size(), 0.0f);
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < buf.size(); ++i) {
      float d = 0, t = 0;
      DIST_PT_SEG(coordOf(buf[i]), coordOf(buf[i + 1]), coord(nodes[k]), d, t, 0.001f * unit_);
      if (d < best) best = d, off[k] = P(buf[i]).sagAfter;
    }
  }
  return off;
}

bool CommonEdgeStep::onOtherEdge(const float* q, float d, int J, int e2, int x) {
  const float clear = 0.5f * d;
  // The place of piece o nearest q lies nearer another edge of J than J's edge e2 (which
  // holds q): o runs along that other edge, J's neighbour there, and what lies between o
  // and q is a sliver of J's own.
  auto alongOwnOther = [&](int o, float t) {
    const int s = pointAt(o, clampToInt(t, 0, kMaxBdyPts));
    if (s == kNil) return false;
    const int n = P(s).next;
    const float f = n == kNil ? 0.0f : t - std::floor(t);
    float at[3];
    for (int k = 0; k < 3; ++k) at[k] = coordOf(s)[k] + f * (n == kNil ? 0.0f : coordOf(n)[k] - coordOf(s)[k]);
    float tt = 0;
    const float own = pt_edge_dist(at, e2, tt);
    const int c0 = J == 0 ? 0 : lastChain_[static_cast<std::size_t>(J - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(J)]; ++c)
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
        if (e != e2 && E(e).head != kNil && P(E(e).head).next != kNil && pt_edge_dist(at, e, tt) < own) return true;
    return false;
  };
  auto near = [&](const float* box) {
    for (int k = 0; k < 3; ++k)
      if (!(q[k] >= box[2 * k] - clear && q[k] <= box[2 * k + 1] + clear)) return false;
    return true;
  };
  for (int S = 0; S < nsel_; ++S) {
    if (S == J || !near(m_.drv.BOXES[S + 1].data())) continue;
    const int c0 = S == 0 ? 0 : lastChain_[static_cast<std::size_t>(S - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(S)]; ++c)
      for (int o = chainHead_[static_cast<std::size_t>(c)]; o != kNil; o = E(o).next) {
        if (o == x || E(o).head == kNil || E(o).tail == kNil || !near(E(o).box)) continue;
        float t = 0;
        if (!(pt_edge_dist(q, o, t) < clear)) continue;
        // Near an end of the piece q may be the corner where the three surfaces meet.
        const float* head = coordOf(E(o).head);
        const float* tail = coordOf(E(o).tail);
        const float toHead = DIST3F(q, head), toTail = DIST3F(q, tail);
        if (toHead > d && toTail > d) {
          if (!alongOwnOther(o, t)) return true;
          continue;
        }
        // Unless that end lies off x and the short piece runs across to x: q is the far
        // corner of a patch narrower than d (a ball-shaped corner of a rounded box between
        // the bottom face's corner and the end face's), and x has a corner of its own.
        const float* nearEnd = toHead <= toTail ? head : tail;
        const float* farEnd = toHead <= toTail ? tail : head;
        float tn = 0, tf = 0;
        if (DIST3F(head, tail) < 2 * d && pt_edge_dist(farEnd, x, tf) < clear && !(pt_edge_dist(nearEnd, x, tn) < clear))
          return true;
      }
  }
  return false;
}

int CommonEdgeStep::followedEdge(int J, int e2, int x, float t) {
  int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  if (s == kNil) s = lastOf(x);
  const int xs = s == kNil ? kNil : P(s).next;
  if (s == kNil || xs == kNil || !isNode(s) || !isNode(xs)) return kNil;
  // Whether edge e of J holds node id.
  auto holds = [&](int e, int id) {
    for (int p = E(e).head; p != kNil; p = P(p).next)
      if (P(p).pt_id == id) return true;
    return false;
  };
  // kNil for neither; e2 for a node of J's edge e2; else the other edge of J holding it.
  auto edgeOf = [&](int id) {
    if (holds(e2, id)) return e2;
    const int c0 = J == 0 ? 0 : lastChain_[static_cast<std::size_t>(J - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(J)]; ++c)
      for (int o = chainHead_[static_cast<std::size_t>(c)]; o != kNil; o = E(o).next)
        if (o != e2 && holds(o, id)) return o;
    return kNil;
  };
  const int es = edgeOf(P(s).pt_id), ex = edgeOf(P(xs).pt_id);
  if (es == kNil || ex == kNil) return kNil;
  return es != e2 ? es : (ex != e2 ? ex : kNil);
}

bool CommonEdgeStep::insideAnother(int n, int J, int e2) {
  const int c0 = J == 0 ? 0 : lastChain_[static_cast<std::size_t>(J - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(J)]; ++c)
    for (int o = chainHead_[static_cast<std::size_t>(c)]; o != kNil; o = E(o).next) {
      if (o == e2) continue;
      for (int p = E(o).head; p != kNil; p = P(p).next)
        if (P(p).pt_id == n && p != E(o).head && p != E(o).tail) return true;
    }
  return false;
}

bool CommonEdgeStep::holdsNode(int J, int n) {
  const int c0 = J == 0 ? 0 : lastChain_[static_cast<std::size_t>(J - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(J)]; ++c)
    for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
      for (int p = E(e).head; p != kNil; p = P(p).next)
        if (P(p).pt_id == n) return true;
  return false;
}

std::vector<int> CommonEdgeStep::chainNodeIds(int c) {
  // An edge's head repeats the previous edge's tail.
  std::vector<int> ids;
  for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
    for (int p = E(e).head; p != kNil; p = P(p).next)
      if (isNode(p) && (ids.empty() || ids.back() != P(p).pt_id)) ids.push_back(P(p).pt_id);
  if (ids.size() > 1 && ids.front() == ids.back()) ids.pop_back();
  return ids;
}

bool CommonEdgeStep::joinedByLoop(int J, int a, int b) {
  const int c0 = J == 0 ? 0 : lastChain_[static_cast<std::size_t>(J - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(J)]; ++c) {
    const std::vector<int> ids = chainNodeIds(c);
    const std::size_t n = ids.size();
    for (std::size_t k = 0; n > 1 && k < n; ++k) {
      const int next = ids[(k + 1) % n];
      if ((ids[k] == a && next == b) || (ids[k] == b && next == a)) return true;
    }
  }
  return false;
}

void CommonEdgeStep::keepCurve(int e) {
  curve_.clear();
  for (int p = E(e).head; p != kNil; p = P(p).next) {
    const float* c = coordOf(p);
    curve_.push_back({{c[0], c[1], c[2]}, P(p).u, P(p).v, P(p).sagAfter});
  }
}

bool CommonEdgeStep::alongCurve(const float* q) {
  if (curve_.size() < 2) return false;
  std::size_t k = 0;
  float nearest = 1e30f, at = 0;
  for (std::size_t i = 0; i + 1 < curve_.size(); ++i) {
    float d = 0, t = 0;
    DIST_PT_SEG(curve_[i].xyz, curve_[i + 1].xyz, q, d, t, 0.001f * unit_);
    if (d < nearest) nearest = d, k = i, at = t;
  }
  return !(k == 0 && at <= 0) && !(k + 2 == curve_.size() && at >= 1);
}

float CommonEdgeStep::curveDist(const float* q, float* normalOff) {
  if (normalOff != nullptr) *normalOff = -1;
  // The edge's chord nearest q.
  std::size_t k = 0;
  float nearest = 1e30f;
  for (std::size_t i = 0; i + 1 < curve_.size(); ++i) {
    float d = 0, t = 0;
    DIST_PT_SEG(curve_[i].xyz, curve_[i + 1].xyz, q, d, t, 0.001f * unit_);
    if (d < nearest) nearest = d, k = i;
  }
  if (curve_.empty()) return 1e30f;
  if (curve_.size() < 2) return DIST3F(q, curve_[k].xyz);
  // Two nodes on either side of a sliver a hundredth of the element size wide differ in
  // this distance by the sliver's width only, so the nearest place is found to a small
  // part of that: samples along the chord's (u, v) segment, then the best one's
  // neighbourhood narrowed down to a millionth of the chord.
  const int ns = m_.drv.CURNS;
  const CurvePoint& from = curve_[k];
  const CurvePoint& to = curve_[k + 1];
  const float du = to.u - from.u, dv = to.v - from.v;
  float on[3];
  auto distAt = [&](double w) {
    EVAL_SURF(m_, ns, 1, from.u + static_cast<float>(w) * du, from.v + static_cast<float>(w) * dv, on);
    return DIST3F(q, on);
  };
  float bestD = 0;
  const double w = nearestAlong(distAt, bestD);
  const float u = from.u + static_cast<float>(w) * du, v = from.v + static_cast<float>(w) * dv;
  // Across the curve within the surface q may stand off the chord as far as the curve
  // does (the chord's sag) and still lie on the curve; further across it does not.  Off
  // the surface, the piece of it that the parameter box holds, it does not either: a
  // plane's chords are its boundary, and a neighbour's node on the curve bows out from
  // them as far as a node on a sliver's other edge does; the two differ in their height
  // above the plane, or, across a seam of a surface's halves, in how far they lie beyond
  // the half's parameter box.
  float p[3], a[3], b[3], nrm[3] = {0, 0, 0};
  EVAL_SURF(m_, ns, 1, u, v, p);
  EVAL_SURF(m_, ns, 1, from.u, from.v, a);
  EVAL_SURF(m_, ns, 1, to.u, to.v, b);
  int st = 0;
  SURF_NORMAL_DERIV(m_, ns, u, v, nrm, st);
  if (normalOff != nullptr && st == 0) {
    const float ln = std::sqrt(vec::dot3(nrm, nrm));
    const float r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    if (ln > 0) *normalOff = std::fabs(vec::dot3(r, nrm)) / ln;
  }
  float chord[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, across[3];
  vec::cross3(nrm, chord, across);
  const float la = std::sqrt(vec::dot3(across, across));
  if (st != 0 || !(la > 0) || !(from.sag > 0)) return bestD;
  const float r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const float beyond = std::max(0.0f, std::fabs(vec::dot3(r, across)) / la - from.sag);
  const float off = surfaceDist(q, u, v);
  return std::sqrt(off * off + beyond * beyond);
}

float CommonEdgeStep::surfaceDist(const float* q, float u, float v) { return nearestOnSurface(q, u, v); }

float CommonEdgeStep::nearestOnSurface(const float* q, float& u, float& v) {
  const int ns = m_.drv.CURNS;
  const CurSurf& c = m_.cur;
  const float hu = 1e-4f * (c.UMAX - c.UMIN), hv = 1e-4f * (c.VMAX - c.VMIN);
  if (!(hu > 0) || !(hv > 0)) return 0;
  float p[3];
  EVAL_SURF(m_, ns, 1, u, v, p);
  float best = DIST3F(q, p);
  // Gauss-Newton steps on the squared distance, kept in the box.
  for (int it = 0; it < 12 && best > 0; ++it) {
    const float su = u + hu <= c.UMAX ? hu : -hu, sv = v + hv <= c.VMAX ? hv : -hv;
    float pu[3], pv[3];
    EVAL_SURF(m_, ns, 1, u + su, v, pu);
    EVAL_SURF(m_, ns, 1, u, v + sv, pv);
    double du3[3], dv3[3], r[3];
    for (int k = 0; k < 3; ++k) {
      du3[k] = (double(pu[k]) - p[k]) / su;
      dv3[k] = (double(pv[k]) - p[k]) / sv;
      r[k] = double(q[k]) - p[k];
    }
    const double a11 = du3[0] * du3[0] + du3[1] * du3[1] + du3[2] * du3[2];
    const double a12 = du3[0] * dv3[0] + du3[1] * dv3[1] + du3[2] * dv3[2];
    const double a22 = dv3[0] * dv3[0] + dv3[1] * dv3[1] + dv3[2] * dv3[2];
    const double b1 = du3[0] * r[0] + du3[1] * r[1] + du3[2] * r[2];
    const double b2 = dv3[0] * r[0] + dv3[1] * r[1] + dv3[2] * r[2];
    const double det = a11 * a22 - a12 * a12;
    if (!(std::fabs(det) > 1e-12 * a11 * a22)) break;
    double su2 = (a22 * b1 - a12 * b2) / det, sv2 = (a11 * b2 - a12 * b1) / det;
    bool moved = false;
    for (int half = 0; half < 4 && !moved; ++half, su2 *= 0.5, sv2 *= 0.5) {
      const float nu = std::clamp(u + static_cast<float>(su2), c.UMIN, c.UMAX);
      const float nv = std::clamp(v + static_cast<float>(sv2), c.VMIN, c.VMAX);
      float np[3];
      EVAL_SURF(m_, ns, 1, nu, nv, np);
      const float d = DIST3F(q, np);
      if (d < best) {
        moved = best - d > 1e-7f * (1.0f + best);
        best = d, u = nu, v = nv;
        std::copy(np, np + 3, p);
        if (!moved) break;
      }
    }
    if (!moved) break;
  }
  return best;
}

bool CommonEdgeStep::nextNodeWithin(int p, int e, int xe, float w) {
  int r = P(p).next;
  for (int pass = 0; pass < 2; ++pass) {
    for (; r != kNil; r = P(r).next) {
      if (!isNode(r)) continue;
      float tr = 0;
      return pt_edge_dist(coord(P(r).pt_id), xe, tr) < w;
    }
    const int following = E(e).next;
    if (following == kNil || E(following).head == kNil) break;
    r = P(E(following).head).next;
  }
  return false;
}

void CommonEdgeStep::match_edge_nodes(int K, int x, int J, int e2, int pairClass, int single, float cw,
                                 int chainHead) {
  if (x == kNil || e2 == kNil) return;
  float mt1, mt2, mt3, mt4;
  if (uniform_) {
    uniformTolerances(h_, mt1, mt2, mt3, mt4);
  } else {
    float e = std::max(0.5f * smin_, cw / 3.0f);
    mt1 = std::min(0.7f, e);
    mt2 = std::min(2 * mt1, e);
    mt3 = std::min(3 * mt1, e);
    mt4 = std::min(4 * mt1, e);
  }
  // Node list of X.
  std::vector<int> nodes;
  for (int p = E(x).head; p != kNil; p = P(p).next)
    if (isNode(p)) nodes.push_back(P(p).pt_id);
  auto inList = [&](int id) { return std::find(nodes.begin(), nodes.end(), id) != nodes.end(); };
  // Segment lengths of a closed single edge, from each point to the next (the last back
  // to the head); kept by point record.
  std::vector<std::pair<int, float>> segLen;
  auto buildSeg = [&]() {
    if (!segLen.empty()) return;
    for (int p = E(x).head; p != kNil; p = P(p).next) {
      int q = P(p).next == kNil ? E(x).head : P(p).next;
      segLen.emplace_back(p, DIST3F(coordOf(p), coordOf(q)));
    }
  };
  auto segIndex = [&](int p) {
    for (std::size_t i = 0; i < segLen.size(); ++i)
      if (segLen[i].first == p) return static_cast<int>(i);
    return -1;
  };
  int prevMatched = 0;
  for (int q = E(e2).head; q != kNil; q = P(q).next) {
    if (!isNode(q)) continue;
    const int n = P(q).pt_id;  // negative id
    int current = 0;
    if (inList(n)) {
      current = n;
    } else {
      NodeAtEdge a{K, x, J, e2, q, n, prevMatched, chainHead, pairClass, cw, mt1, mt2, mt3, mt4};
      a.d = pt_edge_dist(coord(n), x, a.t, &a.sag);
      for (const MeasureRule& rule : kMeasures) (this->*rule.apply)(a);
      if (a.d < a.W && spikeBackTo(K, x, n, loopNeighbours(J, n), a.t, a.W, chainHead)) {
        nodes.clear();
        for (int p = E(x).head; p != kNil; p = P(p).next)
          if (isNode(p)) nodes.push_back(P(p).pt_id);
        segLen.clear();
        prevMatched = n;
        continue;
      }
      for (const NodeRule& rule : kRefusedNodes)
        if ((this->*rule.refuses)(a)) {
          a.d = 100000.0f;
          break;
        }
      if (a.d < a.W) {
        // The node's distance from the surface's boundary curve.
        const float fromCurve = fromCurveOf(a);
        // Where the edge already follows another edge of the neighbour here (the chord
        // nearest the node joins that edge's nodes), and a third surface's boundary runs
        // nearer the node than that edge does, the node's edge is the third surface's
        // neighbour: the neighbour's two edges enclose a sliver of its own, narrower than
        // the tolerance, and the edge borders its near side.  The node neither replaces a
        // node nor is put in; it still matches a node of the edge that it lies at.
        if (const int followed = followedEdge(J, e2, x, a.t); followed != kNil) {
          float tf = 0;
          a.farSide = onOtherEdge(coord(n), 2 * pt_edge_dist(coord(n), followed, tf), J, e2, x);
        }
        if (single == 1) buildSeg();
        a.s = pointAt(x, clampToInt(a.t, 0, kMaxBdyPts));
        if (a.s == kNil) a.s = lastOf(x);
        const int s = a.s, xs = a.xs = P(s).next;
        a.d1 = DIST3F(coord(n), coordOf(s));
        a.d2 = xs != kNil ? DIST3F(coord(n), coordOf(xs)) : 1e30f;
        // The nearer of the two ends within T; without xs, s within T of the node.
        if (xs != kNil)
          a.nearer = a.d1 < a.d2 ? (a.d1 < a.T ? s : kNil) : (a.d2 < a.T ? xs : kNil);
        else
          a.nearer = a.d < a.T ? s : kNil;
        // Distances from the curve that differ by less than the last place of the node's
        // coordinates (or the thinnest sliver) are rounding.
        const float* cn = coord(n);
        const float grain = std::numeric_limits<float>::epsilon() *
                            std::max({std::fabs(cn[0]), std::fabs(cn[1]), std::fabs(cn[2])});
        a.rounding = std::max(thin_, grain);
        // The node's place on the surface's boundary: the nearest (u, v) of the chord.
        float uu = P(s).u, vv = P(s).v;
        if (xs != kNil)
          placeOnChord(m_.drv.CURNS, coordOf(s), coordOf(xs), P(s).u, P(s).v, P(xs).u, P(xs).v, coord(n), 10,
                       uniform_ ? 0.1f * h_ : 0.0f, uu, vv);
        // Ten samples place the node to a tenth of the chord only (on a small part the
        // search never narrows down further).  Where that leaves the node as near the place
        // of a node at either end of the chord (one it does not take over) as its own, the
        // two would stand on one (u, v) or change places, and the loop would pass one place
        // twice or cross itself; there the place is found to a millionth of the chord.
        auto ownPlace = [&](int taken) {
          bool shared = false;
          float at[3];
          EVAL_SURF(m_, m_.drv.CURNS, 1, uu, vv, at);
          const float off = DIST3F(coord(n), at);
          for (int e : {s, xs})
            if (e != kNil && e != taken && isNode(e) &&
                (std::fabs(P(e).u - uu) + std::fabs(P(e).v - vv) <= 1e-6f || off >= 0.5f * DIST3F(coord(n), coordOf(e))))
              shared = true;
          if (!shared) return;
          const float u1 = P(s).u, v1 = P(s).v, du = P(xs).u - u1, dv = P(xs).v - v1;
          float on[3], bestD = 0;
          const double w = nearestAlong(
              [&](double f) {
                EVAL_SURF(m_, m_.drv.CURNS, 1, u1 + static_cast<float>(f) * du, v1 + static_cast<float>(f) * dv, on);
                return DIST3F(coord(n), on);
              },
              bestD);
          uu = u1 + static_cast<float>(w) * du;
          vv = v1 + static_cast<float>(w) * dv;
        };
        Placement place;
        for (const PlaceRule& rule : kPlacements)
          if ((this->*rule.decides)(a, place)) break;
        if (place.kind == Placement::kMatch || place.kind == Placement::kReplace || place.kind == Placement::kInsert)
          noteFoldSense(K, x, a.t, J, e2, q);
        if (place.kind == Placement::kForget) {
          prevMatched = 0;
          continue;
        }
        if (place.kind == Placement::kMatch) {
          current = P(place.at).pt_id;
        } else if (place.kind == Placement::kReplace) {
          const int snap = place.at;
          ownPlace(snap);
          int former = P(snap).pt_id;
          P(snap).pt_id = n;
          P(snap).dist = a.d;
          P(snap).off = P(q).off;
          P(snap).fromCurve = fromCurve;
          P(snap).u = uu;
          P(snap).v = vv;
          current = n;
          auto it = former < 0 ? std::find(nodes.begin(), nodes.end(), former) : nodes.end();
          if (it != nodes.end()) {
            if (former == prevMatched) prevMatched = 0;
            *it = n;
          } else {
            nodes.push_back(n);
          }
        } else if (place.kind == Placement::kInsert) {
          ownPlace(kNil);
          int np = newPt(n, uu, vv, a.d, 0);
          P(np).sagAfter = P(s).sagAfter;
          P(np).off = P(q).off;
          P(np).fromCurve = fromCurve;
          P(np).next = xs;
          P(s).next = np;
          nodes.push_back(n);
          current = n;
          if (single == 1) {
            int si2 = segIndex(s);
            if (si2 >= 0) {
              segLen[static_cast<std::size_t>(si2)].second = DIST3F(coordOf(s), coord(n));
              segLen.insert(segLen.begin() + si2 + 1, {np, DIST3F(coord(n), coordOf(xs))});
            }
          }
        }
      }
    }
    // Remove the stretch between two matched nodes.
    if (prevMatched != 0 && current != 0 && prevMatched != current) {
      if (single == 0) {
        int p = E(x).head, prevP = kNil;
        for (; p != kNil; prevP = p, p = P(p).next)
          if (P(p).pt_id == prevMatched || P(p).pt_id == current) break;
        if (p != kNil) {
          int other = P(p).pt_id == prevMatched ? current : prevMatched;
          P(p).connect_flag = 1;
          int r = P(p).next;
          bool found = false;
          for (int z = r; z != kNil; z = P(z).next)
            if (P(z).pt_id == other) found = true;
          if (found) {
            while (r != kNil && P(r).pt_id != other) {
              if (isNode(r)) {
                auto it = std::find(nodes.begin(), nodes.end(), P(r).pt_id);
                if (it != nodes.end()) nodes.erase(it);
              }
              r = P(r).next;
            }
            P(p).next = r;
            if (r == kNil) E(x).tail = p;
          }
        }
        (void)prevP;
      } else {
        buildSeg();
        // Forward stretch from the first of the two nodes to the other, against the rest.
        int start = -1, stop = -1;
        for (std::size_t i = 0; i < segLen.size(); ++i) {
          int pid = P(segLen[i].first).pt_id;
          if (start < 0 && (pid == prevMatched || pid == current)) {
            start = static_cast<int>(i);
          } else if (start >= 0 && (pid == prevMatched || pid == current)) {
            stop = static_cast<int>(i);
            break;
          }
        }
        if (start >= 0 && stop > start) {
          float fwd = 0, total = 0;
          for (std::size_t i = 0; i < segLen.size(); ++i) {
            total += segLen[i].second;
            if (static_cast<int>(i) >= start && static_cast<int>(i) < stop) fwd += segLen[i].second;
          }
          if (fwd < total - fwd) {
            int p = segLen[static_cast<std::size_t>(start)].first;
            int endP = segLen[static_cast<std::size_t>(stop)].first;
            P(p).connect_flag = 1;
            for (int i = start + 1; i < stop; ++i) {
              int r = segLen[static_cast<std::size_t>(i)].first;
              if (isNode(r)) {
                auto it = std::find(nodes.begin(), nodes.end(), P(r).pt_id);
                if (it != nodes.end()) nodes.erase(it);
              }
            }
            P(p).next = endP;
            segLen[static_cast<std::size_t>(start)].second = fwd;
            segLen.erase(segLen.begin() + start + 1, segLen.begin() + stop);
          }
        }
      }
      P(q).connect_flag = 1;
    }
    prevMatched = current;
  }
}

bool CommonEdgeStep::heldBeside(const float* q, int K, int x) {
  const float same = 0.01f * tol1_;
  for (int j = 0; j < nsel_; ++j) {
    if (j == K || !processed_[static_cast<std::size_t>(j)]) continue;
    const auto& jb = m_.drv.BOXES[j + 1];
    bool in = true;
    for (int d = 0; d < 3; ++d)
      if (!(q[d] >= jb[static_cast<std::size_t>(2 * d)] - same && q[d] <= jb[static_cast<std::size_t>(2 * d + 1)] + same)) in = false;
    if (!in) continue;
    const int c0 = j == 0 ? 0 : lastChain_[static_cast<std::size_t>(j - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(j)]; ++c)
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
        for (int p = E(e).head; p != kNil; p = P(p).next) {
          if (!isNode(p) || !(DIST3F(coordOf(p), q) <= same)) continue;
          bool taken = false;
          for (int r = E(x).head; r != kNil && !taken; r = P(r).next) taken = P(r).pt_id == P(p).pt_id;
          if (!taken) return true;
        }
  }
  return false;
}

bool CommonEdgeStep::beyondAThirdSurfacesCorner(const float* q, float dq, float t, int K, int j, int x) {
  if (!(dq > thin_)) return false;
  const int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  if (s == kNil) return false;
  const int n = P(s).next;
  const float f = n == kNil ? 0.0f : t - std::floor(t);
  float foot[3];
  for (int k = 0; k < 3; ++k) foot[k] = coordOf(s)[k] + f * (n == kNil ? 0.0f : coordOf(n)[k] - coordOf(s)[k]);
  const float half = 0.5f * dq;
  for (int S = 0; S < nsel_; ++S) {
    if (S == K || S == j) continue;
    const auto& b = m_.drv.BOXES[S + 1];
    bool near = true;
    for (int d = 0; d < 3; ++d)
      if (!(q[d] >= b[static_cast<std::size_t>(2 * d)] - half && q[d] <= b[static_cast<std::size_t>(2 * d + 1)] + half)) near = false;
    if (!near) continue;
    const int c0 = S == 0 ? 0 : lastChain_[static_cast<std::size_t>(S - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(S)]; ++c)
      for (int o = chainHead_[static_cast<std::size_t>(c)]; o != kNil; o = E(o).next) {
        if (E(o).head == kNil || E(o).tail == kNil) continue;
        float to = 0;
        if (!(pt_edge_dist(q, o, to) < half) || DIST3F(q, coordOf(E(o).head)) <= dq || DIST3F(q, coordOf(E(o).tail)) <= dq)
          continue;
        for (int o2 = chainHead_[static_cast<std::size_t>(c)]; o2 != kNil; o2 = E(o2).next)
          if (o2 != o && E(o2).head != kNil && P(E(o2).head).next != kNil && pt_edge_dist(foot, o2, to) < half) return true;
      }
  }
  return false;
}

void CommonEdgeStep::candidates(int K, int x, int pass, float M, int chainHead) {
  struct Cand {
    float t;
    int pt_id;
    float off;
  };
  std::vector<Cand> cands;
  const float widen = uniform_ ? tol1_ : tol2_;
  auto overlaps = [&](const float* a, float w, const float* b) {
    for (int d = 0; d < 3; ++d)
      if (!(a[2 * d + 1] + w >= b[2 * d] && a[2 * d] - w <= b[2 * d + 1])) return false;
    return true;
  };
  int from = 0;  // the neighbour whose points are tested
  float sagMost = 0;
  for (int p = E(x).head; p != kNil; p = P(p).next) sagMost = std::max({sagMost, P(p).sagAfter, P(p).sagToSize});
  // A neighbour's point that lies on x within Tq (by x's chords, or by the curve within
  // their sag): false only when the candidate list is full.
  auto test = [&](int qpt, int qe, float Tq, float narrow, bool& recorded) {
    recorded = false;
    const float* q = coordOf(qpt);
    // The box of x's points widened as far as the distance test below reaches: x's
    // chords may stand off the curve by their sag (a coarse round cut across a chord),
    // and the neighbour's point lies on the curve.
    const float reach = Tq + sagMost + P(qpt).off;
    for (int d = 0; d < 3; ++d)
      if (!(q[d] > E(x).box[2 * d] - reach && q[d] < E(x).box[2 * d + 1] + reach)) return true;
    float t = 0, sag = 0;
    const float dq = pt_edge_dist(q, x, t, &sag);
    // Within the sag of x's chords, but off the surface no further than the tolerance.
    auto onSurface = [&] {
      float normalOff = -1;
      curveDist(q, &normalOff);
      return !(normalOff > Tq + P(qpt).off);
    };
    // Where the neighbour's edge begins, its point may lie off x's chord by the chord's
    // whole sag, though that is more than the minimum size under graded sizes.
    const int sp = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
    const float wide = uniform_ || sp == kNil ? sag : std::max(sag, P(sp).sagToSize);
    if (!(dq < Tq + wide + P(qpt).off && (dq < Tq + P(qpt).off || onSurface()))) return true;
    // A point of a layer of one fold where x follows another layer of it, or is one.
    if (const int g = foldGroup_[static_cast<std::size_t>(from)];
        g >= 0 && (onAnotherLayer(K, x, t, q, g, P(qpt).u, P(qpt).v, Tq) || alongAnotherLayer(K, x, t, g, 0, from, dq)))
      return true;
    // A point of a sheet lying on a layer of a fold there, or of a layer beneath x's sheet;
    // a point on a way back a cut along a fold took out of x's loop.
    if (lyingOnALayer(K, x, t, from, qpt) || onADroppedWayBack(K, q, dq)) return true;
    if (againstTheFoldsSense(K, x, t, from, qe, qpt) ||
        (foldGroup_[static_cast<std::size_t>(from)] < 0 && nearerAnotherLayer(K, q, dq)))
      return true;
    // A point on another edge of x's own chain, clearly nearer to it than to x, begins the
    // neighbour's edge there and not on x: beside x's end, where the chain turns onto that
    // edge, it would be put in twice, once on either edge (a node on x off its side by as
    // much, and the neighbour that takes x's side later does not hold it).
    if (!uniform_ && dq > thin_)
      for (int o = chainHead; o != kNil; o = E(o).next) {
        float to = 0;
        if (o != x && pt_edge_dist(q, o, to) < 0.5f * dq) return true;
      }
    if (!uniform_ && beyondAThirdSurfacesCorner(q, dq, t, K, from, x)) return true;
    // Where a surface meshed before holds a node, the matching of its nodes has decided
    // whether the point lies on x (by its finer tolerance): put in here as a new node, it
    // would stand beside that node, on x only.
    if (!uniform_ && heldBeside(q, K, x)) return true;
    // Taken by the wider tolerance after a recorded point, a point further off x's curve
    // itself than the narrower one lies beside the curve, as in the node matching.
    if (Tq > narrow && dq >= narrow && sag + P(qpt).off < 0.5f * narrow && curveDist(q) > narrow + P(qpt).off)
      return true;
    if (static_cast<int>(cands.size()) >= kMaxCandidates) {
      conLine(m_, "THE CANDIDATES OF AN EDGE OUT OF LIMIT(" + std::to_string(kMaxCandidates) + ")");
      err_ = 10;
      status_ = 2;
      return false;
    }
    cands.push_back({t, P(qpt).pt_id, P(qpt).off});
    noteFoldSense(K, x, t, from, qe, qpt);
    recorded = true;
    return true;
  };
  int jStart = (uniform_ || pass == 2) ? K + 1 : 0;
  for (int j = jStart; j < nsel_; ++j) {
    from = j;
    if (j == K || processed_[static_cast<std::size_t>(j)]) continue;
    if (!uniform_ && pass == 2 && fine_[static_cast<std::size_t>(j)] != 0) continue;
    const auto& jb = m_.drv.BOXES[j + 1];
    if (jb[0] > M + widen) break;
    int pc = classOfPair(K, j);
    float T = classTol(pc);
    float sbox[6];
    for (int d = 0; d < 6; ++d) sbox[d] = jb[static_cast<std::size_t>(d)];
    if (!overlaps(E(x).box, T, sbox)) continue;
    int c0 = j == 0 ? 0 : lastChain_[static_cast<std::size_t>(j - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(j)]; ++c) {
      bool prevRecorded = false;
      for (int ed = chainHead_[static_cast<std::size_t>(c)]; ed != kNil; ed = E(ed).next) {
        int qpt = E(ed).head;
        if (qpt == kNil) continue;
        float Tq;
        if (uniform_) {
          Tq = pc == 0 ? (prevRecorded ? tol4_ : tol3_) : (pc == 1 ? tol3_ : (pc == 2 ? tol2_ : tol1_));
        } else {
          Tq = pc == 1 ? tol2_ : (pc == 2 ? tol1_ : (prevRecorded ? tol4_ : tol3_));
        }
        // The tolerance without the widening after a recorded point.
        const float narrow = prevRecorded && Tq == tol4_ ? tol3_ : Tq;
        if (!test(qpt, ed, Tq, narrow, prevRecorded)) return;
        // Where a piece too short for an edge was left out after this edge, the neighbour's
        // node at this edge's end also begins its next edge (the piece's own end point
        // stays behind it): that end is where the neighbour holds a node, and x needs one
        // there as well.
        const int nx = E(ed).next;
        bool tailRecorded = false;
        if (nx != kNil && E(nx).gapBefore && E(ed).tail != kNil && E(ed).tail != qpt &&
            !test(E(ed).tail, ed, Tq, narrow, tailRecorded))
          return;
      }
    }
  }
  if (cands.empty()) return;
  std::vector<float> keys;
  std::vector<int> order;
  for (std::size_t i = 0; i < cands.size(); ++i) {
    keys.push_back(cands[i].t);
    order.push_back(static_cast<int>(i));
  }
  HSORT_RI(keys.data(), order.data(), static_cast<int>(keys.size()));
  const float Tk = classTol(fine_[static_cast<std::size_t>(K)]);
  std::vector<Cand> kept;
  const float* lastPt = coordOf(E(x).head);
  for (int oi : order) {
    const Cand& c = cands[static_cast<std::size_t>(oi)];
    if (DIST3F(coord(c.pt_id), lastPt) > Tk) {
      kept.push_back(c);
      lastPt = coord(c.pt_id);
    }
  }
  if (!kept.empty() && DIST3F(coord(kept.back().pt_id), coordOf(E(x).tail)) < Tk) kept.pop_back();
  const int ns = m_.drv.SELSURF[K + 1];
  std::vector<std::pair<int, int>> remember;  // (point s, new point)
  for (const Cand& c : kept) {
    int s = clampToInt(c.t, 0, kMaxBdyPts);
    int ps = pointAt(x, s);
    if (ps == kNil) continue;
    int nb = kNil, na = kNil;
    for (int p = E(x).head, k = 0; p != kNil; p = P(p).next, ++k) {
      if (k <= s && isNode(p)) nb = p;
      if (k > s && isNode(p)) {
        na = p;
        break;
      }
    }
    const float* cq = coord(c.pt_id);
    if (nb != kNil && DIST3F(cq, coordOf(nb)) < Tk) continue;
    if (na != kNil && DIST3F(cq, coordOf(na)) < Tk) continue;
    const int succ = P(ps).next;
    float uu = P(ps).u, vv = P(ps).v;
    if (succ != kNil) {
      placeOnChord(ns, coordOf(ps), coordOf(succ), P(ps).u, P(ps).v, P(succ).u, P(succ).v, cq, uniform_ ? 10 : 12,
                   uniform_ ? 0.1f * h_ : 0.0f, uu, vv);
      // Beside a node at the end of the chord (or the edge's end, a node to be), off the edge
      // beyond it (the start of a neighbour's short piece there): the nearest place on the
      // edge is that node's.
      bool atNode = false;
      for (int e : {ps, succ})
        if ((isNode(e) || e == E(x).head || P(e).next == kNil) && std::fabs(P(e).u - uu) + std::fabs(P(e).v - vv) <= 1e-6f)
          atNode = true;
      if (atNode) continue;
    }
    int id = c.pt_id;
    if (id >= 0) {
      float xyz[3] = {cq[0], cq[1], cq[2]};
      int nid = addNodeChk(xyz);
      if (status_ != 0) return;
      id = -nid;
    }
    if (succ != kNil) {
      const int np = newPt(id, uu, vv);
      P(np).sagAfter = P(ps).sagAfter;
      P(np).off = c.off;
      remember.emplace_back(ps, np);
    } else if (!isNode(ps)) {
      P(ps).pt_id = id;
      P(ps).off = c.off;
    }
  }
  // Link each remembered point after its point s, keeping the candidates' order.
  std::vector<int> lastAfter(pts_.size(), kNil);
  for (auto& [ps, np] : remember) {
    int after = lastAfter[static_cast<std::size_t>(ps)] == kNil ? ps : lastAfter[static_cast<std::size_t>(ps)];
    P(np).next = P(after).next;
    P(after).next = np;
    if (lastAfter.size() < pts_.size()) lastAfter.resize(pts_.size(), kNil);
    lastAfter[static_cast<std::size_t>(ps)] = np;
  }
}

}  // namespace pellum::edgestep
