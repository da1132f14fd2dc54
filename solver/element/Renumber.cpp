/*
 * Reorders the elements so that a frontal elimination holds fewer nodes at once. renumber maps
 * node numbers to compact labels, builds the node graph, numbers the nodes one connected component
 * at a time, and sorts the elements by their smallest new label; frontOf then measures the old and
 * the new sequence. While numbering runs, a zero in newlab means not yet numbered, and both the
 * search for end nodes and the outer loop rely on it. Compact labels count from 0, new labels and
 * element numbers from 1.
 */
#include "element/Renumber.h"

#include <algorithm>
#include <cstdlib>

namespace kolvex {

namespace {

// Neighbours of node i lie in list from ptr[i] up to, but not including, ptr[i + 1]. nodegraph
// enters each pair in both directions, so the graph is symmetric.
struct Graph {
  int nused = 0;
  std::vector<int> ptr;   // 0-based start of node i's list, size nused + 1
  std::vector<int> list;  // neighbours (0-based compact labels)
  int degree(int i) const { return ptr[static_cast<std::size_t>(i) + 1] - ptr[static_cast<std::size_t>(i)]; }
};

// Element node lists on compact labels (first appearance order).
struct NodeLists {
  std::vector<int> start;  // nelem + 1
  std::vector<int> nodes;  // compact labels, 0-based
  int nused = 0;
};

// Signs of node numbers are dropped and numbers outside 1..npoin skipped. Nodes 7, 3, 7 in the
// first element become 0, 1, 0: a repeated node stays repeated. Each element gets a start entry,
// so one without valid nodes has an empty range rather than shifting the others.
NodeLists buildLists(const Table<int>& conn, const Table<int>& nnod, int nelem, int npoin) {
  NodeLists l;
  std::vector<int> label(static_cast<std::size_t>(npoin) + 1, -1);
  l.start.push_back(0);
  for (int e = 1; e <= nelem; ++e) {
    const int k = std::clamp(nnod(e), 0, 9);
    for (int j = 1; j <= k; ++j) {
      const int p = std::abs(conn(j, e));
      if (p < 1 || p > npoin) continue;
      if (label[static_cast<std::size_t>(p)] < 0) label[static_cast<std::size_t>(p)] = l.nused++;
      l.nodes.push_back(label[static_cast<std::size_t>(p)]);
    }
    l.start.push_back(static_cast<int>(l.nodes.size()));
  }
  return l;
}

// The node graph: every pair of nodes of an element are neighbours.
int nodegraph(const NodeLists& l, int nelem, Graph& g) {
  g.nused = l.nused;
  // Room for each node's neighbours, counted as k - 1 per element of k nodes. This is an upper
  // bound, since elements share neighbours: a node on the common edge of two quadrilaterals gets 6
  // slots for 5 neighbours.
  std::vector<int> bound(static_cast<std::size_t>(l.nused) + 1, 0);
  for (int e = 0; e < nelem; ++e) {
    const int k = l.start[static_cast<std::size_t>(e) + 1] - l.start[static_cast<std::size_t>(e)];
    for (int j = l.start[static_cast<std::size_t>(e)]; j < l.start[static_cast<std::size_t>(e) + 1]; ++j) {
      bound[static_cast<std::size_t>(l.nodes[static_cast<std::size_t>(j)]) + 1] += k - 1;
    }
  }
  // Running sums turn the counts into offsets: node i owns the slots from bound[i] to bound[i +
  // 1].
  for (int i = 0; i < l.nused; ++i) bound[static_cast<std::size_t>(i) + 1] += bound[static_cast<std::size_t>(i)];
  std::vector<int> glist(static_cast<std::size_t>(bound[static_cast<std::size_t>(l.nused)]), -1);
  // Slots fill from the front, so the first negative one ends the node's list. A neighbour already
  // there counts as entered; false means that the node's slots are full, which nodegraph reports
  // as 1 or 2 depending on the direction.
  auto enter = [&](int a, int b) {
    for (int q = bound[static_cast<std::size_t>(a)]; q < bound[static_cast<std::size_t>(a) + 1]; ++q) {
      int& slot = glist[static_cast<std::size_t>(q)];
      if (slot == b) return true;
      if (slot < 0) {
        slot = b;
        return true;
      }
    }
    return false;
  };
  for (int e = 0; e < nelem; ++e) {
    const int s0 = l.start[static_cast<std::size_t>(e)], s1 = l.start[static_cast<std::size_t>(e) + 1];
    for (int a = s0; a < s1; ++a) {
      for (int b = a + 1; b < s1; ++b) {
        const int na = l.nodes[static_cast<std::size_t>(a)], nb = l.nodes[static_cast<std::size_t>(b)];
        if (na == nb) continue;  // a node repeated in an element is no neighbour of itself
        if (!enter(na, nb)) return 1;
        if (!enter(nb, na)) return 2;
      }
    }
  }
  // Copies the filled slots into a list without gaps.
  g.ptr.assign(static_cast<std::size_t>(l.nused) + 1, 0);
  g.list.clear();
  for (int i = 0; i < l.nused; ++i) {
    g.ptr[static_cast<std::size_t>(i)] = static_cast<int>(g.list.size());
    for (int q = bound[static_cast<std::size_t>(i)]; q < bound[static_cast<std::size_t>(i) + 1]; ++q) {
      if (glist[static_cast<std::size_t>(q)] < 0) break;
      g.list.push_back(glist[static_cast<std::size_t>(q)]);
    }
  }
  g.ptr[static_cast<std::size_t>(l.nused)] = static_cast<int>(g.list.size());
  return 0;
}

// Breadth-first layers around root. Level i spans nodes[levelStart[i]] up to levelStart[i + 1],
// and depth counts the root's own level: a chain of 4 nodes rooted at its end has depth 4 and
// width 1.
struct LevelSet {
  std::vector<int> nodes;
  std::vector<int> levelStart;  // start of each level in nodes, plus the end
  int depth = 0;
  int width = 0;
  int root = -1;
};

// Rooted level structure over the unlabelled nodes; stops when width reaches maxwid.
void levelset(const Graph& g, const std::vector<int>& newlab, int root, int maxwid, std::vector<char>& mark,
              LevelSet& ls) {
  ls.nodes.clear();
  ls.levelStart.clear();
  ls.root = root;
  ls.depth = 0;
  ls.width = 0;
  ls.nodes.push_back(root);
  // Nodes are marked when they enter the list, not when they are expanded, so that two parents
  // cannot enter the same node twice.
  mark[static_cast<std::size_t>(root)] = 1;
  std::size_t begin = 0;
  while (begin < ls.nodes.size()) {
    const std::size_t end = ls.nodes.size();
    ls.levelStart.push_back(static_cast<int>(begin));
    ++ls.depth;
    const int w = static_cast<int>(end - begin);
    if (w > ls.width) ls.width = w;
    // Stops before the level is expanded, so the structure may cover only part of the component.
    // Callers have to check width before they use it.
    if (ls.width >= maxwid) break;
    for (std::size_t q = begin; q < end; ++q) {
      const int v = ls.nodes[q];
      for (int p = g.ptr[static_cast<std::size_t>(v)]; p < g.ptr[static_cast<std::size_t>(v) + 1]; ++p) {
        const int u = g.list[static_cast<std::size_t>(p)];
        if (mark[static_cast<std::size_t>(u)] || newlab[static_cast<std::size_t>(u)] != 0) continue;
        mark[static_cast<std::size_t>(u)] = 1;
        ls.nodes.push_back(u);
      }
    }
    begin = end;
  }
  ls.levelStart.push_back(static_cast<int>(ls.nodes.size()));
  // Clears only the marks set here. The next call needs them all zero, and this avoids sweeping
  // the whole graph.
  for (int v : ls.nodes) mark[static_cast<std::size_t>(v)] = 0;
}

// The nodes farthest from the root. depth is at least 1 after levelset, so the index is valid.
std::vector<int> lastLevel(const LevelSet& ls) {
  const int b = ls.levelStart[static_cast<std::size_t>(ls.depth) - 1];
  const int e = ls.levelStart[static_cast<std::size_t>(ls.depth)];
  return std::vector<int>(ls.nodes.begin() + b, ls.nodes.begin() + e);
}

// Start and end node of a pseudo-diameter; dist holds each component node's
// distance from the end node.
void endnodes(const Graph& g, const std::vector<int>& newlab, std::vector<char>& mark, int& snode, int& enode,
              int& nc, std::vector<int>& dist, std::vector<int>& component) {
  // Starts from an unnumbered node of least degree, the lowest label on ties. At least one must
  // exist; the loop in relabel ensures it.
  snode = -1;
  for (int i = 0; i < g.nused; ++i) {
    if (newlab[static_cast<std::size_t>(i)] != 0) continue;
    if (snode < 0 || g.degree(i) < g.degree(snode)) snode = i;
  }
  LevelSet ls;
  // No level can reach a width of nused + 1, so this search is never cut short and its node count
  // is the size of the component.
  levelset(g, newlab, snode, g.nused + 1, mark, ls);
  int ds = ls.depth;
  nc = static_cast<int>(ls.nodes.size());
  std::vector<int> tail = lastLevel(ls);
  LevelSet cand, endSet;
  bool restart = true;
  while (restart) {
    restart = false;
    enode = -1;
    // Ascending degree, equal degrees keep their order; one node per degree.
    std::stable_sort(tail.begin(), tail.end(), [&](int a, int b) { return g.degree(a) < g.degree(b); });
    std::vector<int> kept;
    for (int v : tail) {
      if (kept.empty() || g.degree(kept.back()) != g.degree(v)) kept.push_back(v);
    }
    // Also out of reach, so the first candidate is always examined in full; each accepted one then
    // lowers the limit for the next.
    int maxwid = nc + 1;
    for (int x : kept) {
      levelset(g, newlab, x, maxwid, mark, cand);
      if (cand.width >= maxwid) continue;
      // A deeper structure makes its root the new start node, and the search begins again from its
      // last level. ds grows with every restart, so the loop ends.
      if (cand.depth > ds) {
        snode = x;
        ds = cand.depth;
        tail = lastLevel(cand);
        restart = true;
        break;
      }
      // The end node is the candidate with the narrowest structure so far.
      enode = x;
      maxwid = cand.width;
      endSet = cand;
    }
  }
  if (enode < 0) {
    enode = snode;
    levelset(g, newlab, enode, nc + 1, mark, endSet);
  }
  // An accepted structure was not cut short, so it holds the whole component, and its level index
  // is the distance from the end node.
  component = endSet.nodes;
  for (int lev = 0; lev < endSet.depth; ++lev) {
    for (int q = endSet.levelStart[static_cast<std::size_t>(lev)];
         q < endSet.levelStart[static_cast<std::size_t>(lev) + 1]; ++q) {
      dist[static_cast<std::size_t>(endSet.nodes[static_cast<std::size_t>(q)])] = lev;
    }
  }
}

// Priority numbering of one component from lstnum + 1 on.
void prinumber(const Graph& g, std::vector<int>& newlab, int snode, const std::vector<int>& component,
               const std::vector<int>& dist, int& lstnum) {
  // A node goes from inactive to preactive (queued), to active (queued, next to a numbered node)
  // and to postactive (numbered). It may skip the active state.
  enum { kInactive = 0, kPreactive = 1, kActive = 2, kPostactive = 3 };
  std::vector<long> prio(static_cast<std::size_t>(g.nused), 0);
  std::vector<int> state(static_cast<std::size_t>(g.nused), kInactive);
  for (int i : component) {
    // Favours nodes far from the end node and with few neighbours: distance 5 and degree 3 give 5
    // - 2 * 4 = -3. The steps of 2 added later offset the degree part as neighbours join the
    // front.
    prio[static_cast<std::size_t>(i)] = dist[static_cast<std::size_t>(i)] - 2L * (g.degree(i) + 1);
  }
  std::vector<int> queue = {snode};
  state[static_cast<std::size_t>(snode)] = kPreactive;
  auto neighbours = [&](int v, auto&& f) {
    for (int p = g.ptr[static_cast<std::size_t>(v)]; p < g.ptr[static_cast<std::size_t>(v) + 1]; ++p) {
      f(g.list[static_cast<std::size_t>(p)]);
    }
  };
  while (!queue.empty()) {
    std::size_t best = 0;
    for (std::size_t q = 1; q < queue.size(); ++q) {
      // The strict comparison keeps the earlier queue entry on equal priority.
      if (prio[static_cast<std::size_t>(queue[q])] > prio[static_cast<std::size_t>(queue[best])]) best = q;
    }
    const int v = queue[best];
    // The last entry fills the gap, so removal is cheap but the queue keeps no order.
    queue[best] = queue.back();
    queue.pop_back();
    // A preactive node joins the front only now, so its neighbours gain here. An active one passed
    // that gain on when it became active.
    if (state[static_cast<std::size_t>(v)] == kPreactive) {
      neighbours(v, [&](int u) {
        prio[static_cast<std::size_t>(u)] += 2;
        if (state[static_cast<std::size_t>(u)] == kInactive) {
          state[static_cast<std::size_t>(u)] = kPreactive;
          queue.push_back(u);
        }
      });
    }
    newlab[static_cast<std::size_t>(v)] = ++lstnum;
    // Must precede the loop below, whose inner pass skips postactive nodes and so leaves v alone.
    state[static_cast<std::size_t>(v)] = kPostactive;
    neighbours(v, [&](int u) {
      if (state[static_cast<std::size_t>(u)] != kPreactive) return;
      prio[static_cast<std::size_t>(u)] += 2;
      state[static_cast<std::size_t>(u)] = kActive;
      neighbours(u, [&](int w) {
        if (state[static_cast<std::size_t>(w)] == kPostactive) return;
        prio[static_cast<std::size_t>(w)] += 2;
        if (state[static_cast<std::size_t>(w)] == kInactive) {
          state[static_cast<std::size_t>(w)] = kPreactive;
          queue.push_back(w);
        }
      });
    });
  }
}

// Matrix profile under a labelling: each node counts 1 plus the distance down to the lowest label
// among its neighbours. A chain labelled 1, 2, 3 gives 3 + 0 + 1 + 1 = 5; labelled 2, 1, 3 it
// gives 6.
long profsum(const Graph& g, const std::vector<int>& label) {
  long pro = g.nused;
  for (int i = 0; i < g.nused; ++i) {
    int low = label[static_cast<std::size_t>(i)];
    for (int p = g.ptr[static_cast<std::size_t>(i)]; p < g.ptr[static_cast<std::size_t>(i) + 1]; ++p) {
      low = std::min(low, label[static_cast<std::size_t>(g.list[static_cast<std::size_t>(p)])]);
    }
    pro += std::max(0, label[static_cast<std::size_t>(i)] - low);
  }
  return pro;
}

void relabel(const Graph& g, std::vector<int>& newlab) {
  newlab.assign(static_cast<std::size_t>(g.nused), 0);
  std::vector<char> mark(static_cast<std::size_t>(g.nused), 0);
  std::vector<int> dist(static_cast<std::size_t>(g.nused), 0);
  std::vector<int> component;
  int lstnum = 0;
  // Each pass numbers one connected component and advances lstnum by its size.
  while (lstnum < g.nused) {
    int snode = -1, enode = -1, nc = 0;
    endnodes(g, newlab, mark, snode, enode, nc, dist, component);
    prinumber(g, newlab, snode, component, dist, lstnum);
  }
  std::vector<int> old(static_cast<std::size_t>(g.nused));
  for (int i = 0; i < g.nused; ++i) old[static_cast<std::size_t>(i)] = i + 1;
  // Falls back to the order of first appearance where that has the smaller profile; a tie keeps
  // the new labels.
  if (profsum(g, old) < profsum(g, newlab)) newlab = old;
}

// A node is in the front from the first element that has it to the last. Two quadrilaterals with a
// common edge: 4 nodes enter, 2 leave, 2 enter, so the largest front is 4.
int frontOf(const NodeLists& l, int nused, const std::vector<int>& sequence) {
  const int steps = static_cast<int>(sequence.size());
  std::vector<int> first(static_cast<std::size_t>(nused), -1), lastStep(static_cast<std::size_t>(nused), -1);
  for (int st = 0; st < steps; ++st) {
    const int e = sequence[static_cast<std::size_t>(st)] - 1;
    for (int j = l.start[static_cast<std::size_t>(e)]; j < l.start[static_cast<std::size_t>(e) + 1]; ++j) {
      const int n = l.nodes[static_cast<std::size_t>(j)];
      if (first[static_cast<std::size_t>(n)] < 0) first[static_cast<std::size_t>(n)] = st;
      lastStep[static_cast<std::size_t>(n)] = st;
    }
  }
  std::vector<int> grow(static_cast<std::size_t>(steps) + 1, 0), shrink(static_cast<std::size_t>(steps) + 1, 0);
  for (int n = 0; n < nused; ++n) {
    if (first[static_cast<std::size_t>(n)] < 0) continue;
    ++grow[static_cast<std::size_t>(first[static_cast<std::size_t>(n)])];
    ++shrink[static_cast<std::size_t>(lastStep[static_cast<std::size_t>(n)])];
  }
  int count = 0, largest = 0;
  for (int st = 0; st < steps; ++st) {
    count += grow[static_cast<std::size_t>(st)];
    largest = std::max(largest, count);
    // Subtracted after the maximum is taken, because a node still occupies the front at its last
    // element.
    count -= shrink[static_cast<std::size_t>(st)];
  }
  return largest;
}

}  // namespace

// Quicksort with its own stack instead of recursion. It is not stable: elements of equal key may
// change places.
void elemsort(int nelem, std::vector<int>& seq, const std::vector<double>& key) {
  auto k = [&](int pos) { return key[static_cast<std::size_t>(seq[static_cast<std::size_t>(pos) - 1]) - 1]; };
  std::vector<std::pair<int, int>> stack;
  int lo = 1, hi = nelem;
  for (;;) {
    if (lo < hi) {
      const int m = (lo + hi) / 2;
      // Held by value, since the swaps below may move the middle element.
      const double x = k(m);
      int i = lo, j = hi;
      do {
        while (k(i) < x) ++i;
        while (x < k(j)) --j;
        if (i <= j) {
          std::swap(seq[static_cast<std::size_t>(i) - 1], seq[static_cast<std::size_t>(j) - 1]);
          ++i;
          --j;
        }
      } while (i <= j);
      // The shorter part is sorted next and the longer one stacked, which keeps the stack to about
      // log2(nelem) entries.
      if (j < m) {
        stack.emplace_back(i, hi);
        hi = j;
      } else {
        stack.emplace_back(lo, j);
        lo = i;
      }
      continue;
    }
    if (stack.empty()) break;
    lo = stack.back().first;
    hi = stack.back().second;
    stack.pop_back();
  }
}

// Takes the node range from the connectivity itself, so buildLists drops no node for being too
// large. The sequence must hold element numbers within 1..nelem.
int frontmax(const Table<int>& conn, const Table<int>& nnod, int nelem, const std::vector<int>& sequence) {
  int npoin = 0;
  for (int e = 1; e <= nelem; ++e) {
    for (int j = 1; j <= std::clamp(nnod(e), 0, 9); ++j) npoin = std::max(npoin, std::abs(conn(j, e)));
  }
  NodeLists l = buildLists(conn, nnod, nelem, npoin);
  return frontOf(l, l.nused, sequence);
}

// With no elements, or when the graph fails (ierr 1 or 2), nfront is left untouched and both
// fronts are 0.
void renumber(const Table<int>& conn, const Table<int>& nnod, int nelem, int npoin, Table<int>& nfront, int& fold,
              int& fnew, int& ierr) {
  ierr = 0;
  fold = fnew = 0;
  if (nelem <= 0) return;
  NodeLists l = buildLists(conn, nnod, nelem, npoin);
  Graph g;
  ierr = nodegraph(l, nelem, g);
  if (ierr != 0) return;
  std::vector<int> newlab;
  relabel(g, newlab);
  std::vector<int> natural(static_cast<std::size_t>(nelem));
  for (int e = 1; e <= nelem; ++e) natural[static_cast<std::size_t>(e) - 1] = e;
  fold = frontOf(l, l.nused, natural);
  std::vector<double> key(static_cast<std::size_t>(nelem), 0.0);
  for (int e = 0; e < nelem; ++e) {
    // Labels start at 1, so 0 means none found yet. An element without valid nodes keeps key 0 and
    // sorts to the front.
    int low = 0;
    for (int j = l.start[static_cast<std::size_t>(e)]; j < l.start[static_cast<std::size_t>(e) + 1]; ++j) {
      const int lab = newlab[static_cast<std::size_t>(l.nodes[static_cast<std::size_t>(j)])];
      if (low == 0 || lab < low) low = lab;
    }
    key[static_cast<std::size_t>(e)] = low;
  }
  std::vector<int> seq = natural;
  elemsort(nelem, seq, key);
  fnew = frontOf(l, l.nused, seq);
  // The new sequence is handed over even where fnew is larger than fold.
  for (int i = 1; i <= nelem; ++i) nfront(i) = seq[static_cast<std::size_t>(i) - 1];
}

}  // namespace kolvex
