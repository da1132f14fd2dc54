/*
 * Builds fixed-format IGES text from lists of entities, runs the translator on files and parses
 * its LIN output back into values a test can compare. IgesBuilder collects entities and text()
 * lays them out in 80-column records; appendEntities splices more into a finished text using the
 * same columns. translate() hands a file to the translator and gathers its messages and output
 * files through readLin and slurp, while firstSurf parses one surface that Surf::at then
 * evaluates. Tests of single routines skip the translator: they call openWorkFiles first, because
 * storeLines and putEntity write through the files it opens.
 */
#include "IgesTestUtil.h"

#include "BSplineBasis.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace igestest {

Entity dependent(int type, const std::string& params) {
  Entity e;
  e.type = type;
  e.params = params;
  e.subord = 1;
  return e;
}

int IgesBuilder::add(const Entity& e) {
  entities_.push_back(e);
  // An entity takes two D records, so its number is that of its first record: the third entity
  // gives 3 * 2 - 1 = 5. text() writes the entities in this same order, which keeps the returned
  // numbers valid as pointers.
  return static_cast<int>(entities_.size()) * 2 - 1;
}

namespace {

// A value of more than eight characters widens the field and shifts every column after it.
std::string field8(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%8d", v);
  return b;
}

std::string sectionLine(const std::string& data, char letter, int seq) {
  std::string l = data;
  // Padding or cutting to 72 puts the section letter in column 73, where sectionLines looks for
  // it; the sequence number then ends in column 80.
  l.resize(72, ' ');
  char b[16];
  std::snprintf(b, sizeof b, "%c%7d", letter, seq);
  return l + b + "\n";
}

}  // namespace

std::string IgesBuilder::text() const {
  std::string out;
  out += sectionLine("Drevanto test fixture", 'S', 1);
  out += sectionLine("1H,,1H;,4HTEST,8Htest.igs,4HTEST,4HTEST,32,38,6,308,15,4HTEST,1.,2,2HMM,1,1.;",
                     'G', 1);
  // Parameter lines first, to know the pointers and line counts.
  std::vector<int> pstart, pcount;
  // Held back until the D section is out, since the file wants D before P.
  std::string psec;
  int pseq = 1;
  for (size_t i = 0; i < entities_.size(); ++i) {
    const Entity& e = entities_[i];
    std::string data = std::to_string(e.type);
    if (!e.params.empty()) data += "," + e.params;
    data += ";";
    pstart.push_back(pseq);
    int n = 0;
    // Records break after a delimiter, so that no number is split (other
    // readers take a record's end as the end of a field).
    for (size_t at = 0, len = 0; at < data.size(); at += len) {
      len = std::min<size_t>(64, data.size() - at);
      if (at + len < data.size()) {
        // Searches backwards from the record's last column. With "...,12" at the end and "5" next,
        // the cut falls after the comma and 125 opens the next record. The cut >= at test rejects
        // a delimiter of an earlier record; without one in this record all 64 columns are used.
        const size_t cut = data.find_last_of(",;", at + len - 1);
        if (cut != std::string::npos && cut >= at) len = cut + 1 - at;
      }
      std::string chunk = data.substr(at, len);
      chunk.resize(64, ' ');
      // Columns 65 to 72 of a P record point back to the owning entity's DE number, 5 for i = 2.
      psec += sectionLine(chunk + field8(static_cast<int>(2 * i + 1)), 'P', pseq++);
      ++n;
    }
    pcount.push_back(n);
  }
  int dseq = 1;
  for (size_t i = 0; i < entities_.size(); ++i) {
    const Entity& e = entities_[i];
    char status[16];
    // Four two-digit switches in columns 65 to 72; appendEntities relies on the subordinate switch
    // being the second pair.
    std::snprintf(status, sizeof status, "%02d%02d%02d00", e.blank, e.subord, e.use);
    std::string l1 = field8(e.type) + field8(pstart[i]) + field8(0) + field8(0) + field8(0) +
                     field8(e.view) + field8(e.xform) + field8(0) + status;
    out += sectionLine(l1, 'D', dseq++);
    std::string l2 = field8(e.type) + field8(0) + field8(e.colour) + field8(pcount[i]) + field8(e.form) +
                     std::string(8, ' ') + std::string(8, ' ') + std::string(8, ' ') + field8(0);
    out += sectionLine(l2, 'D', dseq++);
  }
  out += psec;
  char t[64];
  // Both counters stand one past the last record written: two entities leave dseq at 5, for 4 D
  // records.
  std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", 1, 1, dseq - 1, pseq - 1);
  out += sectionLine(t, 'T', 1);
  return out;
}

// Children are added before their parents, because a parent's parameters hold the DE numbers that
// add() returns: vertex list (502), curves, edge list (504), loop (508) and last the face (510).
int brepRectangleFace(IgesBuilder& b, double w, double h, int badTerminate, EdgeCurves kind) {
  const int loc = b.add(dependent(116, "0.,0.,0.")), nrm = b.add(dependent(123, "0.,0.,1."));
  const int plane = b.add(dependent(190, std::to_string(loc) + "," + std::to_string(nrm)));
  // Corners run counterclockwise seen from +z, matching the plane's normal, and edge i goes from
  // corner i to the next one.
  const double V[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::string vertices = "4";
  char p[128];
  for (const auto& v : V) {
    // %g keeps six significant digits. Vertices and curve ends are printed with the same format,
    // so they still agree when w or h gets rounded.
    std::snprintf(p, sizeof p, ",%g,%g,0.", v[0], v[1]);
    vertices += p;
  }
  const std::string vl = std::to_string(b.add(dependent(502, vertices)));
  std::string edges = "4", loop = "4";
  for (int i = 0; i < 4; ++i) {
    const double* a = V[i];
    const double* c = V[(i + 1) % 4];
    int curve = 0;
    if (kind == EdgeCurves::EmptyRangeSplines) {
      // The last two zeros are the start and end parameter. Both sit on the upper knot, where the
      // curve is at its end point c, so evaluating over this range alone never reaches a.
      std::snprintf(p, sizeof p, "1,1,0,0,1,0,-1.,-1.,0.,0.,1.,1.,%g,%g,0.,%g,%g,0.,0.,0.", a[0], a[1], c[0], c[1]);
      curve = b.add(dependent(126, p));
    } else if (kind == EdgeCurves::TurnedHalves) {
      const double m[2] = {(a[0] + c[0]) / 2, (a[1] + c[1]) / 2};
      std::snprintf(p, sizeof p, "%g,%g,0.,%g,%g,0.", a[0], a[1], m[0], m[1]);
      const int first = b.add(dependent(110, p));
      // Runs from c back to the midpoint, so the halves meet end to end: an edge from (0,0) to
      // (10,0) gives (0,0)-(5,0) and (10,0)-(5,0).
      std::snprintf(p, sizeof p, "%g,%g,0.,%g,%g,0.", c[0], c[1], m[0], m[1]);
      const int second = b.add(dependent(110, p));
      curve = b.add(dependent(102, "2," + std::to_string(first) + "," + std::to_string(second)));
    } else if (kind == EdgeCurves::NestedPoints && i == 2) {
      std::snprintf(p, sizeof p, "2,1,%g,%g,0.", c[0], c[1]);
      int inner = b.add(dependent(106, p));
      for (int level = 0; level < 6; ++level) {
        std::string members = "1000";
        // Repeating one DE number keeps the file small, 1000 pointers a level, while the reads of
        // a full walk multiply by 1000 at each level.
        for (int k = 0; k < 1000; ++k) members += "," + std::to_string(inner);
        inner = b.add(dependent(102, members));
      }
      std::snprintf(p, sizeof p, "%g,%g,0.,%g,%g,0.", a[0], a[1], c[0], c[1]);
      const int line = b.add(dependent(110, p));
      curve = b.add(dependent(102, "2," + std::to_string(line) + "," + std::to_string(inner)));
    } else {
      std::snprintf(p, sizeof p, "%g,%g,0.,%g,%g,0.", a[0], a[1], c[0], c[1]);
      curve = b.add(dependent(110, p));
    }
    // Vertex indices count from 1, and the modulo closes the ring: the last edge, i = 3, ends at
    // vertex 1.
    const int tv = i == 2 && badTerminate > 0 ? badTerminate : (i + 1) % 4 + 1;
    edges += "," + std::to_string(curve) + "," + vl + "," + std::to_string(i + 1) + "," + vl + "," + std::to_string(tv);
  }
  const int el = b.add(dependent(504, edges));
  // Each edge use names the edge list and a 1-based index into it; the 1 keeps the edge's own
  // direction and the final 0 says that no parameter curves follow.
  for (int i = 0; i < 4; ++i) loop += ",0," + std::to_string(el) + "," + std::to_string(i + 1) + ",1,0";
  const int lp = b.add(dependent(508, loop));
  return b.add(dependent(510, std::to_string(plane) + ",1,1," + std::to_string(lp)));
}

namespace {

std::vector<std::string> sectionLines(const std::string& iges, char letter) {
  std::vector<std::string> out;
  std::istringstream in(iges);
  for (std::string l; std::getline(in, l);) {
    // Drops the carriage return of CRLF text, so that the records rebuilt by appendEntities end in
    // a plain newline.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() >= 73 && l[72] == letter) out.push_back(l.substr(0, 80));
  }
  return out;
}

}  // namespace

int nextDe(const std::string& iges) { return static_cast<int>(sectionLines(iges, 'D').size()) + 1; }

// Splits the text into its sections, extends D and P at their ends and joins everything again. Old
// records keep their places, so the pointers in them stay valid; only the T record is made anew
// from the new counts.
std::string appendEntities(const std::string& iges, const std::vector<Entity>& add, const std::vector<int>& dependent) {
  std::vector<std::string> d = sectionLines(iges, 'D'), p = sectionLines(iges, 'P');
  for (const int de : dependent) {
    // D records are stored from index 0, so de - 1 is the entity's first record; a number outside
    // the section makes at() throw.
    std::string& l = d.at(static_cast<size_t>(de - 1));
    // Offset 66 is column 67, the second pair of the status field.
    l.replace(66, 2, "01");
  }
  for (const Entity& e : add) {
    const int de = static_cast<int>(d.size()) + 1;
    const std::string data = std::to_string(e.type) + "," + e.params + ";";
    const int start = static_cast<int>(p.size()) + 1;
    int n = 0;
    for (size_t at = 0; at < data.size(); at += 64, ++n) {
      std::string chunk = data.substr(at, 64);
      chunk.resize(64, ' ');
      // The cut to 80 removes the newline of sectionLine, as the joining loop adds one to every
      // record.
      p.push_back(sectionLine(chunk + field8(de), 'P', static_cast<int>(p.size()) + 1).substr(0, 80));
    }
    char status[16];
    std::snprintf(status, sizeof status, "%02d%02d%02d00", e.blank, e.subord, e.use);
    d.push_back(sectionLine(field8(e.type) + field8(start) + field8(0) + field8(0) + field8(0) + field8(e.view) +
                                field8(e.xform) + field8(0) + status,
                            'D', de)
                    .substr(0, 80));
    d.push_back(sectionLine(field8(e.type) + field8(0) + field8(e.colour) + field8(n) + field8(e.form) +
                                std::string(24, ' ') + field8(0),
                            'D', de + 1)
                    .substr(0, 80));
  }
  std::string out;
  std::vector<std::string> s = sectionLines(iges, 'S'), g = sectionLines(iges, 'G');
  for (const auto* sec : {&s, &g, &d, &p})
    for (const auto& l : *sec) out += l + "\n";
  char t[64];
  std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", static_cast<int>(s.size()), static_cast<int>(g.size()),
                static_cast<int>(d.size()), static_cast<int>(p.size()));
  out += sectionLine(t, 'T', 1);
  return out;
}

void IgesBuilder::write(const std::filesystem::path& file) const {
  // The temporary stream is closed at the end of the statement, so the file is complete when write
  // returns.
  std::ofstream(file, std::ios::binary) << text();
}

// Returns with found false when there is no SURF group or its values run out early. The counts
// stand two records below the SURF record.
Surf firstSurf(const std::string& lin) {
  std::istringstream in(lin);
  std::vector<std::string> ls;
  for (std::string l; std::getline(in, l);) ls.push_back(l);
  Surf s;
  size_t i = 0;
  while (i < ls.size() && ls[i].rfind("SURF", 0) != 0) ++i;
  if (i + 2 >= ls.size()) return s;
  std::istringstream k(ls[i + 2]);
  k >> s.K1 >> s.K2 >> s.M1 >> s.M2 >> s.kind;
  size_t at = i + 3;
  // Takes whole records until count values are in, so each group must start on a new record.
  // Overshooting the count fails as well.
  auto values = [&](int count, std::vector<double>& out) {
    while (static_cast<int>(out.size()) < count && at < ls.size()) {
      std::istringstream r(ls[at++]);
      for (double x; r >> x;) out.push_back(x);
    }
    return static_cast<int>(out.size()) == count;
  };
  const int n = (s.K1 + 1) * (s.K2 + 1);
  // A knot vector has (K + 1) + (M + 1) values: K1 = 3 with M1 = 3 needs 8.
  if (!values(s.K1 + s.M1 + 2, s.S) || !values(s.K2 + s.M2 + 2, s.T)) return s;
  if (s.kind > 10 && !values(n, s.W)) return s;
  for (int c = 0; c < n && at < ls.size(); ++c, ++at) {
    Point p{};
    // Coordinates are cut by column, not by blanks; a record too short for three fields throws.
    for (size_t q = 0; q < 3; ++q) p[q] = std::stod(ls[at].substr(20 * q, 20));
    s.P.push_back(p);
  }
  std::vector<double> range;
  s.found = static_cast<int>(s.P.size()) == n && values(4, range);
  if (s.found) s.U0 = range[0], s.U1 = range[1], s.V0 = range[2], s.V1 = range[3];
  return s;
}

// Sums the control points under the basis functions that act at (u, v), each times its weight, and
// divides by the summed factors. Needs a surface with found set, as the arrays are indexed
// unchecked.
Point Surf::at(double u, double v) const {
  std::vector<float> su(S.begin(), S.end()), tv(T.begin(), T.end());
  std::vector<double> Nu(static_cast<size_t>(M1 + 2)), Nv(static_cast<size_t>(M2 + 2));
  int iu = 0, iv = 0;
  kestor::clampedBasis(u, M1, K1 + 1, su.data(), &iu, Nu.data());
  kestor::clampedBasis(v, M2, K2 + 1, tv.data(), &iv, Nv.data());
  Point p{0, 0, 0};
  double sum = 0;
  for (int b = 0; b <= M2; ++b)
    for (int a = 0; a <= M1; ++a) {
      // Points are stored with u running fastest: with K1 = 3, row 1 and column 2 give 1 * 4 + 2 =
      // 6.
      const size_t k = static_cast<size_t>((iv + b) * (K1 + 1) + iu + a);
      const double c = Nu[static_cast<size_t>(a)] * Nv[static_cast<size_t>(b)] * (W.empty() ? 1.0 : W[k]);
      sum += c;
      for (size_t q = 0; q < 3; ++q) p[q] += c * P[k][q];
    }
  for (double& x : p) x /= sum;
  return p;
}

// A missing file gives an empty string, the same as an empty file.
std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

LinFile readLin(const std::filesystem::path& file) {
  LinFile lf;
  std::ifstream in(file);
  if (!in) return lf;
  std::string line;
  if (!std::getline(in, lf.header)) return lf;
  std::string part;
  // A PART record applies to all LINE records up to the next PART. Any other record of 60 or more
  // columns is taken as a point of the latest LINE, whatever group it stands in.
  while (std::getline(in, line)) {
    if (line.rfind("PART ", 0) == 0) {
      part = line.substr(5);
      lf.parts.push_back(part);
    } else if (line.rfind("LINE", 0) == 0) {
      LinLine l;
      l.id = std::stoi(line.substr(4));
      l.part = part;
      lf.lines.push_back(l);
    } else if (!lf.lines.empty() && line.size() >= 60) {
      std::array<double, 3> p{};
      for (int k = 0; k < 3; ++k) p[k] = std::stod(line.substr(static_cast<size_t>(20 * k), 20));
      lf.lines.back().pts.push_back(p);
    }
  }
  lf.ok = true;
  return lf;
}

void openWorkFiles(translators::IgesState& s, const ScratchDir& dir) {
  using namespace translators;
  s.workDir = dir.path();
  // The record lengths must match the structs that putEntity writes to the same files.
  s.sc2.open(dir / "iges.sc2", sizeof(DeRec));
  s.sc3.open(dir / "iges.sc3", sizeof(DataRec));
  s.sc5.open(dir / "iges.sc5", sizeof(IdxRec));
  s.sc7.open(dir / "iges.sc7", sizeof(LinkRec));
  s.sc8.open(dir / "iges.sc8", IgesState::SC8REC);
  s.msg = std::fopen((dir / "trans.msg").c_str(), "w");
  s.lin = std::fopen((dir / "out.lin").c_str(), "w");
}

void closeWorkFiles(translators::IgesState& s) {
  if (s.msg != nullptr) std::fclose(s.msg);
  if (s.lin != nullptr) std::fclose(s.lin);
  // Clearing the pointers lets a second call pass without closing a stream twice. The sc files are
  // not closed here.
  s.msg = s.lin = nullptr;
}

void storeLines(translators::IgesState& s, int first, const std::vector<std::string>& lines,
                translators::IgesLine& line) {
  int rec = first;
  for (const auto& text : lines) {
    translators::IgesLine l = translators::blankLine();
    for (size_t i = 0; i < text.size() && i < 80; ++i) l[i] = text[i];
    s.putLine(rec++, l);
    // rec has already moved on, so rec - 1 is the record just written. With no lines at all, line
    // stays as it was.
    if (rec - 1 == first) line = l;
  }
}

// Links the records both ways: index record de holds prec, and directory record prec holds de.
// Parameter data takes one record per 64 characters from prec on, so 130 characters fill prec to
// prec + 2 and the next entity must start after that.
void putEntity(translators::IgesState& s, int de, int prec, int type, const std::string& params) {
  using namespace translators;
  const IdxRec idx{prec, type, 0};
  const DeRec rec{de, 0, 0, 0, 0, 0, 1, 0};
  s.sc5.write(de, &idx);
  s.sc2.write(prec, &rec);
  IgesLine line;
  const std::string data = std::to_string(type) + "," + params + ";";
  std::vector<std::string> lines;
  for (size_t at = 0; at < data.size(); at += 64) lines.push_back(data.substr(at, 64));
  storeLines(s, prec, lines, line);
}

bool Result::msgHas(const std::string& text) const {
  for (const auto& m : msgs)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

// The callbacks and the summary pointer refer to r, so env must not outlive this call. Failure is
// only reported in IFAIL and IERR; the output files are read back in either case.
Result translate(const ScratchDir& dir, const std::filesystem::path& iges) {
  Result r;
  translators::IgesEnv env;
  env.workDir = dir.path();
  env.msgout = [&r](std::string_view m) { r.msgs.emplace_back(m); };
  env.conout = [&r](std::string_view m) { r.console.emplace_back(m); };
  env.summary = &r.summary;
  translators::IGESTRAN(r.IFAIL, r.IERR, iges, dir / "out.lin", env);
  r.lin = readLin(dir / "out.lin");
  r.trans = slurp(dir / "trans.msg");
  return r;
}

}  // namespace igestest
