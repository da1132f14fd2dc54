// The surface entities of the IGES translator: the rational B-spline surface
// (128) with its evaluation, iso-parameter sampling and domain checks; the
// plane (108); the trimmed surface (144) with its curves on the surface (142)
// and composite boundaries (102); boundary loop thinning and projection; and
// the SURF record writers. The surface in hand is always s.BSPSRF; boundary
// loops live in PTBUF (PX, PY, PZ) slots 1 .. E(n).
#pragma once

#include "IgesState.h"

#include <array>
#include <vector>

namespace translators {

// Statuses of the surface routines.
enum SurfStatus { SURF_OK = 0, SURF_READ = 1, SURF_REJECT = 2, SURF_DATA = 3, SURF_DOMAIN = 10 };

// Index of control point i (1..K1+1) in row j (1..K2+1).
inline int GRID_INDEX(int K1, int /*K2*/, int i, int j) { return (K1 + 1) * (j - 1) + i; }

// Reads a 128 from its first parameter line (in pass 1 from the IGES file,
// else from "iges.sc8"), checks, clamps and rescales it into BSPSRF, checks
// the boundary parameter points 1..npts of PTBUF against its domain when
// C >= 2, and unless checkOnly writes the SURF group with the boundary-line
// count C (C is left 0 or 1 as WRITE_SURF leaves it). The control points are
// placed in model space in every case.
void READT128(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int xform, int& C,
              int npts, int checkOnly, int& istat, int& ieof);

// Point of the surface at (u, v): SPOINT128 clamps into the range,
// SPOINTW128 also wraps the end of a closed direction to its start. Status
// 0, or 2 after a limit message.
void SPOINT128(IgesState& s, float u, float v, float P[3], int& istat);
void SPOINTW128(IgesState& s, float u, float v, float P[3], int& istat);

// Unit normal at (u, v) by central differences; status 0 or 1.
void SNORM128(IgesState& s, float& u, float& v, float N[3], int& istat);

// Normalises v when its squared length exceeds 1e-5 (status 1, len its
// length); otherwise status -1, v unchanged and len the squared length.
void UNITV3SQ(float v[3], int& istat, float& len);

// A point of BSPSRF on an iso-parameter line whose fixed direction's basis
// the caller has computed (values 1..K + 1 of that direction and its span):
// dir 1 runs along u at the fixed v, dir 2 along v at the fixed u. The end of
// a closed direction wraps to its start; nothing is clamped. On a limit the
// message is written and no point is made (status stays 0).
void ISOLINE128(IgesState& s, int dir, float u, float v, const float* fixed, int fixedSpan, float P[3], int prec,
                int& istat);

// Fits boundary points 1..n into the domain instead of refusing them: values
// within 0.05 outside are clamped; when any u (v) lies farther out, all u (v)
// are mapped from their own range onto the domain after a warning line.
void FIT_DOMAIN(IgesState& s, int n, float* U, float* V, float U0, float U1, float V0, float V1, int& istat,
                int prec, int type);

// Chordal refinement on BSPSRF of polylines held by the caller: P three
// values a point, U and V the parameters, ends the cumulative point counts of
// nloops loops (zero-based arrays). Points are inserted while a loop holds
// fewer than cap points; nothing is done when cap or nloops x cap exceeds
// 500 or the points exceed nloops x cap.
void CHECK_SEG_ARR(IgesState& s, std::vector<float>& P, int* ends, int nloops, std::vector<float>& U,
                   std::vector<float>& V, float tol, int cap, int& istat);

// 3-D points of the parameter points 1..count of PTBUF (u in PX, v in PY)
// into P (three values a point).
void UVPTS_OFS(IgesState& s, int count, float* P, int& istat);

// Chordal refinement of every loop of the boundary set on the surface.
void CHECK_BSPL_SEG(IgesState& s, std::vector<float>& P, BndSet& b, float tol, int& istat);

// The loops of a boundary set rebuilt point by point by a refinement: each
// point's (u, v), its curve parameter and its surface point, the new loop
// ends and the count of points put in.
struct RefinedLoops {
  std::vector<float> u, v, t, p;
  std::array<int, MAXLOOPS + 1> ends{};
  int inserted = 0;
  int size() const { return static_cast<int>(u.size()); }
  void push(float pu, float pv, const float* pp, float pt = 0) {
    u.push_back(pu);
    v.push_back(pv);
    t.push_back(pt);
    p.insert(p.end(), pp, pp + 3);
  }
  void endLoop(int l) { ends[static_cast<size_t>(l)] = size(); }
  // When a point was put in: PTBUF's (u, v) (and PPAR's parameters when
  // params), the surface points P and the loop ends of b take the new loops.
  void replace(IgesState& s, std::vector<float>& P, BndSet& b, bool params);
};

// Checks points 1..n of (U, V) against the domain; points just outside are
// clamped. Status 0 or 10 (after four lines to "trans.msg").
void CHK_DOMAIN(IgesState& s, int n, float* U, float* V, float U0, float U1, float V0, float V1,
                int& istat, int prec, int type);

// Reverses the second parameter direction of BSPSRF (its rows, knots and
// range), which turns its normal.
void reverseSecondDirection(BspSrf& b);

// Writes the SURF group of BSPSRF with the boundary-line count C.
void WRITE_SURF(IgesState& s, int& C);
// A surface standing alone: its SURF group and its natural boundary.
void writeWithNaturalBoundary(IgesState& s);

// Natural boundary of BSPSRF: the four parameter edges joined into one closed
// loop of 3-D points (into P, three values a point), sampled to the chordal
// tolerance. SURF_EDGES writes it as one LINE record.
void edgeLoop(IgesState& s, float tol, std::vector<float>& P);
void SURF_EDGES(IgesState& s, float tol);
// Samples BSPSRF into s.GRID.
void sampleGrid(IgesState& s);

// Chordal tolerance of a sampling level.
float levelTolerance(int level);

// Boundary loops in model space: thinning and projection onto BSPSRF.
void THIN_LOOPS(std::vector<float>& P, BndSet& b, float& tol, int& mode);
void PROJ_UV(IgesState& s, int count, float* X, float* Y, float* Z, int& istat);
// Projected boundary loops (PTBUF (u, v), P their surface points): where the
// surface point at a chord's (u, v) middle lies off the edge's middle (from
// the circles through the chord's ends and their neighbours) by more than a
// hundredth of a millimetre, the surface point nearest the edge's middle is
// put in between, and so on in the halves. The (u, v) polyline then follows
// the edge its points lie on instead of bowing across it where the surface's
// parameters run unevenly along it.
void keepChordsOnEdge(IgesState& s, std::vector<float>& P, BndSet& b);
// Removes every point of a loop whose chord from the last point kept to the
// point after it passes within tol (0 or less: 0.001) of it and of the points
// dropped since, keeping PTBUF and the 3-D list in step; first and last stay.
void THIN_CHORD(IgesState& s, std::vector<float>& P, BndSet& b, float tol);
// Removes nearly collinear and coincident points of every loop, keeping the
// (u, v) slots of PTBUF and the 3-D list in step.
void FILTERLNS2(IgesState& s, std::vector<float>& P, BndSet& b, float tol);

// Model-space boundary: thins, projects, checks, closes and writes the
// surface. Status 0 or 10 (nothing written).
void SURF_MSBND(IgesState& s, BndSet& b, int prec, int type, int& istat);

// Plane (108): the fields A, B, C, D, PTR, X, Y, Z, SIZE; the end indicator
// tells where the record ended (1 after D, 2 after PTR, else 0).
struct Plane108 {
  float A = 0, B = 0, C = 0, D = 0;
  int PTR = 0;
  float X = 0, Y = 0, Z = 0, SIZE = 0;
  int endIndicator = 0;
};
void READT108(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int xform, int subord,
              Plane108& p, int& istat, int& ieof);
// An unbounded plane as a square bilinear patch with its outline and diagonals.
void SURF108(IgesState& s, Plane108& p, int prec, int idrec, int xform, int& istat);
// The bilinear patch of a plane enclosing the boundary points 1..E(n) of X, Y,
// Z, written with its boundary (model-space loops projected when BNDSPACE 2).
// The points are in model space: the plane p is placed by its own matrix xform
// and the parents of idrec (0: placed already) before the patch is built.
void PLANESURF(IgesState& s, const Plane108& p, int prec, int idrec, int xform, int& C, float* X,
               float* Y, float* Z, BndSet& b, int& istat);

// Parametric spline surface (114): M x N bicubic patches in power form,
// breakpoints TU(0..M), TV(0..N), 48 coefficients a patch (patch (i, j) at
// ((i-1)(N+1) + j-1) x 48: x, y, z blocks, c_pq at p + 4q).
struct Spline114 {
  int M = 0, N = 0;
  std::vector<float> TU, TV, C;
};
void READT114(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, Spline114& sp, int& istat, int& ieof);
// Lowest degree (0 to 3) that carries every patch.
int DEG114(int M, int N, const std::vector<float>& C);
// The patches as one polynomial B-spline surface of that degree in BSPSRF,
// placed in model space. Status 0 or 2.
void CONV114(IgesState& s, const Spline114& sp, int idrec, int xform, int prec, int& istat);
// A 114 standing alone: the surface and its natural boundary.
void processSpline114(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);
struct Offset140;
// The patch of (u, v): its coefficient offset o in C and the local s, t; a
// value before the first breakpoint is the start of the first patch, one
// beyond the last the end of the last patch.
void PATCH_LOCATE(const Spline114& sp, float u, float v, int& o, float& s, float& t);
// Unit normal (s derivative x t derivative) at (u, v), taken up to 0.01 beyond
// the breakpoints; 0, or 1 when it cannot be formed or (u, v) lies outside.
int NORM114(const Spline114& sp, float u, float v, float normal[3]);
// 1 when the B-spline surface in b, of degree p with interior knots of
// multiplicity p, is tangent-continuous across its interior breakpoints (the
// control points at each junction in the ratio of the knot intervals, within
// 0.01), else 0.
int C1TEST114(const BspSrf& b, int p);
// Samples the 114 into BSPSRF's X, Y, Z: mode 0 a grid of 1 to 3 points a
// patch (NU rows of constant u by NV columns, sample (r, c) at (r-1) NV + c),
// mode 3 the one point (u, v). With offset given for this surface (its base
// is idrec) each sample moves along the normal by D (D negated when the
// indicator points against the normal at the middle); then the samples are
// placed by the entity's matrix and its parents'. In mode 0, unless noWrite is
// 1, the rows and then the columns are written as LINE records (borderOnly 1:
// only the outer ones). 0, or 1 when a normal failed ("ZERO NORMAL ...", no
// LINE written).
int GRID114(IgesState& s, const Spline114& sp, float u, float v, int mode, int noWrite, int idrec, int xform,
            int prec, int borderOnly, Offset140* offset, int& NU, int& NV);

// Trimmed surface (144): the integer parameters into TRIMBND; in pass 1 the
// back-reference records of the surface and the boundary curves.
void PARSE144(IgesState& s, int& prec, IgesLine& line, int& pts, int idrec, int xform, int subord,
              int pass, int& istat, int& ieof);
// Collects the boundary loops of the trimmed surface in hand.
void PROC144BD(IgesState& s, int pts, int prec144, int idrec144, BndSet& b, int& istat);
// Collects the loops of a bounded plane (model space, BNDSPACE 2 after).
void PROCPLANEBD(IgesState& s, int prec, int idrec, BndSet& b, int& istat);
// The two lines of a surface's data error, on the console and in "trans.msg".
void surfaceDataError(IgesState& s, int prec, int code);
// The boundary lines of the surface just written: the natural boundary when
// asked, then the loops as 3-D lines (refined on the surface) and as (u, v, 0)
// lines.
void writeBoundaryLines(IgesState& s, BndSet& b, bool natural, int prec);
// After the translation: the loops written closed straight across a gap wider than a
// share of the loop's length (kestor::loopLeftOpen, the LIN readers' rule for a loop),
// each named in "trans.msg" and counted among the losses.
void judgeClosedGaps(IgesState& s);
// Writes the base surface pts with the loops of b and its boundary lines.
void PROCSURF(IgesState& s, int pts, int callerType, BndSet& b, int idrec, int prec);

// The work-file records of an entity found by its DE number: 0 found; 1 no
// type record, 2 no index record, 3 no parameter line (each after its two
// lines to "trans.msg" unless quiet).
struct Found {
  IdxRec idx{};
  DeRec de{};
  IgesLine line{};
};
int lookup(IgesState& s, int de, Found& f, bool quiet = false);
// A surface left out after its message: counted for the run's summary.
void skipped(IgesState& s, int prec, const char* why);
// Reverses PTBUF slots a..b (points and their curve parameters).
void reverseSlots(IgesState& s, int a, int b);
// After an entity that should have written a surface (the counters as they
// were before it): names it when it was left out, and counts it when nothing
// was written without a count.
void accountSurface(IgesState& s, int type, int de, int surfacesBefore, int errorsBefore);

// Surface of revolution (120): axis line L, generatrix C, start and
// terminate angles; in pass 1 the axis and the generatrix are recorded as
// its dependents.
struct Rev120 {
  int L = 0, C = 0;
  float SA = 0, TA = 0;
};
void READT120(IgesState& s, int& prec, IgesLine& line, int pass, int xform, int idrec, int subord,
              Rev120& r, int& istat, int& ieof);
// The axis point A and unit direction d; status 0 or 1 (after its message).
void PROC120(IgesState& s, const Rev120& r, float A[3], float d[3], int& istat);
// The surface as a rational B-spline surface in BSPSRF (angle in u, the
// generatrix polyline in v), placed by the surface's matrix xform and its
// parents', nothing written. Status 0 with made true, 0 with made false
// (nothing to convert, after its message) or 1 (after its message).
// With map given, the generatrix and the axis are kept there.
struct SweptParams;
void CONV120(IgesState& s, const float A[3], const float d[3], Rev120& r, int prec, int xform, int idrec,
             int& istat, bool& made, SweptParams* map = nullptr);
// P turned by angle about the axis through A with unit direction d (from P's
// own position, positive about d); a point within 1e-4 of the axis stays.
void AXIS_ROT(const float A[3], const float d[3], const float P[3], float angle, float out[3]);
// The surface of revolution as a wire frame of LINE records: the axis, a
// circle through the angle positions for each generatrix point, and the
// generatrix at each of 6, 11, 16 or 21 positions from SA to TA (with
// outlineOnly the first and last of each). Status 0 (also for a generatrix of
// a type it does not draw, after its message) or 1 after a data error.
void GRID120(IgesState& s, const Rev120& r, int prec, int idrec, int xform, bool outlineOnly, int& istat);
// The generatrix net (control points and weights 1..n of degree M over the
// one-based knots T) turned about the axis (A, d) from SA to TA, as a
// rational B-spline surface in BSPSRF: one to three quadratic arcs in u.
// False when an arc is too wide.
bool revolveNet(IgesState& s, const float A[3], const float d[3], float SA, float TA, int n, int M,
                const std::vector<float>& QX, const std::vector<float>& QY, const std::vector<float>& QZ,
                const std::vector<float>& QW, const std::vector<float>& T);
// Analytic surfaces of boundary-representation files. plane190: the plane
// surface (190) as a plane through its location, normal to its normal
// direction. analyticSurface: a cylinder (192), cone (194), sphere (196) or
// torus (198) as a closed surface of revolution in BSPSRF, large enough to
// carry the model-space points 1..npts of X, Y, Z and margin beyond them (a
// torus spans the arc of its tube that holds them). 0 built, 1 bad data, 2 a
// type it does not build.
struct Plane108;
bool plane190(IgesState& s, const Found& f, Plane108& p);
int analyticSurface(IgesState& s, const Found& f, const float* X, const float* Y, const float* Z, int npts,
                    float margin = 0);
// Pass 1: the back-reference records of an analytic surface's points and directions.
void linkAnalytic(IgesState& s, int type, int prec, int de, int xform, int subord);
// A curve entity (110, 126, 106, 112, 100, 102; 104 for a 122) read by its DE number into PTBUF
// slots 1..n, in model space, for a surface entity built on it: 0, a
// conversion code above 0, or -1 for a type that is not read (after the lines
// typeText type and "p record (type parentType) parentPrec skipped "). When
// params is given it says whether PPAR holds the points' curve parameters (not
// for copious data, conic arcs and composite curves).
int curveRun(IgesState& s, int de, int parentPrec, int parentType, const char* typeText, int& n, int& type,
             bool* params = nullptr);

// The parameters of a surface of revolution (120), tabulated cylinder (122)
// or ruled surface (118) as the file defines them: its curves as points with
// their curve parameters in the surface's own frame, with the axis (120), the
// move of the directrix (122) or the direction flag (118). known: every curve
// carries its parameters.
struct SweptParams {
  int type = 0, xform = 0, idrec = 0, dirflg = 0;
  bool known = false;
  std::vector<float> X, Y, Z, T, X2, Y2, Z2, T2;  // one-based
  float A[3] = {0, 0, 0}, d[3] = {0, 0, 0}, move[3] = {0, 0, 0};
};
// The model-space points of the parameter points 1..count of PTBUF (u in PX,
// v in PY) by the entity's own parameters, into PX, PY, PZ; false (nothing
// changed) when its curves carry no parameters.
bool sweptToModel(IgesState& s, const SweptParams& m, int count);
// A 120 standing alone: the surface and its natural boundary.
void processRevolution(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);

// Offset surface (140): the offset indicator N, the distance D and the DE
// number of the base surface.
struct Offset140 {
  float N[3] = {0, 0, 0};
  float D = 0;
  int base = 0;
};
// Reads the 140 of the records f; false after the reading-error lines.
bool READT140(IgesState& s, const Found& f, Offset140& o);
// Replaces the surface in BSPSRF by its offset: a polynomial B-spline surface
// with the base's degrees, fitted to the offset points, knots added until it
// lies within 5e-7 of its size (at most the sampling level's chordal
// tolerance). The offset runs along the base's normal, against it when the
// indicator (made a unit vector) points clearly across it at the middle of
// the domain (D negated). False after its message.
bool OFFSET_SURF128(IgesState& s, Offset140& o, int prec);
// The offset surface of the 140 f into BSPSRF, placed in model space, nothing
// written: its base read (a 128 checked against the parameter-space boundary
// points 1..npts of PTBUF when C >= 2; under a face a cylinder, cone, sphere or
// torus sized to the model-space points 1..npts of X, Y, Z, null elsewhere) and
// offset. SURF_OK; SURF_DOMAIN; else the loss written and counted. baseType
// receives the base's type.
int offsetSurface(IgesState& s, const Found& f, int prec, int C, int npts, const float* X, const float* Y,
                  const float* Z, int& baseType);
// A 140 standing alone: the surface and its natural boundary.
void processOffset(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);
// The lines of the offset surface idrec drawn from its base directly: a 128
// base sampled on its parameter grid (8 steps a span, 30 to 199 in u, 12 to
// 199 in v), its interior u-iso-lines and its closed outline, every point moved
// along the base's normal by the offset; a 114 base by GRID114. Status 0 (a
// base of another type named and passed over), or 1 after "READIND ERROR IN
// OFFSET SURFACE ON D RECORD".
void OFFSET_BDY(IgesState& s, int idrec, int& istat);

// Tabulated cylinder (122) and ruled surface (118): degree-1 B-spline
// surfaces in BSPSRF of two rows of points, placed in model space, nothing
// written. The 122 gives its directrix (c1) and the terminate point L of its
// generatrix, the 118 its two rails (c1, c2) and its direction flag.
struct Swept {
  int type = 0;
  int c1 = 0, c2 = 0;
  float L[3] = {0, 0, 0};
  int dirflg = 0;
};
// Reads the fields of a 118 or 122 (status 3 after the reading-error lines).
void READSWEPT(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int type, Swept& w, int& istat,
               int& ieof);
// Builds the surface: true when BSPSRF holds it, false after its message (the
// loss counted). With map given, the curves as read are kept there.
bool sweptSurface(IgesState& s, const Swept& w, int prec, int idrec, int xform, SweptParams* map = nullptr);
// A 118 or 122 standing alone: the surface and its natural boundary.
void processSwept(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);

// The part name of a surface entity the reader hands over and, in pass 2
// with its P pointer given, its mark as consumed.
void startSurfaceEntity(IgesState& s, int idrec, int prec);

// The trimmed surface entity as the reader meets it in passes 2 and 3.
void processTrimmed(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);
// The bounded surface entity (143) with its boundaries (141).
void processBounded(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);
// A 128 standing alone: the surface and its natural boundary.
void processSurface128(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);
// A plane standing alone: bounded planes with their holes, unbounded ones as patches.
void processPlane(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof);
// The bounded plane p (of the entity idrec) with the loops that TRIMBND names:
// collected in model space, written over its own patch; a failure is counted.
void writeBoundedPlane(IgesState& s, const Plane108& p, int prec, int idrec, int xform);

// Pass 1: writes the back-reference records of an entity that points to
// others (142, 102, 108, 118, 122, 141, 143, 144) from its stored parameter lines.
void linkChildren(IgesState& s, int type, int prec, int idrec, int xform, int subord);

}  // namespace translators
