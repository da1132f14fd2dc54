// The curve entities of the IGES translator: B-spline basis and sampling,
// rational B-spline curves (126), parametric spline curves (112), copious
// data (106), lines and points (110, 116), circular and conic arcs (100, 104).
// Curve routines leave their points in PTBUF, in model space.
#pragma once

#include "IgesState.h"

#include <vector>

namespace translators {

// Basis values B(k, i), k = 1..M+1, at T over the knots (one-based) into
// BSPBAS; ispan receives the knot span. Callers keep K + M <= 2000, M < 50.
void IGBSPLBAS(IgesState& s, int K, int M, float T, const float* knots, int& ispan);

// The same recursion over a table of the caller: B(k, i) at B[k * stride + i]
// (kestor::bsplineBasis with the translators' edge rules).
void bsplineBasis(int K, int M, float T, const float* knots, float* B, int stride, int& ispan);

// Samples CRV126 into PTBUF from IS on.
void CURPTS126(IgesState& s, int IS, int MAXPTS, int& NPT, int& LEVEL, int& ISTAT);

// Samples a circular arc into PTBUF from IS on (41 points), places them and,
// with NOWRITE 0, writes them as point records. The caller has made the arc's
// matrix current and put the transformed centre into XFWRK. False (ILAST =
// IS - 1) when the points do not fit the buffer.
bool CIRCPTS(IgesState& s, float R, float& A1, float& A2, int IDREC, int IS, int NOWRITE, int& ILAST);

// Rational B-spline curve (126): reads, checks, samples and places.
void CUR126(IgesState& s, IgesLine& line, int IDREC, int xform, int pass, int& prec, int& istat,
            int& ieof, int& count, int IS, int& lineCount, int pointLimit, int& density);

// Parametric spline curve (112). The breakpoints go into bp (resized); the
// coefficients into FIELDS from slot 1.
void READT112(IgesState& s, int& prec, int& ctype, int& cont, int& ndim, int& N,
              std::vector<float>& bp, int pass, IgesLine& line, int& istat, int& ieof, int& lineCount);
void CUR112(IgesState& s, int N, const std::vector<float>& bp, int IS, int& ILAST, int noWrite,
            int IDREC, int xform, int prec, int& istat, int pass, int budget, int budgetFlag);

// Copious data (106): the points of one entity into PTBUF (READT106), or the
// entity written as LIN lines of at most 500 points (PROC106).
void READT106(IgesState& s, int& prec, IgesLine& line, int pass, int xform, int idrec, int form,
              int& ip, int& n, int& istat, int& ieof, int start, int& lineCount);
void PROC106(IgesState& s, int& prec, IgesLine& line, int pass, int xform, int idrec, int form,
             int colour, int view, int blank, int& istat, int& ieof, int& lineCount);

// Line (110): both end points in model space. Point (116): as read.
void LINE110(IgesState& s, int& prec, IgesLine& line, float& x1, float& y1, float& z1, float& x2,
             float& y2, float& z2, int xform, int idrec, int pass, int& istat, int& ieof, int& lineCount);
void READT116(IgesState& s, int& prec, IgesLine& line, float& x, float& y, float& z, int idrec,
              int pass, int& istat, int& ieof, int& lineCount);

// Circular arc (100) and conic arc (104) from FIELDS; points START..END.
void CIRCLE100(IgesState& s, int prec, int idrec, int xform, int& istat, int start, int& end,
               int collectOnly, int pass);
void conic104(IgesState& s, int prec, int idrec, int xform, int& istat, int start, int& end,
              int collectOnly, int pass);

// Curve on a parametric surface (142) that no surface owns: its model-space
// curve (126, 106, 112, 110, 100 or a composite of them) as one LIN line, when
// it is independent or gives only its model-space curve.
// Status 0, or 3 after the reading-error lines; a curve that cannot be
// written is named in "trans.msg" and counted as left out.
void processCurveOnSurface(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);

// Float to int as a Fortran INT, clamped so that bad data cannot overflow.
int truncInt(float v);

}  // namespace translators
