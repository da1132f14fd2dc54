/*
 * Files the front's segments by the id of their start node, so they can be found by their two ends
 * or by heap position while the heap reorders itself. A caller that knows a position must also
 * pass the segment's start node, because that picks the bucket searched. After the fill from the
 * heap, adding, renumbering and removing have to follow the heap's own moves. The table owns its
 * records but not the nodes they point to.
 */
#include "alt/SegmentHashTable.h"

#include <new>

#include "alt/AltConsole.h"
#include "alt/FrontHeap.h"

namespace pellum::alt {

int segment_hash_bucket(const ElemNode* node) {
  const int r = node->node % kSegmentHashBuckets;
  // The remainder of a negative id is negative, so it is shifted into 0 to 9: id -3 gives bucket
  // 7, id 23 bucket 3.
  return r < 0 ? r + kSegmentHashBuckets : r;
}

SegmentHashRecord* create_segment_in_hash_table(ElemNode* a, ElemNode* b, double length, int position) {
  SegmentHashRecord* r = new (std::nothrow) SegmentHashRecord;
  if (r == nullptr) {
    altFputs("create_segment_in_hash_table: out of memory\n");
    return nullptr;
  }
  r->a = a;
  r->b = b;
  r->length = static_cast<float>(length);
  r->position = position;
  return r;
}

void add_segment_to_hash_table(SegmentHashTable& table, ElemNode* a, ElemNode* b, double length,
                               int position, int& error) {
  error = 0;
  SegmentHashRecord* r = create_segment_in_hash_table(a, b, length, position);
  if (r == nullptr) {
    altFputs("add_segment_to_hash_table: out of memory\n");
    error = 1;
    return;
  }
  SegmentHashRecord*& head = table.bucket[segment_hash_bucket(a)];
  r->next = head;
  if (head != nullptr) head->prev = r;
  head = r;
}

// When a record cannot be allocated, the entries before k stay in the table, which then covers
// part of the heap with error at 1.
void fill_segment_hash_table(SegmentHashTable& table, const FrontHeap& heap, int& error) {
  error = 0;
  free_segment_hash_table(table);
  for (int k = 1; k <= heap.count; ++k) {
    const HeapEntry& e = heap.entry[k];
    add_segment_to_hash_table(table, e.a, e.b, e.key, k, error);
    if (error != 0) return;
  }
}

namespace {

SegmentHashRecord* findIn(SegmentHashRecord* r, const ElemNode* start, const ElemNode* end) {
  for (; r != nullptr; r = r->next)
    if (same_elem_node(r->a, start) && same_elem_node(r->b, end)) return r;
  return nullptr;
}

// The bucket must be the one r hangs in, since removing the head moves that bucket's pointer.
void unlink(SegmentHashTable& table, int bucket, SegmentHashRecord* r) {
  if (r->prev != nullptr) r->prev->next = r->next;
  else table.bucket[bucket] = r->next;
  if (r->next != nullptr) r->next->prev = r->prev;
  delete r;
}

}  // namespace

SegmentHashRecord* find_front_segment(const SegmentHashTable& table, const ElemNode* p,
                                      const ElemNode* q, int& bothEmpty) {
  bothEmpty = 0;
  SegmentHashRecord* pb = table.bucket[segment_hash_bucket(p)];
  SegmentHashRecord* qb = table.bucket[segment_hash_bucket(q)];
  if (SegmentHashRecord* r = findIn(pb, p, q)) return r;
  // A segment is filed under one end, so the reverse direction has to be sought in q's bucket.
  if (SegmentHashRecord* r = findIn(qb, q, p)) return r;
  if (pb == nullptr && qb == nullptr) bothEmpty = 1;
  return nullptr;
}

SegmentHashRecord* find_segment_by_position(const SegmentHashTable& table, int position,
                                            const ElemNode* node) {
  for (SegmentHashRecord* r = table.bucket[segment_hash_bucket(node)]; r != nullptr; r = r->next)
    if (r->position == position) return r;
  return nullptr;
}

void remove_segment_from_hash_table(SegmentHashTable& table, int position, const ElemNode* node) {
  if (SegmentHashRecord* r = find_segment_by_position(table, position, node))
    unlink(table, segment_hash_bucket(node), r);
}

void renumber_segment_in_hash_table(SegmentHashTable& table, int oldPosition, const ElemNode* node,
                                    int newPosition) {
  // The bucket depends on the node and not on the position, so the record can stay where it is.
  if (SegmentHashRecord* r = find_segment_by_position(table, oldPosition, node))
    r->position = newPosition;
}

void free_segment_hash_table(SegmentHashTable& table) {
  for (SegmentHashRecord*& head : table.bucket)
    while (head != nullptr) {
      SegmentHashRecord* next = head->next;
      delete head;
      head = next;
    }
}

}  // namespace pellum::alt
