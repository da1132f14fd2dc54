// The temporary lines of the trim-line filtering: a line (spt edge) is a doubly linked
// run of boundary points with x y z, u, v and a removal flag; the lines of one call form
// a singly linked list in boundary order, the line after the last being the first.
// Also the measures on such lines: the fold cosine at a junction and point-to-line
// distances.
#pragma once

namespace pellum::alt {

struct BoundarySpt {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
  int flag = 0;  // 1 while marked for removal
  BoundarySpt* prev = nullptr;
  BoundarySpt* next = nullptr;
};

struct SptEdge {
  BoundarySpt* first = nullptr;
  BoundarySpt* last = nullptr;
  SptEdge* next = nullptr;
};

// nullptr (after a message) when memory runs out.
BoundarySpt* creat_boundary_spt(float x, float y, float z, float u, float v);
SptEdge* creat_spt_edge();
// A copy of the point's x y z, u and v, unlinked.
BoundarySpt* copy_boundary_spt(const BoundarySpt* p);

// Both ignore a null line or point.
void append_boundary_spt(SptEdge* line, BoundarySpt* p);
void prepend_boundary_spt(SptEdge* line, BoundarySpt* p);
void clear_spt_flags(SptEdge* line);
void free_spt_edge(SptEdge* line);
void free_spt_edge_list(SptEdge*& first);

int count_spt_edges(const SptEdge* first);
int count_boundary_spts(const SptEdge* line);
SptEdge* last_spt_edge(SptEdge* first);
// The line after this one in the closed list.
inline SptEdge* next_spt_edge_closed(SptEdge* line, SptEdge* first) {
  return line->next != nullptr ? line->next : first;
}

// Cosine between A's way back from its last point and B's way on from it: 1 when B folds
// straight back along A, -1 when it goes straight on; 0 when either vector is missing.
float fold_cosine(const SptEdge* a, const SptEdge* b);
// Smallest distance from p to those segments of the line whose box meets the cube of half
// side 1.5 box around p; 100000000.0 when none.
float spt_to_spt_edge_distance(const BoundarySpt* p, const SptEdge* line, float box);
// Largest such distance of A's points to B; 100000000.0 when a line is missing or shorter
// than two points.
float max_spt_edge_distance(const SptEdge* a, const SptEdge* b, float box);

}  // namespace pellum::alt
