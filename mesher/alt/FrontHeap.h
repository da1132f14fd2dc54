// The front heap: the active front segments as a min-heap on their key (entry 0 a
// placeholder, entries 1 to count the heap).  A segment's id is its heap position; the
// segment hash table and both front trees carry the same id and are renumbered at
// every move.
#pragma once

#include "alt/AdTreeKinds.h"
#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/SegmentHashTable.h"

namespace pellum::alt {

struct HeapEntry {
  ElemNode* a = nullptr;
  ElemNode* b = nullptr;
  SurfElem* tri = nullptr;  // the triangle behind the segment; none on the boundary
  float key = 0;
  int edge = -1;            // the segment's edge in tri; -1 on the boundary
};

constexpr int kFrontHeapEntries = 3000;  // entry 0 the placeholder: 2999 segments

struct FrontHeap {
  int count = 0;
  HeapEntry entry[kFrontHeapEntries];
};

// The structures a full push, pop or removal keeps in step.
struct FrontStructures {
  FrontHeap& heap;
  SegmentHashTable& hash;
  FrontSegmentTree& segmentTree;
  Front3dSegmentTree& segment3dTree;
  FrontNodeEntry* nodes;
  int fill;
  NodeCoordinates coordinates;  // the mesh node table by node id
  // Root regions (low corner, then high corner) over which a tree emptied by the last
  // pop or removal is made again before the next push; none leaves an emptied tree be.
  const double* segmentRegion = nullptr;    // 2 x 4 values
  const double* segment3dRegion = nullptr;  // 2 x 6 values
};

void make_heap_entry(HeapEntry& e, ElemNode* a, ElemNode* b, float key);
void init_front_heap(FrontHeap& heap, int& error);
// Frees the placeholder nodes of entry 0.
void free_front_heap(FrontHeap& heap);
void push_boundary_segment(FrontHeap& heap, ElemNode* a, ElemNode* b, SurfElem* tri, float key,
                           int edge, int& error);
// error 1 when the heap is full or a structure failed; 2, with nothing changed, when
// the segment's keys fall outside the root regions of the front trees (the trees only
// find again what lies inside their roots).
void push_front_segment(FrontStructures& f, ElemNode* a, ElemNode* b, SurfElem* tri, float key,
                        int edge, int& error);
HeapEntry pop_front_segment(FrontStructures& f, int& error);
void remove_front_segment(FrontStructures& f, int position, int& error);

// True when both tree keys of segment a-b lie inside the trees' root regions (true for
// a tree without a region).
bool front_keys_in_root_regions(const FrontStructures& f, const ElemNode* a, const ElemNode* b);

// Keys of a segment in the two front trees.
void front_segment_key(const ElemNode* a, const ElemNode* b, double* key);
void front_3d_segment_key(const NodeCoordinates& coordinates, const ElemNode* a, const ElemNode* b,
                          double* key);

}  // namespace pellum::alt
