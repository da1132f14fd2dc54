// The state of one solver run: run files, control line, model counts and the
// model arrays, the tables of the deck's process blocks and the element
// working records. Every routine takes it explicitly, so several runs can
// share one process.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/SolverIo.h"
#include "base/StageClock.h"
#include "base/Table.h"

namespace kolvex {

struct FrontState;   // frontal solver scratch files and step data (frontal/)
class WorkTeam;      // threads of the element loops (base/WorkTeam.h)
struct BinderState;  // curved binder, reference result and user-defined blank (binder/)

// Date and time of day as the run time gives it.
struct DateTime {
  int year = 0, month = 0, day = 0, zone = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// One bead segment of block XVII.
struct BeadRec {
  int element = 0;
  double xi1 = 0, eta1 = 0, xi2 = 0, eta2 = 0;
  double p1[3] = {0, 0, 0};
  double p2[3] = {0, 0, 0};
  double force = 0;   // restraining force per unit length
  double offset = 0;  // strain offset (last value, sign reversed)
};

// One locked-bead node of block XVIII.
struct LockRec {
  int node = 0;
  double offset[3] = {0, 0, 0};
};

// One bend line of block XV.
struct BendRec {
  int element = 0;
  int near[3] = {0, 0, 0};
  double xi1 = 0, eta1 = 0, xi2 = 0, eta2 = 0;
  double dir[2] = {0, 0};
  double normals[6] = {0, 0, 0, 0, 0, 0};
  double p1[3] = {0, 0, 0};
  double p2[3] = {0, 0, 0};
  double vec[3] = {0, 0, 0};
  double length = 0;
  double radius = 0;
  double mu = 0;
  double frictionFactor = 0;
};

// Which way the part faces the draw direction (+z), as its elements are read
// (model/Checks, facing_of_part): the pieces that face away from it, whose start
// laid flat lies turned over, and the regions facing down, whose elements start
// turned over. The developed blank is judged by it (results/BlankCheck).
struct PartFacing {
  int awayPieces = 0;    // pieces whose area seen from above is negative by more than a tenth of theirs
  int curvedPieces = 0;  // of those, the ones that curve round the draw direction where they face down
  // The first piece facing away (a curved one when there is one): the label of
  // its first element (deck order), its elements, its area and its area seen
  // from above.
  int element = 0, elements = 0;
  double area = 0.0, seen = 0.0;
  bool wholePart = false;  // that piece is the whole part
  std::vector<char> downRegion;  // by element (1-based): 1 in a region facing down (see facing_of_part)
};

// Orientation record of one element.
struct ElRot {
  int known = 0;
  int level = 0;
  double angle = 0;
  double own = 0;
};

// One free side of the mesh.
struct FreeSide {
  int iel = 0, nfrom = 0, nto = 0, k1 = 0, k2 = 0;
  int igp[3] = {0, 0, 0};
  int prev = 0, next = 0;
  double snorm[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  double st1[2] = {0, 0};
  double st2[2] = {0, 0};
  double section = 0;
};

// Work record of one element.
struct ElmWork {
  int ltype = 0, ielem = 0, label = 0, nnode = 0, nedge = 0;
  int lnods[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int neigh[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double xpart[9][3] = {};
  double xflat[9][3] = {};
  double xbind[9][3] = {};
  double xref[9][2] = {};
  double dflat[9][2] = {};
  double dbind[9][2] = {};
  double g1[3] = {0, 0, 0};
  double g2[3] = {0, 0, 0};
};

// Values at one point of an element.
struct PntWork {
  int ielem = 0;
  double xpart[3] = {0, 0, 0};
  double xbind[3] = {0, 0, 0};
  double mdflat[2] = {0, 0};
  double dpb[2] = {0, 0};
  double thick = 0;
  double friction = 0;
  double strength = 0;
  double r = 0;
  double unifStrain = 0;
  double aniso[16] = {};  // 4 x 4, by columns
  double c[3] = {0, 0, 0};
  double prior[3] = {0, 0, 0};
  double stress[3] = {0, 0, 0};
};

// Working arrays of one element evaluation (capacity 9 nodes).
struct ElementArrays {
  double shape[9] = {};
  double deriv[9][2] = {};  // deriv[k][0] = dN/dxi, deriv[k][1] = dN/deta
  double jac[3][3] = {};    // jac[i][j] = J(i+1, j+1)
  double djacb = 0;
  double jinv[3][3] = {};
  double cartd[9][3] = {};  // cartd[k][0] = dN/dx, cartd[k][1] = dN/dy
  double bmat[18][3] = {};  // bmat[col][row]
  double centroid[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  double t1[3] = {0, 0, 0};
  double t2[3] = {0, 0, 0};
  double tmat[3][3] = {};   // tmat[col][row]: after elmframe rows t1, t2, n
  double a0 = 0;
  double rot[3][3] = {};
  double pmat[3][3] = {};
  double rel[9][3] = {};
  int frameAngleSource = 0;
};

struct Solver;

// The messages of the element routines: written to the run's files at once, or
// held in order (a thread of the element loops) for the run to write in element
// order afterwards.
class ElementNotes {
 public:
  enum Unit { kDebug, kSummary, kConsole };
  void hold(bool on) { hold_ = on; }
  void line(Solver& s, Unit unit, const std::string& text);
  // A free-format line: one blank, then the text.
  void free(Solver& s, Unit unit, const std::string& text) { line(s, unit, " " + text); }
  // Writes the held lines to the run's files and forgets them.
  void flush(Solver& s);
  // Takes over the held lines of other, which is left without any.
  void take(ElementNotes& other) {
    lines_ = std::move(other.lines_);
    other.lines_.clear();
  }
  void clear() { lines_.clear(); }

 private:
  bool hold_ = false;
  std::vector<std::pair<Unit, std::string>> lines_;
};

// The working records of one element evaluation: the element's work record, the
// arrays of its current point, its stiffness matrix and its messages. The run
// has its own for the passes that take one element after the other; each thread
// of the element loops has another.
struct ElementWork {
  ElmWork elm;
  ElementArrays ea;
  Table<double> estif;  // nevab x nevab
  ElementNotes notes;
};

struct Solver {
  // Run files.
  RunFile con;  // console (standard output)
  RunFile sum, jad, dbg, res;
  RunFile step[5];  // Step1 .. Step4 files
  DeckFile deck;
  DeckFile bdeck;  // binder deck
  DeckFile bres;   // binder result file
  int deckReadStatus = 0;
  std::string deckTitle;  // the title record read last by read_title
  long lastDeckRecord = 0;

  // Run values.
  int merror = 0;
  int ram = 16384;
  int reclFlag = 1;
  std::string deckPath, baseName, resultPath, solverFolder, versionText, versionField, scratchPrefix;
  DateTime start;
  int istep = 0, nstep = 0, istep0 = 0;
  double friction = 0.10000000149011612;
  double dnorm = 0, dnormPrev = 0, dtol = 0;
  int converged = 0;
  bool noStepSolved = false;  // the deck asked for no step: the results are those of the start
  // Where the summary holds the figures of a step (its area, blank and energy
  // lines and what follows them of the results): a run that fails takes them
  // back, so that no reader takes a blank from it.
  std::vector<std::pair<std::size_t, std::size_t>> summaryFigures;
  PartFacing facing;          // which way the part faces the draw direction
  // A piece facing away that curves round the draw direction is developed on
  // past the deck's steps until its blank settles: the steps go on from step
  // settleFrom (0: not so developed); settled says whether the last step's
  // blank settled, settleBlank is its size.
  int settleFrom = 0;
  bool settled = false;
  double settleBlank = 0.0;
  // The steps the deck asks for: a development whose elements still turn goes
  // on past them (results/Turning).
  int deckSteps = 0;
  double lastTurning = 0.0;  // the share of the part's area the step before turned
  bool stopBeforeSteps = false;  // read and check the deck only (fuzzing)
  int stepLimit = 0;              // at most this many steps when above 0 (fuzzing)
  StageClock stages;              // seconds spent in each stage of the run

  // Control line (1-based slots) and continuation values.
  int ctl[31] = {};
  int cont[41][7] = {};
  int ncont = 0;
  int formatVersion = 0;
  int blockCount = 0;
  int advUndercut = 0;
  int autoBend = 0;
  double tubeParam = 0;

  // Model counts.
  int npoin = 0, nelem = 0, nmats = 0, ngeos = 0, nvfix = 0, ntabd = 0, ntrzon = 0, iterm27 = 0;
  int ntotv = 0, nevab = 18, nslide = 0, nwelded = 0, mxfron = 0;
  int nbpoin = 0, nbelem = 0;

  // Model arrays.
  Table<int> lnods, lsign, ifpre, nodlab, ltabd, nelnod, nfront, nnodel, nofix;
  Table<int> elmlab, ltype, lprop, ludb, nodtag, nslnod, noutb, kfrinc;
  Table<double> elreal, ppad, props, eload, trzhead, presc, pcomp;
  Table<double> coord, dplan, cflat, cbind, cplan, slide;
  Table<double> eloadSaved, elang, prior;
  Table<int> lnodt;
  double bbox[6] = {0, 0, 0, 0, 0, 0};
  double depthf = 1.0;
  int ichk[25] = {};

  // Block VI.
  int refNode = 0;
  double cxx = 0, cyy = 0, cxy = 0;
  std::string refPath;
  int refFlag = 0;

  // Loads (blocks XII, XV, XVII, XVIII).
  int mxtrl = 0;
  Table<int> ltrel, ltrnd;
  Table<double> trlen, trload;
  Table<int> lbead, lbend;
  int nbead = 0, nlock = 0, nbend = 0;
  std::vector<BeadRec> beadrec;
  std::vector<LockRec> lockrec;
  std::vector<BendRec> bendrec;

  // User stress-strain curves and welded blanks.
  Table<int> npts;
  Table<double> sscx, sscy;
  int nucurv = 0;
  Table<int> twbtab;

  // Orientation estimate and boundary tables.
  Table<int> neigh, nodel, bndflag, bndlist;
  Table<double> elzdir;
  Table<double> elnorm;  // (3, nelem): each element's unit normal in the part's axes
  std::vector<ElRot> elrot;
  std::vector<FreeSide> fside;
  int nbnd = 0;
  int largeRotations = 0;

  // Element working records of the passes that take one element after the other.
  ElementWork work;

  std::shared_ptr<FrontState> front;  // frontal solver scratch files and step data (frontal/)
  std::shared_ptr<BinderState> binder;  // curved binder, reference result and user-defined blank (binder/)
  std::shared_ptr<WorkTeam> team;       // threads of the element loops, from their first use to the run's end
};

}  // namespace kolvex
