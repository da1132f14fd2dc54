// Model-space boundary loops of a surface: thinning, projection onto the
// current B-spline surface and the surface-with-boundary writer.
#include "IgesRecords.h"
#include "IgesSurfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace translators {

namespace {

float len3(const float* a, const float* b) {
  const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Keeps the unmarked points of every loop (first and last always), in
// place, and rewrites the loop ends; extra arrays are kept in step.
void compact(std::vector<float>& P, BndSet& b, const std::vector<char>& drop, IgesState* s) {
  int out = 0, first = 1;
  for (int l = 1; l <= b.n; ++l) {
    const int last = b.E[static_cast<size_t>(l)];
    for (int i = first; i <= last; ++i) {
      if (drop[static_cast<size_t>(i)] && i != first && i != last) continue;
      ++out;
      for (int k = 0; k < 3; ++k) P[static_cast<size_t>(3 * (out - 1) + k)] = P[static_cast<size_t>(3 * (i - 1) + k)];
      if (s != nullptr) {
        s->PX[static_cast<size_t>(out)] = s->PX[static_cast<size_t>(i)];
        s->PY[static_cast<size_t>(out)] = s->PY[static_cast<size_t>(i)];
        s->PZ[static_cast<size_t>(out)] = s->PZ[static_cast<size_t>(i)];
        s->PPAR[static_cast<size_t>(out)] = s->PPAR[static_cast<size_t>(i)];
      }
    }
    first = last + 1;
    b.E[static_cast<size_t>(l)] = out;
  }
  P.resize(static_cast<size_t>(3 * out));
}

// True when the surface collapses to a point along u at v (the pole of a
// surface of revolution).
bool poleAt(IgesState& s, float v) {
  const BspSrf& f = s.BSPSRF;
  float a[3], c[3], d[3];
  int st = 0;
  SPOINT128(s, f.U0, v, a, st);
  SPOINT128(s, f.U0 + (f.U1 - f.U0) / 3.0f, v, c, st);
  SPOINT128(s, f.U0 + 2.0f * (f.U1 - f.U0) / 3.0f, v, d, st);
  return len3(a, c) < 1e-4f && len3(a, d) < 1e-4f;
}

// A run of seam points of a loop on a surface closed in u that comes from one
// side of the seam and leaves on the other, turning at a pole (a seam edge up
// to the pole of a sphere and back): its points up to the turn (at) take the
// side it came from (from), the points after it the side it leaves on (to),
// and the loop runs along the pole (v) between them; run lists its points.
struct PoleTurn {
  int at = 0;
  float from = 0, to = 0, v = 0;
  std::vector<int> run;
};

// A loop on the seam and the poles alone (a seam edge from pole to pole and
// back: the whole surface between the poles): its run down the seam lies on
// the seam's low side and its run up on the high side, so that the loop goes
// round the parameter range, along the pole (or its lowest and highest
// point) where it turns.
std::vector<PoleTurn> seamOnly(IgesState& s, int first, int last) {
  const BspSrf& f = s.BSPSRF;
  const int m = last - first;
  auto at = [&](int k) { return first + ((k % m) + m) % m; };
  int kmin = 0, kmax = 0;
  for (int k = 1; k < m; ++k) {
    const float v = s.PY[static_cast<size_t>(at(k))];
    if (v < s.PY[static_cast<size_t>(at(kmin))]) kmin = k;
    if (v > s.PY[static_cast<size_t>(at(kmax))]) kmax = k;
  }
  std::vector<PoleTurn> out;
  if (kmin == kmax) return out;
  const float vmin = s.PY[static_cast<size_t>(at(kmin))], vmax = s.PY[static_cast<size_t>(at(kmax))];
  PoleTurn up, down;
  up.at = at(kmax);
  up.from = f.U1;
  up.to = f.U0;
  up.v = poleAt(s, f.V1) ? f.V1 : vmax;
  down.at = at(kmin);
  down.from = f.U0;
  down.to = f.U1;
  down.v = poleAt(s, f.V0) ? f.V0 : vmin;
  for (int k = kmin + 1; k <= kmax + (kmax < kmin ? m : 0); ++k) up.run.push_back(at(k));
  for (int k = kmax + 1; k <= kmin + (kmin < kmax ? m : 0); ++k) down.run.push_back(at(k));
  for (int i : up.run) s.PX[static_cast<size_t>(i)] = f.U1;
  for (int i : down.run) s.PX[static_cast<size_t>(i)] = f.U0;
  s.PX[static_cast<size_t>(last)] = s.PX[static_cast<size_t>(first)];
  out.push_back(up);
  out.push_back(down);
  return out;
}

// The pole turns of the loop in slots first..last (the last a copy of the
// first), with the sides of its seam points set: a run of points on the seam
// (and at a pole) between points off it on different sides reaches a pole of
// the surface.
std::vector<PoleTurn> poleTurns(IgesState& s, int first, int last, const std::vector<char>& pole) {
  const BspSrf& f = s.BSPSRF;
  const float lo = f.U0, hi = f.U1, near = (hi - lo) * 1e-4f;
  const int m = last - first;
  std::vector<PoleTurn> out;
  if (m < 3) return out;
  auto at = [&](int k) { return first + ((k % m) + m) % m; };
  auto off = [&](int k) {
    const int i = at(k);
    const float u = s.PX[static_cast<size_t>(i)];
    return !pole[static_cast<size_t>(i - first)] && std::fabs(u - lo) > near && std::fabs(u - hi) > near;
  };
  auto side = [&](int k) {
    const float u = s.PX[static_cast<size_t>(at(k))];
    return std::fabs(u - lo) <= std::fabs(u - hi) ? lo : hi;
  };
  int start = -1;
  for (int k = 0; k < m && start < 0; ++k)
    if (off(k)) start = k;
  const bool poleHi = poleAt(s, f.V1), poleLo = poleAt(s, f.V0);
  if (!poleHi && !poleLo) return out;
  if (start < 0) return seamOnly(s, first, last);
  for (int k = start + 1; k <= start + m;) {
    if (off(k)) {
      ++k;
      continue;
    }
    const int a = k;
    while (!off(k)) ++k;
    const int b = k - 1;
    const float from = side(a - 1), to = side(k);
    if (from == to) continue;
    // The turn: a pole point of the run, else its point nearest a pole. A run
    // of pole points alone (a lune from pole to pole) does not follow the seam.
    int t = -1;
    bool seam = false;
    float vmax = -1e30f, vmin = 1e30f;
    int kmax = a, kmin = a;
    for (int j = a; j <= b; ++j) {
      const float v = s.PY[static_cast<size_t>(at(j))];
      if (pole[static_cast<size_t>(at(j) - first)]) {
        if (t < 0) t = j;
      } else {
        seam = true;
      }
      if (v > vmax) vmax = v, kmax = j;
      if (v < vmin) vmin = v, kmin = j;
    }
    if (!seam) continue;
    const bool toHi = poleHi && (!poleLo || f.V1 - vmax <= vmin - f.V0);
    if (t < 0) t = toHi ? kmax : kmin;
    PoleTurn turn;
    turn.at = at(t);
    turn.from = from;
    turn.to = to;
    turn.v = toHi ? f.V1 : f.V0;
    for (int j = a; j <= b; ++j) {
      const int i = at(j);
      s.PX[static_cast<size_t>(i)] = j <= t ? from : to;
      turn.run.push_back(i);
      // The closing copy follows the first point.
      if (i == first) s.PX[static_cast<size_t>(last)] = s.PX[static_cast<size_t>(first)];
    }
    out.push_back(turn);
  }
  return out;
}

// Loops in (u, v) on a surface closed in u: points on the seam take the side
// their neighbours came from (a seam edge up to a pole and back crosses over
// along the pole), a pole takes the u of its neighbour, and a loop that ends
// on the other side of the seam than it started is closed along the pole (or
// the seam) by a copy of its first point. False when the closing points do
// not fit the point buffer.
bool seamLoops(IgesState& s, BndSet& b) {
  const BspSrf& f = s.BSPSRF;
  const float lo = f.U0, hi = f.U1, half = (hi - lo) / 2.0f, near = (hi - lo) * 1e-4f;
  auto onSeam = [&](float u) { return std::fabs(u - lo) <= near || std::fabs(u - hi) <= near; };
  std::vector<float> X, Y, Z;
  X.push_back(0);
  Y.push_back(0);
  Z.push_back(0);
  int first = 1;
  for (int l = 1; l <= b.n; ++l) {
    const int last = b.E[static_cast<size_t>(l)];
    std::vector<char> pole(static_cast<size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) pole[static_cast<size_t>(i - first)] = poleAt(s, s.PY[static_cast<size_t>(i)]);
    // The side of the seam the loop starts on: that of its first point off the seam.
    float prev = lo - 1.0f;
    for (int i = first; i <= last && prev < lo; ++i)
      if (!pole[static_cast<size_t>(i - first)] && !onSeam(s.PX[static_cast<size_t>(i)])) prev = s.PX[static_cast<size_t>(i)];
    if (prev < lo) prev = lo;
    for (int i = first; i <= last; ++i) {
      float& u = s.PX[static_cast<size_t>(i)];
      if (pole[static_cast<size_t>(i - first)]) continue;
      if (onSeam(u)) u = std::fabs(prev - lo) <= std::fabs(prev - hi) ? lo : hi;
      prev = u;
    }
    const std::vector<PoleTurn> turns = poleTurns(s, first, last, pole);
    std::vector<char> fixed(pole.size(), 0);
    for (const PoleTurn& t : turns)
      for (int i : t.run) fixed[static_cast<size_t>(i - first)] = 1;
    // Poles: the u of the neighbour before them (after them at the start).
    int firstReal = -1;
    for (int i = first; i <= last && firstReal < 0; ++i)
      if (!pole[static_cast<size_t>(i - first)]) firstReal = i;
    float carry = firstReal > 0 ? s.PX[static_cast<size_t>(firstReal)] : lo;
    for (int i = first; i <= last; ++i) {
      if (pole[static_cast<size_t>(i - first)] && !fixed[static_cast<size_t>(i - first)]) s.PX[static_cast<size_t>(i)] = carry;
      else carry = s.PX[static_cast<size_t>(i)];
    }
    for (int i = first; i <= last; ++i) {
      X.push_back(s.PX[static_cast<size_t>(i)]);
      Y.push_back(s.PY[static_cast<size_t>(i)]);
      Z.push_back(s.PZ[static_cast<size_t>(i)]);
      for (const PoleTurn& t : turns)
        if (t.at == i) {
          if (!pole[static_cast<size_t>(i - first)] && (X.back() != t.from || Y.back() != t.v)) {
            X.push_back(t.from);
            Y.push_back(t.v);
            Z.push_back(0);
          }
          X.push_back(t.to);
          Y.push_back(t.v);
          Z.push_back(0);
        }
    }
    const float du = std::fabs(s.PX[static_cast<size_t>(last)] - s.PX[static_cast<size_t>(first)]);
    if (du > near && du > half * 0.5f) {
      X.push_back(s.PX[static_cast<size_t>(first)]);
      Y.push_back(s.PY[static_cast<size_t>(first)]);
      Z.push_back(s.PZ[static_cast<size_t>(first)]);
    } else {
      X.back() = s.PX[static_cast<size_t>(first)];
      Y.back() = s.PY[static_cast<size_t>(first)];
      Z.back() = s.PZ[static_cast<size_t>(first)];
    }
    first = last + 1;
    b.E[static_cast<size_t>(l)] = static_cast<int>(X.size()) - 1;
  }
  const int m = static_cast<int>(X.size()) - 1;
  if (m > MAXPTBUF) return false;
  for (int i = 1; i <= m; ++i) {
    s.PX[static_cast<size_t>(i)] = X[static_cast<size_t>(i)];
    s.PY[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
    s.PZ[static_cast<size_t>(i)] = Z[static_cast<size_t>(i)];
  }
  return true;
}


// Loops in (u, v) on a surface open in u with a pole (a cone's tip): the
// pole is an edge of the parameter range, so a pole point becomes two, one
// with the u of the neighbour before it, one with the u of the neighbour
// after it. Each loop's last slot is its closing copy of the first. False
// when the points do not fit the point buffer.
bool poleLoops(IgesState& s, BndSet& b) {
  const BspSrf& f = s.BSPSRF;
  const float near = (f.U1 - f.U0) * 1e-4f, edge = (f.V1 - f.V0) * 1e-3f;
  // A pole is a side of the range: only points on v = V0 or v = V1 are tried.
  auto pole = [&](float v) { return (std::fabs(v - f.V0) <= edge || std::fabs(v - f.V1) <= edge) && poleAt(s, v); };
  std::vector<float> X(1, 0.0f), Y(1, 0.0f);
  bool any = false;
  int first = 1;
  for (int l = 1; l <= b.n; ++l) {
    const int last = b.E[static_cast<size_t>(l)], m = last - first;
    std::vector<char> atPole(static_cast<size_t>(std::max(m, 0)));
    int real = -1;
    for (int i = 0; i < m; ++i) {
      atPole[static_cast<size_t>(i)] = pole(s.PY[static_cast<size_t>(first + i)]);
      if (!atPole[static_cast<size_t>(i)]) real = i;
    }
    const size_t start = X.size();
    for (int i = 0; i < m; ++i) {
      const float v = s.PY[static_cast<size_t>(first + i)];
      if (!atPole[static_cast<size_t>(i)] || real < 0) {
        X.push_back(s.PX[static_cast<size_t>(first + i)]);
        Y.push_back(v);
        continue;
      }
      any = true;
      auto neighbour = [&](int step) {
        int k = i;
        do k = (k + step + m) % m;
        while (atPole[static_cast<size_t>(k)]);
        return s.PX[static_cast<size_t>(first + k)];
      };
      const float before = neighbour(-1), after = neighbour(1);
      X.push_back(before);
      Y.push_back(v);
      if (std::fabs(after - before) > near) {
        X.push_back(after);
        Y.push_back(v);
      }
    }
    if (m > 0) {
      X.push_back(X[start]);
      Y.push_back(Y[start]);
    } else {
      for (int i = first; i <= last; ++i) {
        X.push_back(s.PX[static_cast<size_t>(i)]);
        Y.push_back(s.PY[static_cast<size_t>(i)]);
      }
    }
    first = last + 1;
    b.E[static_cast<size_t>(l)] = static_cast<int>(X.size()) - 1;
  }
  const int n = static_cast<int>(X.size()) - 1;
  if (n > MAXPTBUF) return false;
  if (!any) return true;
  for (int i = 1; i <= n; ++i) {
    s.PX[static_cast<size_t>(i)] = X[static_cast<size_t>(i)];
    s.PY[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
    s.PZ[static_cast<size_t>(i)] = 0;
  }
  return true;
}

// True when two segments of the (u, v) loop in slots first..last cross at
// inner points of both (touching ends are no crossing).
bool crossesItself(const IgesState& s, int first, int last) {
  auto at = [&](int i, int k) { return k == 0 ? double(s.PX[static_cast<size_t>(i)]) : double(s.PY[static_cast<size_t>(i)]); };
  for (int i = first; i < last; ++i)
    for (int j = i + 2; j < last; ++j) {
      if (i == first && j + 1 == last) continue;
      const double rx = at(i + 1, 0) - at(i, 0), ry = at(i + 1, 1) - at(i, 1);
      const double sx = at(j + 1, 0) - at(j, 0), sy = at(j + 1, 1) - at(j, 1);
      const double den = rx * sy - ry * sx;
      if (den == 0) continue;
      const double qx = at(j, 0) - at(i, 0), qy = at(j, 1) - at(i, 1);
      const double t = (qx * sy - qy * sx) / den, w = (qx * ry - qy * rx) / den;
      constexpr double inner = 1e-6;
      if (t > inner && t < 1 - inner && w > inner && w < 1 - inner) return true;
    }
  return false;
}

// Thinning keeps a loop's shape only to a few degrees of turning: a thin
// face (two sides a fraction of a millimetre apart) can come out crossing
// itself. Such a loop gets its unthinned points back (P, b) when they are no
// more than a loop may hold; true when one did.
bool unthinCrossingLoops(const IgesState& s, std::vector<float>& P, BndSet& b, const std::vector<float>& P0,
                         const BndSet& b0) {
  std::vector<float> out;
  bool any = false;
  int first = 1, first0 = 1;
  for (int l = 1; l <= b.n; ++l) {
    const int last = b.E[static_cast<size_t>(l)], last0 = b0.E[static_cast<size_t>(l)];
    const bool back = last - first < last0 - first0 && last0 - first0 < MAXLOOPPTS && crossesItself(s, first, last);
    any = any || back;
    const std::vector<float>& from = back ? P0 : P;
    const int a = back ? first0 : first, e = back ? last0 : last;
    out.insert(out.end(), from.begin() + 3 * (a - 1), from.begin() + 3 * e);
    first = last + 1;
    first0 = last0 + 1;
    b.E[static_cast<size_t>(l)] = static_cast<int>(out.size() / 3);
  }
  if (any) P = std::move(out);
  return any;
}

}  // namespace

void THIN_LOOPS(std::vector<float>& P, BndSet& b, float& tol, int& mode) {
  if (tol <= 0) tol = 0.00001f;
  if (mode != 2 && mode != 3) mode = 1;
  constexpr float PI = 3.1415927f;
  float A1 = mode == 1 ? 4.0f : (mode == 2 ? 3.0f : 2.0f);
  float A2 = mode == 1 ? 3.0f : (mode == 2 ? 2.0f : 1.0f);
  const float div1 = mode == 1 ? 40.0f : (mode == 2 ? 80.0f : 120.0f);
  const float minSeg = 0.00001f;
  for (int pass = 1; pass <= 9; ++pass) {
    std::vector<char> drop(static_cast<size_t>(b.last()) + 2, 0);
    bool anyBig = false;
    int first = 1;
    for (int l = 1; l <= b.n; ++l) {
      const int last = b.E[static_cast<size_t>(l)];
      const int m = last - first + 1;
      const int S = first;
      first = last + 1;
      if (m < 3) continue;
      if (pass >= 2) {
        if (m <= MAXLOOPPTS) continue;
        A1 += 5;
        A2 += 5;
      }
      auto pt = [&](int i) { return &P[static_cast<size_t>(3 * (i - 1))]; };
      float L = 0;
      for (int i = S; i < last; ++i) {
        for (int k = 0; k < 3; ++k)
          if (std::fabs(pt(i + 1)[k] - pt(i)[k]) > 100000.0f) return;
        L += len3(pt(i), pt(i + 1));
      }
      const float D1 = L / div1, D2 = 2.0f * L / div1;
      int q = S, p = S + 1;
      while (p < last && len3(pt(q), pt(p)) < minSeg) {
        drop[static_cast<size_t>(p)] = 1;
        ++p;
      }
      float turn = 0;
      while (p < last) {
        int r = p + 1;
        while (r < last && len3(pt(p), pt(r)) < minSeg) {
          if (len3(pt(p), pt(r)) < D1) drop[static_cast<size_t>(r)] = 1;
          ++r;
        }
        const float a = len3(pt(q), pt(p)), c = len3(pt(p), pt(r));
        float ang = 0;
        if (a > 0 && c > 0) {
          float dot = 0;
          for (int k = 0; k < 3; ++k) dot += (pt(p)[k] - pt(q)[k]) * (pt(r)[k] - pt(p)[k]);
          ang = std::acos(std::min(std::fabs(dot / (a * c)), 1.0f)) * 180.0f / PI;
        }
        turn += ang;
        const float sum = a + c;
        if ((turn < A1 && sum <= D1) || (turn < A2 && sum <= D2)) {
          drop[static_cast<size_t>(p)] = 1;
        } else {
          turn = 0;
          q = p;
        }
        p = r;
      }
    }
    compact(P, b, drop, nullptr);
    int first2 = 1;
    for (int l = 1; l <= b.n; ++l) {
      if (b.E[static_cast<size_t>(l)] - first2 + 1 > MAXLOOPPTS) anyBig = true;
      first2 = b.E[static_cast<size_t>(l)] + 1;
    }
    if (!anyBig) return;
  }
}

void THIN_CHORD(IgesState& s, std::vector<float>& P, BndSet& b, float tol) {
  if (tol <= 0) tol = 0.001f;
  auto pt = [&](int i) { return &P[static_cast<size_t>(3 * (i - 1))]; };
  // Distance of M from the segment A-B.
  auto segDist = [](const float* A, const float* B, const float* M) {
    const float ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const float l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    float t = 0;
    if (l2 > 0) t = std::clamp(((M[0] - A[0]) * ab[0] + (M[1] - A[1]) * ab[1] + (M[2] - A[2]) * ab[2]) / l2, 0.0f, 1.0f);
    const float F[3] = {A[0] + t * ab[0], A[1] + t * ab[1], A[2] + t * ab[2]};
    return len3(F, M);
  };
  std::vector<char> drop(static_cast<size_t>(b.last()) + 2, 0);
  int first = 1;
  for (int l = 1; l <= b.n; ++l) {
    const int last = b.E[static_cast<size_t>(l)];
    if (last - first + 1 > 2) {
      int anchor = first;
      std::vector<int> dropped;
      for (int cand = first + 1; cand < last; ++cand) {
        const int end = cand + 1;
        bool keep = segDist(pt(anchor), pt(end), pt(cand)) >= tol;
        for (size_t k = 0; !keep && k < dropped.size(); ++k)
          keep = segDist(pt(anchor), pt(end), pt(dropped[k])) > tol;
        if (keep) {
          anchor = cand;
          dropped.clear();
        } else {
          drop[static_cast<size_t>(cand)] = 1;
          dropped.push_back(cand);
        }
      }
    }
    first = last + 1;
  }
  compact(P, b, drop, &s);
}

void FILTERLNS2(IgesState& s, std::vector<float>& P, BndSet& b, float tol) {
  if (tol <= 0) tol = 0.0001f;
  if (b.n > 500) {
    s.MSGOUT("number of lines exceeds 500 in FILTERLNS2");
    return;
  }
  std::vector<char> drop(static_cast<size_t>(b.last()) + 2, 0);
  int first = 1;
  for (int l = 1; l <= b.n; ++l) {
    const int last = b.E[static_cast<size_t>(l)];
    if (last - first + 1 >= 3) {
      int keep = first;
      for (int i = first + 1; i < last; ++i) {
        const float* A = &P[static_cast<size_t>(3 * (keep - 1))];
        const float* M = &P[static_cast<size_t>(3 * (i - 1))];
        const float* B = &P[static_cast<size_t>(3 * i)];
        // Coincident with the kept point, or on the chord to the next one.
        float ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        const float l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
        float d;
        // Coincident in space and in (u, v): dropped. A point on the spot of a
        // neighbour in space but elsewhere in (u, v) is a corner of a pole or a
        // seam (a collapsed edge of the loop) and stays, even where it lies on
        // the chord in space.
        auto uvApart = [&](int a, int c) {
          return std::hypot(s.PX[static_cast<size_t>(a)] - s.PX[static_cast<size_t>(c)],
                            s.PY[static_cast<size_t>(a)] - s.PY[static_cast<size_t>(c)]) >= 1e-4f;
        };
        const float same = std::max(tol, 1e-3f);
        if (len3(A, M) < tol && !uvApart(keep, i)) {
          d = 0;
        } else if ((len3(A, M) < same && uvApart(keep, i)) || (len3(M, B) < same && uvApart(i, i + 1))) {
          d = tol;
        } else if (l2 <= 0) {
          d = len3(A, M);
        } else {
          const float t = ((M[0] - A[0]) * ab[0] + (M[1] - A[1]) * ab[1] + (M[2] - A[2]) * ab[2]) / l2;
          if (t <= 0 || t >= 1) d = tol;
          else {
            const float F[3] = {A[0] + t * ab[0], A[1] + t * ab[1], A[2] + t * ab[2]};
            d = len3(F, M);
          }
        }
        if (d < tol) drop[static_cast<size_t>(i)] = 1;
        else keep = i;
      }
    }
    first = last + 1;
  }
  compact(P, b, drop, &s);
}

namespace {

// Gauss-Newton steps on the distance of P from the surface, from (u, v) whose point lies
// dist from it, each step kept only when it brings the point closer: the grid search
// above halves its reach at every round and may stop in a bent valley of the surface
// short of the foot point.
void refineUV(IgesState& s, const float P[3], float& u, float& v, float& dist, int& istat) {
  const BspSrf& f = s.BSPSRF;
  const float hu = std::max((f.U1 - f.U0) * 1e-4f, 1e-6f), hv = std::max((f.V1 - f.V0) * 1e-4f, 1e-6f);
  auto at = [&](float a, float b, float q[3]) {
    int st = 0;
    SPOINTW128(s, std::clamp(a, f.U0, f.U1), std::clamp(b, f.V0, f.V1), q, st);
    if (st != 0) istat = st;
  };
  for (int it = 0; it < 20 && dist >= 0.0001f; ++it) {
    float q[3], a[3], b[3], c[3], d[3];
    at(u, v, q);
    at(u - hu, v, a);
    at(u + hu, v, b);
    at(u, v - hv, c);
    at(u, v + hv, d);
    double su[3], sv[3], r[3];
    for (int k = 0; k < 3; ++k) {
      su[k] = (double(b[k]) - a[k]) / (2.0 * hu);
      sv[k] = (double(d[k]) - c[k]) / (2.0 * hv);
      r[k] = double(P[k]) - q[k];
    }
    const double a11 = su[0] * su[0] + su[1] * su[1] + su[2] * su[2];
    const double a12 = su[0] * sv[0] + su[1] * sv[1] + su[2] * sv[2];
    const double a22 = sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2];
    const double b1 = su[0] * r[0] + su[1] * r[1] + su[2] * r[2];
    const double b2 = sv[0] * r[0] + sv[1] * r[1] + sv[2] * r[2];
    const double det = a11 * a22 - a12 * a12;
    if (!(std::fabs(det) > 1e-12 * std::max(a11 * a22, 1e-30))) return;
    double du = (b1 * a22 - b2 * a12) / det, dv = (a11 * b2 - a12 * b1) / det;
    bool better = false;
    for (int half = 0; half < 8 && !better; ++half, du /= 2, dv /= 2) {
      const float nu = std::clamp(static_cast<float>(u + du), f.U0, f.U1);
      const float nv = std::clamp(static_cast<float>(v + dv), f.V0, f.V1);
      float p[3];
      at(nu, nv, p);
      const float nd = len3(P, p);
      if (nd < dist) {
        better = true;
        u = nu;
        v = nv;
        dist = nd;
      }
    }
    if (!better) return;
  }
}

}  // namespace

void PROJ_UV(IgesState& s, int count, float* X, float* Y, float* Z, int& istat) {
  istat = 0;
  const BspSrf& f = s.BSPSRF;
  const SrfGrid& g = s.GRID;
  if (g.nu < 2 || g.nv < 2 || count < 1) return;
  const int ng = g.nu * g.nv;
  std::vector<int> gi(static_cast<size_t>(ng)), bi(static_cast<size_t>(count));
  std::iota(gi.begin(), gi.end(), 0);
  std::iota(bi.begin(), bi.end(), 1);
  std::sort(gi.begin(), gi.end(), [&](int a, int b) { return g.x[static_cast<size_t>(a)] < g.x[static_cast<size_t>(b)]; });
  std::sort(bi.begin(), bi.end(), [&](int a, int b) { return X[a] < X[b]; });
  const float du0 = g.u[1] - g.u[0], dv0 = g.v[1] - g.v[0];
  std::vector<float> bu(static_cast<size_t>(count) + 1), bv(static_cast<size_t>(count) + 1);
  size_t start = 0;
  for (int idx : bi) {
    const float P[3] = {X[idx], Y[idx], Z[idx]};
    float best = 100000.0f, ub = f.U0, vb = f.V0;
    size_t bestPos = start;
    auto consider = [&](size_t pos) {
      const int k = gi[pos];
      const float q[3] = {g.x[static_cast<size_t>(k)], g.y[static_cast<size_t>(k)], g.z[static_cast<size_t>(k)]};
      const float d = len3(P, q);
      if (d < best) {
        best = d;
        bestPos = pos;
        ub = g.u[static_cast<size_t>(k % g.nu)];
        vb = g.v[static_cast<size_t>(k / g.nu)];
      }
    };
    for (size_t pos = start; pos < gi.size() && g.x[static_cast<size_t>(gi[pos])] - P[0] <= best + 0.0001f; ++pos)
      if (std::fabs(g.x[static_cast<size_t>(gi[pos])] - P[0]) <= best + 0.0001f) consider(pos);
    for (size_t pos = start; pos-- > 0 && P[0] - g.x[static_cast<size_t>(gi[pos])] <= best + 0.0001f;) consider(pos);
    start = bestPos;
    // Grid search about (ub, vb), halving its reach every round, then Newton steps.
    auto search = [&](float& ub, float& vb, float& best) {
      float du = du0, dv = dv0;
      for (int it = 1; it <= 25; ++it) {
        const float ua = std::max(ub - du, f.U0), ue = std::min(ub + du, f.U1);
        const float va = std::max(vb - dv, f.V0), ve = std::min(vb + dv, f.V1);
        du = (ue - ua) / 4.0f;
        dv = (ve - va) / 4.0f;
        for (int j = 0; j <= 4; ++j)
          for (int i = 0; i <= 4; ++i) {
            const float u = i == 4 ? ue : ua + du * static_cast<float>(i);
            const float v = j == 4 ? ve : va + dv * static_cast<float>(j);
            float q[3];
            int st = 0;
            SPOINTW128(s, u, v, q, st);
            if (st != 0) istat = st;
            const float d = len3(P, q);
            if (d < best) {
              best = d;
              ub = u;
              vb = v;
            }
          }
        if (best < 0.0001f || (it >= 20 && best < 0.01f) || (du < 0.000005f && dv < 0.000005f)) break;
      }
      if (best >= 0.001f) refineUV(s, P, ub, vb, best, istat);
    };
    if (best >= 0.0001f) {
      const float u0 = ub, v0 = vb, d0 = best;
      search(ub, vb, best);
      // On a surface closed in a direction, the grid point found first may lie
      // on the seam's far side: the search cannot cross the seam, so it is
      // tried from the near side too, and taken when it comes clearly closer
      // (a point on the seam itself stays where the first search put it).
      const float nearU = (f.U1 - f.U0) * 1e-4f, nearV = (f.V1 - f.V0) * 1e-4f;
      auto across = [](float x, float lo, float hi, float near) {
        return std::fabs(x - lo) <= near ? hi : (std::fabs(x - hi) <= near ? lo : x);
      };
      float ua = u0, va = v0;
      if (f.PROP1 == 1) ua = across(u0, f.U0, f.U1, nearU);
      if (f.PROP2 == 1) va = across(v0, f.V0, f.V1, nearV);
      if (best >= 0.0001f && (ua != u0 || va != v0)) {
        float alt = d0;
        search(ua, va, alt);
        if (alt < 0.5f * best) {
          best = alt;
          ub = ua;
          vb = va;
        }
      }
    }
    bu[static_cast<size_t>(idx)] = ub;
    bv[static_cast<size_t>(idx)] = vb;
  }
  for (int i = 1; i <= count; ++i) {
    X[i] = bu[static_cast<size_t>(i)];
    Y[i] = bv[static_cast<size_t>(i)];
    Z[i] = 0;
  }
  // Points on the seam of a surface closed in one direction stay on the side
  // of their neighbours.
  auto seam = [&](float* A, float lo, float hi) {
    const float tenth = (hi - lo) / 10.0f;
    int ref = 1;
    for (int i = 2; i <= count; ++i)
      if (std::fabs(A[i] - lo) > tenth && std::fabs(A[i] - hi) > tenth) {
        ref = i;
        break;
      }
    for (int i = 1; i <= count; ++i) {
      const float prev = i == 1 ? A[ref] : A[i - 1];
      if (std::fabs(A[i] - lo) <= 0.00005f || std::fabs(A[i] - hi) <= 0.00005f) {
        A[i] = std::fabs(prev - lo) < std::fabs(prev - hi) ? lo : hi;
      }
    }
  };
  if (f.PROP1 == 1 && f.PROP2 == 0) seam(X, f.U0, f.U1);
  if (f.PROP2 == 1 && f.PROP1 == 0) seam(Y, f.V0, f.V1);
}

namespace {

// A boundary point: its (u, v) and its surface point.
struct EdgePoint {
  float u, v, p[3];
};

// The turn of a polyline at p from a to c, in radians (0 beside a chord too
// short to give a direction).
float turnAt(const float* a, const float* p, const float* c) {
  const float d1[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]}, d2[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
  const float l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
  const float l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
  if (l1 < 1e-5f || l2 < 1e-5f) return 0;
  return std::acos(std::clamp((d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2), -1.0f, 1.0f));
}

// The circle through the points X, A and B: its centre O, the unit normal N
// of its plane and its radius; false when they lie in a line.
bool circleThrough(const double* X, const double* A, const double* B, double O[3], double N[3], double& r) {
  const double a[3] = {A[0] - X[0], A[1] - X[1], A[2] - X[2]};
  const double b[3] = {B[0] - X[0], B[1] - X[1], B[2] - X[2]};
  const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  if (!(nn > 1e-12 * aa * bb)) return false;
  // Centre X + ((aa b - bb a) x n) / (2 nn).
  const double w[3] = {aa * b[0] - bb * a[0], aa * b[1] - bb * a[1], aa * b[2] - bb * a[2]};
  O[0] = X[0] + (w[1] * n[2] - w[2] * n[1]) / (2 * nn);
  O[1] = X[1] + (w[2] * n[0] - w[0] * n[2]) / (2 * nn);
  O[2] = X[2] + (w[0] * n[1] - w[1] * n[0]) / (2 * nn);
  const double l = std::sqrt(nn);
  for (int k = 0; k < 3; ++k) N[k] = n[k] / l;
  r = std::sqrt((A[0] - O[0]) * (A[0] - O[0]) + (A[1] - O[1]) * (A[1] - O[1]) + (A[2] - O[2]) * (A[2] - O[2]));
  return true;
}

// The middle of the arc from A to B of the circle through X, A and B (X a
// neighbour beyond A or B); the chord's middle when the three lie in a line.
void arcMiddle(const float* Xf, const float* Af, const float* Bf, double M[3]) {
  const double X[3] = {Xf[0], Xf[1], Xf[2]}, A[3] = {Af[0], Af[1], Af[2]}, B[3] = {Bf[0], Bf[1], Bf[2]};
  for (int k = 0; k < 3; ++k) M[k] = 0.5 * (A[k] + B[k]);
  double O[3], N[3], r;
  if (!circleThrough(X, A, B, O, N, r)) return;
  const double d[3] = {M[0] - O[0], M[1] - O[1], M[2] - O[2]};
  const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(dl > 1e-3 * r)) return;
  // The arc away from X: the side of the chord X does not lie on.
  const double xs = (X[0] - M[0]) * d[0] + (X[1] - M[1]) * d[1] + (X[2] - M[2]) * d[2];
  const double side = xs > 0 ? -1 : 1;
  for (int k = 0; k < 3; ++k) M[k] = O[k] + side * r * d[k] / dl;
}

// How far P lies outside the sliver between the chord from A to B and the
// arc through A, C and B, across them (a place further along is no fault):
// half of what its distances from the arc and from the chord's line exceed
// the sag by, which is its distance from the sliver beside it in the arc's
// plane, and about its distance off that plane less half the sag.
float offSliver(const float* Af, const double* C, const float* Bf, const float* Pf) {
  const double A[3] = {Af[0], Af[1], Af[2]}, B[3] = {Bf[0], Bf[1], Bf[2]}, P[3] = {Pf[0], Pf[1], Pf[2]};
  auto offLine = [&](const double* X) {
    const double ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    const double t = l2 > 0 ? ((X[0] - A[0]) * ab[0] + (X[1] - A[1]) * ab[1] + (X[2] - A[2]) * ab[2]) / l2 : 0;
    double q = 0;
    for (int k = 0; k < 3; ++k) q += (A[k] + t * ab[k] - X[k]) * (A[k] + t * ab[k] - X[k]);
    return std::sqrt(q);
  };
  double O[3], N[3], r;
  if (!circleThrough(A, C, B, O, N, r)) return static_cast<float>(offLine(P));
  const double h = (P[0] - O[0]) * N[0] + (P[1] - O[1]) * N[1] + (P[2] - O[2]) * N[2];
  double q = 0;
  for (int k = 0; k < 3; ++k) q += (P[k] - h * N[k] - O[k]) * (P[k] - h * N[k] - O[k]);
  const double across = std::sqrt(q) - r;
  const double arc = std::sqrt(h * h + across * across);
  return static_cast<float>(std::max(0.0, 0.5 * (arc + offLine(P) - offLine(C))));
}

// The points to put between a and e (emitted in order). The edge's middle
// between them is taken half way between the middles of the circles through
// a, e and their neighbours (prev before a, next after e; none at a corner),
// give or take half their distance, where both are there and one of the
// neighbours' chords is about as long as this one (a long straight chord
// between two rounds is bent by neither); else it is the chord's middle, give
// or take the sag of such circles. Where the surface point at the chord's
// (u, v) middle lies outside the sliver between the chord and the edge (the
// arc through a, the edge's middle and e) by more than 0.01 and that
// uncertainty, the surface point nearest the edge's middle is put in when it
// is sure to lie much nearer the edge (the foot of a curved edge's chord on a
// slanted surface lies off the edge by about the sag), and the halves are
// looked at in turn. A point within the sliver stands off the edge no more
// than the chord does, which the mesher allows for.
template <class Room, class Emit>
void splitOffChord(IgesState& s, const float* prev, const EdgePoint& a, const EdgePoint& e, const float* next,
                   int depth, Room room, Emit emit) {
  const float L = len3(a.p, e.p);
  if (depth >= 8 || L < 1e-4f || !room()) return;
  constexpr float CROSS = 0.01f;
  double chordMid[3], one[3], two[3], mid[3];
  for (int k = 0; k < 3; ++k) chordMid[k] = one[k] = two[k] = mid[k] = 0.5 * (double(a.p[k]) + e.p[k]);
  if (prev != nullptr) arcMiddle(prev, a.p, e.p, one);
  if (next != nullptr) arcMiddle(next, a.p, e.p, two);
  auto gap = [](const double* x, const double* y) {
    return static_cast<float>(std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2])));
  };
  auto alike = [&](const float* x, const float* y) {
    const float n = len3(x, y);
    return n > 0.4f * L && n < 2.5f * L;
  };
  const float sag = std::max(gap(one, chordMid), gap(two, chordMid));
  float unsure = sag;
  if (prev != nullptr && next != nullptr && (alike(prev, a.p) || alike(e.p, next))) {
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (one[k] + two[k]);
    unsure = 0.5f * gap(one, two);
  }
  const float C[3] = {static_cast<float>(mid[0]), static_cast<float>(mid[1]), static_cast<float>(mid[2])};
  EdgePoint m{(a.u + e.u) * 0.5f, (a.v + e.v) * 0.5f, {}};
  int st = 0;
  SPOINTW128(s, m.u, m.v, m.p, st);
  const float off = offSliver(a.p, mid, e.p, m.p);
  if (st != 0 || !(off >= CROSS + unsure)) return;
  EdgePoint q = m;
  float dist = len3(C, m.p);
  refineUV(s, C, q.u, q.v, dist, st);
  if (st != 0) return;
  SPOINTW128(s, q.u, q.v, q.p, st);
  // The edge's middle lies on the surface as far as it is known (else the
  // surface there is not the one the points were projected onto), the new
  // point lies off the edge by no more than half of what the (u, v) middle
  // does at the least, and it stays between its ends in (u, v): a foot point
  // beyond them lies on another part of the surface.
  const float foot = len3(C, q.p);
  const float reach = std::max(std::fabs(e.u - a.u), std::fabs(e.v - a.v));
  if (st != 0 || !(foot <= CROSS + unsure) || !(unsure + foot < 0.5f * (off - unsure)) ||
      std::fabs(q.u - m.u) > reach || std::fabs(q.v - m.v) > reach)
    return;
  splitOffChord(s, prev, a, q, e.p, depth + 1, room, emit);
  if (!room()) return;
  emit(q);
  splitOffChord(s, a.p, q, e, next, depth + 1, room, emit);
}

}  // namespace

void keepChordsOnEdge(IgesState& s, std::vector<float>& P, BndSet& b) {
  if (b.n < 1 || b.last() > MAXPTBUF) return;
  auto pt = [&](int i) { return &P[static_cast<size_t>(3 * (i - 1))]; };
  RefinedLoops out;
  for (int l = 1; l <= b.n; ++l) {
    const int first = l == 1 ? 1 : b.E[static_cast<size_t>(l - 1)] + 1;
    const int last = b.E[static_cast<size_t>(l)];
    if (first > last) {
      out.endLoop(l);
      continue;
    }
    const bool closed = last - first >= 3 && len3(pt(first), pt(last)) < 1e-5f;
    // The neighbour before point i or after it (across the closing point of a
    // closed loop, past points repeated where two curves meet); none where the
    // loop turns by more than 30 degrees at i (a corner, beyond which the edge
    // is another curve).
    auto step = [&](int j, int by) {
      j += by;
      if (j < first) j = closed ? last - 1 : 0;
      if (j > last) j = closed ? first + 1 : 0;
      return j;
    };
    auto neighbour = [&](int i, int by, int other) -> const float* {
      int j = step(i, by);
      for (int n = 0; j != 0 && n < 4 && len3(pt(j), pt(i)) < 1e-4f; ++n) j = step(j, by);
      if (j == 0 || len3(pt(j), pt(i)) < 1e-4f) return nullptr;
      const float turn = by < 0 ? turnAt(pt(j), pt(i), pt(other)) : turnAt(pt(other), pt(i), pt(j));
      return turn > 0.5236f ? nullptr : pt(j);
    };
    int loopCount = last - first + 1;
    out.push(s.PX[static_cast<size_t>(first)], s.PY[static_cast<size_t>(first)], pt(first));
    for (int k = first + 1; k <= last; ++k) {
      EdgePoint a{s.PX[static_cast<size_t>(k - 1)], s.PY[static_cast<size_t>(k - 1)], {}};
      std::copy_n(pt(k - 1), 3, a.p);
      EdgePoint e{s.PX[static_cast<size_t>(k)], s.PY[static_cast<size_t>(k)], {}};
      std::copy_n(pt(k), 3, e.p);
      splitOffChord(
          s, neighbour(k - 1, -1, k), a, e, neighbour(k, 1, k - 1), 0,
          [&] { return loopCount < MAXLOOPPTS && out.size() + (last - k) + 1 < MAXPTBUF; },
          [&](const EdgePoint& q) {
            out.push(q.u, q.v, q.p);
            ++out.inserted;
            ++loopCount;
          });
      out.push(s.PX[static_cast<size_t>(k)], s.PY[static_cast<size_t>(k)], pt(k));
    }
    out.endLoop(l);
  }
  out.replace(s, P, b, false);
}

void SURF_MSBND(IgesState& s, BndSet& b, int prec, int type, int& istat) {
  istat = 0;
  const int n = b.last();
  std::vector<float> P(static_cast<size_t>(3 * n));
  for (int i = 1; i <= n; ++i) {
    P[static_cast<size_t>(3 * (i - 1))] = s.PX[static_cast<size_t>(i)];
    P[static_cast<size_t>(3 * (i - 1) + 1)] = s.PY[static_cast<size_t>(i)];
    P[static_cast<size_t>(3 * (i - 1) + 2)] = s.PZ[static_cast<size_t>(i)];
  }
  if (s.faceReversed) reverseSecondDirection(s.BSPSRF);
  float tol = 0.00005f;
  int mode = s.SAMPLEVEL;
  const std::vector<float> P0 = P;
  const BndSet b0 = b;
  THIN_LOOPS(P, b, tol, mode);
  auto project = [&] {
    for (int i = 1; i <= b.last(); ++i) {
      s.PX[static_cast<size_t>(i)] = P[static_cast<size_t>(3 * (i - 1))];
      s.PY[static_cast<size_t>(i)] = P[static_cast<size_t>(3 * (i - 1) + 1)];
      s.PZ[static_cast<size_t>(i)] = P[static_cast<size_t>(3 * (i - 1) + 2)];
    }
    int st = 0;
    PROJ_UV(s, b.last(), s.PX.data(), s.PY.data(), s.PZ.data(), st);
  };
  sampleGrid(s);
  project();
  if (unthinCrossingLoops(s, P, b, P0, b0)) project();
  const int m = b.last();
  int st = 0;
  const BspSrf& f = s.BSPSRF;
  CHK_DOMAIN(s, m, s.PX.data(), s.PY.data(), f.U0, f.U1, f.V0, f.V1, st, prec, type);
  if (st != 0) {
    istat = SURF_DOMAIN;
    return;
  }
  if (f.PROP1 == 1 && f.PROP2 == 0) {
    if (!seamLoops(s, b)) {
      s.log(Rec() << "BOUNDARY OF P RECORD " << prec << " EXCEEDS 12000 POINTS");
      istat = SURF_DOMAIN;
      return;
    }
  } else {
    if (!poleLoops(s, b)) {
      s.log(Rec() << "BOUNDARY OF P RECORD " << prec << " EXCEEDS " << MAXPTBUF << " POINTS");
      istat = SURF_DOMAIN;
      return;
    }
    int first = 1;
    for (int l = 1; l <= b.n; ++l) {
      const int last = b.E[static_cast<size_t>(l)];
      s.PX[static_cast<size_t>(last)] = s.PX[static_cast<size_t>(first)];
      s.PY[static_cast<size_t>(last)] = s.PY[static_cast<size_t>(first)];
      s.PZ[static_cast<size_t>(last)] = s.PZ[static_cast<size_t>(first)];
      first = last + 1;
    }
  }
  int C = s.TRIMBND.N1 == 0 ? 2 * b.n + 1 : 2 * b.n;
  WRITE_SURF(s, C);
}

}  // namespace translators
