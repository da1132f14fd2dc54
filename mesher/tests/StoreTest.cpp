// The node and element store, the surface node tables, the utilities and the messages.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <random>

#include "FileSizeLimit.h"
#include "MesherFixture.h"
#include "run/MeshDriver.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/Nastran.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"
#include "surface/LoopRoutines.h"
#include "store/NodeTables.h"

using namespace pellum;
using namespace pellum::test;

// Drives the mesher's storage, lookup, text output and file writing through small hand-computed
// cases and compares the exact results. Tests that need mesher state build their own
// CapturedMesher, call routines on its Mesher, then read the arrays, counters or captured text.
// Within a test the calls build on each other, so their order matters: nodes come before the
// elements that use them, and deletions before compaction. Node and element numbers start at 1,
// and many routines answer through reference arguments.
TEST(Store, DescriptorPartBands) {
  // The pairs are the expected bytes 1 and 2 of the descriptor. Up to 127 the part sits in byte 2
  // alone. From 128 to 254 byte 2 stays 127 and byte 1 holds part - 127; from 255 byte 2 is a
  // letter and byte 1 counts from 1 within bands of 127. So 382 is 1 with 'G', because 'F' ends at
  // 381. The last band, 'K', starts at 890 and runs on to 255: 889 + 255 = 1144.
  const std::pair<int, std::pair<int, int>> cases[] = {
      {0, {0, 0}},     {127, {0, 127}},  {128, {1, 127}},  {254, {127, 127}}, {255, {1, 'F'}},
      {381, {127, 'F'}}, {382, {1, 'G'}}, {890, {1, 'K'}},  {1000, {111, 'K'}}, {1144, {255, 'K'}}};
  for (auto& [part, chars] : cases) {
    ElmDsc d{};
    PACK_ELM7(d, 4, part, 3);
    EXPECT_EQ(d[1], chars.first) << part;
    EXPECT_EQ(d[2], chars.second) << part;
    EXPECT_EQ(ELM7_PART(d), part);
    EXPECT_EQ(ELM7_KIND(d), 4);
    EXPECT_EQ(ELM7_NNOD(d), 3);
  }
  EXPECT_EQ(ELM7_PART(ElmDsc{}), 0);
  // The remainder keeps the sign of its argument, so a negative value gives -50 and not 50.
  EXPECT_EQ(IMOD100(-250), -50);
  EXPECT_EQ(IDIV1000(1234567), 1234);
}

TEST(Store, NodesElementsAndCompaction) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  int id[6];
  for (int i = 0; i < 6; ++i) {
    float p[3] = {static_cast<float>(i), 0, 0};
    // Starts at 1 so that the 0 expected below must have been written by the call.
    int st = 1;
    ADD_NODE_CHK(m, p, id[i], st);
    EXPECT_EQ(st, 0);
  }
  // A label is 100 times the node number plus a two-digit state, here 1 for a live node: node 3
  // gives 301.
  EXPECT_EQ(m.nod.NODLBL[3], 301);
  EXPECT_EQ(m.nod.NODVAL[3], 100000.0f);
  // A split quad is two triangles (1, 2, 4) and (3, 4, 2) with consecutive labels.
  int q[4] = {id[0], id[1], id[2], id[3]};
  ADD_ELM(m, q, 4, 1, 4, 1);
  ASSERT_EQ(m.ctl.NELEM, 2);
  EXPECT_EQ(m.nod.ELM[1].n[2], id[3]);
  EXPECT_EQ(m.nod.ELM[2].n[0], id[2]);
  EXPECT_EQ(m.nod.ELM[2].lbl, 2);
  // Coincident nodes.
  struct Case {
    std::array<int, 4> nodes;
    int n, result;
    std::array<int, 3> tri;
  };
  // Result 1 means the element is dropped: opposite corners of a quad coincide, or two corners of
  // a triangle. Result 2 means two adjacent corners coincide, the last and first included, and the
  // quad becomes a triangle: (1, 2, 3, 1) leaves (1, 2, 3). Result 0 leaves it alone.
  const Case cases[] = {{{1, 2, 3, 2}, 4, 1, {}}, {{1, 1, 2, 3}, 4, 2, {1, 2, 3}},
                        {{1, 2, 1, 3}, 4, 1, {}}, {{1, 2, 3, 1}, 4, 2, {1, 2, 3}},
                        {{1, 2, 3, 4}, 4, 0, {}}, {{1, 2, 2, 0}, 3, 1, {}}};
  for (const Case& c : cases) {
    int nd[4] = {c.nodes[0], c.nodes[1], c.nodes[2], c.nodes[3]};
    // The status is not wanted here. The temporary unique_ptr lives until the end of the full
    // statement, so the int bound to the reference stays valid during the call.
    ADD_ELM_CHK(m, nd, 7, 1, c.n, 0, *std::make_unique<int>().get());
    int e = m.ctl.NELEM, nn = c.n, r = -1;
    CHECK_COINCIDENT(m, e, nd, nn, 1, r, 1);
    EXPECT_EQ(r, c.result);
    if (r == 1) {
      EXPECT_EQ(m.nod.ELM[e].lbl, 0);
    }
    if (r == 2) {
      EXPECT_EQ(nn, 3);
      // The element went in with kind 7; the collapse to three nodes must also rewrite its
      // descriptor to kind 4.
      EXPECT_EQ(ELM7_KIND(m.nod.ELMDSC[e]), 4);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(m.nod.ELM[e].n[k], c.tri[k]);
    }
  }
  int nn = 9, part = 9, kind = 9;
  // Element 3 comes from the first case, which already set its label to 0. Deleting it again,
  // twice, must be harmless, and its information then reads as no nodes and part 0.
  DEL_ELM(m, 3, 1);
  DEL_ELM(m, 3, 1);
  ELM_INFO(m, 3, nn, part, kind);
  EXPECT_EQ(nn, 0);
  EXPECT_EQ(part, 0);
  // Compaction: node 5 unused is removed, deleted node 4 that an element uses revives.
  for (int e = 3; e <= m.ctl.NELEM; ++e) DEL_ELM(m, e, 1);
  // With elements 3 and up deleted, the split quad holds nodes 1 to 4 and this triangle holds 4, 6
  // and 3. Only node 5 is left without an element.
  int tri[3] = {id[3], id[5], id[2]};
  ADD_ELM(m, tri, 4, 1, 3, 0);
  DEL_NODE(m, id[3], 0);
  // A state of 0 in the last two digits marks the node as deleted; compaction must bring it back
  // to 401.
  EXPECT_EQ(IMOD100(m.nod.NODLBL[id[3]]), 0);
  COMPRESS_NODES(m, 1, 1);
  EXPECT_EQ(m.ctl.NNODE, 5);
  EXPECT_EQ(m.ctl.LASTNODE, 6);
  EXPECT_EQ(m.nod.NODLBL[5], 601);  // node 6 moved into slot 5 with its label
  EXPECT_EQ(m.nod.XYZ[5][0], 5.0f);
  EXPECT_EQ(m.nod.NODLBL[4], 401);
  // The triangle was built with node 6, so its reference has to follow the node into slot 5.
  EXPECT_EQ(m.nod.ELM[m.ctl.NELEM].n[1], 5);
}

TEST(Store, NodeLimitAndNewNodeLimit) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.ctl.maxNode = 2;
  float p[3] = {0, 0, 0};
  int id = 0, st = 0;
  ADD_NODE_CHK(m, p, id, st);
  ADD_NODE(m, 1, p, id, 0.5f, 0.5f, 0, st);
  EXPECT_EQ(st, 0);
  // The limit is 2 and two nodes exist, so this one is refused with status 2 and the count stays
  // put.
  ADD_NODE(m, 1, p, id, 0.5f, 0.5f, 0, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(m.ctl.NNODE, 2);
  EXPECT_NE(cm.messages().find("No. of nodes in the file exceeds the limit"), std::string::npos);
  m.ctl.maxElem = 1;
  // The repeated node 1 does not stop ADD_ELM_CHK, which counts the first of these elements; the
  // second is refused by the limit of 1.
  int tri[3] = {1, 2, 1};
  ADD_ELM_CHK(m, tri, 4, 1, 3, 0, st);
  ADD_ELM_CHK(m, tri, 4, 1, 3, 0, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(m.ctl.NELEM, 1);
  int eid = 0;
  MAKE_ELM(m, tri, 4, 1, 3, eid, st, 1, 0);
  EXPECT_EQ(st, 1);
  EXPECT_NE(cm.messages().find("No. of elems exceeds the limit"), std::string::npos);
}

// A surface's mesh taken back leaves its nodes' slots to the next mesh: only when every
// node after the one named is deleted, and the next node takes the first slot freed, with
// its label and a clean entry in the surface's node table.
TEST(Store, DeletedNewNodesGiveTheirSlotsBack) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  float p[3] = {0, 0, 0};
  int id = 0, st = 0;
  ADD_NODE_CHK(m, p, id, st);
  m.uv.NODOFF = m.ctl.NNODE;
  for (int k = 0; k < 3; ++k) ADD_NODE(m, 1, p, id, 0.25f * float(k), 0.5f, 0, st);
  const int elms[3] = {2, 3, 4};
  // Leaves an entry for element 7 in the tables of nodes 2 to 4. The count of 0 expected later for
  // the reused slot 2 shows that the old entry does not survive.
  LINK_ELM(m, elms, 3, 7, 0);
  DEL_NODE(m, 3, 1);
  DEL_NODE(m, 4, 1);
  EXPECT_FALSE(TAKE_BACK_NODES(m, 1));  // node 2 still stands
  EXPECT_EQ(m.ctl.NNODE, 4);
  DEL_NODE(m, 2, 1);
  EXPECT_FALSE(TAKE_BACK_NODES(m, 0));  // below the surface's own nodes
  ASSERT_TRUE(TAKE_BACK_NODES(m, 1));
  EXPECT_EQ(m.ctl.NNODE, 1);
  ADD_NODE(m, 1, p, id, 0.75f, 0.25f, -1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(m.nod.NODLBL[2], 201);
  EXPECT_EQ(m.nod.NODATTR[2], 0);
  int count = -1, list[10];
  GET_NODE_ELMS(m, 2, count, list);
  EXPECT_EQ(count, 0);
  float u = 0, v = 0;
  int err = 0;
  GET_NODE_UV(m, 2, u, v, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(u, 0.75f);
}

TEST(NodeTables, LinksAndNeighbours) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.uv.NODOFF = 2;
  m.uv.NBNODE = 3;
  // Node 2 fills boundary entries 2 and 3; the search returns the first, whose u is set below.
  m.uv.IDBND[1] = 1, m.uv.IDBND[2] = 2, m.uv.IDBND[3] = 2;
  m.uv.UBND[2] = 0.25f;
  EXPECT_EQ(FIND_BNODE(m, 2), 2);
  float u = 0, v = 0;
  int err = 0;
  GET_NODE_UV(m, 2, u, v, err);  // id equal to NODOFF: a boundary lookup
  EXPECT_EQ(err, 0);
  EXPECT_EQ(u, 0.25f);
  // Boundary parameters can be read by node id but not set this way: the call reports error 1.
  SET_NODE_UV(m, 2, 1, 1, err);
  EXPECT_EQ(err, 1);
  int cnt = 5, list[10];
  // An id this far beyond NODOFF gets an empty list, and the count of 5 is overwritten with 0.
  GET_NODE_ELMS(m, 2 + 10001, cnt, list);
  EXPECT_EQ(cnt, 0);
  // Quad (1, 2, 3, 4) with label 8, split: node 1 gets 7, node 3 gets 8, nodes 2, 4 both.
  m.ctl.QSPLIT = 1;
  int quad[4] = {1, 2, 3, 4};
  LINK_ELM(m, quad, 4, 8, 0);
  GET_NODE_ELMS(m, 1, cnt, list);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(list[0], 7);
  GET_NODE_ELMS(m, 3, cnt, list);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(list[0], 8);
  GET_NODE_ELMS(m, 4, cnt, list);
  EXPECT_EQ(cnt, 2);
  // Must be off before the unsplit quad below is linked, since with splitting on a label stands
  // for the pair label - 1 and label.
  m.ctl.QSPLIT = 0;
  // Eleven links leave ten; linking twice leaves one entry; unlinking a stranger nothing.
  int one[1] = {5};
  for (int e = 1; e <= 11; ++e) LINK_ELM(m, one, 1, e, 0);
  LINK_ELM(m, one, 1, 3, 0);
  LINK_ELM(m, one, 1, 42, 1);
  GET_NODE_ELMS(m, 5, cnt, list);
  EXPECT_EQ(cnt, 10);
  EXPECT_EQ(list[9], 10);
  // OTHER_NBR on the quad (A, B, C, D).
  m.ctl.NELEM = 1;
  m.nod.ELM[1] = ElmRec{1, 0, {6, 7, 8, 9, 0, 0, 0, 0}};
  PACK_ELM7(m.nod.ELMDSC[1], 4, 1, 4);
  int qn[4] = {6, 7, 8, 9};
  LINK_ELM(m, qn, 4, 1, 0);
  int r = -1;
  // Asks for the neighbour of the first node that is not the second. In the quad 6, 7, 8, 9, node
  // 6 touches 7 and 9, so each yields the other; 8 lies opposite and yields 0.
  OTHER_NBR(m, 6, 7, r);
  EXPECT_EQ(r, 9);
  OTHER_NBR(m, 6, 9, r);
  EXPECT_EQ(r, 7);
  OTHER_NBR(m, 6, 8, r);
  EXPECT_EQ(r, 0);
}

TEST(Utilities, VectorsAndLists) {
  float v[3] = {1e-7f, 0, 0};
  int st = 0;
  float len = 0;
  UNITV3(v, st, len);
  EXPECT_EQ(st, 1);
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  EXPECT_FLOAT_EQ(len, 1e-7f);
  // So short a vector is divided by its largest component, not its length: 3e-7 / 4e-7 = 0.75 and
  // 1.0, where true normalising would give 0.6 and 0.8.
  float w[3] = {3e-7f, 4e-7f, 0};
  UNITV3(w, st, len);
  EXPECT_FLOAT_EQ(w[0], 0.75f);
  EXPECT_FLOAT_EQ(w[1], 1.0f);
  float z[3] = {0, 0, 0};
  UNITV3(z, st, len);
  EXPECT_EQ(st, -1);
  // A tolerance of 0 is replaced by 0.01. The vector is shorter than that, so it is refused, and
  // the length returned is the square, 0.005 * 0.005 = 2.5e-5.
  float s[3] = {0.005f, 0, 0}, tol = 0;
  UNITV3T(s, st, len, tol);
  EXPECT_EQ(tol, 0.01f);
  EXPECT_EQ(st, -1);
  EXPECT_FLOAT_EQ(len, 2.5e-5f);
  float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, p[3] = {2, 1, 0}, d = 0, t = 0;
  // The foot of the perpendicular lies at 2, past the end of the segment, so t is held at 1 and
  // the distance runs from b to p.
  DIST_PT_SEG(a, b, p, d, t);
  EXPECT_EQ(t, 1.0f);
  EXPECT_FLOAT_EQ(d, std::sqrt(2.0f));
  // A foot this close to an end, at 0.0005, snaps to exactly 0.
  float p2[3] = {0.0005f, 1, 0};
  DIST_PT_SEG(a, b, p2, d, t);
  EXPECT_EQ(t, 0.0f);
  float l1[3] = {0.1f, 0.10005f, 0.5f};
  int n = 3;
  // Both members of a close pair go, leaving 0.5. When the pair is the whole list, as below, its
  // first value stays so the list does not end up empty.
  DEDUP_PAIRS(l1, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(l1[0], 0.5f);
  float l2[2] = {0.1f, 0.10005f};
  n = 2;
  DEDUP_PAIRS(l2, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(l2[0], 0.1f);
  int r = 0;
  // A difference equal to the tolerance still counts as within it, result 2; 0.6 against 0.5 gives
  // 1.
  CMP_TOL(1.0f, 1.5f, 0.5f, r);
  EXPECT_EQ(r, 2);
  CMP_TOL(1.0f, 1.6f, 0.5f, r);
  EXPECT_EQ(r, 1);
  // Boxes are min and max per axis. A gap of 0.005 in x still counts as overlap, a gap of 0.02
  // does not.
  float b1[6] = {0, 1, 0, 1, 0, 1}, b2[6] = {1.005f, 2, 0, 1, 0, 1}, b3[6] = {1.02f, 2, 0, 1, 0, 1};
  EXPECT_EQ(BOX_OVERLAP(b1, b2), 1);
  EXPECT_EQ(BOX_OVERLAP(b1, b3), 0);
  float uv[2] = {0.0005f, 0};
  tol = 0;
  st = vec::unitv2(uv, len, tol);
  EXPECT_EQ(tol, 1e-6f);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(uv[0], 1.0f);
  EXPECT_FLOAT_EQ(len, 0.0005f);
  // A closed loop of a unit square: whole loop from first to first, nothing from last.
  float sq[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  len = LOOP_LEN(sq, 1, 1, 1, 5);
  EXPECT_FLOAT_EQ(len, 4.0f);
  len = LOOP_LEN(sq, 5, 1, 1, 5);
  EXPECT_FLOAT_EQ(len, 0.0f);
  // Runs from point 4 over the closing point 5 and on to point 2: one side before the wrap and one
  // after. Point 5 repeats point 1, so the wrap itself adds nothing.
  len = LOOP_LEN(sq, 4, 2, 1, 5);
  EXPECT_FLOAT_EQ(len, 2.0f);
}

TEST(Utilities, HeapSortsMatchSort) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 10, 1000}) {
    std::vector<float> key(static_cast<std::size_t>(n)), p(3 * static_cast<std::size_t>(n));
    std::vector<int> c1(static_cast<std::size_t>(n)), c2(c1), c3(c1);
    for (int i = 0; i < n; ++i) {
      // With 1000 keys drawn from 500 values, ties are certain in the largest case.
      key[static_cast<std::size_t>(i)] = static_cast<float>(rng() % 500);
      c1[static_cast<std::size_t>(i)] = i;
    }
    std::vector<float> sorted = key;
    std::sort(sorted.begin(), sorted.end());
    std::vector<float> orig = key;
    HSORT_RI(key.data(), c1.data(), n);
    EXPECT_EQ(key, sorted);
    // The companion array carries original positions, so each must still lead to its key.
    // Comparing keys and not positions lets ties come out in either order.
    for (int i = 0; i < n; ++i) EXPECT_EQ(orig[static_cast<std::size_t>(c1[static_cast<std::size_t>(i)])], key[static_cast<std::size_t>(i)]);
    for (int i = 0; i < n; ++i) p[3 * static_cast<std::size_t>(i)] = orig[static_cast<std::size_t>(i)], c1[static_cast<std::size_t>(i)] = i;
    HSORT_P3I(p.data(), c1.data(), c2.data(), c3.data(), n);
    for (int i = 0; i + 1 < n; ++i) EXPECT_LE(p[3 * static_cast<std::size_t>(i)], p[3 * static_cast<std::size_t>(i + 1)]);
  }
}

TEST(Messages, ProgressLines) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  m.nod.ECHO = 1;
  int next = 1;
  // Shares are rounded down to a step: 1 of 3 is 33 % and prints 20, 2 of 3 is 66 % and prints 60.
  for (int i = 1; i <= 3; ++i) WORK_PROGRESS(m, 3, i, next, 2);
  const std::string pad(60, ' ');
  auto line = [&](int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%6d", v);
    return padTo(std::string(b) + " % WORK COMPLETE ", 60) + "\n";
  };
  EXPECT_EQ(cm.console(), line(20) + line(60) + line(100));
  EXPECT_EQ(cm.messages(), cm.console());
  CapturedMesher c2;
  next = 5;
  c2.m->nod.ECHO = 1;
  WORK_PROGRESS(*c2.m, 6, 6, next, 3);
  EXPECT_EQ(c2.console(), line(100));
  next = 0;
  WORK_PROGRESS(*c2.m, 100, 53, next, 3);
  // The captured console text accumulates, so each expectation repeats the earlier lines.
  EXPECT_EQ(c2.console(), line(100) + line(52));
  next = 1;
  WORK_PROGRESS(*c2.m, 250, 25, next, 2);
  EXPECT_EQ(c2.console(), line(100) + line(52) + line(10));
  c2.m->nod.ECHO = 0;
  WORK_PROGRESS(*c2.m, 1000, 1000, next, 2);
  EXPECT_EQ(c2.console(), line(100) + line(52) + line(10));
}

TEST(Messages, QualityStatistics) {
  CapturedMesher cm;
  Mesher& m = *cm.m;
  MESH_STATS(m);
  std::string out = cm.messages();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 19);
  CapturedMesher c2;
  int* q = c2.m->nod.QCHECK;
  // Entry 1 is the total the others are divided by: 3/7 = 42.9 %, 4/7 = 57.1 % and 2/7 = 28.57143
  // %.
  q[1] = 7, q[2] = 3, q[3] = 4, q[4] = 2;
  MESH_STATS(*c2.m);
  out = c2.messages();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 22);
  EXPECT_NE(out.find(" % OF TRIA   : 42.9"), std::string::npos) << out;
  EXPECT_NE(out.find(" % OF QUAD   : 57.1"), std::string::npos);
  EXPECT_NE(out.find(" %           : 28.57143"), std::string::npos);
}

// A velt.dat write that fails part-way (here at the file-size limit) leaves the older
// file as it was and no temporary file, and says so.
TEST(Nastran, FailedWriteKeepsTheOlderFile) {
  ScratchDir dir("nastran-fail");
  writeFile(dir / "velt.dat", "older mesh\n");
  CapturedMesher cm;
  Mesher& m = *cm.m;
  // At 49 bytes for each GRID line, 2000 nodes need about 98,000 bytes, far above the 4096 allowed
  // below, so the write is cut off midway.
  for (int i = 0; i < 2000; ++i) {
    float p[3] = {static_cast<float>(i), 1.5f, -2.25f};
    int id = 0, st = 0;
    ADD_NODE_CHK(m, p, id, st);
    ASSERT_EQ(st, 0);
  }
  {
    // The inner block bounds the limit's lifetime, so that the second write further down runs
    // without it.
    testsupport::FileSizeLimit full(4096);
    WRITE_NASTRAN(m, dir.path().string());
  }
  EXPECT_FALSE(m.meshWritten);
  EXPECT_EQ(readFile(dir / "velt.dat"), "older mesh\n");
  EXPECT_NE(cm.console().find(" WRITE FILE velt.dat FAILED: "), std::string::npos) << cm.console();
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
  // Without the limit the same mesh replaces it.
  WRITE_NASTRAN(m, dir.path().string());
  EXPECT_TRUE(m.meshWritten);
  // Searching backwards from position 0 can only match at the very start, so this tests the file's
  // prefix.
  EXPECT_EQ(readFile(dir / "velt.dat").rfind("$NASTRAN INPUT FILE", 0), 0u);
}

// The bulk data's number fields: F8.3 keeps the sign of a value that prints as zero,
// and a point beyond the F8.3 range is written as GRID* with E16.9 at scale factor 1.
TEST(Nastran, GridFields) {
  ScratchDir dir("nastran-fields");
  CapturedMesher cm;
  Mesher& m = *cm.m;
  // 12345.5 needs nine characters as F8.3. That one coordinate moves its whole point to the wide
  // form, -0.5 and 0 included.
  const float pts[2][3] = {{-0.0001f, 1.5f, -2.25f}, {12345.5f, -0.5f, 0.0f}};
  for (const auto& p : pts) {
    int id = 0, st = 0;
    ADD_NODE_CHK(m, p, id, st);
    ASSERT_EQ(st, 0);
  }
  WRITE_NASTRAN(m, dir.path().string());
  ASSERT_TRUE(m.meshWritten);
  const std::string dat = readFile(dir / "velt.dat");
  EXPECT_NE(dat.find("GRID           1          -0.000   1.500  -2.250\n"), std::string::npos) << dat;
  // A negative E16.9 number fills its 16 columns, so no blank separates it from x. The third
  // coordinate goes on a continuation line that opens with the mark ending the first.
  EXPECT_NE(dat.find("GRID*                  2                 1.234550000E+04-5.000000000E-01*G000001\n"
                     "*G000001 0.000000000E+00\n"),
            std::string::npos)
      << dat;
}
