/*
 * Keeps the mesh's node and element tables: it appends, changes, deletes and compacts their
 * entries. Entries are addressed by table index, while each also carries a label from a running
 * counter (LASTNODE, LASTELEM), so index and label can differ. Deletion leaves the slot in place
 * and marks it, a node by status 0 in the last two digits of NODLBL, an element by lbl 0;
 * COMPRESS_NODES later closes the gaps among the nodes. Nodes must be added before the elements
 * naming them, and element changes go through LINK_ELM unless nolink is set.
 */
#include "store/NodeStore.h"

#include <cstdio>
#include <string>
#include <vector>

#include "EditFormat.h"
#include "base/Messages.h"
#include "store/NodeTables.h"

namespace pellum {

// The part number is spread over two bytes in bands of 127. Within the bands from 128 on, the
// first byte starts at 1, because 0 there tells ELM7_PART that the second byte is the part itself.
// Part 200 gives 73 and 127.
void PACK_ELM7(ElmDsc& d, int kind, int part, int nnod, int s1, int s2, int s3) {
  d[0] = static_cast<unsigned char>(kind & 0xff);
  unsigned char c2, c3;
  if (part < 128) {
    c2 = 0;
    c3 = static_cast<unsigned char>(part & 0xff);
  } else if (part <= 254) {
    c2 = static_cast<unsigned char>(part - 127);
    c3 = 127;
  } else {
    static const int base[] = {254, 381, 508, 635, 762};
    static const unsigned char tag[] = {'F', 'G', 'H', 'I', 'J'};
    // Part 300 falls in band 0 and is stored as 46 with 'F', read back as 46 + 254. Part 889 is
    // the last of band 4 (127 with 'J'), and 890 starts the 'K' band at 1.
    int band = (part - 255) / 127;
    if (band < 5) {
      c2 = static_cast<unsigned char>(part - base[band]);
      c3 = tag[band];
    } else {
      c2 = static_cast<unsigned char>((part - 889) & 0xff);
      c3 = 'K';
    }
  }
  d[1] = c2;
  d[2] = c3;
  d[3] = static_cast<unsigned char>(nnod & 0xff);
  d[4] = static_cast<unsigned char>(s1 & 0xff);
  d[5] = static_cast<unsigned char>(s2 & 0xff);
  d[6] = static_cast<unsigned char>(s3 & 0xff);
}

int ELM7_KIND(const ElmDsc& d) { return d[0]; }
int ELM7_NNOD(const ElmDsc& d) { return d[3]; }

int ELM7_PART(const ElmDsc& d) {
  int c2 = d[1], c3 = d[2];
  // This test must come first: part 127 is stored as 0 and 127, and part 70 has the same second
  // byte as the tag 'F'.
  if (c2 == 0) return c3;
  if (c3 == 127) return 127 + c2;
  switch (c3) {
    case 'F': return c2 + 254;
    case 'G': return c2 + 381;
    case 'H': return c2 + 508;
    case 'I': return c2 + 635;
    case 'J': return c2 + 762;
    case 'K': return c2 + 889;
    default: return c3;
  }
}

// On a full table status is 2 and id keeps the caller's value, so status must be looked at before
// id is used.
void ADD_NODE0(Mesher& m, const float* xyz, int& id, int& status) {
  status = 0;
  // The table itself bounds every node creation.
  if (m.ctl.NNODE >= m.ctl.maxNode) {
    MSGHOOK();
    MSGOUT(m, "No. of nodes in the file exceeds the limit");
    status = 2;
    return;
  }
  m.ctl.NNODE += 1;
  m.ctl.LASTNODE += 1;
  id = m.ctl.NNODE;
  // Label and status share one word: label 57 becomes 5701, the 1 marking a live node.
  m.nod.NODLBL[id] = m.ctl.LASTNODE * 100 + 1;
  m.nod.XYZ[id] = {xyz[0], xyz[1], xyz[2]};
}

void ADD_NODE_CHK(Mesher& m, const float* xyz, int& id, int& status) {
  ADD_NODE0(m, xyz, id, status);
  if (status == 0) m.nod.NODVAL[id] = 100000.0f;
}

void ADD_NODE(Mesher& m, int ns, const float* xyz, int& id, float u, float v, int attr,
              int& status) {
  ADD_NODE0(m, xyz, id, status);
  if (status != 0) return;
  // Tables such as ELMNEW, UNEW and VNEW are indexed by the node's place after NODOFF, not by its
  // table index. When that place exceeds kMaxNewNode, status is 1 and the node already stands in
  // the main table, without parameter values set.
  int k = id - m.uv.NODOFF;
  if (k > kMaxNewNode) {
    MSGOUT(m, padTo("No. of nodes in surface " + kestor::fmtI(ns, 6) + " exceeds the limit ", 80));
    status = 1;
    return;
  }
  int err = 0;
  SET_NODE_UV(m, id, u, v, err);
  if (k > 0) m.uv.ELMNEW[k][0] = 0;
  // A negative attr leaves the attribute as it was.
  if (attr >= 0) m.nod.NODATTR[id] = attr;
}

void DEL_NODE(Mesher& m, int id, int mode) {
  if (id < 1 || id > m.ctl.NNODE) return;
  int& w = m.nod.NODLBL[id];
  // The label survives deletion: 5701 becomes 5700. NNODE stays, so other nodes' indices remain
  // valid.
  w = IDIV100(w) * 100;
  int k = id - m.uv.NODOFF;
  if (k > 0 && k <= kMaxNewNode && mode == 0) m.uv.ELMNEW[k][0] = 0;
  m.nod.NODATTR[id] = -1;
}

// Cuts the node table back to n entries, provided the nodes after n are all deleted. This is
// checked before anything is changed, so false means the tables are untouched.
bool TAKE_BACK_NODES(Mesher& m, int n) {
  if (n < m.uv.NODOFF || n >= m.ctl.NNODE) return false;
  for (int id = n + 1; id <= m.ctl.NNODE; ++id)
    if (IMOD100(m.nod.NODLBL[id]) != 0) return false;
  for (int id = n + 1; id <= m.ctl.NNODE; ++id) {
    m.nod.NODLBL[id] = 0;
    m.nod.XYZ[id] = {0, 0, 0};
    m.nod.NODVAL[id] = 0;
    m.nod.NODATTR[id] = 0;
    const int k = id - m.uv.NODOFF;
    if (k >= 1 && k <= kMaxNewNode) {
      m.uv.ELMNEW[k] = {};
      m.uv.UNEW[k] = m.uv.VNEW[k] = 0;
    }
  }
  // Each added node raised both counters by one, so both fall by the same amount: going back from
  // 120 nodes to 110 lowers LASTNODE by 10, and those labels are given out again.
  m.ctl.LASTNODE -= m.ctl.NNODE - n;
  m.ctl.NNODE = n;
  return true;
}

namespace {

void storeElm(Mesher& m, const int* nodes, int kind, int part, int k) {
  m.ctl.LASTELEM += 1;
  m.ctl.NELEM += 1;
  int e = m.ctl.NELEM;
  ElmRec& r = m.nod.ELM[e];
  r.lbl = m.ctl.LASTELEM;
  r.srf = 0;
  for (int i = 0; i < 8; ++i) r.n[i] = (i < k) ? nodes[i] : 0;
  PACK_ELM7(m.nod.ELMDSC[e], kind, part, k, 0, 0, 0);
}

void addElmRecords(Mesher& m, const int* nodes, int kind, int part, int nnod, int split) {
  if (nnod == 4 && split == 1) {
    // The quad is cut along the diagonal from its second to its fourth corner; both triangles keep
    // its turning sense. Corners 1 2 3 4 give 1 2 4 and 3 4 2.
    int a[3] = {nodes[0], nodes[1], nodes[3]};
    int b[3] = {nodes[2], nodes[3], nodes[1]};
    storeElm(m, a, kind, part, 3);
    storeElm(m, b, kind, part, 3);
    return;
  }
  int k = nnod < 0 ? 0 : (nnod > 8 ? 8 : nnod);
  storeElm(m, nodes, kind, part, k);
}

}  // namespace

void UV_TURN(Mesher& m, const float* p1, const float* p2, const float* p3, int& result) {
  // Twice the signed area of the triangle in the parameter plane. Points (0,0), (1,0), (0,1) give
  // 1, hence result 1, or -1 where SURFORI is -1.
  float c = (p2[0] - p1[0]) * (p3[1] - p1[1]) - (p3[0] - p1[0]) * (p2[1] - p1[1]);
  result = c > 0 ? 1 : (c < 0 ? -1 : 0);
  int ns = m.drv.CURNS;
  if (ns >= 1 && ns <= 10000 && m.drv.SURFORI[ns] != 0) result *= m.drv.SURFORI[ns];
}

void ADD_ELM(Mesher& m, const int* nodes, int kind, int part, int nnod, int split) {
  int needed = (nnod == 4 && split == 1) ? 2 : 1;
  // Callers keep within the element table; a record beyond it is refused here.
  if (m.ctl.NELEM + needed > m.ctl.maxElem) {
    MSGHOOK();
    MSGOUT(m, "No. of elems exceeds the limit");
    return;
  }
  int ns = m.drv.CURNS;
  // The first element with a nonzero turn fixes the surface's orientation. While SURFORI is 0,
  // UV_TURN returns the plain sign; a flat triangle leaves it 0, so the next element tries again.
  if (nnod >= 3 && ns >= 1 && ns <= 10000 && m.drv.SURFORI[ns] == 0) {
    float uv[3][2] = {};
    for (int i = 0; i < 3; ++i) {
      int err = 0;
      GET_NODE_UV(m, nodes[i], uv[i][0], uv[i][1], err);
    }
    int t = 0;
    UV_TURN(m, uv[0], uv[1], uv[2], t);
    m.drv.SURFORI[ns] = t;
  }
  addElmRecords(m, nodes, kind, part, nnod, split);
}

void ADD_ELM_CHK(Mesher& m, const int* nodes, int kind, int part, int nnod, int split,
                 int& status) {
  status = 0;
  int needed = (nnod == 4 && split == 1) ? 2 : 1;
  if (m.ctl.NELEM + needed > m.ctl.maxElem) {
    MSGHOOK();
    MSGOUT(m, "No. of elems exceeds the limit");
    status = 1;
    return;
  }
  addElmRecords(m, nodes, kind, part, nnod, split);
}

void MAKE_ELM(Mesher& m, const int* nodes, int kind, int part, int nnod, int& id,
              int& status, int nolink, int word2) {
  status = 0;
  int needed = (nnod == 4 && m.ctl.QSPLIT == 1) ? 2 : 1;
  // Checked here because ADD_ELM refuses without a status; past this test NELEM is sure to be the
  // element just stored.
  if (m.ctl.NELEM + needed > m.ctl.maxElem) {
    status = 1;
    return;
  }
  ADD_ELM(m, nodes, kind, part, nnod, m.ctl.QSPLIT);
  m.nod.ELM[m.ctl.NELEM].srf = word2;
  if (nolink == 0) LINK_ELM(m, nodes, nnod, m.ctl.NELEM, 0);
  id = m.ctl.NELEM;
}

void DEL_ELM(Mesher& m, int e, int nolink) {
  if (e < 1 || e > m.ctl.NELEM) return;
  ElmRec& r = m.nod.ELM[e];
  if (r.lbl <= 0) return;
  if (nolink == 0) {
    int k = ELM7_NNOD(m.nod.ELMDSC[e]);
    // Unlinking has to precede the clearing below, which wipes the node count read here.
    LINK_ELM(m, r.n, k > 8 ? 8 : k, e, 1);
  }
  m.nod.ELMDSC[e] = ElmDsc{};
  r.lbl = 0;
  r.srf = 0;
}

void SET_ELM(Mesher& m, const int* nodes, int e, int oldn, int newn, int part, int kind,
             int nolink) {
  if (e < 1 || e > m.ctl.NELEM) return;
  ElmRec& r = m.nod.ELM[e];
  if (newn > 8) newn = 8;
  if (oldn > 8) oldn = 8;
  // The old nodes must be unlinked while the record still holds them. The label and srf of the
  // element are kept.
  if (nolink == 0) LINK_ELM(m, r.n, oldn, e, 1);
  for (int i = 0; i < newn; ++i) r.n[i] = nodes[i];
  PACK_ELM7(m.nod.ELMDSC[e], kind, part, newn, 0, 0, 0);
  if (nolink == 0) LINK_ELM(m, r.n, newn, e, 0);
}

void ELM_INFO(Mesher& m, int e, int& nnod, int& part, int& kind) {
  // For a deleted or out-of-range element nnod and part become 0, while kind is left as the caller
  // had it.
  if (e < 1 || e > m.ctl.NELEM || m.nod.ELM[e].lbl <= 0) {
    nnod = 0;
    part = 0;
    return;
  }
  const ElmDsc& d = m.nod.ELMDSC[e];
  nnod = ELM7_NNOD(d);
  part = ELM7_PART(d);
  kind = ELM7_KIND(d);
}

// Returns 0 to keep the element, 1 when too few distinct corners remain, and 2 when a quad shrinks
// to the triangle put in tri, which is written in that case alone.
int COINCIDENT_RULE(const int* nd, int nnod, int tri[3]) {
  if (nnod == 4) {
    const int n1 = nd[0], n2 = nd[1], n3 = nd[2], n4 = nd[3];
    // Opposite corners that meet, or two merged sides, leave no area. Testing this first matters:
    // 7 7 9 9 would otherwise pass below as the triangle 7 9 9.
    if (n2 == n4 || n1 == n3 || (n1 == n2 && n3 == n4) || (n2 == n3 && n1 == n4)) return 1;
    // Corners 5 5 8 9 become 5 8 9, in the same order round the element.
    if (n1 == n2 || n2 == n3) {
      tri[0] = n1, tri[1] = n3, tri[2] = n4;
      return 2;
    }
    if (n3 == n4 || n4 == n1) {
      tri[0] = n1, tri[1] = n2, tri[2] = n3;
      return 2;
    }
    return 0;
  }
  return (nnod == 3 && (nd[1] == nd[2] || nd[0] == nd[1] || nd[0] == nd[2])) ? 1 : 0;
}

void CHECK_COINCIDENT(Mesher& m, int e, int* nd, int& nnod, int part, int& result,
                      int nolink) {
  int t[3];
  result = COINCIDENT_RULE(nd, nnod, t);
  ElmRec& r = m.nod.ELM[e];
  if (result == 1) {
    r.lbl = 0;
    r.srf = 0;
    m.nod.ELMDSC[e] = ElmDsc{};
    if (nolink == 0) LINK_ELM(m, nd, nnod, e, 1);
  } else if (result == 2) {
    // The caller's nd and nnod are changed along with the record, so both describe the triangle
    // afterwards.
    nnod = 3;
    PACK_ELM7(m.nod.ELMDSC[e], 4, part, 3, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      r.n[i] = t[i];
      nd[i] = t[i];
    }
  }
}

void REPL_NODE(Mesher& m, int oldId, int newId, int first, int last) {
  for (int e = first; e <= last; ++e) {
    if (e < 1 || e > m.ctl.NELEM) continue;
    // A deleted element has a cleared descriptor, so its count is 0 and it is passed over.
    int k = ELM7_NNOD(m.nod.ELMDSC[e]);
    if (k > 8) k = 8;
    for (int i = 0; i < k; ++i)
      if (m.nod.ELM[e].n[i] == oldId) m.nod.ELM[e].n[i] = newId;
  }
}

// Elements before e0 are not renumbered, so they must not name nodes from n0 on that may move.
void COMPRESS_NODES(Mesher& m, int n0, int e0) {
  int nn = m.ctl.NNODE, ne = m.ctl.NELEM;
  if (ne < e0 || nn < n0) return;
  // The compaction is done in memory; the result is the same as through a scratch file.
  std::vector<char> used(static_cast<std::size_t>(nn - n0 + 1), 0);
  auto forEachNodeWord = [&](auto fn) {
    for (int e = e0; e <= ne; ++e) {
      ElmRec& r = m.nod.ELM[e];
      if (r.lbl <= 0) continue;
      int k = ELM7_NNOD(m.nod.ELMDSC[e]);
      if (k > 8) k = 8;
      for (int i = 0; i < k; ++i)
        if (r.n[i] >= n0 && r.n[i] <= nn) fn(r.n[i]);
    }
  };
  forEachNodeWord([&](int& id) { used[static_cast<std::size_t>(id - n0)] = 1; });
  for (int n = n0; n <= nn; ++n) {
    int& w = m.nod.NODLBL[n];
    int st = IMOD100(w);
    // Use by a live element decides, not the old status: unused nodes are marked deleted, and a
    // used one marked deleted is revived.
    if (!used[static_cast<std::size_t>(n - n0)]) {
      w = IDIV100(w) * 100;
    } else if (st <= 0) {
      w = IDIV100(w) * 100 + 1;
    }
  }
  std::vector<int> newId(static_cast<std::size_t>(nn - n0 + 1), 0);
  int next = n0 - 1;
  for (int n = n0; n <= nn; ++n) {
    if (IMOD100(m.nod.NODLBL[n]) == 0) continue;
    // Since next never passes n, copying downwards overwrites no node still to be moved. With n0 =
    // 11 and node 12 unused, 13 and 14 become 12 and 13; their labels move with them.
    ++next;
    newId[static_cast<std::size_t>(n - n0)] = next;
    if (next != n) {
      m.nod.NODLBL[next] = m.nod.NODLBL[n];
      m.nod.XYZ[next] = m.nod.XYZ[n];
    }
  }
  if (nn - next > 0)
    forEachNodeWord([&](int& id) { id = newId[static_cast<std::size_t>(id - n0)]; });
  m.ctl.NNODE = next;
}

}  // namespace pellum
