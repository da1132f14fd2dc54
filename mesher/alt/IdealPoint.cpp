/*
 * Places a new point on a surface at a suitable height from a front edge A-B and tells whether a
 * point lies too close to the front. Edge lengths around A and B give a local size;
 * ideal_point_param steps from a base point M at right angles to the edge, using the surface
 * metric, and correct_ideal_height then adjusts that step by straight distance in space. The
 * outcome is held in an OffsetPoint, whose normal and metric count only when its status is 1. The
 * proximity tests use that metric to measure length along the surface.
 */
#include "alt/IdealPoint.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AltConsole.h"
#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

void addEdgeLengths(const FrontNodeEntry& e, const NodeCoordinates& xyz, const float* p,
                    float& sum, int& count) {
  for (const ElemNodeCell* c = e.neighbours; c != nullptr; c = c->next) {
    if (c->node == nullptr || c->node->node < 1) continue;
    sum += v3::distance(p, xyz(c->node->node));
    ++count;
  }
}

double clampTo(double x, float lo, float hi) { return std::min<double>(std::max<double>(x, lo), hi); }

// The surface point at (u, v) with its normal and metric when the derivatives, the
// normal and the metric can all be had (full true), else the point alone.
void pointWithFrame(const SurfaceHandles& h, double u, double v, float* p, float* normal,
                    float* EFG, bool& full) {
  float Su[3], Sv[3];
  int err = 0;
  full = false;
  surf_point_and_derivs(h, u, v, p, Su, Sv, err);
  if (err != 0) {
    h.point(static_cast<float>(u), static_cast<float>(v), p);
    return;
  }
  int status = 0, merr = 0;
  surf_unit_normal_from_derivs(Su, Sv, normal, status, 0.002);
  // p is already set here, so a failed normal or metric costs the frame but not the point.
  if (status != 0) return;
  surf_metric_from_derivs(Su, Sv, EFG[0], EFG[1], EFG[2], merr);
  full = merr == 0;
}

void storeFrame(OffsetPoint& o, double u, double v, const float* p, const float* normal,
                const float* EFG, bool full) {
  o.u = static_cast<float>(u), o.v = static_cast<float>(v);
  for (int k = 0; k < 3; ++k) o.point[k] = p[k];
  // Without a full frame the record keeps whatever normal and E, F, G it had before, so readers
  // must look at status first.
  o.status = -1;
  if (!full) return;
  for (int k = 0; k < 3; ++k) o.normal[k] = normal[k];
  o.E = EFG[0], o.F = EFG[1], o.G = EFG[2];
  o.status = 1;
}

void surfacePointAt(const SurfaceHandles& h, double u, double v, float* p) {
  h.point(static_cast<float>(u), static_cast<float>(v), p);
}

// Bisection between a far and a near end until the distance from pM is within 5 % of
// height; the last midpoint is the result.
void bisect_ideal_height(const SurfaceHandles& h, const float* pM, double height, double uFar,
                         double vFar, double uNear, double vNear, double& u, double& v) {
  // The far end must lie beyond height and the near end within it. The ends are passed by value,
  // which lets correct_ideal_height hand in its u and v both as the far end and as the result. The
  // loop count bounds the search where no midpoint gets within 5 %.
  for (int i = 0; i < 501; ++i) {
    u = 0.5 * (uFar + uNear), v = 0.5 * (vFar + vNear);
    float p[3];
    surfacePointAt(h, u, v, p);
    const double d = v3::distance(p, pM);
    if (std::fabs(d / height - 1.0) < 0.05) return;
    if (d > height)
      uFar = u, vFar = v;
    else
      uNear = u, vNear = v;
  }
}

// The metric for the ideal point: at the midpoint, then 0.3 of the way from A to it,
// then 0.3 of the way from it to B, then the one stored in A or B.
bool idealMetric(const SurfaceHandles& h, const ElemNode* a, const ElemNode* b, double uM,
                 double vM, float& E, float& F, float& G) {
  const double at[3][2] = {{uM, vM},
                           {a->u + 0.3 * (uM - a->u), a->v + 0.3 * (vM - a->v)},
                           {uM + 0.3 * (b->u - uM), vM + 0.3 * (b->v - vM)}};
  for (const auto& p : at) {
    int err = 0;
    surf_metric_at(h, p[0], p[1], E, F, G, err);
    if (err == 0) return true;
  }
  for (const ElemNode* n : {a, b})
    if (n->geometry == 1) {
      E = n->E, F = n->F, G = n->G;
      return true;
    }
  return false;
}

void nodeMetric(const ElemNode* n, double* m) { m[0] = n->E, m[1] = n->F, m[2] = n->G; }

}  // namespace

const FrontNodeEntry* front_node_entry(const FrontNodeEntry* table, int fill, const ElemNode* n) {
  // The index stored in a node is a hint: the entry counts only if it lies inside the filled part
  // of the table and still carries the same node number.
  if (n == nullptr || n->index < 0 || n->index >= fill) return nullptr;
  const FrontNodeEntry& e = table[n->index];
  return e.node != nullptr && e.node->node == n->node ? &e : nullptr;
}

void mean_front_edge_length(const FrontNodeEntry* table, int fill, const NodeCoordinates& xyz,
                            const float* pa, const float* pb, const ElemNode* a,
                            const ElemNode* b, float& mean, int& count) {
  mean = 0;
  count = 0;
  const FrontNodeEntry* ea = front_node_entry(table, fill, a);
  // Without an entry for a, the result is count 0 even if b has one, and local_front_size then
  // falls back to the plain size.
  if (ea == nullptr) return;
  float sum = 0;
  addEdgeLengths(*ea, xyz, pa, sum, count);
  if (const FrontNodeEntry* eb = front_node_entry(table, fill, b)) addEdgeLengths(*eb, xyz, pb, sum, count);
  if (count > 0) mean = sum / static_cast<float>(count);
}

float local_front_size(float mean, int count, float length, float size) {
  // Averages the surrounding mean with the edge's own length but never goes below 0.7 of size:
  // mean 1, length 2 and size 3 give 1.5, raised to 2.1.
  const float g = count == 0 ? size : 0.5f * (mean + length);
  return std::max(g, 0.7f * size);
}

void segment_surface_midpoint(const SurfaceHandles& h, const float* pa, const float* pb,
                              double ua, double va, double ub, double vb, double& u, double& v,
                              float* point, int& status) {
  status = 0;
  const double du = ub - ua, dv = vb - va;
  if (std::fabs(du) < 1e-7 && std::fabs(dv) < 1e-7) {
    status = 1;
    return;
  }
  double t = 0.5, dA = 0, dB = 0;
  const auto at = [&] {
    u = ua + t * du, v = va + t * dv;
    surfacePointAt(h, u, v, point);
    dA = v3::distance(point, pa), dB = v3::distance(point, pb);
    // The sum is the divisor in the loop below, so a vanishing one stops the search with the
    // current point and status 0.
    return dA + dB >= 1e-8;
  };
  if (!at()) return;
  for (int k = 0; k < 10; ++k) {
    // e is how far A's share of the two distances falls short of one half. At t = 0.5 with dA = 1
    // and dB = 3, e = 0.25 and t moves to 0.625; with the distances exchanged e = -0.25 and t
    // moves to 0.375.
    const double e = 0.5 - dA / (dA + dB);
    if (std::fabs(e) <= 0.05) return;
    t = e >= 0 ? t + e * (1 - t) : t * (1 + e);
    t = std::clamp(t, 0.0, 1.0);
    if (!at()) return;
  }
}

void ideal_point_param(const SurfaceHandles& h, double g, const ElemNode* a, const ElemNode* b,
                       double uM, double vM, double size, double& u, double& v, double& height,
                       int& status) {
  status = 1;
  if (g <= 0.00001) return;
  float E = 1, F = 0, G = 1;
  if (!idealMetric(h, a, b, uM, vM, E, F, G)) return;
  const double det = static_cast<double>(E) * G - static_cast<double>(F) * F;
  double P = 1.0;
  if (det >= 1e-9 && std::sqrt(det) >= 1e-6) P = std::sqrt(det);
  const double step = std::max(0.33 * g, 0.1);
  double ma[3], mb[3];
  nodeMetric(a, ma), nodeMetric(b, mb);
  // Past this length the height is 1.1 x g whatever the length is (a little margin over
  // the exact bound keeps the rounding out of it).
  const double enough = std::max((1.1 * g / 0.866025 - 0.7 * size) / 0.3, 0.0001) * 1.001 + 0.001;
  // The limit is the length at which the two terms of the height below become equal. For g = 1 and
  // size = 1 it is about 1.90; when 0.7 x size alone already reaches the cap, the lower bound of
  // 0.0001 keeps the limit positive.
  float I = 0;
  surf_length_of_param_segment(h, a->geometry == 1 ? 1 : 0, b->geometry == 1 ? 1 : 0, ma, mb,
                               a->u, a->v, b->u, b->v, I, step, enough);
  if (I < 0.0001f) return;
  // 0.866025 is the height of an equilateral triangle of side 1, applied to a blend of the wanted
  // size and the real edge length. height is set before the last checks, so only status tells
  // whether u and v are valid.
  height = std::min(0.866025 * (0.7 * size + 0.3 * I), 1.1 * g);
  const double du = b->u - uM, dv = b->v - vM;
  float N = 0;
  int err = 0;
  metric_length(E, F, G, uM, vM, b->u, b->v, N, err);
  if (err != 0) surf_length_of_param_segment(h, 0, b->geometry == 1 ? 1 : 0, ma, mb, uM, vM, b->u, b->v, N, step);
  if (N < 0.00001f || N * P < 1e-8) return;
  const double k = height / (N * P);
  // The vector (-(F du + G dv), E du + F dv) is perpendicular to (du, dv) in the metric and has
  // length N x P. With E = 4, F = 0, G = 1 and (du, dv) = (1, 0), N = 2, P = 2 and the vector is
  // (0, 4), so height 1 gives k = 0.25 and a step of 1 in v. It points to the left of M towards B,
  // so exchanging a and b changes the side.
  u = uM + k * -(F * du + G * dv);
  v = vM + k * (E * du + F * dv);
  status = 0;
}

int param_in_surface_box(const SurfaceHandles& h, double u, double v) {
  const NurbsSurface& s = *h.shape;
  return u >= s.umin && u <= s.umax && v >= s.vmin && v <= s.vmax ? 1 : 0;
}

void correct_ideal_height(const SurfaceHandles& h, double uM, double vM, const float* pM,
                          double height, double& u, double& v, int& status) {
  status = 1;
  if (param_in_surface_box(h, u, v) == 0 || height < 0.00001) return;
  status = 0;
  float p[3];
  surfacePointAt(h, u, v, p);
  double d = v3::distance(p, pM);
  const double off = std::fabs(d / height - 1.0);
  if (off < 0.05) return;
  // A point over 30 % too far is bracketed by M, at distance 0, and can be bisected. A point that
  // is too near has no far end, so it goes to the scaling loop.
  if (off > 0.3 && d > height) return bisect_ideal_height(h, pM, height, u, v, uM, vM, u, v);
  for (int i = 0; i < 500; ++i) {
    if (d < 0.00001) return;
    const double a = height / d;
    if (std::fabs(a - 1.0) < 0.05) return;
    // Scales the offset from M by the ratio of wanted to actual distance: height 1 at d = 0.5
    // doubles it. A step that would leave the surface box is dropped, keeping the last u and v
    // with status 0.
    const double un = uM + a * (u - uM), vn = vM + a * (v - vM);
    if (param_in_surface_box(h, un, vn) == 0) return;
    u = un, v = vn;
    if (std::fabs(a - 1.0) > 0.3 && d > height)
      return bisect_ideal_height(h, pM, height, u, v, uM, vM, u, v);
    surfacePointAt(h, u, v, p);
    d = v3::distance(p, pM);
  }
}

// The caller owns the returned record; on failed allocation it gets null, which make_offset_point
// turns into error 1.
OffsetPoint* create_offset_point(double u, double v, const float* point) {
  OffsetPoint* o = new (std::nothrow) OffsetPoint;
  if (o == nullptr) {
    altFputs("create_offset_point: out of memory\n");
    return nullptr;
  }
  o->u = static_cast<float>(u), o->v = static_cast<float>(v);
  for (int k = 0; k < 3; ++k) o->point[k] = point[k];
  return o;
}

void make_offset_point(const SurfaceHandles& h, double u, double v, OffsetPoint*& record,
                       int& error) {
  error = 0;
  const NurbsSurface& s = *h.shape;
  u = clampTo(u, s.umin, s.umax), v = clampTo(v, s.vmin, s.vmax);
  float p[3], normal[3], EFG[3];
  bool full = false;
  pointWithFrame(h, u, v, p, normal, EFG, full);
  record = create_offset_point(u, v, p);
  if (record == nullptr) {
    error = 1;
    return;
  }
  storeFrame(*record, u, v, p, normal, EFG, full);
}

void move_offset_point(const SurfaceHandles& h, double u, double v, const float* R, double d,
                       OffsetPoint& record, int& refused) {
  const NurbsSurface& s = *h.shape;
  u = clampTo(u, s.umin, s.umax), v = clampTo(v, s.vmin, s.vmax);
  float p[3], normal[3], EFG[3];
  bool full = false;
  pointWithFrame(h, u, v, p, normal, EFG, full);
  // The test comes before the store, so a refused move leaves the record exactly as it was.
  refused = v3::distance(p, R) <= d ? 1 : 0;
  if (refused == 0) storeFrame(record, u, v, p, normal, EFG, full);
}

int offset_point_near_front(const SurfaceHandles& h, const FrontHeap& heap,
                            const NodeCoordinates& xyz, const IntNumber* segments,
                            const OffsetPoint& o, double d) {
  for (const IntNumber* c = segments; c != nullptr; c = c->next) {
    // Heap entries are numbered from 1 to count, and numbers outside that range are passed over.
    if (c->value < 1 || c->value > heap.count) continue;
    const HeapEntry& e = heap.entry[c->value];
    if (offset_point_near_segment(h, xyz, o, e.a, e.b, d) == 1) return 1;
  }
  return 0;
}

int offset_point_near_segment(const SurfaceHandles& h, const NodeCoordinates& xyz,
                              const OffsetPoint& o, const ElemNode* a, const ElemNode* b,
                              double d) {
  if (a == nullptr || b == nullptr || a->node < 1 || b->node < 1) return 0;
  const double step = std::max(0.333 * d, 0.05);
  const double mo[3] = {o.E, o.F, o.G};
  const int oFlag = o.status == 1 ? 1 : 0;
  // 1 when the surface length from O to the (u, v) of an end is at most d.
  const auto nearEnd = [&](const ElemNode* n, const float* pn) {
    // A straight line is never longer than a path on the surface, so this cheap test can rule an
    // end out before the length is integrated.
    if (v3::distance(o.point, pn) > d) return 0;
    double mn[3];
    nodeMetric(n, mn);
    float len = 0;
    surf_length_of_param_segment(h, oFlag, n->geometry == 1 ? 1 : 0, mo, mn, o.u, o.v, n->u,
                                 n->v, len, step, d);
    return len <= d ? 1 : 0;
  };
  const float* pa = xyz(a->node);
  const float* pb = xyz(b->node);
  const float ab[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
  const float ab2 = v3::dot(ab, ab);
  const float ao[3] = {o.point[0] - pa[0], o.point[1] - pa[1], o.point[2] - pa[2]};
  if (ab2 < 1e-8f) return nearEnd(a, pa);
  const float len = std::sqrt(ab2);
  const float p = v3::dot(ao, ab) / len;
  if (p < 0) return nearEnd(a, pa);
  if (p > len) return nearEnd(b, pb);
  const float off[3] = {ao[0] - p * ab[0] / len, ao[1] - p * ab[1] / len, ao[2] - p * ab[2] / len};
  if (std::sqrt(v3::dot(off, off)) > d) return 0;
  // f is the foot of the perpendicular as a fraction of the edge, carried over linearly to (u, v).
  // For A (0, 0, 0), B (4, 0, 0) and O (1, 2, 0), p = 1 and f = 0.25; O is 2 away, so d = 1.5 has
  // already returned 0, while d = 3 goes on to the surface length.
  const double f = std::clamp(static_cast<double>(p / len), 0.0, 1.0);
  const double uf = a->u + f * (b->u - a->u), vf = a->v + f * (b->v - a->v);
  float E = 1, F = 0, G = 1;
  int err = 0;
  surf_metric_at(h, uf, vf, E, F, G, err);
  const double mf[3] = {E, F, G};
  float surf = 0;
  surf_length_of_param_segment(h, oFlag, err == 0 ? 1 : 0, mo, mf, o.u, o.v, uf, vf, surf, step, d);
  return surf <= d ? 1 : 0;
}

}  // namespace pellum::alt
