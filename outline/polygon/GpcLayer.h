#pragma once

// The polygon clipper's interface as the outline code calls it: polygons of
// several contours with hole flags, C-heap arrays released by
// gpc_free_polygon. Built on Clipper 6.4 with even-odd filling.
//
// Coordinates are scaled by kGpcScale into Clipper's integers, so a vertex is
// kept to 1e-6 and half-planes reaching 1e10 fit with room to spare; a vertex
// that is not finite or lies beyond kGpcMaxCoordinate raises QZVExceptionInput,
// and memory that cannot be had raises QZVExceptionMemory (no exit).

constexpr double kGpcScale = 1e6;
constexpr double kGpcMaxCoordinate = 1e11;

typedef enum { GPC_DIFF, GPC_INT, GPC_XOR, GPC_UNION } gpc_op;

typedef struct {
    double x;
    double y;
} gpc_vertex;

typedef struct {
    int num_vertices;
    gpc_vertex* vertex;
} gpc_vertex_list;

typedef struct {
    int num_contours;
    int* hole;
    gpc_vertex_list* contour;
} gpc_polygon;

typedef struct {
    int num_strips;
    gpc_vertex_list* strip;
} gpc_tristrip;

// Appends a copy of the contour with the hole flag.
void gpc_add_contour(gpc_polygon* polygon, const gpc_vertex_list* contour, int hole);
// subject op clip into result. The result may alias the subject or the clip:
// their old contents are then released; otherwise result is overwritten as
// it stands (hand over an empty or released polygon).
void gpc_polygon_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result);
void gpc_free_polygon(gpc_polygon* polygon);
void gpc_free_tristrip(gpc_tristrip* tristrip);
