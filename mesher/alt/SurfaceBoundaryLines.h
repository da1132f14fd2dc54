// Sampling of one surface's boundary into lines for the boundary-node generation: runs of
// points with x y z and (u, v), cut at the boundary's corners so that a corner always
// falls on a line end; the lines of a loop follow each other, the last point of one
// being the first of the next, and each carries its loop's id.  An untrimmed surface is
// bounded by its parameter box, a trimmed one by its stored (u, v) curves.
#pragma once

#include <vector>

#include "alt/BoundarySurface.h"

namespace pellum::alt {

constexpr int kMaxLinePoints = 5000;
constexpr int kMaxLines = 1000;

// A set of lines; the samplers keep a set within 5000 points and 1000 lines.
struct BoundaryLineSet {
  std::vector<float> xyz, u, v;  // per point
  std::vector<int> lineEnds;     // one-based index of each line's last point
  std::vector<int> loopIds;      // per line
  int error = 0;                 // 1 when the surface could not be sampled

  int pointCount() const { return static_cast<int>(u.size()); }
  int lineCount() const { return static_cast<int>(lineEnds.size()); }
  int lineStart(int line) const { return line == 0 ? 0 : lineEnds[line - 1]; }  // zero-based
  void clear();
  void addPoint(const float* p, float pu, float pv);
  void endLine(int loopId);
};

// Points of a line, their corners as zero-based indices inside it.
using LineCorners = std::vector<std::vector<int>>;

// The number of samples c of a side along a direction with highest control-point index
// k (the side gets c + 1 points).
int side_sample_count(int k);

// mode 1: the point at (u, v); mode n >= 2: n points along u at v from UMIN to UMAX;
// mode -n: n points along v at u; mode 0 or an invalid surface: nothing.  Gives the
// number of points written to xyz, uOut, vOut (arrays of at least |mode| entries).
int ISO_LINE_UV(const BoundarySurface& s, int mode, float u, float v, float* xyz, float* uOut, float* vOut);

// The four sides of the parameter box, loop id 1.
void UNTRIMMED_SIDES(const BoundarySurface& s, BoundaryLineSet& out);
// The box's outline as one line (appended to out).
void BOX_OUTLINE(const BoundarySurface& s, BoundaryLineSet& out);
// The trimmed boundary; out.error is 1 when the surface must be dropped.
void TRIMMED_LINES(const BoundarySurface& s, float tolerance, BoundaryLineSet& out);

// Corners of one side of n points (zero-based indices), and the side appended as lines
// cut at them.
std::vector<int> SIDE_CORNERS(const float* xyz, int n);
void APPEND_SIDE(const float* xyz, const float* u, const float* v, int n, const std::vector<int>& corners,
                 BoundaryLineSet& out);

// Corners of every line of the set.
LineCorners LINE_CORNERS(const BoundaryLineSet& lines);
// Rotates closed lines to start at their first inner corner (all lines when
// boundaryLines is even, all but the first otherwise).
void ROTATE_TO_CORNER(int boundaryLines, BoundaryLineSet& lines, LineCorners& corners);
// Filters every line between its corners into out; false (out.error 1) on failure.
bool SPLIT_AND_FILTER_LINES(const BoundarySurface& s, float tolerance, const BoundaryLineSet& lines,
                            const LineCorners& corners, BoundaryLineSet& out);

// The first inner vertex of a polyline of n > 4 points where the path turns back on
// itself in a thin spike: the directions to the nearest points behind and ahead at least
// 0.02 away meet at less than 10 degrees, those two points lie within 0.1 of each other,
// and every point between them lies within 0.3 of the other side.  points holds n
// one-based point numbers into xyz; the result is the vertex's one-based position in
// points, 0 when there is none.
int FIND_SPIKE(const float* xyz, const int* points, int n);

}  // namespace pellum::alt
