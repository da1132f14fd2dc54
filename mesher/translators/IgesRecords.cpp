/*
 * Reads IGES lines and stored work-file records, splits their parameter data into fields and
 * writes small pieces of LIN output. In pass 1 lines come through readIgesLine, which drops
 * repeated parameter lines; in other passes getLine fetches them by P record number, and
 * FieldScanner hides the difference from READPFLD and READIPFLD. READPFLD leaves its numbers in
 * the shared FIELDS, so a caller must use them before the next entity is read. READDIR fills the
 * shared DIRENT and sets the consumed mark that CHK_PARENT144 tests later. The transformation
 * helpers apply an entity's own matrix first and its parents' chain second.
 */
#include "IgesRecords.h"

#include "IgesFields.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include "LinHeader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace translators {

// A last line without a line end is still delivered with 0; -1 comes only when the end is met
// before the first character of a record.
int readTextLine(std::FILE* f, IgesLine& line, bool packed) {
  line = blankLine();
  if (f == nullptr) return 1;
  int c = std::fgetc(f);
  if (packed) {
    while (c == '\r' || c == '\n') c = std::fgetc(f);
    if (c == EOF) return std::ferror(f) ? 1 : -1;
    int n = 0;
    for (; c != EOF && c != '\n' && n < 80; ++n) {
      line[static_cast<size_t>(n)] = c == '\r' ? ' ' : static_cast<char>(c);
      // After the 80th character nothing more is read, so the next call starts at the first
      // character of the following record.
      if (n < 79) c = std::fgetc(f);
    }
    return c == EOF && std::ferror(f) ? 1 : 0;
  }
  if (c == EOF) return std::ferror(f) ? 1 : -1;
  int n = 0;
  while (c != EOF && c != '\n') {
    if (n < 80) line[static_cast<size_t>(n)] = static_cast<char>(c);
    ++n;
    c = std::fgetc(f);
  }
  // n counts dropped characters too: for 80 characters plus CR LF it ends at 81, the CR was never
  // stored and column 80 stays as read.
  if (n >= 1 && n <= 80 && line[static_cast<size_t>(n - 1)] == '\r') line[static_cast<size_t>(n - 1)] = ' ';
  if (c == EOF && std::ferror(f)) return 1;
  return 0;
}

int readIgesLine(IgesState& s, IgesLine& line, int& lineCount) {
  while (true) {
    ++lineCount;
    const int r = readTextLine(s.igs, line, s.igsPacked);
    if (r != 0) return r;
    // Only P lines are compared, over columns 1-80, with the last P line delivered. Lines of other
    // sections pass through and leave that copy unchanged.
    if (col(line, 73) != 'P' || !std::equal(line.begin(), line.begin() + 80, s.lastPLine.begin())) {
      if (col(line, 73) == 'P') s.lastPLine = line;
      s.sections.line(line.data());
      return 0;
    }
    s.log(Rec() << "PARAMETER LINE " << std::string_view(line.data() + 73, 7) << " REPEATED: THE COPY IS SKIPPED");
  }
}

void rewindIges(std::FILE* f) {
  if (f == nullptr) return;
  std::rewind(f);
  std::string start(3, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), f));
  // Without a mark the bytes just read belong to the first record and have to be given back.
  if (!kestor::dropByteOrderMark(start)) std::rewind(f);
}

bool packedRecords(std::FILE* f) {
  if (f == nullptr) return false;
  rewindIges(f);
  std::string first;
  for (int c = std::fgetc(f); c != EOF && c != '\n' && first.size() < 8 * 80; c = std::fgetc(f))
    first.push_back(static_cast<char>(c));
  rewindIges(f);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first.size() < 2 * 80) return false;
  // Index 72 is column 73, and a record cut short at the end is not tested: with 200 characters
  // the loop checks 72 and 152 and stops at 232, because 240 exceeds 200.
  for (size_t at = 72; at + 8 <= first.size(); at += 80)
    if (std::string_view("SGDPT").find(first[at]) == std::string_view::npos) return false;
  return true;
}

int nextParamLine(IgesState& s, int pass, int& prec, int& lineCount, IgesLine& line) {
  if (pass == 1) return readIgesLine(s, line, lineCount);
  ++prec;
  if (!s.getLine(prec, line)) return 3;
  return 0;
}

// col_ survives between calls, so successive fields come from the same line. A new line is fetched
// only once column 64 is used up, and text is not cleared then, which lets a field run on across
// lines. The line already in the buffer is scanned first, so the caller must have loaded it.
FieldScanner::Result FieldScanner::next(std::string& text, char& delim, bool& overlong) {
  text.clear();
  delim = ' ';
  overlong = false;
  while (true) {
    if (col_ >= 64) {
      int st;
      if (pass_ == 1 && advancePass1_) {
        st = readIgesLine(s_, line_, lineCount_);
        if (st == 0) {
          ++prec_;
          if (save_ && !s_.putLine(prec_, line_)) st = 3;
        }
      } else {
        st = nextParamLine(s_, pass_, prec_, lineCount_, line_);
      }
      if (st == -1) return EndOfFile;
      if (st == 1) return ReadError;
      if (st != 0) return WorkError;
      col_ = 0;
    }
    const char c = line_[static_cast<size_t>(col_++)];
    if (c == ' ') continue;
    if (c == ',' || c == ';') {
      delim = c;
      return Field;
    }
    if (text.size() < 81) text += c;
    else overlong = true;
  }
}

// istat and ieof are written only on failure, so callers reset them before the first field.
bool FieldScanner::field(std::string& text, char& delim, bool& overlong, int& istat, int& ieof) {
  switch (next(text, delim, overlong)) {
    case Field:
      return true;
    case EndOfFile:
      ieof = 1;
      return false;
    case ReadError:
      istat = 1;
      return false;
    default:
      istat = 3;
      return false;
  }
}

int textFields(IgesState& s, int prec, std::vector<std::string>& fields) {
  fields.clear();
  IgesLine line{};
  if (!s.getLine(prec, line)) return 1;
  // p is a copy: continuation lines advance it while the caller's record number stays on the
  // entity's first line.
  int p = prec, lc = 0;
  FieldScanner sc(s, line, 2, p, lc);
  std::string tok;
  char delim = ',';
  bool over = false;
  while (delim != ';') {
    if (sc.next(tok, delim, over) != FieldScanner::Field) return 1;
    if (static_cast<int>(fields.size()) >= MAXIFIELDS) return 2;
    fields.push_back(tok);
  }
  return 0;
}

void reportReadError(IgesState& s, int prec, int type, const IgesLine& line) {
  s.log(Rec() << "READING ERROR ON P RECORD " << prec << " TYPE " << type);
  s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
}

void READDIR(IgesState& s, int& idrec, int prec) {
  // With a known idrec the directory record is not read again, and view, form, color and the like
  // keep what DIRENT held before. Otherwise idrec is found through the P record and handed back to
  // the caller.
  if (idrec <= 0) {
    if (prec <= 0) return;
    DeRec de{};
    if (!s.sc2.read(prec, &de)) {
      s.DIRENT.status = 1;
      return;
    }
    idrec = de.idrec;
    s.DIRENT.view = de.view;
    s.DIRENT.xform = de.xform;
    s.DIRENT.blank = de.blank;
    s.DIRENT.color = de.color;
    s.DIRENT.form = de.form;
    s.DIRENT.subord = de.subord;
    s.DIRENT.use = de.use;
  }
  s.DIRENT.idrec = idrec;
  LinkRec link{};
  const bool ok = s.sc7.read(idrec, &link);
  // A link without a usable parent is cleared as a whole, but it is still written back as
  // consumed.
  if (link.ptype <= 0 || !ok || link.pidrec <= 0) link.pidrec = link.ptype = link.pxform = link.psub = 0;
  link.done = 1;
  s.DIRENT.link = link;
  s.DIRENT.status = s.sc7.write(idrec, &link) ? 0 : 1;
}

namespace {

void fieldLimit(IgesState& s, const char* what, int nf) {
  s.log(Rec() << what);
  s.log(Rec() << "NO, OF FIELDS = " << nf);
}

void fieldTooLong(IgesState& s, int nf) {
  s.log(Rec() << "FIELD LONGER THAN 81 CHARACTERS, FIELD NO. " << nf);
}

}  // namespace

// Field 1 is the type, so the first parameter lands in FIELDS[2]: "110,0,0,0,1,2,3;" gives type
// 110, FIELDS[2] to FIELDS[7] and nf 6. Slots behind the last field keep values of earlier
// entities, so nf must be checked before a slot is used. The end of the file returns without a
// report; other failures break out to the report at the end.
void READPFLD(IgesState& s, int& prec, int& nf, int& type, int& lineCount, IgesLine& line,
              int& istat, int& ieof, int mode) {
  nf = 0;
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  s.FIELDS[1] = 0;
  FieldScanner sc(s, line, mode, prec, lineCount);
  std::string tok;
  char delim;
  bool over;
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (ieof == 1) return;
      break;
    }
    ++nf;
    if (over) {
      fieldTooLong(s, nf);
      istat = 3;
      break;
    }
    int st = 0;
    if (nf == 1) {
      int v = 0;
      if (tok.empty()) st = 1;
      else FLD2INT(tok, v, st);
      if (st != 0) {
        istat = 3;
        break;
      }
      type = v;
    } else if (nf <= MAXFIELDS) {
      // An omitted parameter is an error here, not a default: "120,1,,0;" stops at field 3 with
      // istat 3.
      if (tok.empty()) {
        istat = 3;
        break;
      }
      float v = 0;
      FLD2REAL(tok, v, st);
      if (st != 0) {
        int iv = 0;
        FLD2INT(tok, iv, st);
        if (st != 0) {
          istat = 3;
          break;
        }
        v = static_cast<float>(iv);
      }
      s.FIELDS[static_cast<size_t>(nf)] = v;
    } else {
      fieldLimit(s, "THE FIELDS OF PARAMETER DATA EXCEEDS THE LIMIT", nf);
      istat = 3;
      break;
    }
    if (delim == ';') {
      // The type is taken off only on success; after an error nf is the number of the field that
      // failed.
      nf -= 1;
      return;
    }
  }
  reportReadError(s, startPrec, type, line);
}

// Here nf counts the type as well, unlike in READPFLD, and table[1] holds it. The table needs
// MAXIFIELDS + 1 slots because slot 0 is not used.
void READIPFLD(IgesState& s, int* table, int& prec, int& nf, int& lineCount, IgesLine& line,
               int& istat, int& ieof, int mode, int save) {
  nf = 0;
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  int type = 0;
  FieldScanner sc(s, line, mode, prec, lineCount);
  sc.advanceInPass1(save == 1);
  std::string tok;
  char delim;
  bool over;
  while (true) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (ieof == 1) return;
      break;
    }
    ++nf;
    if (nf > MAXIFIELDS) {
      fieldLimit(s, "THE FIELDS OF INT PARAMETER DATA EXCEEDS THE LIMIT", nf);
      istat = 3;
      break;
    }
    if (over) {
      fieldTooLong(s, nf);
      istat = 3;
      break;
    }
    int v = 0, st = 0;
    if (tok.empty()) st = 1;
    else FLD2INT(tok, v, st);
    if (st != 0) {
      istat = 3;
      break;
    }
    table[nf] = v;
    if (nf == 1) type = v;
    if (delim == ';') return;
  }
  reportReadError(s, startPrec, type, line);
}

void WRITE_PT(IgesState& s, float x, float y, float z, int n) { LINPT_OUT(s.lin, x, y, z, n); }

void LINE_HDR(IgesState& s) {
  ++s.LINEID;
  ++s.NLINES;
  if (s.lin != nullptr) std::fprintf(s.lin, "LINE  %5d\n", s.LINEID);
}

void PROGRESS_REC(IgesState& s, int pass, int count, int prec) {
  static const char* texts[] = {" PARAMETER RECORDS READ AT P RECORD ",
                                " DEPENDENT RECORDS PROCESSED AT P RECORD ",
                                " INDEPENDENT RECORDS PROCESSED AT P RECORD "};
  // Only multiples of 1000 are reported, and a count of 0 passes this test as well.
  if (pass < 1 || pass > 3 || count % 1000 != 0) return;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%7d%s%7d", count, texts[pass - 1], prec);
  std::string text(buf);
  text.resize(60, ' ');
  s.MSGOUT(text);
}

float DIST_IJ(const float* X, const float* Y, const float* Z, int i, int j) {
  // The wider type keeps the squares in range: a difference of 1e20 squares to 1e40, beyond the
  // largest float.
  const long double dx = static_cast<long double>(X[i]) - X[j];
  const long double dy = static_cast<long double>(Y[i]) - Y[j];
  const long double dz = static_cast<long double>(Z[i]) - Z[j];
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

namespace {

template <typename Apply>
void xformFamily(IgesState& s, int xform, int n, int idrec, Apply apply) {
  // The order matters because both steps load the shared XFCUR: apply must use the entity's own
  // matrix before the parents' chain replaces it.
  if (xform > 0) {
    READT124(s, xform);
    apply();
  }
  int k = 0;
  XFORM_CHAIN(s, idrec, 0, k);
  if (k > 0) apply();
  (void)n;
}

}  // namespace

void XFORM_PTS(IgesState& s, int xform, int n, int idrec) {
  n = std::min(n, MAXPTBUF);
  xformFamily(s, xform, n, idrec, [&] { xformBuffer(s, 1, n); });
}

void XFORM_XYZ(IgesState& s, int xform, float* X, float* Y, float* Z, int n, int idrec) {
  xformFamily(s, xform, n, idrec, [&] {
    for (int i = 1; i <= n; ++i)
      XFORM_PT(X[i], Y[i], Z[i], s.XFCUR.XFROT, s.XFCUR.XFTRN, X[i], Y[i], Z[i]);
  });
}

void XFORM_P3(IgesState& s, int xform, float* P, int n, int idrec) {
  xformFamily(s, xform, n, idrec, [&] {
    for (int i = 1; i <= n; ++i) {
      // Points are packed triples counted from slot 0, so point 2 starts at P[3]; XFORM_XYZ takes
      // one-based separate arrays instead.
      float* p = P + (i - 1) * 3;
      XFORM_PT(p[0], p[1], p[2], s.XFCUR.XFROT, s.XFCUR.XFTRN, p[0], p[1], p[2]);
    }
  });
}

int CHK_PARENT144(IgesState& s, int idrec) {
  int cur = idrec;
  // The limit also ends the walk when links form a loop.
  for (int step = 0; step < 12; ++step) {
    LinkRec link{};
    if (!s.sc7.read(cur, &link)) return 0;
    if (link.ptype <= 0 || link.pidrec <= 0) return 0;
    if (link.done > 0 && link.ptype == 144) return 1;
    cur = link.pidrec;
  }
  return 0;
}

int CHK_PARENTTYP(IgesState& s, int idrec, const int* list, int nlist) {
  int found = 0;
  HASANCESTOR(s, idrec, list, nlist, found);
  return found;
}

void SET_OUTERBND(IgesState& s, int pto) {
  s.TRIMBND.N1 = 1;
  s.TRIMBND.N2 = 0;
  s.TRIMBND.PTO = pto;
}

void warnSubordinate(IgesState& s) {
  if (s.subordWarnings != 0) return;
  s.log(Rec() << "WARNNING: Error at the subordinate entity switches on some "
              << "dependent entities.");
  ++s.subordWarnings;
}

void readCurvePointers(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int type, int pointers,
                       int& istat, int& ieof) {
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  if (pass == 2) {
    // READDIR may change its argument, so it gets a copy, and it must run before READPFLD moves
    // prec past the entity's first record.
    int d = idrec;
    READDIR(s, d, prec);
  }
  int nf = 0, t = 0, lc = 0;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, pass);
  if (ieof != 0) return;
  // Four parameters after the type guarantee that fields 2 to 5 belong to this entity. With
  // pointers 2, fields 2 and 3 must lie from 1 to below 1e7, where a float still holds whole
  // numbers exactly, and fields 4 and 5 need only be finite. A NaN fails both tests.
  bool sound = istat == 0 && nf >= 4;
  for (int k = 2; k <= 5 && sound; ++k) {
    const float v = s.FIELDS[static_cast<size_t>(k)];
    sound = k <= pointers + 1 ? v >= 1.0f && v < 1e7f : std::isfinite(v);
  }
  if (sound) return;
  if (istat == 0) istat = 3;
  s.log(Rec() << "READING ERROR ON P RECORD " << startPrec << " TYPE " << type);
  s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
}

}  // namespace translators
