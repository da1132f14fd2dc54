// Shared state of one IGES translation: the work files, the current entity,
// the parameter field table, the point buffer, the current transformation and
// the output counters. One translation at a time owns one IgesState; every
// routine of the IGES translator takes it explicitly.
#pragma once

#include "IgesSections.h"
#include "LeftOutNames.h"
#include "WorkFile.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace translators {

// One IGES line as the translator holds it: columns 1-80 and one trailing
// character, blank padded. Column n is line[n - 1].
using IgesLine = std::array<char, 81>;

IgesLine blankLine();
inline char col(const IgesLine& line, int n) { return line[static_cast<size_t>(n - 1)]; }

// A fixed table of reals, zero at the start (calloc: large tables cost no
// time until they are touched).
class FloatTable {
 public:
  explicit FloatTable(size_t n);
  ~FloatTable();
  FloatTable(const FloatTable&) = delete;
  FloatTable& operator=(const FloatTable&) = delete;
  float& operator[](size_t i) { return p_[i]; }
  const float& operator[](size_t i) const { return p_[i]; }
  float* data() { return p_; }
  const float* data() const { return p_; }
  size_t size() const { return n_; }

 private:
  float* p_;
  size_t n_;
};

// Capacities of the translator's fixed tables.
constexpr int MAXFIELDS = 100000;   // real parameter fields (FIELDS)
constexpr int MAXIFIELDS = 10000;   // integer parameter fields (READIPFLD)
constexpr int MAXPTBUF = 12000;     // point buffer PTBUF
constexpr int MAXCRVSLOT = 5000;    // highest slot the 106 and 112 readers fill
constexpr int MAXPARTS = 200;       // PARTLST
constexpr int MAXGRPNAME = 200;     // GRPNAME
constexpr int MAXGRPLIST = 1000;    // GRPLIST
constexpr int MAXTYPOK = 40;
constexpr int MAXTYPBAD = 1000;
constexpr int MAXCRV126 = 12000;    // knots, weights, control points of CRV126
constexpr int MAXDEG126 = 50;       // degree limit of B-spline curves
constexpr int MAXBSPBAS = 2002;     // basis values per order of IGBSPLBAS
constexpr int MAXERRS = 1000;       // data errors tolerated
constexpr int MAXCHAIN = 1000;      // steps of any pointer walk (cycle guard)
constexpr float MAXCOORD = 1.0e7f;  // largest coordinate of a surface's control points

// Work-file records.
struct DeRec {      // "iges.sc2", by parameter pointer
  int idrec, view, xform, blank, color, form, subord, use;
};
struct DataRec {    // "iges.sc3", by IDREC: a 124 matrix and its next-matrix pointer
  float m[12];
  int next;
  int valid;   // 1 in every record written; a never-written record reads 0
  int form;    // the 124's form: 0 a rotation, 1 a rotation with a mirror
};
struct IdxRec {     // "iges.sc5", by IDREC
  int prec, type, grp;
};
struct LinkRec {    // "iges.sc7", by IDREC of the child
  int pidrec, ptype, pxform, psub, done;
};

// The current transformation XFCUR: XFROT is stored column after column,
// element (i, j) at XFROT[(j - 1) * 3 + (i - 1)].
struct XfCur {
  float XFWRK[3] = {0, 0, 0};
  float XFROT[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float XFTRN[3] = {0, 0, 0};
};

// Placement of the members of a singular subfigure instance while its
// definition is walked (ISUBFIG 1): the definition's matrix, the scale, the
// instance's matrix and its translation (and the placement of an instance
// that holds this one), composed into A, a.
struct SubFig {
  int ISUBFIG = 0;
  float A[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float a[3] = {0, 0, 0};
};

// The rational B-spline curve record that CUR126 fills and CURPTS126 samples.
// Arrays are one-based.
struct Crv126 {
  int K = 0, M = 0, closed = 0;
  float V0 = 0, V1 = 0;
  std::vector<float> T, W, X, Y, Z;
};

// The directory entry block that READDIR fills.
struct DirEnt {
  int idrec = 0, view = 0, xform = 0, blank = 0, color = 0, form = 0, subord = 0, use = 0;
  LinkRec link{};
  int status = 0;
};

// Boundary block of a trimmed surface (filled by SET_OUTERBND).
struct TrimBnd {
  int N1 = 0, N2 = 0, PTO = 0;
  std::array<int, 102> PTI{};
};

// The current B-spline surface (BSPSRF). Arrays are one-based: knots S(1 ..
// K1+M1+2), T(1 .. K2+M2+2), weights and control points 1 .. (K1+1)(K2+1),
// u index running fastest.
struct BspSrf {
  int K1 = 0, K2 = 0, M1 = 0, M2 = 0;
  int PROP1 = 0, PROP2 = 0, PROP3 = 0, PROP4 = 0, PROP5 = 0;
  int KIND = 0;   // surface kind code of the SURF record
  float U0 = 0, U1 = 0, V0 = 0, V1 = 0;
  std::vector<float> S, T, W, X, Y, Z;
  // Knot rescaling of the last READT128 (original ends of each direction).
  int SRESCALED = 0, TRESCALED = 0;
  float S_ORIG_LO = 0, S_ORIG_HI = 0, T_ORIG_LO = 0, T_ORIG_HI = 0;
  // Whole periods added to the boundary's parameters on a closed surface
  // (after the rescaling), so that the boundary lies in [U0, U1] x [V0, V1].
  float USHIFT = 0, VSHIFT = 0;
};

// Capacities of a boundary set.
constexpr int MAXLOOPS = 300;    // boundary end list
constexpr int MAXPIECES = 500;   // piece list
constexpr int MAXLOOPPTS = 500;  // points a loop may grow to by refinement

// A boundary set: loops in PTBUF slots 1 .. E[n], E one-based; the first
// slot of every piece.
// A straight step that a chain of curves or a loop takes across a gap the
// file leaves open: from slot `from` of PTBUF to slot `to`.
struct SlotGap {
  int from = 0, to = 0;
};
// A gap within slots a..b where reversing those slots puts it (one outside
// them as it is).
SlotGap mirrored(SlotGap g, int a, int b);
void mirrorGaps(std::vector<SlotGap>& gaps, int a, int b);
// Moves the gaps within slots a..b by `by` slots.
void shiftGaps(std::vector<SlotGap>& gaps, int a, int b, int by);

// A gap of a loop closed by a straight line: its loop, its slots and, for a
// loop in model space, its width and where it begins (width below 0: the loop
// is in (u, v), its width is measured on the surface when it is written).
struct LoopGap {
  int loop = 0;
  SlotGap slots;
  float width = -1;
  float at[3] = {0, 0, 0};
};

struct BndSet {
  std::array<int, MAXLOOPS + 1> E{};
  int n = 0;
  std::array<int, MAXPIECES + 1> piece{};
  std::array<int, MAXPIECES + 1> pieceEnd{};
  int npiece = 0;
  // Parameter-space B-spline curves the loops were sampled from, for the
  // refinement of their chords (slot parameters in PPAR).
  std::vector<Crv126> curves;
  // Where the loops cross gaps of the file (named when they are written).
  std::vector<LoopGap> gaps;
  int last() const { return n > 0 ? E[static_cast<size_t>(n)] : 0; }
};

// Sample grid of a surface (SURF_EDGES in its sampling-only mode).
struct SrfGrid {
  int nu = 0, nv = 0;
  std::vector<float> u, v;          // nu column values, nv row values
  std::vector<float> x, y, z;       // nu * nv points, u fastest
};

// The vertex list (502) and the edge list (504) read last, with their DE
// numbers (0: none); vertices and edges one-based.
struct VertexList {
  int de = 0;
  std::vector<float> X, Y, Z;
  int count() const { return X.empty() ? 0 : static_cast<int>(X.size()) - 1; }
};
struct Edge504 {
  int CURV = 0, SVP = 0, SV = 0, TVP = 0, TV = 0;
};
struct EdgeList {
  int de = 0;
  std::vector<Edge504> e;
  int count() const { return e.empty() ? 0 : static_cast<int>(e.size()) - 1; }
};

// Builds one list-directed record of the translation log: texts as they
// stand, numbers separated from what precedes them by a blank.
class Rec {
 public:
  Rec& operator<<(std::string_view text);
  Rec& operator<<(int value);
  Rec& operator<<(float value);
  const std::string& str() const { return text_; }

 private:
  void gap();
  std::string text_;
};

struct IgesState {
  IgesState();

  // Where the work files and "trans.msg" are kept (the current folder).
  std::filesystem::path workDir;
  // The mesher's message writer (banners and one-line errors).
  std::function<void(std::string_view)> msgout;
  void MSGOUT(std::string_view text) const;
  // The console (standard output unless a writer is set).
  std::function<void(std::string_view)> conout;
  void console(std::string_view text) const;

  // Files.
  std::FILE* igs = nullptr;   // the IGES file (UNTIGS)
  bool igsPacked = false;     // its 80-column records follow each other without line ends
  std::FILE* lin = nullptr;   // the LIN output (UNTLIN)
  std::FILE* msg = nullptr;   // "trans.msg" (UNTMSG)
  std::FILE* sc4 = nullptr;   // "iges.sc4" processing list
  kestor::RecordFile sc2{kWorkFileOptions}, sc3{kWorkFileOptions}, sc5{kWorkFileOptions},
      sc7{kWorkFileOptions}, sc8{kWorkFileOptions};

  // Parameter lines in "iges.sc8": a record that was never written does not
  // read (a flag byte follows the 81 characters).
  static constexpr int SC8REC = 82;
  bool putLine(int rec, const IgesLine& line);
  bool getLine(int rec, IgesLine& line) const;

  // Writes one list-directed record to "trans.msg".
  void log(std::string_view text) const;
  // Each entity left out, named with its reasons from the records above.
  mutable LeftOutNames leftOutNames{true};
  void log(const Rec& rec) const { log(rec.str()); }

  // Pass and current line; the last parameter line read from the IGES file.
  int IPASS = 1;
  IgesLine IGLINE{};
  IgesLine lastPLine{};

  // The current entity.
  int IDREC = 0, IPREC = 0, ITYPE = 0, IFORM = 0, ICOLOR = 0, IVIEW = 0, IXFORM = 0;
  int IBLANK = 0, ISUBORD = 0, IUSE = 0;

  // Parameter fields as reals, one-based (slot 1 unused for the type).
  FloatTable FIELDS;

  // Output counters and part names.
  int LINEID = 0, NLINES = 0, NSURFS = 0, NBDYLN = 0;
  int NPARTS = 0;
  std::vector<std::string> PARTLST;
  std::string CURPART = "C   V   ";
  std::string LASTPART = "IGES    ";
  std::vector<std::string> GRPNAME;
  std::vector<int> GRPLIST;
  std::vector<int> TYPOK, TYPBAD;
  int SOLIDSEEN = 0;
  int IOFFSET = 0;
  int subordWarnings = 0;

  // Run counters.
  int lineCount = 0;
  int nDirEntries = 0;
  int NREC = 0;
  int NERRS = 0;

  XfCur XFCUR;
  SubFig SUBFIG;
  TrimBnd TRIMBND;
  DirEnt DIRENT;

  // The point buffer PTBUF, one-based.
  FloatTable PX, PY, PZ, PPAR;

  // Basis table of IGBSPLBAS: B(k, i) at BSPBAS[k * (MAXBSPBAS + 1) + i].
  FloatTable BSPBAS;
  Crv126 CRV126;

  // Surfaces: the current B-spline surface, its sample grid, scratch basis
  // tables, the sampling level and the boundary space word.
  BspSrf BSPSRF;
  SrfGrid GRID;
  std::vector<float> BASU, BASV;
  int SAMPLEVEL = 1;
  int BNDSPACE = 0;
  int surfaceErrors = 0;   // surfaces skipped after a message
  int hiddenSurfaces = 0;  // surfaces written into the blank outline part (hidden in the file)

  // Set by a pointer walk that met a cycle; the entity's routine gives it up.
  bool chainFault = false;

  // The curves read for the composite curve in hand (its members' members
  // included), and the composite curves given up for reading more of them
  // than the file can hold.
  int compositeReads = 0;
  std::vector<int> compositesGivenUp;
  // The gaps between members the last chain of a composite curve steps over.
  std::vector<SlotGap> chainGaps;
  // Loops open in the file that were written closed across their gaps: each gap met
  // with the length of its loop, judged after the translation, and the loops whose gap
  // is beyond the share of their length the LIN readers allow too (kestor::loopLeftOpen).
  struct ClosedGap {
    int loop = 0, prec = 0;
    float width = 0;
    double length = 0;
    float at[3] = {0, 0, 0};
  };
  std::vector<ClosedGap> closedGaps;
  int loopsClosedOverGaps = 0;
  double mmPerUnit = 1;  // the file's unit, in which the gaps are measured

  // Matrices of form 0 or 1 that are not rotations (D records), named when
  // they are first applied; they are applied as written.
  std::vector<int> matricesNotRotations;

  // Boundary-representation stores.
  VertexList VERTEXLIST;
  EdgeList EDGELIST;
  // Entities of geometric types the translator does not read, and faces of
  // the file (trimmed and bounded surfaces, B-rep faces).
  int entitiesLeftOut = 0;
  int facesInFile = 0;
  // The file's sections against its terminate record, and the sections whose
  // lines it counts otherwise than they stand without geometry missing.
  IgesSections sections;
  int sectionsMiscounted = 0;
  // Loops the surface in hand should carry, and surfaces written with fewer.
  int expectedLoops = 0;
  int loopsLost = 0;
  // The face in hand runs against its surface's normal (its shell's
  // orientation flag 0): its surface is written with the second direction reversed.
  bool faceReversed = false;
};

}  // namespace translators
