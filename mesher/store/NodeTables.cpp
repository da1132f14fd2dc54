/*
 * Answers, by node id, which (u,v) and which elements belong to a node of the current surface. An
 * id above NODOFF indexes the new-node tables directly as id - NODOFF; any other id is looked up
 * in IDBND, and its position there indexes the boundary tables. An element list is eleven ints, a
 * count in [0] and up to ten labels after it. LINK_ELM writes these lists; GET_NODE_ELMS and
 * OTHER_NBR read them.
 */
#include "store/NodeTables.h"

#include <string>

#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"

namespace pellum {

int FIND_BNODE(Mesher& m, int id) {
  int n = m.uv.NBNODE;
  if (n > kMaxBndNode) n = kMaxBndNode;
  for (int b = 1; b <= n; ++b)
    if (m.uv.IDBND[b] == id) return b;
  return 0;
}

void GET_NODE_UV(Mesher& m, int id, float& u, float& v, int& err) {
  err = 0;
  if (id > m.uv.NODOFF) {
    int k = id - m.uv.NODOFF;
    // A new node beyond the surface's table has no (u,v).
    if (k > kMaxNewNode) {
      err = 1;
      return;
    }
    u = m.uv.UNEW[k];
    v = m.uv.VNEW[k];
    return;
  }
  // When the lookup fails, u and v keep the caller's values, so err must be tested before they are
  // used.
  int b = FIND_BNODE(m, id);
  if (b > 0) {
    u = m.uv.UBND[b];
    v = m.uv.VBND[b];
  } else {
    err = 1;
  }
}

void SET_NODE_UV(Mesher& m, int id, float u, float v, int& err) {
  err = 0;
  if (id > m.uv.NODOFF && id - m.uv.NODOFF <= kMaxNewNode) {
    m.uv.UNEW[id - m.uv.NODOFF] = u;
    m.uv.VNEW[id - m.uv.NODOFF] = v;
  } else {
    err = 1;
  }
}

namespace {

std::array<int, 11>* elmList(Mesher& m, int id) {
  if (id > m.uv.NODOFF) {
    int k = id - m.uv.NODOFF;
    if (k > kMaxNewNode) return nullptr;
    return &m.uv.ELMNEW[k];
  }
  int b = FIND_BNODE(m, id);
  return b > 0 ? &m.uv.ELMBND[b] : nullptr;
}

bool holds(const std::array<int, 11>& l, int label) {
  int n = l[0] > 10 ? 10 : l[0];
  for (int i = 1; i <= n; ++i)
    if (l[i] == label) return true;
  return false;
}

// A list that is full or already has the label stays as it is, so linking an element twice counts
// once.
void give(std::array<int, 11>& l, int label) {
  if (l[0] >= 10 || holds(l, label)) return;
  l[0] += 1;
  l[l[0]] = label;
}

}  // namespace

void GET_NODE_ELMS(Mesher& m, int id, int& count, int* list) {
  count = 0;
  if (id - m.uv.NODOFF > kMaxNewNode) return;
  if (id > m.uv.NODOFF) {
    const auto& l = m.uv.ELMNEW[id - m.uv.NODOFF];
    if (l[0] > 10) {
      conLine(m, " NUM>10, NODE " + ldInt(id));
      return;
    }
    count = l[0] < 0 ? 0 : l[0];
    for (int i = 0; i < count; ++i) list[i] = l[i + 1];
    return;
  }
  int b = FIND_BNODE(m, id);
  if (b == 0) return;
  const auto& l = m.uv.ELMBND[b];
  if (l[0] > 10) {
    conLine(m, " NUM>10, NODE,INDX " + ldInt(id) + ldInt(b));
    return;
  }
  count = l[0] < 0 ? 0 : l[0];
  for (int i = 0; i < count; ++i) list[i] = l[i + 1];
}

void LINK_ELM(Mesher& m, const int* nodes, int nnod, int label, int mode) {
  for (int p = 0; p < nnod; ++p) {
    auto* l = elmList(m, nodes[p]);
    if (!l) continue;
    auto& lst = *l;
    if (mode == 0) {
      if (lst[0] >= 10) continue;
      // With label 8, corner 1 gets 7, corner 3 gets 8, and corners 2 and 4, the ends of the
      // dividing diagonal, get both.
      if (m.ctl.QSPLIT == 1 && nnod == 4 && label > 1) {
        // A split quad stands for the triangles L-1 (1, 2, 4) and L (3, 4, 2).
        if (p != 2) give(lst, label - 1);
        if (p != 0 && lst[0] < 10) give(lst, label);
      } else {
        give(lst, label);
      }
    } else if (lst[0] > 0) {
      // Closes the gap in place: {3, 5, 7, 9} without 7 becomes count 2 with 5, 9.
      int n = lst[0] > 10 ? 10 : lst[0];
      int kept = 0;
      for (int i = 1; i <= n; ++i)
        if (lst[i] != label) lst[++kept] = lst[i];
      lst[0] = kept;
    }
  }
}

// Takes the first element of node a that has side a-b and returns a's neighbour on its other side:
// in quad 1, 2, 3, 4 with a = 2 and b = 1 the result is 3. It is 0 when no listed element has that
// side.
void OTHER_NBR(Mesher& m, int a, int b, int& result) {
  result = 0;
  int cnt = 0, lst[10];
  GET_NODE_ELMS(m, a, cnt, lst);
  for (int i = 0; i < cnt; ++i) {
    int e = lst[i];
    if (e < 1 || e > m.ctl.NELEM) continue;
    int k = ELM7_NNOD(m.nod.ELMDSC[e]);
    if (k > 8) k = 8;
    const int* nd = m.nod.ELM[e].n;
    for (int j = 0; j < k; ++j) {
      if (nd[j] != a) continue;
      int prev = nd[(j + k - 1) % k], next = nd[(j + 1) % k];
      if (prev == b) {
        result = next;
        return;
      }
      if (next == b) {
        result = prev;
        return;
      }
    }
  }
}

}  // namespace pellum
