// Parameter data of subfigure definitions (308) and singular subfigure
// instances (408), and their back-reference records.
#include "IgesSubfigure.h"

#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"

#include <algorithm>
#include <string>

namespace translators {

namespace {

// Turns the parameter text of types 308, 408 and 402 into small structs, then uses them in two
// ways. linkSubfigure writes each relation to s.sc7, keyed by the entity referred to and holding
// the one that refers. processAssociativity builds one bounded plane: READT402 gives the DE
// numbers, PROC402FM9 puts the parent's curve and the holes into s.TRIMBND, and writeBoundedPlane
// must follow while that shared state still holds them. The readers clear their result first but
// may leave it partly filled on failure, so callers go by the return code.
int readingError(IgesState& s, int prec, int idrec, int type, int field) {
  IgesLine line{};
  s.getLine(prec, line);
  s.log(Rec() << "READING ERROR ON P RECORD " << prec);
  s.log(Rec() << "IDREC =" << idrec << " ITYPE = " << type);
  Rec r;
  r << "STRIN : " << std::string_view(line.data(), line.size());
  if (type == 308) r << " K = " << field;
  s.log(r);
  return 3;
}

// An empty field fails here instead of becoming zero, so each caller decides whether a missing
// value is an error.
bool toInt(const std::string& t, int& v) {
  int st = 0;
  if (t.empty()) return false;
  FLD2INT(t, v, st);
  return st == 0;
}

bool toReal(const std::string& t, float& v) {
  int st = 0;
  if (t.empty()) return false;
  FLD2REAL(t, v, st);
  return st == 0;
}

}  // namespace

int READT308(IgesState& s, int prec, int idrec, Subfig308& d) {
  d = Subfig308{};
  std::vector<std::string> f;
  const int r = textFields(s, prec, f);
  if (r == 2) s.log(Rec() << "MORE THAN " << MAXIFIELDS << " FIELDS IN TYPE 308");
  if (r != 0) return readingError(s, prec, idrec, 308, static_cast<int>(f.size()));
  int n = 0;
  // Field numbers in the messages count from 1, so f[1] is reported as field 2.
  if (f.size() < 4 || !toInt(f[1], d.depth)) return readingError(s, prec, idrec, 308, 2);
  if (f[2].empty()) return readingError(s, prec, idrec, 308, 3);
  if (!toInt(f[3], n)) return readingError(s, prec, idrec, 308, 4);
  if (n <= 0) {
    s.log("NO. OF ENTITY IN SUBFIGURE <= 0");
    return readingError(s, prec, idrec, 308, 4);
  }
  // A member list shorter than N is an error, not a walk over stale entries.
  if (static_cast<int>(f.size()) < n + 4) return readingError(s, prec, idrec, 308, static_cast<int>(f.size()));
  // Members start at f[4]: with n = 3 they are f[4] to f[6], which is why at least 7 fields are
  // needed.
  for (int i = 0; i < n; ++i) {
    int de = 0;
    if (!toInt(f[static_cast<size_t>(i + 4)], de) || de < 1) return readingError(s, prec, idrec, 308, i + 5);
    d.members.push_back(de);
  }
  return 0;
}

int READT408(IgesState& s, int prec, int idrec, Inst408& d) {
  d = Inst408{};
  std::vector<std::string> f;
  if (textFields(s, prec, f) != 0) return readingError(s, prec, idrec, 408, 0);
  if (f.size() < 5 || !toInt(f[1], d.definition) || d.definition < 1 || !toReal(f[2], d.x) ||
      !toReal(f[3], d.y) || !toReal(f[4], d.z))
    return readingError(s, prec, idrec, 408, 0);
  // Without a sixth field the scale keeps its default of 1; a sixth field that is present but
  // empty is an error.
  if (f.size() >= 6 && !toReal(f[5], d.scale)) return readingError(s, prec, idrec, 408, 6);
  return 0;
}

int READT402(IgesState& s, int prec, int idrec, Assoc402& a) {
  a = Assoc402{};
  std::vector<std::string> f;
  auto error = [&] {
    const std::string l = (Rec() << "READING ERROR ON P RECORD" << prec).str();
    s.console(l);
    s.log(l);
    s.log(Rec() << "IDREC =" << idrec << " ITYPE = " << 402);
    return 2;
  };
  if (textFields(s, prec, f) != 0) return error();
  const int nf = static_cast<int>(f.size());
  // Text that is no integer becomes 0 and does not fail here. The checks below reject a 0 where it
  // matters, while fields after the children may hold anything.
  std::vector<int> v(f.size(), 0);
  for (size_t k = 0; k < f.size(); ++k)
    if (!toInt(f[k], v[k])) v[k] = 0;
  // Type, NP, NC, the parent and at least one child field.
  if (nf < 5) {
    s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 402 IS " << nf);
    return error();
  }
  int nc = v[2];
  if (v[0] != 402 || v[1] != 1 || nc < 0) return error();
  // The cap comes before the length check, so a record that claims 1200 children needs only 1004
  // fields and yields the first 1000.
  nc = std::min(nc, MAXASSOCCHILDREN);
  a.parent = v[3];
  if (a.parent <= 0) {
    s.log(Rec() << "WARNING: THE DRC NO. OF THE PARENT " << "IN TYPE 408 FORM 9 IS " << a.parent);
    return error();
  }
  if (nf < nc + 4) {
    s.log(Rec() << "THE NO. OF INT PARAMETERS IN TYPE 402 IS " << nf);
    return error();
  }
  for (int k = 1; k <= nc; ++k) {
    const int c = v[static_cast<size_t>(k + 3)];
    if (c < 1) {
      s.log(Rec() << "THE DE NO. OF THE " << k << "TH INNER HOLE : " << c);
      return error();
    }
    a.children.push_back(c);
  }
  return 0;
}

namespace {

// A plane of a 402 form 9 read by its DE number; 0, or 1 when its records do
// not read, 2 when it is no plane or cannot be read as one.
int readPlane(IgesState& s, int de, Plane108& p, Found& f) {
  if (lookup(s, de, f, true) != 0) return 1;
  if (f.idx.type != 108) return 2;
  // READT108 gets local copies of the record number and line, so f.idx.prec still names the
  // plane's record for the caller's messages and parentPrec.
  int prec = f.idx.prec, st = 0, ieof = 0;
  IgesLine line = f.line;
  READT108(s, prec, line, s.IPASS, de, f.de.xform, f.de.subord, p, st, ieof);
  return st == 0 && ieof == 0 ? 0 : 2;
}

}  // namespace

bool PROC402FM9(IgesState& s, const Assoc402& a, Plane108& p, int& parentPrec, int& parentXform, int prec) {
  // Cleared before anything can fail, so holes of an earlier plane are not carried into this one.
  s.TRIMBND.N2 = 0;
  auto failure = [&](int at) {
    s.console((Rec() << "ERROR IN PROC402FM: NPREC = " << at).str());
    s.log(Rec() << "ERROR IN PROC402FM9: NPREC = " << at);
    return false;
  };
  if (a.parent <= 0) return failure(prec);
  Found f;
  const int r = readPlane(s, a.parent, p, f);
  // A 108 that was found but could not be read passes this test and fails at the next one, without
  // the file error lines.
  if (r == 1 || (r == 2 && f.idx.type != 108)) {
    s.log("READING ERROR ON FILE UNTSC5, PROC402FM9 ");
    s.log(Rec() << "idrec : " << a.parent);
    return failure(f.idx.prec);
  }
  if (r != 0 || p.PTR < 1) return failure(f.idx.prec);
  parentPrec = f.idx.prec;
  parentXform = f.de.xform;
  SET_OUTERBND(s, p.PTR);
  for (const int c : a.children) {
    Plane108 q;
    Found fc;
    ++s.NREC;
    PROGRESS_REC(s, s.IPASS, s.NREC, prec);
    if (readPlane(s, c, q, fc) != 0 || q.PTR < 1) {
      // A hole without its curve: the plane is written without it.
      s.log(Rec() << "THE CHILD PLANE AT D RECORD " << c << " HAS NO BOUNDING CURVE: ITS HOLE IS LEFT OUT");
      ++s.loopsLost;
      continue;
    }
    // Tested before the increment: N2 ends at 101 at most, and PTI is filled from index 1, so its
    // slot 101 must exist.
    if (s.TRIMBND.N2 >= MAXPLANEHOLES) {
      s.log(Rec() << "MORE THAN " << MAXPLANEHOLES << " HOLES IN TYPE 402 FORM 9: THE HOLE OF D RECORD " << c
                  << " IS LEFT OUT");
      ++s.loopsLost;
      continue;
    }
    ++s.TRIMBND.N2;
    s.TRIMBND.PTI[static_cast<size_t>(s.TRIMBND.N2)] = q.PTR;
  }
  return true;
}

void processAssociativity(IgesState& s) {
  const int idrec = s.IDREC, prec = s.IPREC;
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  if (s.IPASS == 2) {
    int d = idrec;
    READDIR(s, d, prec);
  }
  Assoc402 a;
  Plane108 p;
  int pprec = 0, pxform = 0;
  // A failure in either step adds one to surfaceErrors; holes left out count in loopsLost instead,
  // and the plane is still written.
  if (READT402(s, prec, idrec, a) == 0) {
    startSurfaceEntity(s, idrec, 0);
    if (PROC402FM9(s, a, p, pprec, pxform, prec)) writeBoundedPlane(s, p, pprec, a.parent, pxform);
    else ++s.surfaceErrors;
  } else {
    ++s.surfaceErrors;
  }
  s.IOFFSET = 0;
  accountSurface(s, 402, idrec, s0, e0);
}

// Nothing is written until the whole record has been read, so a bad one leaves no partial links.
// For example, a 308 at DE 5 with members 1 and 3 writes keys 1 and 3, both naming 5; a 408 at DE
// 7 that places it writes key 5 naming 7. Types other than 402 and 308 are read as 408.
void linkSubfigure(IgesState& s, int type, int prec, int idrec, int xform, int subord) {
  const LinkRec l{idrec, type, xform, subord, 0};
  if (type == 402) {
    Assoc402 a;
    if (READT402(s, prec, idrec, a) != 0) return;
    s.sc7.write(a.parent, &l);
    for (const int c : a.children) s.sc7.write(c, &l);
    return;
  }
  if (type == 308) {
    Subfig308 d;
    if (READT308(s, prec, idrec, d) != 0) return;
    for (const int m : d.members) s.sc7.write(m, &l);
    return;
  }
  Inst408 d;
  if (READT408(s, prec, idrec, d) == 0) s.sc7.write(d.definition, &l);
}

}  // namespace translators
