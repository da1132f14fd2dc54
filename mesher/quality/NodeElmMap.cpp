/*
 * Keeps a list of shell elements for each node id and changes it in step with the element table.
 * build_node_elm_map fills the lists, and the searches for side users and neighbours read them.
 * The mapped wrappers take an element's old corners first, call the store, and then correct the
 * lists, which they do only for a mapFlag above 0. A merge works through the list of the node that
 * goes, rewriting, shrinking or deleting its elements, and frees that list last.
 */
#include "quality/NodeElmMap.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "base/MesherState.h"
#include "quality/SurfacePlace.h"
#include "store/NodeStore.h"
#include "store/NodeTables.h"

namespace pellum {

namespace {

void outOfMemory(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

// The range and label tests come before ELM_INFO, so an id out of range or a deleted element
// returns false with nnod and part at 0.
bool shellElm(Mesher& m, int e, int& nnod, int& part) {
  int kind = 0;
  nnod = 0;
  part = 0;
  if (e < 1 || e > m.ctl.NELEM || m.nod.ELM[e].lbl <= 0) return false;
  ELM_INFO(m, e, nnod, part, kind);
  return kind == 4 && (nnod == 3 || nnod == 4);
}

// Searching the list of a is enough, since an element with the side a-b must hold a. Two
// neighbours that turn the same way run their common side in opposite directions: for a = 1, b = 2
// and a neighbour (2, 1, 4), position 0 holds b and the next one a, so other becomes 1 and same
// stays 0.
void sideUsers(Mesher& m, const NodeElmMap& map, int e, int a, int b, int& same, int& other) {
  same = other = 0;
  std::vector<int> list;
  get_node_elms_mapped(a, list, map);
  for (int f : list) {
    int n = 0, part = 0;
    if (f == e || !shellElm(m, f, n, part)) continue;
    const int* nd = m.nod.ELM[f].n;
    for (int i = 0; i < n; ++i) {
      if (nd[i] == a && nd[(i + 1) % n] == b) ++same;
      if (nd[i] == b && nd[(i + 1) % n] == a) ++other;
    }
  }
}

void build_node_elm_map(Mesher& m, int first, int last, NodeElmMap& map, int& status) {
  status = 0;
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    // Elements whose part is 0 or below get no entry here, even when they are live shells.
    if (!shellElm(m, e, n, part) || part <= 0) continue;
    int nodes[4];
    std::copy_n(m.nod.ELM[e].n, n, nodes);
    add_elm_to_node_map(map, e, nodes, n, status);
    if (status != 0) return;
  }
}

void add_elm_to_node_map(NodeElmMap& map, int elm, const int* nodes, int nnod, int& status) {
  status = 0;
  for (int i = 0; i < nnod; ++i) {
    int id = nodes[i];
    if (id > kMapNodes) return;
    if (id < 1) continue;
    if (id > int(map.heads.size())) {
      try {
        // Doubling keeps the number of resizes low when ids come in rising order: with 100 slots,
        // id 101 gives 200 and id 500 gives 500. The cap still leaves room for id, which was
        // tested against kMapNodes above.
        map.heads.resize(std::min<std::size_t>(kMapNodes, std::max<std::size_t>(id, 2 * map.heads.size())));
      } catch (const std::bad_alloc&) {
        outOfMemory("Not enough menory for tmp_mapp ");
        status = 1;
        return;
      }
    }
    NodeElmMap::Head& h = map.heads[id - 1];
    if (!h.present) {
      try {
        h.elms.reserve(4);
      } catch (const std::bad_alloc&) {
        outOfMemory("Not enough menory for tmp_mapp ");
        status = 1;
        return;
      }
      h.present = true;
    }
    // Keeps an element once per list, also when it names a node twice or is entered again after a
    // change.
    if (std::find(h.elms.begin(), h.elms.end(), elm) != h.elms.end()) continue;
    try {
      h.elms.push_back(elm);
    } catch (const std::bad_alloc&) {
      outOfMemory("Not enough menory for new_elm");
      status = 1;
      return;
    }
  }
}

void remove_elm_from_node_map(NodeElmMap& map, int elm, const int* nodes, int nnod,
                              int& status) {
  status = 0;
  for (int i = 0; i < nnod; ++i) {
    int id = nodes[i];
    if (id > kMapNodes || !map.hasHead(id)) return;
    NodeElmMap::Head& h = map.heads[id - 1];
    if (h.elms.empty()) {
      h = NodeElmMap::Head{};
      continue;
    }
    auto it = std::find(h.elms.begin(), h.elms.end(), elm);
    if (it != h.elms.end()) h.elms.erase(it);
  }
}

namespace {

// Enters element f, met at position p of the element searched, into the records.
void addNeighbour(std::vector<NbrRec>& recs, int f, int p) {
  // Positions arrive in rising order because the callers walk the corners from 1. If the searched
  // element is (5, 6, 7, 8) and f holds 6 and 7, f ends with count 2 and pos 2, 3. The bound of 8
  // is the size of pos.
  auto it = std::find_if(recs.begin(), recs.end(), [f](const NbrRec& r) { return r.elm == f; });
  if (it == recs.end()) {
    NbrRec r;
    r.elm = f;
    r.count = 1;
    r.pos[0] = p;
    recs.push_back(r);
  } else if (it->count < 8) {
    it->pos[it->count++] = p;
  }
}

}  // namespace

void find_elm_neighbours_mapped(Mesher& m, int elm, int nnod, std::vector<NbrRec>& recs,
                                const NodeElmMap& map) {
  recs.clear();
  if (elm < 1 || elm > m.ctl.NELEM) return;
  const int* nd = m.nod.ELM[elm].n;
  for (int p = 1; p <= nnod && p <= 8; ++p) {
    int id = nd[p - 1];
    if (id > kMapNodes) {
      // One id beyond the map empties the whole result, so the caller gets no neighbours rather
      // than counts that lack this node.
      recs.clear();
      return;
    }
    if (!map.hasHead(id)) continue;
    for (int f : map.heads[id - 1].elms)
      if (f != elm) addNeighbour(recs, f, p);
  }
}

void find_elm_neighbours(Mesher& m, int elm, int nnod, std::vector<NbrRec>& recs) {
  recs.clear();
  if (elm < 1 || elm > m.ctl.NELEM) return;
  const int* nd = m.nod.ELM[elm].n;
  for (int p = 1; p <= nnod && p <= 8; ++p) {
    int count = 0, list[10];
    GET_NODE_ELMS(m, nd[p - 1], count, list);
    for (int i = 0; i < count; ++i)
      if (list[i] != elm) addNeighbour(recs, list[i], p);
  }
}

void free_node_map_entry(int node, NodeElmMap& map) {
  if (node < 1 || node > int(map.heads.size())) return;
  map.heads[node - 1] = NodeElmMap::Head{};
}

void get_node_elms_mapped(int node, std::vector<int>& list, const NodeElmMap& map) {
  list.clear();
  if (!map.hasHead(node)) return;
  list = map.heads[node - 1].elms;
}

void delete_elm_mapped(Mesher& m, int elm, int mapFlag, NodeElmMap& map) {
  int n = 0, part = 0, kind = 0;
  ELM_INFO(m, elm, n, part, kind);
  if (n < 0 || n > 8) return;
  // The corners are saved before DEL_ELM, so the removal below does not depend on what the store
  // leaves in the record. For an element out of range they stay 0, an id without a head, and the
  // removal ends at once.
  int old[8] = {};
  if (elm >= 1 && elm <= m.ctl.NELEM) std::copy_n(m.nod.ELM[elm].n, n, old);
  DEL_ELM(m, elm, mapFlag);
  if (mapFlag > 0) {
    int st = 0;
    remove_elm_from_node_map(map, elm, old, n, st);
  }
}

void update_elm_mapped(Mesher& m, const int* nodes, int elm, int oldn, int newn, int part,
                       int kind, int mapFlag, NodeElmMap& map) {
  if (elm < 1 || elm > m.ctl.NELEM || m.nod.ELM[elm].lbl <= 0) return;
  // Both counts are held to the 8 places of the local arrays.
  oldn = std::clamp(oldn, 0, 8);
  newn = std::clamp(newn, 0, 8);
  int old[8] = {}, fresh[8] = {};
  std::copy_n(m.nod.ELM[elm].n, oldn, old);
  std::copy_n(nodes, newn, fresh);  // nodes may alias the element's own record
  SET_ELM(m, fresh, elm, oldn, newn, part, kind, mapFlag);
  if (mapFlag > 0) {
    int st = 0;
    // Removal has to come first. When element 7 goes from (1, 2, 3, 4) to (1, 2, 3), adding first
    // would change nothing, and the removal would then strike it from the lists of 1, 2 and 3 as
    // well.
    remove_elm_from_node_map(map, elm, old, oldn, st);
    add_elm_to_node_map(map, elm, fresh, newn, st);
  }
}

void make_elm_mapped(Mesher& m, const int* nodes, int kind, int part, int nnod, int& elm,
                     int& status, int mapFlag, NodeElmMap& map, int word2) {
  elm = 0;
  MAKE_ELM(m, nodes, kind, part, nnod, elm, status, mapFlag, word2);
  if (status != 0) return;
  // The element already exists at this point, so a status set here tells of the map and not of the
  // element table.
  if (mapFlag > 0) add_elm_to_node_map(map, elm, nodes, nnod, status);
}

void delete_node_mapped(Mesher& m, int node, int mapFlag, NodeElmMap& map) {
  DEL_NODE(m, node, mapFlag);
  if (mapFlag > 0) free_node_map_entry(node, map);
}

// Node a survives and b goes. An element with b alone takes a in its place; one that holds both
// would name a twice, so a triangle is deleted, and a quad either shrinks to a triangle or is
// deleted.
void merge_node_mapped(Mesher& m, int a, int b, NodeElmMap& map, int midpoint) {
  if (a == b || !map.hasHead(b)) return;
  // The midpoint is found while the elements still name b, because mergeMidpoint looks for an
  // element that holds both nodes.
  if (midpoint == 1) {
    float p[3];
    mergeMidpoint(m, map, a, b, p);
    m.nod.XYZ[a] = {p[0], p[1], p[2]};
  }
  // The list changes while it is walked: work on a copy.
  const std::vector<int> elms = map.heads[b - 1].elms;
  for (int e : elms) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    int* nd = m.nod.ELM[e].n;
    int pa = -1, pb = -1;
    for (int i = 0; i < n; ++i) {
      if (nd[i] == a) pa = i;
      if (nd[i] == b) pb = i;
    }
    if (pb < 0) continue;
    if (pa < 0) {
      nd[pb] = a;
      int st = 0;
      // Only a needs an entry: the whole list of b is dropped with the node after the loop.
      add_elm_to_node_map(map, e, &a, 1, st);
      continue;
    }
    // With a and b at opposite corners nothing of the quad is left: (1, 2, 3, 4) with 3 merged
    // into 1 would be (1, 2, 1, 4), which folds onto itself.
    if (n == 3 || pa == (pb + 2) % 4) {
      delete_elm_mapped(m, e, 1, map);
      continue;
    }
    // Leaving out b keeps the order of the others and so the turn of the element: (1, 2, 3, 4)
    // with 2 merged into 1 becomes (1, 3, 4).
    int tri[3], k = 0;
    for (int i = 0; i < 4; ++i)
      if (i != pb) tri[k++] = nd[i];
    int kind = 0, nn = 0, pt = 0;
    ELM_INFO(m, e, nn, pt, kind);
    update_elm_mapped(m, tri, e, 4, 3, part, kind, 1, map);
  }
  delete_node_mapped(m, b, 1, map);
}

int add_node_free(Mesher& m, const float* p) {
  int id = 0, st = 0;
  ADD_NODE0(m, p, id, st);
  if (st != 0) return 0;
  m.nod.NODATTR[id] = 0;
  return id;
}

}  // namespace pellum
