// User stress-strain curves (block XXVI) and the integration-point set numbers
// of welded blanks (block XXVIII). Both blocks are found by their titles.
#include <algorithm>
#include <cmath>

#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "element/Material.h"
#include "element/Shape.h"
#include "model/Input.h"

namespace kolvex {

constexpr int kErrWeldData = 59;
// Number of points that every curve read from the deck has after resampling.
constexpr int kCurvePoints = 200;

namespace {

// Reports a failed allocation in the summary and sets the caller's error code. It returns void, so
// that udsscread can report and leave in one return statement.
void curveMemoryFailure(Solver& s, int& merror, int code, const char* first) {
  s.sum.empty();
  s.sum.free(first);
  s.sum.free(" merror = " + std::to_string(code) + " memory was not allocated for the tables");
  s.sum.empty();
  stop_console(s);
  merror = code;
}

// Cuts out columns counted from 1, both ends included: from 7 to 10 gives four characters starting
// at index 6. The line is first padded with blanks, since substr would throw on a line shorter
// than the start column.
std::string columns(const std::string& line, std::size_t from, std::size_t to) {
  std::string r = line;
  r.resize(std::max(r.size(), to), ' ');
  return r.substr(from - 1, to - from + 1);
}

}  // namespace

// Finds the block, reads a head line for each set, then all raw points, and replaces every curve
// by one on a common strain grid. A deck without the block is no error: nucurv and merror are then
// both 0. There is one set fewer than nmats.
void udsscread(Solver& s, int& merror, int nmats, int& nucurv) {
  merror = 0;
  nucurv = 0;
  const long sets = static_cast<long>(nmats) - 1;
  if (!s.npts.allocate(sets + 1, 1, 1, 1, 0)) {
    return curveMemoryFailure(s, merror, 41, "*** ERROR in input block # 26 : dealing with UDSSC");
  }
  std::vector<int> work;
  try {
    work.assign(static_cast<std::size_t>(sets + 1), 0);
  } catch (const std::bad_alloc&) {
    return curveMemoryFailure(s, merror, 42, "*** ERROR in input block # 26 : dealing with UDSSC");
  }

  // Search for the block by its title.
  for (;;) {
    std::string line;
    if (!s.deck.next(line)) return;  // no curves
    if (!line.empty() && line[0] == '*') continue;
    // Titles XXVII and XXVIII begin with the same four letters, so a fifth column is compared.
    // Meeting either of them means that the deck is already past the place for curves.
    if (columns(line, 7, 10) == "XXVI") {
      if (columns(line, 7, 11) == "XXVII") return;
      break;
    }
    std::string record;
    read_deck_line(s, s.deck, s.dbg, 1, record, 0);
    if (s.deckReadStatus != 0) return;
  }

  int largest = 0;
  for (int m = 1; m <= sets; ++m) {
    int n = 0;
    std::string name;
    FreeRead r(s, s.deck, "the stress-strain curves (block XXVI)");
    r.skip() >> n;
    r.skip(5) >> name;
    if (!r) {
      merror = s.merror;
      return;
    }
    // A count of 0 or less means that the set has no curve. It is stored as 0, and the loops below
    // pass over that set.
    s.npts(m) = n > 0 ? n : 0;
    if (n > 0) {
      ++nucurv;
      largest = std::max(largest, n);
    }
  }
  if (nucurv == 0) return;

  // Raw curves in the curve tables while they are resampled.
  if (!(s.sscx.allocate(largest, sets) && s.sscy.allocate(largest, sets))) {
    return curveMemoryFailure(s, merror, 43, "***ERROR in input block #26 : dealing with UDSSC");
  }
  // The new points are held apart because flowstress still needs the raw curves in sscx and sscy
  // until the last set has been resampled.
  Table<double> gridX, gridY;
  if (!(gridX.allocate(kCurvePoints, sets) && gridY.allocate(kCurvePoints, sets))) {
    return curveMemoryFailure(s, merror, 44, "***ERROR in input block #26 : dealing with UDSSC");
  }
  for (int m = 1; m <= sets; ++m) {
    for (int k = 1; k <= s.npts(m); ++k) {
      FreeRead r(s, s.deck, "the stress-strain curves (block XXVI)");
      r >> s.sscx(k, m) >> s.sscy(k, m);
      if (!r) {
        merror = s.merror;
        return;
      }
    }
  }
  for (int m = 1; m <= sets; ++m) {
    if (s.npts(m) <= 0) continue;
    const int curve = material_curve(s, m);
    for (int k = 1; k <= kCurvePoints; ++k) {
      // The grid starts at 0, jumps to 0.02 and goes on in steps of 0.005: point 3 lies at 0.025
      // and point 200 at 1.01. The stress at strain 0 is set to 0 without asking flowstress.
      const double eps = k == 1 ? 0.0 : 0.02 + 0.005 * (k - 2);
      gridX(k, m) = eps;
      gridY(k, m) = k == 1 ? 0.0 : flowstress(s, curve, 1.0, eps, 1.0);
    }
  }
  if (!(s.sscx.allocate(kCurvePoints, sets) && s.sscy.allocate(kCurvePoints, sets))) {
    merror = 45;
    return;
  }
  for (int m = 1; m <= sets; ++m) {
    for (int k = 1; k <= kCurvePoints; ++k) {
      s.sscx(k, m) = gridX(k, m);
      s.sscy(k, m) = gridY(k, m);
    }
    // The count is changed only now, after the resampling, which relied on the number of raw
    // points. Sets without a curve keep 0.
    if (s.npts(m) > 0) s.npts(m) = kCurvePoints;
  }
}

// Fills the table of set numbers by integration point and element in two steps: first from the
// deck's lines, then for the elements whose lsign is not negative. The block is required here, so
// reaching the end of the deck is an error.
void twbread(Solver& s, int& merror, int npoints, int nelem) {
  if (!s.twbtab.allocate(npoints, nelem)) {
    s.sum.empty();
    s.sum.free("*** ERROR in input block # 28 : dealing with TWB");
    s.sum.free(" merror1 = 1 memory was not allocated for the integration points table");
    s.sum.empty();
    stop_console(s);
    merror = 1;
    return;
  }
  for (;;) {
    std::string line;
    if (!s.deck.next(line)) {
      deck_read_failure(s, s.deck, kErrDeckEnd, "the deck has no integration point block (block XXVIII)");
      merror = s.merror;
      return;
    }
    if (!line.empty() && line[0] == '*') continue;
    if (columns(line, 7, 12) == "XXVIII") break;
    std::string record;
    read_deck_line(s, s.deck, s.dbg, 1, record, 0);
  }
  int count = 0;
  FreeRead head(s, s.deck, "the integration point block (block XXVIII)");
  head >> count;
  head.skip(4);
  if (!head) {
    merror = s.merror;
    return;
  }
  // A different count is only noted in the summary; reading goes on with the count given in this
  // block.
  if (count != s.nwelded) {
    s.sum.empty();
    s.sum.free("ERROR in block: XXVIII data does not match what was recorded in block 4");
    s.sum.empty();
  }
  for (int i = 1; i <= count; ++i) {
    int e = 0, n = 0;
    FreeRead r(s, s.deck, "the integration point block (block XXVIII)");
    r >> e >> n;
    int sets[9] = {};
    // The ranges are tested before the set numbers are read, because n controls how many are read.
    // If they fail, no set number is read and the line is refused below, after a read failure has
    // had its own report.
    const bool fits = e >= 1 && e <= nelem && n >= 0 && n <= npoints;
    for (int k = 0; fits && k < n; ++k) r >> sets[k];
    if (!r) {
      merror = s.merror;
      return;
    }
    bool good = fits;
    for (int k = 0; good && k < n; ++k) good = sets[k] >= 0 && sets[k] <= s.nmats;
    if (!good) {
      report_failure(s, {"Wrong integration point data in block XXVIII, line " + std::to_string(i)}, " merror =",
                     kErrWeldData);
      merror = kErrWeldData;
      return;
    }
    for (int k = 0; k < n; ++k) s.twbtab(k + 1, e) = sets[k];
  }
  for (int e = 1; e <= nelem; ++e) {
    // Elements with a negative lsign keep what the block gave them. The others get one set at all
    // their points, overwriting any line the block had for them.
    if (s.lsign(e) < 0) continue;
    const int ngaum = element_type(s.ltype(e)).ngaum;
    // The element's set, limited to the property sets as for lprop.
    for (int ip = 1; ip <= ngaum && ip <= npoints; ++ip) s.twbtab(ip, e) = std::min(s.lsign(e), s.ngeos);
  }
}

}  // namespace kolvex
