#include "store/Nastran.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "EditFormat.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

// Not kestor::fmtF: that drops the sign of a value that prints as zero, and the bulk
// data has always kept it ("  -0.000").
std::string fmtF83(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%8.3f", static_cast<double>(v));
  std::string s(buf);
  if (s.size() > 8) s.assign(8, '*');
  return s;
}

// Not kestor::fmtE: the bulk data's E16.9 has scale factor 1 ("1.234567890E+02"),
// kestor's mantissa is below one.
std::string fmtE169(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9E", static_cast<double>(v));
  std::string s(buf);
  if (s.size() < 16) s.insert(0, 16 - s.size(), ' ');
  if (s.size() > 16) s.assign(16, '*');
  return s;
}

std::string I8(long v) { return kestor::fmtI(v, 8); }

// The shortest side of the elements written, in the mesh's unit (millimetres);
// sides of no length (a corner given twice) are not counted. Infinite without
// elements.
double shortestWrittenSide(const Mesher& m) {
  double shortest = std::numeric_limits<double>::infinity();
  for (int e = 1; e <= m.ctl.NELEM; ++e) {
    int c[4];
    const int n = WRITTEN_CORNERS(m, e, c);
    for (int i = 0; i < n; ++i) {
      const P3& a = m.nod.XYZ[c[i]];
      const P3& b = m.nod.XYZ[c[(i + 1) % n]];
      const double side = std::hypot(double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]);
      if (side > 0) shortest = std::min(shortest, side);
    }
  }
  return shortest;
}

// The small field (F8.3) holds a coordinate to half a thousandth of the unit
// written: 0.0005 mm, or 0.0005 inch (0.0127 mm) in an inch run. A mesh whose
// shortest side in that unit is below this (a rounding of more than half a
// percent of it) is written in the large field throughout.
constexpr double kShortestSideForSmallField = 0.1;

}  // namespace

int WRITTEN_CORNERS(const Mesher& m, int e, int corners[4]) {
  if (e < 1 || e > m.ctl.NELEM) return 0;
  const ElmRec& r = m.nod.ELM[e];
  if (r.lbl == 0) return 0;
  const ElmDsc& d = m.nod.ELMDSC[e];
  const LinMod& l = m.lin;
  const int part = ELM7_PART(d);
  if (part < 1 || part > l.NPART || l.PARTMESH[part] != 1) return 0;
  if (ELM7_KIND(d) != 4) return 0;
  int n = ELM7_NNOD(d);
  if (n > 8) n = 8;
  int nd[8];
  for (int i = 0; i < n; ++i) nd[i] = r.n[i];
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    if (nd[i] == nd[j]) {
      int drop = (j == 0) ? n - 1 : j;
      for (int k = drop; k < n - 1; ++k) nd[k] = nd[k + 1];
      n -= 1;
      break;
    }
  }
  if (n < 3 || n > 4) return 0;
  for (int i = 0; i < n; ++i) corners[i] = nd[i];
  return n;
}

void WRITE_NASTRAN(Mesher& m, const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path target = folder.empty() ? fs::path("velt.dat") : fs::path(folder) / "velt.dat";
  kestor::AtomicFile file(target);
  if (!file.ok()) {
    conLine(m, " OPEN FILE velt.dat FAILED");
    return;
  }
  std::string out;
  out.reserve(1 << 16);
  auto flush = [&]() {
    if (!out.empty()) file.write(out);
    out.clear();
  };
  auto line = [&](const std::string& s) {
    out += s;
    out += '\n';
    if (out.size() > (1 << 15)) flush();
  };
  line("$NASTRAN INPUT FILE BY TESSELOR/ZMB");
  line("BEGIN BULK");
  const LinMod& l = m.lin;
  for (int i = 1; i <= l.NPART; ++i) {
    if (l.PARTMESH[i] != 1 || l.PARTX[i] == 0) continue;
    int seq = l.PARTSEQ[i];
    std::string name(l.PARTNM[i].data(), 8);
    for (char& c : name)
      if (c == '\0') c = ' ';
    line("PSHELL  " + I8(seq) + I8(seq) + fmtF83(static_cast<float>(i)) + I8(seq) +
         fmtF83(1.0f) + I8(seq) + fmtF83(0.83333f) + fmtF83(0.0f) + name);
  }
  auto label = [&](int id) { return (id >= 1 && id <= m.ctl.NNODE) ? IDIV100(m.nod.NODLBL[id]) : 0; };
  for (int e = 1; e <= m.ctl.NELEM; ++e) {
    const ElmRec& r = m.nod.ELM[e];
    int nd[4];
    const int n = WRITTEN_CORNERS(m, e, nd);
    if (n == 0) continue;
    int pid = (r.srf >= 1 && r.srf <= m.srf.NSURF) ? m.srf.SURF[r.srf][11] : 0;
    std::string s = (n == 3 ? "CTRIA3  " : "CQUAD4  ") + I8(r.lbl) + I8(pid);
    for (int i = 0; i < n; ++i) s += I8(label(nd[i]));
    line(s);
  }
  int nn = m.ctl.NNODE;
  std::vector<float> key(static_cast<std::size_t>(nn));
  std::vector<int> idx(static_cast<std::size_t>(nn));
  for (int i = 1; i <= nn; ++i) {
    key[static_cast<std::size_t>(i - 1)] = static_cast<float>(IDIV100(m.nod.NODLBL[i]));
    idx[static_cast<std::size_t>(i - 1)] = i;
  }
  HSORT_RI(key.data(), idx.data(), nn);
  int cont = 0;
  const float uf = m.nod.UNITF;
  const bool fine = shortestWrittenSide(m) / uf < kShortestSideForSmallField;
  for (int k = 0; k < nn; ++k) {
    int id = idx[static_cast<std::size_t>(k)];
    int w = m.nod.NODLBL[id];
    if (IMOD100(w) == 10) continue;
    const P3& p = m.nod.XYZ[id];
    bool small = !fine;
    for (float c : p)
      if (!(c >= -999.0f && c <= 9999.0f)) small = false;
    if (small) {
      line("GRID    " + I8(IDIV100(w)) + std::string(8, ' ') + fmtF83(p[0] / uf) +
           fmtF83(p[1] / uf) + fmtF83(p[2] / uf));
    } else {
      ++cont;
      char c6[16];
      std::snprintf(c6, sizeof c6, "%06d", cont % 1000000);
      line("GRID*   " + std::string(8, ' ') + I8(IDIV100(w)) + std::string(16, ' ') +
           fmtE169(p[0] / uf) + fmtE169(p[1] / uf) + "*G" + c6);
      line(std::string("*G") + c6 + fmtE169(p[2] / uf));
    }
  }
  line("ENDDATA");
  flush();
  if (!file.commit()) {
    // The disk filled up or the file could not replace the old one: say why.
    const std::string line = " WRITE FILE velt.dat FAILED: " + file.error();
    MSGOUT(m, line);
    conLine(m, line);
    return;
  }
  m.meshWritten = true;
}

}  // namespace pellum
