// The analytic surfaces that boundary-representation files put under their
// faces: the plane surface (190) as a plane, and the cylinder (192), cone
// (194), sphere (196) and torus (198) as exact rational B-spline surfaces of
// revolution large enough to carry the face's model-space loops.
#include "IgesCurves.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

constexpr float PI = 3.1415927f;

// The point (116) or direction (123) entity de as three reals.
bool readVector(IgesState& s, int de, int type, float v[3]) {
  Found f;
  if (lookup(s, de, f, true) != 0 || f.idx.type != type) return false;
  int prec = f.idx.prec, nf = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, 3);
  if (istat != 0 || ieof != 0 || nf < 3) return false;
  for (int k = 0; k < 3; ++k) {
    v[k] = s.FIELDS[static_cast<size_t>(k + 2)];
    if (!std::isfinite(v[k])) return false;
  }
  return true;
}

bool unit(float v[3]) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 1e-9f) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

// The surface's frame: location, axis and reference direction (unit, at right
// angles to the axis; any such direction when the surface names none), in
// model space.
struct Frame {
  float L[3] = {0, 0, 0}, d[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
};

bool makeFrame(IgesState& s, const Found& f, int locDe, int axisDe, int refDe, Frame& fr) {
  if (!readVector(s, locDe, 116, fr.L)) return false;
  if (axisDe > 0 && !readVector(s, axisDe, 123, fr.d)) return false;
  if (!unit(fr.d)) return false;
  bool haveRef = refDe > 0 && readVector(s, refDe, 123, fr.ref);
  if (haveRef) {
    const float dot = fr.ref[0] * fr.d[0] + fr.ref[1] * fr.d[1] + fr.ref[2] * fr.d[2];
    for (int k = 0; k < 3; ++k) fr.ref[k] -= dot * fr.d[k];
    haveRef = unit(fr.ref);
  }
  if (!haveRef) {
    const float a[3] = {std::fabs(fr.d[0]) < 0.9f ? 1.0f : 0.0f, std::fabs(fr.d[0]) < 0.9f ? 0.0f : 1.0f, 0.0f};
    const float dot = a[0] * fr.d[0] + a[1] * fr.d[1];
    for (int k = 0; k < 3; ++k) fr.ref[k] = a[k] - dot * fr.d[k];
    unit(fr.ref);
  }
  // The current transformation applied to the frame.
  auto place = [&] {
    const XfCur& x = s.XFCUR;
    XFORM_PT(fr.L[0], fr.L[1], fr.L[2], x.XFROT, x.XFTRN, fr.L[0], fr.L[1], fr.L[2]);
    const float zero[3] = {0, 0, 0};
    XFORM_PT(fr.d[0], fr.d[1], fr.d[2], x.XFROT, zero, fr.d[0], fr.d[1], fr.d[2]);
    XFORM_PT(fr.ref[0], fr.ref[1], fr.ref[2], x.XFROT, zero, fr.ref[0], fr.ref[1], fr.ref[2]);
    return unit(fr.d) && unit(fr.ref);
  };
  // The surface's own matrix, then its parents' (and a subfigure instance's placement).
  if (f.de.xform > 0) {
    READT124(s, f.de.xform);
    if (!place()) return false;
  }
  int n = 0;
  XFORM_CHAIN(s, f.de.idrec, 0, n);
  if (n > 0 && !place()) return false;
  return !s.chainFault;
}

// The range of the points along the generatrix of a cylinder or cone (radius
// R at the frame's location, direction cos A along the axis and sin A away
// from it), widened a little.
void generatrixRange(const Frame& fr, float R, float cosA, float sinA, const float* X, const float* Y, const float* Z,
                     int n, float& s0, float& s1) {
  s0 = 1e30f;
  s1 = -1e30f;
  for (int i = 1; i <= n; ++i) {
    const float rel[3] = {X[i] - fr.L[0], Y[i] - fr.L[1], Z[i] - fr.L[2]};
    const float t = rel[0] * fr.d[0] + rel[1] * fr.d[1] + rel[2] * fr.d[2];
    const float e[3] = {rel[0] - t * fr.d[0], rel[1] - t * fr.d[1], rel[2] - t * fr.d[2]};
    // The radius signed by the nappe the point lies on (a cone's generatrix runs
    // on through its apex); the nappe beyond the apex only where it is clearly
    // nearer: a cone flat as a ring has both nappes in one plane.
    float r = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const float slack = 1e-4f * (r + std::fabs(R) + std::fabs(t));
    if (std::fabs((-r - R) * cosA - t * sinA) + slack < std::fabs((r - R) * cosA - t * sinA)) r = -r;
    const float s = t * cosA + (r - R) * sinA;
    s0 = std::min(s0, s);
    s1 = std::max(s1, s);
  }
  const float margin = 0.01f * (s1 - s0) + 0.1f;
  s0 -= margin;
  s1 += margin;
}

// Where the revolution starts (its seam) about the frame's axis: at the
// reference direction, unless the points (flip turns them half round, for a
// negative radius) run across it or up to it while leaving a wide gap around
// the axis (a half cylinder about the reference direction, a quarter ending
// on it): then in the middle of that gap, so that no loop of the face crosses
// or touches the seam.
float seamStart(const Frame& fr, const float* X, const float* Y, const float* Z, int n, bool flip) {
  const float w[3] = {fr.d[1] * fr.ref[2] - fr.d[2] * fr.ref[1], fr.d[2] * fr.ref[0] - fr.d[0] * fr.ref[2],
                      fr.d[0] * fr.ref[1] - fr.d[1] * fr.ref[0]};
  std::vector<float> a;
  std::vector<float> rho;
  float far = 0;
  for (int i = 1; i <= n; ++i) {
    const float rel[3] = {X[i] - fr.L[0], Y[i] - fr.L[1], Z[i] - fr.L[2]};
    const float x = rel[0] * fr.ref[0] + rel[1] * fr.ref[1] + rel[2] * fr.ref[2];
    const float y = rel[0] * w[0] + rel[1] * w[1] + rel[2] * w[2];
    rho.push_back(std::hypot(x, y));
    far = std::max(far, rho.back());
    float t = std::atan2(y, x) + (flip ? PI : 0.0f);
    while (t < 0) t += 2 * PI;
    while (t >= 2 * PI) t -= 2 * PI;
    a.push_back(t);
  }
  // Points on the axis (a pole) have no angle.
  std::vector<float> ang;
  for (size_t i = 0; i < a.size(); ++i)
    if (rho[i] > 1e-3f * far) ang.push_back(a[i]);
  if (ang.size() < 2) return 0;
  std::sort(ang.begin(), ang.end());
  float widest = ang.front() + 2 * PI - ang.back(), second = 0, g0 = ang.back(), g1 = ang.front() + 2 * PI;
  for (size_t i = 1; i < ang.size(); ++i) {
    const float gap = ang[i] - ang[i - 1];
    if (gap > widest) {
      second = widest;
      widest = gap;
      g0 = ang[i - 1];
      g1 = ang[i];
    } else {
      second = std::max(second, gap);
    }
  }
  // A loop that runs up a meridian into a pole and back down the same
  // meridian uses the seam edge of a face all round the axis: the seam lies
  // on that meridian.
  const auto off = [&](size_t i) { return rho[i] > 1e-3f * far; };
  for (size_t i = 1; i + 1 < a.size(); ++i) {
    if (off(i) || !off(i - 1)) continue;
    size_t q = i + 1;
    while (q + 1 < a.size() && !off(q)) ++q;
    if (!off(q)) break;
    float turn = a[q] - a[i - 1];
    if (turn > PI) turn -= 2 * PI;
    if (turn < -PI) turn += 2 * PI;
    if (std::fabs(turn) < 0.01f) return std::min(a[i - 1], 2 * PI - a[i - 1]) < 0.01f ? 0.0f : a[i - 1];
  }
  // Points on one meridian alone (a seam edge up to the poles and back, the
  // whole sphere): the face runs all round from that meridian.
  if (2 * PI - widest < 1e-3f) {
    const float at = std::fmod(0.5f * (g1 + g0 + 2 * PI), 2 * PI);
    return std::min(at, 2 * PI - at) < 1e-3f ? 0.0f : at;
  }
  // A face all round the axis (sampled arcs leave even gaps) keeps its seam.
  if (widest < 0.2f || widest < 4 * second) return 0;
  // The reference direction lies well inside the gap (the gap across it runs
  // from the last angle to the first): no loop comes near the seam.
  const float margin = std::min(0.1f, 0.25f * widest);
  if (g1 > 2 * PI && 2 * PI - g0 >= margin && g1 - 2 * PI >= margin) return 0;
  // The gap is one only when no step from point to point runs through it.
  const float mid = 0.5f * (g0 + g1);
  for (size_t i = 1; i < a.size(); ++i) {
    if (!(rho[i - 1] > 1e-3f * far) || !(rho[i] > 1e-3f * far)) continue;
    float step = a[i] - a[i - 1];
    if (step > PI) step -= 2 * PI;
    if (step < -PI) step += 2 * PI;
    float to = std::fmod(mid - a[i - 1] + 4 * PI, 2 * PI);
    if (step < 0) {
      step = -step;
      to = 2 * PI - to;
    }
    if (to > 0 && to < step) return 0;
  }
  return mid;
}

bool lineRevolution(IgesState& s, const Frame& fr, float t0, float r0, float t1, float r1, float start) {
  std::vector<float> QX(3), QY(3), QZ(3), QW(3, 1.0f);
  const float t[2] = {t0, t1}, r[2] = {r0, r1};
  for (int j = 0; j < 2; ++j) {
    QX[static_cast<size_t>(j + 1)] = fr.L[0] + t[j] * fr.d[0] + r[j] * fr.ref[0];
    QY[static_cast<size_t>(j + 1)] = fr.L[1] + t[j] * fr.d[1] + r[j] * fr.ref[1];
    QZ[static_cast<size_t>(j + 1)] = fr.L[2] + t[j] * fr.d[2] + r[j] * fr.ref[2];
  }
  const float len = std::sqrt((t1 - t0) * (t1 - t0) + (r1 - r0) * (r1 - r0));
  const std::vector<float> T = {0, 0, 0, len, len};
  return revolveNet(s, fr.L, fr.d, start, start + 2 * PI, 2, 1, QX, QY, QZ, QW, T);
}

// Half circle from pole to pole through the reference direction, as two
// rational quadratic arcs.
bool sphere(IgesState& s, const Frame& fr, float R, float start) {
  const float w = std::cos(PI / 4);
  const float a[5] = {-R, -R, 0, R, R}, r[5] = {0, R, R, R, 0}, ww[5] = {1, w, 1, w, 1};
  std::vector<float> QX(6), QY(6), QZ(6), QW(6);
  for (int j = 0; j < 5; ++j) {
    const size_t q = static_cast<size_t>(j + 1);
    QX[q] = fr.L[0] + a[j] * fr.d[0] + r[j] * fr.ref[0];
    QY[q] = fr.L[1] + a[j] * fr.d[1] + r[j] * fr.ref[1];
    QZ[q] = fr.L[2] + a[j] * fr.d[2] + r[j] * fr.ref[2];
    QW[q] = ww[j];
  }
  const std::vector<float> T = {0, 0, 0, 0, 1, 1, 2, 2, 2};
  return revolveNet(s, fr.L, fr.d, start, start + 2 * PI, 5, 2, QX, QY, QZ, QW, T);
}

// Whether the points lie on the inner sheet of a spindle torus (R < r): the
// part of the tube circle beyond the axis, the lemon of a domed screw head,
// whose points are at distance -(R + r cos a) from the axis.
bool innerSheet(const Frame& fr, float R, float r, const float* X, const float* Y, const float* Z, int n) {
  if (!(R < r)) return false;
  double outer = 0, inner = 0;
  for (int i = 1; i <= n; ++i) {
    const float rel[3] = {X[i] - fr.L[0], Y[i] - fr.L[1], Z[i] - fr.L[2]};
    const float t = rel[0] * fr.d[0] + rel[1] * fr.d[1] + rel[2] * fr.d[2];
    const float e[3] = {rel[0] - t * fr.d[0], rel[1] - t * fr.d[1], rel[2] - t * fr.d[2]};
    const float rho = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    outer += std::fabs(std::hypot(rho - R, t) - r);
    inner += std::fabs(std::hypot(rho + R, t) - r);
  }
  return inner < outer;
}

// The minor angles of the points about the tube's centre circle (radius R
// about the frame's axis, angle 0 outward along the axis' normal plane, rising
// toward the axis; on the inner sheet the signed distance from the axis is
// negative): the smallest arc a0 .. a1 that holds them all, widened a little,
// the whole circle when they leave no wide gap.
void minorRange(const Frame& fr, float R, bool inner, const float* X, const float* Y, const float* Z, int n,
                float& a0, float& a1) {
  std::vector<float> a;
  for (int i = 1; i <= n; ++i) {
    const float rel[3] = {X[i] - fr.L[0], Y[i] - fr.L[1], Z[i] - fr.L[2]};
    const float t = rel[0] * fr.d[0] + rel[1] * fr.d[1] + rel[2] * fr.d[2];
    const float e[3] = {rel[0] - t * fr.d[0], rel[1] - t * fr.d[1], rel[2] - t * fr.d[2]};
    const float rho = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    a.push_back(std::atan2(t, (inner ? -rho : rho) - R));
  }
  std::sort(a.begin(), a.end());
  // The widest gap between neighbours, the one across the half-turn included.
  float gap = a.front() + 2 * PI - a.back();
  a0 = a.front();
  a1 = a.back();
  for (size_t i = 1; i < a.size(); ++i)
    if (a[i] - a[i - 1] > gap) {
      gap = a[i] - a[i - 1];
      a0 = a[i];
      a1 = a[i - 1] + 2 * PI;
    }
  const float widen = 0.02f;
  if (gap <= 4 * widen) {
    a0 = a0 + 0.5f * gap - PI;
    a1 = a0 + 2 * PI;
    return;
  }
  a0 -= widen;
  a1 += widen;
}

// The tube circle of radius r from minor angle a0 to a1 (rational quadratic
// arcs of at most a quarter turn) turned about the axis.
bool torus(IgesState& s, const Frame& fr, float R, float r, float a0, float a1, float start) {
  const int ns = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (PI / 2) - 1e-4f)));
  const float seg = (a1 - a0) / static_cast<float>(ns), w = std::cos(seg / 2);
  const int n = 2 * ns + 1;
  std::vector<float> QX(static_cast<size_t>(n + 1)), QY(QX), QZ(QX), QW(QX), T(static_cast<size_t>(n + 4), 0.0f);
  for (int k = 0; k < n; ++k) {
    const float ang = a0 + seg * static_cast<float>(k) / 2, rad = k % 2 == 1 ? r / w : r;
    const float c = R + rad * std::cos(ang), h = rad * std::sin(ang);
    const size_t q = static_cast<size_t>(k + 1);
    QX[q] = fr.L[0] + c * fr.ref[0] + h * fr.d[0];
    QY[q] = fr.L[1] + c * fr.ref[1] + h * fr.d[1];
    QZ[q] = fr.L[2] + c * fr.ref[2] + h * fr.d[2];
    QW[q] = k % 2 == 1 ? w : 1.0f;
  }
  for (int k = 1; k < ns; ++k) T[static_cast<size_t>(2 + 2 * k)] = T[static_cast<size_t>(3 + 2 * k)] = static_cast<float>(k);
  for (int i = n + 1; i <= n + 3; ++i) T[static_cast<size_t>(i)] = static_cast<float>(ns);
  return revolveNet(s, fr.L, fr.d, start, start + 2 * PI, n, 2, QX, QY, QZ, QW, T);
}

}  // namespace

bool plane190(IgesState& s, const Found& f, Plane108& p) {
  int prec = f.idx.prec, nf = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, 3);
  if (istat != 0 || ieof != 0 || nf < 2) return false;
  Frame fr;
  const int loc = truncInt(s.FIELDS[2]), nrm = truncInt(s.FIELDS[3]), ref = nf >= 3 ? truncInt(s.FIELDS[4]) : 0;
  if (!makeFrame(s, f, loc, nrm, ref, fr))
    return false;
  p.A = fr.d[0];
  p.B = fr.d[1];
  p.C = fr.d[2];
  p.D = fr.d[0] * fr.L[0] + fr.d[1] * fr.L[1] + fr.d[2] * fr.L[2];
  return true;
}

void linkAnalytic(IgesState& s, int type, int prec, int de, int xform, int subord) {
  IgesLine line;
  if (!s.getLine(prec, line)) return;
  int nf = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, 3);
  if (istat != 0 || ieof != 0) return;
  // Fields that point to the surface's points and directions.
  std::vector<int> at;
  switch (type) {
    case 190: at = {2, 3, 4}; break;
    case 192: at = {2, 3, 5}; break;
    case 194: at = {2, 3, 6}; break;
    case 196: at = {2, 4, 5}; break;
    case 198: at = {2, 3, 6}; break;
    default: return;
  }
  for (int k : at) {
    if (k - 1 > nf) continue;
    const int child = truncInt(s.FIELDS[static_cast<size_t>(k)]);
    if (child < 1) continue;
    const LinkRec l{de, type, xform, subord, 0};
    s.sc7.write(child, &l);
  }
}

int analyticSurface(IgesState& s, const Found& f, const float* X, const float* Y, const float* Z, int npts,
                    float margin) {
  const int type = f.idx.type;
  int prec = f.idx.prec, nf = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, 3);
  if (istat != 0 || ieof != 0) return 1;
  // The frame's readers reuse FIELDS.
  float F[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 2; k <= std::min(nf + 1, 7); ++k) F[k] = s.FIELDS[static_cast<size_t>(k)];
  Frame fr;
  switch (type) {
    case 192:
    case 194: {
      const int need = type == 192 ? 3 : 4;
      if (nf < need || npts < 1) return 1;
      const int refAt = type == 192 ? 5 : 6;
      if (!makeFrame(s, f, truncInt(F[2]), truncInt(F[3]), nf >= refAt - 1 ? truncInt(F[refAt]) : 0, fr)) return 1;
      const float R = F[4];
      // Points of the generatrix at s along it: t = s cos A along the axis,
      // r = R + s sin A from it. Measured along the generatrix, a cone of any
      // half-angle up to a flat ring (90 degrees) spans its face's loops.
      const float A = type == 194 ? F[5] * PI / 180.0f : 0.0f;
      if (!(R >= 0) || !std::isfinite(R) || !std::isfinite(A)) return 1;
      const float cosA = std::cos(A), sinA = std::sin(A);
      float s0, s1;
      generatrixRange(fr, R, cosA, sinA, X, Y, Z, npts, s0, s1);
      s0 -= margin;
      s1 += margin;
      // A cone ends at its apex, on the side of it where the face lies: the
      // generatrix runs on through the apex, and a face beyond it lies on the
      // other nappe (its radius R + s sin A is negative there).
      if (std::fabs(sinA) > 1e-7f) {
        const float apex = -R / sinA, middle = 0.5f * (s0 + s1);
        if (middle >= apex)
          s0 = std::max(s0, apex);
        else
          s1 = std::min(s1, apex);
      }
      if (!(s1 > s0)) return 1;
      const float t0 = s0 * cosA, t1 = s1 * cosA, r0 = R + s0 * sinA, r1 = R + s1 * sinA;
      if (std::max(std::fabs(r0), std::fabs(r1)) < 1e-4f) return 1;
      const bool flip = r0 + r1 < 0;
      return lineRevolution(s, fr, t0, r0, t1, r1, seamStart(fr, X, Y, Z, npts, flip)) ? 0 : 1;
    }
    case 196: {
      if (nf < 2) return 1;
      if (!makeFrame(s, f, truncInt(F[2]), nf >= 3 ? truncInt(F[4]) : 0, nf >= 4 ? truncInt(F[5]) : 0, fr)) return 1;
      const float R = F[3];
      if (!(R > 1e-4f) || !std::isfinite(R)) return 1;
      return sphere(s, fr, R, seamStart(fr, X, Y, Z, npts, false)) ? 0 : 1;
    }
    case 198: {
      if (nf < 4 || npts < 1) return 1;
      if (!makeFrame(s, f, truncInt(F[2]), truncInt(F[3]), nf >= 5 ? truncInt(F[6]) : 0, fr)) return 1;
      const float R = F[4], r = F[5];
      // A fillet into a sharp corner lies on a horn (R = r) or spindle
      // (R < r) torus, on the outer part of the tube; a domed head on the
      // inner sheet of a spindle torus, which lies across the axis.
      if (!(r > 1e-4f) || !(R > 0) || !std::isfinite(R)) return 1;
      const bool inner = innerSheet(fr, R, r, X, Y, Z, npts);
      float a0 = 0, a1 = 0;
      minorRange(fr, R, inner, X, Y, Z, npts, a0, a1);
      return torus(s, fr, R, r, a0, a1, seamStart(fr, X, Y, Z, npts, inner)) ? 0 : 1;
    }
    default:
      return 2;
  }
}

}  // namespace translators
