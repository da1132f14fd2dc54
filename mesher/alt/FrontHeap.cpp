/*
 * Keeps the active front segments in a binary min-heap and carries each position change into the
 * hash table, both search trees and the node neighbour lists. A segment's heap position is its id
 * in those structures, so each move of an entry during a full push, pop or removal is followed at
 * once by a renumbering under the segment's own keys. Pop and removal share one path: the segment
 * leaves the other structures, the count drops, and the last entry is settled into the hole. The
 * boundary push orders the heap alone and touches nothing else.
 */
#include "alt/FrontHeap.h"

namespace pellum::alt {

void make_heap_entry(HeapEntry& e, ElemNode* a, ElemNode* b, float key) {
  e = HeapEntry{a, b, nullptr, key, -1};
}

// The second node is made only when the first succeeded, so a failure leaves at most p1 to
// release. Both nodes carry index -1, which the front-node table treats as not in the table.
void init_front_heap(FrontHeap& heap, int& error) {
  error = 0;
  ElemNode* p1 = create_new_elem_node(0.0, 0.0, -1, 0, -1);
  ElemNode* p2 = p1 == nullptr ? nullptr : create_new_elem_node(0.0, 0.0, -1, 0, -1);
  if (p2 == nullptr) {
    delete p1;
    error = 1;
    return;
  }
  make_heap_entry(heap.entry[0], p1, p2, 0.0f);
  heap.count = 0;
}

// Only the two placeholder nodes belong to the heap; the nodes of entries 1 to count are left
// alone. Clearing the pointers makes a second call harmless.
void free_front_heap(FrontHeap& heap) {
  delete heap.entry[0].a;
  delete heap.entry[0].b;
  heap.entry[0].a = heap.entry[0].b = nullptr;
}

void front_segment_key(const ElemNode* a, const ElemNode* b, double* key) {
  const double p[4] = {a->u, a->v, b->u, b->v};
  segmentKey<2>(p, 2, key);
}

void front_3d_segment_key(const NodeCoordinates& coordinates, const ElemNode* a, const ElemNode* b,
                          double* key) {
  const float* pa = coordinates(a->node);
  const float* pb = coordinates(b->node);
  const double p[6] = {pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]};
  segmentKey<3>(p, 2, key);
}

namespace {

// The trees' routing test on the key and region as the trees store them (single
// precision).
template <class Tree>
bool keyInRegion(const double* key, const double* region) {
  constexpr int K = Tree::K;
  float k[K], lo[K], hi[K];
  for (int i = 0; i < K; ++i) {
    k[i] = static_cast<float>(key[i]);
    lo[i] = static_cast<float>(region[i]);
    hi[i] = static_cast<float>(region[K + i]);
  }
  // Narrowing to float first gives the same answer the tree will give: a key just outside in
  // double precision may round onto the border, and the reverse.
  return Tree::inRegion(k, lo, hi);
}

}  // namespace

bool front_keys_in_root_regions(const FrontStructures& f, const ElemNode* a, const ElemNode* b) {
  // One buffer serves both keys in turn: 4 values for (u, v), then 6 for 3-D.
  double key[6];
  front_segment_key(a, b, key);
  if (f.segmentRegion != nullptr && !keyInRegion<FrontSegmentTree>(key, f.segmentRegion))
    return false;
  front_3d_segment_key(f.coordinates, a, b, key);
  return f.segment3dRegion == nullptr || keyInRegion<Front3dSegmentTree>(key, f.segment3dRegion);
}

void push_boundary_segment(FrontHeap& heap, ElemNode* a, ElemNode* b, SurfElem* tri, float key,
                           int edge, int& error) {
  error = 0;
  if (heap.count >= kFrontHeapEntries - 1) {
    error = 1;
    return;
  }
  // Larger parents slide down until the new key fits. With keys 2, 5 and a new key 1, n starts at
  // 3, the 2 moves from position 1 to 3, and the new entry lands at 1. An equal parent stays
  // above.
  int n = ++heap.count;
  while (n > 1 && heap.entry[n / 2].key > key) {
    heap.entry[n] = heap.entry[n / 2];
    n /= 2;
  }
  heap.entry[n] = HeapEntry{a, b, tri, key, edge};
}

namespace {

// The entry now at position to was at position from: the hash record and both tree
// items follow it.  False when the 3-D tree failed.
bool renumber(FrontStructures& f, int from, int to) {
  // The entry must already be written at position to, because its nodes and keys are read from
  // there.
  const HeapEntry& e = f.heap.entry[to];
  renumber_segment_in_hash_table(f.hash, from, e.a, to);
  double key[6];
  int err = 0;
  front_segment_key(e.a, e.b, key);
  f.segmentTree.updateId(key, from, to, err);
  front_3d_segment_key(f.coordinates, e.a, e.b, key);
  f.segment3dTree.updateId(key, from, to, err);
  return err == 0;
}

// Takes the segment at position p out of the hash table, both trees and the neighbour
// lists.  False when the 3-D tree failed.
bool takeOut(FrontStructures& f, int p) {
  const HeapEntry e = f.heap.entry[p];
  remove_segment_from_hash_table(f.hash, p, e.a);
  double key[6];
  int err = 0;
  front_segment_key(e.a, e.b, key);
  f.segmentTree.remove(key, p, err);
  front_3d_segment_key(f.coordinates, e.a, e.b, key);
  f.segment3dTree.remove(key, p, err);
  if (err != 0) return false;
  disconnect_two_elem_nodes(f.nodes, f.fill, e.a, e.b);
  return true;
}

// Puts moving (the entry that stood at position from) into the hole at k: down past
// smaller children, else up past larger parents, so the heap stays ordered.
bool settle(FrontStructures& f, int k, const HeapEntry& moving, int from) {
  // The count must already be lowered, or the vacated last position would be taken for a child.
  // Each renumbering moves an entry to an id that has just become free, so no two segments share
  // one.
  HeapEntry* h = f.heap.entry;
  const int count = f.heap.count;
  const int start = k;
  while (2 * k <= count) {
    int c = 2 * k;
    if (c < count && h[c].key > h[c + 1].key) ++c;
    if (!(h[c].key < moving.key)) break;
    h[k] = h[c];
    if (!renumber(f, c, k)) return false;
    k = c;
  }
  // Going up is needed only if nothing moved up into the hole, as the last entry may come from
  // another branch. With keys 1, 10, 2, 11, 12, 3, 4, removing position 4 leaves 4 to place: it
  // has no children there, the 10 drops to position 4, and the 4 settles at position 2.
  const bool up = k == start;
  while (up && k > 1 && h[k / 2].key > moving.key) {
    h[k] = h[k / 2];
    if (!renumber(f, k / 2, k)) return false;
    k /= 2;
  }
  h[k] = moving;
  return renumber(f, from, k);
}

// A tree whose last item went has lost its root: it is made again over its region.
bool remakeEmptiedRoots(FrontStructures& f) {
  if (f.segmentTree.root() == nullptr && f.segmentRegion != nullptr &&
      !f.segmentTree.init(f.segmentRegion, f.segmentRegion + 4))
    return false;
  if (f.segment3dTree.root() == nullptr && f.segment3dRegion != nullptr &&
      !f.segment3dTree.init(f.segment3dRegion, f.segment3dRegion + 6))
    return false;
  return true;
}

}  // namespace

void push_front_segment(FrontStructures& f, ElemNode* a, ElemNode* b, SurfElem* tri, float key,
                        int edge, int& error) {
  error = 0;
  FrontHeap& heap = f.heap;
  if (heap.count >= kFrontHeapEntries - 1) {
    error = 1;
    return;
  }
  // Tested before the first change, so a refused segment leaves each structure as it was.
  if (!front_keys_in_root_regions(f, a, b)) {
    error = 2;
    return;
  }
  connect_two_elem_nodes(f.nodes, f.fill, a, b, error);
  if (error != 0) return;
  int n = ++heap.count;
  while (n > 1 && heap.entry[n / 2].key > key) {
    heap.entry[n] = heap.entry[n / 2];
    if (!renumber(f, n / 2, n)) {
      error = 1;
      return;
    }
    n /= 2;
  }
  heap.entry[n] = HeapEntry{a, b, tri, key, edge};
  add_segment_to_hash_table(f.hash, a, b, key, n, error);
  if (error != 0) return;
  // The roots must exist before the two inserts below; removing the last segment may have left the
  // trees without them.
  if (!remakeEmptiedRoots(f)) {
    error = 1;
    return;
  }
  double k[6];
  int err = 0;
  front_segment_key(a, b, k);
  f.segmentTree.insert(k, n, err);
  front_3d_segment_key(f.coordinates, a, b, k);
  f.segment3dTree.insert(k, n, err);
  if (err != 0) error = 1;
}

HeapEntry pop_front_segment(FrontStructures& f, int& error) {
  error = 0;
  FrontHeap& heap = f.heap;
  if (heap.count <= 0) {
    error = 1;
    return heap.entry[0];
  }
  // Both entries are copied before anything moves, since settling overwrites position 1. An empty
  // heap gives back the placeholder with error 1.
  const HeapEntry result = heap.entry[1];
  const int last = heap.count;
  const HeapEntry moving = heap.entry[last];
  if (!takeOut(f, 1)) {
    error = 1;
    return result;
  }
  heap.count = last - 1;
  if (heap.count > 0 && !settle(f, 1, moving, last)) error = 1;
  return result;
}

void remove_front_segment(FrontStructures& f, int position, int& error) {
  error = 0;
  FrontHeap& heap = f.heap;
  if (heap.count < 1 || position < 1 || position > heap.count) {
    error = 1;
    return;
  }
  const int last = heap.count;
  const HeapEntry moving = heap.entry[last];
  if (!takeOut(f, position)) {
    error = 1;
    return;
  }
  heap.count = last - 1;
  // When the removed segment was itself the last entry there is no hole to fill.
  if (position != last && !settle(f, position, moving, last)) error = 1;
}

}  // namespace pellum::alt
