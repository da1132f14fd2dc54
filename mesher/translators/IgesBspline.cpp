// B-spline basis, sampling of rational B-spline curves and circular arcs.
#include "IgesCurves.h"
#include "IgesRecords.h"
#include "IgesTransform.h"

#include "BSplineBasis.h"

#include <algorithm>
#include <cmath>

namespace translators {

// Converting a NaN or an out-of-range float to int is undefined in C++, so NaN gives 0 and large
// values stop at plus or minus 1e9 before the cast.
int truncInt(float v) {
  if (!(v == v)) return 0;
  if (v > 1.0e9f) return 1000000000;
  if (v < -1.0e9f) return -1000000000;
  return static_cast<int>(v);
}

void bsplineBasis(int K, int M, float T, const float* KN, float* B, int stride, int& ispan) {
  // The translators' edge rules of the shared table: only zero-length spans are empty,
  // a parameter within 1e-9 of knot K+2 takes the last span.
  static const kestor::BasisRules rules{0.0f, true, false, false};
  kestor::bsplineBasis(K, M, T, KN, B, stride, ispan, rules);
}

// A rejected call leaves BSPBAS as it was and is known only by ispan 0. The limits keep the degree
// and the last knot index, K + M + 2, inside the table, whose rows are MAXBSPBAS + 1 wide.
void IGBSPLBAS(IgesState& s, int K, int M, float T, const float* knots, int& ispan) {
  ispan = 0;
  if (K < 0 || M < 0 || M >= MAXDEG126 || K + M + 2 > MAXBSPBAS) return;
  bsplineBasis(K, M, T, knots, s.BSPBAS.data(), MAXBSPBAS + 1, ispan);
}

// Samples s.CRV126 into the point slots from IS on, in three stages: pick the knot spans between
// V0 and V1, share the point budget among them, then evaluate. Arrays count from 1: control points
// 1 to K+1, knots 1 to K+M+2, with the curve defined from T[M+1] to T[K+2]. ISTAT 2 marks failure;
// LEVEL is normalised in place.
void CURPTS126(IgesState& s, int IS, int MAXPTS, int& NPT, int& LEVEL, int& ISTAT) {
  const Crv126& c = s.CRV126;
  const int K = c.K, M = c.M;
  const float* T = c.T.data();
  const float TOLMIN = 2.5e-5f;
  ISTAT = 0;
  if (M >= MAXDEG126) {
    s.log(Rec() << "THE DEG OF B-SPLINE > MAX ON P RECORD");
    ISTAT = 2;
    return;
  }
  NPT = 0;
  if (K < 1) {
    s.log(Rec() << "NO. OF SEGMENTS OF A B-SPLINE CURVE <= 0");
    ISTAT = 2;
    return;
  }
  if (IS < 1 || static_cast<int>(c.T.size()) < K + M + 3 || static_cast<int>(c.X.size()) < K + 2) {
    ISTAT = 2;
    return;
  }
  const int NMAX = MAXPTS < 1 ? 500 : (MAXPTS < 70 ? 70 : MAXPTS);
  if (LEVEL != 2 && LEVEL != 3) LEVEL = 1;
  static const int counts[3][4] = {{10, 5, 3, 2}, {12, 6, 4, 3}, {15, 8, 6, 5}};
  const int* P = counts[LEVEL - 1];
  // A 500th of the mean span width, within fixed bounds: knots from 0 to 1 with K = 4 give 0.0005.
  const float STEP = (T[K + 2] - T[M + 1]) / static_cast<float>(K) / 500.0f;
  const float TOL = std::clamp(STEP, TOLMIN, 0.1f);
  float V0 = c.V0, V1 = c.V1;
  if (V0 <= T[M + 1]) V0 = T[M + 1];
  if (V1 > T[K + 2]) V1 = T[K + 2];

  int KF, KL;
  if (K == M) {
    KF = M + 1;
    KL = K + 2;
  } else {
    // KF becomes the last knot not beyond V0, KL the first not before V1, both within TOL. With M
    // = 3, K = 5, T[4..7] = 0, 1, 2, 3, V0 = 1.5 and V1 = 2.5, this gives KF = 5 and KL = 7, so
    // spans 5 and 6 are sampled.
    KF = K + 2;
    for (int i = M + 1; i <= K + 2; ++i)
      if (V0 < T[i] - TOL) {
        KF = i - 1;
        break;
      }
    KF = std::max(KF, M + 1);
    KL = M + 1;
    for (int j = K + 2; j >= M + 1; --j)
      if (T[j] + TOL < V1) {
        KL = j + 1;
        break;
      }
    KL = std::min(KL, K + 2);
  }
  if (KL <= KF) {
    ISTAT = 2;
    return;
  }
  auto isShort = [&](int i) { return T[i + 1] - T[i] < TOL; };
  int NSHORT = 0;
  for (int i = KF; i <= KL - 1; ++i)
    if (isShort(i)) ++NSHORT;
  {
    // Repeated knots at the end are trimmed so that span KL - 1 has real length, since the
    // sampling below ends that span at V1. With no real span KL falls to KF and the call fails.
    int last = KF - 1;
    for (int i = KL - 1; i >= KF; --i)
      if (!isShort(i)) {
        last = i;
        break;
      }
    KL = (last >= KF) ? last + 1 : KF;
  }
  if (KL <= KF) {
    ISTAT = 2;
    return;
  }
  const int NSPAN = (KL - KF) - NSHORT;
  if (NSPAN <= 0) return;

  // With NMAX 500, 60 spans allow 8 points each; 600 allow none, so grouping drops 100 spans and
  // takes one point from each of the others.
  const int NPER = std::min(NMAX / NSPAN, 10);
  const bool grouping = NPER < 1;
  int NGRP = 0, NEXTRA = 0, NS = 1;
  if (grouping) {
    NGRP = NSPAN / NMAX + 1;
    NEXTRA = NSPAN - NMAX;
    NS = 1;
  } else {
    if (NPER == 1) NS = 1;
    else if (NPER < 4) NS = NPER;
    else if (NSPAN < 3 && M < 3) NS = P[0];
    else if (NSPAN < 11 && M < 3) NS = P[1];
    else if (NSPAN < 21 && M == 1) NS = P[2];
    else if (NSPAN < 31 && M == 1) NS = P[3];
    else if (M == 1) NS = 2 * LEVEL;
    else NS = M * LEVEL;
    // LEVEL counts twice for smooth curves: a cubic of 20 spans at LEVEL 2 gets 3 * 2 = 6, doubled
    // to 12, then capped at NPER, 10.
    NS = std::min(LEVEL * NS, NPER);
  }
  const float AVG = (V1 - V0) / static_cast<float>(NSPAN);
  if (AVG < 1e-7f) {
    ISTAT = 2;
    return;
  }
  int NTOT = grouping ? NMAX : NSPAN * NS;
  // One more for the closing point at V1, which belongs to no span.
  NTOT += 1;
  if (IS + NTOT - 1 > MAXPTBUF) {
    s.log(Rec() << "NUM OF PT ON THE CURVE>MAX ");
    ISTAT = 2;
    return;
  }
  if (M == 1 && K < 9) {
    NS = 4 * NS;
    // The denser sampling of short degree-1 curves must fit the buffer too.
    if (IS + NSPAN * NS > MAXPTBUF) {
      s.log(Rec() << "NUM OF PT ON THE CURVE>MAX ");
      ISTAT = 2;
      return;
    }
  }

  std::vector<float> B(static_cast<size_t>(M + 2) * static_cast<size_t>(K + M + 4), 0.0f);
  const int stride = K + M + 4;
  // Evaluates the rational point from row M+1 of the basis table, dividing by the weighted sum:
  // weights 1 and 3 with basis values 0.5 each give shares 0.25 and 0.75. The sum is tested first
  // to avoid dividing by zero.
  auto store = [&](float t) -> bool {
    const int at = IS + NPT;
    if (at > MAXPTBUF) return false;
    int ispan = 0;
    bsplineBasis(K, M, t, T, B.data(), stride, ispan);
    float x = 0, y = 0, z = 0;
    float sumw = 0;
    for (int l = ispan - M; l <= ispan; ++l) sumw += c.W[l] * B[(M + 1) * stride + l];
    if (sumw > 0) {
      for (int j = ispan - M; j <= ispan; ++j) {
        const float f = c.W[j] * B[(M + 1) * stride + j] / sumw;
        x += f * c.X[j];
        y += f * c.Y[j];
        z += f * c.Z[j];
      }
    }
    s.PX[at] = x;
    s.PY[at] = y;
    s.PZ[at] = z;
    s.PPAR[at] = t;
    ++NPT;
    return true;
  };
  auto overflow = [&] {
    s.log(Rec() << "NUM OF PT ON THE CURVE>MAX ");
    NPT = 0;
    ISTAT = 2;
  };

  float TPREV = V0, TEND = V0;
  int J1 = 0, J2 = 0;
  for (int i = KF; i <= KL; ++i) {
    // Zero-length spans would only repeat a point. KL is exempt because its turn writes the end
    // point.
    if (i < KL && isShort(i)) continue;
    int NSI = NS;
    if (i < KL && !grouping) {
      TEND = (i == KL - 1) ? V1 : T[i + 1];
      const float LEN = TEND - TPREV;
      const float RAT = LEN / AVG;
      // Spans at least 8 times the average get more points: a ratio of 12 gives IR = 3 and triple
      // NS, if the budget and buffer allow.
      int IR = truncInt(RAT) / 4;
      if (IR < 2) {
        if (RAT < 0.2f && NS > 3 && LEN > 0) {
          // A span 6.5 times shorter than average gives IRED = 2, so 8 points become 6, with 3 as
          // the floor.
          const int IRED = truncInt(AVG / LEN) - 4;
          if (IRED > 0) {
            NSI = std::max(NS - IRED, 3);
            NTOT -= IRED;
          }
        }
      } else {
        IR = std::min(IR, 4);
        if (NTOT + (IR - 1) * NS <= NMAX && IS + NTOT + (IR - 1) * NS - 1 <= MAXPTBUF) {
          NTOT += (IR - 1) * NS;
          NSI = IR * NS;
        }
      }
    }
    if (i < KL && grouping) {
      ++J1;
      // The first span is always kept, so the curve still starts at V0.
      if (J2 < NEXTRA && i != KF && (NPT >= NMAX + 1 || J1 % NGRP != 0)) {
        ++J2;
        continue;
      }
    }
    if (i == KL) {
      const float t = V1;
      if (t > T[K + 2] - TOL) {
        const int at = IS + NPT;
        if (at > MAXPTBUF) return overflow();
        // The end of a clamped curve is its last control point; an unclamped one
        // is evaluated there.
        bool clampedEnd = true;
        for (int i2 = K + 2; i2 <= K + M + 2; ++i2) clampedEnd = clampedEnd && T[i2] == T[K + 2];
        // Copying the first point closes the curve exactly, free of rounding; PPAR still records
        // the end parameter.
        if (c.closed == 1 && NPT > 0) {
          s.PX[at] = s.PX[IS];
          s.PY[at] = s.PY[IS];
          s.PZ[at] = s.PZ[IS];
          s.PPAR[at] = t;
          ++NPT;
        } else if (clampedEnd) {
          s.PX[at] = c.X[K + 1];
          s.PY[at] = c.Y[K + 1];
          s.PZ[at] = c.Z[K + 1];
          s.PPAR[at] = t;
          ++NPT;
        } else if (!store(t)) {
          return overflow();
        }
      } else if (!store(t)) {
        return overflow();
      }
    } else {
      float DT;
      // A lone span is both first and last, so it must be tested before either case. Each span
      // leaves out its own end, which the next sampled span or the KL turn supplies.
      if (i == KF && KL == KF + 1) DT = (V1 - V0) / static_cast<float>(NSI);
      else if (i == KF) DT = (T[i + 1] - V0) / static_cast<float>(NSI);
      else if (i == KL - 1) DT = (V1 - T[i]) / static_cast<float>(NSI);
      else DT = (T[i + 1] - T[i]) / static_cast<float>(NSI);
      const float t0 = (i == KF) ? V0 : T[i];
      for (int p = 1; p <= NSI; ++p)
        if (!store(t0 + static_cast<float>(p - 1) * DT)) return overflow();
    }
    TPREV = TEND;
  }
}

// Angles are in radians and both are changed: A1 is stepped past the end of the arc, and A2 is
// reset for a whole circle. ILAST is the last slot filled, or IS - 1 on failure.
bool CIRCPTS(IgesState& s, float R, float& A1, float& A2, int IDREC, int IS, int NOWRITE, int& ILAST) {
  const float PI = 3.1415927f;
  const bool full = std::fabs(A1 - A2) < PI * 0.001f / 180.0f;
  if (full) A2 = A1 + 2 * PI;
  // An end angle below the start runs on through zero: from 1.5 pi to 0.5 pi sweeps pi.
  const float SWEEP = (A2 > A1) ? A2 - A1 : 2 * PI - A1 + A2;
  float DA = SWEEP / 40.0f;
  int N = 0;
  const float q = SWEEP / DA;
  if (q >= 1.0f && q <= 1000.0f) {
    N = truncInt(q);
    // Rounding can leave q just under 40 and truncate it to 39; the ratio is then about 1.026, and
    // the count goes back to 40.
    if (SWEEP / (static_cast<float>(N) * DA) > 1.01f) ++N;
    DA = SWEEP / static_cast<float>(N);
  } else {
    N = 40;
    DA = (A2 - A1) / 40.0f;
  }
  if (IS < 1 || IS + N > MAXPTBUF) {
    s.log(Rec() << "NUM OF PT ON THE CURVE>MAX ON D RECORD " << IDREC);
    ILAST = IS - 1;
    return false;
  }
  const XfCur& xf = s.XFCUR;
  for (int k = 0; k <= N; ++k) {
    const int at = IS + k;
    const float lx = R * std::cos(A1), ly = R * std::sin(A1);
    s.PPAR[at] = A1;
    // The arc lies in the local plane z = 0, so only the first two axes of XFROT are needed,
    // offset by XFWRK.
    s.PX[at] = xf.XFWRK[0] + xf.XFROT[0] * lx + xf.XFROT[3] * ly;
    s.PY[at] = xf.XFWRK[1] + xf.XFROT[1] * lx + xf.XFROT[4] * ly;
    s.PZ[at] = xf.XFWRK[2] + xf.XFROT[2] * lx + xf.XFROT[5] * ly;
    A1 += DA;
  }
  ILAST = IS + N;
  // A whole circle ends on its first point: the sum of the steps drifts off it, on a
  // circle of 500 by 0.005.
  if (full) s.PX[ILAST] = s.PX[IS], s.PY[ILAST] = s.PY[IS], s.PZ[ILAST] = s.PZ[IS];
  placePoints(s, IDREC, IS, ILAST);
  if (NOWRITE == 0)
    for (int i = IS; i <= ILAST; ++i) WRITE_PT(s, s.PX[i], s.PY[i], s.PZ[i], 3);
  return true;
}

}  // namespace translators
