#include "run/MeshDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EditFormat.h"
#include "store/VecUtil.h"
#include "edges/CommonEdge.h"
#include "run/MesherParts.h"
#include "run/MeshSoundness.h"
#include "run/SurfaceTwins.h"
#include "base/Messages.h"
#include "base/RunLosses.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"
#include "geom/BSpline.h"
#include "geom/TrimmedArea.h"
#include "geom/Orient.h"
#include "geom/OpenSeam.h"
#include "geom/PoleUV.h"

namespace pellum {

void SELECT_SURFS(Mesher& m, int& count) {
  count = 0;
  if (m.srf.NSURF == 0) return;
  for (int ns = 1; ns <= m.srf.NSURF; ++ns) {
    int part = m.srf.SURF[ns][2];
    if (!(part > 0 && part <= m.lin.NPART && m.lin.PARTMESH[part] > 0)) continue;
    // A surface given twice is meshed once: the later copy is left out, and named.
    int twin = 0;
    for (int i = 1; i <= count && twin == 0; ++i)
      if (SAME_SURFACE(m, m.drv.SELSURF[i], ns)) twin = m.drv.SELSURF[i];
    if (twin != 0) {
      MSGOUT(m, "SURFACE " + kestor::fmtI(ns, 5) + " DUPLICATES SURFACE " + kestor::fmtI(twin, 5) +
                    ", LEFT OUT", 60);
      continue;
    }
    m.drv.SELSURF[++count] = ns;
  }
  MSGOUT(m, " NUMBER OF SURFACES SELECTED :" + ldInt(count), 60);
}

bool GET_BDYUV(Mesher& m, int ns) {
  DriverWork& d = m.drv;
  d.NBDYL = 0;
  const auto& rec = m.srf.SURF[ns];
  if (rec[10] <= 0) return true;
  int nbl = rec[7], f = rec[8];
  int k0;
  if (nbl % 2 == 1) {
    k0 = (nbl + 1) / 2 + 1;
    d.BDYPC = 0;
  } else {
    k0 = nbl / 2 + 1;
    d.BDYPC = 1;
  }
  int np = 0;
  for (int k = k0; k <= nbl; ++k) {
    int l = f + k - 1;
    int a = l <= 1 ? 1 : m.lin.BLPT[l - 1] + 1, b = m.lin.BLPT[l];
    if (d.NBDYL + 1 > kMaxBdyLoops || np + (b - a + 1) > kMaxBdyUV) {
      d.NBDYL = 0;
      return false;
    }
    for (int p = a; p <= b; ++p) {
      ++np;
      d.BDYU[np] = m.lin.BPT[p][0];
      d.BDYV[np] = m.lin.BPT[p][1];
    }
    d.NBDYL += 1;
    d.BDYLEND[d.NBDYL] = np;
  }
  return true;
}

void BOX6(const float* pts, int n, float* box) {
  box[0] = box[2] = box[4] = 1000000.0f;
  box[1] = box[3] = box[5] = -1000000.0f;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      float c = pts[3 * i + k];
      if (c < box[2 * k]) box[2 * k] = c;
      if (c > box[2 * k + 1]) box[2 * k + 1] = c;
    }
}

void HSORT_BOX(Mesher& m, int n, int key) {
  if (n <= 1) return;
  auto& B = m.drv.BOXES;
  auto& L = m.drv.SELSURF;
  const int k = key - 1;
  int l = n / 2 + 1, r = n;
  for (;;) {
    std::array<float, 6> t;
    int tl;
    if (l > 1) {
      --l;
      t = B[l];
      tl = L[l];
    } else {
      t = B[r];
      tl = L[r];
      B[r] = B[1];
      L[r] = L[1];
      --r;
      if (r == 1) {
        B[1] = t;
        L[1] = tl;
        return;
      }
    }
    int i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && B[j][k] < B[j + 1][k]) ++j;
      if (t[k] < B[j][k]) {
        B[i] = B[j];
        L[i] = L[j];
        i = j;
        j = 2 * j;
      } else {
        j = r + 1;
      }
    }
    B[i] = t;
    L[i] = tl;
  }
}

bool meshedBspline(Mesher& m, int ns) {
  if (ns <= 0 || ns > m.srf.NSURF) return false;
  int part = m.srf.SURF[ns][2];
  return part > 0 && part <= m.lin.NPART && m.lin.PARTMESH[part] > 0 && m.srf.SURF[ns][3] == 1;
}

void BDY_BOX(Mesher& m, int ns, float* box) {
  const LinMod& l = m.lin;
  const auto& rec = m.srf.SURF[ns];
  int nbl = rec[7];
  int n3d = (rec[10] < 1 || nbl == 1) ? 1 : (nbl + 1) / 2;
  int first = rec[8];
  int a = first <= 1 ? 1 : l.BLPT[first - 1] + 1;
  int b = l.BLPT[first + n3d - 1];
  BOX6(m.lin.BPT.at(a)->data(), b - a + 1, box);
}

bool ADD_MESH_PART(Mesher& m) {
  LinMod& l = m.lin;
  if (l.NPART + 1 > l.MAXPART) {
    MSGHOOK();
    MSGOUT(m, "NUMBER OF PARTS EXCEEDS LIMIT");
    return false;
  }
  l.NPART += 1;
  l.PARTSEQ[l.NPART] = l.NPART;
  l.PARTMESH[l.NPART] = 1;
  std::memcpy(l.PARTNM[l.NPART].data(), "MESH    ", 8);
  l.PARTX[l.NPART] = 4;
  l.CURPART = l.NPART;
  return true;
}

namespace {

// The area of the triangle a, b, c.
double triangleArea(const P3& a, const P3& b, const P3& c) {
  const float* corners[3] = {a.data(), b.data(), c.data()};
  double s[3];
  vec::fanCross(3, [&](int k) { return corners[k]; }, s);
  return 0.5 * std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
}

// A pole node held by one element of the surface spans the whole collapsed side with
// it: a quad (pole, x, q, y) or a triangle (pole, x, y) from one loop neighbour over the
// pole to the other.  Split across x-y (or, for the triangle, as it is) the surface puts
// a chord across the tip that a neighbour sharing the tip puts there too, and the two
// surfaces meet along it.  The quad is split from the pole instead; the triangle trades
// its chord with the element across it.  The surface then ends at the pole with its own
// elements, each from the pole to a node on the surface.  Elements from firstElem on;
// the number of pole elements changed, or -1 when the element table is full.
int openPoleChords(Mesher& m, const std::vector<int>& poles, int firstElem) {
  int changed = 0;
  for (int pole : poles) {
    int only = 0, count = 0;
    for (int e = firstElem; e <= m.ctl.NELEM; ++e) {
      if (m.nod.ELM[e].lbl == 0) continue;
      const int n = std::min(ELM7_NNOD(m.nod.ELMDSC[e]), 8);
      for (int k = 0; k < n; ++k)
        if (m.nod.ELM[e].n[k] == pole) ++count, only = e;
    }
    int nnod = 0, part = 0, kind = 0;
    ELM_INFO(m, only, nnod, part, kind);
    if (count != 1 || (nnod != 3 && nnod != 4)) continue;
    const int* t = m.nod.ELM[only].n;
    int at = 0;
    while (t[at] != pole) ++at;
    const int x = t[(at + 1) % nnod], y = t[(at + nnod - 1) % nnod];
    if (nnod == 4) {
      const int q = t[(at + 2) % 4];
      int first[3] = {pole, x, q}, second[3] = {pole, q, y};
      // Where the pole's side runs on straight through x (or y) to q, a triangle from the
      // pole to q would hold no area: the quad is a triangle with a node on its side, and
      // is split from that node, away from the tip.
      auto area = [&](int a, int b, int c) { return triangleArea(m.nod.XYZ[a], m.nod.XYZ[b], m.nod.XYZ[c]); };
      const double whole = area(pole, x, q) + area(pole, q, y);
      auto flat = [&](double a) { return !(a > 0.01 * whole); };
      if (flat(area(pole, x, q)) || flat(area(pole, q, y))) {
        if (flat(area(pole, x, y)) || flat(area(x, q, y))) continue;
        first[2] = y;
        second[0] = x, second[1] = q, second[2] = y;
      }
      int status = 0;
      ADD_ELM_CHK(m, second, kind, part, 3, 0, status);
      if (status != 0) return -1;
      SET_ELM(m, first, only, 4, 3, part, kind, 0);
      ++changed;
      continue;
    }
    // The element across the chord runs it from y to x: a triangle (y, x, q) gives
    // (pole, x, q) and (pole, q, y); a quad (y, x, q, r) gives (pole, x, q) and
    // (pole, q, r, y).
    for (int e = firstElem; e <= m.ctl.NELEM; ++e) {
      int n = 0, pe = 0, ke = 0;
      ELM_INFO(m, e, n, pe, ke);
      if (e == only || (n != 3 && n != 4)) continue;
      const int* w = m.nod.ELM[e].n;
      int k = 0;
      while (k < n && !(w[k] == y && w[(k + 1) % n] == x)) ++k;
      if (k == n) continue;
      const int q = w[(k + 2) % n], r = n == 4 ? w[(k + 3) % n] : 0;
      if (q == pole || r == pole) break;
      const int first[3] = {pole, x, q}, second[4] = {pole, q, n == 4 ? r : y, y};
      SET_ELM(m, first, only, 3, 3, part, kind, 0);
      SET_ELM(m, second, e, n, n, pe, ke, 0);
      ++changed;
      break;
    }
  }
  return changed;
}

using Vec3 = std::array<double, 3>;

// The vector area of closed node loops (each without its closing repeat): the
// vector area of every surface bounded by them, so no mesh of those loops has
// less area than its length.
Vec3 loopsVectorArea(const Mesher& m, const int* ids, const int* loopEnd, int nloops) {
  Vec3 a{0, 0, 0};
  for (int k = 1; k <= nloops; ++k) {
    const int first = k == 1 ? 1 : loopEnd[k - 1] + 1, last = loopEnd[k];
    for (int p = first; p <= last; ++p) {
      const P3& u = m.nod.XYZ[ids[p]];
      const P3& w = m.nod.XYZ[ids[p == last ? first : p + 1]];
      a[0] += 0.5 * (double(u[1]) * w[2] - double(u[2]) * w[1]);
      a[1] += 0.5 * (double(u[2]) * w[0] - double(u[0]) * w[2]);
      a[2] += 0.5 * (double(u[0]) * w[1] - double(u[1]) * w[0]);
    }
  }
  return a;
}

// A meshed surface whose elements hold clearly less area than its boundary loops
// enclose has lost part of itself (a strip narrower than the elements merged away):
// it is named and counted as not meshed, and keeps the elements it has.
void reportShortSurfaces(Mesher& m, const std::vector<std::pair<int, double>>& bounded, int firstElem) {
  for (const auto& [ns, need] : bounded) {
    double have = 0;
    for (int e = firstElem; e <= m.ctl.NELEM; ++e) {
      const ElmRec& r = m.nod.ELM[e];
      if (r.lbl == 0 || r.srf != ns) continue;
      const int n = ELM7_NNOD(m.nod.ELMDSC[e]);
      if (n != 3 && n != 4) continue;
      have += triangleArea(m.nod.XYZ[r.n[0]], m.nod.XYZ[r.n[1]], m.nod.XYZ[r.n[2]]);
      if (n == 4) have += triangleArea(m.nod.XYZ[r.n[0]], m.nod.XYZ[r.n[2]], m.nod.XYZ[r.n[3]]);
    }
    if (have >= 0.99 * need) continue;
    char pct[32];
    std::snprintf(pct, sizeof pct, "%.1f", 100.0 * (1.0 - have / need));
    const std::string reason = std::string("MESH ") + pct + " % SHORT OF ITS BOUNDARY";
    SURFACE_LOST(m, ns, reason);
    SAY_LOST(m, ns, "SURFACE " + kestor::fmtI(ns, 5) + ": " + reason, 60);
  }
}

// The size that would fit the boundary lines firstLine..lastLine of a surface into the
// boundary list, in the terms the run was given its sizes: the element size, or the largest
// size of a range (the one that spaces boundary nodes). Away from the lines' own corners the
// nodes along a boundary stand at least half the spacing size apart (a range halves a piece
// longer than its largest size until it is no longer; a uniform section is cut into pieces
// no shorter than half the size), so the lines' length counts one node for each half size,
// or the nodes made at this size for as many sizes, whichever is more; each line has one
// node more than its pieces. Rounded up at its third digit.
double boundaryFitSize(const Mesher& m, int firstLine, int lastLine) {
  const MeshCtl& c = m.ctl;
  const DriverWork& d = m.drv;
  double length = 0;
  int nodes = 0, lines = 0;
  for (int L = firstLine; L <= lastLine; ++L) {
    const int a = L == 1 ? 1 : d.CELEND[L - 1] + 1, b = d.CELEND[L];
    if (!(b - a + 1 > 4 || L == firstLine)) continue;
    nodes += b - a + 1;
    ++lines;
    for (int k = a; k < b; ++k) {
      const int p = d.CENID[k], q = d.CENID[k + 1];
      if (p < 1 || p > c.NNODE || q < 1 || q > c.NNODE) continue;
      length += DIST3F(m.nod.XYZ[p].data(), m.nod.XYZ[q].data());
    }
  }
  const double spacing = c.MODE == 0 ? c.ESIZE : c.ESIZEMAX;
  const int room = kMaxBndNode - lines;
  if (room < 1 || spacing <= 0 || length <= 0) return 0;
  double fits = std::max(2 * length, spacing * (nodes - lines)) / room;
  if (c.MODE != 0 && c.largestGiven > 0) fits *= c.largestGiven / c.ESIZEMAX;
  const double unit = std::pow(10.0, std::floor(std::log10(fits)) - 2);
  return std::ceil(fits / unit) * unit;
}

// How many of the selected surfaces hold each node of the common edges on their loops.
void countHeldNodes(Mesher& m, int nsel) {
  DriverWork& d = m.drv;
  d.CEHELD.assign(static_cast<std::size_t>(m.ctl.NNODE) + 1, 0);
  std::vector<int> lastSurface(d.CEHELD.size(), 0);
  for (int i = 1; i <= nsel; ++i) {
    const int firstLine = i == 1 ? 1 : d.SLLAST[i - 1] + 2;
    const int lastLine = d.SLLAST[i] + 1;
    for (int L = firstLine; L <= lastLine; ++L)
      for (int k = L == 1 ? 1 : d.CELEND[L - 1] + 1; k <= d.CELEND[L]; ++k) {
        const int id = d.CENID[k];
        if (id < 1 || id > m.ctl.NNODE || lastSurface[static_cast<std::size_t>(id)] == i) continue;
        lastSurface[static_cast<std::size_t>(id)] = i;
        unsigned char& held = d.CEHELD[static_cast<std::size_t>(id)];
        if (held < 2) ++held;
      }
  }
}

// Size checks of the start; false with a status when the run cannot go on.
bool sizeChecks(Mesher& m, int nsel, int& status) {
  MeshCtl& c = m.ctl;
  auto fail = [&](const char* text, int st) {
    MSGHOOK();
    MSGOUT(m, text);
    status = st;
    return false;
  };
  if (c.MODE == 0) {
    if (c.ESIZE < 0.00001f && nsel > 1) return fail("ELEMENT SIZE ERROR!", 2);
  } else if (c.MODE == 1) {
    if (c.ESIZEMAX < -0.5f) return fail("ELEMENT MAX SIZE ERROR!", 3);
    if (c.ESIZEMAX < 0.00001f) c.ESIZEMAX = 40.0f;
    if (c.SIZEMIN < -0.5f) return fail("ELEMENT MIN SIZE ERROR!", 3);
    if (c.SIZEMIN > c.ESIZEMAX) return fail("minimal size > maximal size, aborted", 4);
    if (c.SIZEMIN < 0.00001f) c.SIZEMIN = 2.0f;
    if (c.CHORD < -0.5f) return fail("ELEMENT RAT SIZE ERROR!", 5);
    if (c.CHORD < 0.00001f) c.CHORD = 0.05f;
  }
  return true;
}

}  // namespace

int MESH_DRIVER_EDGES(Mesher& m, int& status, bool& stopped) {
  status = 0;
  stopped = false;
  MeshCtl& c = m.ctl;
  DriverWork& d = m.drv;
  int nsel = 0;
  SELECT_SURFS(m, nsel);
  if (nsel == 0) {
    status = 1;
    MSGHOOK();
    MSGOUT(m, " NO SURFACE SELECTED");
    return 0;
  }
  c.CLNTRACE = 0;
  if (!sizeChecks(m, nsel, status)) return 0;

  // The part that receives the mesh.
  if (!ADD_MESH_PART(m)) {
    stopped = true;
    return 0;
  }

  if (c.MODE > 0) {
    float emax0 = c.ESIZEMAX, smin0 = c.SIZEMIN;
    c.largestGiven = emax0;
    c.ESIZEMAX = 0.9f * c.ESIZEMAX;
    c.SIZEMIN = 1.1f * c.SIZEMIN;
    if (c.ESIZEMAX < c.SIZEMIN) {
      c.SIZEMIN = smin0;
      if (c.ESIZEMAX < c.SIZEMIN) c.ESIZEMAX = emax0;
    }
  }

  MSGOUT(m, "SORTING SURFACES AND CHECKING BOUNDARY ORIENTATION...");
  for (int i = 1; i <= nsel; ++i) {
    d.BOXES[i] = {0, 0, 0, 0, 0, 0};
    int ns = d.SELSURF[i];
    if (!meshedBspline(m, ns)) continue;
    int flipped = 0;
    ORIENT_BDY(m, ns, flipped);
    float box[6];
    BDY_BOX(m, ns, box);
    for (int k = 0; k < 6; ++k) d.BOXES[i][k] = box[k];
  }
  HSORT_BOX(m, nsel, 1);
  if (!PTL_WRITE(m)) {
    MSGOUT(m, "WRITE FILE velt.ptl FAILED");
    stopped = true;
    return 0;
  }

  MSGOUT(m, "FINDING COMMON EDGE NODES OF SELECTED SURFACES...");
  int err = 0, st = 0;
  if (c.MODE == 0) {
    edge_nodes_uniform(m, nsel, err, st);
  } else {
    c.ESIZE = 0.5f * c.ESIZEMAX;
    edge_nodes_graded(m, nsel, err, st);
  }
  PTL_READ(m);
  if (err != 0 || st != 0) {
    if (err == 10) MSGOUT(m, "ARRAY BOUND VIOLATIONS, ERROR CODE = 103");
    stopped = true;
    return 0;
  }
  int next = -1;
  WORK_PROGRESS(m, nsel, nsel, next, 1);
  return nsel;
}

void MESH_DRIVER(Mesher& m, int& status, MesherParts& parts) {
  MeshCtl& c = m.ctl;
  DriverWork& d = m.drv;
  const int n0 = c.NNODE, e0 = c.NELEM;
  bool stopped = false;
  int nsel = MESH_DRIVER_EDGES(m, status, stopped);
  if (nsel == 0) return;
  const int edgeFlag = c.MODE == 0 ? 0 : 3;
  const int single = nsel == 1 ? 1 : 0;

  MSGOUT(m, "CREATING MESH ON SELECTED SURFACES...");
  for (int i = 1; i <= nsel; ++i) d.SURFORI[i] = 0;
  countHeldNodes(m, nsel);
  int counter = 1, meshed = 0;
  // Each meshed surface with the area that its boundary loops enclose.
  std::vector<std::pair<int, double>> bounded;
  // Per index of SELSURF: the surface's mesh was kept.
  std::vector<char> kept(static_cast<std::size_t>(nsel) + 1, 0);
  d.TWINS.clear();
  std::vector<int> ids(kMaxBndNode + 1), loopEnd(101);
  std::vector<float> bu(kMaxBndNode + 1), bv(kMaxBndNode + 1);
  for (int i = 1; i <= nsel; ++i) {
    WORK_PROGRESS(m, nsel, i - 1, counter, 2);
    int ns = d.SELSURF[i];
    d.CURNS = ns;
    d.SELNEL[i] = c.NELEM;
    if (!meshedBspline(m, ns)) continue;
    LOAD_SURF(m, ns);
    int e1 = c.NELEM;
    if (!GET_BDYUV(m, ns)) {
      MSGOUT(m, "NO. OF BDY (U,V) POINTS EXCEEDS THE LIMIT. SKIP SURFACE " + kestor::fmtI(ns, 6));
      SURFACE_LOST(m, ns, "NO. OF BDY (U,V) POINTS EXCEEDS THE LIMIT");
      continue;
    }
    m.uv.NODOFF = c.NNODE;
    m.uv.NBNODE = 0;
    int nlist = 0, nloops = 0;
    bool skip = false;
    int firstLine = (i == 1) ? 1 : d.SLLAST[i - 1] + 2;
    int lastLine = d.SLLAST[i] + 1;
    for (int L = firstLine; L <= lastLine && !skip; ++L) {
      int a = (L == 1) ? 1 : d.CELEND[L - 1] + 1, b = d.CELEND[L];
      if (!(b - a + 1 > 4 || L == firstLine)) {
        // A hole of at most four nodes is left out of the mesh: the log names it.
        if (b >= a)
          MSGOUT(m, "HOLE OF" + kestor::fmtI(b - a + 1, 2) + " NODES LEFT OUT ON SURFACE " +
                        kestor::fmtI(ns, 6), 60);
        continue;
      }
      if (nlist + (b - a + 1) > kMaxBndNode || nloops + 1 > 100) {
        MSGHOOK();
        MSGOUT(m, "NO. OF BDY NODES EXCEEDS THE LIMIT. SKIP SURFACE " + kestor::fmtI(ns, 6));
        // Too many nodes (not too many loops): the size at which they would fit is named.
        const double given = c.MODE == 0 ? c.ESIZE : c.largestGiven;
        const double fits = nloops + 1 > 100 ? 0.0 : boundaryFitSize(m, firstLine, lastLine);
        if (fits > given) {
          char fit[96];
          std::snprintf(fit, sizeof fit, " AT SIZE %.4g; SIZE %.3g WOULD FIT", given, fits);
          MSGOUT(m, "SURFACE " + kestor::fmtI(ns, 5) + " BOUNDARY TOO LONG FOR THE NODE LIST" + fit);
        }
        skip = true;
        break;
      }
      for (int k = a; k <= b; ++k) {
        ++nlist;
        ids[nlist] = d.CENID[k];
        bu[nlist] = d.CEU[k];
        bv[nlist] = d.CEV[k];
        int nb = ++m.uv.NBNODE;
        m.uv.IDBND[nb] = d.CENID[k];
        m.uv.UBND[nb] = d.CEU[k];
        m.uv.VBND[nb] = d.CEV[k];
        m.uv.ELMBND[nb][0] = 0;
        if (d.CENID[k] >= 1 && d.CENID[k] <= c.NNODE) m.nod.NODATTR[d.CENID[k]] = 1;
      }
      loopEnd[++nloops] = nlist;
    }
    if (skip) {
      SURFACE_LOST(m, ns, "NO. OF BDY NODES EXCEEDS THE LIMIT");
      continue;
    }
    if (nloops == 0) {
      // No piece of its boundary was long enough for an edge. A surface whose box is
      // no larger than such a piece (a sliver left beside a seam) lies within the
      // matching tolerance of its neighbours, which close over it: it is left out and
      // named. Any other is not meshed.
      const auto& b = d.BOXES[i];
      const float diag = std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) +
                                   (b[5] - b[4]) * (b[5] - b[4]));
      const float shortest = c.MODE == 0 ? std::min(0.7f, c.ESIZE) : c.SIZEMIN;
      if (diag < shortest) {
        MSGOUT(m, "SURFACE " + kestor::fmtI(ns, 5) + " SMALLER THAN AN ELEMENT, LEFT OUT", 60);
      } else {
        MSGOUT(m, "SKIP SURFACE " + kestor::fmtI(ns, 5) + " NOT MESHED", 60);
        SURFACE_LOST(m, ns, "NO BOUNDARY LINE LONG ENOUGH FOR AN ELEMENT");
      }
      continue;
    }
    // A closed surface that was not cut would keep its seam open: it is left out.
    if (HAS_OPEN_SEAM(m, ns, bu.data(), bv.data(), nlist, 1e-2f * c.ESIZE)) {
      MSGOUT(m, "SURFACE " + kestor::fmtI(ns, 5) + " CLOSED WITHOUT A CUT, SEAM OPEN", 60);
      MSGOUT(m, "SKIP SURFACE " + kestor::fmtI(ns, 5) + " NOT MESHED", 60);
      SURFACE_LOST(m, ns, "CLOSED WITHOUT A CUT, SEAM OPEN");
      continue;
    }
    // A loop node at a pole sits between its neighbours on the collapsed side.
    std::vector<int> poles;
    {
      const std::vector<float> u0(bu.begin(), bu.begin() + nlist + 1), v0(bv.begin(), bv.begin() + nlist + 1);
      if (PLACE_POLES(m, ns, ids.data(), bu.data(), bv.data(), loopEnd.data(), nloops, 1e-3f * c.ESIZE) > 0)
        for (int k = 1; k <= nlist; ++k) {
          // Each pole once: a loop's first node comes again at its end.
          if ((bu[k] != u0[k] || bv[k] != v0[k]) && std::find(poles.begin(), poles.end(), ids[k]) == poles.end())
            poles.push_back(ids[k]);
          m.uv.UBND[k] = bu[k], m.uv.VBND[k] = bv[k];
        }
    }
    float sizes[4] = {c.ESIZE, c.ESIZE, c.ESIZE, c.ESIZE};
    int st = 0, word15 = single;

    m.lin.PARTX[m.lin.CURPART] = 4;
    // The loops as given, for the area of a surface too large for its node table.
    const std::vector<int> givenEnd(loopEnd.begin(), loopEnd.begin() + nloops + 1);
    const std::vector<float> givenU(bu.begin(), bu.begin() + nlist + 1), givenV(bv.begin(), bv.begin() + nlist + 1);
    const long said = m.messagesWritten;
    parts.meshSurface(m, ns, ids.data(), loopEnd.data(), nloops, bu.data(), bv.data(), sizes, 1,
                      m.lin.CURPART, word15, edgeFlag, st);
    for (int n = m.uv.NODOFF + 1; n <= c.NNODE; ++n) m.nod.NODATTR[n] = 0;
    // 1: not meshed, 2: node table full, 3: element table full, 4: a work list full.
    // Why the surface is given up, in the run's summary: a full table, or what the
    // surface mesher said about it last.
    const std::string lastSaid = lastSaidAbout(m, ns, said);
    const std::string gaveUp = lastSaid.empty() ? std::string("THE SURFACE MESHER FOUND NO MESH")
                                                : "THE SURFACE MESHER GAVE IT UP (LAST SAID: " + lastSaid + ")";
    std::string fullAtSize;
    const char* reason = st == 2   ? "NODE TABLE FULL"
                         : st == 3 ? "ELEMENT TABLE FULL"
                         : st == 4 ? "A WORK LIST FULL"
                                   : gaveUp.c_str();
    if (st == 0) {
      parts.smoothRange(m, ns, m.uv.NODOFF + 1, d.SELNEL[i] + 1, 0);
      parts.smoothRange(m, ns, m.uv.NODOFF + 1, d.SELNEL[i] + 1, 0);
      // Whatever route meshed it, the surface keeps its elements only when they
      // cover it once and meet edge to edge.
      if (!parts.surfaceCovered(m, ns, e1 + 1)) {
        MSGOUT(m, "SKIP SURFACE " + kestor::fmtI(ns, 5) + " NOT MESHED", 60);
        st = 1;
        reason = "ELEMENTS DO NOT COVER IT ONCE, EDGE TO EDGE";
      } else if (!poles.empty() && openPoleChords(m, poles, e1 + 1) < 0) {
        st = 3;
        reason = "ELEMENT TABLE FULL";
      }
    }
    if (st != 0) {
      // The size at which the surface's new nodes (one for each element size squared
      // of its area, twice over for the boundary and the elements that are not
      // squares) would fit its node table.
      const double fits = c.NNODE - m.uv.NODOFF > kMaxNewNode
                              ? std::sqrt(TRIMMED_AREA(m, ns, givenU.data(), givenV.data(), givenEnd.data(), nloops) /
                                          (0.5 * kMaxNewNode))
                              : 0.0;
      if (fits > c.ESIZE) {
        // Rounded up at its third digit: the size named is never below the one that fits.
        const double unit = std::pow(10.0, std::floor(std::log10(fits)) - 2);
        char fit[96];
        std::snprintf(fit, sizeof fit, " AT SIZE %.4g; SIZE %.3g WOULD FIT", double(c.ESIZE),
                      std::ceil(fits / unit) * unit);
        MSGOUT(m, "SURFACE " + kestor::fmtI(ns, 5) + " TOO LARGE FOR THE NODE TABLE" + fit);
      } else if (st > 1 || fits > 0) {
        // A full table or work list, or a node table that ran full although the
        // surface's area fits it at this size (the fill anew after rows that went
        // round without end: no larger size is sure to mend that, and none is named):
        // the surface is named here.
        if (fits > 0) {
          char full[96];
          std::snprintf(full, sizeof full, "NODE TABLE FULL AT SIZE %.4g THOUGH ITS AREA FITS IT",
                        double(c.ESIZE));
          fullAtSize = full;
          reason = fullAtSize.c_str();
          MSGOUT(m, "SURFACE " + kestor::fmtI(ns, 5) + ": " + fullAtSize);
        }
        MSGOUT(m, "SKIP SURFACE " + kestor::fmtI(ns, 5) + " NOT MESHED", 60);
      }
      // A surface not meshed leaves nothing behind: its elements go, and the nodes
      // no element holds are dropped by the node compaction.
      SURFACE_LOST(m, ns, fits > c.ESIZE ? "TOO LARGE FOR THE NODE TABLE" : reason);
      for (int e = e1 + 1; e <= c.NELEM; ++e) DEL_ELM(m, e, 1);
      for (int n = m.uv.NODOFF + 1; n <= c.NNODE; ++n) DEL_NODE(m, n, 1);
      // The next surfaces are still meshed: a full table fails each of them
      // in turn, and each is named and counted.
      continue;
    }
    ++meshed;
    kept[static_cast<std::size_t>(i)] = 1;
    for (int e = e1 + 1; e <= c.NELEM; ++e) m.nod.ELM[e].srf = ns;
    const Vec3 va = loopsVectorArea(m, ids.data(), loopEnd.data(), nloops);
    bounded.emplace_back(ns, std::sqrt(va[0] * va[0] + va[1] * va[1] + va[2] * va[2]));
  }
  if (meshed == 0) return;
  WORK_PROGRESS(m, nsel, nsel, counter, 2);
  // Faces given twice, found on the surface mesher's meshes: the mesh check keeps their
  // edges and leaves one of each pair out.
  d.TWINS = FIND_TWINS(m, nsel, kept);
  d.TWINS_OPEN = true;

  // Surfaces parameterised against their neighbours are meshed turned the other way:
  // the repairs need one orientation across surface borders.
  ORIENT_MESH(m);
  MSGOUT(m, "CHECKING AND IMPROVING MESH QUALITY...");
  for (int& q : m.nod.QCHECK) q = 0;
  for (int& q : d.QSTATS) q = 0;
  int progress = nsel > 100 ? 1 : 0;
  const int lastOldNode = c.NNODE;
  parts.improveQuality(m, e0 + 1, c.NELEM, c.MODE != 0 ? 1 : 0, progress);
  // A hole the repairs opened inside a surface: the surface is not meshed.
  for (int ns : HOLES_INSIDE(m, lastOldNode))
    std::erase_if(bounded, [ns](const auto& b) { return b.first == ns; });
  reportShortSurfaces(m, bounded, e0 + 1);
  if (progress == 1) {
    int nx = 5;
    WORK_PROGRESS(m, 6, 6, nx, 3);
  }
  COMPRESS_NODES(m, n0 + 1, e0 + 1);
  MESH_STATS(m);
  status = 0;
}

void MESH_STATS(Mesher& m) {
  const int* q = m.nod.QCHECK;
  auto out = [&](const std::string& s) { MSGOUT(m, s, 60); };
  out(std::string(60, ' '));
  out(" MESH QUALITY CHECK STATISTICS");
  out(" NO. OF ELM  :" + ldInt(q[1]));
  out(" NO. OF TRIA :" + ldInt(q[2]));
  int t = 0;
  if (q[1] >= 1) {
    volatile float r = static_cast<float>(q[2]) / static_cast<float>(q[1]) * 1000.0f + 0.5f;
    t = static_cast<int>(r);
    out(" % OF TRIA   :" + ldReal(static_cast<float>(t) / 10.0f));
  }
  out(" NO. OF QUAD :" + ldInt(q[3]));
  if (q[1] >= 1) out(" % OF QUAD   :" + ldReal(static_cast<float>(1000 - t) / 10.0f));
  out(" NO. OF ELM FAILED --");
  out(" TOTAL       :" + ldInt(q[4]));
  if (q[1] >= 1)
    out(" %           :" + ldReal(static_cast<float>(q[4]) / static_cast<float>(q[1]) * 100.0f));
  static const char* labels[] = {"WARPAGE     :", "SIZE < MIN  :", "SIZE > MAX  :",
                                 "ASPECT RATIO:", "ANG<MIN(TRI):", "ANG>MAX(TRI):",
                                 "ANG<MIN(QUA):", "ANG>MAX(QUA):", "DISTORTED   :",
                                 "DUPLICA NODE:", "DUPLICA ELM :", "OVERLAP     :"};
  for (int k = 5; k <= 16; ++k) out(std::string(" ") + labels[k - 5] + ldInt(q[k]));
}

}  // namespace pellum
