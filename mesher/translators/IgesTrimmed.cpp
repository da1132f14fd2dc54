// Trimmed surfaces (144) and their boundary curves: the curve on a surface
// (142), composite curves (102), the boundary collectors of trimmed surfaces
// and bounded planes, and the surface processor that writes a base surface
// with its loops.
#include "IgesComposite.h"
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include "BoundaryCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace translators {

// 0 found; 1 no type record, 2 no index record, 3 no parameter line (each
// after its two lines to "trans.msg").
int lookup(IgesState& s, int de, Found& f, bool quiet) {
  // The code is returned in both modes; quiet only drops the two messages, for callers such as
  // collectBounded and boundedCurve that write their own.
  auto fail = [&](int code, const char* file) {
    if (!quiet) {
      s.log(Rec() << (code == 1 ? "" : " ") << "READING ERROR ON FILE " << file << ", TYPE 144 ");
      s.log(Rec() << (code == 1 ? "idrec : " : " idrec : ") << de);
    }
    return code;
  };
  // The order matters: de is checked before it is used as a record number, and the index record
  // supplies prec, the key of both the type record and the parameter line. An index record with
  // prec below 1 counts as absent. On a non-zero return f is filled only up to the step that
  // failed.
  if (de < 1 || !s.sc5.read(de, &f.idx) || f.idx.prec < 1) return fail(1, "UNTSC5");
  if (!s.sc2.read(f.idx.prec, &f.de)) return fail(2, "UNTSC2");
  // A subordinate status other than 1 or 3 draws a warning, and the entity is used all the same.
  if (f.de.subord != 1 && f.de.subord != 3) warnSubordinate(s);
  if (!s.getLine(f.idx.prec, f.line)) return fail(3, "UNTSC8");
  return 0;
}

// Compares the counters with the values the caller took before the entity, so that a surface
// cannot vanish without a count. With 7 surfaces and 2 errors both before and after, the errors
// become 3 and the second test then logs the entity as left out. If NSURFS rose and the errors did
// not, nothing is logged. The caller must take both values before any step that may count an
// error.
void accountSurface(IgesState& s, int type, int de, int surfacesBefore, int errorsBefore) {
  if (s.NSURFS == surfacesBefore && s.surfaceErrors == errorsBefore) {
    ++s.surfaceErrors;
    s.log(Rec() << "NO SURFACE WRITTEN FOR THE ENTITY OF TYPE " << type << ", D RECORD " << de);
  }
  if (s.surfaceErrors > errorsBefore)
    s.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << type << ", D RECORD " << de);
}

namespace {

// Counts one more record read. Collector::run and runBounded set NREC back before a second
// collection, so that the same curves are not counted twice.
void progress(IgesState& s, int prec) {
  ++s.NREC;
  PROGRESS_REC(s, s.IPASS, s.NREC, prec);
}

}  // namespace

// Writes the message to both outputs but leaves surfaceErrors alone: PROCSURF adds to it after its
// calls, while writeBoundaryLines, which runs after the surface has been handled, does not.
void surfaceDataError(IgesState& s, int prec, int code) {
  const std::string l1 = (Rec() << "DATA ERROR ON P RECORD " << prec << " TYPE 144 ").str();
  const std::string l2 = (Rec() << "ERROR CODE = " << code).str();
  s.MSGOUT(l1);
  s.MSGOUT(l2);
  s.log(l1);
  s.log(l2);
}

// Counts the error itself, so a caller must not add to surfaceErrors as well.
void skipped(IgesState& s, int prec, const char* why) {
  ++s.surfaceErrors;
  s.log(Rec() << "SURFACE OF P RECORD " << prec << " SKIPPED: " << why);
}

// Swaps inwards from both ends; nothing happens when a >= b. The curve parameters travel with
// their points, which refineOnCurves relies on when it evaluates a curve at PPAR.
void reverseSlots(IgesState& s, int a, int b) {
  for (; a < b; ++a, --b) {
    std::swap(s.PX[static_cast<size_t>(a)], s.PX[static_cast<size_t>(b)]);
    std::swap(s.PY[static_cast<size_t>(a)], s.PY[static_cast<size_t>(b)]);
    std::swap(s.PZ[static_cast<size_t>(a)], s.PZ[static_cast<size_t>(b)]);
    std::swap(s.PPAR[static_cast<size_t>(a)], s.PPAR[static_cast<size_t>(b)]);
  }
}

namespace {

// Two model-space curves of a loop whose ends lie within this of each other (in
// millimetres, the file's unit converted) are joined by moving the one end onto the other;
// further apart, the gap is kept and closed straight, and judged with the loop's gaps.
constexpr double kModelJoinMm = 0.2;

// The larger of the two coordinate differences, not the straight distance: offsets of 0.0008 in
// both x and y give 0.0008 and pass a limit of 0.001, although the points lie 0.0011 apart.
float gapXY(const IgesState& s, int i, int j) {
  return std::max(std::fabs(s.PX[static_cast<size_t>(i)] - s.PX[static_cast<size_t>(j)]),
                  std::fabs(s.PY[static_cast<size_t>(i)] - s.PY[static_cast<size_t>(j)]));
}
float gapXYZ(const IgesState& s, int i, int j) {
  return std::max(gapXY(s, i, j), std::fabs(s.PZ[static_cast<size_t>(i)] - s.PZ[static_cast<size_t>(j)]));
}
// Without space the third coordinate is ignored, since slots in parameter space hold (u, v) and
// their z has no part in the distance.
float distance(const IgesState& s, int i, int j, bool space) {
  const float dx = s.PX[static_cast<size_t>(i)] - s.PX[static_cast<size_t>(j)];
  const float dy = s.PY[static_cast<size_t>(i)] - s.PY[static_cast<size_t>(j)];
  const float dz = space ? s.PZ[static_cast<size_t>(i)] - s.PZ[static_cast<size_t>(j)] : 0.0f;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// Takes the curve parameter along, unlike snapSlot: the copy stands for the same point of the same
// curve.
void copySlot(IgesState& s, int to, int from) {
  s.PX[static_cast<size_t>(to)] = s.PX[static_cast<size_t>(from)];
  s.PY[static_cast<size_t>(to)] = s.PY[static_cast<size_t>(from)];
  s.PZ[static_cast<size_t>(to)] = s.PZ[static_cast<size_t>(from)];
  s.PPAR[static_cast<size_t>(to)] = s.PPAR[static_cast<size_t>(from)];
}
// Snaps slot to onto slot from: the coordinates only, the curve parameter of
// the slot stays with its own curve.
void snapSlot(IgesState& s, int to, int from) {
  s.PX[static_cast<size_t>(to)] = s.PX[static_cast<size_t>(from)];
  s.PY[static_cast<size_t>(to)] = s.PY[static_cast<size_t>(from)];
  s.PZ[static_cast<size_t>(to)] = s.PZ[static_cast<size_t>(from)];
}
// Moves slots q..q+k-1 up by one.
void shiftUp(IgesState& s, int q, int k) {
  // Runs from the top down so that no slot is overwritten before it has been copied: for q = 5 and
  // k = 3 the moves are 7 to 8, 6 to 7, 5 to 6. Slot q + k must be free, which the two spare slots
  // of room() provide.
  for (int i = q + k - 1; i >= q; --i) copySlot(s, i + 1, i);
}

// Integer fields of the entity whose first line is in hand (from "iges.sc8").
bool intFields(IgesState& s, int prec, IgesLine line, std::vector<int>& f, int pass) {
  // The fields count from 1, with the entity's type number in f[1]; after the resize f.size() - 1
  // is the number of fields read. The line is taken by value, so the caller's copy stays at the
  // first line. Pass 1 is read as pass 2.
  f.assign(MAXIFIELDS + 1, 0);
  int nf = 0, istat = 0, ieof = 0, lc = 0;
  READIPFLD(s, f.data(), prec, nf, lc, line, istat, ieof, pass == 1 ? 2 : pass, 0);
  if (istat != 0 || ieof != 0) return false;
  f.resize(static_cast<size_t>(nf) + 1);
  return true;
}

// A child number below 1 is passed over, so callers may hand in optional pointers unchecked. The
// record is filed under the child and names the parent, which is what lets the ancestor walks
// climb from a curve to the entities that hold it.
void writeLink(IgesState& s, int child, int parent, int type, int xform, int subord) {
  if (child < 1) return;
  const LinkRec l{parent, type, xform, subord, 0};
  s.sc7.write(child, &l);
}

// Boundary collection of one trimmed surface or bounded plane.
class Collector {
 public:
  Collector(IgesState& s, BndSet& b, int prec, int idrec, bool plane)
      : s_(s), b_(b), prec_(prec), idrec_(idrec), plane_(plane) {}

  void run(int pts, int& istat);
  // The boundaries (141) of a bounded surface (143): from the parameter-space
  // curves when it asks for them, from the model-space curves when it does not
  // or when a curve has no parameter-space curve of a type that is read.
  void runBounded(int type143, int sptr, const std::vector<int>& bdpt, int& istat);

 private:
  bool boundedCurve(int d, int budget);
  // Done: the points are in place. Fallback: the curve cannot be converted in the way asked and
  // nothing was appended, so the caller chooses between model-space curves and leaving it out.
  // Stop: the collection ends, with status_ telling an error from an entity that is merely given
  // up.
  enum Outcome { Done, Fallback, Stop };
  Outcome boundary(int de142, int pts);
  // Converts curve de into slots Q.. ; k points; isLine for a 110.
  Outcome convert(int de, bool member, int budget, int& k, bool& isLine, int& type);
  Outcome convertCurve(int de, bool member, int budget, int& k, bool& isLine, int& type);
  // The two extra slots are the one a wide joint inserts before a curve and the one that closes a
  // loop.
  bool room(int k) const { return Q_ + k + 2 <= MAXPTBUF; }
  void piece(int first, int last);
  // The loop in hand runs from slot from straight to slot to across a gap of
  // the file; a model-space gap is measured now (now) or when its loop is
  // registered (measureGaps), a parameter-space one when it is written.
  void noteGap(int from, int to, bool now = false);
  void measureGaps();
  // reverseSlots, the gaps noted within the slots kept with their points.
  void reverse(int a, int b);
  void overflow(const char* what);
  void stopWith(const std::string& l1, const std::string& l2 = {});

  void collectBounded(int type143, int sptr, const std::vector<int>& bdpt, int& istat, bool model);

  IgesState& s_;
  BndSet& b_;
  int prec_, idrec_;
  bool plane_;
  bool parameterGap_ = false;  // a bounded surface's curve without a parameter-space curve that is read
  // F_ is the space being collected: 0 takes the parameter-space curves, 1 and 2 the model-space
  // ones, where 1 also samples long lines densely and uses the joint tolerance in millimetres. R_
  // is what run leaves in BNDSPACE, E_ the BNDSPACE found at entry. Q_ is the next free slot,
  // counted from 1.
  int F_ = 0, R_ = 0, E_ = 0, Q_ = 1;
  int loopStart_ = 1;  // first slot of the bounded surface's loop in hand
  // Upper limits on the points asked for one curve: a member in parameter space, a member in model
  // space with F_ = 1, and a curve that forms a whole boundary. run sets them from the sampling
  // level.
  int capParam_ = 150, capModel_ = 80, capWhole_ = 500;
  int N2_ = 0;
  // 0 while all is well, 1 for a plane base without a model-space curve, 2 after a logged error.
  // run hands it back as istat.
  int status_ = 0;
  // Set when a boundary curve of an unsuited type ends the collection with status_ still 0; the
  // loss is then left to the checks after the collection.
  bool stopped_ = false;
};

// Only sets status_. A caller of piece must therefore look at status_ afterwards, since piece
// returns nothing.
void Collector::overflow(const char* what) {
  s_.log(Rec() << "BOUNDARY OF P RECORD " << prec_ << " EXCEEDS THE LIMIT OF " << what);
  status_ = 2;
  s_.log(Rec() << "P SEQUENCE NUMBER : " << prec_);
}

// Empty texts are not logged: stopWith("") is for failures whose message is already out, as after
// lookup, and adds just the sequence number and the error status.
void Collector::stopWith(const std::string& l1, const std::string& l2) {
  if (!l1.empty()) s_.log(l1);
  if (!l2.empty()) s_.log(l2);
  s_.log(Rec() << "P SEQUENCE NUMBER : " << prec_);
  status_ = 2;
}

// The loop in hand is not registered yet, hence b_.n + 1. A gap may be noted without looking at
// its width, because keepGaps drops those of width zero.
void Collector::noteGap(int from, int to, bool now) {
  LoopGap g;
  g.loop = b_.n + 1;
  g.slots = {from, to};
  b_.gaps.push_back(g);
  if (now) measureGaps();
}

// In parameter space a difference of (u, v) is no length, so the width stays negative and keepGaps
// measures it later on the surface points. In model space it is taken here, while the slots still
// hold the points of the file's curves. A gap already measured keeps its width, even if its slots
// have been snapped together since.
void Collector::measureGaps() {
  if (F_ == 0) return;
  for (LoopGap& g : b_.gaps) {
    if (g.width >= 0 || g.loop != b_.n + 1) continue;
    const size_t a = static_cast<size_t>(g.slots.from);
    g.width = distance(s_, g.slots.from, g.slots.to, true);
    g.at[0] = s_.PX[a];
    g.at[1] = s_.PY[a];
    g.at[2] = s_.PZ[a];
  }
}

void Collector::reverse(int a, int b) {
  reverseSlots(s_, a, b);
  for (LoopGap& g : b_.gaps) g.slots = mirrored(g.slots, a, b);
}

// Registers slots first..last and moves Q_ past them. When the table is full Q_ stays where it is
// and status_ is set.
void Collector::piece(int first, int last) {
  if (b_.npiece >= MAXPIECES) {
    overflow("500 PIECES");
    return;
  }
  ++b_.npiece;
  b_.piece[static_cast<size_t>(b_.npiece)] = first;
  b_.pieceEnd[static_cast<size_t>(b_.npiece)] = last;
  Q_ = last + 1;
}

// convertCurve checks the room from an estimate, before the points exist; the count it really
// produced is checked here, so a curve that exceeds the estimate still stops the collection.
Collector::Outcome Collector::convert(int de, bool member, int budget, int& k, bool& isLine, int& type) {
  const Outcome o = convertCurve(de, member, budget, k, isLine, type);
  // Room for the points and the two slots that chaining and closing may add.
  if (o == Done && Q_ + k + 2 > MAXPTBUF) {
    overflow("12000 POINTS");
    return Stop;
  }
  return o;
}

Collector::Outcome Collector::convertCurve(int de, bool member, int budget, int& k, bool& isLine, int& type) {
  IgesState& s = s_;
  const SubfigPause uv(s, F_ == 0);
  k = 0;
  isLine = false;
  Found f;
  if (lookup(s, de, f) != 0) {
    stopWith("");
    return Stop;
  }
  progress(s, prec_);
  type = f.idx.type;
  // A working copy for the readers; f.idx.prec keeps the entity's first record for the calls below
  // that need it.
  int prec = f.idx.prec;
  const int xform = f.de.xform;
  const int pass = s.IPASS;
  int istat = 0, ieof = 0, lc = 0;
  IgesLine line = f.line;
  auto failed = [&](const char* name) {
    stopWith((Rec() << "ERROR ON CALLING " << name << " FROM TYPE 144").str());
    return Stop;
  };
  switch (type) {
    case 126: {
      // Reserves room before CUR126 writes from Q_ on: 500 points when no budget is given, else
      // the budget but at least 70. A budget of 40 thus asks for 70.
      if (!room(budget < 1 ? 500 : (budget < 70 ? 70 : budget))) {
        overflow("12000 POINTS");
        return Stop;
      }
      int count = 0;
      CUR126(s, line, de, xform, pass, prec, istat, ieof, count, Q_, lc, budget, s.SAMPLEVEL);
      if (istat != 0 || ieof != 0 || count < 1) return failed("CUR126");
      k = count;
      // Kept so that refineOnCurves can later evaluate the curve between two sampled points. Once
      // the list is full, further curves are still sampled but their segments are not refined
      // there.
      if (F_ == 0 && b_.curves.size() < MAXPIECES) b_.curves.push_back(s.CRV126);
      return Done;
    }
    case 110: {
      float p[6];
      LINE110(s, prec, line, p[0], p[1], p[2], p[3], p[4], p[5], xform, de, pass, istat, ieof, lc);
      if (istat != 0 || ieof != 0) return failed("LINE110");
      // One straight line cannot enclose an area, so as a whole boundary it is turned down; as a
      // member of a composite or bounded boundary it is welcome.
      if (!member) return Fallback;
      const float d = std::sqrt((p[3] - p[0]) * (p[3] - p[0]) + (p[4] - p[1]) * (p[4] - p[1]) +
                                (p[5] - p[2]) * (p[5] - p[2]));
      // With F_ = 1 a line of length 1 or more, in the file's units, gets 21 points: one of length
      // 10 has a point every 0.5. Shorter lines, and lines in the other spaces, keep their two
      // ends. k is at least 2, so the division by k - 1 below is sound.
      k = (F_ == 1 && d >= 1.0f) ? 21 : 2;
      if (!room(k)) {
        overflow("12000 POINTS");
        return Stop;
      }
      for (int i = 1; i <= k; ++i) {
        const float t = static_cast<float>(i - 1) / static_cast<float>(k - 1);
        const size_t at = static_cast<size_t>(Q_ + i - 1);
        // The last point is taken from the end itself, not from the interpolation, so that
        // rounding cannot open a gap at the next joint.
        s.PX[at] = i == k ? p[3] : p[0] + (p[3] - p[0]) * t;
        s.PY[at] = i == k ? p[4] : p[1] + (p[4] - p[1]) * t;
        s.PZ[at] = i == k ? p[5] : p[2] + (p[5] - p[2]) * t;
        s.PPAR[at] = t;
      }
      isLine = true;
      return Done;
    }
    case 100:
    case 104: {
      if (!room(45)) {
        overflow("12000 POINTS");
        return Stop;
      }
      int nf = 0, t = 0;
      READPFLD(s, prec, nf, t, lc, line, istat, ieof, pass);
      // The fields are read once just to count them, before the curve routine starts again from
      // the entity's first record. An arc needs 7 and a conic used as a member 11; a conic that
      // forms the whole boundary is not checked by count.
      const int need = type == 100 ? 7 : (member ? 11 : 0);
      if (istat != 0 || ieof != 0 || nf < need) return failed(type == 100 ? "CIRCLE100" : "conic104");
      int end = 0, st = 0;
      if (type == 100) CIRCLE100(s, f.idx.prec, de, xform, st, Q_, end, 1, pass);
      else conic104(s, f.idx.prec, de, xform, st, Q_, end, 1, pass);
      if (st != 0 || end < Q_) return failed(type == 100 ? "CIRCLE100" : "conic104");
      // end is the last slot written, so a curve from slot 11 to slot 42 has 32 points; an end
      // before Q_ means that nothing was written and has been refused above.
      k = end - Q_ + 1;
      return Done;
    }
    case 112: {
      int ctype = 0, cont = 0, ndim = 0, n = 0;
      std::vector<float> bp;
      READT112(s, prec, ctype, cont, ndim, n, bp, pass, line, istat, ieof, lc);
      const int b112 = member ? 300 : 1000;
      if (istat != 0 || ieof != 0) return failed("READT112");
      // The reserve grows with the number of segments: a member with n = 9 asks for 300 + 20
      // slots.
      if (!room(b112 + 2 * (n + 1))) {
        overflow("12000 POINTS");
        return Stop;
      }
      int ilast = 0, st = 0;
      CUR112(s, n, bp, Q_, ilast, 1, de, xform, f.idx.prec, st, pass, b112, member ? 0 : 1);
      if (st != 0 || ilast < Q_) return failed("READT112");
      k = ilast - Q_ + 1;
      return Done;
    }
    case 106: {
      static const int refused[] = {3, 13, 20, 21, 31, 32, 33, 34, 35, 36, 37, 38, 40};
      // These forms end the collection with an error in parameter space too; they do not lead to a
      // second attempt from the model-space curves.
      if (std::find(std::begin(refused), std::end(refused), f.de.form) != std::end(refused)) {
        stopWith((Rec() << "DATA ERROR ON P RECORD " << prec_ << " TYPE 144 ").str());
        return Stop;
      }
      int ip = 0, n = 0;
      READT106(s, prec, line, pass, xform, de, f.de.form, ip, n, istat, ieof, Q_, lc);
      if (istat != 0 || ieof != 0 || n < 1) return failed("READT106");
      if (!room(n)) {
        overflow("12000 POINTS");
        return Stop;
      }
      k = n;
      return Done;
    }
    default:
      return Fallback;
  }
}

// Turns one boundary pointer into a loop: finds the curve of the 142 (for a plane, de is the curve
// itself), settles the space, converts the curve or its members into slots from Q_ on, joins and
// closes them, and registers the loop in b_. F_ and R_ keep their values from one boundary to the
// next.
Collector::Outcome Collector::boundary(int de, int pts) {
  IgesState& s = s_;
  int curve = de;
  if (!plane_) {
    Found f;
    if (lookup(s, de, f) != 0) {
      stopWith("");
      return Stop;
    }
    progress(s, prec_);
    if (f.idx.type != 142) {
      stopWith(" the curve on the surface is not type 142",
               (Rec() << "DATA ERROR ON P RECORD " << prec_ << " TYPE 144 ").str());
      return Stop;
    }
    std::vector<int> fl;
    if (!intFields(s, f.idx.prec, f.line, fl, s.IPASS) || fl.size() < 6) {
      stopWith("ERROR ON CALLING READT142 FROM TYPE 144", (Rec() << " ndrec : " << idrec_).str());
      return Stop;
    }
    if (s.IPASS == 2) {
      int d = de;
      READDIR(s, d, f.idx.prec);
    }
    // The surface, its parameter-space curve and its model-space curve. At least one of the two
    // curves must be there.
    const int SPTR = fl[3], BPTR = fl[4], CPTR = fl[5];
    if (BPTR < 1 && CPTR < 1) {
      stopWith("ERROR ON CALLING READT142 FROM TYPE 144", (Rec() << " ndrec : " << idrec_).str());
      return Stop;
    }
    // The preference follows from the pointers present, not from the entity's own preference
    // field: 2 when there is a model-space curve but the surface or the parameter-space curve is
    // missing. SPTR = 0, BPTR = 35, CPTR = 41 gives 2.
    const int pref = (CPTR > 0 && (SPTR < 1 || BPTR < 1)) ? 2 : 1;
    Found fs;
    if (lookup(s, pts, fs, true) != 0) {
      stopWith("READING ERROR ON FILE UNTSC5, TYPE 144 ", (Rec() << "idrec : " << pts).str());
      return Stop;
    }
    const int ST = fs.idx.type;
    auto among = [&](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), ST) != l.end(); };
    // With the model-space curve alone, a base of a listed type is trimmed in model space (R_ =
    // 2). For other types, or when the caller entered with BNDSPACE other than 0, R_ becomes 1
    // unless it is already set, and then the curves go out as lines without a surface.
    if (pref == 2) {
      if (E_ == 0 && among({108, 114, 118, 120, 122, 128})) {
        F_ = 2;
        R_ = 2;
      } else {
        F_ = 1;
        if (R_ == 0) R_ = 1;
      }
    } else if (E_ == 0 && CPTR > 0 && among({108, 114, 118, 120, 122, 140})) {
      F_ = 1;
      R_ = 2;
    }
    // A plane is trimmed from model-space curves alone, so a missing one ends the collection with
    // status 1. Without an outer boundary the curves are written as lines.
    if (ST == 108) {
      if (CPTR < 1) {
        status_ = 1;
        return Stop;
      }
      if (s.TRIMBND.N1 != 1) {
        R_ = 1;
        F_ = 1;
      }
    }
    // A surface pointer of 0 in the 142 is accepted; one that names another surface than the 144
    // does is an error.
    if (SPTR > 0 && SPTR != pts) {
      stopWith("THE SURF IN 142 IS NOT THE SURF IN 144",
               (Rec() << "DATA ERROR ON P RECORD " << prec_ << " TYPE 144 ").str());
      return Stop;
    }
    // The chosen pointer may still be 0, for instance on the second attempt; the lookup that
    // follows then fails and ends the collection.
    curve = F_ != 0 ? CPTR : BPTR;
  }
  Found fc;
  if (lookup(s, curve, fc) != 0) {
    stopWith("");
    return Stop;
  }
  const int S = Q_;
  const bool space = F_ != 0;
  if (fc.idx.type == 102) {
    progress(s, prec_);
    std::vector<int> fl;
    int nmem = 0;
    // The member count is in fl[2] and the members start at fl[3]: four members need fl[3] to
    // fl[6], hence a size of at least 7.
    if (intFields(s, fc.idx.prec, fc.line, fl, s.IPASS) && fl.size() >= 3) nmem = fl[2];
    if (nmem < 1 || static_cast<int>(fl.size()) < nmem + 3) {
      stopWith("ERROR ON CALLING READ102 FROM TYPE 144");
      return Stop;
    }
    if (s.IPASS == 2) {
      int d = curve;
      READDIR(s, d, fc.idx.prec);
    }
    // The points are shared among the loops and their members. One inner loop and 10 members give
    // div = 20 and B = 2000 / 20 = 100; at level 1 that stays 100 in parameter space (limit 150)
    // and drops to 80 with F_ = 1. With very many members and loops B can reach 0: 100 members and
    // 101 inner loops give 6000 / 10200.
    const int div = (N2_ + 1) * nmem;
    int B = (nmem < 50 ? 2000 : (nmem < 100 ? 4000 : 6000)) / div;
    if (F_ == 0) B = std::min(B, capParam_);
    else if (F_ == 1) B = std::min(B, capModel_);
    for (int j = 1; j <= nmem; ++j) {
      int k = 0, type = 0;
      bool isLine = false;
      const Outcome o = convert(fl[static_cast<size_t>(j + 2)], true, B, k, isLine, type);
      if (o == Stop) return Stop;
      if (o == Fallback) {
        s.log(Rec() << "the curve of t102 is type " << type);
        s.log(Rec() << "jrow = " << fl[static_cast<size_t>(j + 2)]);
        // In parameter space one unsuited member sends the whole collection back to run for a
        // second attempt. In model space the member is left out, and a following member is joined
        // to what is already there.
        if (F_ == 0) return Fallback;
        continue;
      }
      // Q_ > S makes sure there is a chain to join to, as the first members may have been left
      // out.
      if (j >= 2 && Q_ > S) {
        const int L = Q_ + k - 1;
        // The four ways to join: the new start (d1) or new end (d2) to the chain's end, the new
        // start (d3) or new end (d4) to the chain's start. Chain from (0,0) to (10,0), member from
        // (10,5) to (10,0): d1 = 5, d2 = 0, d4 = 10, so the member is turned.
        const float d1 = distance(s, Q_, Q_ - 1, space), d2 = distance(s, L, Q_ - 1, space);
        const float d3 = distance(s, Q_, S, space), d4 = distance(s, L, S, space);
        // A turn must gain more than 0.01 over the file's own direction, so near ties leave the
        // order as written. The member has no gaps noted yet and takes plain reverseSlots; the
        // chain may have some and needs reverse, or its gaps would name the wrong slots.
        if (d2 <= d4 && d2 <= d3 && d2 < d1 - 0.01f) {
          reverseSlots(s, Q_, L);
        } else if (d3 <= d4 && d3 <= d2 && d3 < d1 - 0.01f) {
          reverse(S, Q_ - 1);
        } else if (d4 <= d3 && d4 <= d2 && d4 < d1 - 0.01f) {
          reverseSlots(s, Q_, L);
          reverse(S, Q_ - 1);
        }
        // G is the chain's last slot and H the member's first. With F_ = 1 the limit is 0.2 mm in
        // the file's unit, so 0.2 / 25.4 = 0.0079 for inches; otherwise it is 0.001 in x and y.
        const int G = Q_ - 1, H = Q_;
        const bool wide =
            F_ == 1 ? gapXYZ(s, G, H) > static_cast<float>(kModelJoinMm / s.mmPerUnit) : gapXY(s, G, H) > 0.001f;
        if (wide) {
          // The chain's end is repeated in front of the member, so the member's piece starts with
          // the straight bridge. With Q_ = 21 and k = 5, slots 21..25 move to 22..26, slot 21
          // copies slot 20, k becomes 6 and the gap is noted between 21 and 22.
          shiftUp(s, Q_, k);
          copySlot(s, Q_, G);
          ++k;
          noteGap(Q_, Q_ + 1);
        } else if (F_ == 1 && !isLine) {
          snapSlot(s, H, G);
        } else {
          snapSlot(s, G, H);
        }
      }
      if (j == nmem && nmem >= 2) {
        const int L = Q_ + k - 1;
        if (F_ == 1) {
          // Measured at once because the snap below brings both ends together: measured later, the
          // gap would come out as zero and be lost to judgeClosedGaps. The snap is made whatever
          // the width.
          noteGap(L, S, true);
          if (isLine) snapSlot(s, S, L);
          else snapSlot(s, L, S);
        } else if (gapXY(s, L, S) > 0.0001f) {
          copySlot(s, L + 1, S);
          ++k;
          noteGap(L, L + 1);
        } else {
          snapSlot(s, L, S);
        }
      }
      piece(Q_, Q_ + k - 1);
      if (status_ != 0) return Stop;
    }
  } else {
    // A curve that forms the whole boundary gets a larger share: three inner loops give 6000 / 4 =
    // 1500, cut to 500 at level 1.
    int budget = 6000 / (N2_ + 1);
    budget = std::min(budget, capWhole_);
    int k = 0, type = 0;
    bool isLine = false;
    const Outcome o = convert(curve, false, budget, k, isLine, type);
    if (o == Stop) return Stop;
    if (o == Fallback) {
      if (F_ == 0) return Fallback;
      s.log(Rec() << "the curve on surface is type " << type);
      s.log(Rec() << "p record " << prec_ << " of type 144 skipped");
      // Given up without an error status; stopped_ makes run record the space in BNDSPACE, and
      // accountSurface counts the entity if nothing comes of it.
      status_ = 0;
      stopped_ = true;
      return Stop;
    }
    const int L = Q_ + k - 1;
    if (F_ != 1) {
      // Same closing as for a composite curve, with the wider limit of 0.001.
      if (gapXY(s, L, S) > 0.001f) {
        copySlot(s, L + 1, S);
        ++k;
        noteGap(L, L + 1);
      } else {
        snapSlot(s, L, S);
      }
    } else if (L > S) {
      // Left open: the loop closes from its last point to its first.
      noteGap(L, S);
    }
    piece(Q_, Q_ + k - 1);
    if (status_ != 0) return Stop;
  }
  // A boundary that yielded no points is not registered as a loop; PROCSURF notices it by
  // comparing b.n with expectedLoops.
  if (b_.npiece == 0 || Q_ == S) return Done;
  if (b_.n >= MAXLOOPS) {
    overflow("300 LOOPS");
    return Stop;
  }
  // Must come before the count goes up: the gaps of this loop carry the number b_.n + 1. E holds
  // the last slot of each loop, so loop l runs from E[l-1] + 1 to E[l] and the first starts at
  // slot 1.
  measureGaps();
  ++b_.n;
  b_.E[static_cast<size_t>(b_.n)] = Q_ - 1;
  return Done;
}

// Collects the boundaries named in TRIMBND, at most twice: a second time from model-space curves
// when a parameter-space one cannot be converted. BNDSPACE is input and output. The caller sets it
// first; afterwards 0 means loops in (u, v), 2 loops in model space, and 1 that no surface is to
// be made from them.
void Collector::run(int pts, int& istat) {
  IgesState& s = s_;
  // Any other level becomes 1, and the state keeps it, so the index into caps stays within 0..2.
  if (s.SAMPLEVEL != 2 && s.SAMPLEVEL != 3) s.SAMPLEVEL = 1;
  static const int caps[3][3] = {{150, 80, 500}, {220, 120, 700}, {260, 150, 1000}};
  capParam_ = caps[s.SAMPLEVEL - 1][0];
  capModel_ = caps[s.SAMPLEVEL - 1][1];
  capWhole_ = caps[s.SAMPLEVEL - 1][2];
  E_ = s.BNDSPACE;
  F_ = plane_ ? 1 : E_;
  R_ = 0;
  if (plane_) s.TRIMBND.N1 = 1;
  const int savedProgress = s.NREC;
  for (int attempt = 0; attempt < 2; ++attempt) {
    status_ = 0;
    stopped_ = false;
    b_.n = 0;
    b_.npiece = 0;
    b_.curves.clear();
    b_.gaps.clear();
    Q_ = 1;
    N2_ = std::max(s.TRIMBND.N2, 0);
    std::vector<int> list;
    // The outer boundary comes first, which makes it loop 1 when it exists. With N1 other than 1
    // the list holds inner boundaries alone.
    if (s.TRIMBND.N1 == 1) list.push_back(s.TRIMBND.PTO);
    for (int i = 1; i <= N2_; ++i) list.push_back(s.TRIMBND.PTI[static_cast<size_t>(i)]);
    Outcome o = Done;
    for (int de : list) {
      o = boundary(de, pts);
      if (o != Done) break;
    }
    if (o == Fallback && !plane_ && attempt == 0) {
      // A parameter-space curve that cannot be converted: collect everything
      // again from the model-space curves.
      F_ = 1;
      R_ = 2;
      // The records of the first attempt are read again, so the progress count starts over from
      // where it stood.
      s.NREC = savedProgress;
      continue;
    }
    if (o == Fallback) {
      stopWith("");
      o = Stop;
    }
    if (o == Stop) {
      istat = status_;
      // With F_ = 1 the caller sees BNDSPACE 1 and makes no surface; with F_ = 2 it goes on to
      // PROCSURF with the loops registered so far.
      if (stopped_) s.BNDSPACE = F_;
      return;
    }
    break;
  }
  istat = 0;
  if (plane_) {
    s.BNDSPACE = 2;
    return;
  }
  // The loops cannot trim the surface, so the curves are kept as geometry of their own, one LINE
  // record for each piece.
  if (R_ == 1 && b_.n > 0) {
    if (s.IPASS == 2) {
      int d = idrec_;
      READDIR(s, d, prec_);
    }
    for (int p = 1; p <= b_.npiece; ++p) {
      LINE_HDR(s);
      for (int i = b_.piece[static_cast<size_t>(p)]; i <= b_.pieceEnd[static_cast<size_t>(p)]; ++i)
        WRITE_PT(s, s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)], s.PZ[static_cast<size_t>(i)], 3);
    }
  }
  s.BNDSPACE = R_;
}

// One curve of a boundary of a bounded surface, appended from Q on; false
// when the bounded surface fails.
bool Collector::boundedCurve(int d, int budget) {
  // A return of false has two meanings: with parameterGap_ set the boundaries are to be taken
  // again from model space, otherwise the bounded surface fails. A curve of an unsuited type in
  // model space is merely left out, and the result is true.
  IgesState& s = s_;
  Found f;
  if (lookup(s, d, f, true) != 0) {
    stopWith(" READING ERROR ON FILE UNTSC5 ");
    return false;
  }
  progress(s, prec_);
  if (f.idx.type == 102) {
    // A composite curve is one piece: its members chained by their own rules.
    std::vector<int> members;
    if (!READT102(s, f, d, members)) {
      stopWith("READING ERROR ON CALLING READT102 FROM BOUNDSURF ");
      return false;
    }
    int count = 0, density = 2;
    bool unread = false;
    {
      const SubfigPause uv(s, F_ == 0);
      PROC102(s, f.idx.prec, d, members, Q_, count, density, s.IPASS, 0, &unread);
    }
    // No points and nothing reported unread is an error. When unread is set, parameter space asks
    // for the second collection, while model space goes on without this curve.
    if (count < 1) {
      if (!unread) {
        stopWith("READING ERROR ON CALLING PROC102 FROM BOUNDSURF ");
        return false;
      }
      if (F_ != 2) {
        parameterGap_ = true;
        return false;
      }
      s.log(Rec() << "p record " << prec_ << " of type 143 skipped");
      return true;
    }
    if (Q_ + count + 2 > MAXPTBUF) {
      overflow("12000 POINTS");
      return false;
    }
    for (const SlotGap& g : s.chainGaps) noteGap(g.from, g.to);
    // Curves of a bounded surface are taken in the order of the file, without a search for the
    // nearer end. The step from the previous curve to this one is noted whatever its width; where
    // the ends meet, keepGaps drops it.
    if (Q_ > loopStart_) noteGap(Q_ - 1, Q_);
    piece(Q_, Q_ + count - 1);
    return status_ == 0;
  }
  const int type = f.idx.type;
  // These are the types convert handles for a member, so it does not answer Fallback below, and
  // anything but Done is an error.
  if (type != 126 && type != 110 && type != 106 && type != 112 && type != 100 && type != 104) {
    if (F_ != 2) {
      parameterGap_ = true;
      return false;
    }
    s.log(Rec() << "the curve on bounded surface is type " << type);
    s.log(Rec() << "p record " << prec_ << " of type 143 skipped");
    return true;
  }
  int k = 0, t = 0;
  bool isLine = false;
  const Outcome o = convert(d, true, budget, k, isLine, t);
  if (o != Done) {
    // Most failures have set status_ and logged already; this covers one that has not.
    if (status_ == 0) stopWith("");
    return false;
  }
  if (Q_ > loopStart_) noteGap(Q_ - 1, Q_);
  piece(Q_, Q_ + k - 1);
  return status_ == 0;
}

// The first collection follows the entity's own choice. If a curve lacks a readable
// parameter-space curve, everything collected is dropped and taken from the model-space curves, so
// that the loops do not mix the two spaces on that account.
void Collector::runBounded(int type143, int sptr, const std::vector<int>& bdpt, int& istat) {
  parameterGap_ = false;
  const int progress = s_.NREC;
  collectBounded(type143, sptr, bdpt, istat, false);
  if (!parameterGap_) return;
  s_.log(Rec() << "BOUNDED SURFACE OF P RECORD " << prec_ << ": A BOUNDARY CURVE HAS NO PARAMETER-SPACE CURVE THAT IS "
               << "READ; THE BOUNDARIES ARE TAKEN FROM THEIR MODEL-SPACE CURVES");
  s_.NREC = progress;
  collectBounded(type143, sptr, bdpt, istat, true);
}

void Collector::collectBounded(int type143, int sptr, const std::vector<int>& bdpt, int& istat, bool model) {
  IgesState& s = s_;
  istat = 0;
  status_ = 0;
  // PROCSURF reads N1: 1 tells it that the surface has loops of its own and that the natural edges
  // are not to be written.
  s.TRIMBND.N1 = 1;
  F_ = type143 == 0 || model ? 2 : 0;
  b_.n = 0;
  b_.npiece = 0;
  b_.curves.clear();
  b_.gaps.clear();
  Q_ = 1;
  // Sets istat, not status_: failures found here have no status_ of their own, and callers look at
  // istat.
  auto fail = [&] {
    s.log(Rec() << " NPREC = " << prec_ << "IDREC = " << idrec_);
    s.log(" ENTITY TYPE = 143 ");
    istat = 2;
  };
  if (sptr <= 0 || bdpt.empty()) {
    s.log(Rec() << "THE DE NO. OF UNTRIMMED SURFACE = " << sptr);
    fail();
    return;
  }
  const int nb = static_cast<int>(bdpt.size());
  for (int i = 1; i <= nb; ++i) {
    const int S = Q_;
    loopStart_ = S;
    Found f;
    if (lookup(s, bdpt[static_cast<size_t>(i - 1)], f, true) != 0 || f.idx.type != 141) {
      s.log(Rec() << "THE TYPE OF THE BOUNDARY " << i << " OF BOUNDED SURFACE IS NOT 141 ");
      fail();
      return;
    }
    progress(s, prec_);
    std::vector<int> fl;
    if (!intFields(s, f.idx.prec, f.line, fl, s.IPASS) || fl.size() < 6) {
      fail();
      return;
    }
    const int nf = static_cast<int>(fl.size()) - 1;
    if (fl[2] == 0) F_ = 2;
    if (fl[4] != sptr) {
      s.log("THE SURF IN 143 IS NOT THE SURF IN 141 ");
      fail();
      return;
    }
    const int nc = fl[5];
    if (nc < 1 || nc > 200) {
      s.log(Rec() << "THE NO. OF THE CURVES IN TYPE 141 IS " << nc);
      fail();
      return;
    }
    // at is the last field consumed. Each curve takes its pointer, its sense, K and then K
    // parameter-space pointers. From at = 5 with K = 2, the curve is fl[6], the sense fl[7], K
    // fl[8] and the pointers fl[9] and fl[10]; at ends as 10.
    int at = 5;
    for (int j = 1; j <= nc; ++j) {
      if (at + 3 > nf) {
        s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 141 IS " << nf);
        fail();
        return;
      }
      const int crv = fl[static_cast<size_t>(at + 1)], sense = fl[static_cast<size_t>(at + 2)];
      const int K = fl[static_cast<size_t>(at + 3)];
      at += 3;
      if (K > 0 && at + K > nf) {
        s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 141 IS " << nf);
        fail();
        return;
      }
      std::vector<int> ptrs;
      if (F_ == 2) ptrs.push_back(crv);
      else
        for (int q = 1; q <= K; ++q) ptrs.push_back(fl[static_cast<size_t>(at + q)]);
      // istat stays 0 here: this is the sign for runBounded to collect again, not a failure.
      if (F_ != 2 && K < 1) {
        parameterGap_ = true;
        return;
      }
      at += std::max(K, 0);
      const int C = Q_;
      // 2000 points are shared by an estimate of the curves, with at most 200 for one. Two
      // boundaries of four curves with one pointer each give 2000 / 8 = 250, cut to 200; five such
      // boundaries give 100.
      const int budget = std::min(2000 / std::max(nb * nc * static_cast<int>(std::max<size_t>(ptrs.size(), 1)), 1), 200);
      for (size_t q = 0; q < ptrs.size(); ++q) {
        if (ptrs[q] < 1) {
          s.log(Rec() << "WARNING : THE DE NO. OF " << static_cast<int>(q + 1) << "TH PARAMETER CURVES = " << ptrs[q]);
          // An empty pointer costs that piece only; the next curve is joined to what precedes it
          // by a straight step.
          continue;
        }
        if (!boundedCurve(ptrs[q], budget)) {
          if (!parameterGap_) fail();
          return;
        }
      }
      // The parameter-space curves run with their model-space curve: both turn.
      if (sense == 2 && Q_ - C > 1) reverse(C, Q_ - 1);
    }
    if (Q_ == S) {
      s.log(Rec() << "BOUNDARY " << i << " OF BOUNDED SURFACE HAS NO POINTS");
      fail();
      return;
    }
    int L = Q_ - 1;
    // An opening beyond 0.001 gets a copy of the first slot, and L and Q_ advance together so that
    // the next loop starts after it. A smaller one is closed in x and y, with z left as it is.
    if (gapXY(s, L, S) > 0.001f) {
      if (L + 1 > MAXPTBUF) {
        s.log(Rec() << " NUM OF PT ON THE BOUNDARY " << " > MAX ON P RECORD" << prec_);
        fail();
        return;
      }
      copySlot(s, L + 1, S);
      noteGap(L, L + 1);
      ++L;
      ++Q_;
    } else {
      s.PX[static_cast<size_t>(L)] = s.PX[static_cast<size_t>(S)];
      s.PY[static_cast<size_t>(L)] = s.PY[static_cast<size_t>(S)];
    }
    if (b_.n >= MAXLOOPS) {
      overflow("300 LOOPS");
      fail();
      return;
    }
    measureGaps();
    ++b_.n;
    b_.E[static_cast<size_t>(b_.n)] = L;
  }
  s.BNDSPACE = F_ == 2 ? 2 : 0;
}

// Signed area of a closed (u, v) polygon of slots a..b.
double loopArea(const IgesState& s, int a, int b) {
  // The sum over the edges of x1*y2 - x2*y1, halved; positive for a loop that runs
  // counter-clockwise. The unit square gives 2 * 0.5 = 1. The edge from b back to a adds nothing
  // when the last slot repeats the first. The products are formed in double to limit cancellation.
  double area = 0;
  for (int i = a; i < b; ++i)
    area += static_cast<double>(s.PX[static_cast<size_t>(i)]) * s.PY[static_cast<size_t>(i + 1)] -
            static_cast<double>(s.PX[static_cast<size_t>(i + 1)]) * s.PY[static_cast<size_t>(i)];
  area += static_cast<double>(s.PX[static_cast<size_t>(b)]) * s.PY[static_cast<size_t>(a)] -
          static_cast<double>(s.PX[static_cast<size_t>(a)]) * s.PY[static_cast<size_t>(b)];
  return 0.5 * area;
}

// The 3-D extent of the control points of BSPSRF.
float controlExtent(const BspSrf& b) {
  // The diagonal of the box around the control points, which count from 1. PROCSURF and
  // processSurface128 take less than 1e-5 as a surface shrunk to a point.
  const int n = (b.K1 + 1) * (b.K2 + 1);
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (int i = 1; i <= n; ++i) {
    const float p[3] = {b.X[static_cast<size_t>(i)], b.Y[static_cast<size_t>(i)], b.Z[static_cast<size_t>(i)]};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  float d = 0;
  for (int k = 0; k < 3; ++k) d += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  return std::sqrt(d);
}

// Degenerate boundaries: a loop of fewer than three points or of no area
// (in the parameter plane when the loops are there). False after a message.
bool loopsSound(IgesState& s, const BndSet& b, int prec) {
  for (int l = 1; l <= b.n; ++l) {
    const int first = l == 1 ? 1 : b.E[static_cast<size_t>(l - 1)] + 1;
    const int last = b.E[static_cast<size_t>(l)];
    if (last - first + 1 < 3) {
      s.log(Rec() << "DEGENERATE BOUNDARY LOOP " << l << " OF P RECORD " << prec << ": FEWER THAN 3 POINTS");
      return false;
    }
    // The area test needs the parameter plane, so model-space loops are judged by their point
    // count alone. The limit scales with the domain: 10 by 10 gives 1e-7. As the area is signed, a
    // figure of eight with equal lobes is refused as well.
    if (s.BNDSPACE == 0) {
      const BspSrf& f = s.BSPSRF;
      const double domain = static_cast<double>(f.U1 - f.U0) * (f.V1 - f.V0);
      if (std::fabs(loopArea(s, first, last)) <= 1e-9 * std::max(domain, 1e-12)) {
        s.log(Rec() << "DEGENERATE BOUNDARY LOOP " << l << " OF P RECORD " << prec << ": NO AREA");
        return false;
      }
    }
  }
  return true;
}

// A point of a rational B-spline curve.
void curvePoint(const Crv126& c, float t, std::vector<float>& B, float& x, float& y) {
  // B is scratch space the caller keeps between calls to save allocations. The parameter is
  // clamped to the curve's own range, from knot M + 1 to knot K + 2. At most M + 1 basis functions
  // differ from zero there, those up to span, so the sum covers just these. A weight sum that is
  // not positive yields (0, 0).
  const int stride = c.K + c.M + 4;
  B.resize(static_cast<size_t>((c.M + 2) * stride));
  int span = 0;
  bsplineBasis(c.K, c.M, std::clamp(t, c.T[static_cast<size_t>(c.M + 1)], c.T[static_cast<size_t>(c.K + 2)]),
               c.T.data(), B.data(), stride, span);
  float sx = 0, sy = 0, sw = 0;
  for (int j = std::max(span - c.M, 1); j <= span; ++j) {
    const float f = c.W[static_cast<size_t>(j)] * B[static_cast<size_t>((c.M + 1) * stride + j)];
    sx += f * c.X[static_cast<size_t>(j)];
    sy += f * c.Y[static_cast<size_t>(j)];
    sw += f;
  }
  x = sw > 0 ? sx / sw : 0;
  y = sw > 0 ? sy / sw : 0;
}

// The (u, v) of a curve point in the surface's parameters as READT128 left them.
void toSurfaceParams(const BspSrf& f, float& u, float& v) {
  // The order counts: first the rescaling to a range of 10, then the shift, then the clamp. With
  // an original range of 2 to 4, u = 3 becomes 5 before the shift. The curve must pass through the
  // same steps as the loop's points, or onCurve would not recognise it.
  if (f.SRESCALED == 1) u = (u - f.S_ORIG_LO) * 10.0f / std::fabs(f.S_ORIG_HI - f.S_ORIG_LO);
  if (f.TRESCALED == 1) v = (v - f.T_ORIG_LO) * 10.0f / std::fabs(f.T_ORIG_HI - f.T_ORIG_LO);
  u += f.USHIFT;
  v += f.VSHIFT;
  u = std::clamp(u, f.U0, f.U1);
  v = std::clamp(v, f.V0, f.V1);
}

// Distance of P from the segment AB, not from the endless line: the foot is held between the ends.
// When A and B coincide, t stays 0 and the result is the distance to A.
float segDist3(const float* A, const float* B, const float* P) {
  float ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
  const float l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  float t = 0;
  if (l2 > 0) t = std::clamp(((P[0] - A[0]) * ab[0] + (P[1] - A[1]) * ab[1] + (P[2] - A[2]) * ab[2]) / l2, 0.0f, 1.0f);
  const float d[3] = {A[0] + t * ab[0] - P[0], A[1] + t * ab[1] - P[1], A[2] + t * ab[2] - P[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Refines the chords of loop segments that were sampled from a parameter-space
// B-spline curve: a segment whose ends lie on one of the boundary's curves
// (at the parameters kept in PPAR) is split at the curve's middle parameter
// while the surface point there strays from the chord by the tolerance or more.
void refineOnCurves(IgesState& s, std::vector<float>& P, BndSet& b, float tol) {
  if (b.curves.empty() || b.n < 1) return;
  const BspSrf& f = s.BSPSRF;
  // The match tolerance follows the larger side of the domain: a side of 10 gives 0.001.
  const float match = 1e-4f * std::max({f.U1 - f.U0, f.V1 - f.V0, 1e-3f});
  std::vector<float> B;
  RefinedLoops out;
  int last = 0;
  // The search starts at the curve matched last, since neighbouring segments tend to lie on the
  // same one.
  size_t hint = 0;
  // PPAR alone does not tell which curve a slot belongs to, and a snapped slot keeps its parameter
  // although its place has moved. So the curve is evaluated and compared with the slot's actual
  // (u, v).
  auto onCurve = [&](const Crv126& c, int i) {
    float u, v;
    curvePoint(c, s.PPAR[static_cast<size_t>(i)], B, u, v);
    toSurfaceParams(f, u, v);
    return std::fabs(u - s.PX[static_cast<size_t>(i)]) <= match && std::fabs(v - s.PY[static_cast<size_t>(i)]) <= match;
  };
  for (int l = 1; l <= b.n; ++l) {
    const int first = last + 1;
    last = b.E[static_cast<size_t>(l)];
    int loopCount = last - first + 1;
    for (int i = first; i <= last; ++i) {
      if (i > first) {
        const Crv126* c = nullptr;
        for (size_t k = 0; k < b.curves.size() && c == nullptr; ++k) {
          const size_t at = (hint + k) % b.curves.size();
          if (onCurve(b.curves[at], i - 1) && onCurve(b.curves[at], i)) {
            c = &b.curves[at];
            hint = at;
          }
        }
        const float ta = s.PPAR[static_cast<size_t>(i - 1)], tb = s.PPAR[static_cast<size_t>(i)];
        // The curve between the two parameters must be the piece between the
        // two points, not the rest of a closed curve: its middle stays near
        // the chord.
        if (c != nullptr && ta != tb) {
          float um, vm;
          curvePoint(*c, (ta + tb) * 0.5f, B, um, vm);
          toSurfaceParams(f, um, vm);
          const float ua = s.PX[static_cast<size_t>(i - 1)], va = s.PY[static_cast<size_t>(i - 1)];
          const float ub = s.PX[static_cast<size_t>(i)], vb = s.PY[static_cast<size_t>(i)];
          const float chord = std::hypot(ub - ua, vb - va);
          // On a closed curve the parameters of two neighbours may span the long way round: the
          // middle then lies far from the chord, more than half its length away, and the segment
          // is left as it is.
          if (std::hypot(um - 0.5f * (ua + ub), vm - 0.5f * (va + vb)) > 0.5f * chord) c = nullptr;
        }
        if (c != nullptr && ta != tb) {
          // Depth-first bisection of the parameter interval.
          struct Node {
            float t, u, v, p[3];
          };
          Node a{ta, s.PX[static_cast<size_t>(i - 1)], s.PY[static_cast<size_t>(i - 1)], {}};
          std::copy_n(&P[static_cast<size_t>(3 * (i - 2))], 3, a.p);
          Node e{tb, s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)], {}};
          std::copy_n(&P[static_cast<size_t>(3 * (i - 1))], 3, e.p);
          // The stack holds the ends still to be reached from a, the nearest on top. A middle m
          // that strays is pushed and a to m is tested next; once that is flat, m goes out, a
          // moves to m and the rest up to e is tested. The end e itself is not output here, as the
          // loop below adds slot i.
          std::vector<Node> stack{e};
          while (!stack.empty()) {
            const Node end = stack.back();
            Node m{(a.t + end.t) * 0.5f, 0, 0, {}};
            curvePoint(*c, m.t, B, m.u, m.v);
            toSurfaceParams(f, m.u, m.v);
            int st = 0;
            SPOINTW128(s, m.u, m.v, m.p, st);
            // Limits the depth of the bisection, the points of the loop and the total buffer,
            // leaving room for the old slots of this loop still to come. When a limit is reached
            // or the surface point fails, the chord is accepted.
            const bool room = stack.size() < 20 && loopCount < 2 * MAXLOOPPTS &&
                              out.size() + (last - i) + 2 < MAXPTBUF;
            if (st == 0 && room && segDist3(a.p, end.p, m.p) >= tol) {
              stack.push_back(m);
              continue;
            }
            stack.pop_back();
            if (!stack.empty()) {
              out.push(end.u, end.v, end.p, end.t);
              ++out.inserted;
              ++loopCount;
              a = end;
            }
          }
        }
      }
      out.push(s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)], &P[static_cast<size_t>(3 * (i - 1))],
               s.PPAR[static_cast<size_t>(i)]);
    }
    out.endLoop(l);
  }
  // Slots, surface points and loop ends are replaced together, since slot i and P[3(i-1)] must go
  // on naming the same point.
  out.replace(s, P, b, true);
}

// Loops the file leaves open are written closed, straight across their gaps. Each gap
// is kept with the length of its loop (the gap included) for the judgement after the
// translation. P holds the surface points of the slots.
void keepGaps(IgesState& s, const BndSet& b, const std::vector<float>& P, int prec) {
  // The blank outline is no part of the mesh: its boundaries are not judged.
  if (s.LASTPART == "BLANKPAR") return;
  auto slotDistance = [&](int i, int j) {
    const float* p = &P[static_cast<size_t>(3 * (i - 1))];
    const float* q = &P[static_cast<size_t>(3 * (j - 1))];
    return std::sqrt(double(q[0] - p[0]) * (q[0] - p[0]) + double(q[1] - p[1]) * (q[1] - p[1]) +
                     double(q[2] - p[2]) * (q[2] - p[2]));
  };
  for (const LoopGap& g : b.gaps) {
    float width = g.width;
    const float* at = g.at;
    // A negative width marks a parameter-space gap: it gets its length here, between the surface
    // points of its two slots. A gap whose slots lie outside the registered loops is dropped.
    if (width < 0) {
      if (g.slots.from < 1 || g.slots.to < 1 || g.slots.from > b.last() || g.slots.to > b.last()) continue;
      width = static_cast<float>(slotDistance(g.slots.from, g.slots.to));
      at = &P[static_cast<size_t>(3 * (g.slots.from - 1))];
    }
    // Written as a negation so that a width that is not a number is dropped together with zero.
    if (!(width > 0) || g.loop < 1 || g.loop > b.n) continue;
    const int first = g.loop == 1 ? 1 : b.E[static_cast<size_t>(g.loop - 1)] + 1, last = b.E[static_cast<size_t>(g.loop)];
    double length = 0;
    for (int i = first; i < last; ++i) length += slotDistance(i, i + 1);
    // A loop whose closing slot is not written again is closed across its ends.
    if (last > first) length += slotDistance(last, first);
    s.closedGaps.push_back({g.loop, prec, width, length, {at[0], at[1], at[2]}});
  }
}

}  // namespace

// Logs each gap too wide for its loop, but counts the loop once. Comparing with the previous gap
// is enough because the gaps of one loop are stored in a row: gaps of loops 1, 1 and 2 of one
// record give three messages and a count of 2.
void judgeClosedGaps(IgesState& s) {
  int counted = 0, countedPrec = 0;
  for (const IgesState::ClosedGap& g : s.closedGaps) {
    if (!kestor::loopLeftOpen(g.width, g.length, s.mmPerUnit)) continue;
    char text[280];
    std::snprintf(text, sizeof text,
                  "LOOP %d OF P RECORD %d IS OPEN IN THE FILE: A GAP OF %.6g AT (%.6g, %.6g, %.6g) IS CLOSED BY A "
                  "STRAIGHT LINE (BEYOND %.4g ON A LOOP %.6g LONG)",
                  g.loop, g.prec, static_cast<double>(g.width), static_cast<double>(g.at[0]),
                  static_cast<double>(g.at[1]), static_cast<double>(g.at[2]), kestor::loopGapTolerance(g.length, s.mmPerUnit),
                  g.length);
    s.log(text);
    if (g.loop != counted || g.prec != countedPrec) {
      ++s.loopsClosedOverGaps;
      counted = g.loop;
      countedPrec = g.prec;
    }
  }
}

// Expects the finished surface in the state and the loops in the slots. The surface point of every
// slot is computed, the loops are refined, then written twice: first as points in space, then as
// (u, v) with z = 0, in the same loop order. Two loops thus give four LINE records, after the
// natural edges if these are asked for.
void writeBoundaryLines(IgesState& s, BndSet& b, bool natural, int prec) {
  const float tol = levelTolerance(s.SAMPLEVEL);
  if (natural) SURF_EDGES(s, tol);
  if (b.n == 0) return;
  std::vector<float> P(static_cast<size_t>(3 * b.last()));
  int st = 0;
  UVPTS_OFS(s, b.last(), P.data(), st);
  if (st != 0) {
    surfaceDataError(s, prec, 14411);
    return;
  }
  // Comes before the steps that change the slots, because the gaps name their ends by slot number.
  keepGaps(s, b, P, prec);
  // BNDSPACE chooses the steps: refineOnCurves applies to loops sampled from parameter-space
  // curves, keepChordsOnEdge to loops that came from model space, and the final chord check to
  // both.
  if (s.BNDSPACE != 2) FILTERLNS2(s, P, b, 0.000005f);
  if (s.BNDSPACE == 0) refineOnCurves(s, P, b, tol);
  if (s.BNDSPACE == 2) keepChordsOnEdge(s, P, b);
  CHECK_BSPL_SEG(s, P, b, tol, st);
  for (int l = 1; l <= b.n; ++l) {
    LINE_HDR(s);
    const int first = l == 1 ? 1 : b.E[static_cast<size_t>(l - 1)] + 1;
    for (int i = first; i <= b.E[static_cast<size_t>(l)]; ++i)
      WRITE_PT(s, P[static_cast<size_t>(3 * (i - 1))], P[static_cast<size_t>(3 * (i - 1) + 1)],
               P[static_cast<size_t>(3 * (i - 1) + 2)], 3);
  }
  for (int l = 1; l <= b.n; ++l) {
    LINE_HDR(s);
    const int first = l == 1 ? 1 : b.E[static_cast<size_t>(l - 1)] + 1;
    for (int i = first; i <= b.E[static_cast<size_t>(l)]; ++i)
      WRITE_PT(s, s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)], 0.0f, 3);
  }
}

void PROC144BD(IgesState& s, int pts, int prec144, int idrec144, BndSet& b, int& istat) {
  Collector c(s, b, prec144, idrec144, false);
  c.run(pts, istat);
}

// TRIMBND must already hold PTO, N2 and PTI; run sets N1 itself. The surface number is 0 because
// boundary looks up no surface for a plane.
void PROCPLANEBD(IgesState& s, int prec, int idrec, BndSet& b, int& istat) {
  Collector c(s, b, prec, idrec, true);
  c.run(0, istat);
}

void PARSE144(IgesState& s, int& prec, IgesLine& line, int& pts, int idrec, int xform, int subord,
              int pass, int& istat, int& ieof) {
  // Reads the surface from f[2], the two counts from f[3] and f[4], the outer boundary from f[5]
  // and the inner ones from f[6] on, into pts and TRIMBND. In pass 1 it also writes the children's
  // link records; those written before a later field is rejected stay in the file.
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  std::vector<int> f(MAXIFIELDS + 1, 0);
  int nf = 0, lc = 0;
  READIPFLD(s, f.data(), prec, nf, lc, line, istat, ieof, pass == 1 ? 2 : pass, 1);
  if (istat != 0 || ieof != 0) return;
  auto reject = [&] {
    istat = 2;
    s.log(Rec() << "READING ERROR ON P RECORD" << startPrec);
    s.log(Rec() << "IDREC =" << idrec << "ITYPE = " << 144);
  };
  if (nf < 4) {
    s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 144 IS " << nf);
    reject();
    return;
  }
  if (f[1] != 144) {
    reject();
    return;
  }
  pts = f[2];
  // A missing surface is just a warning here: processTrimmed then makes no surface, and
  // accountSurface counts the loss.
  if (pts < 1) s.log(Rec() << "WARNING: THE DRC NO. OF THE SURFACE " << "IN TYPE 144 IS " << pts);
  else if (pass == 1) writeLink(s, pts, idrec, 144, xform, subord);
  s.TRIMBND.N1 = f[3];
  s.TRIMBND.N2 = f[4];
  if (s.TRIMBND.N2 > 101 || s.TRIMBND.N2 < 0) {
    s.log(Rec() << "THE NO. OF INNER BOUNDARIES IN TYPE 144 IS " << s.TRIMBND.N2 << " (0 TO 101 ALLOWED)");
    reject();
    return;
  }
  // Two inner boundaries need fields up to f[7], that is N2 + 5.
  if (nf < s.TRIMBND.N2 + 5) {
    s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 144 IS " << nf);
    reject();
    return;
  }
  s.TRIMBND.PTO = f[5];
  if (pass == 1 && s.TRIMBND.PTO > 0) writeLink(s, s.TRIMBND.PTO, idrec, 144, xform, subord);
  for (int i = 1; i <= s.TRIMBND.N2; ++i) {
    const int p = f[static_cast<size_t>(5 + i)];
    s.TRIMBND.PTI[static_cast<size_t>(i)] = p;
    // An inner boundary must have a pointer, whereas the outer one may be 0.
    if (p < 1) {
      s.log(Rec() << "THE DE NO. OF THE " << i << "TH INNER CURVE : " << p);
      reject();
      return;
    }
    if (pass == 1) writeLink(s, p, idrec, 144, xform, subord);
  }
}

// Brings the base surface into B-spline or plane form, writes it with its loops and hands over to
// writeBoundaryLines. BNDSPACE must tell the space of the loops in b: 0 for (u, v), 2 for model
// space. Most base types read their own curves through the same point buffer, hence the copies of
// the boundary in the branches below.
void PROCSURF(IgesState& s, int pts, int callerType, BndSet& b, int idrec, int prec) {
  if (s.IPASS == 2) {
    int d = idrec;
    READDIR(s, d, prec);
  }
  Found f;
  if (lookup(s, pts, f) != 0) {
    skipped(s, prec, "BASE SURFACE NOT FOUND");
    return;
  }
  progress(s, prec);
  if (b.n < s.expectedLoops) {
    ++s.loopsLost;
    s.log(Rec() << "SURFACE OF P RECORD " << prec << ", D RECORD " << idrec << ": " << s.expectedLoops - b.n << " OF "
                << s.expectedLoops << " LOOPS LOST");
  }
  // Cleared after use, so that a later call whose caller sets no expectation reports no lost
  // loops.
  s.expectedLoops = 0;
  const int N1 = s.TRIMBND.N1;
  // The number of LINE records that belong to the surface: two for each loop, as
  // writeBoundaryLines writes it twice, and one more for the natural edges when N1 is 0. Two loops
  // give 4 or 5.
  int C = N1 == 0 ? 2 * b.n + 1 : 2 * b.n;
  const int npts = b.last();
  if (N1 != 0 && b.n == 0) {
    skipped(s, prec, "NO BOUNDARY LOOP");
    return;
  }
  // Gives the surface up as one error. For a 144 the boundaries are collected again with BNDSPACE
  // 1 at entry, which makes the collector use model-space curves. The loops in b are no longer
  // those of the surface, so each use below returns at once.
  auto retry = [&] {
    s.log(Rec() << "SURFACE OF P RECORD " << prec << " SKIPPED: BOUNDARY OUTSIDE THE DOMAIN");
    ++s.surfaceErrors;
    s.BNDSPACE = 1;
    b.n = 0;
    b.npiece = 0;
    int st = 0;
    if (callerType == 144) PROC144BD(s, pts, prec, idrec, b, st);
  };
  const int type = f.idx.type;
  if (type == 140) {
    // Its base is read into the point buffer: the boundary is kept aside.
    std::vector<float> X(s.PX.data(), s.PX.data() + npts + 1), Y(s.PY.data(), s.PY.data() + npts + 1),
        Z(s.PZ.data(), s.PZ.data() + npts + 1);
    int baseType = 0;
    const bool space = s.BNDSPACE == 2;
    const int st = offsetSurface(s, f, prec, space ? 0 : C, npts, space ? X.data() : nullptr, Y.data(), Z.data(), baseType);
    // The boundary goes back into the slots before the status is examined, since SURF_MSBND and
    // writeBoundaryLines read it there.
    for (int i = 1; i <= npts; ++i) {
      s.PX[static_cast<size_t>(i)] = X[static_cast<size_t>(i)];
      s.PY[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
      s.PZ[static_cast<size_t>(i)] = Z[static_cast<size_t>(i)];
    }
    if (st == SURF_DOMAIN) {
      retry();
      return;
    }
    // No count here: if offsetSurface counted nothing either, accountSurface in the caller does.
    if (st != SURF_OK) return;
    int ms = 0;
    if (space) {
      SURF_MSBND(s, b, f.idx.prec, 140, ms);
      if (ms == SURF_DOMAIN) {
        retry();
        return;
      }
    } else if (b.n > 0 && baseType != 128) {
      skipped(s, prec, "PARAMETER-SPACE BOUNDARY ON AN OFFSET OF A SWEPT SURFACE");
      return;
    } else {
      WRITE_SURF(s, C);
    }
    writeBoundaryLines(s, b, N1 == 0, prec);
    return;
  }
  if (type == 128) {
    int bprec = f.idx.prec;
    IgesLine line = f.line;
    int st = 0, ieof = 0;
    int Cr = s.BNDSPACE == 2 ? 0 : C;
    READT128(s, bprec, line, s.IPASS, pts, f.de.xform, Cr, npts, 1, st, ieof);
    // Tested before the general failure: outside the domain has its own way out through retry, and
    // the next test would take it for a data error.
    if (st == SURF_DOMAIN) {
      retry();
      return;
    }
    if (st != 0 || ieof != 0) {
      surfaceDataError(s, prec, 14401);
      ++s.surfaceErrors;
      return;
    }
    const BspSrf& bs = s.BSPSRF;
    if (bs.U1 - bs.U0 <= 0 || bs.V1 - bs.V0 <= 0 || controlExtent(bs) < 1e-5f) {
      skipped(s, prec, "ZERO AREA");
      return;
    }
    if (s.BNDSPACE != 2 && !loopsSound(s, b, prec)) {
      skipped(s, prec, "DEGENERATE BOUNDARY");
      return;
    }
    if (s.BNDSPACE != 2 && s.faceReversed) {
      // A face against its surface: the surface's second direction turned,
      // and the (u, v) of its loops with it.
      const float lo = s.BSPSRF.T[1], hi = s.BSPSRF.T[static_cast<size_t>(s.BSPSRF.K2 + s.BSPSRF.M2 + 2)];
      reverseSecondDirection(s.BSPSRF);
      for (int i = 1; i <= npts; ++i) s.PY[static_cast<size_t>(i)] = lo + hi - s.PY[static_cast<size_t>(i)];
    }
    if (s.BNDSPACE == 2) {
      SURF_MSBND(s, b, f.idx.prec, 128, st);
      if (st == SURF_DOMAIN) {
        retry();
        return;
      }
    } else {
      WRITE_SURF(s, C);
    }
    writeBoundaryLines(s, b, N1 == 0, prec);
    return;
  }
  if (type == 114) {
    Spline114 sp;
    int bprec = f.idx.prec, st = 0, ieof = 0;
    IgesLine line = f.line;
    READT114(s, bprec, line, s.IPASS, pts, sp, st, ieof);
    if (st != 0 || ieof != 0) {
      s.log("ERROR ON CALLING READT114 FROM TYPE 144");
      s.log(Rec() << " idrec : " << pts);
      ++s.surfaceErrors;
      return;
    }
    CONV114(s, sp, pts, f.de.xform, prec, st);
    if (st != 0) {
      surfaceDataError(s, prec, 14427);
      ++s.surfaceErrors;
      return;
    }
    if (s.BNDSPACE == 2) {
      SURF_MSBND(s, b, f.idx.prec, 114, st);
      if (st == SURF_DOMAIN) {
        retry();
        return;
      }
    } else {
      const BspSrf& bs = s.BSPSRF;
      // READT128 receives the boundary's point count with the surface; the reader of a 114 does
      // not, so the domain is checked here after the conversion.
      CHK_DOMAIN(s, npts, s.PX.data(), s.PY.data(), bs.U0, bs.U1, bs.V0, bs.V1, st, f.idx.prec, 114);
      if (st != 0) {
        retry();
        return;
      }
      if (!loopsSound(s, b, prec)) {
        skipped(s, prec, "DEGENERATE BOUNDARY");
        return;
      }
      WRITE_SURF(s, C);
    }
    writeBoundaryLines(s, b, N1 == 0, prec);
    return;
  }
  if (type == 118 || type == 120 || type == 122 || type == 192 || type == 194 || type == 196 || type == 198) {
    // The generatrix or the rails are read into the point buffer: the boundary is kept aside.
    std::vector<float> X(s.PX.data(), s.PX.data() + npts + 1), Y(s.PY.data(), s.PY.data() + npts + 1),
        Z(s.PZ.data(), s.PZ.data() + npts + 1);
    int st = 0;
    bool made = false;
    SweptParams map;
    if (type == 120) {
      Rev120 r;
      int bprec = f.idx.prec, ieof = 0;
      IgesLine line = f.line;
      READT120(s, bprec, line, 2, f.de.xform, pts, f.de.subord, r, st, ieof);
      if (st != 0 || ieof != 0) {
        s.log("ERROR ON CALLING READT120 FROM TYPE 144");
        s.log(Rec() << " idrec : " << pts);
        ++s.surfaceErrors;
        return;
      }
      float A[3], d[3];
      PROC120(s, r, A, d, st);
      if (st != 0) {
        surfaceDataError(s, prec, 14406);
        ++s.surfaceErrors;
        return;
      }
      CONV120(s, A, d, r, f.idx.prec, f.de.xform, pts, st, made, &map);
    } else if (type == 118 || type == 122) {
      Swept w;
      int bprec = f.idx.prec, ieof = 0;
      IgesLine line = f.line;
      READSWEPT(s, bprec, line, 2, pts, type, w, st, ieof);
      if (st != 0 || ieof != 0) {
        surfaceDataError(s, prec, 14428);
        ++s.surfaceErrors;
        return;
      }
      // Its loss is counted where it is refused.
      if (!sweptSurface(s, w, f.idx.prec, pts, f.de.xform, &map)) return;
      made = true;
    } else if (s.BNDSPACE != 2) {
      skipped(s, prec, "PARAMETER-SPACE BOUNDARY ON AN ANALYTIC SURFACE");
      return;
    } else {
      const int a = analyticSurface(s, f, X.data(), Y.data(), Z.data(), npts);
      if (a != 0) {
        s.log(Rec() << "DATA ERROR ON P RECORD " << f.idx.prec << " TYPE " << type);
        skipped(s, prec, "ANALYTIC SURFACE NOT CONVERTED");
        return;
      }
      made = true;
    }
    // Done before the tests of st and made, and needed by both ways below: SURF_MSBND and
    // sweptToModel take the boundary from the slots.
    for (int i = 1; i <= npts; ++i) {
      s.PX[static_cast<size_t>(i)] = X[static_cast<size_t>(i)];
      s.PY[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
      s.PZ[static_cast<size_t>(i)] = Z[static_cast<size_t>(i)];
    }
    if (st != 0) {
      surfaceDataError(s, prec, 14426);
      ++s.surfaceErrors;
      return;
    }
    if (!made) {
      skipped(s, prec, "SURFACE OF REVOLUTION NOT CONVERTED");
      return;
    }
    if (s.BNDSPACE == 2) {
      SURF_MSBND(s, b, f.idx.prec, type, st);
      if (st == SURF_DOMAIN) {
        retry();
        return;
      }
    } else if (b.n > 0) {
      // Its (u, v) are the entity's own: placed by its curves, then projected onto the converted surface.
      if (!sweptToModel(s, map, npts)) {
        skipped(s, prec, type == 120 ? "PARAMETER-SPACE BOUNDARY ON A SURFACE OF REVOLUTION OF A CURVE WITHOUT PARAMETERS"
                                     : "PARAMETER-SPACE BOUNDARY ON A RULED OR TABULATED SURFACE OF A CURVE WITHOUT PARAMETERS");
        return;
      }
      // The slots now hold model-space points. writeBoundaryLines chooses its steps by this value,
      // so it must change together with them.
      s.BNDSPACE = 2;
      SURF_MSBND(s, b, f.idx.prec, type, st);
      if (st == SURF_DOMAIN) {
        retry();
        return;
      }
    } else {
      WRITE_SURF(s, C);
    }
    writeBoundaryLines(s, b, N1 == 0, prec);
    return;
  }
  if (type == 108 || type == 190) {
    std::vector<float> X(s.PX.data(), s.PX.data() + npts + 1), Y(s.PY.data(), s.PY.data() + npts + 1),
        Z(s.PZ.data(), s.PZ.data() + npts + 1);
    Plane108 p;
    int bprec = f.idx.prec, st = 0, ieof = 0;
    IgesLine line = f.line;
    if (type == 108) READT108(s, bprec, line, s.IPASS, pts, f.de.xform, f.de.subord, p, st, ieof);
    else if (!plane190(s, f, p)) st = 3;
    if (st != 0 || ieof != 0) {
      surfaceDataError(s, prec, 14412);
      ++s.surfaceErrors;
      return;
    }
    // A plane surface is placed already.
    PLANESURF(s, p, prec, type == 108 ? pts : 0, type == 108 ? f.de.xform : 0, C, X.data(), Y.data(), Z.data(), b, st);
    if (st == SURF_DOMAIN) {
      retry();
      return;
    }
    if (st != 0) {
      surfaceDataError(s, prec, 14413);
      ++s.surfaceErrors;
      return;
    }
    // Up to b.last(), not npts: PLANESURF receives b and may leave another number of points. The
    // slots take the plane's own coordinates, so z is 0.
    for (int i = 1; i <= b.last(); ++i) {
      s.PX[static_cast<size_t>(i)] = X[static_cast<size_t>(i)];
      s.PY[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
      s.PZ[static_cast<size_t>(i)] = 0;
    }
    writeBoundaryLines(s, b, false, prec);
    return;
  }
  s.log(Rec() << "the surface of 144 is type " << type);
  s.log(Rec() << "p record " << prec << " of type 144 skipped");
  ++s.surfaceErrors;
}

void processTrimmed(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  int pts = 0;
  // Copies of the entity's record numbers, because prec moves on while the parameters are read.
  // The two counters on the next line are taken before parsing, for accountSurface.
  const int idrec = s.IDREC, prec144 = s.IPREC;
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  PARSE144(s, prec, line, pts, idrec, s.IXFORM, s.ISUBORD, s.IPASS, istat, ieof);
  // Pass 1 ends here: parsing has written the link records, and no geometry is made.
  if (istat != 0 || ieof != 0 || s.IPASS == 1) {
    if (istat == 2) ++s.surfaceErrors;
    if (s.IPASS != 1 && ieof == 0) accountSurface(s, 144, idrec, s0, e0);
    return;
  }
  startSurfaceEntity(s, idrec, prec144);
  s.BNDSPACE = 0;
  BndSet b;
  int st = 0;
  const int expected = std::max(s.TRIMBND.N2, 0) + (s.TRIMBND.N1 == 1 ? 1 : 0);
  PROC144BD(s, pts, prec144, idrec, b, st);
  if (st != 0) {
    ++s.surfaceErrors;
  } else if (pts > 0 && (s.BNDSPACE == 0 || s.BNDSPACE == 2)) {
    s.expectedLoops = expected;
    PROCSURF(s, pts, 144, b, idrec, prec144);
  }
  accountSurface(s, 144, idrec, s0, e0);
  // Failures of this entity have been counted and logged; the status is cleared so that they are
  // not passed on to the reader.
  istat = 0;
}

void startSurfaceEntity(IgesState& s, int idrec, int prec) {
  std::string name;
  // PARTNAME works on a copy of the colour, so s.ICOLOR keeps its value.
  int colour = s.ICOLOR;
  PARTNAME(s, colour, s.IVIEW, name, idrec);
  s.CURPART = name;
  // processSurface128 passes prec 0 to leave this step out.
  if (s.IPASS == 2 && prec > 0) {
    int d = idrec;
    READDIR(s, d, prec);
  }
}

void processBounded(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  const int idrec = s.IDREC, prec143 = s.IPREC;
  std::vector<int> f;
  int nf = 0, lc = 0;
  f.assign(MAXIFIELDS + 1, 0);
  READIPFLD(s, f.data(), prec, nf, lc, line, istat, ieof, s.IPASS, 0);
  if (istat != 0 || ieof != 0) return;
  auto reject = [&] {
    istat = 2;
    ++s.surfaceErrors;
    s.log(Rec() << "READING ERROR ON P RECORD" << prec143);
    s.log(Rec() << "IDREC =" << idrec << "ITYPE = " << 143);
  };
  if (nf < 4 || f[1] != 143) {
    if (nf < 4) s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 143 IS " << nf);
    reject();
    return;
  }
  // The kind of boundary, the surface and the number of boundaries, whose pointers follow from
  // f[5] on; three boundaries need fields up to f[7], hence the test n + 4 > nf.
  const int type = f[2], sptr = f[3], n = f[4];
  if (sptr <= 0) {
    s.log(Rec() << "THE DE NO. OF THE SURFACE IN TYPE 143 IS " << sptr);
    reject();
    return;
  }
  if (n <= 0 || n > MAXLOOPS || n + 4 > nf) {
    s.log(Rec() << (n <= 0 || n > MAXLOOPS ? "THE NO. OF THE BOUNDARIES IN TYPE 143 IS " : "THE NO. OF INT PARAMETERS IN TYPE 143 IS ")
                << (n <= 0 || n > MAXLOOPS ? n : nf));
    reject();
    return;
  }
  std::vector<int> bdpt(f.begin() + 5, f.begin() + 5 + n);
  for (int i = 0; i < n; ++i)
    if (bdpt[static_cast<size_t>(i)] <= 0) {
      s.log(Rec() << "THE DE NO. OF THE " << i + 1 << " BOUNDARY : " << bdpt[static_cast<size_t>(i)]);
      reject();
      return;
    }
  startSurfaceEntity(s, idrec, prec143);
  s.BNDSPACE = 0;
  BndSet b;
  int st = 0;
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  Collector c(s, b, prec143, idrec, false);
  c.runBounded(type, sptr, bdpt, st);
  istat = 0;
  if (st != 0) {
    ++s.surfaceErrors;
  } else {
    // Each boundary of a 143 must yield a loop, so a shortfall is reported by PROCSURF as loops
    // lost.
    s.expectedLoops = n;
    PROCSURF(s, sptr, 143, b, idrec, prec143);
  }
  accountSurface(s, 143, idrec, s0, e0);
}

void processSurface128(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  if (s.IPASS == 1) return;
  startSurfaceEntity(s, s.IDREC, 0);
  const int s0 = s.NSURFS, e0 = s.surfaceErrors, de = s.IDREC;
  int C = 0;
  READT128(s, prec, line, s.IPASS, s.IDREC, s.IXFORM, C, 0, 1, istat, ieof);
  if (istat != 0 || ieof != 0) {
    ++s.surfaceErrors;
    // A surface refused by READT128 is a loss of its own and does not stop the reader; any other
    // status is passed on.
    if (istat == SURF_REJECT) istat = 0;
    accountSurface(s, 128, de, s0, e0);
    return;
  }
  const BspSrf& b = s.BSPSRF;
  if (b.U1 - b.U0 <= 0 || b.V1 - b.V0 <= 0 || controlExtent(b) < 1e-5f) {
    skipped(s, s.IPREC, "ZERO AREA");
    accountSurface(s, 128, de, s0, e0);
    return;
  }
  WRITE_SURF(s, C);
  // An untrimmed surface has no loops, so its natural edges serve as its boundary lines.
  SURF_EDGES(s, levelTolerance(s.SAMPLEVEL));
}

// Writes the link records of an entity's children, with the matrix and subordinate status of the
// entity itself. Each type reads its pointers in its own way; an entity that cannot be read writes
// none from that reading, and other types are passed over.
void linkChildren(IgesState& s, int type, int prec, int idrec, int xform, int subord) {
  IgesLine line;
  if (!s.getLine(prec, line)) return;
  if (type == 108) {
    Plane108 p;
    int st = 0, ieof = 0, pr = prec;
    READT108(s, pr, line, 2, idrec, xform, subord, p, st, ieof);
    if (st == 0 && p.PTR > 0) writeLink(s, p.PTR, idrec, 108, xform, subord);
    return;
  }
  if (type == 120) {
    Rev120 r;
    int st = 0, ieof = 0, pr = prec;
    READT120(s, pr, line, 3, xform, idrec, subord, r, st, ieof);
    if (st == 0 && ieof == 0) {
      writeLink(s, r.L, idrec, 120, xform, subord);
      writeLink(s, r.C, idrec, 120, xform, subord);
    }
    return;
  }
  if (type == 140) {
    Found f;
    // READT140 expects the result of a lookup; here the record numbers, the type and the line in
    // hand are put together without reading the index again.
    f.idx = IdxRec{prec, 140, 0};
    f.de.idrec = idrec;
    f.line = line;
    Offset140 o;
    if (READT140(s, f, o)) writeLink(s, o.base, idrec, 140, xform, subord);
    return;
  }
  if (type == 118 || type == 122) {
    Swept w;
    int st = 0, ieof = 0, pr = prec;
    READSWEPT(s, pr, line, 3, idrec, type, w, st, ieof);
    if (st == 0 && ieof == 0)
      for (const int c : {w.c1, w.c2}) writeLink(s, c, idrec, type, xform, subord);
    return;
  }
  std::vector<int> f;
  if (!intFields(s, prec, line, f, 2)) return;
  const int nf = static_cast<int>(f.size()) - 1;
  if (type == 144) {
    int pts = 0, st = 0, ieof = 0, pr = prec;
    // Pass 1 makes PARSE144 write the links itself. It also overwrites TRIMBND, so no collection
    // may be under way.
    PARSE144(s, pr, line, pts, idrec, xform, subord, 1, st, ieof);
  } else if (type == 142 && nf >= 5) {
    // Fields 3 to 5 are the surface and the two curves; writeLink passes over the one that is 0.
    for (int k = 3; k <= 5; ++k) writeLink(s, f[static_cast<size_t>(k)], idrec, 142, xform, subord);
  } else if (type == 143 && nf >= 4) {
    writeLink(s, f[3], idrec, 143, xform, subord);
    for (int k = 5; k <= std::min(nf, 4 + f[4]); ++k) writeLink(s, f[static_cast<size_t>(k)], idrec, 143, xform, subord);
  } else if (type == 141 && nf >= 5) {
    writeLink(s, f[4], idrec, 141, xform, subord);
    int at = 5;
    // Steps through the curves as collectBounded does, but a list that is too short just ends the
    // loop, and the links found up to there remain.
    for (int j = 1; j <= f[5] && at + 3 <= nf; ++j) {
      writeLink(s, f[static_cast<size_t>(at + 1)], idrec, 141, xform, subord);
      const int K = f[static_cast<size_t>(at + 3)];
      at += 3;
      for (int q = 1; q <= K && at + q <= nf; ++q) writeLink(s, f[static_cast<size_t>(at + q)], idrec, 141, xform, subord);
      at += std::max(K, 0);
    }
  } else if (type == 102 && nf >= 2) {
    // The count is cut to the fields really present, as the members start at f[3].
    const int n = std::min(f[2], nf - 2);
    for (int k = 1; k <= n; ++k) writeLink(s, f[static_cast<size_t>(k + 2)], idrec, 102, xform, subord);
  }
}

}  // namespace translators
