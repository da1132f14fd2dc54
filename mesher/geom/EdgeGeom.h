// Geometry of one surface for the common-edge step: the surface's edges as polylines
// with (u,v), cut at corners; the sides of its parameter box; corner search; equal-length
// division of a polyline; nearest parameter point on a straight parameter segment.
#pragma once

#include <vector>

namespace pellum {

struct Mesher;

// A set of polylines: points (x, y, z), u, v counted from 0; end[k] is the running
// point count up to and including polyline k (polyline k holds the points end[k-1] ..
// end[k]-1, from 0 for k = 0).
struct EdgeLines {
  std::vector<float> xyz, u, v;
  std::vector<int> end, type, group;
  int spike = 0;
  int count() const { return static_cast<int>(end.size()); }
  int points() const { return static_cast<int>(u.size()); }
  void clear() {
    xyz.clear(), u.clear(), v.clear(), end.clear(), type.clear(), group.clear();
    spike = 0;
  }
};

// SURF_EDGE_LINES: the boundary of surface ns as pieces cut at corners, with TYPE and
// GROUP (1 for the outer loop).  Makes ns the current surface.
void SURF_EDGE_LINES(Mesher& m, int ns, EdgeLines& out);
// The sample count of the box sides of SURF_EDGE_LINES for K + 1 control points.
int edgeSampleCount(int k);
// The (u,v) curves of the second half of surface ns's boundary lines as polylines of
// surface points (TYPE 1, GROUP the counter raised by one each), with points inserted at
// equal (u,v) steps into curves of fewer than 121 points; thin: fewer insertions for
// surfaces of more than 10 boundary lines, none above 20.  ns must be current.
void SURF_CURVE_LINES(Mesher& m, int ns, bool thin, EdgeLines& e, int& groupCounter);
// SURF_BOX_EDGES: the four sides of the current surface's parameter box (nu, nv points;
// below 1 replaced by 3*K+3 and written back).  Appends points and ends to `out`.
void SURF_BOX_EDGES(Mesher& m, int ns, int& nu, int& nv, EdgeLines& out);
// EDGE_CORNERS: corners of the polylines of `lines` as (polyline, point index) pairs
// in order, and the spike flag.  Its lengths (the step a direction is measured over, the
// distances at which corners merge) are taken times `unit` (below 1 on a small part).
void EDGE_CORNERS(const EdgeLines& lines, std::vector<std::pair<int, int>>& corners, int& spike,
                  float unit = 1.0f);
// The factor on the fixed lengths of the boundary geometry and the common-edge step (the
// corner search, the lengths that count as none or as near enough): 1 from an element
// size of 0.2 up, the size's share of 0.2 below (no size set: 1).  A part drawn in metres
// and meshed at sizes a thousandth of those in millimetres gets lengths a thousandth too.
float partLengthUnit(float elementSize);
// DIVIDE_POLY: n points (3 floats each) with one value t per point; out receives
// mpieces + 1 values.  status 0, or 1 for too few points, no pieces or no length (a
// length up to `zero`; a segment up to `zero` long is not interpolated along).
void DIVIDE_POLY(const float* pts, const float* t, int n, int mpieces, float* out, int& status,
                 float zero = 0.001f);
// The value of t halfway along the polyline of n points, however short it is; one of no
// length is halved at its middle point (t interpolated at index (n - 1) / 2).
float halfwayAlong(const float* pts, const float* t, int n);
// NEAREST_UV_SEG: the (u,v) between (u1,v1) and (u2,v2) whose surface point is nearest q;
// the samples are refined round the best one while it lies further than `near` from q.
void NEAREST_UV_SEG(Mesher& m, int ns, const float* p1, const float* p2, float u1, float v1,
                    float u2, float v2, const float* q, float& u, float& v, int nseg,
                    float near = 0.1f);

}  // namespace pellum
