// Copious data (106), lines (110), points (116), circular arcs (100), conic
// arcs (104) and curves on surfaces (142) standing alone.
#include "IgesComposite.h"
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace translators {

namespace {

// The record number comes from the caller, which saves it before scanning, so the message names
// the record where the entity began and not the one the scan had reached.
void reportTyped(IgesState& s, int prec, int type, const IgesLine& line) {
  s.log(Rec() << "READING ERROR ON P RECORD " << prec << " TYPE " << type);
  s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
}

// Own matrix, then the parents' chain (with the subfigure placement).
void placeWithOwnMatrix(IgesState& s, int xform, int idrec, int is, int ilast) {
  applyOwnMatrix(s, xform, is, ilast);
  int n = 0;
  XFORM_CHAIN(s, idrec, 1, n);
  // A count of 0 means that the chain gave no matrix to apply, so the points stay as the own
  // matrix left them.
  if (n > 0) xformBuffer(s, is, ilast);
}

// The interpretation flag of a copious data entity is 1 (pairs), 2 (triples)
// or 3 (sextuples, not read).
void interpretationOutOfRange(IgesState& s, int prec, int ip) {
  s.log(Rec() << "COPIOUS DATA TYPE 106 ON P RECORD " << prec << ": INTERPRETATION FLAG " << ip
              << " IS NOT 1, 2 OR 3");
}

}  // namespace

// ---------------------------------------------------------------------------
// Copious data (106)

void READT106(IgesState& s, int& prec, IgesLine& line, int pass, int xform, int idrec, int form,
              int& ip, int& n, int& istat, int& ieof, int start, int& lineCount) {
  // Scans the whole record into FIELDS before a point is stored, with each value kept under its
  // own field number: 2 is the interpretation flag, 3 the point count, and coordinates start at 4.
  // PTBUF is touched only after the count, the flag and the number of fields have passed their
  // checks.
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  if (pass == 2) READDIR(s, idrec, prec);
  FieldScanner sc(s, line, pass, prec, lineCount);
  std::string tok;
  char delim;
  bool over;
  int nf = 0;
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      // The end of the file comes back through ieof with no message here; only a nonzero status is
      // reported.
      if (istat != 0) reportTyped(s, startPrec, 106, line);
      return;
    }
    ++nf;
    if (nf >= 2) {
      int st = 0;
      if (tok.empty() || over) st = 1;
      else if (nf == 2) FLD2INT(tok, ip, st);
      else if (nf == 3) {
        FLD2INT(tok, n, st);
        // A count of zero or less is a reading error here, whereas PROC106 accepts a negative
        // count by changing its sign.
        if (st == 0 && n <= 0) st = 1;
      } else if (nf <= MAXFIELDS) {
        // Fields past MAXFIELDS are still scanned, so nf ends as the true count, but they are not
        // stored; the check on nf below then refuses the record.
        float v = 0;
        FLD2REAL(tok, v, st);
        if (st == 0) s.FIELDS[static_cast<size_t>(nf)] = v;
      }
      if (st != 0) {
        istat = 3;
        reportTyped(s, startPrec, 106, line);
        return;
      }
    }
    if (delim == ';') break;
  }
  // The last slot needed is start + n - 1, so 10 points from slot 5 end in slot 14. This has to be
  // tested before the store loop, which has no bound of its own.
  if (start < 1 || start + n - 1 > MAXCRVSLOT) {
    s.log(Rec() << "NUM OF PT ON THE CURVE > MAX ON P RECORD" << startPrec);
    istat = 2;
    return;
  }
  if (ip != 1 && ip != 2) {
    // No point stored: a caller would take whatever its slots held before.
    if (ip == 3) s.log(Rec() << "COPIOUS DATA TYPE 106 WITH IP=3 IGNORED");
    else interpretationOutOfRange(s, startPrec, ip);
    istat = 3;
    return;
  }
  // A record with fewer coordinates than it declares is bad data.
  const int have = (ip == 2) ? (nf - 3) / 3 : (nf - 4) / 2;
  // Triples follow 3 leading fields, pairs follow 4 because their common z is field 4. Five
  // triples make 18 fields, (18 - 3) / 3 = 5; five pairs make 14, (14 - 4) / 2 = 5. Surplus fields
  // are tolerated as long as they fit in FIELDS.
  if (have < n || nf > MAXFIELDS) {
    istat = 3;
    reportTyped(s, startPrec, 106, line);
    return;
  }
  const float* F = s.FIELDS.data();
  // With i = 1, a triple is read from fields 7, 8 and 9, a pair from fields 7 and 8 with z from
  // field 4.
  for (int i = 0; i < n; ++i) {
    const int at = start + i;
    if (ip == 2) {
      s.PX[at] = F[4 + 3 * i];
      s.PY[at] = F[5 + 3 * i];
      s.PZ[at] = F[6 + 3 * i];
    } else {
      s.PX[at] = F[5 + 2 * i];
      s.PY[at] = F[6 + 2 * i];
      s.PZ[at] = F[4];
    }
  }
  const int last = start + n - 1;
  // Form 63 is a closed curve. Its last point is overwritten with the first so that the ends agree
  // exactly; no point is added, so n stays valid. Doing this before the placement sends both ends
  // through the same matrices.
  if (form == 63) {
    s.PX[last] = s.PX[start];
    s.PY[last] = s.PY[start];
    s.PZ[last] = s.PZ[start];
  }
  placeWithOwnMatrix(s, xform, idrec, start, last);
  // The points are already in PTBUF at this stage, so a caller must go by the status and not by n.
  if (s.chainFault) istat = 2;
}

namespace {

// The writer of PROC106: LIN lines of at most 500 points, consecutive lines of
// one entity sharing their end points.
struct Line106Writer {
  IgesState& s;
  int xform, idrec, colour, view, blank, ip, n;
  float px[500], py[500], pz[500];
  int nbuf = 0;        // points held
  int ndone = 0;       // points at the front already transformed and written
  int written = 0;     // running count of points of the entity
  // Set once the declared n points have been taken; coordinates beyond them are read but not
  // written.
  bool stopped = false;
  // Set by a fault in the parents' chain; from then on neither flush nor chunk writes anything
  // more of this entity.
  bool failed = false;

  // Places the points that are new since the last flush, writes all held points as one line and
  // keeps the last one as the start of the next. That kept point is already in model space, so
  // ndone excludes it from the matrices; otherwise it would be transformed twice.
  void flush() {
    // Holding nothing but the carried point means there is nothing new, and no one-point line is
    // written for it.
    if (nbuf <= ndone || failed) return;
    if (xform > 0) {
      READT124(s, xform);
      for (int i = ndone; i < nbuf; ++i)
        XFORM_PT(px[i], py[i], pz[i], s.XFCUR.XFROT, s.XFCUR.XFTRN, px[i], py[i], pz[i]);
    }
    int k = 0;
    XFORM_CHAIN(s, idrec, 1, k);
    if (k > 0)
      for (int i = ndone; i < nbuf; ++i)
        XFORM_PT(px[i], py[i], pz[i], s.XFCUR.XFROT, s.XFCUR.XFTRN, px[i], py[i], pz[i]);
    // Tested before the header goes out, so a faulty chain leaves no started line behind.
    if (s.chainFault) {
      failed = true;
      return;
    }
    LINE_HDR(s);
    for (int i = 0; i < nbuf; ++i) WRITE_PT(s, px[i], py[i], pz[i], 3);
    // Because one slot is taken by the shared point, 1200 points arriving in one chunk become
    // lines of points 1 to 500, 500 to 999 and 999 to 1200.
    px[0] = px[nbuf - 1];
    py[0] = py[nbuf - 1];
    pz[0] = pz[nbuf - 1];
    nbuf = 1;
    ndone = 1;
  }

  // WRLINE106: one chunk of np points from the value buffer.
  void chunk(const float* buf, int np, float zt, bool firstChunk) {
    // A blanked entity is dropped on purpose once SOLIDSEEN is 1; PROC106 repeats this condition
    // so as not to count it as left out.
    if (blank == 1 && s.SOLIDSEEN == 1) return;
    if (ip == 3) {
      s.log(Rec() << " COPIOUS DATA TYPE 106 WITH IP=3 IGNORED");
      return;
    }
    if (ip != 1 && ip != 2) return;
    std::string name;
    PARTNAME(s, colour, view, name, idrec);
    s.CURPART = name;
    for (int j = 1; j <= np && !stopped && !failed; ++j) {
      if (j == 1 && !firstChunk) continue;  // repeats the last point of the chunk before
      // Only new points are counted, not the one repeated between chunks, so written can be
      // compared directly with the declared n.
      if (written + 1 > n) {
        stopped = true;
        break;
      }
      ++written;
      if (ip == 2) {
        // The value buffer is one-based: point 2 of a set of triples is in slots 4, 5 and 6, point
        // 2 of a set of pairs in slots 3 and 4.
        px[nbuf] = buf[3 * j - 2];
        py[nbuf] = buf[3 * j - 1];
        pz[nbuf] = buf[3 * j];
      } else {
        px[nbuf] = buf[2 * j - 1];
        py[nbuf] = buf[2 * j];
        pz[nbuf] = zt;
      }
      ++nbuf;
      // The flush leaves nbuf at 1, so the next point goes to slot 1 and the arrays are never
      // overrun.
      if (nbuf == 500) flush();
    }
    // Each chunk ends its own line, even a short one; the shared point joins it to the line of the
    // next chunk.
    flush();
  }
};

}  // namespace

// Streams the entity: values collect in FIELDS and are written whenever the buffer is full, so the
// point count is not bound by PTBUF or FIELDS as in READT106. The price is that an error late in
// the record cannot take back lines already written. A record with fewer points than declared is
// written as far as it goes.
void PROC106(IgesState& s, int& prec, IgesLine& line, int pass, int xform, int idrec, int form,
             int colour, int view, int blank, int& istat, int& ieof, int& lineCount) {
  (void)form;
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  Line106Writer w{s, xform, idrec, colour, view, blank, 0, 0, {}, {}, {}};
  FieldScanner sc(s, line, pass, prec, lineCount);
  std::string tok;
  char delim;
  bool over;
  int nf = 0;
  int nv = 0;
  float zt = 0;
  bool firstChunk = true;
  float* buf = s.FIELDS.data();
  // Integer division leaves an incomplete last point out. Any flag other than 1 or 2 holds no
  // points.
  auto pointsHeld = [&] { return w.ip == 1 ? nv / 2 : (w.ip == 2 ? nv / 3 : 0); };
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (istat != 0) reportTyped(s, startPrec, 106, line);
      return;
    }
    ++nf;
    if (nf >= 2) {
      int st = 0;
      if (tok.empty() || over) st = 1;
      else if (nf == 2) FLD2INT(tok, w.ip, st);
      else if (nf == 3) {
        FLD2INT(tok, w.n, st);
        // A negative count is warned about and used by its size, so -5 is read as 5 points; zero
        // is still an error.
        if (st == 0 && w.n < 0) {
          s.log(Rec() << "WARNING: # of points less than 0" << " ON P RECORD " << startPrec);
          s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
          w.n = -w.n;
        }
        if (st == 0 && w.n == 0) st = 1;
      } else {
        float v = 0;
        FLD2REAL(tok, v, st);
        if (st == 0) {
          // The common z of the pairs is kept apart from the buffer, so the first pair starts at
          // slot 1 and zt lasts through all chunks.
          if (w.ip == 1 && nf == 4) {
            zt = v;
          } else {
            buf[++nv] = v;
            if (nv == MAXFIELDS) {
              const int np = pointsHeld();
              w.chunk(buf, np, zt, firstChunk);
              firstChunk = false;
              // The last point is carried over because the next chunk skips its first. For triples
              // a fourth value goes along, which requires MAXFIELDS to leave remainder 1 on
              // division by 3; pairs require it to be even. With 10 slots, triples fill 1 to 9 and
              // slots 7 to 10 are carried: point 3 and the x of point 4. Keep both conditions if
              // MAXFIELDS changes.
              const int carry = (w.ip == 1) ? 2 : (w.ip == 2 ? 4 : 0);
              for (int k = 1; k <= carry; ++k) buf[k] = buf[nv - carry + k];
              nv = carry;
            }
          }
        }
      }
      if (st != 0) {
        istat = 3;
        reportTyped(s, startPrec, 106, line);
        return;
      }
    }
    if (delim == ';') break;
  }
  // Writes what has collected since the last full buffer, which for a short record is the whole
  // entity.
  w.chunk(buf, pointsHeld(), zt, firstChunk);
  if (w.failed) {
    // An unusable flag is not a reading error: the status stays 0 and the entity is only counted
    // as left out. For flag 3 the message has already come from chunk.
    istat = 2;
  } else if (w.ip != 1 && w.ip != 2 && !(blank == 1 && s.SOLIDSEEN == 1)) {
    // Nothing written: the entity is lost.
    if (w.ip != 3) interpretationOutOfRange(s, startPrec, w.ip);
    ++s.entitiesLeftOut;
    s.log(Rec() << "LEFT OUT: ENTITY OF TYPE 106, D RECORD " << idrec);
  }
}

// ---------------------------------------------------------------------------
// Line (110) and point (116)

namespace {

// Scans the coordinate fields: fields 2..ncoord+1 are converted into c; a ";"
// ends the record only when it closes field endField or a later one.
void scanCoordinates(IgesState& s, int& prec, IgesLine& line, int pass, int type, int required,
                     int endField, float* c, int ncoord, int& istat, int& ieof, int& lineCount) {
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  FieldScanner sc(s, line, pass, prec, lineCount);
  std::string tok;
  char delim;
  bool over;
  int nf = 0;
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      // At the end of the file the caller sees ieof alone; the other ways out of the loop end in
      // the error lines below.
      if (ieof == 1) return;
      break;
    }
    ++nf;
    int st = 0;
    // Applies to the type number in field 1 as well, although that field is not converted.
    if (nf <= required && tok.empty()) st = 1;
    else if (nf >= 2 && nf <= ncoord + 1) {
      if (over) {
        s.log(Rec() << "FIELD LONGER THAN 81 CHARACTERS, FIELD NO. " << nf);
        st = 1;
      } else {
        // Field 1 is the type number, so field 2 goes to c[0] and field 7 of a line to c[5].
        FLD2REAL(tok, c[nf - 2], st);
      }
    }
    if (st != 0) {
      istat = 3;
      break;
    }
    if (delim == ';' && nf >= endField) return;
  }
  reportTyped(s, startPrec, type, line);
}

}  // namespace

void LINE110(IgesState& s, int& prec, IgesLine& line, float& x1, float& y1, float& z1, float& x2,
             float& y2, float& z2, int xform, int idrec, int pass, int& istat, int& ieof, int& lineCount) {
  if (pass == 2) READDIR(s, idrec, prec);
  // Zeros make the coordinates that a broken record never reaches come back as 0 instead of
  // undefined values, since the outputs are set before the status is looked at.
  float c[6] = {0, 0, 0, 0, 0, 0};
  scanCoordinates(s, prec, line, pass, 110, 7, 7, c, 6, istat, ieof, lineCount);
  x1 = c[0], y1 = c[1], z1 = c[2], x2 = c[3], y2 = c[4], z2 = c[5];
  if (istat != 0 || ieof != 0) return;
  // Place both points through the point buffer's first two slots' worth of
  // scratch, leaving the buffer itself untouched.
  float p[2][3] = {{x1, y1, z1}, {x2, y2, z2}};
  // Applies whichever matrix is current, so it must run directly after the call that loads it:
  // once for the line's own matrix, once for the chain.
  auto xf = [&] {
    for (auto& q : p) XFORM_PT(q[0], q[1], q[2], s.XFCUR.XFROT, s.XFCUR.XFTRN, q[0], q[1], q[2]);
  };
  if (xform > 0) {
    READT124(s, xform);
    xf();
  }
  int n = 0;
  XFORM_CHAIN(s, idrec, 1, n);
  if (n > 0) xf();
  x1 = p[0][0], y1 = p[0][1], z1 = p[0][2], x2 = p[1][0], y2 = p[1][1], z2 = p[1][2];
  // The end points are returned even then, and only the status tells that their placement cannot
  // be used.
  if (s.chainFault) istat = 2;
}

void READT116(IgesState& s, int& prec, IgesLine& line, float& x, float& y, float& z, int idrec,
              int pass, int& istat, int& ieof, int& lineCount) {
  if (pass == 2) READDIR(s, idrec, prec);
  float c[3] = {0, 0, 0};
  scanCoordinates(s, prec, line, pass, 116, 4, 5, c, 3, istat, ieof, lineCount);
  x = c[0], y = c[1], z = c[2];
}

// ---------------------------------------------------------------------------
// Circular arc (100) and conic arc (104)

void CIRCLE100(IgesState& s, int prec, int idrec, int xform, int& istat, int start, int& end,
               int collectOnly, int pass) {
  // Expects the arc's parameters in FIELDS already: z, then centre, start and end point. The
  // radius comes from the start point alone; the end point only supplies an angle, so an end point
  // slightly off the circle does not distort the arc.
  istat = 0;
  if (pass == 2) READDIR(s, idrec, prec);
  // Called whatever xform is, unlike in LINE110, because the centre below and CIRCPTS both use the
  // current matrix and would otherwise take the one left by an earlier entity.
  READT124(s, xform);
  const float* F = s.FIELDS.data();
  const float ZT = F[2], X1 = F[3], Y1 = F[4], X2 = F[5], Y2 = F[6], X3 = F[7], Y3 = F[8];
  const float PI = 3.1415927f;
  const float R = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
  // Written as a negated comparison so that a NaN radius is refused too; isfinite catches an
  // overflow to infinity.
  if (!(R > 1e-6f) || !std::isfinite(R)) {
    s.log(Rec() << "CIRCULAR ARC OF ZERO RADIUS, D RECORD " << idrec << ": SKIPPED");
    istat = 2;
    // An end one below start is how an empty result is given: callers count end - start + 1
    // points, here 0.
    end = start - 1;
    return;
  }
  float a1 = std::atan2(Y2 - Y1, X2 - X1);
  // Brings both angles into 0 to 2 PI; a start straight below the centre gives -PI/2 and becomes 3
  // PI/2.
  if (a1 < 0) a1 += 2 * PI;
  float a2 = std::atan2(Y3 - Y1, X3 - X1);
  if (a2 < 0) a2 += 2 * PI;
  XfCur& xf = s.XFCUR;
  XFORM_PT(X1, Y1, ZT, xf.XFROT, xf.XFTRN, xf.XFWRK[0], xf.XFWRK[1], xf.XFWRK[2]);
  // Sampling is asked for without writing, so the chain fault can be checked before any point
  // record goes out.
  if (!CIRCPTS(s, R, a1, a2, idrec, start, 1, end)) {
    istat = 2;
    return;
  }
  if (s.chainFault) {
    istat = 2;
    end = start - 1;
    return;
  }
  if (collectOnly == 0) {
    LINE_HDR(s);
    for (int i = start; i <= end; ++i) WRITE_PT(s, s.PX[i], s.PY[i], s.PZ[i], 3);
  }
}

void conic104(IgesState& s, int prec, int idrec, int xform, int& istat, int start, int& end,
              int collectOnly, int pass) {
  // Samples A x^2 + B xy + C y^2 + D x + E y + FF = 0 at 31 points, but only in standard position:
  // a parabola with its vertex at the origin, or a hyperbola or ellipse centred there with its
  // axes along x and y. Each branch tests the coefficients for one of these shapes and solves it
  // for a parameter running between the end points. Failures give status 1 and no points.
  istat = 0;
  end = start - 1;
  if (pass == 2) READDIR(s, idrec, prec);
  const float* F = s.FIELDS.data();
  const float A = F[2], B = F[3], C = F[4], D = F[5], E = F[6], FF = F[7];
  const float ZT = F[8], X1 = F[9], Y1 = F[10], X2 = F[11], Y2 = F[12];
  const float PI = 3.1415927f;
  // The two tests overlap: 0.00005 counts as zero and as nonzero, so for such coefficients the
  // order of the branches decides the shape.
  auto zero = [](float v) { return std::fabs(v) < 0.0001f; };
  auto nonzero = [](float v) { return std::fabs(v) > 1e-6f; };
  auto failed = [&] {
    s.log(Rec() << "Error in conics data on p record" << prec);
    istat = 1;
    end = start - 1;
  };
  // The samples take slots start to start + 30, hence 31 slots must be available.
  if (start < 1 || start + 30 > MAXPTBUF) {
    s.log(Rec() << "NUM OF PT ON THE CURVE>MAX ON D RECORD " << idrec);
    return failed();
  }
  // Points are computed here first, so a conic that is refused leaves PTBUF unchanged.
  float px[31], py[31];
  // The last step returns b itself, so rounding cannot move the end of the parameter range. From 0
  // to 3, step 10 gives 1.
  auto steps = [](float a, float b, int k) { return k == 30 ? b : a + static_cast<float>(k) * (b - a) / 30.0f; };
  if (zero(B) && zero(C) && zero(D) && zero(FF) && A != 0 && nonzero(E)) {
    // With only A and E left, y = -A/E x^2. A = 1 and E = -4 give K = 0.25, so x = 2 yields y = 1.
    // The end points contribute only their x; y follows from the equation.
    const float K = -A / E;
    for (int k = 0; k <= 30; ++k) {
      px[k] = steps(X1, X2, k);
      py[k] = K * px[k] * px[k];
    }
  } else if (zero(A) && zero(B) && zero(E) && zero(FF) && C != 0 && nonzero(D)) {
    // The same parabola with the axes exchanged: x = -C/D y^2, stepped in y.
    const float K = -C / D;
    for (int k = 0; k <= 30; ++k) {
      py[k] = steps(Y1, Y2, k);
      px[k] = K * py[k] * py[k];
    }
  } else if (zero(B) && zero(D) && zero(E) && nonzero(A) && nonzero(C) && A * FF < 0 && C * FF > 0) {
    // Hyperbola x^2/a^2 - y^2/b^2 = 1. A = 1, C = -4, FF = -4 give a = 2 and b = 1. Taking t from
    // y/b makes b tan t return the given y, and a / cos t then satisfies the equation: y = 1 gives
    // t = PI/4 and x = 2.83.
    const float a = std::sqrt(-FF / A), b = std::sqrt(FF / C);
    const float t1 = std::atan2(Y1, b), t2 = std::atan2(Y2, b);
    for (int k = 0; k <= 30; ++k) {
      const float t = steps(t1, t2, k);
      px[k] = a / std::cos(t);
      py[k] = b * std::tan(t);
    }
  } else if (zero(B) && zero(D) && zero(E) && nonzero(A) && nonzero(C) && A * FF > 0 && C * FF < 0) {
    // Hyperbola y^2/b^2 - x^2/a^2 = 1, the case above with x and y exchanged, so t comes from the
    // x of the end points.
    const float a = std::sqrt(FF / A), b = std::sqrt(-FF / C);
    const float t1 = std::atan2(X1, a), t2 = std::atan2(X2, a);
    for (int k = 0; k <= 30; ++k) {
      const float t = steps(t1, t2, k);
      px[k] = a * std::tan(t);
      py[k] = b / std::cos(t);
    }
  } else if (zero(B) && zero(D) && zero(E) && A * C > 0 && A * FF < 0) {
    // Squares of the half axes: A = 1, C = 4, FF = -4 give 4 and 1, so a = 2 and b = 1. A
    // coefficient too small to divide by gives 0 and is refused below.
    const float a2 = std::fabs(A) <= 1e-8f ? 0.0f : -FF / A;
    const float b2 = std::fabs(C) <= 1e-8f ? 0.0f : -FF / C;
    if (!(a2 > 0) || !(b2 > 0)) return failed();
    const float a = std::sqrt(a2), b = std::sqrt(b2);
    auto param = [&](float x, float y) {
      if (x == 0) return y > 0 ? PI / 2 : 3 * PI / 2;
      // This is the ellipse parameter, not the polar angle, so that (a cos t, b sin t) gives the
      // point back. With a = 2 and b = 1, the point (1.414, 0.707) has t = 45 degrees, though it
      // is seen from the centre at about 27.
      float t = std::atan2(y * a, x * b);
      if (t < 0) t += 2 * PI;
      return t;
    };
    const float t1 = param(X1, Y1);
    float t2 = param(X2, Y2);
    // Keeps the arc running in the direction of increasing t: from 270 to 90 degrees it goes on to
    // 450, through 0, and not backwards.
    if (t2 < t1) t2 += 2 * PI;
    // Coinciding end points mean the whole ellipse; without this the 31 points would all fall on
    // one spot.
    if (std::fabs(X1 - X2) <= 1e-6f && std::fabs(Y1 - Y2) <= 1e-6f && std::fabs(t1 - t2) < 1e-6f)
      t2 = t1 + 2 * PI;
    for (int k = 0; k <= 30; ++k) {
      float t = steps(t1, t2, k);
      if (t > 2 * PI) t -= 2 * PI;
      px[k] = a * std::cos(t);
      py[k] = b * std::sin(t);
    }
  } else {
    s.console((Rec() << " THE ENTITY " << idrec << "IS NOT IN STANDARD POSITION ").str());
    s.console((Rec() << " ENTITY D " << idrec << " IGNORED ").str());
    return failed();
  }
  for (int k = 0; k <= 30; ++k) {
    s.PX[start + k] = px[k];
    s.PY[start + k] = py[k];
    s.PZ[start + k] = ZT;
  }
  end = start + 30;
  placeWithOwnMatrix(s, xform, idrec, start, end);
  // The placement has already changed the slots, so the points are withdrawn by setting end back.
  if (s.chainFault) {
    istat = 1;
    end = start - 1;
    return;
  }
  if (collectOnly == 0) {
    LINE_HDR(s);
    for (int i = start; i <= end; ++i) WRITE_PT(s, s.PX[i], s.PY[i], s.PZ[i], 3);
  }
}

// ---------------------------------------------------------------------------
// Curve on a parametric surface (142)

namespace {

// Outcome of sampling a curve on surface's model-space curve.
enum class Sampled { Done, Skipped, Failed };

// Curve de (found as f) sampled into PTBUF from slot IS on (n points), nothing
// written: a 126 at budget126 points, a 112 at budget112, a line as its two
// end points, a circular arc; copious data only standing alone. A type that
// is not read is named (typeText) and skipped. failed names the reader that
// failed.
Sampled sampleCurve(IgesState& s, int de, const Found& f, int IS, int budget126, int budget112, bool member,
                    int idprec, const char* typeText, int& n, const char*& failed) {
  n = 0;
  // prec and line are working copies for the readers; f keeps the values of the curve's first
  // record, which the later calls need.
  int prec = f.idx.prec, istat = 0, ieof = 0, lc = 0;
  IgesLine line = f.line;
  const int xform = f.de.xform, pass = s.IPASS;
  switch (f.idx.type) {
    case 126: {
      // Named before each call, so that on failure the caller can report which reader it was; the
      // 112 case changes it between reading and sampling.
      failed = "CUR126";
      int density = s.SAMPLEVEL;
      CUR126(s, line, de, xform, pass, prec, istat, ieof, n, IS, lc, budget126, density);
      return istat != 0 || ieof != 0 || n < 1 ? Sampled::Failed : Sampled::Done;
    }
    case 112: {
      failed = "READT112";
      int ctype = 0, cont = 0, ndim = 0, m = 0;
      std::vector<float> bp;
      // The coefficients stay in FIELDS until CUR112 uses them, so nothing that reads other
      // parameter data may come between the two calls.
      READT112(s, prec, ctype, cont, ndim, m, bp, pass, line, istat, ieof, lc);
      if (istat != 0 || ieof != 0) return Sampled::Failed;
      int ilast = 0, st = 0;
      failed = "CUR112";
      CUR112(s, m, bp, IS, ilast, 1, de, xform, f.idx.prec, st, pass, budget112, 0);
      n = ilast - IS + 1;
      return st != 0 || n < 1 ? Sampled::Failed : Sampled::Done;
    }
    case 110: {
      failed = "LINE110";
      float p[6];
      LINE110(s, prec, line, p[0], p[1], p[2], p[3], p[4], p[5], xform, de, pass, istat, ieof, lc);
      // Both slots, IS and IS + 1, must lie within the buffer before either is written.
      if (istat != 0 || ieof != 0 || IS + 1 > MAXPTBUF) return Sampled::Failed;
      s.PX[static_cast<size_t>(IS)] = p[0], s.PY[static_cast<size_t>(IS)] = p[1], s.PZ[static_cast<size_t>(IS)] = p[2];
      s.PX[static_cast<size_t>(IS + 1)] = p[3], s.PY[static_cast<size_t>(IS + 1)] = p[4];
      s.PZ[static_cast<size_t>(IS + 1)] = p[5];
      n = 2;
      return Sampled::Done;
    }
    case 100: {
      failed = "CIRCLE100";
      int nf = 0, t = 0;
      // Loads FIELDS, from which CIRCLE100 takes its parameters.
      READPFLD(s, prec, nf, t, lc, line, istat, ieof, pass);
      if (istat != 0 || ieof != 0 || nf < 7) return Sampled::Failed;
      int end = 0;
      CIRCLE100(s, f.idx.prec, de, xform, istat, IS, end, 1, pass);
      n = end - IS + 1;
      return istat != 0 || n < 1 ? Sampled::Failed : Sampled::Done;
    }
    case 106:
      if (!member) {
        failed = "READT106";
        int ip = 0;
        READT106(s, prec, line, pass, xform, de, f.de.form, ip, n, istat, ieof, IS, lc);
        return istat != 0 || ieof != 0 || n < 1 ? Sampled::Failed : Sampled::Done;
      }
      // As a member of a composite, copious data drops through to the messages for a type that is
      // not read.
      break;
    default:
      break;
  }
  s.log(Rec() << typeText << f.idx.type);
  s.log(Rec() << "p record " << idprec << " of type 142 skipped");
  return Sampled::Skipped;
}

// Moves the block middle..last in front of the block first..middle - 1, keeping the order inside
// each: slots 1 to 5 with middle 4 become 4, 5, 1, 2, 3.
void rotateSlots(IgesState& s, int first, int middle, int last) {
  for (auto* a : {&s.PX, &s.PY, &s.PZ, &s.PPAR})
    std::rotate(a->data() + first, a->data() + middle, a->data() + last + 1);
}

// The members of composite curve de (found as f) chained into PTBUF from slot
// 1 on (n points): each member at 2000 / (members + 1) points (at most 100)
// for a 126 and 120 for a 112; the member, the chain so far or their order
// turned when another pairing of their ends is closer by more than 0.01; the
// junction point twice (a gap bridged by a straight step).
Sampled sampleComposite(IgesState& s, int de, const Found& f, int idrec, int idprec, int& n, const char*& failed) {
  n = 0;
  failed = "READ102";
  std::vector<int> members;
  if (!READT102(s, f, de, members)) return Sampled::Failed;
  const int nm = static_cast<int>(members.size());
  // Shares the points among the members: 3 members would get 500 each and are held to 100, while
  // 39 members get 2000 / 40 = 50.
  const int budget = std::min(2000 / (nm + 1), 100);
  const int S0 = 1;
  // The next free slot. Before each member the chain fills S0 to IS - 1 without gaps, and the
  // member is sampled directly behind it.
  int IS = S0;
  auto at = [](int i) { return static_cast<size_t>(i); };
  auto gap = [&](int i, int j) {
    return std::sqrt((s.PX[at(i)] - s.PX[at(j)]) * (s.PX[at(i)] - s.PX[at(j)]) +
                     (s.PY[at(i)] - s.PY[at(j)]) * (s.PY[at(i)] - s.PY[at(j)]) +
                     (s.PZ[at(i)] - s.PZ[at(j)]) * (s.PZ[at(i)] - s.PZ[at(j)]));
  };
  for (int k = 0; k < nm; ++k) {
    Found fm;
    if (lookup(s, members[at(k)], fm, true) != 0) {
      s.log("READING ERROR ON FILE UNTSC5, TYPE 142 ");
      s.log(Rec() << "idrec : " << idrec);
      // The reason is already logged, so no reader is named to the caller.
      failed = nullptr;
      return Sampled::Failed;
    }
    if (fm.de.subord != 1 && fm.de.subord != 3) warnSubordinate(s);
    ++s.NREC;
    PROGRESS_REC(s, s.IPASS, s.NREC, idprec);
    int m = 0;
    const Sampled got = sampleCurve(s, members[at(k)], fm, IS, budget, 120, true, idprec,
                                    "the curve of t102 is type ", m, failed);
    // One member that fails or is skipped, a nested composite included, gives up the whole chain,
    // as the rest would be joined across its place.
    if (got != Sampled::Done) return got;
    // One slot more than the member fills is required, because bridging a gap moves the member up
    // by one.
    if (IS + m + 1 > MAXPTBUF) {
      s.log(Rec() << "NUM OF PT ON THE CURVE > MAX ON P RECORD" << idprec);
      failed = nullptr;
      return Sampled::Failed;
    }
    int joint = IS - 1;
    if (k > 0) {
      const int L = IS + m - 1;
      // d1 is the gap as the pieces lie. d2 is from the member's end to the chain's end, d3 from
      // the member's start to the chain's start, and d4 from the member's end to the chain's
      // start.
      const float d1 = gap(IS, IS - 1), d2 = gap(L, IS - 1), d3 = gap(IS, S0), d4 = gap(L, S0);
      // A chain from (0,0) to (1,0) and a member from (2,0) to (1,0) give d1 = 1, d2 = 0, d3 = 2,
      // d4 = 1, so the member is reversed. The margin keeps the given order when the gaps are
      // nearly equal.
      if (d2 < d4 && d2 < d3 && d2 < d1 - 0.01f) {
        reverseSlots(s, IS, L);
      } else if (d3 < d4 && d3 < d2 && d3 < d1 - 0.01f) {
        // The two starts meet, so the chain is reversed to bring its start next to the member; the
        // junction stays at IS - 1.
        reverseSlots(s, S0, IS - 1);
      } else if (d4 < d3 && d4 < d2 && d4 < d1 - 0.01f) {
        // The member goes in front of the chain: they meet at its end.
        rotateSlots(s, S0, IS, L);
        // The member now fills S0 to S0 + m - 1, so the junction follows its last point.
        joint = S0 + m - 1;
      }
      const int b = joint + 1;
      if (std::fabs(s.PX[at(joint)] - s.PX[at(b)]) > 0.001f || std::fabs(s.PY[at(joint)] - s.PY[at(b)]) > 0.001f ||
          std::fabs(s.PZ[at(joint)] - s.PZ[at(b)]) > 0.001f) {
        // Runs from the top down so that no point is overwritten before it is moved; slot b is
        // then free for a copy of the junction point.
        for (int i = L; i >= b; --i) {
          s.PX[at(i + 1)] = s.PX[at(i)], s.PY[at(i + 1)] = s.PY[at(i)], s.PZ[at(i + 1)] = s.PZ[at(i)];
        }
        s.PX[at(b)] = s.PX[at(joint)], s.PY[at(b)] = s.PY[at(joint)], s.PZ[at(b)] = s.PZ[at(joint)];
        // Counts the inserted point, so that IS still ends up one past the chain.
        ++m;
      } else {
        // Ends within 0.001 on each axis count as one point; copying makes the two slots exactly
        // equal.
        s.PX[at(joint)] = s.PX[at(b)], s.PY[at(joint)] = s.PY[at(b)], s.PZ[at(joint)] = s.PZ[at(b)];
      }
    }
    IS += m;
  }
  n = IS - S0;
  return n > 0 ? Sampled::Done : Sampled::Skipped;
}

}  // namespace

void processCurveOnSurface(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  istat = 0;
  ieof = 0;
  // Taken on entry, as prec moves on while reading and the messages must name this entity.
  const int idrec = s.IDREC, firstPrec = s.IPREC;
  if (s.IPASS == 2) {
    int d = idrec;
    READDIR(s, d, firstPrec);
  }
  std::vector<int> f(static_cast<size_t>(MAXIFIELDS + 1), 0);
  int nf = 0, lc = 0;
  READIPFLD(s, f.data(), prec, nf, lc, line, istat, ieof, s.IPASS, 0);
  if (istat != 0 || ieof != 0) return;
  auto leftOut = [&] {
    ++s.entitiesLeftOut;
    s.log(Rec() << "LEFT OUT: ENTITY OF TYPE 142, D RECORD " << idrec);
  };
  const int SPTR = nf >= 3 ? f[3] : 0, BPTR = nf >= 4 ? f[4] : 0, CPTR = nf >= 5 ? f[5] : 0;
  // At least one curve pointer must be given. A record with only the parameter-space curve passes
  // here, but if it is not dependent it is left out below for want of a model-space curve.
  if (nf < 5 || f[1] != 142 || (BPTR < 1 && CPTR < 1)) {
    s.log(Rec() << "READING ERROR ON P RECORD " << firstPrec);
    s.log(Rec() << "IDREC =" << idrec << " ITYPE = " << 142);
    s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
    leftOut();
    istat = 3;
    return;
  }
  // A dependent curve that gives its surface and parameter-space curve belongs
  // to a surface that is not written: it is not written either.
  const int pref = CPTR > 0 && (SPTR < 1 || BPTR < 1) ? 2 : 1;
  // Surface 7, parameter curve 9 and model curve 15 on a dependent entity return here with status
  // 0 and no message; the same entity with surface 0 and parameter curve 0 is written.
  if ((s.ISUBORD == 1 || s.ISUBORD == 3) && pref != 2) return;
  // Only the model-space curve is translated.
  Found c;
  if (CPTR < 1 || lookup(s, CPTR, c, true) != 0) {
    s.log("READING ERROR ON FILE UNTSC5, TYPE 142 ");
    s.log(Rec() << "idrec : " << idrec);
    s.log(Rec() << "P SEQUENCE NUMBER : " << firstPrec);
    if (CPTR < 1) s.log("THE CURVE ON SURFACE HAS NO MODEL-SPACE CURVE");
    // The status stays 0 from here on: a curve that cannot be sampled is counted and logged, but
    // not returned as a reading error.
    leftOut();
    return;
  }
  if (c.de.subord != 1 && c.de.subord != 3 && s.subordWarnings == 0) {
    ++s.subordWarnings;
    s.log(Rec() << "WARNNING: Error at the subordinate entity switches on some " << "dependent entities.");
  }
  static const int notCurves[] = {3, 13, 20, 21, 31, 32, 33, 34, 35, 36, 37, 38, 40};
  // Copious data of these forms is passed over silently and not counted as left out.
  if (c.idx.type == 106 && std::find(std::begin(notCurves), std::end(notCurves), c.de.form) != std::end(notCurves))
    return;
  ++s.NREC;
  PROGRESS_REC(s, s.IPASS, s.NREC, firstPrec);
  int n = 0;
  const char* failed = nullptr;
  // A curve standing alone gets a larger point budget, 200 or 500, than a composite's members.
  // Either way the points start at slot 1, where the writing loop below expects them.
  const Sampled got = c.idx.type == 102
                          ? sampleComposite(s, CPTR, c, idrec, firstPrec, n, failed)
                          : sampleCurve(s, CPTR, c, 1, 200, 500, false, firstPrec, "the curve on surface is type ", n, failed);
  if (got != Sampled::Done) {
    if (got == Sampled::Failed) {
      // Without a name, the cause has been logged where it arose. A skipped type has also been
      // reported already, so it is only counted.
      if (failed != nullptr) {
        s.log(Rec() << "ERROR ON CALLING " << failed << " FROM TYPE 142");
        s.log(Rec() << " idrec : " << idrec);
      }
      s.log(Rec() << "P SEQUENCE NUMBER : " << firstPrec);
    }
    leftOut();
    return;
  }
  std::string name;
  int colour = s.ICOLOR;
  PARTNAME(s, colour, s.IVIEW, name, idrec);
  s.CURPART = name;
  // The header is written only after the whole curve has been sampled, so a member failing halfway
  // leaves no partial line in the output.
  LINE_HDR(s);
  for (int i = 1; i <= n; ++i) WRITE_PT(s, s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)], s.PZ[static_cast<size_t>(i)], 3);
}

}  // namespace translators
