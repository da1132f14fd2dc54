// The front's segment hash table: ten buckets by the start node's id, each a doubly
// linked list (newest first) of segments with their length and front-heap position.
#pragma once

#include "alt/FrontRecords.h"

namespace pellum::alt {

struct SegmentHashRecord {
  ElemNode* a = nullptr;
  ElemNode* b = nullptr;
  float length = 0;
  int position = 0;
  SegmentHashRecord* prev = nullptr;
  SegmentHashRecord* next = nullptr;
};

constexpr int kSegmentHashBuckets = 10;

struct SegmentHashTable {
  SegmentHashRecord* bucket[kSegmentHashBuckets] = {};
};

struct FrontHeap;

int segment_hash_bucket(const ElemNode* node);
SegmentHashRecord* create_segment_in_hash_table(ElemNode* a, ElemNode* b, double length, int position);
void add_segment_to_hash_table(SegmentHashTable& table, ElemNode* a, ElemNode* b, double length,
                               int position, int& error);
// Clears the buckets (freeing their records) and enters heap entries 1 to count.
void fill_segment_hash_table(SegmentHashTable& table, const FrontHeap& heap, int& error);
// The segment P-Q stored either way round; bothEmpty 1 when both buckets held nothing.
SegmentHashRecord* find_front_segment(const SegmentHashTable& table, const ElemNode* p,
                                      const ElemNode* q, int& bothEmpty);
SegmentHashRecord* find_segment_by_position(const SegmentHashTable& table, int position,
                                            const ElemNode* node);
void remove_segment_from_hash_table(SegmentHashTable& table, int position, const ElemNode* node);
void renumber_segment_in_hash_table(SegmentHashTable& table, int oldPosition, const ElemNode* node,
                                    int newPosition);
void free_segment_hash_table(SegmentHashTable& table);

}  // namespace pellum::alt
