// The common-edge step in its two versions (uniform size and graded sizes), with the
// matching of a neighbour's nodes, the section node placement and the grading.
#include "edges/CommonEdge.h"

#include "base/FloatToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"
#include "surface/LoopRoutines.h"

namespace pellum {

namespace {

// Marks the end of a list and a failed lookup. Real point and edge indexes start at 0, so -1 can't
// collide with one.
constexpr int kNil = -1;
constexpr int kMaxChains = 10000;
// Working capacities of one edge: section points, the nodes a section makes, candidates.
constexpr int kMaxSectionNodes = 5000;
constexpr int kMaxSectionPoints = 5000;
constexpr int kMaxCandidates = 5000;

// One point of an edge: pt_id >= 0 is a boundary point (index into the point table),
// a negative value is minus a node id.
struct edge_pt {
  // Boundary point 0 is valid, so the sign test puts zero on the boundary side. Node ids must
  // therefore be at least 1: a failed node request gives 0, and -0 would read as boundary point 0,
  // which is why callers test status_ before storing a new id.
  int pt_id = 0;
  // dist is how far a matched node lay from this edge when it was adopted, and 0 for points made
  // on the edge itself. Matching lets a closer node replace one with a larger dist, and the graded
  // mode refuses to cut intervals shorter than about twice this value.
  float u = 0, v = 0, dist = 0;
  // Set to 1 on the point that starts a stretch already agreed with a neighbour. In graded mode
  // placeNodes and grade_edge_nodes add nothing between this point and the next, since extra nodes
  // there would no longer fit the neighbour.
  int connect_flag = 0;
  int next = kNil;
};

// One edge: a kept boundary piece, linked into its chain.
struct edge_list {
  // Filled once from the original polyline and not updated when nodes are snapped or inserted, so
  // the tests against it add a tolerance on each side.
  float box[6] = {};  // xmin, xmax, ymin, ymax, zmin, zmax
  int head = kNil, tail = kNil;
  int next = kNil;
};

struct Fixed {
  int count = 0;
};

// Cuts the boundary polylines of the selected surfaces into nodes that neighbours share.
// buildEdges stores the polylines as linked points. processSurface then takes one surface at a
// time: each edge first adopts nodes of finished neighbours, then takes up corner points of
// waiting ones, then fills what is left. writeOutput flattens the chains. Points and edges refer
// to each other by index into pts_ and edges_, and removed points are merely unlinked, so an index
// stays good while the vectors grow.
class CommonEdges {
 public:
  CommonEdges(Mesher& m, int nsel, bool uniform, FixedPoints& fixed)
      : m_(m), nsel_(nsel), uniform_(uniform), fix_(fixed) {}

  void run(int& err, int& status);

 private:
  // ---- records ----
  int newPt(int pt_id, float u, float v, float dist = 0, int connect = 0) {
    pts_.push_back(edge_pt{pt_id, u, v, dist, connect, kNil});
    return static_cast<int>(pts_.size()) - 1;
  }
  int newEdge() {
    edges_.push_back(edge_list{});
    return static_cast<int>(edges_.size()) - 1;
  }
  // Boundary points are stored one place higher than their id, so pt_id 0 is PTS[1], while a node
  // id is used as it is. The pointer leads into the shared tables, and callers copy the three
  // values before asking for a new node.
  const float* coord(int pt_id) {
    if (pt_id >= 0) return m_.lin.PTS[pt_id + 1].data();
    return m_.nod.XYZ[-pt_id].data();
  }
  const float* coordOf(int p) { return coord(pts_[static_cast<std::size_t>(p)].pt_id); }
  // The reference is good only until the next newPt, which may move the whole vector. Keep the
  // index across such a call, not the reference.
  edge_pt& P(int p) { return pts_[static_cast<std::size_t>(p)]; }
  edge_list& E(int e) { return edges_[static_cast<std::size_t>(e)]; }
  bool isNode(int p) { return P(p).pt_id < 0; }
  // Counts links as they stand now, so a position from pt_edge_dist fits only while no point has
  // been added or removed in front of it. Returns kNil when the edge has s points or fewer.
  int pointAt(int e, int s) {
    int p = E(e).head;
    for (int k = 0; k < s && p != kNil; ++k) p = P(p).next;
    return p;
  }
  int lastOf(int e) {
    int p = E(e).head;
    if (p == kNil) return kNil;
    while (P(p).next != kNil) p = P(p).next;
    return p;
  }

  // ---- phase 1 ----
  bool buildEdges();  // false on overflow
  float narrow_piece_width(const EdgeLines& e, int k, float reach);

  // ---- phase 2 ----
  void processSurface(int K, int pass);
  void match_edge_nodes(int K, int x, int e2, int pairClass, int single, float cw, int chainHead);
  void candidates(int K, int x, int pass, float M);
  void placeNodes(int K, int chainIdx, int x, int edgeNo, int nEdges, bool lastEdge,
                  bool firstChainOfSurface);
  // buf lists the section's points from S to p inclusive, and Ls is their length. The two end
  // points keep their records and ids; whatever lies between them is replaced by the new nodes.
  void placeSection(int K, int x, int S, int p, std::vector<int>& buf, float Ls, bool singleHole);
  void grade_edge_nodes(int chainHead);
  void cornerWidth(int K);
  float pt_edge_dist(const float* q, int e, float& t);
  // The higher class, meaning the finer surface, decides, so a pair gets the tighter tolerance of
  // the two.
  int classOfPair(int a, int b) { return std::max(fine_[static_cast<std::size_t>(a)], fine_[static_cast<std::size_t>(b)]); }
  float classTol(int cls);
  // Works on one piece of polyline and appends the nodes it makes to the out lists in order from
  // start to end. The start point gets no node here, and neither does the end when final is true,
  // because the caller already looks after both. prevNode_ and prevSpacing_ carry over from piece
  // to piece, so pieces must come in order along the edge.
  void toolmesh_section_pts(int ns, std::vector<float>& xyz, std::vector<float>& u, std::vector<float>& v,
                  std::vector<float>& size, bool final, std::vector<int>& outIds,
                  std::vector<float>& outU, std::vector<float>& outV);
  // Turns whatever non-zero state comes back into status_ 2 and returns 0, which is not a usable
  // id. Test status_ before negating the result into a pt_id.
  int addNodeChk(const float* xyz) {
    int id = 0, st = 0;
    ADD_NODE_CHK(m_, xyz, id, st);
    if (st != 0) {
      status_ = 2;
      return 0;
    }
    return id;
  }

  // ---- fixed points ----
  void moveCursors(int K);
  void insert_fixed_points(int chainHead);
  void add_small_patch_points();
  float polyLength(int e) {
    float L = 0;
    for (int p = E(e).head; p != kNil && P(p).next != kNil; p = P(p).next)
      L += DIST3F(coordOf(p), coordOf(P(p).next));
    return L;
  }
  // Trace output, printed only while the trace switch is 1.
  void print_edge(int e);
  void print_bdy(int head, int loop);

  // ---- phase 3/4 ----
  bool writeOutput();

  Mesher& m_;
  int nsel_;
  bool uniform_;
  FixedPoints& fix_;
  // Starting places in the fixed point lists, so that a surface need not scan points lying far to
  // its left. They rely on the lists being in ascending x.
  std::size_t curA_ = 0, curB_ = 0, curSmall_ = 0;
  std::size_t usedFixed_ = 0;
  int err_ = 0, status_ = 0;
  std::vector<edge_pt> pts_;
  std::vector<edge_list> edges_;
  std::vector<int> chainHead_, chainSurface_;
  // lastChain_[K] is the index of the last chain of surface K, so its chains run from
  // lastChain_[K-1] + 1 to lastChain_[K]. A surface with no chains repeats the value before it,
  // which makes the range empty. fine_ holds the class from 0 (coarse) up to 3 in uniform mode or
  // 2 in graded mode.
  std::vector<int> lastChain_, fine_;
  std::vector<float> cornerW_, shortest_;
  // Set just before a surface is worked on, so the surface itself is flagged as well and the
  // neighbour loops have to skip j == K.
  std::vector<char> processed_;
  int level_ = 3;
  // Tolerances.
  float tol1_ = 0, tol2_ = 0, tol3_ = 0, tol4_ = 0, thin_ = 0;
  float h_ = 0, smin_ = 0, emax_ = 0, chord_ = 0;
  // Chain state of the node placement.
  int U_ = 0, V_ = 0;
  // State handed along a chain. U_ is the end node of the previous edge, 0 before the first edge
  // is done, and becomes the head of the next edge. V_ is the chain's first node and closes the
  // last edge. The u, v and dist of both travel with them.
  float Uu_ = 0, Uv_ = 0, Ud_ = 0, Vu_ = 0, Vv_ = 0, Vd_ = 0;
  int prevNode_ = 0;
  // Distance between the last two nodes along the chain. The large start value means nothing is
  // known yet and keeps the spacing test in the bisection from firing.
  float prevSpacing_ = 100000.0f;
  int progressNext_ = 1, done_ = 0;
  // Largest xmax among the surfaces taken so far. candidates stops its scan at the first surface
  // whose xmin lies beyond this value plus a tolerance.
  float mxmax_ = 0;
  int depth_ = 0;
};

// Gives a smaller tolerance for a finer class, so that nodes on two sides of a narrow patch are
// not merged. The classes run to 3 in uniform mode and to 2 in graded mode, hence the two tables.
float CommonEdges::classTol(int cls) {
  if (uniform_) {
    if (cls <= 1) return tol3_;
    if (cls == 2) return tol2_;
    return tol1_;
  }
  if (cls == 0) return tol4_;
  if (cls == 1) return tol2_;
  return tol1_;
}

// Returns the smallest distance from q to the polyline and sets t to the segment number plus the
// position inside that segment. For example t = 3.25 lies a quarter of the way from point 3 to
// point 4. On a tie the earlier segment wins. An edge with fewer than two points gives distance 0,
// not a large value, so callers see it as touching.
float CommonEdges::pt_edge_dist(const float* q, int e, float& t) {
  t = 0;
  if (e == kNil) return 0;
  int p = E(e).head;
  if (p == kNil || P(p).next == kNil) return 0;
  float best = 100000.0f;
  int k = 0;
  for (; P(p).next != kNil; p = P(p).next, ++k) {
    float d = 0, tt = 0;
    DIST_PT_SEG(coordOf(p), coordOf(P(p).next), q, d, tt);
    if (d < best) {
      best = d;
      t = static_cast<float>(k) + tt;
    }
  }
  return best;
}

// Estimates how narrow the patch is where a piece too short to keep sits. It steps 0.6 * reach
// away from the piece along both neighbouring pieces and returns the gap between the two points
// reached. With reach 10 each step is 6 long. Returns 0, which leads to the finest class, when the
// piece lacks two different neighbours in its own group.
float CommonEdges::narrow_piece_width(const EdgeLines& e, int k, float reach) {
  const int kln = e.count();
  int prev = k == 0 ? kln - 1 : k - 1, next = k == kln - 1 ? 0 : k + 1;
  if (prev == next || prev == k || next == k) return 0;
  if (e.group[static_cast<std::size_t>(prev)] != e.group[static_cast<std::size_t>(k)] ||
      e.group[static_cast<std::size_t>(next)] != e.group[static_cast<std::size_t>(k)])
    return 0;
  const float want = 0.6f * reach;
  auto pt = [&](int i) { return &e.xyz[3 * static_cast<std::size_t>(i)]; };
  // Pieces lie end to end in one array and end[k] is one past the last point of piece k, so a
  // piece starts where the one before it ends.
  auto first = [&](int piece) { return piece == 0 ? 0 : e.end[static_cast<std::size_t>(piece - 1)]; };
  auto last = [&](int piece) { return e.end[static_cast<std::size_t>(piece)] - 1; };
  float a[3], b[3];
  // Back from the end of the previous piece.
  {
    int f = first(prev), i = last(prev);
    float sum = 0;
    bool done = false;
    for (; i > f; --i) {
      float seg = DIST3F(pt(i), pt(i - 1));
      if (sum + seg > want) {
        // On a segment this short the fraction below would divide by almost nothing, so the point
        // itself is taken.
        if (seg < 0.1f) {
          for (int d = 0; d < 3; ++d) a[d] = pt(i)[d];
        } else {
          // Fraction of the segment still to be walked. With want 6, 4 already covered and a
          // segment of 5, g is 0.4.
          float g = (want - sum) / seg;
          g = g < 0 ? 0 : (g > 1 ? 1 : g);
          for (int d = 0; d < 3; ++d) a[d] = pt(i)[d] + g * (pt(i - 1)[d] - pt(i)[d]);
        }
        done = true;
        break;
      }
      sum += seg;
    }
    if (!done)
      for (int d = 0; d < 3; ++d) a[d] = pt(f)[d];
  }
  // Forward from the start of the next piece.
  {
    int f = first(next), l = last(next);
    float sum = 0;
    bool done = false;
    for (int i = f; i < l; ++i) {
      float seg = DIST3F(pt(i), pt(i + 1));
      if (sum + seg > want) {
        if (seg < 0.1f) {
          for (int d = 0; d < 3; ++d) b[d] = pt(i)[d];
        } else {
          float g = (want - sum) / seg;
          g = g < 0 ? 0 : (g > 1 ? 1 : g);
          for (int d = 0; d < 3; ++d) b[d] = pt(i)[d] + g * (pt(i + 1)[d] - pt(i)[d]);
        }
        done = true;
        break;
      }
      sum += seg;
    }
    if (!done)
      for (int d = 0; d < 3; ++d) b[d] = pt(f)[d];
  }
  return DIST3F(a, b);
}

// Fills the point and edge tables and gives each surface its chains, its shortest length and its
// class. It clears everything first because run calls it again with a lower filter level when it
// returns false.
bool CommonEdges::buildEdges() {
  pts_.clear();
  edges_.clear();
  chainHead_.clear();
  chainSurface_.clear();
  int n = 0;
  EdgeLines e;
  // A piece is measured only until it passes this length. That is enough, because the comparisons
  // made later with the shortest length stay below four sizes.
  const float limitLen = uniform_ ? 4 * h_ : 4 * smin_;
  for (int K = 0; K < nsel_; ++K) {
    cornerW_[static_cast<std::size_t>(K)] = 0;
    int ns = m_.drv.SELSURF[K + 1];
    // The order of the tests matters: the surface number and then the part number are checked
    // against their ranges before they are used as an index.
    bool bspline = ns >= 1 && ns <= m_.srf.NSURF && m_.srf.SURF[ns][3] == 1 &&
                   m_.srf.SURF[ns][2] >= 1 && m_.srf.SURF[ns][2] <= m_.lin.NPART &&
                   m_.lin.PARTMESH[m_.srf.SURF[ns][2]] > 0;
    e.clear();
    if (bspline) SURF_EDGE_LINES(m_, ns, e);
    int kln = e.count();
    // A surface without boundary lines still needs its table entries. Repeating the last chain
    // index gives it an empty range, and class 0 with a huge shortest length keeps it from
    // tightening a tolerance.
    if (kln <= 0) {
      lastChain_[static_cast<std::size_t>(K)] = static_cast<int>(chainHead_.size()) - 1;
      shortest_[static_cast<std::size_t>(K)] = 100000.0f;
      fine_[static_cast<std::size_t>(K)] = 0;
      continue;
    }
    // With many surfaces the polylines are thinned to save room in the point table. The filter
    // rewrites the end array, so the coordinate arrays are cut to its last value afterwards.
    if (nsel_ > 800) {
      std::vector<float> w(static_cast<std::size_t>(e.points()), 0.0f);
      float tol = thin_;
      FILTERLNS2(m_, e.u.data(), e.v.data(), w.data(), e.xyz.data(), e.end.data(), kln, tol, level_);
      int np = e.end.back();
      e.u.resize(static_cast<std::size_t>(np));
      e.v.resize(static_cast<std::size_t>(np));
      e.xyz.resize(3 * static_cast<std::size_t>(np));
    }
    float Pmin = 100000.0f;
    int prevGroup = -999999;
    bool firstEdge = true;
    int curChainLastEdge = kNil;
    for (int k = 0; k < kln; ++k) {
      int f = k == 0 ? 0 : e.end[static_cast<std::size_t>(k - 1)], l = e.end[static_cast<std::size_t>(k)] - 1;
      float L = 0;
      for (int i = f + 1; i <= l; ++i) {
        L += DIST3F(&e.xyz[3 * static_cast<std::size_t>(i - 1)], &e.xyz[3 * static_cast<std::size_t>(i)]);
        if (L > limitLen) break;
      }
      int g = e.group[static_cast<std::size_t>(k)];
      // A piece below the smallest useful length makes no edge, but the width of the patch around
      // it still counts towards the class. The gap left in the chain closes later, when the next
      // edge's head takes over the end node of the edge before.
      bool tooShort = uniform_ ? (L < 0.7f && L < h_) : (L < smin_);
      if (tooShort) {
        float w = narrow_piece_width(e, k, uniform_ ? h_ : smin_);
        if (w < Pmin) Pmin = w;
        continue;
      }
      // A group above 1 that consists of this single piece and is shorter than four sizes is left
      // out altogether, without influence on the class.
      if (L < limitLen && g > 1 && k > 0 && e.group[static_cast<std::size_t>(k - 1)] != g &&
          (k == kln - 1 || e.group[static_cast<std::size_t>(k + 1)] != g))
        continue;
      if (L < Pmin) Pmin = L;
      int ed = newEdge();
      float box[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
      int prevPt = kNil;
      for (int i = f; i <= l; ++i) {
        // Ids start at 0 and storage at 1, so the last point allowed goes into PTS[kMaxBdyPts].
        if (n > kMaxBdyPts - 1) return false;
        const float* c = &e.xyz[3 * static_cast<std::size_t>(i)];
        m_.lin.PTS[n + 1] = {c[0], c[1], c[2]};
        for (int d = 0; d < 3; ++d) {
          box[2 * d] = std::min(box[2 * d], c[d]);
          box[2 * d + 1] = std::max(box[2 * d + 1], c[d]);
        }
        int q = newPt(n, e.u[static_cast<std::size_t>(i)], e.v[static_cast<std::size_t>(i)]);
        if (prevPt == kNil) E(ed).head = q;
        else P(prevPt).next = q;
        prevPt = q;
        ++n;
      }
      E(ed).tail = prevPt;
      std::copy(box, box + 6, E(ed).box);
      // Group changes are judged against the last piece that was kept, so a dropped piece inside a
      // loop doesn't split its chain.
      if (firstEdge || g != prevGroup) {
        if (static_cast<int>(chainHead_.size()) >= kMaxChains) return false;
        chainHead_.push_back(ed);
        chainSurface_.push_back(K);
      } else {
        E(curChainLastEdge).next = ed;
      }
      curChainLastEdge = ed;
      firstEdge = false;
      prevGroup = g;
    }
    lastChain_[static_cast<std::size_t>(K)] = static_cast<int>(chainHead_.size()) - 1;
    shortest_[static_cast<std::size_t>(K)] = Pmin;
    const float Pv = Pmin;
    // The class follows from the shortest length found. With h_ = 10 a length of 2.5 is below 3
    // but above 2 and gives class 1. In graded mode with smin_ = 2, a length of 5 gives class 1
    // and a length of 2 gives class 2.
    int cls;
    if (uniform_) {
      cls = Pv > 0.3f * h_ ? 0 : (Pv > 0.2f * h_ ? 1 : (Pv > 0.1f * h_ ? 2 : 3));
    } else {
      cls = Pv > 4 * smin_ ? 0 : (Pv > smin_ ? 1 : 2);
    }
    if (cls == 0 && e.spike == 1) cls = 1;
    fine_[static_cast<std::size_t>(K)] = cls;
  }
  return true;
}

// Carries the nodes of a finished neighbour edge e2 over to edge x. Each node of e2, taken in
// order, is found on x already, replaces a worse match, snaps to a nearby point, is inserted into
// a segment, or is passed over. When two nodes in a row have a match, the points of x between them
// are removed, because the neighbour has settled that stretch.
void CommonEdges::match_edge_nodes(int K, int x, int e2, int pairClass, int single, float cw,
                                 int chainHead) {
  (void)K;
  if (x == kNil || e2 == kNil) return;
  float mt1, mt2, mt3, mt4;
  if (uniform_) {
    const float h = h_;
    // The four limits rise from mt1 to mt4 and none falls below mt1. With h = 20 they are 0.7, 1,
    // 2 and 4.
    mt1 = h > 10 ? 0.7f : (h > 5 ? 0.5f : 0.1f * h);
    mt3 = 0.1f * h;
    if (mt3 > 5) mt3 = 5;
    if (mt3 < mt1) mt3 = mt1;
    mt4 = 0.2f * h;
    if (mt4 > 7) mt4 = 7;
    if (mt4 < mt1) mt4 = mt1;
    mt2 = 0.05f * h;
    if (mt2 > mt3) mt2 = mt3;
    if (mt2 < mt1) mt2 = mt1;
  } else {
    // Here the neighbour's corner width cw caps the limits as well. With smin_ = 1 and cw = 3 the
    // cap e is 1, giving 0.7, 1, 1 and 1.
    float e = std::max(0.5f * smin_, cw / 3.0f);
    mt1 = std::min(0.7f, e);
    mt2 = std::min(2 * mt1, e);
    mt3 = std::min(3 * mt1, e);
    mt4 = std::min(4 * mt1, e);
  }
  // Node list of X.
  std::vector<int> nodes;
  for (int p = E(x).head; p != kNil; p = P(p).next)
    if (isNode(p)) nodes.push_back(P(p).pt_id);
  auto inList = [&](int id) { return std::find(nodes.begin(), nodes.end(), id) != nodes.end(); };
  // Segment lengths of a closed single edge, from each point to the next (the last back
  // to the head); kept by point record.
  std::vector<std::pair<int, float>> segLen;
  // Built on first need and then kept in step by hand: an insertion splits an entry and a removal
  // merges several. segLen must list the same points as the edge, or the two ways round would be
  // compared wrongly.
  auto buildSeg = [&]() {
    if (!segLen.empty()) return;
    for (int p = E(x).head; p != kNil; p = P(p).next) {
      int q = P(p).next == kNil ? E(x).head : P(p).next;
      segLen.emplace_back(p, DIST3F(coordOf(p), coordOf(q)));
    }
  };
  auto segIndex = [&](int p) {
    for (std::size_t i = 0; i < segLen.size(); ++i)
      if (segLen[i].first == p) return static_cast<int>(i);
    return -1;
  };
  int prevMatched = 0;
  for (int q = E(e2).head; q != kNil; q = P(q).next) {
    if (!isNode(q)) continue;
    const int n = P(q).pt_id;  // negative id
    int current = 0;
    float d = 0, t = 0;
    bool already = inList(n);
    // The node is on x from an earlier match or as a shared corner. It needs no placing, but it
    // still counts as current, so the stretch back to the previous match can be closed.
    if (already) {
      d = 100000.0f;
      current = n;
    } else {
      d = pt_edge_dist(coord(n), x, t);
      // If another edge of the same chain is closer by more than 0.5, the node belongs there. The
      // large distance then makes it fail the test against W.
      if (d < 10) {
        for (int o = chainHead; o != kNil; o = E(o).next) {
          if (o == x) continue;
          float to = 0;
          if (pt_edge_dist(coord(n), o, to) < d - 0.5f) {
            d = 100000.0f;
            break;
          }
        }
      }
      // W decides whether the node is looked at, T whether it may be snapped or inserted. After a
      // match W grows from mt3 to mt4, since the next node of the neighbour probably follows the
      // same seam.
      float W = prevMatched != 0 ? mt4 : mt3;
      float T;
      if (pairClass == 0) T = W;
      else if (pairClass == 1) T = mt3;
      else if (pairClass == 2) T = uniform_ ? mt2 : mt1;
      else T = mt1;
      // Where the neighbour has wide corners T may grow up to mt4, but not past half the local
      // size stored with the node, so that a node in a finely divided area doesn't reach too far.
      if (!uniform_ && T < cw / 3.0f) {
        T = std::min(cw / 3.0f, mt4);
        float ls = m_.nod.NODVAL[-n];
        if (T > 0.5f * ls && ls > 0.1f) T = 0.5f * ls;
      }
      if (d < W) {
        if (single == 1) buildSeg();
        int si = clampToInt(t, 0, kMaxBdyPts);
        int s = pointAt(x, si);
        if (s == kNil) s = lastOf(x);
        int xs = P(s).next;
        float d1 = DIST3F(coord(n), coordOf(s));
        float d2 = xs != kNil ? DIST3F(coord(n), coordOf(xs)) : 1e30f;
        // A node already on x gives way only if it was matched from farther off than this one.
        // Nodes with dist 0 can't be replaced, because d is never below 0.
        auto replaceable = [&](int pp, float dd) { return isNode(pp) && P(pp).dist > d && dd < W; };
        int snap = kNil;
        bool insert = false;
        // Order of preference on a segment: replace a worse match, the nearer one if both ends
        // qualify; else snap to the nearer end if it is within T; else insert between them. At the
        // last point there is no segment left, so snapping is the one choice.
        if (xs != kNil) {
          bool rs = replaceable(s, d1), rx = replaceable(xs, d2);
          if (rs || rx) {
            snap = (rs && rx) ? (d1 < d2 ? s : xs) : (rs ? s : xs);
          } else if (d1 < d2) {
            if (d1 < T) snap = s;
          } else if (d2 < T) {
            snap = xs;
          }
          if (snap == kNil && !rs && !rx && d < T) insert = true;
        } else if (d < T) {
          snap = s;
        }
        if (snap != kNil) {
          // The point already holds a node that must stay. The neighbour's node is not taken over,
          // yet its place on x is known, so the kept node stands in as the match.
          if (isNode(snap) && !replaceable(snap, snap == s ? d1 : d2)) {
            current = P(snap).pt_id;
          } else {
            // The record stays where it is in the list and takes over the new node's id, distance
            // and surface parameters. If the replaced node was the previous match, that match is
            // forgotten, since its id is no longer on x and a removal would search for it in vain.
            int former = P(snap).pt_id;
            float uu = P(snap).u, vv = P(snap).v;
            if (xs != kNil)
              NEAREST_UV_SEG(m_, m_.drv.SELSURF[K + 1], coordOf(s), coordOf(xs), P(s).u, P(s).v,
                             P(xs).u, P(xs).v, coord(n), uu, vv, 10);
            P(snap).pt_id = n;
            P(snap).dist = d;
            P(snap).u = uu;
            P(snap).v = vv;
            current = n;
            auto it = former < 0 ? std::find(nodes.begin(), nodes.end(), former) : nodes.end();
            if (it != nodes.end()) {
              if (former == prevMatched) prevMatched = 0;
              *it = n;
            } else {
              nodes.push_back(n);
            }
          }
        } else if (insert) {
          float uu = P(s).u, vv = P(s).v;
          NEAREST_UV_SEG(m_, m_.drv.SELSURF[K + 1], coordOf(s), coordOf(xs), P(s).u, P(s).v,
                         P(xs).u, P(xs).v, coord(n), uu, vv, 10);
          int np = newPt(n, uu, vv, d, 0);
          P(np).next = xs;
          P(s).next = np;
          nodes.push_back(n);
          current = n;
          // Splits the length entry of the cut segment in two so that segLen keeps matching the
          // list.
          if (single == 1) {
            int si2 = segIndex(s);
            if (si2 >= 0) {
              segLen[static_cast<std::size_t>(si2)].second = DIST3F(coordOf(s), coord(n));
              segLen.insert(segLen.begin() + si2 + 1, {np, DIST3F(coord(n), coordOf(xs))});
            }
          }
        }
      }
    }
    // Remove the stretch between two matched nodes.
    if (prevMatched != 0 && current != 0 && prevMatched != current) {
      // On an open edge the two nodes have just one stretch between them. The neighbour may run
      // the other way, so whichever node comes first on x is the start. Nothing is cut unless the
      // other node really follows it. Nodes dropped with the stretch leave the list too, or a
      // later lookup would still report them on x.
      if (single == 0) {
        int p = E(x).head, prevP = kNil;
        for (; p != kNil; prevP = p, p = P(p).next)
          if (P(p).pt_id == prevMatched || P(p).pt_id == current) break;
        if (p != kNil) {
          int other = P(p).pt_id == prevMatched ? current : prevMatched;
          P(p).connect_flag = 1;
          int r = P(p).next;
          bool found = false;
          for (int z = r; z != kNil; z = P(z).next)
            if (P(z).pt_id == other) found = true;
          if (found) {
            while (r != kNil && P(r).pt_id != other) {
              if (isNode(r)) {
                auto it = std::find(nodes.begin(), nodes.end(), P(r).pt_id);
                if (it != nodes.end()) nodes.erase(it);
              }
              r = P(r).next;
            }
            P(p).next = r;
            if (r == kNil) E(x).tail = p;
          }
        }
        (void)prevP;
      } else {
        buildSeg();
        // Forward stretch from the first of the two nodes to the other, against the rest.
        int start = -1, stop = -1;
        for (std::size_t i = 0; i < segLen.size(); ++i) {
          int pid = P(segLen[i].first).pt_id;
          if (start < 0 && (pid == prevMatched || pid == current)) {
            start = static_cast<int>(i);
          } else if (start >= 0 && (pid == prevMatched || pid == current)) {
            stop = static_cast<int>(i);
            break;
          }
        }
        if (start >= 0 && stop > start) {
          float fwd = 0, total = 0;
          for (std::size_t i = 0; i < segLen.size(); ++i) {
            total += segLen[i].second;
            if (static_cast<int>(i) >= start && static_cast<int>(i) < stop) fwd += segLen[i].second;
          }
          // On a closed edge there are two ways round, and the forward stretch is removed only if
          // it is the shorter. With a total of 100, a stretch of 30 is cut and one of 70 stays.
          if (fwd < total - fwd) {
            int p = segLen[static_cast<std::size_t>(start)].first;
            int endP = segLen[static_cast<std::size_t>(stop)].first;
            P(p).connect_flag = 1;
            for (int i = start + 1; i < stop; ++i) {
              int r = segLen[static_cast<std::size_t>(i)].first;
              if (isNode(r)) {
                auto it = std::find(nodes.begin(), nodes.end(), P(r).pt_id);
                if (it != nodes.end()) nodes.erase(it);
              }
            }
            P(p).next = endP;
            // The start point now reaches straight to the stop point, but its entry keeps the
            // length along the removed points, so later comparisons still measure the real way
            // round.
            segLen[static_cast<std::size_t>(start)].second = fwd;
            segLen.erase(segLen.begin() + start + 1, segLen.begin() + stop);
          }
        }
      }
      P(q).connect_flag = 1;
    }
    // A node without a match sets this to 0, which ends the run: no stretch is removed across it
    // and the next node is tested with the narrower W again.
    prevMatched = current;
  }
}

// Looks ahead to surfaces not yet worked on and puts nodes on x where their edges begin. Without
// this a corner of a later surface could fall between two nodes of x, and that surface would find
// nothing there to match.
void CommonEdges::candidates(int K, int x, int pass, float M) {
  struct Cand {
    float t;
    int pt_id;
  };
  std::vector<Cand> cands;
  const float widen = uniform_ ? tol1_ : tol2_;
  auto overlaps = [&](const float* a, float w, const float* b) {
    for (int d = 0; d < 3; ++d)
      if (!(a[2 * d + 1] + w >= b[2 * d] && a[2 * d] - w <= b[2 * d + 1])) return false;
    return true;
  };
  // In uniform mode and in the second pass the surfaces still waiting all have a higher index. In
  // the first graded pass coarse surfaces of lower index are waiting too, so the scan starts at 0.
  int jStart = (uniform_ || pass == 2) ? K + 1 : 0;
  for (int j = jStart; j < nsel_; ++j) {
    if (j == K || processed_[static_cast<std::size_t>(j)]) continue;
    if (!uniform_ && pass == 2 && fine_[static_cast<std::size_t>(j)] != 0) continue;
    const auto& jb = m_.drv.BOXES[j + 1];
    // Ending the loop here, not just skipping the surface, depends on the surfaces being in
    // ascending order of xmin.
    if (jb[0] > M + widen) break;
    int pc = classOfPair(K, j);
    float T = classTol(pc);
    float sbox[6];
    for (int d = 0; d < 6; ++d) sbox[d] = jb[static_cast<std::size_t>(d)];
    if (!overlaps(E(x).box, T, sbox)) continue;
    int c0 = j == 0 ? 0 : lastChain_[static_cast<std::size_t>(j - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(j)]; ++c) {
      bool prevRecorded = false;
      for (int ed = chainHead_[static_cast<std::size_t>(c)]; ed != kNil; ed = E(ed).next) {
        int qpt = E(ed).head;
        if (qpt == kNil) continue;
        float Tq;
        if (uniform_) {
          // When the head of the edge before was accepted, the next head in the same chain gets
          // the wider limit for class 0, as the two probably lie along the same seam.
          Tq = pc == 0 ? (prevRecorded ? tol4_ : tol3_) : (pc == 1 ? tol3_ : (pc == 2 ? tol2_ : tol1_));
        } else {
          Tq = pc == 1 ? tol2_ : (pc == 2 ? tol1_ : (prevRecorded ? tol4_ : tol3_));
        }
        const float* q = coordOf(qpt);
        bool inside = true;
        for (int d = 0; d < 3; ++d)
          if (!(q[d] > E(x).box[2 * d] - Tq && q[d] < E(x).box[2 * d + 1] + Tq)) inside = false;
        prevRecorded = false;
        if (!inside) continue;
        float t = 0;
        if (pt_edge_dist(q, x, t) < Tq) {
          if (static_cast<int>(cands.size()) >= kMaxCandidates) {
            conLine(m_, "THE CANDIDATES OF AN EDGE OUT OF LIMIT(" + std::to_string(kMaxCandidates) + ")");
            err_ = 10;
            status_ = 2;
            return;
          }
          cands.push_back({t, P(qpt).pt_id});
          prevRecorded = true;
        }
      }
    }
  }
  if (cands.empty()) return;
  std::vector<float> keys;
  std::vector<int> order;
  for (std::size_t i = 0; i < cands.size(); ++i) {
    keys.push_back(cands[i].t);
    order.push_back(static_cast<int>(i));
  }
  HSORT_RI(keys.data(), order.data(), static_cast<int>(keys.size()));
  const float Tk = classTol(fine_[static_cast<std::size_t>(K)]);
  std::vector<Cand> kept;
  const float* lastPt = coordOf(E(x).head);
  // Walking along x, a candidate is kept only if it is more than Tk from the last one kept,
  // beginning with the head. The last survivor is also dropped when it sits too close to the tail.
  for (int oi : order) {
    const Cand& c = cands[static_cast<std::size_t>(oi)];
    if (DIST3F(coord(c.pt_id), lastPt) > Tk) {
      kept.push_back(c);
      lastPt = coord(c.pt_id);
    }
  }
  if (!kept.empty() && DIST3F(coord(kept.back().pt_id), coordOf(E(x).tail)) < Tk) kept.pop_back();
  const int ns = m_.drv.SELSURF[K + 1];
  // New points are linked only after the loop. Each position c.t counts points of the unchanged
  // edge, so linking at once would shift the positions of the candidates still to come.
  std::vector<std::pair<int, int>> remember;  // (point s, new point)
  for (const Cand& c : kept) {
    int s = clampToInt(c.t, 0, kMaxBdyPts);
    int ps = pointAt(x, s);
    if (ps == kNil) continue;
    // The nearest nodes before and after the candidate. If either is within Tk it already serves
    // that corner and no second node is made beside it.
    int nb = kNil, na = kNil;
    for (int p = E(x).head, k = 0; p != kNil; p = P(p).next, ++k) {
      if (k <= s && isNode(p)) nb = p;
      if (k > s && isNode(p)) {
        na = p;
        break;
      }
    }
    const float* cq = coord(c.pt_id);
    if (nb != kNil && DIST3F(cq, coordOf(nb)) < Tk) continue;
    if (na != kNil && DIST3F(cq, coordOf(na)) < Tk) continue;
    int id = c.pt_id;
    // A plain boundary point of the other surface becomes a real node here. One that is a node
    // already is used as it is, so both surfaces share the id.
    if (id >= 0) {
      float xyz[3] = {cq[0], cq[1], cq[2]};
      int nid = addNodeChk(xyz);
      if (status_ != 0) return;
      id = -nid;
    }
    int succ = P(ps).next;
    if (succ != kNil) {
      float uu = P(ps).u, vv = P(ps).v;
      NEAREST_UV_SEG(m_, ns, coordOf(ps), coordOf(succ), P(ps).u, P(ps).v, P(succ).u, P(succ).v,
                     coord(id), uu, vv, uniform_ ? 10 : 12);
      remember.emplace_back(ps, newPt(id, uu, vv));
    } else if (!isNode(ps)) {
      P(ps).pt_id = id;
    }
  }
  // Link each remembered point after its point s, keeping the candidates' order.
  std::vector<int> lastAfter(pts_.size(), kNil);
  // Several candidates may fall on the same segment, and each is linked behind the one before it.
  // With positions 2.3 and 2.7 both belong to point 2, and the order becomes point 2, first,
  // second, point 3.
  for (auto& [ps, np] : remember) {
    int after = lastAfter[static_cast<std::size_t>(ps)] == kNil ? ps : lastAfter[static_cast<std::size_t>(ps)];
    P(np).next = P(after).next;
    P(after).next = np;
    if (lastAfter.size() < pts_.size()) lastAfter.resize(pts_.size(), kNil);
    lastAfter[static_cast<std::size_t>(ps)] = np;
  }
}

// Turns one piece of boundary polyline into nodes by recursive bisection.
void CommonEdges::toolmesh_section_pts(int ns, std::vector<float>& xyz, std::vector<float>& u,
                             std::vector<float>& v, std::vector<float>& size, bool final,
                             std::vector<int>& outIds, std::vector<float>& outU,
                             std::vector<float>& outV) {
  ++depth_;
  const int n = static_cast<int>(u.size());
  const float S = smin_, EM = emax_;
  // A split point closer than this to either end is refused, which prevents tiny intervals.
  const float o = std::min(0.3f, 0.3f * S);
  if (n <= 1 || status_ == 2 || err_ != 0) {
    --depth_;
    return;
  }
  auto pt = [&](int i) { return &xyz[3 * static_cast<std::size_t>(i)]; };
  float dir[3] = {pt(n - 1)[0] - pt(0)[0], pt(n - 1)[1] - pt(0)[1], pt(n - 1)[2] - pt(0)[2]};
  int st = 0;
  float xl = 0;
  UNITV3(dir, st, xl);
  bool zero = st != 1;
  if (zero) xl = 0;
  bool closedSec = zero || (xl < 0.001f && xl < S);
  float xl2;
  if (n <= 2) {
    xl2 = xl;
  } else {
    // The length is judged by way of a middle point, so a bent or closed piece whose ends nearly
    // meet is not taken for a short one. The lower bound of 2 keeps the middle from being the
    // first point itself.
    int mid = n / 2;
    if (mid < 2) mid = 2;
    xl2 = DIST3F(pt(0), pt(mid - 1)) + DIST3F(pt(mid - 1), pt(n - 1));
  }
  bool leaf = xl2 < S || (n <= 2 && zero);
  int split_i = 0;
  float Q[3] = {0, 0, 0}, qu = 0, qv = 0;
  if (!leaf) {
    std::vector<float> par;
    int si = 0;
    float t = 0;
    if (n >= 3) {
      for (int i = 0; i < n; ++i) par.push_back(static_cast<float>(i));
      float outv[3];
      int dst = 0;
      // The parameters are the point numbers, so outv[1] is read as segment plus fraction. The
      // clamp to n - 2 ensures that the segment's second point exists.
      DIVIDE_POLY(xyz.data(), par.data(), n, 2, outv, dst);
      t = outv[1];
      si = clampToInt(t, 0, n - 2);
      float Pm[3];
      for (int d = 0; d < 3; ++d) Pm[d] = pt(si)[d] + (t - si) * (pt(si + 1)[d] - pt(si)[d]);
      NEAREST_UV_SEG(m_, ns, pt(si), pt(si + 1), u[static_cast<std::size_t>(si)], v[static_cast<std::size_t>(si)],
                     u[static_cast<std::size_t>(si + 1)], v[static_cast<std::size_t>(si + 1)], Pm, qu, qv, 18);
      split_i = si;
    } else {
      // Two points form a straight line that says nothing about the surface between them. Seven
      // extra samples at even steps in u and v give a curve of nine points to halve instead.
      std::vector<float> sx(27), su(9), sv(9);
      for (int j = 0; j <= 8; ++j) {
        su[static_cast<std::size_t>(j)] = u[0] + j * (u[1] - u[0]) / 8;
        sv[static_cast<std::size_t>(j)] = v[0] + j * (v[1] - v[0]) / 8;
        if (j == 0 || j == 8) {
          const float* c = j == 0 ? pt(0) : pt(1);
          for (int d = 0; d < 3; ++d) sx[3 * static_cast<std::size_t>(j) + d] = c[d];
        } else {
          EVAL_SURF(m_, ns, 1, su[static_cast<std::size_t>(j)], sv[static_cast<std::size_t>(j)], &sx[3 * static_cast<std::size_t>(j)]);
        }
      }
      for (int i = 0; i < 9; ++i) par.push_back(static_cast<float>(i));
      float outv[3];
      int dst = 0;
      DIVIDE_POLY(sx.data(), par.data(), 9, 2, outv, dst);
      t = outv[1];
      si = clampToInt(t, 0, 7);
      float Pm[3];
      for (int d = 0; d < 3; ++d)
        Pm[d] = sx[3 * static_cast<std::size_t>(si) + d] + (t - si) * (sx[3 * static_cast<std::size_t>(si + 1) + d] - sx[3 * static_cast<std::size_t>(si) + d]);
      NEAREST_UV_SEG(m_, ns, &sx[3 * static_cast<std::size_t>(si)], &sx[3 * static_cast<std::size_t>(si + 1)],
                     su[static_cast<std::size_t>(si)], sv[static_cast<std::size_t>(si)],
                     su[static_cast<std::size_t>(si + 1)], sv[static_cast<std::size_t>(si + 1)], Pm, qu, qv, 18);
      split_i = 0;
    }
    EVAL_SURF(m_, ns, 1, qu, qv, Q);
    float M = prevNode_ > 0 ? DIST3F(pt(n - 1), m_.nod.XYZ[prevNode_].data()) : 0;
    bool test = false;
    // The first rule that applies decides. A chord above 1.1 times the largest size is split, one
    // under twice the smallest size or 2.2 times the match distance at either end is not. Then
    // comes a jump in spacing against the previous interval, and last the bend.
    if (xl > 1.1f * EM) {
      test = true;
    } else if (xl < 2 * S || xl < 2.2f * size[0] || xl < 2.2f * size[static_cast<std::size_t>(n - 1)]) {
      test = false;
    } else if (prevNode_ > 0 && M > 2.5f * prevSpacing_) {
      test = true;
    } else {
      // Measures how far the surface point Q stands off the straight line between the ends. With
      // chord_ = 0.1, an offset of 0.5 on a length of 4 gives 0.125 and splits the piece, although
      // 0.5 alone is under both absolute limits.
      float w[3] = {Q[0] - pt(0)[0], Q[1] - pt(0)[1], Q[2] - pt(0)[2]};
      float along = DOT3(w, dir);
      float foot[3] = {pt(0)[0] + along * dir[0], pt(0)[1] + along * dir[1], pt(0)[2] + along * dir[2]};
      float s = DIST3F(Q, foot);
      test = (s > 0.7f && xl < 50) || (s > 1.2f && xl < 100) || (!closedSec && xl > 0 && s / xl > chord_);
    }
    // The depth limit ends the recursion even if the tests keep asking for a split.
    bool split = test && DIST3F(Q, pt(0)) >= o && DIST3F(Q, pt(n - 1)) >= o && depth_ <= 20;
    if (split) {
      std::vector<float> ax, au, av, as, bx, bu, bv, bs;
      for (int i = 0; i <= split_i; ++i) {
        ax.insert(ax.end(), pt(i), pt(i) + 3);
        au.push_back(u[static_cast<std::size_t>(i)]);
        av.push_back(v[static_cast<std::size_t>(i)]);
        as.push_back(size[static_cast<std::size_t>(i)]);
      }
      ax.insert(ax.end(), Q, Q + 3);
      au.push_back(qu), av.push_back(qv), as.push_back(0);
      bx.insert(bx.end(), Q, Q + 3);
      bu.push_back(qu), bv.push_back(qv), bs.push_back(0);
      for (int i = split_i + 1; i < n; ++i) {
        bx.insert(bx.end(), pt(i), pt(i) + 3);
        bu.push_back(u[static_cast<std::size_t>(i)]);
        bv.push_back(v[static_cast<std::size_t>(i)]);
        bs.push_back(size[static_cast<std::size_t>(i)]);
      }
      // The first half goes first and is never final, so its leaf turns Q into a node. The second
      // half inherits final. This way the nodes appear in order and each split point is made once.
      toolmesh_section_pts(ns, ax, au, av, as, false, outIds, outU, outV);
      if (status_ != 2 && err_ == 0) toolmesh_section_pts(ns, bx, bu, bv, bs, final, outIds, outU, outV);
      --depth_;
      return;
    }
  }
  // Leaf: the last point becomes a node unless the piece is the final one.
  if (!final) {
    if (static_cast<int>(outIds.size()) >= kMaxSectionNodes) {
      conLine(m_, "THE NODES OF A SECTION OUT OF LIMIT(" + std::to_string(kMaxSectionNodes) + ")");
      err_ = 10;
      status_ = 2;
      --depth_;
      return;
    }
    float c[3] = {pt(n - 1)[0], pt(n - 1)[1], pt(n - 1)[2]};
    int id = addNodeChk(c);
    if (status_ != 2) {
      outIds.push_back(-id);
      outU.push_back(u[static_cast<std::size_t>(n - 1)]);
      outV.push_back(v[static_cast<std::size_t>(n - 1)]);
      // The new spacing is raised to at least the smallest size; otherwise one very short interval
      // would force the next pieces to split.
      if (prevNode_ > 0 && prevNode_ != id) prevSpacing_ = DIST3F(m_.nod.XYZ[prevNode_].data(), c);
      if (prevSpacing_ < S) prevSpacing_ = S;
      prevNode_ = id;
    }
  }
  --depth_;
}

// Places the nodes of one section: buf holds its points from S to p.
void CommonEdges::placeSection(int K, int x, int S, int p, std::vector<int>& buf, float Ls,
                               bool singleHole) {
  (void)x;
  const int ns = m_.drv.SELSURF[K + 1];
  const int nb = static_cast<int>(buf.size());
  std::vector<int> newIds;
  std::vector<float> newU, newV;
  std::vector<float> bx, bpar, bu, bv, bsz;
  for (int i = 0; i < nb; ++i) {
    const float* c = coordOf(buf[static_cast<std::size_t>(i)]);
    bx.insert(bx.end(), c, c + 3);
    bpar.push_back(static_cast<float>(i));
    bu.push_back(P(buf[static_cast<std::size_t>(i)]).u);
    bv.push_back(P(buf[static_cast<std::size_t>(i)]).v);
    bsz.push_back(P(buf[static_cast<std::size_t>(i)]).dist);
  }
  int nseg;
  const float size = uniform_ ? h_ : emax_;
  if (uniform_ && Ls < 0.2f * h_) {
    nseg = 1;
  } else {
    // Rounds to the nearest number of intervals: a length of 27 with size 10 gives 3, a length of
    // 24 gives 2.
    nseg = clampToInt(Ls / size + 0.5f, 0, 501);
  }
  if (uniform_) {
    // A loop made of one edge gets two intervals as soon as it is longer than 1.4 sizes. With h_ =
    // 10 a length of 14.5 would round to 1 and becomes 2.
    if (singleHole) {
      if (nseg < 1) nseg = 1;
      if (nseg == 1 && Ls - h_ > 0.4f * h_) nseg = 2;
    }
    if (nseg > 500) nseg = 500;
  } else {
    if (nseg < 1) nseg = 1;
    if (nseg > 500) nseg = 500;
  }
  int samples;
  // Coarser polylines get more samples for the search along a segment. For 10 intervals, 40 points
  // give 10 samples and 12 points give 20. With 5 points and 50 intervals the last rule gives 50.
  if (nb >= 4 * nseg) samples = 10;
  else if (nb > nseg) samples = 20;
  else samples = std::max(30, 5 * (nseg / std::max(nb, 1)));
  std::vector<float> div(static_cast<std::size_t>(nseg + 1));
  bool divided = false;
  if (nseg >= 2 && nb >= 2) {
    int dst = 0;
    DIVIDE_POLY(bx.data(), bpar.data(), nb, nseg, div.data(), dst);
    divided = dst == 0;
  }
  // Turns a division parameter into a point on the surface, not on the chord, and returns the
  // number of the buffer point just before it, which the graded branch uses to share out the
  // points.
  auto divisionPoint = [&](float t, float* D, float& du, float& dv) {
    int d = clampToInt(t, 0, std::max(nb - 2, 0));
    float g = t - d;
    float Pm[3];
    for (int k = 0; k < 3; ++k) Pm[k] = bx[3 * static_cast<std::size_t>(d) + k] + g * (bx[3 * static_cast<std::size_t>(d + 1) + k] - bx[3 * static_cast<std::size_t>(d) + k]);
    NEAREST_UV_SEG(m_, ns, &bx[3 * static_cast<std::size_t>(d)], &bx[3 * static_cast<std::size_t>(d + 1)], bu[static_cast<std::size_t>(d)],
                   bv[static_cast<std::size_t>(d)], bu[static_cast<std::size_t>(d + 1)], bv[static_cast<std::size_t>(d + 1)], Pm, du, dv, samples);
    EVAL_SURF(m_, ns, 1, du, dv, D);
    return d;
  };
  if (uniform_) {
    if (divided) {
      for (int i = 1; i < nseg; ++i) {
        float D[3], du = 0, dv = 0;
        divisionPoint(div[static_cast<std::size_t>(i)], D, du, dv);
        int id = addNodeChk(D);
        if (status_ != 0) return;
        newIds.push_back(-id);
        newU.push_back(du);
        newV.push_back(dv);
      }
    }
  } else {
    // Pieces between division points, each turned into nodes by bisection.
    int pieces = divided ? nseg : 1;
    int from = 0;  // first buffer point after the previous division point
    float prevD[3] = {0, 0, 0}, prevU = 0, prevV = 0;
    for (int i = 1; i <= pieces; ++i) {
      std::vector<float> px, pu, pv, ps;
      if (i > 1) {
        px.insert(px.end(), prevD, prevD + 3);
        pu.push_back(prevU), pv.push_back(prevV), ps.push_back(0);
      }
      bool final = i == pieces;
      int upto;
      float D[3] = {0, 0, 0}, du = 0, dv = 0;
      if (!final) {
        upto = divisionPoint(div[static_cast<std::size_t>(i)], D, du, dv);
      } else {
        upto = nb - 1;
      }
      // Takes the buffer points between the two division points. With divisions at 2.3 and 2.7 the
      // second piece has none, and consists of just the two division points.
      for (int k = from; k <= upto; ++k) {
        px.insert(px.end(), &bx[3 * static_cast<std::size_t>(k)], &bx[3 * static_cast<std::size_t>(k)] + 3);
        pu.push_back(bu[static_cast<std::size_t>(k)]);
        pv.push_back(bv[static_cast<std::size_t>(k)]);
        ps.push_back(bsz[static_cast<std::size_t>(k)]);
      }
      if (!final) {
        px.insert(px.end(), D, D + 3);
        pu.push_back(du), pv.push_back(dv), ps.push_back(0);
        std::copy(D, D + 3, prevD);
        prevU = du, prevV = dv;
        from = upto + 1;
      }
      depth_ = 0;
      toolmesh_section_pts(ns, px, pu, pv, ps, final, newIds, newU, newV);
      if (status_ != 0 || err_ != 0) return;
    }
  }
  // The new nodes replace the inner points of the section.
  int r = P(S).next;
  int prev = S;
  std::size_t k = 0;
  // Records between S and p are reused first, extra nodes get new records, and surplus points are
  // unlinked. If no node was made, S is joined directly to p.
  while (r != p && r != kNil && k < newIds.size()) {
    P(r).pt_id = newIds[k];
    P(r).u = newU[k];
    P(r).v = newV[k];
    P(r).dist = 0;
    P(r).connect_flag = 0;
    prev = r;
    r = P(r).next;
    ++k;
  }
  for (; k < newIds.size(); ++k) {
    int np = newPt(newIds[k], newU[k], newV[k]);
    P(np).next = p;
    P(prev).next = np;
    prev = np;
  }
  P(prev).next = p;  // points left over are dropped
}

// Walks edge x and cuts it into sections that end at a node or at the edge's last point. Each
// section is filled by placeSection or left alone. nn is 0 only while no node has been met, which
// means the current section starts at a head that has no node yet. On return the tail is a node,
// and U_ hands it to the next edge.
void CommonEdges::placeNodes(int K, int chainIdx, int x, int edgeNo, int nEdges, bool lastEdge,
                             bool firstChainOfSurface) {
  (void)chainIdx;
  const bool singleHole = uniform_ && edgeNo == 0 && nEdges == 1 && !firstChainOfSurface;
  const float tol1 = tol1_;
  std::vector<int> buf;
  int S = E(x).head;
  int nn = 0;
  auto takeU = [&](int p) {
    P(p).pt_id = -U_;
    P(p).u = Uu_, P(p).v = Uv_, P(p).dist = Ud_;
  };
  auto setV = [&](int p) {
    V_ = -P(p).pt_id;
    Vu_ = P(p).u, Vv_ = P(p).v, Vd_ = P(p).dist;
  };
  int p = E(x).head;
  while (p != kNil) {
    // Runs at the head only, since later sections start with a filled buffer. Matching may have
    // put another node on the head, so the node shared with the previous edge is put back; the
    // first edge of a chain records its head as the closing node instead.
    if (buf.empty() && isNode(p)) {
      if (U_ == 0) setV(p);
      else takeU(p);
      prevNode_ = -P(p).pt_id;
    }
    buf.push_back(p);
    if (static_cast<int>(buf.size()) > kMaxSectionPoints) {
      conLine(m_, "THE POINTS OF A SECTION OUT OF LIMIT(" + std::to_string(kMaxSectionPoints) + ")");
      err_ = 10;
      status_ = 2;
      return;
    }
    bool endsSection = false;
    if (isNode(p)) {
      if (buf.size() == 1) ++nn;
      else endsSection = true;
    } else if (P(p).next == kNil) {
      endsSection = true;
    }
    if (!endsSection) {
      p = P(p).next;
      continue;
    }
    // End of a section from S to p.
    std::vector<float> bx;
    for (int q : buf) {
      const float* c = coordOf(q);
      bx.insert(bx.end(), c, c + 3);
    }
    float Ls =
        LOOP_LEN(bx.data(), 1, static_cast<int>(buf.size()), 1, static_cast<int>(buf.size()));
    bool place = false;
    // Makes the head a node: the end node of the previous edge if there is one, else a new node at
    // the head's own position.
    auto headNode = [&]() {
      int h = E(x).head;
      if (U_ != 0) {
        takeU(h);
      } else {
        float c[3];
        const float* cc = coordOf(h);
        std::copy(cc, cc + 3, c);
        int id = addNodeChk(c);
        if (status_ != 0) return false;
        P(h).pt_id = -id;
      }
      setV(h);
      prevNode_ = -P(h).pt_id;
      return true;
    };
    if (P(p).next != kNil) {
      if (nn == 0 && Ls >= tol1) {
        if (!headNode()) return;
        place = true;
      } else if (nn == 0) {
        // The first node lies within tol1 of a head without a node. The points before it are
        // dropped and the edge begins at that node, as two nodes so close would leave a needless
        // short interval.
        E(x).head = p;
        if (U_ == 0) setV(p);
        else takeU(p);
        S = p;
        place = false;
        buf.assign(1, p);
        Ls = 0;
      } else if (uniform_) {
        // Two nodes directly next to each other are left as they are. Only a section with at least
        // one inner point is filled here.
        place = buf.size() >= 3;
      } else {
        place = buf.size() > 2 || (buf.size() == 2 && Ls > 1.5f * emax_);
      }
    } else {
      if (nn == 0) {
        if (!headNode()) return;
      }
      place = true;
    }
    // A stretch agreed with a neighbour must keep exactly the neighbour's nodes.
    if (!uniform_ && P(S).connect_flag > 0) place = false;
    if (place && buf.size() >= 2) {
      placeSection(K, x, S, p, buf, Ls, singleHole);
      if (status_ != 0) return;
    }
    if (P(p).next == kNil) {
      // X's last point.
      if (Ls > tol1 && !isNode(p)) {
        if (!lastEdge) {
          float c[3];
          const float* cc = coordOf(p);
          std::copy(cc, cc + 3, c);
          int id = addNodeChk(c);
          if (status_ != 0) return;
          P(p).pt_id = -id;
        } else {
          P(p).pt_id = -V_;
          P(p).u = Vu_, P(p).v = Vv_, P(p).dist = Vd_;
        }
      } else if (!isNode(p)) {
        // The last point is within tol1 of the section's start, so it is dropped and the start
        // becomes the tail.
        P(S).next = kNil;
        p = S;
      }
      E(x).tail = p;
      U_ = -P(p).pt_id;
      Uu_ = P(p).u, Uv_ = P(p).v, Ud_ = P(p).dist;
    }
    // Sections that were not filled didn't pass through the bisection, so the spacing memory is
    // brought up to date here. The floor of 0.8 times the smallest size plays the same part as the
    // limit there.
    if (!uniform_) {
      int pn = isNode(p) ? -P(p).pt_id : 0;
      if (!place && prevNode_ > 0 && pn > 0 && pn != prevNode_)
        prevSpacing_ = DIST3F(m_.nod.XYZ[prevNode_].data(), m_.nod.XYZ[pn].data());
      if (prevSpacing_ < 0.8f * smin_) prevSpacing_ = 0.8f * smin_;
      if (pn > 0) prevNode_ = pn;
    }
    buf.assign(1, p);
    S = p;
    ++nn;
    p = P(p).next;
  }
}

// Evens out the node spacing along a finished chain: an interval over 2.5 times as long as its
// neighbour is halved. In a chain of four edges intervals are not compared across corners.
// Intervals with a connect flag, or too short against the smallest size or the match distances,
// are left alone.
void CommonEdges::grade_edge_nodes(int head) {
  int k = 0;
  for (int e = head; e != kNil; e = E(e).next) ++k;
  const float S = smin_;
  const int ns0 = 0;
  (void)ns0;
  // Length of the chain's last interval, which is the one before the first when the loop closes.
  // It stays huge when it can't be measured.
  float s = 100000.0f;
  int lastE = head;
  while (E(lastE).next != kNil) lastE = E(lastE).next;
  {
    int a = kNil, b = kNil;
    for (int p = E(lastE).head; p != kNil; p = P(p).next) a = b, b = p;
    if (a != kNil && b != kNil && isNode(a) && isNode(b) && P(a).pt_id != P(b).pt_id) {
      s = DIST3F(coordOf(a), coordOf(b));
      if (s < S) s = S;
    }
  }
  auto halve = [&](int f, int e) -> int {
    float pts[6];
    std::copy(coordOf(f), coordOf(f) + 3, pts);
    std::copy(coordOf(e), coordOf(e) + 3, pts + 3);
    float par[2] = {0, 1}, out[3];
    int st = 0;
    DIVIDE_POLY(pts, par, 2, 2, out, st);
    float Pm[3];
    for (int d = 0; d < 3; ++d) Pm[d] = pts[d] + out[1] * (pts[3 + d] - pts[d]);
    float uu = 0, vv = 0;
    int ns = m_.drv.CURNS;
    NEAREST_UV_SEG(m_, ns, pts, pts + 3, P(f).u, P(f).v, P(e).u, P(e).v, Pm, uu, vv, 18);
    auto differs = [&](int q) {
      return std::fabs(uu - P(q).u) > 0.00001f || std::fabs(vv - P(q).v) > 0.00001f;
    };
    // If the middle has the same u and v as one of the ends, the cut would add a second point at
    // that place, so nothing is inserted and the caller moves on.
    if (!(differs(f) && differs(e))) return kNil;
    float c[3];
    EVAL_SURF(m_, ns, 1, uu, vv, c);
    int id = addNodeChk(c);
    if (status_ != 0) {
      err_ = 2;
      return kNil;
    }
    int np = newPt(-id, uu, vv);
    P(np).next = P(f).next;
    P(f).next = np;
    return np;
  };
  int edgeNo = 0;
  for (int e = head; e != kNil; e = E(e).next, ++edgeNo) {
    int nextEdge = E(e).next != kNil ? E(e).next : head;
    float g = 100000.0f;
    if (k != 4) {
      int a = E(nextEdge).head, b = a != kNil ? P(a).next : kNil;
      if (a != kNil && b != kNil && isNode(a) && isNode(b) && P(a).pt_id != P(b).pt_id)
        g = DIST3F(coordOf(a), coordOf(b));
    }
    bool firstInterval = true;
    for (int f = E(e).head; f != kNil && P(f).next != kNil;) {
      int en = P(f).next;
      if (!isNode(f) || !isNode(en)) {
        f = en;
        firstInterval = false;
        continue;
      }
      float B = DIST3F(coordOf(f), coordOf(en));
      if (edgeNo == 0 && firstInterval && k != 4) {
        // After a cut f stays put, so the first half is compared with s again. With s = 2 an
        // interval of 12 goes to 6 and then to 3, where it is no longer above 5.
        if (B >= 2 * S && B >= 2 * P(f).dist && B >= 2 * P(en).dist && P(f).connect_flag <= 0 &&
            B > 2.5f * s) {
          int np = halve(f, en);
          if (err_ != 0) return;
          if (np != kNil) continue;  // the first half is tested again
        }
        firstInterval = false;
        f = en;
        continue;
      }
      float w;
      int xq;
      if (P(en).next != kNil) {
        xq = P(en).next;
        // When the next interval can't be measured the large value makes the comparison fail, so
        // nothing is cut.
        w = (isNode(xq) && P(xq).pt_id != P(en).pt_id) ? DIST3F(coordOf(en), coordOf(xq)) : 100000.0f;
      } else {
        if (k == 4) {
          f = en;
          continue;
        }
        w = g;
        int nh = E(nextEdge).head;
        xq = nh != kNil ? P(nh).next : kNil;
      }
      firstInterval = false;
      if (xq != kNil && B >= 2 * S && B >= 2 * P(en).dist && B >= 2 * P(xq).dist &&
          P(f).connect_flag <= 0 && B > 2.5f * w) {
        int np = halve(f, en);
        if (err_ != 0) return;
        if (np != kNil) {
          // Only the half next to the short interval is tested again, which gives a gradual
          // change: 12 followed by 2 becomes 6, 3, 3, 2 on a straight stretch with a small enough
          // smallest size.
          f = np;  // go on with the second half
          continue;
        }
      }
      f = en;
    }
  }
}

// Finds the narrowest corner of a finished surface, with the largest size as upper bound. The
// result widens or narrows the limits when later neighbours match against this surface, and it
// lowers the local size stored at its nodes.
void CommonEdges::cornerWidth(int K) {
  float cw = emax_;
  int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
    int head = chainHead_[static_cast<std::size_t>(c)];
    for (int e = head; e != kNil; e = E(e).next) {
      // Junctions: the head of every edge after the first, and the chain's closing node.
      auto measure = [&](int A, int J, int B) {
        if (A == kNil || J == kNil || B == kNil) return;
        const float *a = coordOf(A), *j = coordOf(J), *b = coordOf(B);
        float d1, d2, t;
        int ia = P(A).pt_id, ij = P(J).pt_id, ib = P(B).pt_id;
        if (ia == ij && ij == ib) {
          d1 = d2 = emax_;
        } else if (ia == ib) {
          d1 = DIST3F(j, b);
          d2 = DIST3F(j, a);
        } else if (ij == ib || ij == ia) {
          d1 = d2 = DIST3F(a, b);
        } else {
          DIST_PT_SEG(a, j, b, d1, t);
          DIST_PT_SEG(j, b, a, d2, t);
        }
        cw = std::min(cw, std::min(d1, d2));
      };
      int prevLast = kNil;
      // Node before the head: the last-but-one point of the previous edge.
      if (e != head) {
        int pe = head;
        while (E(pe).next != e) pe = E(pe).next;
        int a = kNil, b = kNil;
        for (int p = E(pe).head; p != kNil; p = P(p).next) a = b, b = p;
        prevLast = a;
        int J = E(e).head;
        measure(prevLast, J, J != kNil ? P(J).next : kNil);
      }
      if (E(e).next == kNil) {
        int a = kNil, b = kNil;
        for (int p = E(e).head; p != kNil; p = P(p).next) a = b, b = p;
        int h = E(head).head;
        int B = h != kNil ? P(h).next : kNil;
        if (B != kNil) measure(a, b, B);
      }
    }
  }
  cornerW_[static_cast<std::size_t>(K)] = cw;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c)
    for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
      for (int p = E(e).head; p != kNil; p = P(p).next)
        if (isNode(p)) {
          // The stored size is lowered but not raised, so a node shared by several surfaces keeps
          // the smallest width among them.
          float& ls = m_.nod.NODVAL[-P(p).pt_id];
          if (cw < ls) ls = cw;
        }
}

// Moves each cursor to the first unused point whose x is above the surface's xmin less a
// tolerance. If there is none, the cursor stays where it is.
void CommonEdges::moveCursors(int K) {
  const float thr = m_.drv.BOXES[K + 1][0] - (uniform_ ? tol3_ : tol4_);
  for (std::size_t i = curA_; i < fix_.a.size(); ++i) {
    int id = fix_.a[i];
    if (id > 0 && id <= m_.ctl.NNODE && m_.nod.XYZ[id][0] > thr) {
      curA_ = i;
      break;
    }
  }
  for (std::size_t i = curB_; i < fix_.btag.size(); ++i)
    if (fix_.btag[i] < 0 && fix_.bxyz[i][0] > thr) {
      curB_ = i;
      break;
    }
}

// Puts the caller's fixed points that lie on this chain into its edges as nodes, before the
// neighbours are matched. Entries taken are set to 0, so a point is used by one edge only. Entries
// of fix_.a are existing nodes; negative tags in btag mark points that still need a node.
void CommonEdges::insert_fixed_points(int head) {
  const std::size_t total = fix_.a.size() + fix_.btag.size();
  if (usedFixed_ >= total) return;
  const float S = uniform_ ? h_ : smin_;
  // e is how near a point must be to count as lying on the edge, g the least distance between two
  // points used on it. With S = 20 they are 0.7 and 2.
  const float e = S > 10 ? 0.7f : (S > 5 ? 0.5f : 0.1f * S);
  const float g = std::max(std::min(0.1f * S, 5.0f), e);
  for (int x = head; x != kNil; x = E(x).next) {
    struct Found {
      float t;
      bool fromA;
      std::size_t idx;
      int node;
    };
    std::vector<Found> found;
    const float lo = E(x).box[0] - g, hi = E(x).box[1] + g;
    for (std::size_t i = curA_; i < fix_.a.size(); ++i) {
      int id = fix_.a[i];
      if (id <= 0 || id > m_.ctl.NNODE) continue;
      float px = m_.nod.XYZ[id][0];
      // Leaving the loop early depends on the list being in ascending x.
      if (px > hi) break;
      if (px < lo) continue;
      float t = 0;
      if (pt_edge_dist(m_.nod.XYZ[id].data(), x, t) < e) {
        found.push_back({t, true, i, id});
        fix_.a[i] = 0;
        ++usedFixed_;
      }
    }
    for (std::size_t i = curB_; i < fix_.btag.size(); ++i) {
      if (fix_.btag[i] >= 0) continue;
      float px = fix_.bxyz[i][0];
      if (px > hi) break;
      if (px < lo) continue;
      float t = 0;
      if (pt_edge_dist(fix_.bxyz[i].data(), x, t) < e) {
        found.push_back({t, false, i, 0});
        fix_.btag[i] = 0;
        ++usedFixed_;
      }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.t < b.t; });
    const float* lastKept = nullptr;
    std::vector<std::pair<int, int>> links;  // (point s, new point)
    for (const Found& f : found) {
      const float* c = f.fromA ? m_.nod.XYZ[f.node].data() : fix_.bxyz[f.idx].data();
      // A point too near the one kept before it is passed over, though its entry stays marked as
      // used.
      if (lastKept && DIST3F(c, lastKept) < g) continue;
      float xyz[3] = {c[0], c[1], c[2]};
      int id = f.node;
      if (!f.fromA) {
        id = addNodeChk(xyz);
        if (status_ != 0) return;
      }
      lastKept = m_.nod.XYZ[id].data();
      int s = pointAt(x, clampToInt(f.t, 0, kMaxBdyPts));
      if (s == kNil) continue;
      int succ = P(s).next;
      float uu = f.fromA ? P(s).u : fix_.bu[f.idx], vv = f.fromA ? P(s).v : fix_.bv[f.idx];
      if (succ != kNil)
        NEAREST_UV_SEG(m_, m_.drv.CURNS, coordOf(s), coordOf(succ), P(s).u, P(s).v, P(succ).u,
                       P(succ).v, xyz, uu, vv, 10);
      links.emplace_back(s, newPt(-id, uu, vv));
    }
    // Points that follow one segment start keep their order.
    std::vector<std::pair<int, int>> lastAfter;
    for (auto& [s, np] : links) {
      int after = s;
      for (auto& la : lastAfter)
        if (la.first == s) after = la.second;
      P(np).next = P(after).next;
      P(after).next = np;
      // A point linked behind the last one becomes the new tail, which later steps read directly.
      if (P(np).next == kNil) E(x).tail = np;
      bool seen = false;
      for (auto& la : lastAfter)
        if (la.first == s) la.second = np, seen = true;
      if (!seen) lastAfter.emplace_back(s, np);
    }
  }
}

// For small patches of three or four sides with points given inside them, adds matching points on
// the sides, so that the boundary nodes line up with the inside ones. It only extends the fixed
// point lists; insert_fixed_points later makes the nodes. A positive tag is an inside point of
// that surface, a negative one a boundary point.
void CommonEdges::add_small_patch_points() {
  if (fix_.btag.empty()) return;
  const float h = h_;
  bool added = false;
  for (int K = 0; K < nsel_; ++K) {
    int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
    int c1 = lastChain_[static_cast<std::size_t>(K)];
    // Only surfaces with exactly one chain qualify. One without chains has c1 = c0 - 1 and is
    // passed over too.
    if (shortest_[static_cast<std::size_t>(K)] > 1.8f * h || c1 != c0) continue;
    std::vector<int> edges;
    for (int e = chainHead_[static_cast<std::size_t>(c0)]; e != kNil; e = E(e).next) edges.push_back(e);
    if (edges.size() != 3 && edges.size() != 4) continue;
    const int ns = m_.drv.SELSURF[K + 1];
    const float xmin = m_.drv.BOXES[K + 1][0];
    // The cursor stays valid while points are being added, because they go to the end of the lists
    // and the sorting waits until every surface is done.
    while (curSmall_ < fix_.btag.size() && !(fix_.btag[curSmall_] > 0 && fix_.bxyz[curSmall_][0] > xmin - 2))
      ++curSmall_;
    std::vector<std::size_t> mine;
    for (std::size_t i = curSmall_; i < fix_.btag.size(); ++i)
      if (fix_.btag[i] == ns) mine.push_back(i);
    if (mine.empty()) continue;
    std::size_t shortest = 0;
    for (std::size_t k = 1; k < edges.size(); ++k)
      if (polyLength(edges[k]) < polyLength(edges[shortest])) shortest = k;
    if (polyLength(edges[shortest]) > 3 * h) continue;
    LOAD_SURF(m_, ns);
    auto propose = [&](int e, float t) {
      int s = pointAt(e, clampToInt(t, 0, kMaxBdyPts));
      if (s == kNil) return;
      int n = P(s).next == kNil ? s : P(s).next;
      float f = t - static_cast<float>(clampToInt(t, 0, kMaxBdyPts));
      float q[3];
      for (int d = 0; d < 3; ++d) q[d] = coordOf(s)[d] + f * (coordOf(n)[d] - coordOf(s)[d]);
      float qu = P(s).u + f * (P(n).u - P(s).u), qv = P(s).v + f * (P(n).v - P(s).v);
      // A proposed point is dropped if it comes within 0.3 sizes of the edge's ends, of a fixed
      // node or of a boundary point already listed. With h = 10 that is 3.
      if (DIST3F(q, coordOf(E(e).head)) < 0.3f * h || DIST3F(q, coordOf(E(e).tail)) < 0.3f * h) return;
      for (int id : fix_.a)
        if (id > 0 && id <= m_.ctl.NNODE && DIST3F(q, m_.nod.XYZ[id].data()) < 0.3f * h) return;
      for (std::size_t i = 0; i < fix_.btag.size(); ++i)
        if (fix_.btag[i] < 0 && std::fabs(fix_.bxyz[i][0] - q[0]) < 0.2f * h &&
            DIST3F(q, fix_.bxyz[i].data()) < 0.3f * h)
          return;
      fix_.btag.push_back(-ns);
      fix_.bxyz.push_back({q[0], q[1], q[2]});
      fix_.bu.push_back(qu);
      fix_.bv.push_back(qv);
      added = true;
    };
    for (std::size_t k = 0; k < edges.size(); ++k) {
      int e = edges[k];
      // The shortest side gets its midpoint, and so does the opposite one when there are four: if
      // side 3 is shortest, side 1 is its partner. The other sides take the inside points, each
      // projected onto the side.
      bool middle = k == shortest || (edges.size() == 4 && k == (shortest + 2) % 4);
      if (middle) {
        std::vector<float> pts, par;
        int idx = 0;
        for (int p = E(e).head; p != kNil; p = P(p).next, ++idx) {
          pts.insert(pts.end(), coordOf(p), coordOf(p) + 3);
          par.push_back(static_cast<float>(idx));
        }
        float out[3];
        int st = 0;
        DIVIDE_POLY(pts.data(), par.data(), idx, 2, out, st);
        if (st == 0) propose(e, out[1]);
      } else {
        for (std::size_t i : mine) {
          float t = 0;
          pt_edge_dist(fix_.bxyz[i].data(), e, t);
          propose(e, t);
        }
      }
    }
  }
  if (added) {
    // insert_fixed_points stops at the first x that is too large, so the lists must be in
    // ascending x again. The four arrays are reordered together because one index describes one
    // point.
    std::vector<std::size_t> order(fix_.btag.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fix_.bxyz[a][0] < fix_.bxyz[b][0]; });
    FixedPoints sorted;
    for (std::size_t i : order) {
      sorted.btag.push_back(fix_.btag[i]);
      sorted.bxyz.push_back(fix_.bxyz[i]);
      sorted.bu.push_back(fix_.bu[i]);
      sorted.bv.push_back(fix_.bv[i]);
    }
    fix_.btag = sorted.btag;
    fix_.bxyz = sorted.bxyz;
    fix_.bu = sorted.bu;
    fix_.bv = sorted.bv;
  }
}

void CommonEdges::print_edge(int e) {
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

void CommonEdges::print_bdy(int head, int loop) {
  std::printf(" \n bdy = %d\n", loop);
  for (int e = head; e != kNil; e = E(e).next) print_edge(e);
}

// Handles the chains of one surface edge by edge: nodes of finished neighbours first, then corners
// of waiting ones, then the filling. The order matters, as each step leaves alone what the earlier
// ones fixed. CURNS is set first because the fixed point and grading steps read the surface number
// from it.
void CommonEdges::processSurface(int K, int pass) {
  const int ns = m_.drv.SELSURF[K + 1];
  m_.drv.CURNS = ns;
  LOAD_SURF(m_, ns);
  moveCursors(K);
  int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  const float widen = uniform_ ? tol1_ : tol2_;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
    int head = chainHead_[static_cast<std::size_t>(c)];
    int nEdges = 0;
    for (int e = head; e != kNil; e = E(e).next) ++nEdges;
    U_ = V_ = 0;
    prevNode_ = 0;
    prevSpacing_ = 100000.0f;
    if (curA_ < fix_.a.size() || curB_ < fix_.btag.size()) {
      insert_fixed_points(head);
      if (status_ != 0 || err_ != 0) return;
    }
    int edgeNo = 0;
    for (int x = head; x != kNil; x = E(x).next, ++edgeNo) {
      // single means the edge closes on itself, so that matching must weigh two ways round. In
      // uniform mode an edge whose ends lie within tol1_ of each other counts as closed as well.
      int single = (edgeNo == 0 && E(x).next == kNil) ? 1 : 0;
      if (uniform_ && E(x).head != kNil && E(x).tail != kNil &&
          DIST3F(coordOf(E(x).head), coordOf(E(x).tail)) < tol1_)
        single = 1;
      if (U_ != 0) {
        int h = E(x).head;
        // Done before matching, so that the node shared with the previous edge is already known on
        // this edge.
        P(h).pt_id = -U_;
        P(h).u = Uu_, P(h).v = Uv_, P(h).dist = Ud_;
      }
      if (!uniform_) {
        // Each side of a four-sided chain starts without memory of the spacing before it, so
        // opposite sides are not influenced by the corners. In other chains the spacing carries on
        // across the corner.
        if (nEdges == 4 || U_ == 0) {
          prevNode_ = 0;
          prevSpacing_ = 100000.0f;
        } else {
          prevNode_ = U_;
        }
      }
      // Neighbours whose edges already carry nodes.
      for (int j = 0; j < nsel_; ++j) {
        if (j == K || !processed_[static_cast<std::size_t>(j)]) continue;
        if (uniform_ && j > K) continue;
        const auto& jb = m_.drv.BOXES[j + 1];
        bool ov = true;
        for (int d = 0; d < 3; ++d)
          if (!(E(x).box[2 * d + 1] + widen >= jb[static_cast<std::size_t>(2 * d)] &&
                E(x).box[2 * d] - widen <= jb[static_cast<std::size_t>(2 * d + 1)]))
            ov = false;
        if (!ov) continue;
        int pc = classOfPair(K, j);
        int j0 = j == 0 ? 0 : lastChain_[static_cast<std::size_t>(j - 1)] + 1;
        for (int cj = j0; cj <= lastChain_[static_cast<std::size_t>(j)]; ++cj)
          for (int e2 = chainHead_[static_cast<std::size_t>(cj)]; e2 != kNil; e2 = E(e2).next)
            match_edge_nodes(K, x, e2, pc, single, uniform_ ? 0.0f : cornerW_[static_cast<std::size_t>(j)], head);
      }
      float M = mxmax_;
      candidates(K, x, pass, M);
      if (status_ != 0 || err_ != 0) return;
      placeNodes(K, c, x, edgeNo, nEdges, E(x).next == kNil, c == c0);
      if (status_ != 0 || err_ != 0) return;
    }
    if (!uniform_) {
      // Grading waits until all edges of the chain have their nodes, because an interval at an
      // edge's end is compared with the next edge and the last one with the first.
      grade_edge_nodes(head);
      if (err_ != 0) return;
    }
    if (m_.drv.CDEBUG == 1) print_bdy(head, c);
  }
  if (!uniform_) cornerWidth(K);
}

// Writes all chains as one flat node list. CELEND holds the running total at the end of each
// chain, so chains of 5 and 4 nodes give 5 and 9. CELEND is filled from 1 while SLLAST stores
// chain indexes counted from 0, so chain c is described by CELEND[c + 1]. Returns false before a
// table would overflow.
bool CommonEdges::writeOutput() {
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
          // The head of a later edge is the same node as the tail of the edge before and would
          // appear twice.
          if (edgeNo > 0 && p == E(e).head) continue;
          if (z + 1 > kMaxCeNodes) return false;
          ++z;
          d.CENID[z] = -P(p).pt_id;
          d.CEU[z] = P(p).u;
          d.CEV[z] = P(p).v;
        }
      }
      if (line + 1 > kMaxCeLines) return false;
      d.CELEND[++line] = z;
    }
    d.SLLAST[K + 1] = lastChain_[static_cast<std::size_t>(K)];
  }
  return true;
}

// Sets the tolerances, builds the edges, works through the surfaces and writes the result. An
// error in any step ends the run with err and status set, before the node list is written or with
// it only partly filled.
void CommonEdges::run(int& err, int& status) {
  err = 0;
  status = 0;
  m_.drv.CDEBUG = 0;
  const MeshCtl& c = m_.ctl;
  if (uniform_) {
    h_ = c.ESIZE;
    // The tolerances grow from tol1_ to tol4_. With h_ = 20 they are 0.7, 1, 2 and 4; the fixed
    // upper bounds 5 and 7 stop the growth for large sizes.
    tol1_ = h_ > 10 ? 0.7f : (h_ > 5 ? 0.5f : 0.1f * h_);
    tol3_ = std::max(std::min(0.1f * h_, 5.0f), tol1_);
    tol4_ = std::max(std::min(0.2f * h_, 7.0f), tol1_);
    tol2_ = std::max(std::min(0.05f * h_, tol3_), tol1_);
    smin_ = emax_ = h_;
  } else {
    smin_ = c.SIZEMIN;
    emax_ = c.ESIZEMAX;
    chord_ = c.CHORD;
    h_ = 0.5f * emax_;
    // All four are capped at 0.8 times the smallest size, so that neighbouring nodes at that
    // spacing don't merge. With smin_ = 2 they are 0.7, 1.4, 1.6 and 1.6.
    tol1_ = std::min(0.7f, 0.8f * smin_);
    tol2_ = std::min(2 * tol1_, 0.8f * smin_);
    tol3_ = std::min(3 * tol1_, 0.8f * smin_);
    tol4_ = std::min(4 * tol1_, 0.8f * smin_);
  }
  thin_ = 0.0001f * tol1_;
  level_ = nsel_ < 1500 ? 3 : (nsel_ < 2500 ? 2 : 1);
  const std::size_t ns = static_cast<std::size_t>(nsel_);
  lastChain_.assign(ns, -1);
  fine_.assign(ns, 0);
  cornerW_.assign(ns, 0);
  shortest_.assign(ns, 100000.0f);
  processed_.assign(ns, 0);
  // Each failed attempt starts again with a lower filter level, and after level 1 the run gives
  // up.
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
  // Needs the finished edges and must come before the surfaces are worked on, since it adds to the
  // lists that insert_fixed_points uses up.
  if (uniform_) add_small_patch_points();
  int passes = uniform_ ? 1 : 2;
  for (int pass = 1; pass <= passes; ++pass) {
    mxmax_ = uniform_ ? m_.drv.BOXES[1][1] : -1000000.0f;
    for (int K = 0; K < nsel_; ++K) {
      if (!uniform_) {
        bool fine = fine_[static_cast<std::size_t>(K)] != 0;
        // In graded mode the fine surfaces go first and those of class 0 second, so the coarse
        // ones adopt the nodes of their fine neighbours and not the other way round.
        if ((pass == 1) != fine) continue;
      }
      if (nsel_ > 1) {
        WORK_PROGRESS(m_, nsel_, done_, progressNext_, 2);
        ++done_;
      }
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

}  // namespace

void edge_nodes_uniform(Mesher& m, int nsel, int& err, int& status) {
  FixedPoints none;
  CommonEdges ce(m, nsel, true, none);
  ce.run(err, status);
}

void edge_nodes_graded(Mesher& m, int nsel, int& err, int& status) {
  FixedPoints none;
  CommonEdges ce(m, nsel, false, none);
  ce.run(err, status);
}

// The caller's lists are changed: entries that were used are set to 0, and in uniform mode points
// for small patches may be added and the tagged list sorted by x.
void edge_nodes_fixed(Mesher& m, int nsel, bool uniform, FixedPoints& fixed, int& err,
                      int& status) {
  CommonEdges ce(m, nsel, uniform, fixed);
  ce.run(err, status);
}

}  // namespace pellum
