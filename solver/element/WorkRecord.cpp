/*
 * Copies what the element loop needs out of the global arrays into small records. elmgather fills
 * the element record from the mesh, elmpoint interpolates that record at one point, and elmitems
 * collects the element's loaded edges straight from the traction tables. elmgather must run first
 * for the element, since elmpoint reads nothing but the record and the weights.
 */
#include "element/WorkRecord.h"

#include <cstdlib>

#include "element/Shape.h"

namespace kolvex {

void elmgather(Solver& s, ElmWork& rec, int ie) {
  const int type = s.ltype(ie);
  const ElementType& t = element_type(type);
  rec.ltype = type;
  rec.ielem = ie;
  rec.label = s.elmlab.allocated() ? s.elmlab(ie) : ie;
  rec.nnode = t.nnode;
  rec.nedge = t.nperim;
  // Node numbers may carry a sign in the mesh table; the record holds them unsigned so that they
  // can index the coordinate arrays.
  for (int k = 0; k < 9; ++k) rec.lnods[k] = std::abs(s.lnods(k + 1, ie));
  for (int j = 0; j < 8; ++j) rec.neigh[j] = s.neigh.allocated() ? s.neigh(ie, j + 1) : 0;

  double ymin = 0.0, ymax = 0.0;
  for (int k = 0; k < t.nnode; ++k) {
    const int p = rec.lnods[k];
    for (int i = 0; i < 3; ++i) {
      rec.xpart[k][i] = s.coord(i + 1, p);
      rec.xflat[k][i] = s.cflat(i + 1, p);
      rec.xbind[k][i] = s.cbind(i + 1, p);
    }
    for (int i = 0; i < 2; ++i) {
      rec.xref[k][i] = s.cplan(i + 1, p);
      rec.dflat[k][i] = rec.xflat[k][i] - rec.xref[k][i];
      rec.dbind[k][i] = rec.xbind[k][i] - rec.xpart[k][i];
    }
    const double y = rec.xflat[k][1];
    if (k == 0 || y < ymin) ymin = y;
    if (k == 0 || y > ymax) ymax = y;
  }
  // Tube unfolding: an element across the seam is closed on the positive side.
  if (s.ctl[10] == 2) {
    const double r = s.tubeParam;
    // A spread above 1.5 r is taken as a seam crossing, and nodes at or below zero move up by one
    // circumference. With r = 10, y values -30 and 31 spread by 61, so -30 becomes about 32.83.
    // dflat was formed earlier and keeps the unshifted difference.
    if (ymax - ymin > 1.5 * r) {
      for (int k = 0; k < t.nnode; ++k) {
        if (rec.xflat[k][1] <= 0.0) rec.xflat[k][1] += 6.2831852 * r;
      }
    }
  }
  const double (&p)[9][3] = rec.xpart;
  // This is 1/sqrt(3). It makes g1 and g2 equally long on an equilateral triangle: for side 2 the
  // height 1.732 times f is 1, and half the side is 1.
  const double f = 0.5773500204086304;
  for (int i = 0; i < 3; ++i) {
    switch (type) {
      case 1:
        rec.g1[i] = 0.5 * (p[2][i] + p[3][i] - p[0][i] - p[1][i]);
        rec.g2[i] = 0.5 * (p[3][i] + p[0][i] - p[1][i] - p[2][i]);
        break;
      case 2:
        rec.g1[i] = f * (0.5 * (p[2][i] + p[0][i]) - p[1][i]);
        rec.g2[i] = 0.5 * (p[2][i] - p[0][i]);
        break;
      case 4:
        rec.g1[i] = p[5][i] - p[1][i];
        rec.g2[i] = p[7][i] - p[3][i];
        break;
      case 5:
        rec.g1[i] = f * (p[5][i] - p[2][i]);
        rec.g2[i] = p[3][i] - p[1][i];
        break;
      default:
        break;
    }
  }
}

// Overwrites the position and displacement fields alone, so a prior strain already in pnt survives
// the call. The flat displacement is stored with its sign reversed.
PntWork& elmpoint(PntWork& pnt, const ElmWork& rec, const double w[9]) {
  double part[3] = {0, 0, 0}, bind[3] = {0, 0, 0}, d[2] = {0, 0};
  for (int k = 0; k < rec.nnode && k < 9; ++k) {
    for (int i = 0; i < 3; ++i) {
      part[i] += w[k] * rec.xpart[k][i];
      bind[i] += w[k] * rec.xbind[k][i];
    }
    d[0] += w[k] * rec.dflat[k][0];
    d[1] += w[k] * rec.dflat[k][1];
  }
  pnt.ielem = rec.ielem;
  for (int i = 0; i < 3; ++i) {
    pnt.xpart[i] = part[i];
    pnt.xbind[i] = bind[i];
  }
  pnt.mdflat[0] = -d[0];
  pnt.mdflat[1] = -d[1];
  pnt.dpb[0] = part[0] - bind[0];
  pnt.dpb[1] = part[1] - bind[1];
  return pnt;
}

// Keeps the first two matches, scanning edge index before zone; later ones are ignored. Unused
// items stay at their defaults, and a slot stays 0 when its node is not among the first nslot
// slots.
void elmitems(const Solver& s, ElmItem items[2], int ie, int nslot) {
  for (int slot = 0; slot < 2; ++slot) items[slot] = ElmItem();
  int filled = 0;
  for (int j = 1; j <= s.mxtrl && filled < 2; ++j) {
    for (int z = 1; z <= s.ntrzon && filled < 2; ++z) {
      if (s.ltrel(j, z) != ie) continue;
      ElmItem& item = items[filled++];
      item.element = ie;
      for (int n = 0; n < 3; ++n) item.nodes[n] = s.ltrnd(n + 1, j, z);
      for (int c = 0; c < 2; ++c) {
        for (int v = 0; v < 3; ++v) item.load[c][v] = s.trload(v + 1, c + 1, j, z);
      }
      item.length = s.trlen(j, z);
      for (int n = 0; n < 3; ++n) {
        for (int k = 1; k <= nslot && k <= 9; ++k) {
          if (std::abs(s.lnods(k, ie)) == item.nodes[n]) {
            item.slots[n] = k;
            break;
          }
        }
      }
    }
  }
}

}  // namespace kolvex
