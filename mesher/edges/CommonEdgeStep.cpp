// The common-edge step in its two versions (uniform size and graded sizes): the run over the selected surfaces, its output tables and trace, and the entries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FloatToInt.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "edges/CommonEdgeStep.h"
#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"
#include "surface/LoopRoutines.h"

namespace pellum::edgestep {

void CommonEdgeStep::print_edge(int e) {
  std::printf("edge :");
  if (e == kNil) {
    std::printf("\n");
    return;
  }
  const float* b = E(e).box;
  std::printf("xmin=%f,xmax=%f,ymin=%f,ymax=%f,zmin=%f,zmax=%f\n", b[0], b[1], b[2], b[3], b[4], b[5]);
  for (int p = E(e).head; p != kNil; p = P(p).next) {
    const float* c = coordOf(p);
    std::printf("pt_id=%d,u=%f,v=%f,dist=%f,connect_flag=%d", P(p).pt_id, P(p).u, P(p).v, P(p).dist,
                P(p).connect_flag);
    std::printf(" x=%8.2f,y=%8.2f,z=%8.2f\n", c[0], c[1], c[2]);
  }
}

void CommonEdgeStep::print_bdy(int head, int loop) {
  std::printf(" \n bdy = %d\n", loop);
  for (int e = head; e != kNil; e = E(e).next) print_edge(e);
}

// Works through the chains of surface K edge by edge: nodes of neighbours come in through
// match_edge_nodes, then candidates runs, and placeNodes goes last. It gives up at the first
// nonzero status_ or err_, which run tests right after the call.
void CommonEdgeStep::processSurface(int K, int pass) {
  const int ns = m_.drv.SELSURF[K + 1];
  m_.drv.CURNS = ns;
  LOAD_SURF(m_, ns);
  moveCursors(K);
  stretches_.clear();
  // Chains of all surfaces are numbered in one sequence from 0, and lastChain_ holds each
  // surface's last one. With lastChain_ = {1, 4}, surface 0 has chains 0 to 1 and surface 1 has
  // chains 2 to 4.
  int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  const float widen = uniform_ ? tol1_ : tol2_;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
    int head = chainHead_[static_cast<std::size_t>(c)];
    int nEdges = 0;
    for (int e = head; e != kNil; e = E(e).next) ++nEdges;
    U_ = V_ = 0;
    chainNodes_ = m_.ctl.NNODE;
    if (head != kNil && E(head).head != kNil) std::copy_n(coordOf(E(head).head), 3, chainStart_);
    std::copy_n(chainStart_, 3, chainEnd_);
    for (int e = head; e != kNil; e = E(e).next)
      if (E(e).next == kNil && E(e).head != kNil) std::copy_n(coordOf(lastOf(e)), 3, chainEnd_);
    prevNode_ = 0;
    prevSpacing_ = 100000.0f;
    if (curA_ < fix_.a.size() || curB_ < fix_.btag.size()) {
      insert_fixed_points(head);
      if (status_ != 0 || err_ != 0) return;
    }
    int edgeNo = 0;
    for (int x = head; x != kNil; x = E(x).next, ++edgeNo) {
      // An edge counts as single when it is the whole chain, or, with uniform size, when its two
      // ends lie closer than tol1_.
      int single = (edgeNo == 0 && E(x).next == kNil) ? 1 : 0;
      if (uniform_ && E(x).head != kNil && E(x).tail != kNil &&
          DIST3F(coordOf(E(x).head), coordOf(E(x).tail)) < tol1_)
        single = 1;
      if (U_ != 0) {
        int h = E(x).head;
        // Across a piece left out as too short the edge's first point stands off U's node by
        // that piece.  The node takes the first place, and the point itself stays next, so
        // that the edge still runs along its own side from there: moved onto the node, the
        // point would tilt the edge's first chord across the surface (along a strip as narrow
        // as the piece is long, from one side to the other).
        if (E(x).gapBefore && !isNode(h) && DIST3F(coordOf(h), m_.nod.XYZ[U_].data()) > thin_) {
          // The copy must take over the old point's data and its next link before the lines below
          // overwrite h. If the edge had just this one point, the tail has to move to the copy as
          // well.
          const int own = newPt(P(h).pt_id, P(h).u, P(h).v, P(h).dist, P(h).connect_flag);
          P(own).sagAfter = P(h).sagAfter;
          P(own).off = P(h).off;
          P(own).next = P(h).next;
          P(h).next = own;
          if (E(x).tail == h) E(x).tail = own;
        }
        // Nodes are marked by a negated id: node 57 is stored as -57, and writeOutput negates it
        // again. Using U_ here makes consecutive edges meet in one node instead of two close ones.
        P(h).pt_id = -U_;
        P(h).u = Uu_, P(h).v = Uv_, P(h).dist = Ud_;
      }
      if (!uniform_) {
        // In a chain of four edges each side starts with no previous spacing, as does the first
        // edge of any chain; otherwise the spacing carries on across the shared node.
        if (nEdges == 4 || U_ == 0) {
          prevNode_ = 0;
          prevSpacing_ = 100000.0f;
        } else {
          prevNode_ = U_;
        }
      }
      // Neighbours whose edges already carry nodes.
      keepCurve(x);
      // K itself is already flagged in processed_, so it has to be left out by index. With graded
      // sizes a later surface can count too: in pass 2, surface 2 sees surface 5 if that one was
      // done in pass 1.
      for (int j = 0; j < nsel_; ++j) {
        if (j == K || !processed_[static_cast<std::size_t>(j)]) continue;
        if (uniform_ && j > K) continue;
        const auto& jb = m_.drv.BOXES[j + 1];
        bool ov = true;
        // Boxes are stored as min, max per axis, and touching counts as overlap. An edge ending at
        // x = 10 with widen 0.5 still reaches a box starting at 10.3, since 10.5 >= 10.3.
        for (int d = 0; d < 3; ++d)
          if (!(E(x).box[2 * d + 1] + widen >= jb[static_cast<std::size_t>(2 * d)] &&
                E(x).box[2 * d] - widen <= jb[static_cast<std::size_t>(2 * d + 1)]))
            ov = false;
        if (!ov) continue;
        int pc = classOfPair(K, j);
        int j0 = j == 0 ? 0 : lastChain_[static_cast<std::size_t>(j - 1)] + 1;
        for (int cj = j0; cj <= lastChain_[static_cast<std::size_t>(j)]; ++cj)
          for (int e2 = chainHead_[static_cast<std::size_t>(cj)]; e2 != kNil; e2 = E(e2).next)
            match_edge_nodes(K, x, j, e2, pc, single, uniform_ ? 0.0f : cornerW_[static_cast<std::size_t>(j)], head);
      }
      float M = mxmax_;
      candidates(K, x, pass, M, head);
      if (status_ != 0 || err_ != 0) return;
      placeNodes(K, c, x, edgeNo, nEdges, E(x).next == kNil, c == c0);
      if (status_ != 0 || err_ != 0) return;
    }
    if (!uniform_) {
      // Grading takes the whole chain, so it waits until every edge has been through placeNodes.
      grade_edge_nodes(head);
      if (err_ != 0) return;
    }
    if (m_.drv.CDEBUG == 1) print_bdy(head, c);
  }
  if (uniform_) splitCrossedChords(K);
  stretches_.clear();
  if (!uniform_) cornerWidth(K);
}

// Flattens the chains into the 1-based tables. False means a bound was reached, with the tables
// filled only up to that point.
bool CommonEdgeStep::writeOutput() {
  DriverWork& d = m_.drv;
  int z = 0;
  int line = 0;
  for (int K = 0; K < nsel_; ++K) {
    int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
      int edgeNo = 0;
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next, ++edgeNo) {
        for (int p = E(e).head; p != kNil; p = P(p).next) {
          if (!isNode(p)) continue;
          // The first point of a later edge repeats the end of the edge before. Four sides with
          // corner nodes 1 to 4 give 1 2, then 3, 4 and 1, which also closes the line.
          if (edgeNo > 0 && p == E(e).head) continue;
          if (z + 1 > kMaxCeNodes) return false;
          ++z;
          d.CENID[z] = -P(p).pt_id;
          d.CEU[z] = P(p).u;
          d.CEV[z] = P(p).v;
        }
      }
      if (line + 1 > kMaxCeLines) return false;
      // A chain without nodes still gets its line, with the same end as the line before, so line
      // numbers stay in step with chain numbers.
      d.CELEND[++line] = z;
    }
    d.SLLAST[K + 1] = lastChain_[static_cast<std::size_t>(K)];
  }
  return true;
}

void CommonEdgeStep::run(int& err, int& status) {
  err = 0;
  status = 0;
  m_.drv.CDEBUG = 0;
  const MeshCtl& c = m_.ctl;
  if (uniform_) {
    h_ = c.ESIZE;
    tol1_ = finestTolerance(true, h_, h_);
    // For h_ = 20 and a small tol1_ this gives tol3_ = 2, tol4_ = 4 and tol2_ = 1; for h_ = 100
    // the caps give 5 and 7, and tol2_ = 5. None falls below tol1_.
    tol3_ = std::max(std::min(0.1f * h_, 5.0f), tol1_);
    tol4_ = std::max(std::min(0.2f * h_, 7.0f), tol1_);
    tol2_ = std::max(std::min(0.05f * h_, tol3_), tol1_);
    smin_ = emax_ = h_;
  } else {
    smin_ = c.SIZEMIN;
    emax_ = c.ESIZEMAX;
    chord_ = c.CHORD;
    h_ = 0.5f * emax_;
    tol1_ = finestTolerance(false, h_, smin_);
    // The cap keeps these three under the smallest size: with smin_ = 10 and tol1_ = 3 they become
    // 6, 8 and 8.
    tol2_ = std::min(2 * tol1_, 0.8f * smin_);
    tol3_ = std::min(3 * tol1_, 0.8f * smin_);
    tol4_ = std::min(4 * tol1_, 0.8f * smin_);
  }
  thin_ = 0.0001f * tol1_;
  unit_ = partLengthUnit(c.ESIZE);
  level_ = nsel_ < 1500 ? 3 : (nsel_ < 2500 ? 2 : 1);
  const std::size_t ns = static_cast<std::size_t>(nsel_);
  lastChain_.assign(ns, -1);
  fine_.assign(ns, 0);
  cornerW_.assign(ns, 0);
  shortest_.assign(ns, 100000.0f);
  processed_.assign(ns, 0);
  // Each failed build is repeated with level_ one lower, until level 1 fails too. With 2000
  // surfaces the start is level 2, so there are at most two tries.
  for (;;) {
    if (buildEdges()) break;
    conLine(m_, "THE POINTS OF BOUNDARY OUT OF LIMIT(" + std::to_string(kMaxBdyPts) + ")");
    if (level_ < 2) {
      err = 10;
      status = 2;
      return;
    }
    --level_;
  }
  if (uniform_) add_small_patch_points();
  findFoldLayers();
  int passes = uniform_ ? 1 : 2;
  // Graded sizes take the surfaces flagged in fine_ first, so that the others find those nodes
  // already placed and can match them in pass 2.
  for (int pass = 1; pass <= passes; ++pass) {
    mxmax_ = uniform_ ? m_.drv.BOXES[1][1] : -1000000.0f;
    for (int K = 0; K < nsel_; ++K) {
      if (!uniform_) {
        bool fine = fine_[static_cast<std::size_t>(K)] != 0;
        if ((pass == 1) != fine) continue;
      }
      if (nsel_ > 1) {
        WORK_PROGRESS(m_, nsel_, done_, progressNext_, 2);
        ++done_;
      }
      // Largest xmax among the surfaces reached so far in this pass.
      mxmax_ = std::max(mxmax_, m_.drv.BOXES[K + 1][1]);
      processed_[static_cast<std::size_t>(K)] = 1;
      processSurface(K, pass);
      if (status_ != 0 || err_ != 0) {
        err = err_;
        status = status_;
        return;
      }
    }
    if (!uniform_) {
      char b[96];
      std::snprintf(b, sizeof b, "ite=%d, ndone =%d, num_sur=%d", pass, done_, nsel_);
      conLine(m_, b);
    }
  }
  if (!writeOutput()) {
    conLine(m_, "THE NODES OF BOUNDARY OUT OF LIMIT(" + std::to_string(kMaxCeNodes) + ")");
    err = 10;
    status = 2;
  }
}

}  // namespace pellum::edgestep

namespace pellum {

// With both lists empty the cursor test in processSurface fails, so insert_fixed_points is not
// called.
void edge_nodes_uniform(Mesher& m, int nsel, int& err, int& status) {
  FixedPoints none;
  edgestep::CommonEdgeStep ce(m, nsel, true, none);
  ce.run(err, status);
}

void edge_nodes_graded(Mesher& m, int nsel, int& err, int& status) {
  FixedPoints none;
  edgestep::CommonEdgeStep ce(m, nsel, false, none);
  ce.run(err, status);
}

void edge_nodes_fixed(Mesher& m, int nsel, bool uniform, FixedPoints& fixed, int& err,
                      int& status) {
  edgestep::CommonEdgeStep ce(m, nsel, uniform, fixed);
  ce.run(err, status);
}


}  // namespace pellum
