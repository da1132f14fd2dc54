// Part names of groups (402) from their name properties (406).
#include "IgesGroup.h"

#include "IgesFields.h"
#include "IgesRecords.h"

#include <cstdio>
#include <vector>

namespace translators {

namespace {

void readingError(IgesState& s, int prec, int idrec, int type) {
  IgesLine line{};
  s.getLine(prec, line);
  s.log(Rec() << "READING ERROR ON P RECORD " << prec);
  s.log(Rec() << "IDREC =" << idrec << " ITYPE = " << type);
  s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
}

// The longest name gathered from a name property.
constexpr size_t kNameChars = 40;

}  // namespace

// Scans the parameter data character by character, since a string constant may hold blanks and
// commas and may run on into the next record. name is assigned only on success, which GROUP402
// relies on when it tries several properties.
bool NAME406(IgesState& s, int prec, std::string& name) {
  DeRec de{};
  if (!s.sc2.read(prec, &de)) {
    readingError(s, prec, 0, 406);
    return false;
  }
  if (de.form != 15) return false;
  int idrec = de.idrec;
  READDIR(s, idrec, prec);
  // Fields 1 and 2 as usual, then every character as it stands (blanks too).
  int p = prec, field = 1;
  std::string text, count;
  bool inName = false;
  int n = 0;
  IgesLine line{};
  if (!s.getLine(p, line)) {
    readingError(s, prec, idrec, 406);
    return false;
  }
  for (int c = 0;; ++c) {
    // Parameter data fills the first 64 columns of a record; the text goes on in column 1 of the
    // next one, and that character is handled in this same pass.
    if (c >= 64) {
      if (!s.getLine(++p, line)) {
        readingError(s, prec, idrec, 406);
        return false;
      }
      c = 0;
    }
    const char ch = line[static_cast<size_t>(c)];
    if (field <= 2) {
      if (ch == ' ') continue;
      if (ch == ';') return false;
      if (ch != ',') {
        text += ch;
        continue;
      }
      if (field == 2) {
        // The property count only has to be a readable integer; its value is not used further.
        int np = 0, st = 0;
        FLD2INT(text, np, st);
        if (st != 0 || text.empty()) {
          readingError(s, prec, idrec, 406);
          return false;
        }
      }
      ++field;
      text.clear();
      continue;
    }
    if (ch == ';' ) return false;
    if (!inName) {
      if (ch != 'H') {
        // A count without its 'H' is no string constant.
        if (count.size() >= kNameChars) return false;
        count += ch;
        continue;
      }
      int st = 0;
      if (count.find_first_not_of(' ') == std::string::npos) return false;
      FLD2INT(count, n, st);
      if (st != 0 || n < 1) return false;
      inName = true;
      continue;
    }
    text += ch;
    // Stops at the declared length or at kNameChars, so a large count cannot make the scan run on.
    if (static_cast<int>(text.size()) == n || text.size() == kNameChars) break;
  }
  // "12HFRONT BUMPER" gathers twelve characters and gives "FRONT BU"; "3HLEG" gives "LEG" and five
  // blanks.
  name = text.substr(0, 8);
  name.resize(8, ' ');
  return true;
}

// Works in two stages: the members' type records are marked with the group's number, then the
// pointers behind them are searched for a name property. PARTNAME later goes from the mark to the
// name.
void GROUP402(IgesState& s, int prec) {
  DeRec de{};
  if (!s.sc2.read(prec, &de)) {
    readingError(s, prec, 0, 402);
    return;
  }
  if (de.form != 1 && de.form != 7 && de.form != 14 && de.form != 15) return;
  int idrec = de.idrec;
  READDIR(s, idrec, prec);
  std::vector<std::string> f;
  if (textFields(s, prec, f) != 0 || f.size() < 2) {
    readingError(s, prec, idrec, 402);
    return;
  }
  auto toInt = [](const std::string& t, int& v) {
    int st = 0;
    FLD2INT(t, v, st);
    return !t.empty() && st == 0;
  };
  int n = 0;
  if (!toInt(f[1], n)) {
    readingError(s, prec, idrec, 402);
    return;
  }
  if (n < 1) return;
  // The number the name will have once finish() appends it, counted from 1 because PARTNAME reads
  // GRPNAME[grp - 1].
  const int group = static_cast<int>(s.GRPNAME.size()) + 1;
  const size_t nf = f.size();
  std::string name;
  // Appends exactly one entry, named or not, so that the numbers written to the members keep
  // matching the table's positions.
  auto finish = [&] {
    if (static_cast<int>(s.GRPNAME.size()) >= MAXGRPNAME) {
      s.log(Rec() << "MORE THAN " << MAXGRPNAME << " GROUPS: GROUP AT D RECORD " << idrec << " HAS NO PART NAME");
      return;
    }
    if (name.empty()) {
      char b[16];
      // The remainder keeps the default name at eight characters: group 7 is "G402N007" and group
      // 1007 gets the same name.
      std::snprintf(b, sizeof b, "G402N%03d", group % 1000);
      name = b;
    }
    s.GRPNAME.push_back(name);
  };
  size_t k = 2;
  for (; k < nf && k < 2 + static_cast<size_t>(n); ++k) {
    int m = 0;
    if (f[k].empty()) {
      readingError(s, prec, idrec, 402);
      return;
    }
    if (!toInt(f[k], m) || m < 1) continue;
    IdxRec idx{};
    if (!s.sc5.read(m, &idx)) continue;
    if (idx.type == 0 && idx.prec > 0) {
      // A member made the null entity: whatever the group held there is gone.
      s.leftOutNames.beginEntity();
      ++s.entitiesLeftOut;
      s.log(Rec() << "LEFT OUT: ENTITY OF D RECORD " << m << ", MEMBER OF THE GROUP (TYPE 402) AT D RECORD " << idrec
                  << ": IT IS THE NULL ENTITY");
      continue;
    }
    // An entity that belongs to several groups ends up with the number of the one registered last.
    idx.grp = group;
    s.sc5.write(m, &idx);
  }
  int nv = 0, np = 0;
  if (k >= nf || !toInt(f[k], nv) || nv < 0) return finish();
  // Steps over the first list of pointers to the count of the second. With two members, f[4] holds
  // nv; if that is 1, f[5] is skipped, np is in f[6] and the property pointers start at f[7].
  k += 1 + static_cast<size_t>(nv);
  if (k >= nf || !toInt(f[k], np) || np <= 0) return finish();
  for (size_t j = k + 1; j < nf && j <= k + static_cast<size_t>(np); ++j) {
    int ptr = 0;
    if (!toInt(f[j], ptr)) break;
    IdxRec idx{};
    if (ptr < 1 || !s.sc5.read(ptr, &idx) || idx.type != 406 || idx.prec < 1) continue;
    // The first property that yields a name wins; if none does, name is still empty and finish()
    // makes the default.
    if (NAME406(s, idx.prec, name)) break;
  }
  finish();
}

}  // namespace translators
