#include "IgesSections.h"

#include "IgesState.h"

#include <algorithm>
#include <set>
#include <string>

namespace translators {

namespace {

const char kLetters[] = "SGDP";
const char* const kNames[] = {"START", "GLOBAL", "DIRECTORY", "PARAMETER"};

int indexOf(char section) {
  const char upper = section >= 'a' && section <= 'z' ? static_cast<char>(section - 'a' + 'A') : section;
  for (int i = 0; i < 4; ++i)
    if (kLetters[i] == upper) return i;
  return -1;
}

// Entities whose loss loses geometry the translator reads: curves, surfaces,
// topology, matrices and subfigures, and an associativity that makes planes
// one plane with holes (402 of form 9; form -1: not known, where the file
// holds planes). Other groups name parts only; colours, properties,
// annotation and the null entity carry no geometry.
bool carriesGeometry(int type, int form, bool planes) {
  if (type == 402) return form == 9 || (form < 0 && planes);
  return (type >= 100 && type < 200) || (type >= 500 && type < 600) || type == 124 || type == 308 || type == 408;
}

// A count of the columns of the terminate record: a letter and seven digits.
int countIn(const char* columns, char letter) {
  if (columns[0] != letter) return -1;
  int v = 0;
  bool digits = false;
  for (int c = 1; c < 8; ++c) {
    const char ch = columns[c];
    if (ch == ' ' && !digits) continue;
    if (ch < '0' || ch > '9') return -1;
    digits = true;
    v = v * 10 + (ch - '0');
  }
  return digits ? v : -1;
}

std::string str(int v) { return std::to_string(v); }

}  // namespace

int IgesSections::Missing::total() const {
  int n = unnamed;
  for (const auto& r : runs) n += r[1] - r[0] + 1;
  return n;
}

bool IgesSections::namedWithoutData(int type, int form) {
  if (type == 402) return form == 9;
  return (type >= 100 && type < 200) || (type >= 500 && type < 600) || type == 308 || type == 408;
}

void IgesSections::line(const char* columns80) {
  if (terminated_) return;
  if (columns80[72] == 'T') {
    terminated_ = true;
    for (int i = 0; i < 4; ++i) sec_[static_cast<size_t>(i)].counted = countIn(columns80 + 8 * i, kLetters[i]);
    return;
  }
  const int i = indexOf(columns80[72]);
  if (i < 0) return;
  Section& sec = sec_[static_cast<size_t>(i)];
  ++sec.lines;
  int seq = 0;
  bool readable = true;
  for (int c = 73; c < 80; ++c) {
    const char ch = columns80[c];
    if (ch >= '0' && ch <= '9') seq = seq * 10 + (ch - '0');
    else if (ch != ' ') readable = false;
  }
  if (!readable || seq <= 0) sec.numbered = false;
  else sec.seqs.push_back(seq);
}

void IgesSections::entry(int de, int type, int form, int prec, int count) {
  entries_.push_back({de, type, form, prec, std::max(count, 1)});
  if (type == 108) planes_ = true;
}

void IgesSections::parameterData(int prec, int de, int type) { data_.push_back({prec, de, type}); }

bool IgesSections::canLack(const Section& sec) { return sec.counted < 0 || sec.counted > sec.lines; }

IgesSections::Missing IgesSections::missing(const Section& sec) const {
  Missing m;
  if (!sec.numbered) {
    if (sec.counted > sec.lines) m.unnamed = sec.counted - sec.lines;
    return m;
  }
  std::vector<int> seqs = sec.seqs;
  std::sort(seqs.begin(), seqs.end());
  seqs.erase(std::unique(seqs.begin(), seqs.end()), seqs.end());
  const int last = std::max(sec.counted, seqs.empty() ? 0 : seqs.back());
  int prev = 0;
  for (const int v : seqs) {
    if (v > prev + 1) m.runs.push_back({prev + 1, v - 1});
    prev = v;
  }
  if (last > prev) m.runs.push_back({prev + 1, last});
  return m;
}

void IgesSections::judge(IgesState& s) const {
  for (int i = 0; i < 4; ++i) {
    const Section& sec = sec_[static_cast<size_t>(i)];
    const Missing numbers = missing(sec);
    const Missing m = canLack(sec) ? numbers : Missing{};
    bool lost = false;
    if (i == 2) lost = judgeDirectory(s, m);
    if (i == 3) lost = judgeParameters(s, m, canLack(sec_[2]) && missing(sec_[2]).total() > 0);
    const bool miscounted = sec.counted >= 0 && sec.counted != sec.lines;
    if (!lost && (miscounted || numbers.total() > 0)) note(s, kNames[i], sec, numbers);
  }
}

bool IgesSections::judgeDirectory(IgesState& s, const Missing& m) const {
  const int before = s.entitiesLeftOut;
  std::vector<int> des, precs;
  for (const Entry& e : entries_) {
    des.push_back(e.de);
    precs.push_back(e.prec);
  }
  std::sort(des.begin(), des.end());
  std::sort(precs.begin(), precs.end());
  auto has = [](const std::vector<int>& v, int x) { return std::binary_search(v.begin(), v.end(), x); };
  // Parameter data that no entry points to and whose entry is not in the file:
  // the entry is missing, its data names the entity.
  std::vector<int> named;
  std::set<int> once;
  for (const Data& d : data_) {
    // An entity whose data was read in pieces is named once.
    if (d.de <= 0 || has(des, d.de) || has(precs, d.prec) || !once.insert(d.de).second) continue;
    named.push_back(d.de);
    if (!carriesGeometry(d.type, -1, planes_)) continue;
    s.leftOutNames.beginEntity();
    ++s.entitiesLeftOut;
    s.log("LEFT OUT: ENTITY OF TYPE " + str(d.type) + ", D RECORD " + str(d.de) +
          " (ITS DIRECTORY ENTRY IS MISSING FROM THE FILE)");
  }
  std::sort(named.begin(), named.end());
  for (const auto& r : m.runs) {
    // Entries of the run whose parameter data is missing too.
    const int first = r[0] % 2 == 1 ? r[0] : r[0] - 1, last = r[1] % 2 == 1 ? r[1] : r[1] - 1;
    const auto lo = std::lower_bound(named.begin(), named.end(), first);
    const auto hi = std::upper_bound(named.begin(), named.end(), last);
    const int n = (last - first) / 2 + 1 - static_cast<int>(hi - lo);
    if (n <= 0) continue;
    s.leftOutNames.beginEntity();
    s.entitiesLeftOut += n;
    s.log("LEFT OUT: " + str(n) + (n == 1 ? " ENTITY" : " ENTITIES") + " OF D RECORDS " + str(r[0]) + " TO " +
          str(r[1]) + " (THEIR DIRECTORY LINES ARE MISSING FROM THE FILE)");
  }
  if (m.unnamed > 0) {
    const int n = (m.unnamed + 1) / 2;
    s.leftOutNames.beginEntity();
    s.entitiesLeftOut += n;
    s.log("LEFT OUT: " + str(n) + (n == 1 ? " ENTITY" : " ENTITIES") + " (" + str(m.unnamed) +
          " DIRECTORY LINES MISSING FROM THE FILE: THE TERMINATE RECORD COUNTS " + str(sec_[2].counted) +
          ", THE FILE HOLDS " + str(sec_[2].lines) + ")");
  }
  return s.entitiesLeftOut > before;
}

bool IgesSections::judgeParameters(IgesState& s, const Missing& m, bool entriesMissing) const {
  bool lost = false;
  std::vector<Entry> byPrec = entries_;
  std::sort(byPrec.begin(), byPrec.end(), [](const Entry& a, const Entry& b) { return a.prec < b.prec; });
  // The runs are in order and apart: those an entity's lines meet begin with
  // the first that ends at or after its first line.
  const auto firstRun = [&m](long long p) {
    return std::lower_bound(m.runs.begin(), m.runs.end(), p,
                            [](const std::array<int, 2>& r, long long v) { return r[1] < v; });
  };
  std::vector<long long> covered(m.runs.size(), 0), reach(m.runs.size());
  for (size_t k = 0; k < m.runs.size(); ++k) reach[k] = m.runs[k][0] - 1LL;
  for (const Entry& e : byPrec) {
    const long long last = static_cast<long long>(e.prec) + e.count - 1;
    const auto first = firstRun(e.prec);
    long long gone = 0;
    for (auto it = first; it != m.runs.end() && (*it)[0] <= last; ++it) {
      const size_t k = static_cast<size_t>(it - m.runs.begin());
      const long long a = std::max<long long>(e.prec, (*it)[0]), b = std::min<long long>(last, (*it)[1]);
      gone += b - a + 1;
      // Lines that entries share are counted once (the entries come in order of their first line).
      if (b > reach[k]) {
        covered[k] += b - std::max(a, reach[k] + 1) + 1;
        reach[k] = b;
      }
    }
    if (gone == 0 || !carriesGeometry(e.type, e.form, planes_)) continue;
    lost = true;
    // The first pass names an entity whose data never came itself.
    if (namedWithoutData(e.type, e.form) && first != m.runs.end() && (*first)[0] <= e.prec) continue;
    s.leftOutNames.beginEntity();
    ++s.entitiesLeftOut;
    s.log("LEFT OUT: ENTITY OF TYPE " + str(e.type) + ", D RECORD " + str(e.de) + " (" + std::to_string(gone) +
          " OF ITS " + str(e.count) + " PARAMETER LINES ARE MISSING FROM THE FILE)");
  }
  for (size_t k = 0; k < m.runs.size(); ++k) {
    const auto& r = m.runs[k];
    if (r[1] - r[0] + 1LL - covered[k] <= 0) continue;
    lost = true;
    // Lines no entry points to belong to the entries the directory lacks.
    if (entriesMissing) continue;
    s.leftOutNames.beginEntity();
    ++s.entitiesLeftOut;
    s.log("LEFT OUT: WHAT P RECORDS " + str(r[0]) + " TO " + str(r[1]) +
          " HELD (THE LINES ARE MISSING FROM THE FILE AND NO DIRECTORY ENTRY POINTS TO THEM)");
  }
  if (m.unnamed > 0) {
    s.leftOutNames.beginEntity();
    ++s.entitiesLeftOut;
    s.log("LEFT OUT: WHAT " + str(m.unnamed) + " PARAMETER LINES HELD (MISSING FROM THE FILE: THE TERMINATE RECORD COUNTS " +
          str(sec_[3].counted) + ", THE FILE HOLDS " + str(sec_[3].lines) + ")");
    lost = true;
  }
  return lost;
}

void IgesSections::note(IgesState& s, const std::string& name, const Section& sec, const Missing& m) const {
  ++s.sectionsMiscounted;
  std::string r = "NOTE: THE " + name + " SECTION HOLDS " + str(sec.lines) + " LINES";
  if (sec.counted >= 0) r += ", ITS TERMINATE RECORD COUNTS " + str(sec.counted);
  if (!m.runs.empty()) r += ", " + str(m.total()) + " SEQUENCE NUMBERS NOT IN THE FILE";
  const bool holdsGeometry = name == kNames[2] || name == kNames[3];
  r += holdsGeometry ? ": NO GEOMETRY IS MISSING" : ": THE SECTION HOLDS NO GEOMETRY";
  s.log(r);
}

}  // namespace translators
