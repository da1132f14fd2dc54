/*
 * Builds the boundary nodes of a set of surfaces in stages run by Generation::run. boundaryEdges
 * samples the boundaries into chains of edges held in a box tree; neighbours cuts edges where
 * other surfaces touch them; the following steps settle which edges are mates and rejoin needless
 * pieces. meshEdges then divides the edges, mates sharing nodes, and output lists the nodes by
 * loop and surface. Stages share the edge table, the point table and uvBox_, which must hold the
 * box of the surface being evaluated, so load comes before such work.
 */
#include "alt/BdyNodeGeneration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "alt/AdTreeKinds.h"
#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/BdySeparation.h"
#include "alt/CandidateScreening.h"
#include "alt/EdgeMates.h"
#include "alt/SamplePoints.h"
#include "alt/SurfBdyMeasures.h"
#include "alt/SurfaceBoundaryLines.h"
#include "alt/TrimLineFilter.h"

namespace pellum::alt {

// Fills a NurbsSurface with pointers to the knots of s, without copying them, so it is good only
// while s lives. The binomial table is filled for a rational surface and passed as null otherwise.
int bdy_surface_flatness(const BoundarySurface& s) {
  NurbsSurface shape;
  shape.n = s.k1, shape.p = s.m1, shape.m = s.k2, shape.q = s.m2;
  shape.U = s.uKnots.data(), shape.V = s.vKnots.data();
  shape.rational = s.rational;
  shape.umin = s.umin, shape.umax = s.umax, shape.vmin = s.vmin, shape.vmax = s.vmax;
  BinomialTable bin;
  if (s.rational) {
    allocate_memory_for_bin(1, bin);
    fill_binomial_table(1, bin);
  }
  int flat = 0;
  check_net_flatness(shape, &s.net, s.rational ? &bin : nullptr, flat);
  return flat;
}

namespace {

// Released on every way out: the chains (cells and point data) of the stage.
struct ChainTable {
  // One head per boundary loop, surface after surface. The table owns everything reachable from
  // the heads, hence no copying: two copies would free the same chains twice.
  std::vector<SurfBdyEdge*> heads;
  ChainTable() = default;
  ChainTable(const ChainTable&) = delete;
  ChainTable& operator=(const ChainTable&) = delete;
  ~ChainTable() { release(); }
  // Leaves the table empty, so it can be called for a new attempt and again by the destructor.
  void release() {
    for (SurfBdyEdge*& h : heads) free_surf_bdy_edge_chain(h), h = nullptr;
    heads.clear();
  }
};

[[noreturn]] void noMemory(const char* text) {
  altFputs(text);
  altExit(1);
}

// Reorders a box from (min, max) pairs per axis to lows then highs as the tree wants them: (0, 4,
// 1, 5, 2, 6) becomes (0, 1, 2, 4, 5, 6).
void edgeKey(const SurfBdyEdge* e, double* key) {
  for (int i = 0; i < 3; ++i) key[i] = e->box[2 * i], key[i + 3] = e->box[2 * i + 1];
}

// Merges c, which follows p in its chain, into p (its first cell is p's last point).
bool merge_edge_into(SurfBdyEdge* p, SurfBdyEdge* c, EdgeTable& table) {
  // An edge c of fewer than two cells is refused and nothing is changed. On success c is deleted,
  // so callers must read its mate beforehand and set the mate of p themselves.
  if (p->last == nullptr || c->first == nullptr || c->first->next == nullptr) return false;
  SurfBdyPoint* drop = c->first;
  p->last->next = drop->next;
  drop->next->prev = p->last;
  p->last = c->last;
  delete drop;
  for (int i = 0; i < 6; i += 2) {
    p->box[i] = std::min(p->box[i], c->box[i]);
    p->box[i + 1] = std::max(p->box[i + 1], c->box[i + 1]);
  }
  // The joint is counted in both edges: 5 and 4 points make 8.
  p->num_of_points += c->num_of_points - 1;
  p->length += c->length;
  p->next = c->next;
  if (c->next != nullptr) c->next->prev = p;
  // The number of c stays in the tree and in mate fields; with its entry cleared, a lookup finds
  // no edge instead of a deleted one.
  if (c->edge_num >= 0 && c->edge_num < MAX_EDGE_NUM) table.entries[static_cast<std::size_t>(c->edge_num)].edge = nullptr;
  delete c;
  return true;
}

class Generation {
 public:
  Generation(BdyNodTables& out, std::vector<int>& surfaces, std::vector<std::array<float, 6>>& boxes,
             const float* modelBox, float es, int printFlag, const BdyNodeModel& model)
      : out_(out), surfaces_(surfaces), boxes_(boxes), modelBox_(modelBox), es_(es), print_(printFlag),
        model_(model) {
    // pts_ and table_ already exist here, as their member initialisers run before the constructor
    // body.
    pts_->nodes = model.nodeXyz;
    // The lambda keeps this, so the object must stay where it was built. A surface that is absent
    // or cannot be evaluated yields the origin.
    eval_ = [this](int surf, float u, float v, float* xyz) {
      const BoundarySurface* s = model_.surface(surf);
      if (s == nullptr || !surface_point(*s, u, v, xyz)) xyz[0] = xyz[1] = xyz[2] = 0;
    };
  }
  int run();

 private:
  // Retry means the point table is full: run frees the chains and samples again at a lower level_.
  // Failed ends the run.
  enum class Stage1 { Done, Retry, Failed };
  Stage1 boundaryEdges(SurfBdySegmentTree& tree);
  bool sampleSurface(const BoundarySurface& s, BoundaryLineSet& lines);
  bool neighbours(SurfBdySegmentTree& tree);
  bool closedEdgeSeams();
  bool seamOnePair(SurfBdyEdge* e, SurfBdyEdge* m);
  PointData* splitPoint(SurfBdyEdge* e, const float* target, bool& fresh, int& error);
  void mates();
  void rejoinPieces();
  void mergeMatedPairs();
  void closedSurfaceSeams();
  int meshEdges(int stage);
  int shortEdgeEnds();
  void output();
  void progress(int position, int& counter, int phase);
  const BoundarySurface* load(int surf);
  int flatness(int surf);
  // Surface pos owns heads chainBegin(pos) to lastChain_[pos]. With lastChain_ {1, 1, 3} surface 0
  // has chains 0 and 1, surface 1 has none, as its begin 2 lies past its last 1, and surface 2 has
  // chains 2 and 3.
  int chainBegin(int pos) const { return pos == 0 ? 0 : lastChain_[static_cast<std::size_t>(pos) - 1] + 1; }
  int count() const { return static_cast<int>(surfaces_.size()); }
  void dropSurface(int pos);
  void msg(const char* text) const {
    if (model_.msgout) model_.msgout(text);
  }
  // Hands out references and a pointer to uvBox_, so the edge meshers see the box of whichever
  // surface was loaded last.
  BdyEdgeMeshing meshing() { return {*table_, *pts_, model_.nodes, eval_, uvBox_}; }

  BdyNodTables& out_;
  // The caller's own lists, kept in step by dropSurface; surfaces that yield no boundary lines are
  // gone from them afterwards, even when the run fails later.
  std::vector<int>& surfaces_;
  std::vector<std::array<float, 6>>& boxes_;
  const float* modelBox_;
  float es_;
  int print_;
  const BdyNodeModel& model_;
  SurfaceEval eval_;
  std::unique_ptr<BdyPointTable> pts_ = std::make_unique<BdyPointTable>();
  std::unique_ptr<EdgeTable> table_ = std::make_unique<EdgeTable>();
  ChainTable chains_;
  std::vector<int> lastChain_;
  std::vector<int> closed_;  // surface numbers of the closed surfaces
  float uvBox_[4] = {0, 1, 0, 1};
  float t_ = 0, dmin_ = 0, lineTol_ = 0;
  int level_ = 1;
  // The next free edge and point numbers, which are also the indices into the tables.
  int edgeCount_ = 0, pointCount_ = 0;
  std::vector<int> flat_;
};

// Makes surf the current surface: its box goes to uvBox_ and the node count is read anew from the
// model if it offers one. On an unknown surface both stay as they were.
const BoundarySurface* Generation::load(int surf) {
  const BoundarySurface* s = model_.surface(surf);
  if (s != nullptr) {
    uvBox_[0] = s->umin, uvBox_[1] = s->umax, uvBox_[2] = s->vmin, uvBox_[3] = s->vmax;
    pts_->nodeCount = model_.nodeCount ? model_.nodeCount() : pts_->nodeCount;
  }
  return s;
}

// Asks the model directly rather than through load, so looking at a mate's surface leaves uvBox_
// on the surface being meshed.
int Generation::flatness(int surf) {
  const BoundarySurface* s = model_.surface(surf);
  return s == nullptr ? 0 : bdy_surface_flatness(*s);
}

void Generation::dropSurface(int pos) {
  surfaces_.erase(surfaces_.begin() + pos);
  boxes_.erase(boxes_.begin() + pos);
}

// Reports at most one message per call, once the percentage reaches step times counter. With 50
// surfaces the step is 20, so in phase 1 position 10 gives 20 % and raises counter from 1 to 2.
// Phases 2 and 3 each cover half of the scale.
void Generation::progress(int position, int& counter, int phase) {
  const int n = count();
  if (phase < 1 || phase > 3 || n < 1) return;
  const int step = n <= 99 ? 20 : n <= 499 ? 10 : n <= 999 ? 5 : 2;
  int percent = 0;
  if (phase == 1) percent = std::clamp(100 * position / n, 0, 100);
  if (phase == 2) percent = std::clamp(100 * position / (2 * n), 0, 50);
  if (phase == 3) percent = std::clamp(50 + 100 * position / (2 * n), 50, 100);
  if (percent / step < counter) return;
  char line[64];
  std::snprintf(line, sizeof line, "%6d %% WORK COMPLETE ", percent / step * step);
  std::string text(line);
  text.resize(60, ' ');
  msg(text.c_str());
  ++counter;
}

// Fills lines with the boundary polylines of s, from its trimming curves if it has some, else from
// its sides after filtering. False means the surface has no usable boundary, and the caller drops
// it.
bool Generation::sampleSurface(const BoundarySurface& s, BoundaryLineSet& lines) {
  lines.clear();
  if (s.paramCurves > 0) {
    TRIMMED_LINES(s, t_, lines);
    return lines.error == 0 && lines.lineCount() > 0;
  }
  UNTRIMMED_SIDES(s, lines);
  if (lines.lineCount() == 0) return false;
  const SurfacePoint point = [&s](float u, float v, float* xyz) { surface_point(s, u, v, xyz); };
  std::vector<float> xyz = lines.xyz, u = lines.u, v = lines.v;
  std::vector<int> ends = lines.lineEnds, ids = lines.loopIds;
  // The filter works in place and is told the full capacities, so the copies are stretched to
  // those sizes first and cut back to the surviving loops and points afterwards.
  xyz.resize(3 * static_cast<std::size_t>(kMaxLinePoints)), u.resize(kMaxLinePoints), v.resize(kMaxLinePoints);
  ends.resize(kMaxLines), ids.resize(kMaxLines);
  int loops = lines.lineCount(), error = 0;
  filter_untrimmed_surface_boundaries(point, t_, xyz.data(), u.data(), v.data(), ends.data(), loops, ids.data(),
                                      kMaxLinePoints, kMaxLines, error);
  if (error != 0 || loops < 1) return false;
  const auto points = static_cast<std::size_t>(ends[static_cast<std::size_t>(loops) - 1]);
  xyz.resize(3 * points), u.resize(points), v.resize(points);
  ends.resize(static_cast<std::size_t>(loops)), ids.resize(static_cast<std::size_t>(loops));
  lines.xyz = std::move(xyz), lines.u = std::move(u), lines.v = std::move(v);
  lines.lineEnds = std::move(ends), lines.loopIds = std::move(ids);
  return true;
}

// Samples each surface and turns its lines into edges, one chain per loop, entering each edge's
// box in the tree. Neighbouring edges of a loop share the point data at their joint, which later
// lets a node given to one edge appear in the other.
Generation::Stage1 Generation::boundaryEdges(SurfBdySegmentTree& tree) {
  double lo[3], hi[3], low[6], high[6];
  for (int i = 0; i < 3; ++i) lo[i] = modelBox_[2 * i], hi[i] = modelBox_[2 * i + 1];
  segmentRootRegion<3>(lo, hi, 10.0, low, high);
  if (!tree.init(low, high)) return Stage1::Failed;
  lastChain_.clear();
  BoundaryLineSet lines;
  // pos advances only for a surface that is kept; after a drop the next surface has moved into the
  // same position.
  for (int pos = 0; pos < count();) {
    const int surf = surfaces_[static_cast<std::size_t>(pos)];
    const BoundarySurface* s = surface_box_smaller_than(boxes_[static_cast<std::size_t>(pos)].data(), dmin_) != 0
                                   ? nullptr
                                   : load(surf);
    if (s == nullptr || !sampleSurface(*s, lines)) {
      dropSurface(pos);
      if (count() == 0) return Stage1::Failed;
      continue;
    }
    const int lineCount = lines.lineCount();
    if (count() > 1000 && model_.filterLines) {
      std::vector<float> w(lines.u.size(), 0.0f);
      model_.filterLines(lines.u.data(), lines.v.data(), w.data(), lines.xyz.data(), lines.lineEnds.data(),
                         lineCount, lineTol_, level_);
    }
    // Counts the lines of the first loop, for the limits below on how short its lines may be.
    int nout = 0;
    while (nout < lineCount && lines.loopIds[static_cast<std::size_t>(nout)] == lines.loopIds[0]) ++nout;
    const bool trimmed = s->paramCurves > 0;
    // State carried from line to line: the last edge kept, the first point data of the loop and
    // the last point data of the edge before. It follows kept edges only, so leaving out a short
    // line joins its successor to the edge before it.
    SurfBdyEdge* chainTail = nullptr;
    PointData* chainFirst = nullptr;
    PointData* prevLast = nullptr;
    int chainLoop = 0;
    bool surfaceOpened = false;
    for (int k = 0; k < lineCount; ++k) {
      const int a = lines.lineStart(k), b = lines.lineEnds[static_cast<std::size_t>(k)];  // points a .. b - 1
      const int loop = lines.loopIds[static_cast<std::size_t>(k)];
      const bool lastLine = k == lineCount - 1;
      const bool closes = lastLine || lines.loopIds[static_cast<std::size_t>(k) + 1] != loop;
      const float* xyz = lines.xyz.data();
      float length = 0;
      for (int j = a + 1; j < b; ++j) length += bdy_distance3(xyz + 3 * (j - 1), xyz + 3 * j);
      const float* p0 = xyz + 3 * a;
      const float* p1 = xyz + 3 * (b - 1);
      const float uvGap = std::hypot(lines.u[static_cast<std::size_t>(b) - 1] - lines.u[static_cast<std::size_t>(a)],
                                     lines.v[static_cast<std::size_t>(b) - 1] - lines.v[static_cast<std::size_t>(a)]);
      // A loop numbered 2 or higher made of a single line, shorter than four times t_.
      const bool shortHole = length < 4 * t_ && loop >= 2 && k > 0 &&
                             lines.loopIds[static_cast<std::size_t>(k) - 1] != loop && closes;
      // Lines left out: those without two points, short ones in a first loop of more than 6 lines,
      // short sides of an untrimmed surface with more than 4, tiny ones whose ends nearly meet in
      // space or in (u, v), and short holes. The length limits are paired with es_ or t_, so a
      // fine mesh keeps lines that a coarse one loses.
      if (b - a < 2 || (nout > 6 && loop == lines.loopIds[0] && length < 0.7f && length < es_) ||
          (!trimmed && nout > 4 && length < 0.5f && length < t_) ||
          (length < 0.1f && length < t_ && (bdy_distance3(p0, p1) < 0.0025f || uvGap < 0.0004f)) || shortHole)
        continue;
      if (edgeCount_ >= MAX_EDGE_NUM) {
        altPuts("generate_bdy_nodes: num_of_edges exceeds MAX_EDGE_NUM");
        return Stage1::Failed;
      }
      SurfBdyEdge* edge = creat_surf_bdy_edge(surf, edgeCount_, length);
      if (edge == nullptr) noMemory("generate_bdy_nodes: no enough memory\n");
      table_->entries[static_cast<std::size_t>(edgeCount_)] = EdgeTableEntry{edge, -1, nullptr};
      ++edgeCount_;
      // Compared with the loop of the last kept edge, so a chain opens properly even when the
      // first line of a loop was left out.
      const bool newChain = !surfaceOpened || loop != chainLoop;
      if (newChain) {
        if (static_cast<int>(chains_.heads.size()) >= MAX_EDGE_CHAINS) {
          // The edge is in no chain yet, so the chain table would not free it.
          delete edge;
          table_->entries[static_cast<std::size_t>(edgeCount_) - 1].edge = nullptr;
          altPrintf("generate_bdy_nodes: more than %d boundary loops\n", MAX_EDGE_CHAINS);
          return Stage1::Failed;
        }
        // From here the chain table owns the edge, and the returns further down can leave it half
        // built.
        chains_.heads.push_back(edge);
        chainTail = nullptr;
        chainLoop = loop;
        surfaceOpened = true;
      } else {
        chainTail->next = edge;
        edge->prev = chainTail;
      }
      // A point is new unless it starts a later edge of the chain or ends the closing line. A loop
      // of 4 lines with 5 samples each has 20 samples but 16 point data. A shared point keeps the
      // (u, v) of the sample that created it.
      for (int j = a; j < b; ++j) {
        PointData* data = nullptr;
        if (j == a && !newChain) {
          data = prevLast;
        } else if (j == b - 1 && closes) {
          data = chainFirst;
        } else {
          if (pointCount_ >= MAX_BDY_POINT_NUM) {
            chainTail = edge;
            return Stage1::Retry;
          }
          data = creat_point_data(pointCount_, lines.u[static_cast<std::size_t>(j)], lines.v[static_cast<std::size_t>(j)]);
          if (data == nullptr) noMemory("generate_bdy_nodes: no enough memory\n");
          pts_->set(pointCount_++, xyz + 3 * j);
          if (j == a) chainFirst = data;
        }
        SurfBdyPoint* cell = creat_surf_bdy_point(data);
        if (cell == nullptr) noMemory("generate_bdy_nodes: no enough memory\n");
        append_surf_bdy_point(edge, cell);
      }
      prevLast = edge->last->data;
      chainTail = edge;
      set_edge_measures(edge, *pts_);
      // Set after set_edge_measures so that the edge carries the length of the sampled polyline,
      // whatever that call stores.
      edge->length = length;
      double key[6];
      edgeKey(edge, key);
      int err = 0;
      tree.insert(key, edge->edge_num, err);
      if (err != 0) return Stage1::Failed;
    }
    // Pushed even if no line of the surface was kept; its range of chains is then empty.
    lastChain_.push_back(static_cast<int>(chains_.heads.size()) - 1);
    ++pos;
  }
  return Stage1::Done;
}

// Finds for each edge the edges of other surfaces lying close to it and lets separate_boundary cut
// it against them. False stops the run.
bool Generation::neighbours(SurfBdySegmentTree& tree) {
  if (print_ == 1) {
    msg(" ");
    msg("FINDING NEIGHBORS FOR SURFACES...");
  }
  int counter = 1;
  std::vector<int> order;
  for (int pos = 0; pos < count(); ++pos)
    if (std::find(closed_.begin(), closed_.end(), surfaces_[static_cast<std::size_t>(pos)]) != closed_.end())
      order.push_back(pos);
  // Closed surfaces go first, then all in order with the closed ones passed over. With 5 surfaces
  // and only position 2 closed the order is 2, 0, 1, 2 (passed over), 3, 4. Progress is reported
  // for the second group alone.
  const std::size_t firstGroup = order.size();
  for (int pos = 0; pos < count(); ++pos) order.push_back(pos);
  const double low[3] = {modelBox_[0] - 10.0, modelBox_[2] - 10.0, modelBox_[4] - 10.0};
  const double high[3] = {modelBox_[1] + 10.0, modelBox_[3] + 10.0, modelBox_[5] + 10.0};
  for (std::size_t o = 0; o < order.size(); ++o) {
    const int pos = order[o];
    const int surf = surfaces_[static_cast<std::size_t>(pos)];
    const bool skip = o >= firstGroup && std::find(closed_.begin(), closed_.end(), surf) != closed_.end();
    if (!skip) {
      load(surf);
      for (int c = chainBegin(pos); c <= lastChain_[static_cast<std::size_t>(pos)]; ++c) {
        SurfBdyEdge* prev = nullptr;
        for (SurfBdyEdge* e = chains_.heads[static_cast<std::size_t>(c)]; e != nullptr;) {
          double lo[6], hi[6], key[6];
          edgeKey(e, key);
          overlapQuery<3>(low, high, key, key + 3, 2.0, lo, hi);
          IntNumber* candidates = nullptr;
          int err = 0;
          tree.search(lo, hi, [&](const SurfBdySegmentTree::Node& n) {
            // The tree keeps the numbers of edges that have since been replaced; they have no edge
            // in the table any more. Returning true goes on with the search, false ends it.
            const SurfBdyEdge* hit = table_->edge(n.item);
            if (hit == nullptr || hit->surf == surf) return true;
            IntNumber* cell = creat_int_number(n.item);
            if (cell == nullptr) {
              altPuts("search_for_bdy_seg_candidates: no enough memory");
              err = 1;
              return false;
            }
            add_int_number(candidates, cell);
            return true;
          });
          if (err != 0) {
            free_value_list(candidates);
            altPuts("Errors appear in searching");
            return false;
          }
          if (candidates != nullptr) {
            screen_touching_candidates(e, candidates, *table_, 1.0f, 0.707169f, *pts_);
            screen_end_touching_candidates(e, candidates, *table_, 1.0f, *pts_);
            screen_distant_candidates(e, candidates, *table_, 1.0f, *pts_);
            const float lmin = min_candidate_edge_length(candidates, *table_);
            SamplePoint* samples = nullptr;
            // Samples lie a quarter of the shortest candidate apart, but at least 0.001: a length
            // of 2 gives 0.5, a length of 0.002 gives 0.001 instead of 0.0005.
            build_sample_point_list(e, std::max(0.25f * lmin, 0.001f), candidates, *table_, samples, *pts_, eval_);
            fill_sample_mates_for_candidates(samples, candidates, *table_, 2.0f, *pts_);
            // A reference into the heads, so when the first edge of the chain is cut its
            // replacement becomes the head directly.
            SurfBdyEdge*& head = chains_.heads[static_cast<std::size_t>(c)];
            int headReplaced = 0, status = 0;
            SurfBdyEdge* current = e;
            separate_boundary(edgeCount_, pointCount_, head, prev, current, e->next, samples, tree, *table_, lmin,
                              0.3, 0.5, headReplaced, status, *pts_, eval_, uvBox_);
            free_sample_point_list(samples);
            free_value_list(candidates);
            if (status > 0) {
              altPrintf("separation_error_flag = %d\n", status);
              if (status == 2) delete e;  // already out of the chain, in pieces
              return false;
            }
            // separate_boundary may have replaced e by pieces, so the walk goes on from the edge
            // it hands back.
            e = current;
          }
          prev = e;
          e = e->next;
        }
      }
    }
    if (o >= firstGroup && count() > 1) progress(pos, counter, 1);
  }
  if (count() > 1) progress(count(), counter, 1);
  return true;
}

// Gives the point data at which e is to be cut nearest to target. A foot within 0.001 of an
// existing point returns that point; otherwise a new one is made, fresh is true and the caller
// owns it until an edge takes it. Null with error 0 means no segment was found, null with error 1
// a full table or no memory. The surface of e must be loaded, as uvBox_ is used.
PointData* Generation::splitPoint(SurfBdyEdge* e, const float* target, bool& fresh, int& error) {
  fresh = false;
  float foot[3];
  PointData *d1 = nullptr, *d2 = nullptr;
  nearest_segment_on_edge(target, e, foot, d1, d2, *pts_);
  if (d1 == nullptr || d2 == nullptr) return nullptr;
  float x[3], u = 0, v = 0;
  get_parameter_and_projected_point(e->surf, pts_->at(d1->number), pts_->at(d2->number), d1->u, d1->v, d2->u,
                                    d2->v, target, x, u, v, 10, eval_, uvBox_);
  const float da = bdy_distance3(x, pts_->at(d1->number)), db = bdy_distance3(x, pts_->at(d2->number));
  if (da < 0.001f || db < 0.001f) return da <= db ? d1 : d2;
  if (pointCount_ >= MAX_BDY_POINT_NUM) {
    altPuts("generate_bdy_nodes: points exceeds limit");
    error = 1;
    return nullptr;
  }
  PointData* d = creat_point_data(pointCount_, u, v);
  if (d == nullptr) {
    altPuts("generate_bdy_nodes: out of memory");
    error = 1;
    return nullptr;
  }
  // Stored at the index equal to its number, then the count moves on.
  pts_->set(pointCount_++, x);
  fresh = true;
  return d;
}

// Cuts e at the point data split (fresh: inserted after the cell of preceding).
void cut_edge(int& edgeCount, SurfBdyEdge* e, EdgeTable& table, PointData* split, bool fresh, int preceding,
              SurfBdyEdge*& first, SurfBdyEdge*& second, const BdyPointTable& pts) {
  // Both pieces stay null when the split is an end of e, since nothing would be left on one side.
  first = second = nullptr;
  if (split == e->first->data || split == e->last->data) return;
  separate_a_edge(edgeCount, e, table, fresh ? -1 : split->number, preceding, fresh ? split : nullptr, first,
                  second, pts);
}

// The cell before the data in e, its point number for an insertion.
int preceding_number(const SurfBdyEdge* e, const float* target, const BdyPointTable& pts) {
  // Runs the same nearest-segment search as splitPoint, so it names the point after which a fresh
  // split has to be inserted.
  float foot[3];
  PointData *d1 = nullptr, *d2 = nullptr;
  nearest_segment_on_edge(target, e, foot, d1, d2, pts);
  return d1 == nullptr ? -1 : d1->number;
}

// Puts the pieces a and b in the place of old, including as a chain head. The link between a and b
// is not made here, and old is left for the caller to delete.
void replace_in_chain(SurfBdyEdge* old, SurfBdyEdge* a, SurfBdyEdge* b, std::vector<SurfBdyEdge*>& heads) {
  a->prev = old->prev;
  b->next = old->next;
  if (old->prev != nullptr) old->prev->next = a;
  if (old->next != nullptr) old->next->prev = b;
  for (SurfBdyEdge*& h : heads)
    if (h == old) h = a;
}

// Handles two mated closed edges that start at different places: each is cut at the foot of the
// other's start, and the pieces become mates. True also covers pairs that need no cut or cannot be
// cut; false stops the run.
bool Generation::seamOnePair(SurfBdyEdge* e, SurfBdyEdge* m) {
  const float* pe = pts_->at(e->first->data->number);
  const float* pm = pts_->at(m->first->data->number);
  const float dEM = bdy_distance3(pe, pm);
  // Starts closer than 0.2 count as the same place. The same distance is used below to refuse a
  // cut right beside an existing start.
  if (dEM < 0.2f) return true;
  const int mLocal = find_edge_chain_index(count(), surfaces_.data(), lastChain_.data(), m->surf, chains_.heads.data(), m);
  if (mLocal < 0) return true;
  float foot[3];
  PointData *d1 = nullptr, *d2 = nullptr;
  const float dF = nearest_segment_on_edge(pm, e, foot, d1, d2, *pts_);
  if (dF > dEM || bdy_distance3(foot, pe) < 0.2f) return true;
  int error = 0;
  bool fresh = false;
  // Taken before the cut, since a fresh point has no cell in e yet and is placed after this one.
  const int before = d1 != nullptr ? d1->number : -1;
  PointData* sp = splitPoint(e, pm, fresh, error);
  if (error != 0) return false;
  if (sp == nullptr || sp == e->first->data || sp == e->last->data) {
    if (fresh) delete sp;
    return true;
  }
  SurfBdyEdge *e1 = nullptr, *e2 = nullptr, *m1 = nullptr, *m2 = nullptr;
  cut_edge(edgeCount_, e, *table_, sp, fresh, before, e1, e2, *pts_);
  if (e1 == nullptr || e2 == nullptr) {
    if (fresh && e1 == nullptr) delete sp;
    return true;
  }
  // The start of e projected onto m, on m's surface.
  const BoundarySurface* ms = load(m->surf);
  float mfoot[3];
  PointData *c1 = nullptr, *c2 = nullptr;
  nearest_segment_on_edge(pe, m, mfoot, c1, c2, *pts_);
  if (ms != nullptr && c1 != nullptr && bdy_distance3(mfoot, pm) >= 0.2f) {
    bool mFresh = false;
    const int mBefore = preceding_number(m, pe, *pts_);
    PointData* mp = splitPoint(m, pe, mFresh, error);
    if (error != 0) return false;
    if (mp != nullptr && mp != m->first->data && mp != m->last->data)
      cut_edge(edgeCount_, m, *table_, mp, mFresh, mBefore, m1, m2, *pts_);
    else if (mFresh)
      delete mp;
  }
  // Splitting m needed the box of its own surface; the edges still to come in the caller's walk
  // need that of e again.
  load(e->surf);
  if (m1 == nullptr || m2 == nullptr) {
    // m stays whole: e's cells are joined again under e, through the split point.
    SurfBdyPoint* start = e2->first;
    // The pieces have not entered a chain yet, so giving their cells back to e is enough. The
    // split point has a cell in both pieces; the one that starts e2 is removed, and the joint
    // stays in e as an ordinary point.
    e->first = e1->first;
    e->last = e2->last;
    e1->last->next = start->next;
    start->next->prev = e1->last;
    delete start;
    for (SurfBdyEdge* piece : {e1, e2}) {
      table_->entries[static_cast<std::size_t>(piece->edge_num)] = EdgeTableEntry{};
      delete piece;
    }
    // e may have gained the split point, so its measures are taken again.
    set_edge_measures(e, *pts_);
    return true;
  }
  // Pairing by lengths, else by the distance of e1 to the pieces of m.
  SurfBdyEdge* pairOfE1 = nullptr;
  // Lengths decide when one piece of e is more than 1.5 times the other. For e1 = 2, e2 = 8, m1 =
  // 7.9, m2 = 2.1 the shorter ones pair up: e1 with m2 and e2 with m1. For similar lengths that
  // would be unreliable, so distance decides.
  if (e2->length > 1.5f * e1->length || e1->length > 1.5f * e2->length) {
    const bool e1Shorter = e1->length < e2->length;
    SurfBdyEdge* mShort = m1->length < m2->length ? m1 : m2;
    SurfBdyEdge* mLong = mShort == m1 ? m2 : m1;
    pairOfE1 = e1Shorter ? mShort : mLong;
  } else {
    pairOfE1 = max_distance_to_edge(e1, m1, 4.0f, *pts_) < max_distance_to_edge(e1, m2, 4.0f, *pts_) ? m1 : m2;
  }
  SurfBdyEdge* pairOfE2 = pairOfE1 == m1 ? m2 : m1;
  e1->mate = pairOfE1->edge_num, pairOfE1->mate = e1->edge_num;
  e2->mate = pairOfE2->edge_num, pairOfE2->mate = e2->edge_num;
  const int mPos = static_cast<int>(std::find(surfaces_.begin(), surfaces_.end(), m->surf) - surfaces_.begin());
  // An m without predecessor must be the head of the chain found for it; if not, the tables
  // disagree and the run stops before a link is changed.
  if (m->prev == nullptr && chains_.heads[static_cast<std::size_t>(chainBegin(mPos) + mLocal)] != m) return false;
  replace_in_chain(e, e1, e2, chains_.heads);
  replace_in_chain(m, m1, m2, chains_.heads);
  for (auto [old, a, b] : {std::tuple{e, e1, e2}, std::tuple{m, m1, m2}}) {
    EdgeTableEntry& entry = table_->entries[static_cast<std::size_t>(old->edge_num)];
    // The old number keeps its entry, without an edge but with the two pieces as children.
    entry.edge = nullptr;
    for (SurfBdyEdge* piece : {b, a}) {
      IntNumber* cell = creat_int_number(piece->edge_num);
      if (cell == nullptr) noMemory("generate_bdy_nodes: out of memory\n");
      add_int_number(entry.children, cell);
    }
    delete old;
  }
  return true;
}

bool Generation::closedEdgeSeams() {
  for (int pos = 0; pos < count(); ++pos) {
    load(surfaces_[static_cast<std::size_t>(pos)]);
    for (int c = chainBegin(pos); c <= lastChain_[static_cast<std::size_t>(pos)]; ++c) {
      for (SurfBdyEdge* e = chains_.heads[static_cast<std::size_t>(c)]; e != nullptr;) {
        SurfBdyEdge* m = table_->edge(e->mate);
        // Read before the call, because seamOnePair deletes e when it cuts it; the new pieces are
        // not visited.
        SurfBdyEdge* next = e->next;
        // Only mutual mates qualify. A pair left unchanged is tried once more from the other side
        // when the walk reaches m.
        if (m != nullptr && m->mate == e->edge_num && e->first != nullptr && m->first != nullptr &&
            is_closed_or_stubby_edge(e, *pts_) != 0 && is_closed_or_stubby_edge(m, *pts_) != 0) {
          if (!seamOnePair(e, m)) return false;
        }
        e = next;
      }
    }
  }
  return true;
}

// Two full passes: the choice of candidates is finished for all edges before the first unique mate
// is decided.
void Generation::mates() {
  for (SurfBdyEdge* h : chains_.heads)
    for (SurfBdyEdge* e = h; e != nullptr; e = e->next) choose_proper_edge_mates(e, *table_, 1.5, *pts_);
  for (SurfBdyEdge* h : chains_.heads)
    for (SurfBdyEdge* e = h; e != nullptr; e = e->next) decide_unique_edge_mate(e, *table_, *pts_);
}

// Undoes cuts that brought no mate. Neighbours cut from the same parent are joined if neither has
// a mate, or if one lacks a mate and is tiny. p stays in place after a merge, so of three unmated
// pieces A, B, C the first takes B and then C.
void Generation::rejoinPieces() {
  for (SurfBdyEdge* h : chains_.heads)
    for (SurfBdyEdge* p = h; p != nullptr && p->next != nullptr;) {
      SurfBdyEdge* c = p->next;
      const int pp = table_->entries[static_cast<std::size_t>(p->edge_num)].parent;
      const int cp = table_->entries[static_cast<std::size_t>(c->edge_num)].parent;
      bool merge = false;
      if (pp >= 0 && pp == cp) {
        const bool pm = p->mate >= 0, cm = c->mate >= 0;
        if (!pm && !cm) {
          merge = true;
        } else if (pm != cm) {
          SurfBdyEdge* lone = pm ? c : p;
          merge = lone->length < 0.1f && edge_chord_length(lone, *pts_) < 0.01f;
        }
      }
      if (!merge) {
        p = c;
        continue;
      }
      // Read before the merge, which deletes c.
      const int mate = p->mate >= 0 ? p->mate : c->mate;
      if (!merge_edge_into(p, c, *table_)) {
        p = c;
        continue;
      }
      p->mate = mate;
    }
}

// Joins two consecutive edges p and d whose mates c and b are consecutive on one other edge chain,
// so that both sides lose the same joint together.
void Generation::mergeMatedPairs() {
  for (SurfBdyEdge* h : chains_.heads)
    for (SurfBdyEdge* p = h; p != nullptr && p->next != nullptr;) {
      SurfBdyEdge* d = p->next;
      SurfBdyEdge* c = table_->edge(p->mate);
      SurfBdyEdge* b = table_->edge(d->mate);
      bool merged = false;
      if (c != nullptr && b != nullptr && c != b && c->surf == b->surf && c->first != nullptr && b->first != nullptr) {
        const int r1 = edge_orientation(p, c, *pts_), r2 = edge_orientation(d, b, *pts_);
        bool ok = false;
        // If both mates run along, c must come directly before b. If both run opposite, the order
        // is reversed; the swap then makes c the earlier one, as merge_edge_into needs. Mixed
        // directions are left alone.
        if (r1 == 0 && r2 == 0) ok = c->next == b;
        if (r1 == 1 && r2 == 1 && b->next == c) {
          std::swap(c, b);
          ok = true;
        }
        // The second cells are checked because merge_edge_into refuses an edge of one cell and its
        // results are not looked at here. One joint below the cosine limit, on either side, is
        // enough.
        if (ok && c->last->data == b->first->data && d->first->next != nullptr && b->first->next != nullptr &&
            (junction_cosine(p, d, *pts_) < -0.939693f || junction_cosine(c, b, *pts_) < -0.939693f)) {
          merge_edge_into(p, d, *table_);
          merge_edge_into(c, b, *table_);
          // p and c survive the merges, so they are set as each other's mate by number.
          p->mate = c->edge_num;
          c->mate = p->edge_num;
          merged = true;
        }
      }
      if (!merged) p = d;
    }
}

// For a closed surface, pairs two unmated edges of its first chain with each other. The pair with
// the smallest end distance wins, if that is below 0.5; at most one pair per surface.
void Generation::closedSurfaceSeams() {
  for (int pos = 0; pos < count(); ++pos) {
    const int surf = surfaces_[static_cast<std::size_t>(pos)];
    if (std::find(closed_.begin(), closed_.end(), surf) == closed_.end()) continue;
    if (chainBegin(pos) > lastChain_[static_cast<std::size_t>(pos)]) continue;
    SurfBdyEdge *bestP = nullptr, *bestQ = nullptr;
    float best = 1e8f;
    for (SurfBdyEdge* p = chains_.heads[static_cast<std::size_t>(chainBegin(pos))]; p != nullptr; p = p->next) {
      if (p->mate >= 0 || p->next == nullptr || p->first == nullptr) continue;
      // Starts two further on, so an edge is not paired with its direct successor: in a chain of
      // four unmated edges the pairs tried are 0-2, 0-3 and 1-3.
      for (SurfBdyEdge* q = p->next->next; q != nullptr; q = q->next) {
        if (q->mate >= 0 || q->first == nullptr) continue;
        const float d = edge_end_match_distance(p, q, *pts_);
        if (d < best) best = d, bestP = p, bestQ = q;
      }
    }
    if (bestP != nullptr && best < 0.5f) bestP->mate = bestQ->edge_num, bestQ->mate = bestP->edge_num;
  }
  closed_.clear();
}

// Divides the edges, in two rounds. In stage 11 an edge may wait if its unmeshed mate is the
// better one to divide; stage 12 divides whatever is left without that choice, so two edges
// waiting for each other still get nodes. Returns 1 on the first failure.
int Generation::meshEdges(int stage) {
  if (stage == 11 && print_ == 1) {
    msg(" ");
    msg("MESHING SURFACE BOUNDARIES...");
  }
  EdgeWorkArrays work;
  int counter = 1;
  for (int pos = 0; pos < count(); ++pos) {
    const int surf = surfaces_[static_cast<std::size_t>(pos)];
    const BoundarySurface* s = load(surf);
    if (s == nullptr) return 1;
    const int ownFlat = stage == 11 ? bdy_surface_flatness(*s) : 0;
    for (int c = chainBegin(pos); c <= lastChain_[static_cast<std::size_t>(pos)]; ++c)
      for (SurfBdyEdge* e = chains_.heads[static_cast<std::size_t>(c)]; e != nullptr; e = e->next) {
        if (e->meshed != 0) continue;
        SurfBdyEdge* m = table_->edge(e->mate);
        // A mate without cells counts as no mate.
        if (m != nullptr && (m->first == nullptr || m->last == nullptr)) m = nullptr;
        int error = 0;
        if (m == nullptr) {
          mesh_boundary_edge(e, nullptr, work, es_, 0, error, meshing());
        } else {
          const int r = edge_orientation(e, m, *pts_);
          // The mate already has nodes, so e takes those over instead of being divided on its own.
          if (m->meshed != 0) {
            mesh_boundary_edge_using_its_mate(e, m, r, error, meshing());
          } else {
            bool now = true;
            if (stage == 11) {
              const int mateFlat = flatness(m->surf);
              const BoundarySurface* ms = model_.surface(m->surf);
              // Between surfaces of different flatness the edge on the one with flatness 1 waits
              // for the other.
              if (ownFlat == 1 && mateFlat == 0) {
                now = false;
              } else if (ownFlat == 0 && mateFlat == 1) {
                now = true;
              } else if (s->paramCurves > 0) {
                const int own = is_iso_parameter_edge(e), other = is_iso_parameter_edge(m);
                // An iso-parameter edge goes before one that is not. Otherwise the corner cosines
                // decide with a margin of 0.01: for e 0.50 and m 0.495 the sum 0.505 exceeds 0.50,
                // so e goes now, while m at 0.30 makes e wait.
                if (own == 1 && other == 0) now = true;
                else if (own == 0 && other == 1) now = false;
                else now = sharpest_corner_cosine(m, *pts_) + 0.01f > sharpest_corner_cosine(e, *pts_);
              } else {
                now = (ms != nullptr && ms->paramCurves > 0) || e->num_of_points >= m->num_of_points;
              }
            }
            if (now) mesh_boundary_edge(e, m, work, es_, r, error, meshing());
          }
        }
        if (error != 0) return 1;
      }
    if (count() > 1) progress(pos, counter, stage == 11 ? 2 : 3);
  }
  return 0;
}

// Gives one end of each edge singled out by classify_short_meshed_edge a node of its own: the
// first end for kind 1, the last for other nonzero kinds. Returns 2 if the node cannot be made.
int Generation::shortEdgeEnds() {
  for (SurfBdyEdge* h : chains_.heads)
    for (SurfBdyEdge* e = h; e != nullptr; e = e->next) {
      const int kind = classify_short_meshed_edge(e, *pts_);
      if (kind == 0) continue;
      const int from = kind == 1 ? e->first_node : e->last_node;
      float p[3];
      // Copied, so that addNodeChk gets a buffer of its own and no pointer into the tables.
      std::copy(pts_->at(from), pts_->at(from) + 3, p);
      int id = 0, status = 0;
      model_.nodes.addNodeChk(p, id, status);
      if (status != 0 || id <= 0) return 2;
      // Keeps the count level with the node table before the new id is used. The id is then
      // written to shared point data, so the adjoining edge of the chain sees it as well.
      pts_->nodeCount = std::max(pts_->nodeCount, id);
      (kind == 1 ? e->first : e->last)->data->number = -id;
    }
  return 0;
}

// Writes one line per chain, holding only points that became nodes. lineLastNode is a running
// count and surfaceLastLine a zero-based index: a surface with one line of 4 nodes and one with
// lines of 3 and 5 give {4, 7, 12} and {0, 2}.
void Generation::output() {
  out_ = BdyNodTables{};
  for (int pos = 0; pos < count(); ++pos) {
    for (int c = chainBegin(pos); c <= lastChain_[static_cast<std::size_t>(pos)]; ++c) {
      for (const SurfBdyEdge* e = chains_.heads[static_cast<std::size_t>(c)]; e != nullptr; e = e->next)
        for (const SurfBdyPoint* p = e->first; p != nullptr; p = p->next)
          if (p->data->number < 0) {
            out_.nodeIds.push_back(-p->data->number);
            out_.u.push_back(p->data->u);
            out_.v.push_back(p->data->v);
          }
      out_.lineLastNode.push_back(static_cast<int>(out_.nodeIds.size()));
    }
    out_.surfaceLastLine.push_back(static_cast<int>(out_.lineLastNode.size()) - 1);
  }
}

int Generation::run() {
  t_ = 0.3f * es_;
  // Lifts the working length to 0.5 unless the element size itself is 0.5 or less: es 1 gives 0.3
  // and then 0.5, es 3 gives 0.9, es 0.4 stays at 0.12.
  if (t_ < 0.5f && es_ > 0.5f) t_ = 0.5f;
  if (count() < 1) return 1;
  dmin_ = std::min(0.006f, 0.6f * t_);
  lineTol_ = std::min(0.6f * t_, 0.3f) * 0.0001f;
  level_ = count() < 1500 ? 3 : count() < 2500 ? 2 : 1;
  // Repeats the sampling while the point table overflows. Each attempt has a tree of its own,
  // which lives until neighbours is done with it.
  for (;;) {
    SurfBdySegmentTree tree;
    const Stage1 st = boundaryEdges(tree);
    if (st == Stage1::Failed) return 1;
    if (st == Stage1::Done) {
      // Stage 2: the closed surfaces.
      for (int pos = 0; pos < count(); ++pos) {
        const BoundarySurface* s = load(surfaces_[static_cast<std::size_t>(pos)]);
        bool closed = s != nullptr && (s->closedU || s->closedV);
        const SurfBdyEdge* first = chainBegin(pos) > lastChain_[static_cast<std::size_t>(pos)]
                                       ? nullptr
                                       : chains_.heads[static_cast<std::size_t>(chainBegin(pos))];
        std::vector<int> kinds;
        for (const SurfBdyEdge* e = first; e != nullptr; e = e->next) kinds.push_back(is_closed_or_stubby_edge(e, *pts_));
        // A first loop of exactly four edges, closed or stubby ones alternating with ordinary
        // ones, also marks a surface as closed when its flags do not.
        if (kinds == std::vector<int>{1, 0, 1, 0} || kinds == std::vector<int>{0, 1, 0, 1}) closed = true;
        if (closed) closed_.push_back(surfaces_[static_cast<std::size_t>(pos)]);
      }
      for (SurfBdyEdge* h : chains_.heads)
        for (SurfBdyEdge* e = h; e != nullptr; e = e->next) remove_start_kinks(e, 0.3f, *pts_);
      if (!neighbours(tree)) return 1;
      break;
    }
    msg("NUMBER OF BDY POINTS EXCEED LIMIT, TRY AGAIN");
    // The chains are freed first, then the table's pointers to their edges are cleared, so nothing
    // refers to deleted edges in the next attempt. Surfaces dropped so far stay dropped.
    chains_.release();
    for (EdgeTableEntry& entry : table_->entries) entry.edge = nullptr;
    if (level_ < 2) {
      msg("NUMBER OF BDY POINTS EXCEEDS LIMIT!");
      return 1;
    }
    --level_;
    pointCount_ = 0;
  }
  // The order matters: seams are cut before the final mates are chosen, pieces are rejoined once
  // it is known which of them stayed unmated, and closed surfaces pair up only edges for which no
  // mate was found.
  if (!closedEdgeSeams()) return 1;
  mates();
  rejoinPieces();
  mergeMatedPairs();
  closedSurfaceSeams();
  for (SurfBdyEdge* h : chains_.heads)
    for (SurfBdyEdge* e = h; e != nullptr && e->first != nullptr; e = e->next) {
      // Recorded now because meshing replaces the numbers in the point data by minus the node ids.
      e->first_node = e->first->data->number;
      e->last_node = e->last->data->number;
    }
  if (meshEdges(11) != 0 || meshEdges(12) != 0) return 1;
  if (shortEdgeEnds() != 0) return 2;
  // Each chain is folded into its first edge, which drops the doubled cell at every joint, so a
  // joint node is written once. The first node can still appear again at the end, as a closing
  // edge ends on the same point data.
  for (SurfBdyEdge* h : chains_.heads)
    while (h->next != nullptr && merge_edge_into(h, h->next, *table_)) {
    }
  output();
  return 0;
}

}  // namespace

void generate_bdy_nodes(BdyNodTables& out, std::vector<int>& surfaces, std::vector<std::array<float, 6>>& boxes,
                        const float* modelBox, float es, int printFlag, int& error, const BdyNodeModel& model) {
  // The two lists are indexed with the same position throughout, so unequal lengths are refused
  // before either is touched.
  if (boxes.size() != surfaces.size()) {
    altPuts("generate_bdy_nodes: the surface list and its boxes differ in length");
    error = 1;
    return;
  }
  Generation g(out, surfaces, boxes, modelBox, es, printFlag, model);
  // error is 0 on success, 1 for a failure in a stage and 2 if an end node could not be made. out
  // is rewritten only in the last step, so after a failure it still holds what it held before.
  error = g.run();
}

}  // namespace pellum::alt
