/*
 * Builds the mesh boundary tables and estimates an in-plane rotation angle for the elements.
 * rotest drives the order: neighbours, then free sides and boundary nodes, which read the
 * neighbour table, then element frames, and at last the angles. Elements whose angle is known at
 * the start act as seeds, and their angles spread across shared edges one level per pass. sidenorm
 * works on the free sides, so it has to run after freesides.
 */
#include "element/Orientation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "base/RunFiles.h"
#include "base/SolverIo.h"
#include "binder/Binder.h"
#include "element/Shape.h"
#include "element/WorkRecord.h"

namespace kolvex {

namespace {

void memoryFailure(Solver& s, int code) { report_failure(s, {" error in memory allocation"}, " error =", code); }

int nextSlot(int j, int nperim) { return j + 1 > nperim ? 1 : j + 1; }

}  // namespace

// Sets neigh(e, j) to the element that shares the edge from slot j to the next slot, or leaves it
// at 0 on a free edge. It first lists the elements at each node, then searches just the list of
// the edge's second node, which avoids comparing all pairs of elements.
void adjacency(Solver& s, int nelem, int npoin, int nslot, int& ierr) {
  int mx = 0;
  for (int p = 1; p <= npoin; ++p) mx = std::max(mx, s.nelnod(p));
  if (!s.neigh.allocate(nelem, 8) || !s.nodel.allocate(npoin, static_cast<long>(mx) + 1)) {
    ierr = 210;
    report_failure(s, {"error in allocation of memory in routine adjacency"}, " error =", ierr);
    return;
  }
  for (int e = 1; e <= nelem; ++e) {
    const ElementType& t = element_type(s.ltype(e));
    for (int j = 1; j <= t.nperim; ++j) {
      const int p = std::abs(s.lnods(j, e));
      if (p < 1 || p > npoin) continue;
      const int count = s.nodel(p, 1);
      if (count >= mx) continue;  // cannot happen: the count of element references bounds it
      // Column 1 of nodel holds the count and the elements start at column 2, hence the extra
      // column in the allocation. The count has to start from zero.
      s.nodel(p, 1) = count + 1;
      s.nodel(p, count + 2) = e;
    }
  }
  for (int e = 1; e <= nelem; ++e) {
    const ElementType& t = element_type(s.ltype(e));
    for (int j = 1; j <= t.nperim; ++j) {
      const int v = std::abs(s.lnods(j, e));
      const int w = std::abs(s.lnods(nextSlot(j, t.nperim), e));
      if (w < 1 || w > npoin) continue;
      // An element other than e that holds both edge nodes is the neighbour. The break leaves the
      // slot loop alone, so where several elements share the edge the last one listed stays.
      for (int q = 1; q <= s.nodel(w, 1); ++q) {
        const int b = s.nodel(w, q + 1);
        if (b == e) continue;
        for (int k = 1; k <= nslot && k <= 9; ++k) {
          if (std::abs(s.lnods(k, b)) == v) {
            s.neigh(e, j) = b;
            break;
          }
        }
      }
    }
  }
}

// Collects the element sides without a neighbour, links them into chains by their end nodes and
// numbers the boundary nodes. Node numbers are taken as absolute values, since entries of lnods
// may be negative.
void freesides(Solver& s, int& ierr, int nelem) {
  if (!s.bndflag.allocate(s.npoin)) {
    ierr = 211;
    return memoryFailure(s, ierr);
  }
  std::size_t count = 0;
  for (int e = 1; e <= nelem; ++e) {
    const ElementType& t = element_type(s.ltype(e));
    for (int j = 1; j <= t.nperim; ++j) {
      const int p = std::abs(s.lnods(j, e));
      if (s.neigh(e, j) == 0 && p >= 1 && p <= s.npoin) s.bndflag(p) = 1;
    }
    // A side of nsidn nodes spans nsidn - 1 slots. With 3 nodes per side and 8 perimeter slots the
    // sides start at 1, 3, 5 and 7.
    const int step = t.nsidn - 1;
    for (int j = 1; step > 0 && j <= t.nperim; j += step) {
      if (s.neigh(e, j) == 0) ++count;
    }
  }
  try {
    s.fside.assign(count, FreeSide());
  } catch (const std::bad_alloc&) {
    ierr = 212;
    return memoryFailure(s, ierr);
  }
  std::size_t k = 0;
  // This loop must use the same tests as the counting loop above, because fside was sized from
  // that count and k is not checked.
  for (int e = 1; e <= nelem; ++e) {
    const int type = s.ltype(e);
    const ElementType& t = element_type(type);
    const int step = t.nsidn - 1;
    for (int j = 1; step > 0 && j <= t.nperim; j += step) {
      if (s.neigh(e, j) != 0) continue;
      FreeSide& f = s.fside[k++];
      // The last side closes on slot 1: with 8 slots and step 2, j = 7 gives 9, which wraps.
      const int j2 = j + step > t.nperim ? 1 : j + step;
      f.iel = e;
      f.nfrom = std::abs(s.lnods(j, e));
      f.nto = std::abs(s.lnods(j2, e));
      f.k1 = j;
      f.k2 = j2;
      f.st1[0] = t.node[j - 1][0];
      f.st1[1] = t.node[j - 1][1];
      f.st2[0] = t.node[j2 - 1][0];
      f.st2[1] = t.node[j2 - 1][1];
      nearpoint(type, f.st1, f.st2, f.igp);
    }
  }
  // Chains: of several matching sides the later pairings win, which leaves for
  // each side the highest-numbered match behind it, else the highest before it.
  std::map<int, std::vector<int>> byTo, byFrom;
  for (std::size_t i = 0; i < count; ++i) {
    byTo[s.fside[i].nto].push_back(static_cast<int>(i));
    byFrom[s.fside[i].nfrom].push_back(static_cast<int>(i));
  }
  // The lists are in ascending order, so the last hit on either side of x is the highest. For the
  // list 2, 5, 9 and x = 5 the result is 9; for x = 9 it is 5. No match gives -1, which the
  // callers' + 1 turns into 0, so prev and next are 1-based with 0 for none.
  auto pick = [](const std::vector<int>& list, int x) {
    int after = -1, before = -1;
    for (int i : list) {
      if (i > x) after = i;
      if (i < x) before = i;
    }
    return after >= 0 ? after : before;
  };
  for (std::size_t i = 0; i < count; ++i) {
    FreeSide& f = s.fside[i];
    auto to = byTo.find(f.nfrom);
    if (to != byTo.end()) f.prev = pick(to->second, static_cast<int>(i)) + 1;
    auto from = byFrom.find(f.nto);
    if (from != byFrom.end()) f.next = pick(from->second, static_cast<int>(i)) + 1;
  }
  int nbnd = 0;
  for (int p = 1; p <= s.npoin; ++p) nbnd += s.bndflag(p) == 1 ? 1 : 0;
  if (!s.bndlist.allocate(nbnd)) {
    ierr = 213;
    return memoryFailure(s, ierr);
  }
  // bndflag changes meaning here: from a mark of 1 to the node's 1-based place in bndlist, with 0
  // still for inner nodes. A node's mark is read before it is replaced.
  int i = 0;
  for (int p = 1; p <= s.npoin; ++p) {
    if (s.bndflag(p) != 1) continue;
    s.bndlist(++i) = p;
    s.bndflag(p) = i;
  }
  s.nbnd = nbnd;
}

// The angle is negative when the cross product points along nrm, otherwise positive. A zero vector
// is left as it is and gives a dot product of 0, hence a quarter turn.
double sangle(double a[3], double b[3], const double nrm[3]) {
  double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  for (int i = 0; i < 3; ++i) {
    if (la > 0.0) a[i] /= la;
    if (lb > 0.0) b[i] /= lb;
  }
  double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // Rounding can push the product of two unit vectors just past 1, where acos would return NaN.
  dot = std::clamp(dot, -1.0, 1.0);
  const double theta = std::acos(dot);
  double c[3];
  vcross(c, a, b);
  return c[0] * nrm[0] + c[1] * nrm[1] + c[2] * nrm[2] > 0.0 ? -theta : theta;
}

// Angle that element e should have so that the edge shared with neighbour b runs the same way for
// both. With a neighbour angle of 0.5, thetaB = 0.3 and thetaE = 0.1 the result is 0.3. Side j
// must have a neighbour, as b - 1 is used as an index unchecked.
double rotnbr(const Solver& s, const ElmWork& rec, int j) {
  const int e = rec.ielem;
  const int b = s.neigh(e, j);
  const int j2 = nextSlot(j, rec.nedge);
  double edge[3], edge2[3];
  // Two copies are needed because sangle normalises its arguments in place.
  for (int i = 0; i < 3; ++i) edge[i] = edge2[i] = rec.xpart[j2 - 1][i] - rec.xpart[j - 1][i];
  const ElRot& re = s.elrot[static_cast<std::size_t>(e) - 1];
  const ElRot& rb = s.elrot[static_cast<std::size_t>(b) - 1];
  double ae[3] = {std::cos(re.own), std::sin(re.own), 0.0};
  double ab[3] = {std::cos(rb.own), std::sin(rb.own), 0.0};
  // The own axes and the edge are in the part's axes, and so is the normal
  // that tells which way each angle turns.
  const double ne[3] = {s.elnorm(1, e), s.elnorm(2, e), s.elnorm(3, e)};
  const double nb[3] = {s.elnorm(1, b), s.elnorm(2, b), s.elnorm(3, b)};
  const double thetaE = sangle(ae, edge, ne);
  const double thetaB = sangle(ab, edge2, nb);
  return rb.angle - thetaB + thetaE;
}

void rotest(Solver& s, int& ierr, int ndim3, int ndim2, int nelem, int nslot) {
  (void)ndim3;
  ierr = 0;
  adjacency(s, nelem, s.npoin, nslot, ierr);
  if (ierr != 0) return;
  if (!s.elzdir.allocate(3, nelem) || !s.elnorm.allocate(3, nelem)) {
    ierr = 21;
    return memoryFailure(s, ierr);
  }
  try {
    s.elrot.assign(static_cast<std::size_t>(nelem < 0 ? 0 : nelem), ElRot());
  } catch (const std::bad_alloc&) {
    ierr = 21;
    return memoryFailure(s, ierr);
  }
  freesides(s, ierr, nelem);
  if (ierr != 0) return;
  if (s.ctl[23] == 1) {
    int steps = 0;
    refresult(s, ierr, s.npoin, steps);
    if (ierr != 0) return;
  }

  ElmWork work;
  int seeds = 0;
  for (int e = 1; e <= nelem; ++e) {
    if (s.ltype(e) == 0) {
      ierr = 22;
      return;
    }
    elmgather(s, work, e);
    double disp2[9][2], elcod[9][3] = {}, tmat[9], a0 = 0.0;
    elmframe_for(s, s.work, disp2, elcod, ndim3, work.nnode, 0.0, tmat, a0, work);
    // elzdir takes three entries in a row of the frame matrix, elnorm every third one, so they are
    // a row and a column of the same matrix and share just the last entry.
    s.elzdir(1, e) = tmat[6];
    s.elzdir(2, e) = tmat[7];
    s.elzdir(3, e) = tmat[8];
    s.elnorm(1, e) = tmat[2];
    s.elnorm(2, e) = tmat[5];
    s.elnorm(3, e) = tmat[8];
    ElRot& r = s.elrot[static_cast<std::size_t>(e) - 1];
    // own keeps the starting angle for rotnbr and for the final count, while angle may be replaced
    // by the spreading passes.
    r.angle = r.own = a0;
    r.level = 0;
    // Without advUndercut every element is known at once and the passes below change nothing.
    // Otherwise a seed needs a third component above 0.8, which for a unit vector means a tilt of
    // less than about 37 degrees.
    r.known = (s.advUndercut == 0 || s.elzdir(3, e) > 0.8) ? 1 : 0;
    seeds += r.known;
    const ElementType& t = element_type(work.ltype);
    for (int g = 0; g < t.ngaum; ++g) {
      double shape[9];
      shapfn(s.work.ea.deriv, t.gp[g][1], t.gp[g][0], work.nnode, shape);
      double djacb = 0.0, jac[3][3];
      jacmat(s.work.ea.deriv, djacb, elcod, ndim2, jac, work.nnode);
      // The negated test also catches a NaN determinant; the break limits the message to one per
      // element.
      if (!(djacb > 0.0)) {
        s.sum.free("Cannot process element" + freeI(e) + " The program will be stopped");
        break;
      }
    }
  }

  // With no seed there is no angle to spread from.
  if (s.advUndercut != 0 && seeds == 0) {
    s.sum.free("Cannot process this part with this tip angle");
    s.con.free("Cannot process this part with this tip angle");
    ierr = 100;
    return;
  }

  // Each pass settles the elements that touch one settled in an earlier pass, so nelem passes are
  // enough for the longest possible path.
  for (int level = 1; level <= nelem; ++level) {
    bool waited = false;
    bool progress = false;
    for (int e = 1; e <= nelem; ++e) {
      ElRot& r = s.elrot[static_cast<std::size_t>(e) - 1];
      if (r.known != 0) continue;
      elmgather(s, work, e);
      int k = 0;
      double mean = 0.0;
      for (int j = 1; j <= work.nedge; ++j) {
        const int b = s.neigh(e, j);
        if (b == 0) continue;
        const ElRot& rb = s.elrot[static_cast<std::size_t>(b) - 1];
        // Angles set during the current pass are left out, so the outcome does not depend on the
        // order in which elements are visited.
        if (rb.known != 1 || rb.level >= level) continue;
        // The candidate is shifted by full turns to lie within half a turn of the running mean
        // before it is averaged. With mean 3.1 and c = -3.1, c becomes about 3.183 and the new
        // mean 3.142; a plain average would give 0, the opposite direction.
        double c = rotnbr(s, work, j);
        ++k;
        while (mean - c > 3.1415926) c += 6.28318531;
        while (mean - c < -3.1415926) c -= 6.28318531;
        mean = (c + mean * (k - 1)) / k;
      }
      if (k >= 1) {
        r.angle = mean;
        r.level = level;
        r.known = 1;
        progress = true;
      } else {
        waited = true;
      }
    }
    // A pass that sets no angle leaves every later pass the same.
    if (!waited || !progress) break;
  }

  // Counts elements turned by more than about 1.3 radians from their own angle. The limit lies
  // just under 0.5 percent, so of 1000 elements 5 are enough to switch the settings.
  if (s.advUndercut != 0) {
    int large = 0;
    for (const ElRot& r : s.elrot) large += std::fabs(r.angle - r.own) > 1.2999999523162842 ? 1 : 0;
    if (large > 0.004999999888241291 * nelem) {
      s.autoBend = 0;
      s.ctl[13] = 1;
      s.largeRotations = 1;
      s.sum.free("Large In Plane Rotations");
      s.sum.free("  Iterations will continue until convergece");
    }
  }
}

// Finds the unit normal of each free side in the flat blank at up to three edge points. Normals
// are cleared first, and a side or tangent of zero length leaves them zero.
void sidenorm(Solver& s) {
  ElmWork work;
  for (FreeSide& f : s.fside) {
    for (auto& n : f.snorm) n[0] = n[1] = 0.0;
    double d[2] = {f.st2[0] - f.st1[0], f.st2[1] - f.st1[1]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (len > 0.0) {
      d[0] /= len;
      d[1] /= len;
    }
    elmgather(s, work, f.iel);
    const ElementType& t = element_type(work.ltype);
    for (int k = 0; k < t.ngaus && k < 3; ++k) {
      double p[2];
      // Maps the edge coordinate from -1 to 1 onto the side: -1 gives st1, 0 the middle and 1
      // gives st2.
      for (int i = 0; i < 2; ++i) p[i] = 0.5 * (f.st1[i] + f.st2[i]) + 0.5 * t.egp[k][0] * (f.st2[i] - f.st1[i]);
      double shape[9];
      // shapfn has to run before jacmat, which reads the derivatives it leaves in the shared work
      // record.
      shapfn(s.work.ea.deriv, p[1], p[0], work.nnode, shape);
      double flat[9][3] = {};
      for (int n = 0; n < work.nnode; ++n) {
        flat[n][0] = work.xflat[n][0];
        flat[n][1] = work.xflat[n][1];
      }
      double jac[3][3], djacb = 0.0;
      jacmat(s.work.ea.deriv, djacb, flat, 2, jac, work.nnode);
      // Tangent of the side in the flat: dx_j = sum_i dx_j/dxi_i d_i.
      const double tx = jac[0][0] * d[0] + jac[1][0] * d[1];
      const double ty = jac[0][1] * d[0] + jac[1][1] * d[1];
      const double tl = std::sqrt(tx * tx + ty * ty);
      if (tl > 0.0) {
        // The tangent is turned a quarter turn clockwise: (1, 0) becomes (0, -1). For a side
        // followed counterclockwise around its element this points outwards.
        f.snorm[k][0] = ty / tl;
        f.snorm[k][1] = -tx / tl;
      }
    }
  }
}

}  // namespace kolvex
