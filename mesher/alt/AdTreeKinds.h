// The seven search trees of the pipeline: key size, payload and failure reporting of
// each, their root regions, and the collecting searches that give the ids of the items
// whose boxes overlap a box.
#pragma once

#include "alt/AdTree.h"
#include "alt/AltConsole.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

struct IdPayload {
  static int id(int item) { return item; }
  static void setId(int& item, int id) { item = id; }
};

// Boundary edges of the surfaces (keyed by their 3-D box); payload the edge number.
struct SurfBdySegmentKind : IdPayload {
  static constexpr int K = 6;
  using Payload = int;
  static constexpr bool pointKeys = false;
  static constexpr AdtFailure nullFailure = AdtFailure::Flag, memoryFailure = AdtFailure::Stop,
                              removeFailure = AdtFailure::Flag, updateFailure = AdtFailure::Flag;
  static constexpr const char* makeNodeMessage = "creat_surf_bdy_segment_tree_node: no enough menory";
  static constexpr const char* insertNull = "insert_surf_bdy_segment_into_tree: tree node is NULL";
  static constexpr const char* noMemoryLeft = "insert_surf_bdy_segment_into_tree: no enough memory";
  static constexpr const char* noMemoryRight = noMemoryLeft;
  static constexpr const char* noMemoryRightBesideLeft = noMemoryLeft;
  static constexpr const char* removeMessage = "delete_surf_bdy_segment_from_tree: tree node not found ";
  static constexpr const char* updateMessage = "";
};

// Front segments of the advancing front in (u, v); payload the front-heap position.
struct FrontSegmentKind : IdPayload {
  static constexpr int K = 4;
  using Payload = int;
  static constexpr bool pointKeys = false;
  static constexpr AdtFailure nullFailure = AdtFailure::Stop, memoryFailure = AdtFailure::Stop,
                              removeFailure = AdtFailure::Stop, updateFailure = AdtFailure::Stop;
  static constexpr const char* makeNodeMessage = "creat_front_segment_tree_node: no enough menory";
  static constexpr const char* insertNull = "insert_front_segment_into_tree: tree node is NULL";
  static constexpr const char* noMemoryLeft = "insert_front_segment_into_tree: no enough memory __ left child";
  static constexpr const char* noMemoryRight = "insert_front_segment_into_tree: no enough memory __ right child";
  static constexpr const char* noMemoryRightBesideLeft = noMemoryRight;
  static constexpr const char* removeMessage = "delete_front_segment_from_tree: tree node not found ";
  static constexpr const char* updateMessage = "update_hep_id_for ... : tree node not found ";
};

// Boundary segments between consecutive boundary nodes (3-D box).
struct BdySegmentItem {
  int start = 0, end = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
struct BdySegmentKind {
  static constexpr int K = 6;
  using Payload = BdySegmentItem;
  static constexpr bool pointKeys = false;
  static constexpr AdtFailure nullFailure = AdtFailure::Stop, memoryFailure = AdtFailure::Stop;
  static constexpr const char* makeNodeMessage = "creat_bdy_segment_tree_node: no enough menory";
  static constexpr const char* insertNull = "insert_bdy_segment_into_tree: tree node is NULL";
  static constexpr const char* noMemoryLeft = "insert_bdy_segment_into_tree: no enough memory __ left child";
  static constexpr const char* noMemoryRight = "insert_bdy_segment_into_tree: no enough memory __ right child";
  static constexpr const char* noMemoryRightBesideLeft = noMemoryRight;
};

// Boundary nodes (keyed by their coordinates) with their (u, v).
struct BdyNodeItem {
  int node = 0;
  float u = 0, v = 0;
};
struct BdyNodeKind {
  static constexpr int K = 3;
  using Payload = BdyNodeItem;
  static constexpr bool pointKeys = true;
  static constexpr AdtFailure nullFailure = AdtFailure::Stop, memoryFailure = AdtFailure::Stop;
  static constexpr const char* makeNodeMessage = "creat_bdy_node_tree_node: no enough menory";
  static constexpr const char* insertNull = "insert_bdy_node_into_tree: tree node is NULL";
  static constexpr const char* noMemoryLeft = "insert_bdy_node_into_tree: no enough memory __ left child";
  static constexpr const char* noMemoryRight = "insert_bdy_node_into_tree: no enough memory __ right child";
  static constexpr const char* noMemoryRightBesideLeft = noMemoryRight;
};

// Boundary segments in a local 2-D frame, with their end points and end node ids.
struct Seg2dItem {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int node0 = 0, node1 = 0;
};
struct Seg2dKind {
  static constexpr int K = 4;
  using Payload = Seg2dItem;
  static constexpr bool pointKeys = false;
  static constexpr AdtFailure nullFailure = AdtFailure::Flag, memoryFailure = AdtFailure::Flag;
  static constexpr const char* makeNodeMessage = "create_seg2d_tree_node: out of menory";
  static constexpr const char* insertNull = "";
  static constexpr const char* noMemoryLeft = "insert_seg2d_into_tree: out of memory -left child";
  static constexpr const char* noMemoryRight = "insert_seg2d_into_tree: out of memory - right child";
  static constexpr const char* noMemoryRightBesideLeft = "insert_seg2d_into_tree: out of memory __ right child";
};

// Front segments of the advancing front in 3-D; payload the front-heap position.
struct Front3dSegmentKind : IdPayload {
  static constexpr int K = 6;
  using Payload = int;
  static constexpr bool pointKeys = false;
  static constexpr AdtFailure nullFailure = AdtFailure::Flag, memoryFailure = AdtFailure::Flag,
                              removeFailure = AdtFailure::Flag, updateFailure = AdtFailure::Flag;
  static constexpr const char* makeNodeMessage = "create_front_3d_segment_tree_node: out of memory";
  static constexpr const char* insertNull = "";
  static constexpr const char* noMemoryLeft = "insert_front_3d ...: out of memory";
  static constexpr const char* noMemoryRight = noMemoryLeft;
  static constexpr const char* noMemoryRightBesideLeft = noMemoryLeft;
  static constexpr const char* removeMessage = "";
  static constexpr const char* updateMessage = "";
};

// Front nodes (keyed by their coordinates); payload the caller's front-node record.
struct FrontNodeKind {
  static constexpr int K = 3;
  using Payload = void*;
  static constexpr bool pointKeys = true;
  static constexpr AdtFailure nullFailure = AdtFailure::Flag, memoryFailure = AdtFailure::Flag;
  static constexpr const char* makeNodeMessage = "creat_front_node_tree_node: out of memory";
  static constexpr const char* insertNull = "";
  static constexpr const char* noMemoryLeft = "insert_front_node_into_tree: out of memory";
  static constexpr const char* noMemoryRight = noMemoryLeft;
  static constexpr const char* noMemoryRightBesideLeft = noMemoryLeft;
};

using SurfBdySegmentTree = AdTree<SurfBdySegmentKind>;
using FrontSegmentTree = AdTree<FrontSegmentKind>;
using BdySegmentTree = AdTree<BdySegmentKind>;
using BdyNodeTree = AdTree<BdyNodeKind>;
using Seg2dTree = AdTree<Seg2dKind>;
using Front3dSegmentTree = AdTree<Front3dSegmentKind>;
using FrontNodeTree = AdTree<FrontNodeKind>;

// Root region of a segment tree over the box [lo, hi] of D dimensions widened by
// margin: the widened box written twice.
template <int D>
void segmentRootRegion(const double* lo, const double* hi, double margin, double* low,
                       double* high) {
  for (int i = 0; i < D; ++i) {
    low[i] = low[i + D] = lo[i] - margin;
    high[i] = high[i + D] = hi[i] + margin;
  }
}

// Key of a segment tree: the box of the points p[0..n-1] (D coordinates each).
template <int D>
void segmentKey(const double* points, int n, double* key) {
  for (int i = 0; i < D; ++i) key[i] = key[i + D] = points[i];
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < D; ++i) {
      const double x = points[j * D + i];
      if (x < key[i]) key[i] = x;
      if (x > key[i + D]) key[i + D] = x;
    }
}

// Query of the keys whose boxes overlap [bLow, bHigh] widened by w, inside the outer box.
template <int D>
void overlapQuery(const double* outerLow, const double* outerHigh, const double* bLow,
                  const double* bHigh, double w, double* qlow, double* qhigh) {
  for (int i = 0; i < D; ++i) {
    qlow[i] = outerLow[i];
    qlow[i + D] = bLow[i] - w;
    qhigh[i] = bHigh[i] + w;
    qhigh[i + D] = outerHigh[i];
  }
}

// Puts the id of every hit at the head of list; a cell that cannot be made prints
// message, sets err 1 and ends the search (the cells made stay in the list).
template <class Tree>
void collectIds(const Tree& tree, const double* qlow, const double* qhigh, IntNumber*& list,
                int& err, const char* message) {
  err = 0;
  tree.search(qlow, qhigh, [&](const typename Tree::Node& n) {
    IntNumber* c = new (std::nothrow) IntNumber;
    if (c == nullptr) {
      altPuts(message);
      err = 1;
      return false;
    }
    c->value = n.item;
    add_int_number(list, c);
    return true;
  });
}

}  // namespace pellum::alt
