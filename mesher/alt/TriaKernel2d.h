// The planar constrained Delaunay kernel (region family): predicates, point location,
// split, diagonal swap, vertex insertion with swaps, constrained edges and the
// inside/outside flood fill.  Triangles are clockwise in normalised coordinates.
#pragma once

#include "alt/TriaRecords2d.h"

namespace pellum::alt {

// The enclosing corners (1, 101), (101, -101), (-101, -101) with node numbers and
// spacings -1, -2, -3; false when memory ran out (nothing is left allocated).
bool make_enclosing_corners(TriaVert2d* corners[3]);

bool is_ccw2d(const TriaVert2d* a, const TriaVert2d* b, const TriaVert2d* c);
bool same_point2d(const TriaVert2d* p, const TriaVert2d* q);
// The swap test of triangle t's vertex j against a point p across the opposite edge.
bool needs_swap2d(const TriaElem2d* t, int j, const TriaVert2d* p);

// The triangle holding (x, y) by a walk from start (points on an edge or a vertex
// stay); nullptr when the walk leaves the triangulation.
TriaElem2d* locate_point2d_from(const TriaList2d& list, TriaElem2d* start, float x, float y);
TriaElem2d* locate_point2d(const TriaList2d& list, float x, float y);

// Index of t's neighbour n, or -1.
int neighbour_index(const TriaElem2d* t, const TriaElem2d* n);

// Splits t at p into (p, v0, v1), (p, v1, v2), (p, v2, v0); false when memory ran out.
bool split_tria_elem2d(TriaList2d& list, TriaElem2d* t, TriaVert2d* p);
// Swaps the diagonal of t across its edge j; false for a constrained or a free edge.
bool swap_diagonal2d(TriaElem2d* t, int j);

// Inserts a point: 1 inserted, 0 when it coincides with a vertex (within 1e-6) or an
// error stopped it.  The region variant spreads region flag 1 and state 1.
int insert_vertex_in_region2d(TriaList2d& list, TriaVert2d* p);
// The boundary variant: the vertex now in the triangulation at p's place (p itself or
// the one it coincides with), nullptr on failure.
TriaVert2d* insert_bdy_vertex2d(TriaList2d& list, TriaVert2d* p);

// Makes a-b an edge of the triangulation and constrains it on both sides; false (with
// a message) when a vertex lies on the segment or the triangulation is broken.
bool insert_constrained_edge2d(TriaList2d& list, TriaVert2d* a, TriaVert2d* b);

// Gives t flag f and spreads it, toggling across constrained edges (iterative).
void flood_region_flag2d(TriaElem2d* t, int f);
// Flood from the first triangle with an enclosing corner, flag 0: inside ends with 1.
void mark_region_triangles2d(TriaList2d& list);

}  // namespace pellum::alt
