// Rational B-spline curves (126) and parametric spline curves (112).
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesTransform.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

constexpr int MAXREAL126 = 80000;

void reportBlock126(IgesState& s, int prec, int idrec, const IgesLine& line) {
  s.log(Rec() << "READING ERROR ON P RECORD" << prec);
  s.log(Rec() << "IDREC =" << idrec << "ITYPE = " << 126);
  s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
}

}  // namespace

// Gathers the reals in one list, checks them, fills CRV126 and has CURPTS126 sample it into the
// point buffer from slot IS. The checks here set istat to 3 for bad or missing fields and to 2 for
// values that give no usable curve; count is 0 after either.
void CUR126(IgesState& s, IgesLine& line, int IDREC, int xform, int pass, int& prec, int& istat,
            int& ieof, int& count, int IS, int& lineCount, int pointLimit, int& density) {
  istat = 0;
  ieof = 0;
  count = 0;
  const int startPrec = prec;
  if (pass == 2) READDIR(s, IDREC, prec);

  int K = 0, M = 0, planar = 0, closed = 0;
  std::vector<float> reals;
  FieldScanner sc(s, line, pass, prec, lineCount);
  std::string tok;
  char delim;
  bool over;
  int nf = 0;
  // K + M + 2 knots, K + 1 weights, three coordinates for each of K + 1 points and two range ends.
  // With K = 3 and M = 3 that is 8 + 4 + 12 + 2 = 26 reals.
  auto needed = [&] { return 5L * K + M + 8; };
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (ieof == 1) return;
      break;
    }
    ++nf;
    if (over) {
      s.log(Rec() << "FIELD LONGER THAN 81 CHARACTERS, FIELD NO. " << nf);
      istat = 3;
      break;
    }
    if (nf >= 2 && nf <= 7) {
      int v = 0, st = 0;
      if (tok.empty()) st = 1;
      else FLD2INT(tok, v, st);
      if (st != 0) {
        istat = 3;
        break;
      }
      if (nf == 2) {
        K = v;
        if (K < 1) {
          istat = 3;
          break;
        }
      } else if (nf == 3) M = v;
      else if (nf == 4) planar = v;
      else if (nf == 5) closed = v;
    } else if (nf >= 8) {
      if (tok.empty()) {
        // An empty field is an error while the curve still lacks values, since skipping it would
        // shift each later one into the wrong slot. Beyond that it is passed over and not stored.
        if (static_cast<long>(reals.size()) < needed()) {
          istat = 3;
          break;
        }
      } else {
        if (static_cast<int>(reals.size()) + 1 > MAXREAL126) {
          s.log(Rec() << "Number of fields exceeds 80000 in rec" << startPrec);
          istat = 3;
          break;
        }
        float v = 0;
        int st = 0;
        FLD2REAL(tok, v, st);
        if (st != 0) {
          istat = 3;
          break;
        }
        reals.push_back(v);
      }
    }
    // A ";" ends the record whatever field it closes.
    if (delim == ';') break;
  }
  if (istat != 0) {
    reportBlock126(s, startPrec, IDREC, line);
    return;
  }

  // Checks and set-up on the values as read; nothing reaches CRV126 before
  // the curve has passed them all.
  const long need = (planar == 1) ? 5L * K + M + 11 : 5L * K + M + 8;
  if (static_cast<long>(reals.size()) < need || M < 0) {
    s.log(Rec() << (M < 0 ? "DEG OF B-SPLINE < 0 ON D RECORD" : "INCOMPLETE DATA "));
    istat = 3;
    reportBlock126(s, startPrec, IDREC, line);
    return;
  }
  // From here on M <= K, so T[M + 1] stands before T[K + 2], the knots that bound the usable
  // range. K = 2 with M = 3 gives 0 and is refused; K = 3 with M = 3 gives 1 and passes.
  if (K - M + 1 <= 0) {
    s.log(Rec() << "NSEG = " << K << " NDEG = " << M << "NSEG-NDEG+1 <= 0");
    istat = 2;
    reportBlock126(s, startPrec, IDREC, line);
    return;
  }
  const int NK = K + M + 2;
  std::vector<float> T(static_cast<size_t>(NK) + 1, 0.0f);
  for (int i = 1; i <= NK; ++i) T[i] = reals[static_cast<size_t>(i - 1)];
  for (int i = 2; i <= NK; ++i)
    if (T[i] < T[i - 1]) {
      s.log(Rec() << "KNOT SEQUENCE IS NOT NONDECREASING");
      s.log(Rec() << "PNOT(" << (i - 1) << ") = " << T[i - 1] << "PNOT(" << i << ") = " << T[i]);
      istat = 2;
      reportBlock126(s, startPrec, IDREC, line);
      return;
    }
  std::vector<float> W(static_cast<size_t>(K) + 2, 0.0f), X(W), Y(W), Z(W);
  size_t at = static_cast<size_t>(NK);
  for (int i = 1; i <= K + 1; ++i) {
    W[i] = reals[at++];
    if (W[i] <= 0) {
      s.log(Rec() << "WEIGHT FUNCTION <= 0");
      s.log(Rec() << "WEI1(" << i << ") = " << W[i]);
      istat = 2;
      reportBlock126(s, startPrec, IDREC, line);
      return;
    }
  }
  for (int i = 1; i <= K + 1; ++i) {
    X[i] = reals[at++];
    Y[i] = reals[at++];
    Z[i] = reals[at++];
  }
  float V0 = reals[at++];
  float V1 = reals[at++];
  // The 0.01 only decides whether a message is logged; the end is pulled in either way. V0 is
  // raised but not lowered, so 5 to 6 over knots 0 to 1 becomes 5 to 1, which the next test turns
  // into 0 to 1.
  if (V0 < T[M + 1] - 0.01f)
    s.log(Rec() << "P_START " << V0 << "LESS THAN " << "PNOT(NDEG+1) " << T[M + 1]);
  if (V0 < T[M + 1]) V0 = T[M + 1];
  if (V1 > T[K + 2] + 0.01f)
    s.log(Rec() << "P_END " << V1 << "GREATER THAN " << "PNOT(NSEG+2) " << T[K + 2]);
  if (V1 > T[K + 2]) V1 = T[K + 2];
  // An empty (or turned) range over knots that span one: some writers give
  // 0, 0 for an edge line whose knots run from -1 to 0. The curve is meant
  // whole; scaling an empty range cannot mend it, and the edge would be lost.
  if (V1 <= V0 && T[K + 2] > T[M + 1]) {
    s.log(Rec() << "PARAMETER RANGE " << V0 << " TO " << V1 << " OF TYPE 126 IS EMPTY ON D RECORD " << IDREC
                << ": THE KNOT RANGE " << T[M + 1] << " TO " << T[K + 2] << " IS TAKEN");
    V0 = T[M + 1];
    V1 = T[K + 2];
  }
  // The knots stay as read: clamping the ends of an unclamped (periodic) knot
  // sequence would move the curve off its own shape.
  int scaled = 0;
  // Knots and both range ends take the same factor, which leaves the shape of the curve unchanged.
  // A range of 0.000001 reaches about 0.01 after one round.
  while (V1 - V0 < 0.001f) {
    if (scaled == 10) {
      s.log(Rec() << " KNOT VALUE OF TYPE126 IS TOO SMALL");
      istat = 2;
      return;
    }
    for (int i = 1; i <= NK; ++i) T[i] *= 10000.0f;
    V0 *= 10000.0f;
    V1 *= 10000.0f;
    ++scaled;
  }
  if (scaled > 0) {
    const float S = T[NK] - T[1];
    if (std::fabs(S) < 0.001f) {
      s.log(Rec() << "KNOT INTERVAL OF TYPE 126 TOO SMALL");
      s.log(Rec() << "D RECORD=" << IDREC);
      istat = 2;
      return;
    }
    // A short knot span is stretched to 0 to 100: with knots from 0 to 0.01, 0.005 lands on 50. T1
    // is copied first because the loop overwrites T[1]; the clamp cuts off rounding beyond the
    // ends.
    if (S < 100.0f) {
      const float T1 = T[1];
      auto norm = [&](float v) { return std::clamp((v - T1) * 100.0f / S, 0.0f, 100.0f); };
      for (int i = 1; i <= NK; ++i) T[i] = norm(T[i]);
      V0 = norm(V0);
      V1 = norm(V1);
    }
  }
  if (K >= MAXCRV126 || NK > MAXCRV126) {
    s.log(Rec() << "SEG OF B-SPLINE > MAX ON D RECORD" << IDREC);
    istat = 2;
    return;
  }
  if (M >= MAXDEG126) {
    s.log(Rec() << "DEG OF B-SPLINE > MAX ON D RECORD" << IDREC);
    istat = 2;
    return;
  }
  Crv126& c = s.CRV126;
  c.K = K;
  c.M = M;
  c.closed = closed;
  c.V0 = V0;
  c.V1 = V1;
  c.T = std::move(T);
  c.W = std::move(W);
  c.X = std::move(X);
  c.Y = std::move(Y);
  c.Z = std::move(Z);

  count = 0;
  CURPTS126(s, IS, pointLimit, count, density, istat);
  if (istat > 0) {
    s.log(Rec() << "IDREC =" << IDREC << "ITYPE = " << 126);
    count = 0;
    return;
  }
  if (count <= 0) return;
  const int last = IS + count - 1;
  // The curve's own matrix goes on before the chain's; swapping them would place the points
  // elsewhere, since transformations depend on their order.
  applyOwnMatrix(s, xform, IS, last);
  int n = 0;
  XFORM_CHAIN(s, IDREC, 1, n);
  if (n > 0) xformBuffer(s, IS, last);
  // The points are already in the buffer, so setting count to 0 is what withdraws them.
  if (s.chainFault) {
    istat = 2;
    count = 0;
  }
}

// ---------------------------------------------------------------------------
// Parametric spline curve (112)

void READT112(IgesState& s, int& prec, int& ctype, int& cont, int& ndim, int& N,
              std::vector<float>& bp, int pass, IgesLine& line, int& istat, int& ieof, int& lineCount) {
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  FieldScanner sc(s, line, pass, prec, lineCount);
  std::string tok;
  char delim;
  bool over;
  int nf = 0;
  int ncoef = 0;
  N = 0;
  auto report = [&] {
    s.log(Rec() << "READING ERROR ON P RECORD" << startPrec);
    s.log(Rec() << "ITYPE = " << 112);
    s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
  };
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (istat != 0) report();
      return;
    }
    ++nf;
    // Fields 6 to N + 6 are the N + 1 breakpoints; 12 coefficients per segment and 12 terminal
    // values follow. For N = 2 the breakpoints are fields 6 to 8 and the coefficients 9 to 44.
    const bool coefficient = N > 0 && nf >= N + 7 && nf <= 13 * N + 18;
    const bool later = N > 0 && nf > 13 * N + 18;
    if (later) {
      if (delim == ';') break;
      continue;
    }
    if (over || (nf >= 2 && tok.empty())) {
      if (over) s.log(Rec() << "FIELD LONGER THAN 81 CHARACTERS, FIELD NO. " << nf);
      istat = 3;
      report();
      return;
    }
    int st = 0;
    if (nf >= 2 && nf <= 5) {
      int v = 0;
      FLD2INT(tok, v, st);
      if (st == 0) {
        if (nf == 2) ctype = v;
        else if (nf == 3) cont = v;
        else if (nf == 4) ndim = v;
        else {
          N = v;
          if (N < 1) st = 1;
          // The coefficient table holds 12 per segment and the terminal 12.
          else if (12L * N + 12 > MAXFIELDS) {
            // N = 8332 needs 99996 slots and passes; 8333 needs 100008.
            s.log(Rec() << "number of coefficients >100000");
            s.log(Rec() << "type = 112, nprec " << startPrec);
            istat = 3;
            return;
          } else {
            bp.assign(static_cast<size_t>(N) + 2, 0.0f);
          }
        }
      }
    } else if (nf >= 6 && nf <= N + 6) {
      float v = 0;
      FLD2REAL(tok, v, st);
      if (st == 0) bp[static_cast<size_t>(nf - 5)] = v;
    } else if (coefficient) {
      ++ncoef;
      if (ncoef > MAXFIELDS) {
        s.log(Rec() << "number of coefficients >100000");
        s.log(Rec() << "type = 112, nprec " << startPrec);
        istat = 3;
        return;
      }
      float v = 0;
      FLD2REAL(tok, v, st);
      if (st == 0) s.FIELDS[static_cast<size_t>(ncoef)] = v;
      if (st == 0 && delim == ';') break;
    }
    if (st != 0) {
      istat = 3;
      report();
      return;
    }
  }
  // FIELDS is shared, so slots that a short record leaves unfilled could still hold another
  // entity's numbers. With N = 2 and 24 values read, slots 25 to 36 are cleared.
  for (int c = ncoef + 1; c <= 12 * N + 12; ++c) s.FIELDS[static_cast<size_t>(c)] = 0.0f;
}

// Expects FIELDS still to hold the coefficients READT112 put there. Samples N * S + 1 points into
// slots IS to ILAST; ILAST = IS - 1 means none. Test istat first, as a chain fault leaves ILAST at
// the last point.
void CUR112(IgesState& s, int N, const std::vector<float>& bp, int IS, int& ILAST, int noWrite,
            int IDREC, int xform, int prec, int& istat, int pass, int budget, int budgetFlag) {
  istat = 0;
  ILAST = IS - 1;
  if (pass == 2) READDIR(s, IDREC, prec);
  if (N < 1 || static_cast<int>(bp.size()) < N + 2) {
    istat = 1;
    return;
  }
  int S = (N + 1 > 45) ? 2 : (N + 1 > 15) ? 3 : 5;
  int cmp = S;
  // A budget of at least twice the points buys one more step. cmp keeps the old S, which is enough
  // for the test below because one extra step at most doubles the count. For N = 10 and budget
  // 120, 120 / 51 is 2, so S goes from 5 to 6 and gives 61 points.
  if (budgetFlag == 1 && budget / (N * S + 1) > 1) ++S;
  // With budget 40, N = 10 falls from 51 points to 41 and then to 31. S = 1 is the floor, even
  // where N + 1 points exceed the budget.
  while (S > 1 && static_cast<long>(N) * cmp + 1 > budget) {
    --S;
    cmp = S;
  }
  const float* T = bp.data();
  // u is measured from the start of the segment, not along the whole curve. Segment 2 has its
  // twelve coefficients from FIELDS[13] on.
  auto eval = [&](int seg, float u, int at) {
    const float* c = s.FIELDS.data() + (seg - 1) * 12 + 1;
    s.PX[at] = ((c[3] * u + c[2]) * u + c[1]) * u + c[0];
    s.PY[at] = ((c[7] * u + c[6]) * u + c[5]) * u + c[4];
    s.PZ[at] = ((c[11] * u + c[10]) * u + c[9]) * u + c[8];
  };
  auto tooMany = [&] {
    s.log(Rec() << "NUM OF PTS ON THE CURVE>MAX ON P RECORD" << prec);
    istat = 1;
  };
  int at = IS;
  if (at < 1) return tooMany();
  for (int i = 1; i <= N; ++i) {
    const float h = (T[i + 1] - T[i]) / static_cast<float>(S);
    // p stops short of S because a segment's end is the next one's first point; the end of the
    // last segment is added after the loop.
    for (int p = 0; p < S; ++p) {
      if (at > MAXCRVSLOT) return tooMany();
      const float u = static_cast<float>(p) * h;
      eval(i, u, at);
      s.PPAR[at] = T[i] + u;
      ++at;
    }
  }
  if (at > MAXCRVSLOT) return tooMany();
  eval(N, T[N + 1] - T[N], at);
  s.PPAR[at] = T[N + 1];
  ILAST = at;
  applyOwnMatrix(s, xform, IS, ILAST);
  int n = 0;
  XFORM_CHAIN(s, IDREC, 1, n);
  if (n > 0) xformBuffer(s, IS, ILAST);
  if (s.chainFault) {
    istat = 1;
    return;
  }
  if (noWrite == 0) {
    LINE_HDR(s);
    for (int i = IS; i <= ILAST; ++i) WRITE_PT(s, s.PX[i], s.PY[i], s.PZ[i], 3);
  }
}

}  // namespace translators
