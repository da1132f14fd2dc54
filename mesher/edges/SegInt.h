// Intersection of two segments, and of two lines, in the parameter plane.
#pragma once

namespace pellum {

// p = (x1, y1, x2, y2, x3, y3, x4, y4): segment A from (x1,y1) to (x2,y2), B from (x3,y3)
// to (x4,y4).  flag 0: they intersect at (x, y), t on A and s on B; 1: parallel or apart.
void SEGINT2D(const float* p, float& x, float& y, float& t, float& s, int& flag);
void LINEINT2D(const float* p, const float* d1, const float* q, const float* d2, float& x,
               float& y, float& t, float& s, int& flag);

}  // namespace pellum
