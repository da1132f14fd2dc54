// Parameter data of subfigure definitions (308) and singular subfigure
// instances (408), and their back-reference records.
#include "IgesSubfigure.h"

#include "IgesFields.h"
#include "IgesRecords.h"

#include <string>

namespace translators {

namespace {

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
  if (f.size() < 4 || !toInt(f[1], d.depth)) return readingError(s, prec, idrec, 308, 2);
  if (f[2].empty()) return readingError(s, prec, idrec, 308, 3);
  if (!toInt(f[3], n)) return readingError(s, prec, idrec, 308, 4);
  if (n <= 0) {
    s.log("NO. OF ENTITY IN SUBFIGURE <= 0");
    return readingError(s, prec, idrec, 308, 4);
  }
  // A member list shorter than N is an error, not a walk over stale entries.
  if (static_cast<int>(f.size()) < n + 4) return readingError(s, prec, idrec, 308, static_cast<int>(f.size()));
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
  if (f.size() >= 6 && !toReal(f[5], d.scale)) return readingError(s, prec, idrec, 408, 6);
  return 0;
}

void linkSubfigure(IgesState& s, int type, int prec, int idrec, int xform, int subord) {
  const LinkRec l{idrec, type, xform, subord, 0};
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
