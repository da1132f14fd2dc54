#include "base/ReadLin.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BSplinePatch.h"
#include "BSplineRules.h"
#include "BoundaryCheck.h"
#include "EditFormat.h"
#include "LinFields.h"
#include "LinHeader.h"
#include "PassedOverRecords.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "base/RunLosses.h"
#include "base/SpanSpacing.h"

namespace pellum {

bool readRealField(const char* s, int w, double& out) {
  return kestor::readLinReal(std::string_view(s, static_cast<std::size_t>(w)), out);
}

bool readRealField(const char* s, int w, float& out) {
  double d;
  if (!readRealField(s, w, d)) return false;
  // Beyond a float a value is out of range all the same (kestor::linValueInRange).
  out = static_cast<float>(std::clamp(d, -double(FLT_MAX), double(FLT_MAX)));
  return true;
}

double parameterOrigin(const double* knots, int n) {
  if (n < 2) return 0.0;
  const double first = knots[0], span = knots[n - 1] - first;
  const float at = std::fabs(static_cast<float>(first));
  const double step = double(std::nextafter(at, FLT_MAX)) - double(at);
  return step > 1e-5 * std::fabs(span) ? first : 0.0;
}

bool readIntField(const char* s, int w, int& out) {
  long v = 0;
  int i = 0, sign = 1, digits = 0;
  bool started = false;
  for (; i < w; ++i) {
    char c = s[i];
    if (c == ' ' || c == '\t') continue;
    if (!started && (c == '+' || c == '-')) {
      sign = c == '-' ? -1 : 1;
      started = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    started = true;
    v = v * 10 + (c - '0');
    ++digits;
    if (v > INT_MAX) return false;
  }
  if (started && digits == 0) return false;
  out = static_cast<int>(sign * v);
  return true;
}

namespace {

constexpr int kRec = static_cast<int>(kestor::kLinRecordColumns);

bool inRange(const double* p, int n) {
  for (int k = 0; k < n; ++k)
    if (!kestor::linValueInRange(p[k])) return false;
  return true;
}

class LinReader {
 public:
  LinReader(Mesher& m, std::FILE* f, int source) : m_(m), f_(f), source_(source), boundaries_(m.nod.UNITF) {}
  void run();

 private:
  // One record, blank padded to 80 characters.  False at the end of the file.  A record
  // read closes the run of records passed over before it, unless it is passed over too.
  bool next() {
    if (havePending_) {
      havePending_ = false;
      return true;
    }
    std::string line;
    std::size_t length = 0;
    if (!f_ || !kestor::readLinRecord(f_, line, 4096, length)) {
      passedOver_.settle(kestor::LinNext::End, 0);
      return false;
    }
    if (recNo_ == 0) kestor::dropByteOrderMark(line);
    ++recNo_;
    std::memset(rec_, ' ', kRec);
    std::memcpy(rec_, line.data(), line.size() < kRec ? line.size() : kRec);
    rec_[kRec] = '\0';
    if (passedOver_.pending()) {
      double p[3];
      if (isPoint(p))
        passedOver_.settle(kestor::LinNext::Point, recNo_);
      else if (keywordIs("PART"))
        passedOver_.settle(kestor::LinNext::Part, recNo_);
      else if (keywordIs("LINE"))
        passedOver_.settle(kestor::LinNext::Line, recNo_);
      else if (keywordIs("SURF"))
        passedOver_.settle(kestor::LinNext::Surf, recNo_);
    }
    return true;
  }
  void pushBack() { havePending_ = true; }

  // The id after a keyword: the whole integer after it, whatever its width.
  int idAfterKeyword() const {
    int i = 4;
    while (i < kRec && (rec_[i] == ' ' || rec_[i] == '\t')) ++i;
    long v = 0;
    int sign = 1;
    if (i < kRec && (rec_[i] == '-' || rec_[i] == '+')) sign = rec_[i++] == '-' ? -1 : 1;
    int digits = 0;
    while (i < kRec && rec_[i] >= '0' && rec_[i] <= '9') {
      v = v * 10 + (rec_[i++] - '0');
      if (v > 2147483647L) return 0;
      ++digits;
    }
    return digits > 0 ? static_cast<int>(sign * v) : 0;
  }

  bool isPoint(float* p) const {
    int w = format_ == 2 ? 20 : 10;
    for (int k = 0; k < 3; ++k)
      if (!readRealField(rec_ + k * w, w, p[k])) return false;
    return true;
  }
  bool isPoint(double* p) const {
    int w = format_ == 2 ? 20 : 10;
    for (int k = 0; k < 3; ++k)
      if (!readRealField(rec_ + k * w, w, p[k])) return false;
    return true;
  }
  bool keywordIs(const char* kw) const { return std::memcmp(rec_, kw, 4) == 0; }

  void msg(const std::string& text) {
    MSGHOOK();
    MSGOUT(m_, text);
  }
  // A message over geometry the file leaves out (not a whole surface): named, and
  // counted among the run's losses.
  void lossMsg(const std::string& text) {
    msg(text);
    READ_LOST(m_, text);
  }
  // A limit that stops the reading: what follows is not read.
  void noteStop(const std::string& text) {
    READ_LOST(m_, "READING STOPPED AT RECORD " + std::to_string(recNo_) + ": " + text);
  }
  void stopMsg(const std::string& text) {
    msg(text);
    noteStop(text);
  }
  // A record that is no point and no PART, LINE or SURF record is passed over; its run
  // is judged after the file (kestor::PassedOverRecords), by what was read around it.
  void unknownRecord(const kestor::LinLineBefore& line) {
    std::string part;
    if (part_ > 0 && part_ <= m_.lin.NPART) {
      part.assign(m_.lin.PARTNM[part_].data(), 8);
      part.erase(part.find_last_not_of(' ') + 1);
    }
    passedOver_.add(recNo_, recordText(), std::string_view(rec_, kRec), format_ == 2 ? 20 : 10, line, part);
  }
  // Geometry read into a part whose PART record may be the blank outline's damaged (a
  // loss), or names the outline by the first eight characters of a longer name (a note):
  // said once, at its first LINE or SURF record.
  void tellPartName() {
    if (partToTell_.record == 0) return;
    if (partToTell_.kind == kestor::LinPartName::OutlineDamaged)
      lossMsg(kestor::describePartLikeTheOutline(partToTell_.record, partToTell_.text, partToTell_.part, true));
    else if (partToTell_.kind == kestor::LinPartName::PartNearOutline)
      READ_NOTE(m_, kestor::describePartNearOutline(partToTell_.record, partToTell_.text, partToTell_.part, true));
    else
      READ_NOTE(m_, kestor::describeOutlineNameCut(partToTell_.record, partToTell_.text, true));
    partToTell_ = {};
  }
  // Point records outside any model line or surface met since the last note.
  void noteStrayPoints() {
    if (strayPoints_ == 0) return;
    lossMsg(std::to_string(strayPoints_) + " POINT RECORDS OUTSIDE ANY LINE OR SURFACE PASSED OVER FROM RECORD " +
            std::to_string(strayFirst_));
    strayPoints_ = 0;
  }
  // The first 20 characters of the record, its trailing blanks cut.
  std::string recordText() const {
    std::string t(rec_, 20);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  void countItem() {
    ++nItems_;
    if (nItems_ % 200 == 0) progress();
  }
  void progress() {
    std::string t = kestor::fmtI(nItems_, 6);
    if (source_ == 1) {
      t += readSurface_ ? " LINES AND SURFACES TRANSLATED FROM IGES DATA"
                        : " LINES TRANSLATED FROM IGES DATA";
    } else {
      t += readSurface_ ? " LINES AND SURFACES READ" : " LINES READ";
    }
    MSGOUT(m_, t);
  }

  // Closes the model line being read: an empty one is dropped, one with points gets
  // its end and part.  A line of more than 3000 points keeps its first 3000.
  void closeLine() {
    LinMod& l = m_.lin;
    if (state_ == 2) {
      l.NLINE -= 1;
    } else if (state_ == 4) {
      int n = l.NPT - lineStart_;
      if (n > kMaxLinePoints) {
        lossMsg("MORE THAN " + kestor::fmtI(kMaxLinePoints, 5) + " POINTS ON LINE " + kestor::fmtI(nLineRec_, 5));
        l.NPT = lineStart_ + kMaxLinePoints;
      }
      l.LPTEND[l.NLINE] = l.NPT;
      l.LPTPART[l.NLINE] = part_;
    }
  }

  void onPart();
  void onLine();
  // What only the whole file shows (kestor::BoundaryCheck, kestor::PassedOverRecords): the
  // surfaces whose boundary lies off them, taken out again; the 3-D lines off their
  // curves, named; the surfaces whose line and curve part, named losses; the loops of the
  // others left open; the verdict on each run of records passed over.
  void judgeTheWhole();
  // A 3-D line named off its (u, v) curve takes the curve's points on the surface: the
  // mesh is made from the curve, and the boxes and orientation from the line.
  void followCurve(int ns, int line, const std::vector<kestor::Xyz3>& onCurve);
  // A loop meshed from its 3-D line: its (u, v) curve takes the line's points on the
  // surface, stored as the reader stores every (u, v) curve of the surface; false where
  // the boundary point table cannot hold them (the curve is kept).
  bool followLine(int ns, const kestor::BoundaryCheck::FollowedLine& line);
  // How a (u, v) curve's point (u, v, z as read) is stored: less the origin of the
  // surface's knots, on its pieces as spaced, a side split where it crosses a piece end
  // (`from`: the curve's point before it as stored, none for its first).
  static std::vector<P3> storedCurvePoints(const double origin[2], const SpanMap spacing[2], const double p[3],
                                           const std::array<double, 2>* from);
  // Takes the surface of SURF record `record` out of the table, named with the reason.
  void removeSurface(int record, const std::string& reason);
  // The surface of SURF record `record` in the table, 0 when there is none.
  int surfaceOfRecord(int record) const;
  // Surface numbers that two different surfaces of this file carry (the pieces into
  // which the preparation cuts a surface keep its number and its definition).
  void noteSharedNumbers();
  // Returns false when reading has to stop.
  bool onSurf();
  int READ_BSPL(int& status);
  // The surface's pieces spaced by their length (SpanSpacing.h): its knots and ranges
  // in the table from knotsAt on, the maps kept for its (u, v) loops.
  void spacePieces(int knotsAt, const std::vector<double> (&knots)[2], int nu, int nv, int pu, int pv);
  // Drops the surface being read; one of a meshed part is a surface the mesh lacks,
  // noted with the reason.
  void dropSurface(bool giveBack, const std::string& reason);

  Mesher& m_;
  std::FILE* f_;
  int source_;
  char rec_[kRec + 1] = {};
  bool havePending_ = false;
  int state_ = 0, part_ = 0, format_ = 0;
  int nItems_ = 0, nLineRec_ = 0, nSurfRec_ = 0;
  bool readSurface_ = false;
  bool lastWasNewPart_ = false;
  int lineStart_ = 0;
  int npart0_ = 0;
  int nsurf0_ = 0;  // surfaces stored before this call
  bool stopped_ = false;
  int recNo_ = 0;                          // records read so far
  int strayPoints_ = 0, strayFirst_ = 0;   // point records outside any line or surface
  std::string bsplReason_;                 // why READ_BSPL refused the surface
  kestor::PassedOverRecords passedOver_;   // the records passed over, judged after the file
  struct {
    int record = 0;
    kestor::LinPartName kind = kestor::LinPartName::Part;
    std::string text, part;
  } partToTell_;                           // the PART record in force, where its kind is said
  std::set<std::string> partsNearOutlineTold_;  // the parts named near the outline's, once said
  kestor::BoundaryCheck boundaries_;       // the boundaries of the surfaces of the mesh, told after the file
  kestor::BSplinePatch patch_;             // the surface being read, as the file gives it
  std::vector<std::vector<kestor::Xyz3>> rawLines_;  // and its boundary lines
  std::vector<int> surfRecord_;            // the SURF record count of each surface read by this call
  // Store counters at the start of the surface being read.
  int s0spari_ = 0, s0sparr_ = 0, s0cpt_ = 0, s0bpt_ = 0, s0bline_ = 0;
  // The (u, v) origin of the surface being read (parameterOrigin of its knots):
  // taken off its knots, its parameter ranges and its (u, v) boundary points.
  double origin_[2] = {0.0, 0.0};
  SpanMap spacing_[2];
  std::array<double, 2> sideFrom_{};  // the last (u, v) point of the curve being read, as read
  // Of each surface measured by its SURF record: its origin and spacing, for a curve the
  // judgement of the whole file has follow the 3-D line.
  struct CurveStore {
    double origin[2] = {0.0, 0.0};
    SpanMap spacing[2];
  };
  std::map<int, CurveStore> curveStores_;
};

void LinReader::onPart() {
  LinMod& l = m_.lin;
  if (lastWasNewPart_) {
    l.NPART -= 1;
    l.NPARTSEQ -= 1;
  }
  std::array<char, 8> name;
  std::memcpy(name.data(), rec_ + 5, 8);
  partToTell_ = {};
  const kestor::LinPartName kind = kestor::linPartName(std::string_view(rec_, kRec));
  std::string named(name.data(), 8);
  named.erase(named.find_last_not_of(' ') + 1);
  // A part named near the outline's is said once, whatever records select it again.
  if (kind == kestor::LinPartName::OutlineDamaged || kind == kestor::LinPartName::OutlineCut ||
      (kind == kestor::LinPartName::PartNearOutline && partsNearOutlineTold_.insert(named).second))
    partToTell_ = {recNo_, kind, recordText(), named};
  int found = 0;
  for (int p = npart0_ + 1; p <= l.NPART; ++p)
    if (l.PARTNM[p] == name) {
      found = p;
      break;
    }
  int prevPart = part_;
  bool created = false;
  if (found) {
    part_ = found;
  } else {
    if (l.NPART + 1 > l.MAXPART) {
      part_ = prevPart;
      closeLine();
      state_ = 1;
      stopMsg("NUMBER OF PARTS EXCEEDS LIMIT");
      stopped_ = true;
      return;
    }
    l.NPART += 1;
    l.PARTNM[l.NPART] = name;
    l.NPARTSEQ += 1;
    l.PARTSEQ[l.NPART] = l.NPARTSEQ;
    l.PARTMESH[l.NPART] =
        std::string_view(name.data(), 8) == kestor::kBlankOutlinePart ? 0 : 1;
    l.PARTX[l.NPART] = 0;
    part_ = l.NPART;
    created = true;
  }
  // The line being read belongs to the part that was current before this record.
  int newPart = part_;
  part_ = prevPart;
  closeLine();
  part_ = newPart;
  state_ = 1;
  lastWasNewPart_ = created;
}

void LinReader::onLine() {
  LinMod& l = m_.lin;
  if (state_ == 2) {
    nLineRec_ += 1;
    return;  // the empty line is reused
  }
  closeLine();
  nLineRec_ += 1;
  if (l.NLINE + 1 > l.MAXLINE) {
    state_ = 1;
    stopMsg("NUMBER OF LINES EXCEEDS LIMIT");
    stopped_ = true;
    return;
  }
  l.NLINE += 1;
  lineStart_ = l.NPT;
  countItem();
  state_ = 2;
}

void LinReader::judgeTheWhole() {
  passedOver_.settle(kestor::LinNext::End, 0);
  boundaries_.settle();
  for (const auto& off : boundaries_.offSurfaces()) {
    const std::string why = kestor::inCapitals(kestor::BoundaryCheck::whyOff(off));
    const bool boundary = off.shape == kestor::BoundaryCheck::OffSurface::Shape::Boundary;
    msg((boundary ? "BOUNDARY OF SURFACE" : "SURFACE") + kestor::fmtI(off.record, 6) + " " + why);
    removeSurface(off.record, (boundary ? "BOUNDARY " : "") + why);
  }
  for (const auto& note : boundaries_.lineNotes()) {
    const int ns = surfaceOfRecord(note.record);
    if (ns == 0) continue;
    READ_NOTE(m_, kestor::inCapitals(kestor::BoundaryCheck::whyNoted(note, "surface " + std::to_string(ns))));
    followCurve(ns, note.line, note.onCurve);
  }
  for (const auto& onto : boundaries_.linesOntoCurves())
    if (const int ns = surfaceOfRecord(onto.record); ns != 0) followCurve(ns, onto.line, onto.onCurve);
  for (const auto& followed : boundaries_.followedLines()) {
    const int ns = surfaceOfRecord(followed.record);
    if (ns != 0 && !followLine(ns, followed))
      lossMsg("BOUNDARY POINT TABLE FULL: (U,V) CURVE " + std::to_string(followed.curve) + " OF SURFACE " +
              std::to_string(ns) + " KEPT WHERE THE MESH WAS TO FOLLOW ITS BOUNDARY LINE");
  }
  // A surface whose 3-D line and (u,v) curve part with nothing telling that the line is
  // off: meshed from its curve, a loss to confirm.
  for (const auto& parted : boundaries_.parted()) {
    const int ns = surfaceOfRecord(parted.record);
    if (ns == 0) continue;
    lossMsg(kestor::inCapitals(kestor::BoundaryCheck::whyParted(parted, "surface " + std::to_string(ns))));
  }
  for (const auto& loop : boundaries_.openLoops()) {
    const int ns = surfaceOfRecord(loop.record);
    // A loop whose last points a run of records passed over may have held is told with them.
    if (ns == 0 || passedOver_.endsLine(loop.record, loop.line)) continue;
    lossMsg(kestor::inCapitals(kestor::BoundaryCheck::whyOpen(loop, "surface " + std::to_string(ns))));
  }
  for (const auto& v : passedOver_.judge([&](int record, int line) { return boundaries_.openGap(record, line); })) {
    const std::string text = kestor::PassedOverRecords::describe(v, true);
    if (v.lost)
      lossMsg(text);
    else
      READ_NOTE(m_, text);
  }
}

std::vector<P3> LinReader::storedCurvePoints(const double origin[2], const SpanMap spacing[2], const double p[3],
                                             const std::array<double, 2>* from) {
  const float z = static_cast<float>(p[2]);
  const bool spaced = !spacing[0].empty() || !spacing[1].empty();
  if (origin[0] == 0.0 && origin[1] == 0.0 && !spaced) return {{static_cast<float>(p[0]), static_cast<float>(p[1]), z}};
  // A spaced curve's side is split where it crosses a piece end (spaceSide).
  const std::array<double, 2> at{p[0] - origin[0], p[1] - origin[1]};
  std::vector<P3> points;
  for (const auto& q : spaceSide(spacing[0], spacing[1], from ? *from : at, at))
    points.push_back({static_cast<float>(q[0]), static_cast<float>(q[1]), z});
  return points;
}

bool LinReader::followLine(int ns, const kestor::BoundaryCheck::FollowedLine& followed) {
  const auto store = curveStores_.find(followed.record);
  if (store == curveStores_.end() || followed.uv.empty()) return true;
  LinMod& l = m_.lin;
  const int line = m_.srf.SURF[ns][8] + followed.curveLine - 1;
  if (followed.curveLine < 1 || followed.curveLine > m_.srf.SURF[ns][7] || line > l.NBLINE) return true;
  std::vector<P3> points;
  std::array<double, 2> from{};
  for (std::size_t i = 0; i < followed.uv.size(); ++i) {
    const double p[3] = {followed.uv[i][0], followed.uv[i][1], followed.uv[i][2]};
    const auto stored = storedCurvePoints(store->second.origin, store->second.spacing, p, i > 0 ? &from : nullptr);
    points.insert(points.end(), stored.begin(), stored.end());
    from = {p[0] - store->second.origin[0], p[1] - store->second.origin[1]};
  }
  // The points of the boundary lines after it move up or down the table by the difference.
  const int a = line <= 1 ? 1 : l.BLPT[line - 1] + 1, b = l.BLPT[line];
  const int shift = static_cast<int>(points.size()) - (b - a + 1);
  if (l.NBPT + shift > l.MAXBPT) return false;
  if (shift != 0 && b < l.NBPT)
    std::memmove(l.BPT.at(b + 1 + shift), l.BPT.at(b + 1), sizeof(P3) * static_cast<std::size_t>(l.NBPT - b));
  for (std::size_t i = 0; i < points.size(); ++i) l.BPT[a + static_cast<int>(i)] = points[i];
  for (int k = line; k <= l.NBLINE; ++k) l.BLPT[k] += shift;
  l.NBPT += shift;
  return true;
}

void LinReader::followCurve(int ns, int lineOfSurface, const std::vector<kestor::Xyz3>& onCurve) {
  if (onCurve.empty()) return;
  LinMod& l = m_.lin;
  const int line = m_.srf.SURF[ns][8] + lineOfSurface - 1;
  const int a = line <= 1 ? 1 : l.BLPT[line - 1] + 1, b = l.BLPT[line];
  if (b - a + 1 != static_cast<int>(onCurve.size())) return;
  const float f = m_.nod.UNITF;
  for (int p = a; p <= b; ++p) {
    const kestor::Xyz3& q = onCurve[static_cast<std::size_t>(p - a)];
    l.BPT[p] = {static_cast<float>(q[0]) * f, static_cast<float>(q[1]) * f, static_cast<float>(q[2]) * f};
  }
}

int LinReader::surfaceOfRecord(int record) const {
  for (std::size_t i = 0; i < surfRecord_.size(); ++i)
    if (surfRecord_[i] == record) return nsurf0_ + static_cast<int>(i) + 1;
  return 0;
}

void LinReader::removeSurface(int record, const std::string& reason) {
  SurfTab& s = m_.srf;
  const int ns = surfaceOfRecord(record);
  if (ns == 0) return;
  SURF_RECORD_LOST(m_, record, reason);
  // Its store entries stay, unused: the surfaces after it point into the store by index.
  for (int k = ns; k < s.NSURF; ++k) {
    s.SURF[k] = s.SURF[k + 1];
    s.SURF[k][1] -= 1;
  }
  s.SURF[s.NSURF] = {};
  s.NSURF -= 1;
  s.NSEQ -= 1;
  surfRecord_.erase(surfRecord_.begin() + (ns - nsurf0_ - 1));
}

void LinReader::dropSurface(bool giveBack, const std::string& reason) {
  SurfTab& s = m_.srf;
  if (part_ > 0 && part_ <= m_.lin.NPART && m_.lin.PARTMESH[part_] > 0) SURF_RECORD_LOST(m_, nSurfRec_, reason);
  s.NSURF -= 1;
  s.NSEQ -= 1;
  nItems_ -= 1;
  if (giveBack) {
    s.NSPARI = s0spari_;
    s.NSPARR = s0sparr_;
    s.NCPT = s0cpt_;
    m_.lin.NBPT = s0bpt_;
    m_.lin.NBLINE = s0bline_;
  }
}

namespace {

// The weights of a rational surface: all of one sign, none zero (kestor::weightSigns);
// all negative are stored negated, the same surface.
bool sameSignWeights(SurfTab& s, long long first, long long n) {
  const int signs = kestor::weightSigns(&s.SPARR[first], static_cast<std::size_t>(n));
  if (signs < 0)
    for (long long k = 0; k < n; ++k) s.SPARR[first + k] = -s.SPARR[first + k];
  return signs != 0;
}

}  // namespace

namespace {

// Whether surfaces a and b are one B-spline surface: counts, knots, weights and control
// points alike (the ranges of pieces of one surface may differ).
bool sameDefinition(const SurfTab& s, int a, int b) {
  const int ia = s.SURF[a][4], ib = s.SURF[b][4];
  if (s.SURF[a][3] != 1 || s.SURF[b][3] != 1 || ia < 1 || ib < 1) return s.SURF[a][3] == s.SURF[b][3];
  for (int k = 0; k < 5; ++k)
    if (s.SPARI[ia + k] != s.SPARI[ib + k]) return false;
  const int k1 = s.SPARI[ia], k2 = s.SPARI[ia + 1], m1 = s.SPARI[ia + 2], m2 = s.SPARI[ia + 3];
  const long long ncp = static_cast<long long>(k1 + 1) * (k2 + 1);
  const long long reals = k1 + m1 + 2 + k2 + m2 + 2 + (s.SPARI[ia + 4] > 10 ? ncp : 0);
  for (long long k = 0; k < reals; ++k)
    if (s.SPARR[s.SURF[a][5] + k] != s.SPARR[s.SURF[b][5] + k]) return false;
  for (long long k = 0; k < ncp; ++k)
    if (s.CPT[s.SURF[a][6] + k] != s.CPT[s.SURF[b][6] + k]) return false;
  return true;
}

}  // namespace

void LinReader::noteSharedNumbers() {
  const SurfTab& s = m_.srf;
  for (int b = nsurf0_ + 1; b <= s.NSURF; ++b) {
    const int id = s.SURF[b][11];
    if (id == 0) continue;
    for (int a = nsurf0_ + 1; a < b; ++a) {
      if (s.SURF[a][11] != id) continue;
      if (!sameDefinition(s, a, b)) {
        const auto record = [&](int ns) {
          const std::size_t k = static_cast<std::size_t>(ns - nsurf0_ - 1);
          return k < surfRecord_.size() ? surfRecord_[k] : ns;
        };
        READ_NOTE(m_, "SURFACE NUMBER " + std::to_string(id) + " GIVEN TWICE, ON SURF RECORDS " +
                          std::to_string(record(a)) + " AND " + std::to_string(record(b)) +
                          " OF TWO DIFFERENT SURFACES: THE MESH GIVES THE ELEMENTS OF BOTH THAT NUMBER");
      }
      break;
    }
  }
}

int LinReader::READ_BSPL(int& status) {
  SurfTab& s = m_.srf;
  status = 0;
  const int ns = s.NSURF;
  bsplReason_ = "B-SPLINE RECORDS NOT READABLE";
  auto fail = [&](int st) {
    status = st;
    if (st == 1) {
      msg(" ERROR IN READING B-SPLINE SURFACE" + kestor::fmtI(nSurfRec_, 6));
    } else {
      msg(" NO. OF SURFACE PARAMETER EXCEEDS LIMIT");
    }
    return status;
  };
  if (!next()) return status;
  int v[5];
  for (int k = 0; k < 5; ++k)
    if (!readIntField(rec_ + 5 * k, 5, v[k])) return fail(1);
  int k1 = v[0], k2 = v[1], m1 = v[2], m2 = v[3], kind = v[4];
  // Open or closed in u and v, plus 10 when rational: any other kind would read the
  // records that follow as what they are not (weights as control points, or the reverse).
  if (kind % 10 < 1 || kind % 10 > 4 || (kind / 10 != 0 && kind / 10 != 1)) {
    bsplReason_ = "B-SPLINE KIND " + std::to_string(kind) + " NOT KNOWN";
    msg(" B-SPLINE KIND " + std::to_string(kind) + " NOT KNOWN ON SURFACE" + kestor::fmtI(nSurfRec_, 6));
    return fail(1);
  }
  // Counts the evaluation can hold: degree within the control-point count, knot vectors
  // within their tables.
  if (k1 < 0 || k2 < 0 || m1 < 0 || m2 < 0 || m1 > k1 || m2 > k2 || m1 > kMaxDegree ||
      m2 > kMaxDegree || k1 + m1 + 2 > kMaxKnots || k2 + m2 + 2 > kMaxKnots)
    return fail(1);
  if (s.NSPARI + 5 > s.MAXSPARI) return fail(2);
  s.SURF[ns][4] = s.NSPARI + 1;
  for (int k = 0; k < 5; ++k) s.SPARI[++s.NSPARI] = v[k];
  s.SURF[ns][5] = s.NSPARR + 1;
  const int w = format_ == 2 ? 20 : 10;
  long long ncp = static_cast<long long>(k1 + 1) * (k2 + 1);
  long long counts[3] = {k1 + m1 + 2, k2 + m2 + 2, kind > 10 ? ncp : 0};
  std::vector<double> values, knots[2];
  const int knotsAt = s.NSPARR + 1;
  // The surface as the file gives it, for the check of its boundary against it.
  patch_ = {};
  patch_.degreeU = m1, patch_.degreeV = m2, patch_.countU = k1 + 1, patch_.countV = k2 + 1;
  auto outOfRange = [&]() {
    msg("COORDINATE OUT OF RANGE ON SURFACE" + kestor::fmtI(nSurfRec_, 6));
    status = 1;
    bsplReason_ = "COORDINATE OUT OF RANGE";
    return status;
  };
  for (int c = 0; c < 3; ++c) {
    long long left = counts[c];
    values.clear();
    while (left > 0) {
      if (!next()) return status;
      int inRec = left < 3 ? static_cast<int>(left) : 3;
      if (s.NSPARR + static_cast<long long>(values.size()) + inRec > s.MAXSPARR) return fail(2);
      for (int k = 0; k < inRec; ++k) {
        double x;
        if (!readRealField(rec_ + k * w, w, x)) return fail(1);
        if (!kestor::linValueInRange(x)) return outOfRange();
        values.push_back(x);
      }
      left -= inRec;
    }
    if (c < 2) {
      const std::string fault = kestor::knotVectorFault(values.data(), values.size(), c == 0 ? m1 : m2);
      if (!fault.empty()) {
        bsplReason_ = std::string(c == 0 ? "U" : "V") + " KNOTS " + kestor::inCapitals(fault);
        msg(" " + bsplReason_ + " ON SURFACE" + kestor::fmtI(nSurfRec_, 6));
        return fail(1);
      }
      (c == 0 ? patch_.knotsU : patch_.knotsV) = values;
    }
    const double origin = c < 2 ? parameterOrigin(values.data(), static_cast<int>(values.size())) : 0.0;
    if (c < 2) {
      origin_[c] = origin;
      knots[c].clear();
      for (double x : values) knots[c].push_back(x - origin);
    }
    for (double x : values) s.SPARR[++s.NSPARR] = static_cast<float>(x - origin);
  }
  if (kind > 10) {
    if (!sameSignWeights(s, s.NSPARR - ncp + 1, ncp)) {
      msg(" WEIGHTS OF B-SPLINE SURFACE" + kestor::fmtI(nSurfRec_, 6) + " ARE ZERO OR OF BOTH SIGNS");
      fail(1);
      bsplReason_ = "WEIGHTS ZERO OR OF BOTH SIGNS";
      return status;
    }
    const double sign = values.front() < 0 ? -1.0 : 1.0;  // all of one sign
    for (double x : values) patch_.weights.push_back(sign * x);
  }
  s.SURF[ns][6] = s.NCPT + 1;
  if (s.NCPT + ncp > s.MAXCPT) return fail(2);
  for (long long i = 0; i < ncp; ++i) {
    if (!next()) return status;
    double p[3];
    if (!isPoint(p)) return fail(1);
    if (!inRange(p, 3)) return outOfRange();
    patch_.points.push_back({p[0], p[1], p[2]});
    s.NCPT += 1;
    const float f = m_.nod.UNITF;
    s.CPT[s.NCPT] = {static_cast<float>(p[0]) * f, static_cast<float>(p[1]) * f, static_cast<float>(p[2]) * f};
  }
  if (s.NSPARR + 4 > s.MAXSPARR) return fail(2);
  for (int r = 0; r < 2; ++r) {
    if (!next()) return status;
    for (int k = 0; k < 2; ++k) {
      double x;
      if (!readRealField(rec_ + k * w, w, x)) return fail(1);
      if (!kestor::linValueInRange(x)) return outOfRange();
      (r == 0 ? (k == 0 ? patch_.u0 : patch_.u1) : (k == 0 ? patch_.v0 : patch_.v1)) = x;
      s.SPARR[++s.NSPARR] = static_cast<float>(x - origin_[r]);
    }
  }
  spacePieces(knotsAt, knots, k1 + 1, k2 + 1, m1, m2);
  return status;
}

void LinReader::spacePieces(int knotsAt, const std::vector<double> (&knots)[2], int nu, int nv, int pu, int pv) {
  SurfTab& s = m_.srf;
  const int ranges = s.NSPARR - 3;  // U0 U1 V0 V1
  int at = knotsAt;
  for (int c = 0; c < 2; ++c) {
    spacing_[c] = {};
    const int along = c == 0 ? nu : nv, across = c == 0 ? nv : nu;
    std::vector<std::vector<P3>> rows(static_cast<std::size_t>(across), std::vector<P3>(static_cast<std::size_t>(along)));
    for (int j = 0; j < across; ++j)
      for (int i = 0; i < along; ++i)
        rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
            s.CPT[s.NCPT - nu * nv + 1 + (c == 0 ? i + j * nu : j + i * nu)];
    const std::vector<double>& k = knots[c];
    SpanMap map = spacePiecesByLength(k, c == 0 ? pu : pv, rows);
    // Spaced in floats the knots must keep their order and their repeats.
    std::vector<float> spaced;
    for (double x : k) spaced.push_back(static_cast<float>(map(x)));
    for (std::size_t i = 1; !map.empty() && i < k.size(); ++i)
      if ((k[i] == k[i - 1]) != (spaced[i] == spaced[i - 1]) || spaced[i] < spaced[i - 1]) map = {};
    if (!map.empty()) {
      for (std::size_t i = 0; i < k.size(); ++i) s.SPARR[at + static_cast<int>(i)] = spaced[i];
      for (int r = 0; r < 2; ++r)
        s.SPARR[ranges + 2 * c + r] = static_cast<float>(map(double(s.SPARR[ranges + 2 * c + r])));
      spacing_[c] = std::move(map);
    }
    at += static_cast<int>(k.size());
  }
}

bool LinReader::onSurf() {
  SurfTab& s = m_.srf;
  LinMod& l = m_.lin;
  nSurfRec_ += 1;
  s0spari_ = s.NSPARI;
  s0sparr_ = s.NSPARR;
  s0cpt_ = s.NCPT;
  s0bpt_ = l.NBPT;
  s0bline_ = l.NBLINE;
  closeLine();
  state_ = 3;
  if (s.NSURF + 1 > s.MAXSURF) {
    stopMsg("NUMBER OF SURFACES EXCEEDS LIMIT");
    return false;
  }
  s.NSURF += 1;
  readSurface_ = true;
  countItem();
  const int ns = s.NSURF;
  s.NSEQ += 1;
  auto& rec = s.SURF[ns];
  rec = {};
  rec[1] = s.NSEQ;
  rec[2] = part_;
  rec[11] = idAfterKeyword();
  surfRecord_.resize(static_cast<std::size_t>(ns - nsurf0_));
  surfRecord_.back() = nSurfRec_;
  const std::string onSurface = " ON SURFACE " + kestor::fmtI(nSurfRec_, 5);
  // Skips the records of a surface refused before its boundary, up to the next one
  // that the reader knows.
  auto skipToKeyword = [&]() {
    while (next())
      if (keywordIs("PART") || keywordIs("LINE") || keywordIs("SURF")) {
        pushBack();
        break;
      }
  };
  if (!next()) {
    msg("NO BOUNDARY SPECIFIED ON SURFACE" + kestor::fmtI(nSurfRec_, 6));
    dropSurface(true, "NO BOUNDARY SPECIFIED");
    return true;
  }
  int hdr[4];
  bool ok = readIntField(rec_, 5, hdr[0]) && readIntField(rec_ + 5, 5, hdr[1]) &&
            readIntField(rec_ + 10, 5, hdr[2]) && readIntField(rec_ + 15, 6, hdr[3]);
  if (!ok) {
    msg("ERROR IN READING SURFACE RECORD" + onSurface);
    dropSurface(true, "SURFACE RECORD NOT READABLE");
    skipToKeyword();
    return true;
  }
  const int type = hdr[0], pcf = hdr[1], nbl = hdr[2];
  rec[3] = type;
  rec[7] = nbl;
  rec[8] = l.NBLINE + 1;
  rec[9] = 0;
  rec[10] = pcf;
  origin_[0] = origin_[1] = 0.0;
  spacing_[0] = spacing_[1] = {};
  // Why the surface is refused once its records are read through (its boundary lines
  // are its own, not model lines): the first fault found.
  std::string refused;
  auto refuse = [&](const std::string& why) {
    if (!refused.empty()) return;
    refused = why;
    msg(why + onSurface);
  };
  if (type == 1) {
    int st = 0;
    READ_BSPL(st);
    if (st == 1) {
      dropSurface(true, bsplReason_);
      skipToKeyword();
      return true;
    }
    if (st == 2) {
      dropSurface(true, "B-SPLINE STORE FULL");
      stopMsg("THE SIZE OF SURFACE EXCEEDS LIMIT" + kestor::fmtI(nSurfRec_, 6));
      return false;
    }
  } else {
    // The mesher meshes B-spline surfaces only; the records of any other type are
    // not known to it.
    refuse("SURFACE TYPE " + std::to_string(type) + " NOT KNOWN");
  }
  if (pcf < 0) refuse("PARAMETER-CURVE FLAG " + std::to_string(pcf) + " NOT KNOWN");
  // Without (u,v) curves the surface has one boundary loop: more lines would be holes
  // the mesh leaves out.
  if (pcf == 0 && nbl > 1) refuse(std::to_string(nbl) + " BOUNDARY LINES WITHOUT (U,V) CURVES");
  const int n3d = pcf > 0 ? (nbl + 1) / 2 : 1;
  // The parameter range a (u,v) curve lies in, widened by its own width each side (a
  // curve of a closed surface may lie one period off).
  float range[4] = {0, 0, 0, 0};
  if (type == 1 && s.NSPARR >= 4) {
    const int at = s.NSPARR - 3;
    const float u0 = s.SPARR[at], u1 = s.SPARR[at + 1], v0 = s.SPARR[at + 2], v1 = s.SPARR[at + 3];
    const float wu = std::fabs(u1 - u0), wv = std::fabs(v1 - v0);
    range[0] = std::fmin(u0, u1) - wu, range[1] = std::fmax(u0, u1) + wu;
    range[2] = std::fmin(v0, v1) - wv, range[3] = std::fmax(v0, v1) + wv;
  }
  int b = 0;        // LINE records of this surface
  int stored = 0;   // boundary lines opened
  int lineFirst = l.NBPT;
  int tooLong = 0;  // point count of a boundary line above the limit
  int unknown = 0;
  auto closeBLine = [&]() {
    l.BLPT[l.NBLINE] = l.NBPT;
    int n = l.NBPT - lineFirst;
    if (n > kMaxLinePoints && tooLong == 0) tooLong = n;
    // Two LINE records with nothing between them: one of them is given twice.
    if (n == 0) refuse("BOUNDARY LINE " + std::to_string(stored) + " WITHOUT POINTS");
  };
  bool outOfRange = false;  // a boundary point beyond the coordinate range
  auto finish = [&]() {
    if (outOfRange) {
      msg("COORDINATE OUT OF RANGE" + onSurface);
      dropSurface(true, "COORDINATE OUT OF RANGE");
      return;
    }
    if (stored > 0 && stored >= nbl) {
      closeBLine();
      if (tooLong > 0) {
        msg("MORE THAN " + kestor::fmtI(kMaxLinePoints, 5) + " BOUNDARY POINTS ON SURFACE " +
            kestor::fmtI(nSurfRec_, 5) + kestor::fmtI(tooLong, 5));
        dropSurface(true, "MORE THAN " + std::to_string(kMaxLinePoints) + " POINTS ON A BOUNDARY LINE");
      } else if (!refused.empty()) {
        dropSurface(true, refused);
      } else if (type == 1 && part_ > 0 && part_ <= l.NPART && l.PARTMESH[part_] > 0) {
        // A surface of the mesh: its boundary is measured against it, and judged
        // with the whole file's.
        boundaries_.add(nSurfRec_, patch_, pcf, rawLines_, part_);
        if (pcf > 0) {
          CurveStore& c = curveStores_[nSurfRec_];
          c.origin[0] = origin_[0], c.origin[1] = origin_[1];
          c.spacing[0] = spacing_[0], c.spacing[1] = spacing_[1];
        }
      }
    } else {
      if (stored == 0) {
        msg("NO BOUNDARY SPECIFIED ON SURFACE" + kestor::fmtI(nSurfRec_, 6));
        dropSurface(true, "NO BOUNDARY SPECIFIED");
      } else {
        msg("LESS BOUNDARY LINES THAN SPECIFIED" + onSurface);
        dropSurface(true, "LESS BOUNDARY LINES THAN SPECIFIED");
      }
    }
  };
  rawLines_.clear();
  double p[3];
  int before = 0;  // point records before the first boundary line
  while (next()) {
    if (isPoint(p)) {
      if (b == 0) {
        if (++before == 1) refuse("POINT RECORDS BEFORE THE FIRST BOUNDARY LINE");
        continue;
      }
      if (!inRange(p, 3)) {
        outOfRange = true;
        continue;
      }
      if (b <= nbl) rawLines_.back().push_back({p[0], p[1], p[2]});
      const bool curve = pcf > 0 && b > n3d;
      const float f = m_.nod.UNITF;
      std::vector<P3> points{{static_cast<float>(p[0]) * f, static_cast<float>(p[1]) * f, static_cast<float>(p[2]) * f}};
      if (curve) {
        points = storedCurvePoints(origin_, spacing_, p, l.NBPT > lineFirst ? &sideFrom_ : nullptr);
        sideFrom_ = {p[0] - origin_[0], p[1] - origin_[1]};
      }
      for (const P3& q : points) {
        if (l.NBPT + 1 > l.MAXBPT) {
          msg("NUMBER OF POINTS ON BOUNDARY EXCEEDED LIMIT" + onSurface);
          dropSurface(true, "BOUNDARY POINT TABLE FULL");
          noteStop("NUMBER OF POINTS ON BOUNDARY EXCEEDED LIMIT");
          return false;
        }
        l.NBPT += 1;
        l.BPT[l.NBPT] = q;
        if (curve && type == 1 && (q[0] < range[0] || q[0] > range[1] || q[1] < range[2] || q[1] > range[3]))
          refuse("(U,V) CURVE " + std::to_string(b - n3d) + " OUTSIDE THE PARAMETER RANGE");
      }
      continue;
    }
    if (keywordIs("LINE")) {
      b += 1;
      if (b > 1 && stored >= 1 && b - 1 <= nbl) closeBLine();
      if (b <= nbl) {
        passedOver_.boundaryLineTaken(recNo_);
        nLineRec_ += 1;
        if (l.NBLINE + 1 > l.MAXBLINE) {
          msg("NUMBER OF BOUNDARY LINES EXCEEDED LIMIT" + onSurface);
          dropSurface(true, "BOUNDARY LINE TABLE FULL");
          noteStop("NUMBER OF BOUNDARY LINES EXCEEDED LIMIT");
          return false;
        }
        l.NBLINE += 1;
        stored += 1;
        lineFirst = l.NBPT;
        rawLines_.emplace_back();
        continue;
      }
      // A LINE beyond the declared count ends the surface and starts a model line.
      finish();
      pushBack();
      state_ = 0;
      return true;
    }
    if (keywordIs("SURF") || keywordIs("PART")) {
      finish();
      pushBack();
      state_ = 0;
      return true;
    }
    if (++unknown >= 51) {
      msg("ERROR IN READING INPUT DATA FILE" + onSurface);
      dropSurface(true, "ERROR IN READING INPUT DATA FILE");
      noteStop("ERROR IN READING INPUT DATA FILE");
      return false;
    }
    kestor::LinLineBefore line;
    if (b > 0) line = {kestor::LinLineBefore::BoundaryLine, nSurfRec_, b};
    unknownRecord(line);
  }
  finish();
  state_ = 0;
  return true;
}

void LinReader::run() {
  Mesher& m = m_;
  npart0_ = m.lin.NPART;
  nsurf0_ = m.srf.NSURF;
  int npartStart = m.lin.NPART;
  // Header record.
  if (!next()) {
    format_ = 0;
  } else {
    float p[3];
    const kestor::LinHeader header = kestor::linHeaderOf(
        std::string_view(rec_, kRec), isPoint(p) || keywordIs("PART") || keywordIs("LINE") || keywordIs("SURF"));
    format_ = header == kestor::LinHeader::Small ? 1 : header == kestor::LinHeader::None ? 0 : 2;
    if (header == kestor::LinHeader::LargeMisspelt)
      READ_NOTE(m_, "RECORD 1 '" + recordText() + "' READ AS THE HEADER OF THE LARGE FORMAT");
    if (header == kestor::LinHeader::None) pushBack();
  }
  double p[3];
  while (!stopped_ && next()) {
    if (isPoint(p)) {
      lastWasNewPart_ = false;
      // Points outside a model line belong to nothing: passed over, and named.
      if (state_ != 2 && state_ != 4) {
        const bool blank = std::strspn(rec_, " ") == static_cast<std::size_t>(kRec);
        if (!blank && strayPoints_++ == 0) strayFirst_ = recNo_;
        continue;
      }
      if (!inRange(p, 3)) {
        lossMsg("COORDINATE OUT OF RANGE ON LINE " + kestor::fmtI(nLineRec_, 5) + ": POINT AT RECORD " +
                std::to_string(recNo_) + " LEFT OUT");
        continue;
      }
      if (m.lin.NPT + 1 > m.lin.MAXPT) {
        stopMsg("NUMBER OF POINTS EXCEEDS LIMIT");
        closeLine();
        stopped_ = true;
        break;
      }
      m.lin.NPT += 1;
      const float f = m.nod.UNITF;
      m.lin.PTS[m.lin.NPT] = {static_cast<float>(p[0]) * f, static_cast<float>(p[1]) * f,
                              static_cast<float>(p[2]) * f};
      state_ = 4;
      continue;
    }
    noteStrayPoints();
    if (keywordIs("PART")) {
      onPart();
      continue;
    }
    lastWasNewPart_ = false;
    if (keywordIs("LINE") || keywordIs("SURF")) tellPartName();
    if (keywordIs("LINE")) {
      onLine();
    } else if (keywordIs("SURF")) {
      if (!onSurf()) stopped_ = true;
    } else {
      // Any other record is passed over; a line being read stays open.
      kestor::LinLineBefore line;
      if (state_ == 2 || state_ == 4) line.kind = kestor::LinLineBefore::ModelLine;
      unknownRecord(line);
    }
  }
  noteStrayPoints();
  judgeTheWhole();
  noteSharedNumbers();
  if (!stopped_) {
    if (lastWasNewPart_) {
      m.lin.NPART -= 1;
      m.lin.NPARTSEQ -= 1;
    }
    closeLine();
    progress();
  }
  if (m.lin.CURPART <= 0) {
    int cur = 0;
    for (int q = m.lin.NPART; q > npartStart; --q)
      if (m.lin.PARTMESH[q] == 1) {
        cur = q;
        break;
      }
    m.lin.CURPART = cur > 0 ? cur : m.lin.NPART;
  }
}

}  // namespace

void READ_LIN_STREAM(Mesher& m, std::FILE* f, int& status, int source) {
  LinReader r(m, f, source);
  r.run();
  status = 1;
}

void READ_LIN(Mesher& m, const std::string& path, int& status, int source) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (source == 1) {
      status = -1;
      return;
    }
    // A missing input file reads as an empty one.
    LinReader r(m, nullptr, source);
    (void)r;
    status = 1;
    return;
  }
  READ_LIN_STREAM(m, f, status, source);
  std::fclose(f);
}

}  // namespace pellum
