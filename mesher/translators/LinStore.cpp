/*
 * Enters part names into the store and turns its first part into the text of one LIN file.
 * WRITE_LIN builds the whole text in memory, model lines first, then each surface followed by its
 * boundary lines, and hands it over in one write. Lines and surfaces get running numbers as they
 * are written, so skipped entries leave no gaps. A line's points run from one past the end of the
 * line before it to its own end.
 */
#include "LinStore.h"

#include "AtomicFile.h"
#include "EditFormat.h"
#include "LinOutput.h"

namespace translators {

void ADD_PART(LinStore& store, const std::string& name, int& index, int& status) {
  // Names are cut or padded to 8 characters before comparing, so two that differ from the ninth on
  // are the same part.
  std::string key = name.substr(0, 8);
  key.resize(8, ' ');
  for (int i = 1; i <= store.NPART(); ++i) {
    if (store.PNAME[static_cast<size_t>(i)] == key) {
      index = i;
      status = 1;
      return;
    }
  }
  // A look-up without a match leaves index and status as they came.
  if (status < 0 && store.NPART() > 0) return;
  if (store.NPART() >= store.limits.parts) {
    status = -2;
    return;
  }
  store.PNAME.push_back(key);
  ++store.sequence;
  index = store.NPART();
  status = -1;
}

namespace {

void point(std::string& out, const std::array<float, 3>& p, int count = 3) {
  out += linValue(p[0]);
  if (count >= 2) out += linValue(p[1]);
  if (count >= 3) out += linValue(p[2]);
  out += '\n';
}

// A group of reals, three to a record, the last record holding what remains.
void group(std::string& out, const float* v, int n) {
  for (int i = 0; i < n; i += 3) {
    const int k = n - i < 3 ? n - i : 3;
    point(out, {v[i], k > 1 ? v[i + 1] : 0.0f, k > 2 ? v[i + 2] : 0.0f}, k);
  }
}

}  // namespace

bool WRITE_LIN(LinStore& store, const std::filesystem::path& linFile, LinCounts& counts,
               std::string& error) {
  using kestor::fmtI;
  counts = {};
  std::string out = "VELT DATA (LARGE FORMAT)\n";
  const std::string name = store.NPART() >= 1 ? store.PNAME[1] : std::string(8, ' ');
  out += "PART " + name + "\n";
  int lineNo = 0;
  for (int i = 1; i <= store.NLINE(); ++i) {
    const int first = store.LEND[static_cast<size_t>(i - 1)] + 1, last = store.LEND[static_cast<size_t>(i)];
    if (last <= 0 || store.LPART[static_cast<size_t>(i)] != 1 || last < first) continue;
    out += "LINE" + fmtI(++lineNo, 8) + "\n";
    for (int p = first; p <= last; ++p) point(out, store.LPT[static_cast<size_t>(p)]);
  }
  int surfNo = 0;
  for (int s = 1; s <= store.NSURF(); ++s) {
    const LinSurface& e = store.SURFTAB[static_cast<size_t>(s)];
    if (e.part != 1) continue;
    out += "SURF" + fmtI(++surfNo, 8) + "\n";
    out += fmtI(e.type, 5) + fmtI(e.paramFlag >= 1 ? 1 : 0, 5) + fmtI(e.nbound, 5) + fmtI(e.reserved, 6) + "\n";
    if (e.type == 1) {
      const int* ip = &store.SPARI[static_cast<size_t>(e.iparam)];
      const int K1 = ip[0], K2 = ip[1], M1 = ip[2], M2 = ip[3], KIND = ip[4];
      for (int k = 0; k < 5; ++k) out += fmtI(ip[k], 5);
      out += "\n";
      // SPARR holds K1 + M1 + 2 knots, K2 + M2 + 2 knots, one real per control point when KIND is
      // above 10, then the four range ends. With K1, K2, M1 and M2 all 3 these start at r[16], or
      // at r[32] behind the 16 extra reals.
      const float* r = &store.SPARR[static_cast<size_t>(e.rparam)];
      const int nu = K1 + M1 + 2, nv = K2 + M2 + 2, nc = (K1 + 1) * (K2 + 1);
      group(out, r, nu);
      group(out, r + nu, nv);
      int at = nu + nv;
      if (KIND > 10) {
        group(out, r + at, nc);
        at += nc;
      }
      for (int c = 0; c < nc; ++c) point(out, store.CPTAB[static_cast<size_t>(e.cpoint + c)]);
      point(out, {r[at], r[at + 1], 0.0f}, 2);
      point(out, {r[at + 2], r[at + 3], 0.0f}, 2);
    }
    for (int b = e.firstBound; b < e.firstBound + e.nbound; ++b) {
      out += "LINE" + fmtI(++lineNo, 8) + "\n";
      if (b < 1 || b > store.NBLINE()) continue;
      for (int p = store.BEND[static_cast<size_t>(b - 1)] + 1; p <= store.BEND[static_cast<size_t>(b)]; ++p)
        point(out, store.BPT[static_cast<size_t>(p)]);
    }
  }
  // The later part names go before the write is tried, so the store has changed even if it fails.
  if (store.NPART() > 1) store.PNAME.resize(2);
  counts = {surfNo, lineNo};
  return kestor::writeFileAtomically(linFile, out, &error);
}

}  // namespace translators
